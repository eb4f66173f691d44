/*
 * Takes the selected NF-e from the button click down to the database and the manager. Control
 * narrows from btnCancelaClick through cancelarFacade and gerenciaCancelamento to
 * cancelarDocumentoManager, which handles one document. A single DadosCancelamento is passed by
 * reference along that path: the selection check sets its type, the dialog fills it, the cancel
 * procedure reads it and the manager's message comes back in it. An error in one document is
 * thrown as ErroEdoc, which ends the loop over the selection and is caught in cancelarFacade,
 * where the rows are marked again and the buttons come back.
 */
#include "edocs/rules/CancelamentoNFe.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/OperacoesNFe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "frame/routines/Funcoes.h"

namespace edocs {

namespace {

constexpr int kJustificativaMinima = 15;
constexpr int kJustificativaMaxima = 255;

void registrar(JanelaEdoc& j, const QString& texto, CorLog cor = CorLog::Preto) {
  j.log().exibirLog(texto, cor);
}

// Pads with zeros to eight digits, so 1234 is shown as 00001234; a longer number is kept whole.
QString numeroFormatado(const QVariant& numero) {
  return QStringLiteral("%1").arg(numero.toLongLong(), 8, 10, QLatin1Char('0'));
}

// The document as the cancellation reads it, locked by nobody: the run is the only one
// that changes it between its "P" and its answer.
struct DocumentoCancelamento {
  // Stays false when no row was found, which cancelarDocumentoManager refuses in the same way as a
  // document that is not in "A".
  bool existe = false;
  QString chave_acesso;
  QString situacao;
  QString justificativa_cancelamento;
  QDateTime data_cancelamento;
};

// A null cancellation date is replaced by sysdate() in the query itself; the value read here is
// the one later handed to the cancel procedure.
DocumentoCancelamento lerDocumento(data::Session& s, double id) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT chave_acesso, situacao, justificativa_cancelamento,"
                            " coalesce(data_cancelamento, sysdate()) FROM zorva_nfe.nota_fiscal"
                            " WHERE id_nota_fiscal = $1"),
             {{id, data::FieldType::Float}});
  DocumentoCancelamento d;
  if (r.rowCount() == 0) return d;
  d.existe = true;
  d.chave_acesso = r.text(0, 0);
  d.situacao = r.text(0, 1);
  d.justificativa_cancelamento = r.text(0, 2);
  d.data_cancelamento = r.value(0, 3).toDateTime();
  return d;
}

// A company without a parameters row counts as not using NF-e, the same as a stored 0 or null.
bool utilizaNFe(data::Session& s, int codigo_empresa) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT coalesce(utiliza_nfe, 0) FROM zorva_ven.parametros"
                            " WHERE codigo_empresa = $1"),
             {{codigo_empresa}});
  return r.rowCount() > 0 && r.value(0, 0).toInt() != 0;
}

// The cancellation recorded after the manager confirmed it: the cancel procedure (when
// the transaction that held it was lost), the cancelled situation, the supplier payment.
void registrarCancelada(JanelaEdoc& janela, const TRetornoManager& r, const NFeSelecionada& nfe,
                        const DadosCancelamento& dados) {
  // The key recorded is the one in nfe, so the caller passes a copy holding the key just read from
  // the database rather than the one from the window's selection.
  setarSituacaoNFeCancelada(janela.sessao(), janela.manager(), nfe.id_nota_fiscal, nfe.chave_acesso,
                            r.protocoloCancelamento, r.dataCancelamento, &dados);
  janela.passosCartao().cancelarSupplierPay(nfe.id_nota_fiscal);
}

// The manager did not answer the cancel request: what it now says of the NF-e decides.
// Still authorised, the NF-e goes back to "A" (nothing was cancelled, a new attempt can
// be made); cancelled, the cancellation is recorded; anything else, or no answer to the
// consultation either, leaves it in "P" for the next consultation to settle. True when
// the cancellation could be recorded after all.
bool semRespostaAoCancelamento(JanelaEdoc& janela, DadosCancelamento& dados,
                               const NFeSelecionada& nfe, const QString& motivo) {
  registrar(janela,
            QStringLiteral("O Manager eDoc não respondeu ao pedido de cancelamento: ") + motivo,
            CorLog::Vermelho);
  data::Session& s = janela.sessao();
  TRetornoManager r;
  try {
    r = consultarNFeManager(janela, nfe.chave_acesso, nfe.id_nota_fiscal);
  } catch (const std::exception& e) {
    registrar(janela,
              QStringLiteral("Não foi possível consultar a NFe no Manager eDoc: ") +
                  mensagemErro(e) +
                  QStringLiteral(". A NFe fica em processamento até ser consultada (Resolve)."),
              CorLog::Vermelho);
    // False makes the caller rethrow the transport error, so the user still gets the error box
    // although the details are already in the log.
    return false;
  }
  if (r.situacao == QLatin1String("C")) {
    registrarCancelada(janela, r, nfe, dados);
    registrar(janela, QStringLiteral("O Manager eDoc informa a NFe como cancelada."),
              CorLog::Verde);
    return true;
  }
  if (r.situacao == QLatin1String("A")) {
    // The condition on 'P' lets the row go back only from the state this run gave it; a situation
    // written in the meantime is not overwritten.
    data::Transaction tx(s);
    s.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'A'"
                          " WHERE id_nota_fiscal = $1 AND situacao = 'P'"),
           {{nfe.id_nota_fiscal, data::FieldType::Float}});
    tx.commit();
    registrar(janela,
              QStringLiteral("A NFe continua Autorizada no Manager eDoc e não foi cancelada; o "
                             "cancelamento pode ser solicitado novamente."),
              CorLog::Vermelho);
  } else {
    registrar(janela,
              QStringLiteral("Situação da NFe no Manager eDoc: ") + r.situacao +
                  QStringLiteral(". A NFe fica em processamento até ser consultada (Resolve)."),
              CorLog::Vermelho);
  }
  // Returned for the "A" answer too: the row was restored, but the requested cancellation did not
  // happen and the run has to end as a failure.
  return false;
}

}  // namespace

// Lengths of exactly 15 and exactly 255 pass. The trimmed length is tested last because padding
// can satisfy the first test: 10 letters followed by 8 spaces have size 18, but only 10 after
// trimming, and are refused. An empty delimiter skips its own test, since every QString contains
// the empty string and all texts would be refused.
QString validarJustificativa(const QString& justificativa, const QString& delimitador) {
  if (justificativa.size() < kJustificativaMinima)
    return QStringLiteral("A justificativa deve conter mais de 15 caracteres!");
  if (justificativa.size() > kJustificativaMaxima)
    return QStringLiteral("A justificativa deve conter no máximo 255 caracteres!");
  if (justificativa.contains(QLatin1Char('\r')) || justificativa.contains(QLatin1Char('\n')))
    return QStringLiteral("A justificativa não pode conter quebras de linha!");
  if (!delimitador.isEmpty() && justificativa.contains(delimitador))
    return QStringLiteral("A justificativa não pode conter o caractere \"") + delimitador +
           QStringLiteral("\"!");
  if (justificativa.trimmed().size() < kJustificativaMinima)
    return QStringLiteral("A justificativa deve conter mais de 15 caracteres!");
  return {};
}

void btnCancelaClick(JanelaEdoc& janela, DialogoCancelamento& dialogo,
                     const EntradaCancelamento& entrada) {
  // Returns without a message, unlike the two refusals that follow.
  if (!entrada.passouControleDataFaturamento) return;
  if (!podeAlterarDocumentos(janela.sessao())) {
    janela.dialogos().aviso(recusaSomenteConsulta());
    return;
  }
  if (janela.semControle()) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! "
                       "Processo sem Controle."));
    return;
  }
  cancelarFacade(janela, dialogo, entrada);
}

void cancelarFacade(JanelaEdoc& janela, DialogoCancelamento& dialogo,
                    const EntradaCancelamento& entrada) {
  // The other electronic documents cancel through their own runs, not built here.
  if (entrada.pagina != PaginaDocumento::NFe) {
    janela.dialogos().aviso(QStringLiteral("Falta Desenvolver!"));
    return;
  }
  DadosCancelamento dados;
  QList<NFeSelecionada> selecao;
  try {
    selecao = janela.selecionarNFe();
    if (verificaSelecaoCancelamento(janela, selecao, entrada, dados) &&
        janela.dialogos().pergunta(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"))) {
      janela.log().limparLog();
      // Resetting the flag makes a dialog that leaves the data untouched count as not confirmed.
      // dados.tipo is kept, because the selection check has just set it and the dialog receives
      // it.
      dados.justificativa.clear();
      dados.cancelamento_nota = false;
      janela.habilitaBotoes(false, false);
      // The selection is taken again after the question, and this list is the one cancelled. It
      // was not filtered by the check, so it can still hold rows with a devolution occurrence;
      // gerenciaCancelamento skips them itself.
      selecao = janela.selecionarNFe();
      gerenciaCancelamento(janela, dialogo, selecao, dados);
      // A flag still true here means that the dialog was confirmed and its justification accepted,
      // and that no document threw. It does not say how many documents were cancelled.
      if (dados.cancelamento_nota && janela.utilizaSistemaMonitoramento())
        janela.passosParceiros().cancelarViagemMonitoramento();
    }
  } catch (const std::exception& e) {
    // Marking the rows has its own try so that a failure there is logged and the original error is
    // still written after it.
    try {
      janela.marcarSelecionadosNFe(selecao);
    } catch (const std::exception& m) {
      registrar(janela, mensagemErro(m), CorLog::Vermelho);
    }
    registrar(janela, QString(), CorLog::Vermelho);
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  janela.habilitaBotoes(true, false);
}

// Counts the rows that may go on and then applies the refusals in order, so the user sees only the
// first one that fails. With three rows, one having a devolution occurrence and one in "D",
// contadas is 2 and recusadas holds one number: the whole selection is refused, not just that row.
bool verificaSelecaoCancelamento(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                                 const EntradaCancelamento& entrada, DadosCancelamento& dados,
                                 QList<NFeSelecionada>* aCancelar) {
  dados.tipo = QStringLiteral("0");
  QStringList recusadas;
  int contadas = 0, scan = 0;
  for (const NFeSelecionada& n : selecao) {
    if (VerificaBO(janela.sessao(), n.id_nota_fiscal)) {
      janela.dialogos().informacao(
          QStringLiteral("Nota fiscal [") + numeroFormatado(n.numero_documento) +
          QStringLiteral("] \ncontem Ocorrencia de Devolução não podendo ser cancelada!"));
      // Leaves before the counters, so a selection made only of such rows ends with contadas at 0
      // and is refused below.
      continue;
    }
    if (n.situacao != QLatin1String("A")) recusadas << n.numero_documento.toString();
    // A single row of type 1 turns the run's type to "1", whatever the other rows are.
    if (n.tipo_documento == 1) dados.tipo = QStringLiteral("1");
    if (n.forma_emissao == 3) ++scan;
    ++contadas;
    // Filled before the refusals below are tested, so the list is meaningful only when the method
    // returns true. Rows are appended; an earlier content is not cleared.
    if (aCancelar) *aCancelar << n;
  }
  DialogosEdoc& d = janela.dialogos();
  if (!recusadas.isEmpty()) {
    d.aviso(QStringLiteral("Não é permitido o cancelamento da(s) nota(s) ") +
            recusadas.join(QLatin1Char(',')) +
            QStringLiteral(" pois somente é permitido o cancelamento de notas fiscais "
                           "Autorizadas! "));
    return false;
  }
  if (contadas == 0) {
    d.aviso(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
    return false;
  }
  // One row issued with form 3 is enough to require that the window be set to form 3 as well.
  if (scan > 0 && janela.formaEmissaoSelecionadaNFe() != 3) {
    d.aviso(
        QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois "
                       "existe NFe selecionada transmitida em Contigência SCAN "));
    return false;
  }
  if (entrada.apuracaoSigsifFechada) {
    d.aviso(QStringLiteral(
        "Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de "
        "Abate SIGSIF. Caso seja necessário reabra a apuração.!"));
    return false;
  }
  if (entrada.guiaRecolhimentoIcms) {
    d.aviso(QStringLiteral(
        "Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) "
        "possui(em) Guia(s) de Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia "
        "Recolhimento ICMS Antes de prosseguir com o cancelamento."));
    return false;
  }
  return true;
}

void gerenciaCancelamento(JanelaEdoc& janela, DialogoCancelamento& dialogo,
                          const QList<NFeSelecionada>& selecao, DadosCancelamento& dados) {
  dialogo.executar(selecao, dados.tipo, dados);
  if (!dados.cancelamento_nota) return;
  // Nothing goes to the manager with a justification it would refuse or that would
  // break its form.
  const QString problema =
      validarJustificativa(dados.justificativa, janela.manager().conexao().delimitador());
  if (!problema.isEmpty()) {
    janela.dialogos().erro(problema);
    // Withdraws the confirmation, so cancelarFacade does not go on to cancel the monitored trip.
    dados.cancelamento_nota = false;
    return;
  }
  janela.consultarStatusServico();
  // Decided once, from the company of the first document, and applied to the whole selection. An
  // empty selection never reaches first(), which would be invalid on an empty list.
  const bool viaManager =
      selecao.isEmpty() || utilizaNFe(janela.sessao(), selecao.first().codigo_empresa);
  for (const NFeSelecionada& n : selecao) {
    if (VerificaBO(janela.sessao(), n.id_nota_fiscal)) continue;
    if (!viaManager) {
      // Pre-printed invoices are cancelled with their own form's command.
      janela.dialogos().aviso(QStringLiteral("Falta Desenvolver!"));
      // The answer is the same for the remaining rows, so the loop ends after one notice.
      break;
    }
    cancelarDocumentoManager(janela, dados, n);
  }
  // Reached only when no document threw; after an exception cancelarFacade does the marking.
  janela.marcarSelecionadosNFe(selecao);
}

void cancelarDocumentoManager(JanelaEdoc& janela, DadosCancelamento& dados,
                              const NFeSelecionada& nfe) {
  data::Session& s = janela.sessao();
  // The situation is read again from the database, because the one in the selection may be out of
  // date by the time this document's turn comes.
  const DocumentoCancelamento doc = lerDocumento(s, nfe.id_nota_fiscal);
  if (!doc.existe || doc.situacao != QLatin1String("A")) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na "
                       "situação \"Autorizada\"!"));
    return;
  }
  QString situacaoMDFe;
  if (possuiMDFeAtivo(s, 0, nfe.id_nota_fiscal, &situacaoMDFe)) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe "
                       "que está com a situação \"") +
        situacaoMDFe + QStringLiteral("\"!"));
    return;
  }
  // Only the key is replaced; the recording steps then work with the stored key and the other
  // fields of the selection.
  NFeSelecionada alvo = nfe;
  alvo.chave_acesso = doc.chave_acesso;

  // Must stay ahead of the transaction below: its rollbacks then leave the document in "P" instead
  // of silently returning it to "A" while the manager's outcome is unsettled.
  setarSituacaoNFeProcessamento(s, nfe.id_nota_fiscal);
  // Keeps the previous document's answer from being logged as this one's.
  dados.mensagemRetorno.clear();
  registrar(janela, QStringLiteral("Configurando Cancelamento..."));
  try {
    data::Transaction tx(s);
    // Runs before the manager is contacted, so a refusal by the database procedure ends the
    // attempt while nothing has been requested outside.
    cancelarNFeBanco(s, dados, nfe.id_nota_fiscal, doc.data_cancelamento,
                     doc.justificativa_cancelamento);
    registrar(janela, QStringLiteral("Carregando dados Cancelamento..."));
    registrar(janela, QStringLiteral("Recebendo Retorno..."));
    QString resposta;
    try {
      resposta = janela.manager().cancela(doc.chave_acesso, dados.justificativa);
    } catch (const ErroTransporte& e) {
      // The locks are not kept while the manager is asked what became of the NF-e.
      tx.rollback();
      // The bare throw hands the same ErroTransporte to the outer catch, which recognises the type
      // and does not log it a second time.
      if (!semRespostaAoCancelamento(janela, dados, alvo, e.mensagem())) throw;
      return;
    }
    const TRetornoManager r =
        validaRetornoCancelamento(janela, resposta, nfe.id_nota_fiscal, doc.chave_acesso, dados);
    if (r.situacao == QLatin1String("C")) {
      // Committed before the recording, so a failure in the recording no longer undoes the cancel
      // procedure; it is reported by the catch below.
      tx.commit();
      registrarCancelada(janela, r, alvo, dados);
    } else {
      // Left in "P" for the next consultation to settle.
      tx.rollback();
    }
  } catch (const std::exception& e) {
    if (!dynamic_cast<const ErroTransporte*>(&e))
      registrar(janela, mensagemErro(e), CorLog::Vermelho);
    const QString texto = utilizaNFe(s, nfe.codigo_empresa)
                              ? QStringLiteral(
                                    "Ocorreu um erro durante o cancelamento da NFe.\nVerifique a "
                                    "mensagem destacada em vermelho no campo \"Progresso\" !")
                              : QStringLiteral(
                                    "Ocorreu um erro durante o cancelamento da NFe.\nSegue "
                                    "abaixo o erro retornado.\n") +
                                    mensagemErro(e);
    janela.dialogos().erro(texto);
    // Stops the whole run: the documents after this one in the selection are not attempted.
    throw ErroEdoc(texto);
  }
  registrar(janela, QString(), CorLog::Verde);
  // Also reached after the rollback above, so the logged answer alone does not mean that the NF-e
  // was cancelled.
  registrar(janela, dados.mensagemRetorno, CorLog::Verde);
  dados.mensagemRetorno.clear();
}

// Drops up to two leading fields. With "|" as delimiter, "1|2|Texto" becomes "2|Texto" and then
// "Texto"; an answer without a delimiter is kept whole. The text only serves the log: the
// situation that decides between commit and rollback comes from the consultation.
TRetornoManager validaRetornoCancelamento(JanelaEdoc& janela, const QString& retorno, double id,
                                          const QString& chave, DadosCancelamento& dados) {
  const QString d = janela.manager().conexao().delimitador();
  QString resto = retorno;
  for (int i = 0; i < 2 && !d.isEmpty(); ++i) {
    const int p = resto.indexOf(d);
    if (p >= 0) resto = resto.mid(p + d.size());
  }
  dados.mensagemRetorno = resto;
  return consultarNFeManager(janela, chave, id);
}

void cancelarNFeBanco(data::Session& s, const DadosCancelamento& dados, double id,
                      const QDateTime& dataCancelamento, const QString& justificativaGravada) {
  QString justificativa = dados.justificativa;
  // A justification accepted by validarJustificativa is never blank, so within
  // gerenciaCancelamento's run the fallbacks do not apply.
  if (justificativa.trimmed().isEmpty())
    justificativa = justificativaGravada.trimmed().isEmpty()
                        ? QStringLiteral("Erro na Digitação da Nota Fiscal")
                        : justificativaGravada;
  int recepcao = dados.id_recepcao_produto, destino = dados.sequencial_pedido_destino;
  // In this mode a document absent from the maps gets 0, hence null below, and not the values
  // shared by the run.
  if (dados.variosDocumentosComLeitor) {
    recepcao = dados.recepcaoDocumento.value(id, 0);
    destino = dados.pedidoDestinoDocumento.value(id, 0);
  }
  // Anything below 1 becomes a null that still carries the integer type: 0 is sent as null, 57 as
  // 57.
  auto opcional = [](int v) {
    return v < 1 ? data::BoundValue{QVariant(), data::FieldType::Integer}
                 : data::BoundValue{v, data::FieldType::Integer};
  };
  try {
    s.exec(QStringLiteral("SELECT pkg_nota_fiscal.cancelar_nfe($1, $2, $3, $4, $5, $6, $7)"),
           {{id, data::FieldType::Float},
            {dados.reimprime, data::FieldType::Integer},
            {justificativa},
            {dataCancelamento},
            {dados.motivo},
            opcional(recepcao),
            opcional(destino)});
  } catch (const data::DatabaseError& e) {
    // Rethrown as ErroEdoc with the text MensagemPacote makes of the database message, so callers
    // need not know the database's error type.
    throw ErroEdoc(MensagemPacote(e.message()));
  }
}

// The link goes through the order and not the invoice: one occurrence on an order blocks every
// NF-e whose exit invoice belongs to that order.
bool VerificaBO(data::Session& s, double id_nota_fiscal) {
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_mat.nota_saida n"
                               " JOIN zorva_ven.boletim_ocorrencia_dev_item b"
                               " ON n.sequencial_pedido = b.sequencial_pedido"
                               " WHERE n.id_nota_fiscal = $1 LIMIT 1"),
                {{id_nota_fiscal, data::FieldType::Float}})
             .rowCount() > 0;
}

// Follows the purchase order to its slaughter batches, then to the appraisal of the same date that
// lists the batch. Both the closing date and a situation other than 'A' are needed; a null
// situation does not count as closed.
bool apuracaoSigsifFechada(data::Session& s, double id_ordem_compra_gado) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT count(sl.id_lote_abate) FROM zorva_pec.acerto a"
                     " JOIN zorva_pec.acerto_lote al ON al.id_acerto = a.id_acerto"
                     " JOIN zorva_pec.lote_abate la ON la.id_lote_abate = al.id_lote_abate"
                     " JOIN zorva_pcp.sigsif_apuracao_abate sa ON sa.data_abate = la.data_abate"
                     " JOIN zorva_pcp.sigsif_apuracao_abate_lote sl"
                     " ON sl.id_sigsif_apuracao_abate = sa.id_sigsif_apuracao_abate"
                     " AND sl.id_lote_abate = la.id_lote_abate"
                     " WHERE sa.fechamento_data IS NOT NULL AND sa.situacao <> 'A'"
                     " AND a.id_ordem_compra_gado = $1"),
      {{id_ordem_compra_gado, data::FieldType::Float}});
  // A count without grouping yields one row even when nothing matches, so the value is read
  // without testing rowCount.
  return r.value(0, 0).toLongLong() > 0;
}

// The parameter must be exactly 1, otherwise the guides are not even looked up. A guide row that
// has no number yet does not count.
bool existeGuiaRecolhimentoICMS(data::Session& s, double id_ordem_compra_gado, int codigo_empresa) {
  const data::Result p = s.exec(
      QStringLiteral("SELECT coalesce(informar_guia_recolhimento, 0)"
                     " FROM zorva_pec.parametro_ordem_compra_gado WHERE codigo_empresa = $1"),
      {{codigo_empresa}});
  if (p.rowCount() == 0 || p.value(0, 0).toInt() != 1) return false;
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_pec.ordem_compra_guia_rec_icms"
                               " WHERE id_ordem_compra_gado = $1 AND numero_guia IS NOT NULL"
                               " LIMIT 1"),
                {{id_ordem_compra_gado, data::FieldType::Float}})
             .rowCount() > 0;
}

}  // namespace edocs
