/*
 * Runs the send, resolve, discard and e-mail operations on service invoices, together with the
 * checks made before them. A send marks each invoice as in processing, writes its RPS into one
 * batch, posts it and then follows the answer line by line. Send and resolve meet in the same
 * path: a consultation line is parsed, its integration id is checked against the invoices of the
 * run, and the resulting situation letter selects the database change. Failures are caught per
 * answer line or per invoice, so one bad item does not stop the next.
 */
#include "edocs_other/nfse/OperacoesNFSe.h"

#include <QRegularExpression>
#include <QSet>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/nfse/ManagerNFSe.h"
#include "edocs_other/nfse/Tx2NFSe.h"
#include "platform/data/Session.h"

namespace nfse {

namespace {

using edocs::CorLog;
using edocs::NFeSelecionada;
using edocs::TRetornoManager;

// A null number gives an empty text rather than "0", so log lines and requests do not show a
// number the invoice lacks.
QString numeroTexto(const NFeSelecionada& n) {
  return n.numero_documento.isNull() ? QString() : QString::number(n.numero_documento.toLongLong());
}

QString delimitador(const edocs::Execucao& e) { return e.manager.conexao().delimitador(); }

// numero_documento, serie and chave_acesso of the invoice as the database holds them now,
// into the selection's row.
void atualizarNumeracao(data::Session& s, NFeSelecionada& n) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT numero_documento, serie, chave_acesso FROM zorva_nfe.nota_fiscal"
                     " WHERE id_nota_fiscal = $1"),
      {{n.id_nota_fiscal}});
  // Without a row the selection keeps the values it already had.
  if (r.rowCount() == 0) return;
  n.numero_documento = r.isNull(0, 0) ? QVariant() : QVariant(r.text(0, 0).toLongLong());
  n.serie = r.text(0, 1);
  n.chave_acesso = r.text(0, 2);
}

// Builds a PostgreSQL array literal such as "{12,15}", bound as one parameter. The 'f' format with
// no decimals matters because the ids are doubles: the default format would write 1234567 as
// "1.23457e+06".
QString listaIds(const QList<NFeSelecionada>& selecao) {
  QStringList ids;
  for (const NFeSelecionada& n : selecao) ids << QString::number(n.id_nota_fiscal, 'f', 0);
  return u'{' + ids.join(u',') + u'}';
}

// Tells whether the manager's answer says that no record matched. The word may stand anywhere in
// the text and in either case, so this is meant for raw answers, before they are split into
// fields.
bool temNenhum(const QString& resposta) {
  return resposta.toUpper().contains(QLatin1String("NENHUM"));
}

// The text between `abre` and the next ")" ("rps(12)" gives "12").
QString entre(const QString& linha, const QString& abre) {
  // A missing opening text or closing bracket gives an empty result instead of an error.
  const int i = linha.indexOf(abre, 0, Qt::CaseInsensitive);
  if (i < 0) return {};
  const int inicio = i + abre.size();
  const int fim = linha.indexOf(u')', inicio);
  return fim < 0 ? QString() : linha.mid(inicio, fim - inicio).trimmed();
}

// The answer read and checked against the invoices it may change. `desfecho` ends the
// text of a refusal: what became of the invoices.
TRetornoManager lerParaAplicar(const edocs::Execucao& e, const QString& linha,
                               const QSet<qlonglong>& ids, const QString& desfecho) {
  data::Session& s = e.sessao;
  const RetornoNFSe r = lerRetornoNFSe(linha, delimitador(e), [&s](const QString& codigo) {
    return edocs::buscarDescricaoSituacao(s, codigo);
  });
  // The parser reports a bad line as text and this turns it into an exception, so the caller's
  // handler logs it and no situation is written.
  if (!r.problema.isEmpty()) throw edocs::ErroEdoc(r.problema + QStringLiteral("; ") + desfecho);
  // Membership is tested on whole numbers because the id travels as a double. This test is what
  // stops an answer about another invoice from changing that invoice.
  if (!ids.contains(qlonglong(r.retorno.id_documento)))
    throw edocs::ErroEdoc(
        QStringLiteral("O Manager eDoc respondeu sobre a NFSe de código de integração \"%1\", "
                       "que não está entre as NFSe processadas; ")
            .arg(r.retorno.id_documento == 0 ? QString()
                                             : QString::number(qlonglong(r.retorno.id_documento))) +
        desfecho);
  return r.retorno;
}

QString nadaAlterado() { return QStringLiteral("nada foi alterado."); }

// A sent invoice whose answer cannot be applied stays in processing, where a resolve finds
// it at the manager or puts it back in typing.
QString ficaEmProcessamento(const QString& numero) {
  return QStringLiteral("a NFSe %1 fica em processamento até ser resolvida.").arg(numero);
}

// The change is applied before it is logged: if a write or the discard throws, the log does not
// announce a situation that was not recorded.
void aplicarEExibir(const edocs::Execucao& e, const QString& cnpj, const TRetornoManager& r) {
  aplicarRetornoNFSe(e, cnpj, r);
  const edocs::LinhaLog l = edocs::textoRetornoManager(r, QStringLiteral("NFS-e"));
  e.progresso.exibirLog(l.texto, l.cor);
}

QSet<qlonglong> idsDe(const QList<NFeSelecionada>& selecao) {
  QSet<qlonglong> ids;
  for (const NFeSelecionada& n : selecao) ids.insert(qlonglong(n.id_nota_fiscal));
  return ids;
}

}  // namespace

// Parses without throwing: a refused line comes back with `problema` filled and the answer left at
// its defaults. With "|" as delimiter, "77|1234|aguardando|PENDENTE" has the four fields required,
// gives the id 1234 and leaves the later fields empty.
RetornoNFSe lerRetornoNFSe(const QString& linha, const QString& d,
                           const edocs::DescreverSituacao& descrever) {
  RetornoNFSe out;
  const QString t = linha.trimmed();
  if (t.isEmpty()) {
    out.problema = QStringLiteral("O Manager eDoc não respondeu sobre a NFSe (resposta vazia)");
    return out;
  }
  // Without a delimiter the line stays one field and is refused by the count below.
  const QStringList c = d.isEmpty() ? QStringList{t} : t.split(d);
  // Fields past the end read as empty, so a line that stops after the situation can still be used.
  auto campo = [&c](int i) { return i < c.size() ? c.at(i).trimmed() : QString(); };
  // Digits only, at most ten: this keeps error texts out and guarantees that the conversion of the
  // id to a number below succeeds exactly.
  static const QRegularExpression numero(QStringLiteral("^[0-9]{1,10}$"));
  // Protocol, integration id, reason and situation are the least an answer needs to be applied.
  if (c.size() < 4 || !numero.match(campo(1)).hasMatch()) {
    out.problema = QStringLiteral(
                       "O Manager eDoc devolveu uma resposta que não é uma consulta de "
                       "NFSe: \"%1\"")
                       .arg(t.simplified().left(80));
    return out;
  }
  TRetornoManager& r = out.retorno;
  r.protocolo = campo(0);
  // In this answer the second field is the integration id, so `chaveAcesso` holds the invoice's id
  // as text and not an access key. The numeric id below is derived from it.
  r.chaveAcesso = campo(1);
  r.descricaoRetorno = campo(2);
  r.situacao = campo(3);
  r.eMailEnviado = campo(4);
  r.destinatariosEmail = campo(5);
  r.dataCancelamento = campo(6);
  r.dataAutorizacao = campo(7);
  r.numero_documento = campo(8);
  r.serie_documento = campo(9);
  r.protocoloCancelamento = campo(10);
  r.retorno_completo = linha;
  r.id_documento = r.chaveAcesso.toDouble();
  // From here on `situacao` holds the mapped value; the manager's own word survives only in
  // `retorno_completo`.
  r.situacao = edocs::mapearSituacao(r.situacao, r.descricaoRetorno, false);
  // Tested after the mapping, so these two words become D only if the mapping left them as they
  // were.
  const QString palavra = r.situacao.toUpper();
  if (palavra == QLatin1String("REGISTRADA") || palavra == QLatin1String("PENDENTE"))
    r.situacao = QStringLiteral("D");
  // Only a single letter is looked up. A longer word that was not mapped keeps an empty
  // description, and aplicarRetornoNFSe then changes nothing for it.
  if (descrever && r.situacao.size() == 1) r.descricaoSituacao = descrever(r.situacao);
  // The log needs some reason to show, so an empty one is replaced by the situation's description.
  if (r.descricaoRetorno.isEmpty()) r.descricaoRetorno = r.descricaoSituacao;
  return out;
}

// Expects an answer whose id was already checked against the run, as lerParaAplicar does. A
// situation outside these five letters leaves the invoice untouched.
void aplicarRetornoNFSe(const edocs::Execucao& e, const QString& cnpj, const TRetornoManager& r) {
  data::Session& s = e.sessao;
  const QString& sit = r.situacao;
  if (sit == QLatin1String("A")) {
    edocs::setarSituacaoNFeAutorizada(s, r);
  } else if (sit == QLatin1String("G")) {
    edocs::setarSituacaoNFeDenegada(s, r.id_documento);
  } else if (sit == QLatin1String("C")) {
    edocs::setarSituacaoNFeCancelada(s, e.manager, r.id_documento, r.chaveAcesso,
                                     r.protocoloCancelamento, r.dataCancelamento);
  } else if (sit == QLatin1String("P")) {
    edocs::setarSituacaoNFeProcessamento(s, r.id_documento);
  } else if (sit == QLatin1String("D")) {
    // The discard comes first and throws on failure, so the invoice returns to typing only after
    // the manager accepted the discard. In the other order, a failed discard would leave an
    // editable invoice with its old RPS still at the manager.
    descartarNFSe(e, cnpj, r.id_documento);
    edocs::setarSituacaoNFeDigitacao(s, r.id_documento);
  }
}

// Looks the RPS up by CNPJ and integration id, which is the invoice's id as a whole number.
QString buscarHandleNFSe(const edocs::Execucao& e, const QString& cnpj, double id) {
  const QString integracao = QString::number(qlonglong(id));
  const QString r = ManagerNFSe(e.manager).consultaHandleIntegracao(cnpj, integracao);
  // Tested before the general error check, so that a missing RPS gives this specific message with
  // the CNPJ and id.
  if (temNenhum(r))
    throw edocs::ErroEdoc(QStringLiteral("NFSe não encontrada no Manager e-Doc! CNPJ ") + cnpj +
                          QStringLiteral("Código Integração: ") + integracao);
  e.manager.validaException(r);
  return r.trimmed();
}

// The discard request takes a handle, so it is looked up first. A failure in either request, an
// RPS that is not found included, leaves as one ErroEdoc that keeps the original reason at its
// end.
void descartarNFSe(const edocs::Execucao& e, const QString& cnpj, double id) {
  try {
    const QString handle = buscarHandleNFSe(e, cnpj, id);
    const QString r = ManagerNFSe(e.manager).descarta(handle);
    e.manager.validaException(r);
  } catch (const std::exception& ex) {
    throw edocs::ErroEdoc(QStringLiteral("Problemas ao descartar NFse do Manager e-Doc!") +
                          edocs::mensagemErro(ex));
  }
}

// Works in two passes: the first writes the RPS of each invoice and reduces the selection to those
// in the batch, the second follows the answer to each. Exceptions outside the two inner handlers,
// such as a failed post, reach gerenciaEnvioNFSe and end the send with the batch's invoices still
// in processing.
void montarLoteNFSe(const edocs::Execucao& e, JanelaNFSe& j, const ParametrosNFSe& p,
                    QList<NFeSelecionada>& selecao) {
  edocs::LogProgresso& log = e.progresso;
  data::Session& s = e.sessao;
  ManagerNFSe m(e.manager);
  const QString& cidade = p.cidade;
  log.exibirLog(QStringLiteral("Montando lote de envio NFSe..."));
  // The batch opens with its format and city lines; the "padrao" line goes only to cities other
  // than the one cidadeTambaru recognises.
  QStringList lote{QStringLiteral("formato=tx2")};
  if (!cidadeTambaru(cidade)) lote << QStringLiteral("padrao=TecnoNFSe");
  lote << QStringLiteral("nomecidade=") + edocs::semQuebraDeLinha(cidade);
  QList<NFeSelecionada> noLote;
  for (NFeSelecionada& n : selecao) {
    // The situation changes before the text is written and long before the post, so an interrupted
    // send leaves the invoice where the resolve run accepts it.
    edocs::setarSituacaoNFeProcessamento(s, n.id_nota_fiscal);
    // Reads the numbering again so that the log, the key dialog and the returned selection show
    // the database's current values.
    atualizarNumeracao(s, n);
    try {
      // If the text cannot be produced, the exception comes before anything is appended, so the
      // batch never holds part of an RPS.
      lote << gerarTextoNFSe(s, n.id_nota_fiscal, cidade, p.impressoraPadraoEscolhida);
    } catch (const edocs::ErroEdoc& ex) {
      // An RPS that cannot be written is not sent: its invoice goes back to typing.
      edocs::setarSituacaoNFeDigitacao(s, n.id_nota_fiscal);
      log.exibirLog(ex.mensagem(), CorLog::Vermelho);
      continue;
    }
    // Kept in the order of the batch, because a send answer is matched to its invoice by position.
    noLote << n;
    log.exibirLog(QStringLiteral("NFSe ") + numeroTexto(n) +
                  QStringLiteral(" adicionada ao lote."));
  }
  // Returning before the assignment below leaves the caller's selection whole when no RPS could be
  // written.
  if (noLote.isEmpty()) return;
  selecao = noLote;
  log.exibirLog(QStringLiteral("Enviando Lote...aguardando retorno..."));
  const QString resposta = m.envia(lote);
  const QString d = delimitador(e);
  // Taken from the reduced selection, so an answer about an invoice left out of the batch is
  // refused.
  const QSet<qlonglong> ids = idsDe(selecao);
  // CR LF is tried first so that it counts as one break and not two.
  static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
  static const QRegularExpression handleValido(QStringLiteral("^[0-9]{1,18}$"));
  const QStringList linhas = resposta.split(quebra, Qt::SkipEmptyParts);
  // Line i belongs to invoice i. The index is held at the last invoice when there are more lines
  // than invoices: with three invoices, a fifth line (i = 4) uses index 2 instead of reading past
  // the end.
  for (int i = 0; i < linhas.size(); ++i) {
    // Starts as the send's answer and is replaced in both branches below by a consultation line,
    // the only form lerParaAplicar can read.
    QString linha = linhas.at(i);
    // The invoices of the batch are in processing from here on.
    QString desfecho =
        ficaEmProcessamento(numeroTexto(selecao.at(qMin(i, int(selecao.size()) - 1))));
    try {
      if (linha.contains(QLatin1String("EspdManNFSeJaExiste"), Qt::CaseInsensitive)) {
        // The RPS is at the manager already: its answer is the consultation of that RPS.
        linha = m.consultaRps(p.cnpj, entre(linha, QStringLiteral("rps(")),
                              entre(linha, QStringLiteral("série(")));
      } else {
        if (linha.trimmed().isEmpty()) continue;
        // The handle is the first field, or the whole line when no delimiter is set.
        const QString handle = (d.isEmpty() ? linha : linha.section(d, 0, 0)).trimmed();
        // Checked before the handle's format, so that an error answer shows the manager's own
        // message and not the one about a missing handle.
        e.manager.validaException(linha);
        // The line's invoice is the one of the same place in the batch.
        const NFeSelecionada& n = selecao.at(qMin(i, int(selecao.size()) - 1));
        // The manager may have taken the RPS all the same: the invoice stays in processing,
        // where a resolve finds it at the manager or puts it back in typing.
        if (!handleValido.match(handle).hasMatch())
          throw edocs::ErroEdoc(QStringLiteral("O Manager eDoc devolveu ao envio uma resposta "
                                               "sem o handle da NFSe: \"%1\"; ")
                                    .arg(linha.simplified().left(80)) +
                                desfecho);
        j.dialogoChaveNFSe(numeroTexto(n));
        // The text returned here is not used: the invoice's new situation comes from the
        // consultation that follows.
        m.resolve(handle);
        linha = m.consultaHandle(handle);
      }
      // Both branches meet here with an answer not yet checked for an error.
      e.manager.validaException(linha);
      aplicarEExibir(e, p.cnpj, lerParaAplicar(e, linha, ids, desfecho));
    } catch (const std::exception& ex) {
      // The handler sits inside the loop, so the remaining answer lines are still processed. The
      // page reloads and ticks the whole batch, not just the failed invoice.
      log.exibirLog(edocs::mensagemErro(ex), CorLog::Vermelho);
      j.marcarSelecionadosNFe(selecao);
    }
  }
}

// An empty result means the operation may go on.
edocs::Verificacao verificaDireitoAlteracaoNFSe(data::Session& s) {
  if (edocs::podeAlterarDocumentos(s)) return std::nullopt;
  return edocs::Recusa::aviso(edocs::recusaSomenteConsulta());
}

edocs::Verificacao validarSelecaoEnvioNFSe(data::Session& s, const QList<NFeSelecionada>& selecao,
                                           OperacaoNFSe operacao) {
  const bool envio = operacao == OperacaoNFSe::Envio;
  // Must come before the query: an empty id list matches no row, and the selection would pass as
  // valid.
  if (selecao.isEmpty())
    return edocs::Recusa::aviso(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
  // The limit applies to sending only: 50 invoices pass and 51 are refused, while a resolve takes
  // any number.
  if (envio && selecao.size() >= 51)
    return edocs::Recusa::aviso(
        QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"));
  // The situations as the database holds them now, not as the page last read them.
  const data::Result r = s.exec(
      QStringLiteral("SELECT 1 FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ANY($1::numeric[])"
                     " AND situacao IS DISTINCT FROM $2 LIMIT 1"),
      {{listaIds(selecao)}, {envio ? QStringLiteral("D") : QStringLiteral("P")}});
  // One row is enough to refuse the selection, hence the LIMIT 1. IS DISTINCT FROM also catches an
  // invoice whose situation is null, which a plain "<>" would let through.
  if (r.rowCount() > 0)
    return edocs::Recusa::aviso(
        envio ? QStringLiteral("Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o "
                               "botão resolver caso tenha NFe em Processamento.")
              : QStringLiteral("Atenção! Somente é permitido resolver NFe em Processamento!\r"
                               "Utilize o botão enviar caso tenha NFe em Digitação."));
  return std::nullopt;
}

// The selection is taken by value because montarLoteNFSe shrinks it to the invoices in the batch;
// that reduced copy is what the page receives.
EnvioNFSe gerenciaEnvioNFSe(const edocs::Execucao& e, JanelaNFSe& j, const ParametrosNFSe& p,
                            QList<NFeSelecionada> selecao) {
  try {
    e.progresso.limparLog();
    montarLoteNFSe(e, j, p, selecao);
    e.progresso.exibirLog(QString());
    // True means the run reached its end, not that each invoice was accepted: failures of single
    // lines were already logged inside. If no RPS could be written, the list is still the full
    // selection.
    return {true, selecao};
  } catch (const std::exception& ex) {
    e.progresso.exibirLog(edocs::mensagemErro(ex), CorLog::Vermelho);
    // The default result: not concluded and no invoices, so the page has nothing to carry into its
    // next steps.
    return {};
  }
}

// An invoice returns to typing for lack of an RPS only when both lookups answer that nothing was
// found. An error in either lookup goes to the handler instead and leaves the situation as it was,
// since the RPS may still be at the manager.
void resolverNFSe(const edocs::Execucao& e, JanelaNFSe& j, const QString& cnpj,
                  const QList<NFeSelecionada>& selecao) {
  edocs::LogProgresso& log = e.progresso;
  ManagerNFSe m(e.manager);
  log.exibirLog(QStringLiteral("Resolvendo..."));
  for (const NFeSelecionada& n : selecao) {
    try {
      log.exibirLog(QStringLiteral("NFSe ") + numeroTexto(n));
      log.exibirLog(QStringLiteral("Consultando primeira tentativa..."));
      QString r = m.consultaIntegracao(QString::number(qlonglong(n.id_nota_fiscal)));
      e.manager.validaException(r);
      // The error check above has already run, so this sees only a regular answer. The second
      // lookup uses the number and series held in the selection.
      if (temNenhum(r)) {
        log.exibirLog(QStringLiteral("  NFSe não localizada..."));
        log.exibirLog(QStringLiteral("Consultando segunda tentativa......"));
        r = m.consultaRps(cnpj, numeroTexto(n), n.serie);
        e.manager.validaException(r);
      }
      if (!temNenhum(r)) {
        log.exibirLog(QStringLiteral("Resolvendo NFSe..."));
        // The permitted set holds just this invoice, so an answer found by number and series but
        // carrying another integration id is refused.
        aplicarEExibir(e, cnpj,
                       lerParaAplicar(e, r, {qlonglong(n.id_nota_fiscal)}, nadaAlterado()));
      } else {
        // Being back in typing is what allows the invoice to be sent again, as
        // validarSelecaoEnvioNFSe requires.
        edocs::setarSituacaoNFeDigitacao(e.sessao, n.id_nota_fiscal);
        log.exibirLog(QStringLiteral("  NFSe não localizada, envie-a novamente..."));
      }
    } catch (const std::exception& ex) {
      log.exibirLog(edocs::mensagemErro(ex), CorLog::Vermelho);
      // The loop continues with the next invoice after the page has been refreshed.
      j.marcarSelecionadosNFe(selecao);
    }
  }
}

bool gerenciaResolveNFSe(const edocs::Execucao& e, JanelaNFSe& j, const QString& cnpj,
                         const QList<NFeSelecionada>& selecao) {
  try {
    e.progresso.limparLog();
    resolverNFSe(e, j, cnpj, selecao);
    e.progresso.exibirLog(QString());
    // Also reached when single invoices failed, since resolverNFSe logs those itself.
    return true;
  } catch (const std::exception& ex) {
    e.progresso.exibirLog(edocs::mensagemErro(ex), CorLog::Vermelho);
    return false;
  }
}

// Collects the numbers of all unsuitable invoices so that one message names them together, for
// example "12,15". An empty selection collects none and falls through to its own check.
edocs::Verificacao verificaSelecaoReenviarEmailNFSe(const QList<NFeSelecionada>& selecao) {
  QStringList recusadas;
  for (const NFeSelecionada& n : selecao)
    if (n.situacao != QLatin1String("A") && n.situacao != QLatin1String("C"))
      recusadas << numeroTexto(n);
  if (!recusadas.isEmpty())
    return edocs::Recusa::aviso(
        QStringLiteral("Para a(s) NFSe(s) ") + recusadas.join(u',') +
        QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido "
                       "enviar e-mail de NFSes Autorizadas ou Canceladas! "));
  if (selecao.isEmpty())
    return edocs::Recusa::aviso(QStringLiteral("Atenção! Selecione uma NFS-e para prosseguir! "));
  return std::nullopt;
}

// Sends one message per address and catches its own failures. An error skips the remaining
// addresses of this invoice but not the invoices after it.
void enviarEmailNFSe(const edocs::Execucao& e, JanelaNFSe& j, const ParametrosNFSe& p, double id,
                     const QString& nome, const QString& numero, const QVariant& entidade) {
  edocs::LogProgresso& log = e.progresso;
  try {
    log.exibirLog(QStringLiteral("Configurando envio de email..."));
    log.exibirLog(QStringLiteral("Carregando parâmetros..."));
    // DISTINCT keeps an address registered twice for the recipient from getting the message twice.
    const data::Result emails =
        e.sessao.exec(QStringLiteral("SELECT DISTINCT email FROM zorva_ven.entidade_email"
                                     " WHERE tipo_mail = 'FA' AND id_entidade = $1 ORDER BY email"),
                      {{entidade, data::FieldType::Float}});
    // Only a notice: with no rows the loop below does not run and the function ends normally.
    if (emails.rowCount() == 0)
      log.exibirLog(QStringLiteral("Não existe email cadastrado para destinatário: ") + nome +
                        QStringLiteral(", nota :") + numero,
                    CorLog::Vermelho);
    ManagerNFSe m(e.manager);
    for (int i = 0; i < emails.rowCount(); ++i) {
      // Looked up through the company's CNPJ and the invoice's id; an RPS the manager does not
      // have throws here, before an e-mail is requested.
      const QString handle = buscarHandleNFSe(e, p.cnpj, id);
      log.exibirLog(QStringLiteral("Enviando email..."));
      const QString r = m.email(emails.text(i, 0), handle, p.cnpj, p.cidade, numero);
      log.exibirLog(QStringLiteral("Recuperando retorno..."));
      e.manager.validaException(r);
      QString texto = r.trimmed();
      // Drops the success mark so the log shows only the message: "OK,enviado" becomes "enviado".
      texto.remove(QStringLiteral("OK,"));
      log.exibirLog(
          texto + QStringLiteral("! Nota: ") + numero + QStringLiteral(" ! Destinatário :") + nome,
          CorLog::Verde);
    }
  } catch (const std::exception& ex) {
    // The buttons are given back here as well, with the extras, because the closing call in
    // gerenciaEnvioemailsNFSe passes false for them.
    j.habilitaBotoes(true, true);
    log.exibirLog(edocs::mensagemErro(ex), CorLog::Vermelho);
  }
}

// Expects a selection already checked by the page. The closing call is reached after failed
// e-mails too, because enviarEmailNFSe does not let standard exceptions out of its sending steps.
void gerenciaEnvioemailsNFSe(const edocs::Execucao& e, JanelaNFSe& j, const ParametrosNFSe& p,
                             const QList<NFeSelecionada>& selecao) {
  j.habilitaBotoes(false, false);
  for (const NFeSelecionada& n : selecao)
    enviarEmailNFSe(e, j, p, n.id_nota_fiscal, n.nome_dest, numeroTexto(n), n.id_entidade_dest);
  j.habilitaBotoes(true, false);
}

}  // namespace nfse
