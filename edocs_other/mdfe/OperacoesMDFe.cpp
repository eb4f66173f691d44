/*
 * Runs the MDF-e operations of the page: service status, issue mode, checks before a run, sending
 * a batch and resolving documents left in processing. A send goes from enviarMDFe to
 * montarLoteMDFe, which marks each document as processing, generates its text, sends the batch,
 * consults each key in the answer and hands the lines to the shared batch rules. Resolving
 * consults one document at a time, asks the manager to resolve it if needed and applies the
 * outcome. The runs share the session, the manager's client and the progress log through
 * edocs::Execucao, and the database status (D typing, P processing) must follow what was really
 * sent.
 */
#include "edocs_other/mdfe/OperacoesMDFe.h"

#include <QRegularExpression>
#include <QSet>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/mdfe/ManagerMDFe.h"
#include "edocs_other/mdfe/SituacaoMDFe.h"
#include "edocs_other/mdfe/Tx2MDFe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "platform/data/Session.h"

namespace mdfe {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

namespace {

void registrar(const edocs::Execucao& e, const QString& texto, CorLog cor = CorLog::Preto) {
  e.progresso.exibirLog(texto, cor);
}

// Ticking the rows again comes after the work is done, so a failure here is only logged and does
// not make a finished run look failed.
void remarcar(const edocs::Execucao& e, JanelaMDFe& janela, const QList<MDFeSelecionado>& selecao) {
  try {
    janela.marcarSelecionadosMDFe(selecao);
  } catch (const std::exception& x) {
    registrar(e, mensagemErro(x));
  }
}

// A text with the part before the first `d` dropped (the whole text without one).
QString semPrimeiroCampo(const QString& linha, const QString& d) {
  // With ";" as delimiter, "a;b;c" gives "b;c". An empty delimiter, or one that does not occur,
  // gives an empty text, which montarLoteMDFe then skips as a line without a key.
  const int p = d.isEmpty() ? -1 : linha.indexOf(d);
  return p < 0 ? QString() : linha.mid(p + d.size());
}

// The first 14 fields of a send's consultation line (its 15th, the batch, is not read).
QString camposConsulta(const QString& linha, const QString& d) {
  // Leaves the same fields consultaChave asks for. A line of 14 fields or fewer is returned
  // untouched; without a delimiter it cannot be split and passes whole.
  if (d.isEmpty()) return linha;
  const QStringList campos = linha.split(d);
  return campos.size() <= 14 ? linha : campos.mid(0, 14).join(d);
}

}  // namespace

QList<MDFeSelecionado> lerMDFeSelecionados(data::Session& s, const QList<double>& ids) {
  // The ids must be stored first, since the query below finds the selection through clausula_in
  // and not through a parameter. The list comes back in document number order, not in the order of
  // ids, and an id without a row is simply absent.
  transporte::gravarSelecao(s, ids);
  const data::Result r = s.exec(QStringLiteral(
      "SELECT m.id_mdfe, m.numero_documento, m.serie, m.situacao, m.chave_acesso,"
      "       m.forma_emissao, m.codigo_empresa"
      "  FROM zorva_fis.mdfe m"
      " WHERE m.id_mdfe IN (SELECT DISTINCT numero FROM zorva.clausula_in WHERE chave = 1)"
      " ORDER BY m.numero_documento, m.id_mdfe"));
  QList<MDFeSelecionado> lista;
  for (int i = 0; i < r.rowCount(); ++i) {
    MDFeSelecionado m;
    // Values are read by position, so the indexes 0 to 6 must follow the column order of the
    // SELECT.
    m.id_mdfe = r.value(i, 0).toDouble();
    m.numero_mdfe = r.value(i, 1);
    m.serie = r.text(i, 2);
    m.situacao = r.text(i, 3);
    m.chave_acesso = r.text(i, 4);
    m.forma_emissao = r.value(i, 5).toInt();
    m.codigo_empresa = r.value(i, 6).toInt();
    lista << m;
  }
  return lista;
}

QStringList modosEmissaoMDFe() {
  // The positions are the indexes used by formaEmissaoSelecionadaMDFe and setIndiceModoMDFe: 0 for
  // Normal, 1 for Contingência. Reordering the list would change the mode being chosen.
  return {QStringLiteral("Normal"), QStringLiteral("Contingência")};
}

FormaEmissaoMDFe formaEmissaoSelecionadaMDFe(int indice) {
  // Combo index 1 maps to issue form 2. Other indexes, including -1 for no selection, get the
  // default form.
  if (indice == 1) return {2, QStringLiteral("CONTINGENCIA")};
  return {};
}

StatusMDFe interpretarStatusMDFe(const QString& texto) {
  StatusMDFe st;
  auto limpo = [](QString t) { return t.replace(u'|', u' ').replace(u';', u' ').trimmed(); };
  const QString kAmbiente = QStringLiteral("AMBIENTE="), kModo = QStringLiteral("MODOATUAL="),
                kNormal = QStringLiteral("NORMAL=");
  // Each label is searched from the previous one onwards, so they must appear in this order. The
  // search is case-sensitive, so a mode value written "Normal" is not taken for the label NORMAL=.
  const int a = texto.indexOf(kAmbiente);
  const int m = a < 0 ? -1 : texto.indexOf(kModo, a);
  const int n = m < 0 ? -1 : texto.indexOf(kNormal, m + kModo.size());
  if (a < 0 || m < 0 || n < 0) {
    // The message quotes at most 80 characters of the answer with its white space collapsed,
    // enough to recognise an unexpected page without filling the log.
    st.erro = QStringLiteral("Resposta de status do MDFe não reconhecida pelo sistema: \"") +
              texto.simplified().left(80) + QStringLiteral("\"");
    return st;
  }
  const QString aposAmbiente = texto.mid(a + kAmbiente.size());
  // The label was already found after AMBIENTE=, so indexOf cannot return -1 here. limpo then
  // turns separators such as "|" and ";" into blanks and trims them off.
  st.ambiente = limpo(aposAmbiente.left(aposAmbiente.indexOf(QLatin1String("MODOATUAL"))));
  const QString aposModo = texto.mid(m + kModo.size());
  // The mode is cut by length: 6 characters when NORMAL occurs among the first 10, otherwise 12,
  // the length of "Contingência". "Normal|..." gives "Normal" and index 0; a text other than
  // exactly "Normal" gives index 1.
  const bool normal = aposModo.left(10).toUpper().contains(QLatin1String("NORMAL"));
  const QString modo = aposModo.left(normal ? 6 : 12).trimmed();
  st.indiceModo = modo == QLatin1String("Normal") ? 0 : 1;
  // Reading resumes 10 characters after the start of the label, which is 3 beyond the 7 of NORMAL=
  // itself. The statistics block, when present, is cut off below.
  QString aposNormal = texto.mid(n + 10);
  const int e = aposNormal.indexOf(QStringLiteral("[Estatística]"));
  st.sefaz = limpo(e < 0 ? aposNormal : aposNormal.left(e));
  st.valido = true;
  return st;
}

void consultarStatusServicoMDFe(const edocs::Execucao& e, JanelaMDFe& janela) {
  // A disabled button means that a request or its cool-down is still running, so a second call
  // ends here without contacting the manager. The button is disabled before the request for the
  // same reason.
  if (!janela.statusHabilitado()) return;
  janela.setStatusHabilitado(false);
  try {
    registrar(e, QStringLiteral("Consultando Status do Serviço..."));
    ManagerMDFe m(e.manager);
    const QString resposta = m.status();
    // The certificate check needs the raw answer, so it comes before validaException, which may
    // throw on it.
    if (janela.verificaCertificadoVencido(resposta)) return;
    m.cliente().validaException(resposta);
    const StatusMDFe st = interpretarStatusMDFe(resposta);
    // Thrown inside the try so that an unreadable answer takes the same path as a failed request.
    // The labels and the combo are touched only after this point, so they keep their old values on
    // failure.
    if (!st.valido) throw ErroEdoc(st.erro);
    janela.mostrarStatus(st.ambiente, st.sefaz);
    janela.setIndiceModoMDFe(st.indiceModo);
    janela.mostrarMotivoContingencia(st.indiceModo == 1);
    e.progresso.limparLog();
    // On success the button stays disabled until this timer fires; the failure path below enables
    // it at once.
    janela.iniciarEsperaStatus();
  } catch (const std::exception& x) {
    // The button comes back so the status can be asked again.
    janela.setStatusHabilitado(true);
    edocs::falhaEdoc(mensagemErro(x));
  }
}

edocs::Recusa mudarModoEmissaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                                   const QString& modo) {
  try {
    ManagerMDFe m(e.manager);
    transporte::solicitarModo(e, m, modo);
    // The comparison ignores case, and a mode other than Normal is treated as contingency, which
    // shows the reason's group and asks for the reason.
    if (modo.toUpper() != QLatin1String("NORMAL")) {
      janela.mostrarMotivoContingencia(true);
      return edocs::Recusa::informacao(
          QStringLiteral("Modo de Emissão alterado com sucesso para "
                         "Contingência \rInforme o Motivo da Contingência."));
    }
    janela.mostrarMotivoContingencia(false);
    return edocs::Recusa::informacao(
        QStringLiteral("Modo de Emissão alterado com sucesso para Normal"));
  } catch (const std::exception& x) {
    // Built before the status is asked again, so the caller gets the original failure even if the
    // status request fails too.
    const edocs::Recusa erro = edocs::Recusa::erro(
        QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho "
                       "no campo Progresso!\r") +
        mensagemErro(x));
    try {
      // Asks for the status so that the combo shows the mode the manager is really in after the
      // failed change. If the status button is disabled this returns at once and the combo stays
      // as it is.
      consultarStatusServicoMDFe(e, janela);
    } catch (const std::exception& s) {
      registrar(e, mensagemErro(s), CorLog::Vermelho);
    }
    return erro;
  }
}

QList<edocs::Recusa> validarSelecaoEnvioMDFe(const QList<MDFeSelecionado>& selecao,
                                             const QString& operacao, const FormaEmissaoMDFe& forma,
                                             const QString& motivo) {
  // Gathers the refusals instead of stopping at the first, so the user sees them together; an
  // empty list means the run may go on.
  QList<edocs::Recusa> recusas;
  const bool envio = operacao == QLatin1String("E");
  if (selecao.isEmpty())
    recusas << edocs::Recusa::aviso(QStringLiteral("Atenção! Selecione um MDFe para prosseguir! "));
  // Sending ("E") requires status D for the whole selection, and another operation requires P. One
  // document in the wrong status refuses them all, with a single message.
  const QString exigida = envio ? QStringLiteral("D") : QStringLiteral("P");
  bool recusada = false;
  for (const MDFeSelecionado& m : selecao)
    if (m.situacao != exigida) recusada = true;
  if (recusada)
    recusas << edocs::Recusa::aviso(
        envio ? QStringLiteral("Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize "
                               "o botão resolver caso tenha MDFe em Processamento.")
              : QStringLiteral("Atenção! Somente é permitido resolver MDFe em Processamento!\r"
                               "Utilize o botão enviar caso tenha MDFe em Digitação."));
  // A reason is demanded only when sending with a form other than 1; blanks alone do not count as
  // one.
  if (envio && forma.codigo != 1 && motivo.trimmed().isEmpty())
    recusas << edocs::Recusa::aviso(
        QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
  return recusas;
}

QString notaNaoAutorizadaDoRomaneio(data::Session& s, double id_mdfe) {
  // Looks through the shipping list of the MDF-e for an invoice that blocks the sending. Status A,
  // T or C passes, and so does D with issue form 2; D with issue form 1 blocks. The text returned
  // is the number of the MDF-e, not of the invoice, and it is empty when nothing blocks. The joins
  // are inner, so an MDF-e without a shipping list or invoices also gives an empty text. One hit
  // is enough, hence LIMIT 1.
  const data::Result r =
      s.exec(QStringLiteral(
                 "SELECT m.numero_documento FROM zorva_fis.mdfe m"
                 "  JOIN zorva_mat.nota_saida n ON n.sequencial_romaneio = m.sequencial_romaneio"
                 "  JOIN zorva_nfe.nota_fiscal f ON f.id_nota_fiscal = n.id_nota_fiscal"
                 " WHERE m.id_mdfe = $1"
                 "   AND f.situacao NOT IN ('A', 'T', 'C')"
                 "   AND NOT (f.situacao = 'D' AND f.forma_emissao = 2)"
                 " ORDER BY m.numero_documento, f.numero_documento LIMIT 1"),
             {{id_mdfe, data::FieldType::Float}});
  return r.rowCount() ? r.text(0, 0) : QString();
}

edocs::Verificacao verificaNotasDoRomaneioMDFe(data::Session& s,
                                               const QList<MDFeSelecionado>& selecao) {
  // Every ticked MDF-e is checked, not only the first.
  for (const MDFeSelecionado& m : selecao) {
    if (notaNaoAutorizadaDoRomaneio(s, m.id_mdfe).isEmpty()) continue;
    // The first MDF-e with a blocking invoice ends the check, and the message names that one only.
    return edocs::Recusa::aviso(
        QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento ") + m.numeroTexto() +
        u'\r' +
        QStringLiteral("Possui nota(s) em que a situação não está Autorizada, "
                       "Cancelada ou Contingência."));
  }
  return std::nullopt;
}

TRetornoManager montarLoteMDFe(const edocs::Execucao& e, const QList<MDFeSelecionado>& selecao,
                               LeitorTx2MDFe& leitor, const FormaEmissaoMDFe& forma,
                               const QString& motivo, const QString& ambiente) {
  data::Session& s = e.sessao;
  ManagerMDFe m(e.manager);
  TRetornoManager retorno;
  // Checked before a batch number is drawn or a status changed, so this refusal leaves the
  // database as it was.
  if (edocs::consultarNumeroAutomatico(e.manager, QStringLiteral("MDFE")) == QLatin1String("1"))
    throw ErroEdoc(
        QStringLiteral("Atenção! Operação não permitida!\r    O ducumento MDF-e está "
                       "com numeração\r      automática ativa no ManagerEdoc."));
  registrar(e, QStringLiteral("Montando lote de envio MDFe..."));
  // A sequence does not give numbers back, so a batch that ends up empty leaves a gap in the
  // numbering.
  const qint64 lote = s.execOne(QStringLiteral("SELECT nextval('zorva_fis.sq_mdfe_numero_lote')"))
                          .value(0, 0)
                          .toLongLong();
  QStringList texto{QStringLiteral("Formato=tx2")};
  const QString d = e.manager.conexao().delimitador();
  const ContextoTx2MDFe contexto = ContextoTx2MDFe::padrao(d, ambiente);
  QList<transporte::DocumentoLote> noLote;
  TMDFe registro;  // one record serves every row
  for (const MDFeSelecionado& sel : selecao) {
    registro.id_mdfe = int(sel.id_mdfe);
    // Issue form and reason are set before the text is generated from the record, and the status
    // moves to processing before the attempt. If generation fails, the catch below puts this
    // document back to typing.
    setarFormaEmissaoMDFe(s, registro, forma, motivo);
    setarSituacaoMDFeProcessamento(s, sel.id_mdfe);
    try {
      leitor.gerarTX2MDFe(registro, lote, contexto);
    } catch (const std::exception& x) {
      // Nothing of it was sent: back to typing, the batch goes on without it.
      registrar(
          e, QStringLiteral("MDFe ") + sel.numeroTexto() + QStringLiteral(": ") + mensagemErro(x),
          CorLog::Vermelho);
      setarSituacaoMDFeDigitacao(s, sel.id_mdfe);
      continue;
    }
    // Text and list grow together, and only after generation succeeded, so noLote names exactly
    // the documents sent. Key and text are taken now because the next round reuses registro.
    texto << registro.MDFe;
    noLote << transporte::DocumentoLote{sel.id_mdfe, registro.chave_acesso, sel.numeroTexto()};
    registrar(e,
              QStringLiteral("MDFe ") + sel.numeroTexto() + QStringLiteral(" adicionado ao lote."));
  }
  // With no document left there is nothing to send: the default result is returned and the
  // manager's send request is not made.
  if (noLote.isEmpty()) {
    registrar(
        e, QStringLiteral("Nenhum MDFe foi adicionado ao lote: nada foi enviado ao Manager eDoc."),
        CorLog::Vermelho);
    return retorno;
  }
  registrar(e, QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
  const QString resposta = m.envia(texto);

  // Each answer line names one key; each key is consulted on its own.
  QStringList consultas;
  QStringList chaves;
  for (QString linha :
       resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
    // Most lines carry one field ahead of the key, which is dropped here; a line containing 999 or
    // CONTINGÊNCIA is read with the key already in front. With "," as delimiter, "77,K1,ok"
    // becomes "K1,ok" and the key is K1.
    if (!linha.contains(QLatin1String("999")) &&
        !linha.toUpper().contains(QStringLiteral("CONTINGÊNCIA")))
      linha = semPrimeiroCampo(linha, d);
    const int p = d.isEmpty() ? -1 : linha.indexOf(d);
    const QString chave = (p < 0 ? linha : linha.left(p)).trimmed();
    // A key may be named on several lines; consulting it once avoids applying the same answer
    // twice.
    if (chave.isEmpty() || chaves.contains(chave)) continue;
    chaves << chave;
  }
  for (const QString& chave : chaves) {
    // The try covers one key at a time, so a failed consultation is logged and the others still
    // get their answers.
    try {
      for (const QString& l : m.consultaEnvio(chave).split(
               QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty()) consultas << l;
    } catch (const std::exception& x) {
      registrar(e,
                QStringLiteral("MDFe de chave ") + chave +
                    QStringLiteral(": consulta ao Manager eDoc falhou: ") + mensagemErro(x),
                CorLog::Vermelho);
    }
  }

  // The shared batch code does the matching of answers to documents; these rules supply what is
  // specific to the MDF-e. The functions capture local variables by reference, so regras must not
  // outlive this call.
  transporte::RegrasLote regras;
  regras.sigla = QStringLiteral("MDFe");
  regras.pagina = edocs::PaginaDocumento::MDFe;
  regras.forma = forma.descricao;
  regras.problemaDoDocumento = true;
  regras.campos = [&d](const QString& linha) { return camposConsulta(linha, d); };
  regras.aplicar = [&](const TRetornoManager& r) {
    // The last argument is 0 for a send, while resolverMDFe passes 1. The outcome is stored first
    // and shown afterwards.
    aplicarRetornoMDFe(e, r, 0);
    exibirRetornoMDFe(e.progresso, r);
  };
  regras.reporForma = [&](double id) {
    // A fresh record with only the id filled is enough to store the issue form and reason again;
    // the batch's shared registro holds the last document and is left alone.
    TMDFe r;
    r.id_mdfe = int(id);
    setarFormaEmissaoMDFe(s, r, forma, motivo);
  };
  return transporte::aplicarRespostasLote(e, consultas, noLote, regras);
}

void enviarMDFe(const edocs::Execucao& e, JanelaMDFe& janela, const QList<MDFeSelecionado>& selecao,
                const FormaEmissaoMDFe& forma, const QString& motivo, const QString& ambiente) {
  // naSelecao receives the work and a separate function that ticks the rows again. The reader is
  // created inside the work, so it lives for one batch, and the batch's result is not used because
  // the answers have already been applied and shown.
  transporte::naSelecao(
      e.progresso,
      [&] {
        LeitorTx2MDFe leitor(e.sessao);
        montarLoteMDFe(e, selecao, leitor, forma, motivo, ambiente);
        registrar(e, QString());
        remarcar(e, janela, selecao);
      },
      [&] { janela.marcarSelecionadosMDFe(selecao); });
}

TRetornoManager resolverMDFe(const edocs::Execucao& e, double id, const QString& chave) {
  TRetornoManager r;
  r.id_documento = id;
  // Errors of the run stop at the outer catch and are logged, so resolverSelecaoMDFe can go on
  // with the next document. The result then holds whatever had been read up to the failure.
  try {
    registrar(e, QStringLiteral("Consultando MDFe ..."));
    r = consultarMDFeManager(e, chave, id);
    // The manager is asked to resolve only if the consulted situation calls for it; otherwise the
    // outcome of this first consultation is applied as it is.
    if (transporte::precisaResolver(r.situacao)) {
      registrar(e, QStringLiteral("Setando parâmetros ..."));
      registrar(e, QStringLiteral("Resolvendo MDFe..."));
      ManagerMDFe m(e.manager);
      QString resposta;
      try {
        resposta = m.resolve(chave);
        // Inside the inner try, so an error answer is handled like a failed request.
        m.cliente().validaException(resposta);
      } catch (const std::exception& x) {
        // The status goes back to typing before the discard, so it is already stored if the
        // discard itself fails.
        setarSituacaoMDFeDigitacao(e.sessao, id);
        // A manager that no longer holds the MDF-e has nothing to discard (it names the
        // missing handle with the CT-e's or the MDF-e's exception).
        const QString texto = mensagemErro(x) + resposta;
        if (!texto.contains(QLatin1String("EspdManCTeHandleNotFoundException")) &&
            !texto.contains(QLatin1String("EspdManMDFeHandleNotFoundException")))
          descartarMDFe(m, chave);
        // Passes the failure to the outer catch, which skips the second consultation and the
        // applying of a result.
        throw;
      }
      // Resolving changes the document's situation at the manager, so the earlier result is out of
      // date and is read again.
      r = consultarMDFeManager(e, chave, id);
    } else if (r.descricaoRetorno.isEmpty()) {
      r.descricaoRetorno =
          QStringLiteral("MDFe Resolvido, faça as correções e transmita novamente");
    }
    registrar(e, QStringLiteral("Processando retorno..."));
    aplicarRetornoMDFe(e, r, 1);
    exibirRetornoMDFe(e.progresso, r);
  } catch (const std::exception& x) {
    registrar(e, mensagemErro(x), CorLog::Vermelho);
  }
  return r;
}

void resolverSelecaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                         const QList<MDFeSelecionado>& selecao) {
  transporte::naSelecao(
      e.progresso,
      [&] {
        // Documents are resolved one after another, with a blank log line between them. The rows
        // are ticked again once, after the last, because that reopens the page's query.
        for (const MDFeSelecionado& m : selecao) {
          resolverMDFe(e, m.id_mdfe, m.chave_acesso);
          registrar(e, QString());
        }
        remarcar(e, janela, selecao);
      },
      [&] { janela.marcarSelecionadosMDFe(selecao); });
}

}  // namespace mdfe
