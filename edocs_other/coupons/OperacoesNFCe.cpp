// The NFC-e (and NF-e of a coupon) operations at the emission manager: send and answer,
// consultation, resolve, resend, discard, cancellation, number voiding, printing,
// e-mail and XML recovery.
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include "edocs_other/coupons/GerenciadorCupons.h"
#include "edocs_other/coupons/Internos.h"
#include "edocs_other/coupons/Tx2Cupom.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"

namespace cupons {

using namespace interno;

namespace {

// Tags text as a String-typed parameter, so that motives, user names and protocols travel as bound
// values and are not pasted into the SQL.
data::BoundValue txt(const QString& v) { return {v, data::FieldType::String}; }

// The order of these names is a contract with interpretarLinhaConsultaNFCe, which reads the answer
// by position: nprotenvio is field 0, chave field 1, situacao field 4, xmldestinatario field 12.
// Adding or moving a name means changing the indexes there too. The XML has to stay last because
// everything from field 12 on is joined back into it.
const QString kCampos = QStringLiteral(
    "Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,"
    "nnf,serie,nprotcanc,xmldestinatario");

// Tells a usable access key by its 44 digits. conferirResposta uses it to recognise a real
// consultation line; printing and XML recovery use it before the key becomes part of a file name
// and goes into a URL without encoding.
bool chaveValida(const QString& chave) {
  static const QRegularExpression re(QStringLiteral("^[0-9]{44}$"));
  return re.match(chave).hasMatch();
}

// The letters a to z in upper case, every other character as it is.
QString maiusculasAscii(const QString& t) {
  QString r = t;
  // Subtracting 32 turns 'a' (97) into 'A' (65). Accented letters stay as they are, so "Rejeição"
  // becomes "REJEIçãO" and does not match "REJEICAO"; callers that expect accents must test for
  // them separately.
  for (QChar& c : r)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return r;
}

// Shortens a manager's answer for an error message. Line breaks and runs of blanks collapse to one
// space, then a text of 81 or more characters is cut to 80 and an ellipsis; one of exactly 80 is
// kept whole.
QString trecho(const QString& t) {
  const QString s = t.simplified();
  return s.size() > 80 ? s.left(80) + QStringLiteral("…") : s;
}

// The first line of an answer.
QString primeiraLinha(const QString& resposta) {
  const QStringList linhas =
      resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  // Lines holding only blanks are passed over, and the line found is returned untrimmed. An empty
  // result therefore means the manager sent nothing to read, which the consultation code treats as
  // "no such document" and not as an error.
  for (const QString& l : linhas)
    if (!l.trimmed().isEmpty()) return l;
  return {};
}

}  // namespace

// Index 34 is the 35th digit of the key, the one that carries the emission type in the NF-e key
// layout. A key made for type 9 and sent under form 1 gives true; the same key under form 9 gives
// false. The size test keeps at(34) within bounds.
bool GerenciadorCupons::precisaIgnorarModo(const QString& chave, int codigoForma) {
  return chave.size() >= 35 && chave.at(34) == u'9' && QString::number(codigoForma) != u'9';
}

// Decides whether an answer counts as a contingency emission for the form in use. The match is on
// words and codes found anywhere in the upper-cased text, so "Registrada ... 999" satisfies FS-DA
// whatever the order. A description not listed here, such as that of normal emission, gives false.
bool GerenciadorCupons::respostaContingencia(const QString& descricaoForma,
                                             const QString& retorno) {
  const QString u = retorno.toUpper();
  if (descricaoForma == QLatin1String("FS-DA"))
    return u.contains(QLatin1String("REGISTRADA")) && u.contains(QLatin1String("999"));
  if (descricaoForma == QLatin1String("DPEC"))
    return u.contains(QLatin1String("DPEC")) && u.contains(QLatin1String("124")) &&
           u.contains(QLatin1String("RECEBIDO"));
  if (descricaoForma == QLatin1String("OFFLINE")) return u.contains(QLatin1String("REGISTRADA"));
  // These two forms need no confirmation in the answer: the description alone makes the send a
  // contingency one.
  return descricaoForma == QLatin1String("FSDA") ||
         descricaoForma == QLatin1String("Contingencia Offline");
}

// Turns the first line of a consultation answer into a record in three passes: fields by position,
// the status word mapped to a letter, then the description, which may overrule that letter. It
// does not judge whether the line is valid; conferirResposta does that afterwards with the same
// text.
TRetornoManager GerenciadorCupons::interpretarLinhaConsultaNFCe(const QString& retorno,
                                                                double idCupom) {
  TRetornoManager r;
  r.id_documento = idCupom;
  const QString d = manager_.conexao().delimitador();
  const QString linha = primeiraLinha(retorno);
  // Here only id_documento is filled. The empty situacao is what callers rely on to know the
  // manager has no document: processarRetornoNFCe puts the coupon back to typing and ReenviarNFCe
  // goes on to a new send.
  if (linha.isEmpty()) return r;
  const QStringList c = campos(linha, d);
  r.protocolo = campo(c, 0);
  r.chaveAcesso = campo(c, 1);
  r.digitoChaveAcesso = r.chaveAcesso.right(1);
  r.codigoRetorno = campo(c, 2);
  r.descricaoRetorno = campo(c, 3);
  r.situacao = campo(c, 4);
  r.eMailEnviado = campo(c, 5);
  r.destinatariosEmail = campo(c, 6);
  r.dataCancelamento = campo(c, 7);
  r.dataAutorizacao = campo(c, 8);
  r.numero_documento = campo(c, 9);
  r.serie_documento = campo(c, 10);
  r.protocoloCancelamento = campo(c, 11);
  // An XML that contains the delimiter was split along with the rest, so the pieces are joined
  // with that same delimiter. With 14 fields, 12 and 13 are both XML and become one text again. A
  // blank result leaves xmlDestinatario untouched.
  if (c.size() > 12) {
    const QString xml = c.mid(12).join(d);
    if (!xml.trimmed().isEmpty()) r.xmlDestinatario = xml;
  }
  // Only final outcomes become letters, with rejected and voided sharing D. Words such as ENVIADA,
  // RECEBIDA and REGISTRADA stay as words, which is why later code compares situacao with both
  // letters and whole words.
  const QString palavra = r.situacao.toUpper();
  if (palavra == QLatin1String("AUTORIZADA"))
    r.situacao = QStringLiteral("A");
  else if (palavra == QLatin1String("CANCELADA"))
    r.situacao = QStringLiteral("C");
  else if (palavra == QLatin1String("DENEGADA"))
    r.situacao = QStringLiteral("G");
  else if (palavra == QLatin1String("REJEITADA") || palavra == QLatin1String("INUTILIZADA"))
    r.situacao = QStringLiteral("D");

  const QString motivo = maiusculasAscii(r.descricaoRetorno);
  // Descriptions that leave the outcome open, found as substrings. New entries must be in upper
  // case, since the text they are searched in has had its unaccented letters raised: "Lote em
  // processamento" matches as "LOTE EM PROCESSAMENTO".
  static const QStringList processamento = {QStringLiteral("INDEVIDO"),
                                            QStringLiteral("LOTE EM PROCESSAMENTO"),
                                            QStringLiteral("DUPLICIDADE"),
                                            QStringLiteral("INVALIDCONTENTTYPE"),
                                            QStringLiteral("OPERATION TIMED OUT"),
                                            QStringLiteral("NAO CONSTA NA BASE DE DADOS DA SEFAZ"),
                                            QStringLiteral("NÃO CONSTA NA BASE DE DADOS DA SEFAZ"),
                                            QStringLiteral("ENVIADA"),
                                            QStringLiteral("ENVIADO")};
  bool emProcessamento =
      r.descricaoRetorno.contains(QLatin1String("EXISTE NFe JA AUTORIZADO"), Qt::CaseInsensitive);
  for (const QString& p : processamento) emProcessamento = emProcessamento || motivo.contains(p);
  // This overrules the status word. A line with REJEITADA and "Rejeicao: Duplicidade de NF-e" was
  // mapped to D above, but DUPLICIDADE turns it into P. The difference matters: D makes
  // processarRetornoNFCe discard the document at the manager, while P keeps it for a resolve.
  if (emProcessamento) {
    r.situacao = QStringLiteral("P");
  } else if (motivo.contains(QLatin1String("NULL"))) {
    // A description with NULL says nothing of the outcome, so an authorised, cancelled or denied
    // status is kept and anything else, an empty status included, becomes P.
    if (!(r.situacao.startsWith(u'A') || r.situacao.startsWith(u'C') ||
          r.situacao.startsWith(u'G')))
      r.situacao = QStringLiteral("P");
  }
  // Looked up last, so the description belongs to the final letter and not to one replaced above.
  if (!r.situacao.isEmpty()) r.descricaoSituacao = buscarDescricaoSituacaoNFCe(r.situacao);
  return r;
}

// Guards the coupon record against an answer that does not describe its document; nothing is
// written before it has passed. An empty answer is accepted, because it means the document is
// unknown to the manager.
void GerenciadorCupons::conferirResposta(const TRetornoManager& r, const QString& retorno,
                                         const QString& chave) {
  if (primeiraLinha(retorno).isEmpty()) return;  // the manager has no such document
  // Comes before the format check so that an error answer is reported with the manager's own
  // message and not as a line that could not be read.
  manager_.validaException(retorno);
  // An answer that is neither an error nor a consultation line ends here: its second field is not
  // a 44-digit key, or no status was found in it.
  if (!chaveValida(r.chaveAcesso) || r.situacao.isEmpty())
    throw edocs::ErroResposta(
        QStringLiteral("A resposta do Manager eDoc à consulta não pôde ser lida: \"%1\"")
            .arg(trecho(retorno)),
        QStringLiteral("GET consulta"));
  // Applying another document's status would authorise or discard the wrong coupon. The comparison
  // is left out only when the caller has no key to compare.
  if (!chave.isEmpty() && r.chaveAcesso != chave)
    throw edocs::ErroResposta(
        QStringLiteral("A resposta do Manager eDoc à consulta é de outro documento (chave %1), "
                       "não da chave %2; nada foi aplicado.")
            .arg(r.chaveAcesso, chave),
        QStringLiteral("GET consulta"));
}

// Asks for one document by key, parses the line, checks it against the same key and gives back the
// record without changing the coupon. Any type other than teNFCE uses the NF-e view. Transport
// failures and refused answers leave as exceptions.
TRetornoManager GerenciadorCupons::consultarNFCeManager(const QString& chave, TTipoEnvioNFCe tipo,
                                                        double idCupom) {
  const bool nfce = tipo == TTipoEnvioNFCe::teNFCE;
  const QString resposta =
      manager_.get(caminho(tipo, QStringLiteral("consulta?limite=1&")) + kCampos +
                   (nfce ? QStringLiteral("&Visao=TspdNFCe") : QStringLiteral("&Visao=TspdNFe")) +
                   QStringLiteral("&Filtro=chave=") + enc(chave));
  TRetornoManager r = interpretarLinhaConsultaNFCe(resposta, idCupom);
  conferirResposta(r, resposta, chave);
  // Codes 100 and 150 both mean authorised, 150 being outside the normal deadline. The fixed text
  // replaces whatever the manager wrote, and covers answers whose description is only the number
  // 100. The late wording is used for the NFC-e alone.
  if (r.descricaoRetorno == QLatin1String("100") || r.codigoRetorno == QLatin1String("100") ||
      r.codigoRetorno == QLatin1String("150")) {
    if (!nfce)
      r.descricaoRetorno = QStringLiteral("Autorizado o uso da NFe");
    else if (r.codigoRetorno == QLatin1String("150"))
      r.descricaoRetorno = QStringLiteral("Autorizado o uso da NFCe, Autorização Fora Do Prazo");
    else
      r.descricaoRetorno = QStringLiteral("Autorizado o uso da NFCe");
  }
  r.retorno_completo = resposta;
  return r;
}

// Reads the consultation made right after a send and adds what the contingency form implies. The
// line is parsed and checked as received first; the contingency values are laid over it only when
// it belongs to this key, so they cannot hide a wrong answer.
TRetornoManager GerenciadorCupons::processarRetornoEnvioNFCe(const QString& chave,
                                                             const QString& retorno,
                                                             const QString& descricaoForma,
                                                             TTipoEnvioNFCe tipo, double idCupom) {
  try {
    const bool contingencia = respostaContingencia(descricaoForma, retorno);
    TRetornoManager r = interpretarLinhaConsultaNFCe(retorno, idCupom);
    conferirResposta(r, retorno, chave);
    if (contingencia) {
      // FS-DA and DPEC change only the return code and keep the situation read from the line. The
      // remaining forms set the situation itself.
      if (descricaoForma == QLatin1String("FS-DA")) {
        r.codigoRetorno = QStringLiteral("999");
      } else if (descricaoForma == QLatin1String("DPEC")) {
        r.codigoRetorno = QStringLiteral("124");
      } else if (descricaoForma == QLatin1String("OFFLINE")) {
        // "R" leads to two later steps: processarRetornoNFCe leaves the coupon in typing, and
        // enviarManager, when the form's code is not 1, logs it in green and prints it.
        r.situacao = QStringLiteral("R");
        r.descricaoSituacao = QStringLiteral("Em Digitação");
      } else if (r.situacao != QLatin1String("REGISTRADA")) {
        // Reached for "FSDA" and "Contingencia Offline". A document the manager reports as
        // REGISTRADA keeps that word; any other situation is held as in processing.
        r.situacao = QStringLiteral("P");
        r.descricaoSituacao = QStringLiteral("Processamento");
      }
      r.descricaoRetorno =
          (tipo == TTipoEnvioNFCe::TeNFE ? QStringLiteral("NFe emitida em Contingência ")
                                         : QStringLiteral("NFCe emitida em Contingência ")) +
          descricaoForma;
      r.descricaoFormaEmissao = descricaoForma;
    }
    r.retorno_completo = retorno;
    return r;
  } catch (const std::exception& e) {
    // The original exception stays nested in the new one, so edocs::causaDe can still find the
    // cause behind the message shown.
    falhaCupom(QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFCe! "
                              "Verifique! \r") +
               mensagemDe(e));
  }
}

// Carries the situation of an answer over to the coupon record. A situation with no branch here,
// such as C for cancelled, changes nothing; ReenviarNFCe records a cancellation itself.
void GerenciadorCupons::processarRetornoNFCe(const TRetornoManager& r, SaidaLogCupom* mmFita,
                                             TTipoEnvioNFCe tipo) {
  const QString& s = r.situacao;
  const double id = r.id_documento;
  if (s == QLatin1String("A")) {
    atualizarCupomAutorizado(r);
  } else if (s == QLatin1String("G")) {
    // Both updates run for a denied document, and their order matters: the denial must be the last
    // one written.
    atualizarCupomAutorizado(r);
    atualizarCupomDenegado(id);
  } else if (s == QLatin1String("P")) {
    atualizarCupomProcessamento(id);
  } else if (s == QLatin1String("D")) {
    // The discard goes first and throws when the manager refuses it. In that case the coupon is
    // not returned to typing, so it cannot be edited as new while the manager still holds the old
    // document.
    DescartarNFCe(id, r.chaveAcesso, mmFita, tipo);
    atualizarCupomDigitacao(id);
  } else if (s.isEmpty() || s == QLatin1String("R") || s == QLatin1String("ENVIADA") ||
             s == QLatin1String("RECEBIDA") || s == QLatin1String("REGISTRADA")) {
    atualizarCupomDigitacao(id);
  }
}

// ---------------------------------------------------------------- send

bool GerenciadorCupons::EnviarNFCe(double idCupom, SaidaLogCupom* mmFita,
                                   const TFormaEmissao& forma, TTipoEnvioNFCe TipoEnvio) {
  // Cleared before any early return, so a send that is refused here does not leave the previous
  // coupon's answer for the point of sale to read.
  ultimoRetorno_ = {};
  const data::Result c = s_.exec(
      QStringLiteral("SELECT situacao, tipo_emissao_nfce FROM zorva_pdv.cupom WHERE id_cupom = $1"),
      {data::floatValue(idCupom)});
  if (c.rowCount() == 0) return false;
  // The stored emission type follows the form chosen for this send, but only on a coupon whose
  // id_transmitido is null or zero; for others the statement matches no row.
  if (c.text(0, 1).toInt() != forma.codigo)
    s_.exec(QStringLiteral("UPDATE zorva_pdv.cupom SET tipo_emissao_nfce = $1"
                           " WHERE id_cupom = $2 AND coalesce(id_transmitido, 0) = 0"),
            {data::floatValue(forma.codigo), data::floatValue(idCupom)});
  atualizarDataEmissaoCupom(idCupom);
  // A flag is used instead of returning at once, so the operator sees both warnings in one attempt
  // when the coupon is not in typing and the contingency motive is missing too.
  bool ok = true;
  if (c.text(0, 0) != QLatin1String("D")) {
    ui_->aviso(
        QStringLiteral("Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o "
                       "botão resolver caso tenha NFCe em Processamento."));
    ok = false;
  }
  // Code 1 is the normal form and needs no motive; every other code does, and a motive made only
  // of blanks counts as missing.
  if (forma.codigo != 1 && forma.MotivoContingencia.trimmed().isEmpty()) {
    ui_->aviso(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
    ok = false;
  }
  if (!ok) return false;
  TRetornoManager retorno;
  if (TipoEnvio != TTipoEnvioNFCe::TeCFE) enviarManager(mmFita, forma, retorno, TipoEnvio, idCupom);
  ultimoRetorno_ = retorno;
  // enviarManager reports its failures in this text and not by throwing. The comparison is
  // case-sensitive; other failures are judged by the coupon's situation below.
  if (retorno.descricaoRetorno.contains(QLatin1String("Exception"))) return false;
  // Read back from the database, since enviarManager has already stored the outcome. This way a
  // document that was authorised but failed to print still counts as sent, unless that failure's
  // text contained "Exception".
  const QString s = situacaoCupom(idCupom);
  if (s == QLatin1String("A") || s == QLatin1String("G")) return true;
  // Outside normal emission, a document not yet authorised is an accepted result: code 9 with the
  // coupon in typing gives true, code 1 in the same state gives false.
  return forma.codigo != 1;
}

// Runs the whole exchange: configuration, TX2, post, consultation, coupon update and printing. A
// standard exception does not leave it; the message ends up in retorno.descricaoRetorno. What
// happens to the coupon after a failure depends on how far the exchange had come.
void GerenciadorCupons::enviarManager(SaidaLogCupom* mmFita, const TFormaEmissao& forma,
                                      TRetornoManager& retorno, TTipoEnvioNFCe tipo,
                                      double idCupom) {
  const bool nfce = tipo == TTipoEnvioNFCe::teNFCE;
  const QString doc = nfce ? QStringLiteral("NFCe") : QStringLiteral("NFe");
  TRetornoManager r;
  r.id_documento = idCupom;
  // iniciou turns true just before the coupon is put in processing, enviado once the post has
  // returned. The handler below uses the pair to tell a coupon it may put back to typing from one
  // the manager may already hold.
  bool iniciou = false;
  bool enviado = false;
  try {
    const QString cfg = manager_.get(nfce ? QStringLiteral("/ManagerAPIWeb/nfce/modo?GetConfig=1")
                                          : QStringLiteral("/ManagerAPIWeb/nfe/modo?GetConfig=1"));
    QString automatico;
    // The configuration comes as "name=value" lines. "NumeroAutomatico = 1" gives the name before
    // the first "=" and the value "1" after trimming; if the name is repeated, the last line
    // counts.
    for (const QString& l : cfg.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
      if (l.section(u'=', 0, 0)
              .trimmed()
              .compare(QLatin1String("NumeroAutomatico"), Qt::CaseInsensitive) == 0)
        automatico = l.section(u'=', 1).trimmed();
    // Refused while iniciou is still false, so the coupon keeps the situation it had.
    if (automatico == QLatin1String("1"))
      throw ErroCupom(
          nfce ? QStringLiteral("Atenção! Operação não permitida!\r    O ducumento NFC-e "
                                "está com numeração\r      automática ativa no ManagerEdoc.")
               : QStringLiteral("Atenção! Operação não permitida!\r    O ducumento NF-e "
                                "está com numeração\r      automática ativa no ManagerEdoc."));
    TNFCe rec;
    rec.id_NFCe = idCupom;
    rec.TipoEnvio = tipo;
    // The request starts with these two header lines, and the coupon's TX2 lines are appended
    // after them.
    QStringList lote{QStringLiteral("Formato=tx2"),
                     QStringLiteral("NumLote=") + QString::number(GerarNFCeNumeroLote(tipo))};
    if (nfce) log(mmFita, idCupom, QString(), CorLog::Preto);
    log(mmFita, idCupom, kTracos, CorLog::Preto);
    log(mmFita, idCupom, QStringLiteral("Início do Envio da %1 a SEFAZ").arg(doc), CorLog::Preto);
    log(mmFita, idCupom, QStringLiteral(" "), CorLog::Preto);
    iniciou = true;
    atualizarCupomProcessamento(idCupom);
    gerarTX2NFCe(rec, mmFita);
    lote += rec.NFCe;
    // This key is used twice below: it filters the consultation after the send, and
    // processarRetornoEnvioNFCe compares the answer with it.
    const QString chave =
        s_.exec(QStringLiteral("SELECT chave_acesso FROM zorva_pdv.cupom WHERE id_cupom = $1"),
                {data::floatValue(idCupom)})
            .text(0, 0);
    // Added before the batch is copied into rec, so the TX2 stored with the coupon contains the
    // same lines that are posted.
    if (nfce && precisaIgnorarModo(chave, forma.codigo)) lote << QStringLiteral("ignorarmodo=true");
    rec.NFCe = lote;
    gravarTX2Cupom(rec);
    log(mmFita, idCupom, QStringLiteral("   Enviando arquivo..."), CorLog::Preto);
    log(mmFita, idCupom, QStringLiteral("   Aguardando retorno da SEFAZ..."), CorLog::Preto);
    QString respostaEnvio;
    try {
      // enc has already percent-encoded the text, accents and line breaks included, so the
      // conversion to Latin-1 meets only plain characters and loses nothing.
      respostaEnvio = manager_.post(caminho(tipo, QStringLiteral("envia")),
                                    "arquivo=" + enc(lote.join(QStringLiteral("\r\n"))).toLatin1());
    } catch (const edocs::ErroTransporte& e) {
      // Refused before anything was sent: the coupon goes back to typing. Any other
      // failure leaves it in processing, for a resolve.
      if (e.tipo() == net::TransportError::Connect) atualizarCupomDigitacao(idCupom);
      // Passed on to the outer handler, which deliberately leaves the coupon alone for transport
      // errors. After a time-out, for example, it stays in processing, because the manager may
      // have received the document.
      throw;
    }
    // From here on a failure no longer sends the coupon back to typing: the manager has the
    // document, and the situation written below stands.
    enviado = true;
    // The result is taken from a consultation and not from the answer to the post. The descending
    // handle order matters because only the first line is read: if the key was sent more than
    // once, that is the latest entry.
    const QString consulta = manager_.get(
        caminho(tipo, QStringLiteral("consulta?&")) + kCampos +
        (nfce ? QStringLiteral("&Visao=TspdNFCe") : QStringLiteral("&Visao=TspdNFe")) +
        QStringLiteral("&Filtro=chave=") + enc(chave) + QStringLiteral("&Ordem=handle%20desc"));
    log(mmFita, idCupom, QStringLiteral("   Processando retorno da SEFAZ..."), CorLog::Preto);
    r = processarRetornoEnvioNFCe(chave, consulta, forma.descricao, tipo, idCupom);
    rec.chave_acesso = r.chaveAcesso;
    // Stored before the situation is applied, so the manager's answer is on record even if the
    // discard of a rejected document throws in the next step.
    GravarXMLRetornoSefaz(r.xmlDestinatario, consulta, idCupom);
    processarRetornoNFCe(r, mmFita, tipo);
    // For a document not authorised, an error in the answer to the post replaces the plain
    // description. The coupon has been updated by now, so a throw here changes the log and the
    // returned message, not the record. The NF-e check covers the description as well.
    if (r.situacao != QLatin1String("A")) {
      if (nfce)
        manager_.validaException(respostaEnvio);
      else
        manager_.validaException(r.descricaoRetorno + respostaEnvio);
    }
    if (r.situacao == QLatin1String("A")) {
      log(mmFita, idCupom, QStringLiteral("   Autorizado o uso da %1").arg(doc), CorLog::Verde);
      // A printing failure is caught below like any other, but the authorisation has already been
      // recorded and is not undone.
      ImprimirNFe_NFCeManagerEdoc(r.chaveAcesso, tipo, QStringLiteral("I"));
    } else if (forma.codigo != 1 &&
               (r.situacao == QLatin1String("R") || r.situacao == QLatin1String("ENVIADA") ||
                r.situacao == QLatin1String("REGISTRADA"))) {
      // In contingency a registered document is as far as the send can go for now, so it is shown
      // as a success and printed. Under code 1 the same situations fall to the red line below.
      log(mmFita, idCupom, QStringLiteral("   ") + r.descricaoRetorno, CorLog::Verde);
      ImprimirNFe_NFCeManagerEdoc(r.chaveAcesso, tipo, QStringLiteral("I"));
    } else {
      log(mmFita, idCupom, QStringLiteral("   ") + r.descricaoRetorno, CorLog::Vermelho);
    }
    corLog(CorLog::Preto);
  } catch (const std::exception& e) {
    const QString m = mensagemDe(e);
    // An ErroSilencioso has been logged where it arose; a second line would repeat it. A failure
    // of the log itself is swallowed, so that the coupon's situation is still handled next.
    if (!dynamic_cast<const ErroSilencioso*>(&e)) {
      try {
        log(mmFita, idCupom, QStringLiteral("   ") + m, CorLog::Vermelho);
      } catch (const std::exception&) {
      }
    }
    // Nothing reached the manager: the coupon is not left in processing.
    if (iniciou && !enviado && !dynamic_cast<const edocs::ErroTransporte*>(&e)) {
      try {
        atualizarCupomDigitacao(idCupom);
      } catch (const std::exception&) {
      }
    }
    // r may already hold the parsed answer, for instance when printing failed; only its
    // description is replaced, and key and situation still reach the caller.
    r.descricaoRetorno = m;
    if (nfce)
      exceptionStandBy =
          m.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
  }
  // Runs after success and failure alike, so each block opened in the log gets its closing lines.
  // An error while writing them must not keep the answer from being handed over.
  try {
    log(mmFita, idCupom, QStringLiteral(" "), CorLog::Preto);
    log(mmFita, idCupom, QStringLiteral("Término do Envio da %1 a SEFAZ").arg(doc), CorLog::Preto);
    log(mmFita, idCupom, kTracos, CorLog::Preto);
  } catch (const std::exception&) {
  }
  retorno = r;
}

// ---------------------------------------------------------------- consult, resolve, resend

TRetornoManager GerenciadorCupons::ConsultarNFCe(double id_Cupom, const QString& chave_Acesso,
                                                 SaidaLogCupom* mmFita, TTipoEnvioNFCe TipoEnvio) {
  log(mmFita, 0, kTracos, CorLog::Preto);
  log(mmFita, 0, QStringLiteral("Consultando NFCe..."), CorLog::Preto);
  log(mmFita, 0, QStringLiteral("   Aguardando retorno da SEFAZ..."), CorLog::Preto);
  TRetornoManager r;
  try {
    // Only the answer is fetched: the coupon's situation is not updated here, whatever the manager
    // says. A failure is logged and then rethrown as it was, unlike in ResolverNFCe.
    r = consultarNFCeManager(chave_Acesso, TipoEnvio, id_Cupom);
  } catch (const std::exception& e) {
    log(mmFita, 0, QStringLiteral("   ") + mensagemDe(e), CorLog::Vermelho);
    corLog(CorLog::Preto);
    log(mmFita, 0, kTracos, CorLog::Preto);
    throw;
  }
  log(mmFita, 0, QStringLiteral("   ") + r.descricaoRetorno, CorLog::Preto);
  log(mmFita, 0, QStringLiteral("Término da Consulta."), CorLog::Preto);
  log(mmFita, 0, kTracos, CorLog::Preto);
  return r;
}

// Consults the document, asks the manager to resolve it, consults again and applies the result.
// Failures of these steps are logged and not rethrown, so the caller must look at the document's
// situation to learn the outcome. The text returned is empty when the resolve was not answered.
QString GerenciadorCupons::ResolverNFCe(double id_cupom, const QString& chave_Acesso,
                                        SaidaLogCupom* mmFita, TTipoEnvioNFCe TipoEnvio) {
  QString resultado;
  bool recusado = false;  // the manager refused the resolve itself
  log(mmFita, 0, kTracos, CorLog::Preto);
  log(mmFita, 0, QStringLiteral("Consultando a %1...").arg(palavraTipo(TipoEnvio)), CorLog::Preto);
  try {
    TRetornoManager r = consultarNFCeManager(chave_Acesso, TipoEnvio, id_cupom);
    static const QStringList resolviveis = {QStringLiteral("P"), QStringLiteral("REGISTRADA"),
                                            QStringLiteral("ENVIADA"), QStringLiteral("RECEBIDA"),
                                            QStringLiteral("REJEITADA")};
    // A document already settled, for example with A, is not posted again; the operator is told
    // which situations can be resolved and the coupon is left alone.
    if (!resolviveis.contains(r.situacao)) {
      log(mmFita, 0,
          QStringLiteral("Somente os Cupons com a situação em: Processamento, Registrado, Enviado "
                         "ou Recebido podem ser resolvidos!"),
          CorLog::Preto);
    } else {
      log(mmFita, 0, QStringLiteral("Resolvendo..."), CorLog::Preto);
      const QString resposta = manager_.post(caminho(TipoEnvio, QStringLiteral("resolve")),
                                             "chaveNota=" + enc(chave_Acesso).toLatin1());
      // Taken before the answer is validated, so that a refusal's text still reaches the caller:
      // ReenviarNFCe hands it to TratarRejeicaoManagerNFCe.
      resultado = ReplaceCaracteres(resposta);
      // Set before validaException may throw and cleared right after it. If the resolve succeeds
      // and the second consultation then times out, the handler sees false and neither discards
      // nor reopens the coupon.
      recusado = edocs::ManagerEdoc::ehRespostaErro(resposta);
      manager_.validaException(resposta);
      recusado = false;
      // The answer to the resolve does not give the record needed here, so the new situation is
      // read by a second consultation.
      r = consultarNFCeManager(chave_Acesso, TipoEnvio, id_cupom);
      processarRetornoNFCe(r, mmFita, TipoEnvio);
      log(mmFita, 0, r.descricaoRetorno, CorLog::Preto);
    }
  } catch (const std::exception& e) {
    const QString m = mensagemDe(e);
    log(mmFita, 0, QStringLiteral("   ") + m, CorLog::Preto);
    exceptionStandBy =
        m.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
    // Only the manager's refusal of the resolve says what became of the document. Without
    // an answer (no connection, a time-out, an answer that cannot be read, a consultation
    // that failed) the coupon stays as it was and nothing is discarded.
    if (recusado) {
      // These three refusals skip the discard: the manager does not find the document, is in
      // contingency mode or is in standby. The coupon goes back to typing all the same. For other
      // refusals the discard comes first, and if it throws, the exception leaves the method before
      // the coupon is reopened.
      if (!m.contains(QLatin1String("EspdManNFCeHandleNotFoundException")) &&
          !m.contains(QLatin1String("O ManagerEdoc está em modo de contingência")) &&
          !m.contains(QLatin1String("EspdManNFCeStandByException")))
        DescartarNFCe(id_cupom, chave_Acesso, mmFita, TipoEnvio);
      atualizarCupomDigitacao(id_cupom);
    }
  }
  log(mmFita, 0, kTracos, CorLog::Preto);
  return resultado;
}

// Clears the coupon's pending offline resolve when the manager says the issue time is too late or
// that it is in standby. Other texts, an empty one included, change nothing, and the WHERE clause
// limits the update to coupons where the mark is 1.
void GerenciadorCupons::TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom) {
  const QString u = retorno.toUpper();
  if (u.contains(QLatin1String("DATA-HORA DE EMISSAO ATRASADA")) ||
      u.contains(QLatin1String("ESPDMANNFCESTANDBYEXCEPTION")))
    s_.exec(QStringLiteral("UPDATE zorva_pdv.cupom SET resolver_contingencia_offline = 0"
                           " WHERE id_cupom = $1 AND resolver_contingencia_offline = 1"),
            {data::floatValue(idCupom)});
}

// Finds out what the manager holds for the coupon's key before deciding: bring the record up to
// date, resolve, or send. Sending comes last and only when the manager does not know the key, so
// that a document already there is not issued twice.
bool GerenciadorCupons::ReenviarNFCe(double idCupom, SaidaLogCupom* mmFita,
                                     const TFormaEmissao& forma, const QString& UserName,
                                     TTipoEnvioNFCe TipoEnvio, int docPendente) {
  const data::Result c = s_.exec(
      QStringLiteral("SELECT situacao, chave_acesso, situacao_cupom_ignorado FROM zorva_pdv.cupom"
                     " WHERE id_cupom = $1"),
      {data::floatValue(idCupom)});
  // Without a row or a key there is nothing to consult, and no new send is tried.
  if (c.rowCount() == 0 || c.text(0, 1).isEmpty()) return false;
  const QString situacao = c.text(0, 0);
  const QString chave = c.text(0, 1);
  const QString ignorado = c.text(0, 2);
  TRetornoManager r;
  try {
    r = consultarNFCeManager(chave, TipoEnvio, idCupom);
  } catch (const std::exception& e) {
    log(mmFita, idCupom, QStringLiteral("   ") + mensagemDe(e), CorLog::Vermelho);
    corLog(CorLog::Preto);
    // Not knowing the document's state is no ground for sending it again, so a failed consultation
    // ends the operation.
    throw;
  }
  // Already authorised counts as success without another send. The record is updated only if the
  // system had not registered it yet.
  if (r.situacao == QLatin1String("A")) {
    if (situacao != QLatin1String("A")) {
      log(mmFita, idCupom,
          QStringLiteral("O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a "
                         "atualização da situação no sistema."),
          CorLog::Preto);
      atualizarCupomAutorizado(r);
      log(mmFita, idCupom, QStringLiteral("Atualização realizada!"), CorLog::Preto);
      log(mmFita, idCupom, r.descricaoRetorno, CorLog::Preto);
    }
    return true;
  }
  if (r.situacao == QLatin1String("C")) {
    log(mmFita, idCupom,
        QStringLiteral("O Cupom está CANCELADO na SEFAZ e no sistema não. Será feita a "
                       "atualização da situação no sistema."),
        CorLog::Preto);
    if (situacao != QLatin1String("C")) {
      // The date given by the manager is preferred; if it is empty or in no known format, the
      // database server's time is used, so the cancellation still gets a date.
      QDateTime data = lerDataHora(r.dataCancelamento);
      if (!data.isValid()) data = fDataServidor();
      registrarCancelamentoCupom(data, QStringLiteral("Cancelamento da NFCe"), UserName, idCupom);
      log(mmFita, idCupom, QStringLiteral("Atualização realizada!"), CorLog::Preto);
      log(mmFita, idCupom, r.descricaoRetorno, CorLog::Preto);
    }
    return false;
  }
  static const QStringList naFila = {QStringLiteral("RECEBIDA"), QStringLiteral("ENVIADA"),
                                     QStringLiteral("REGISTRADA"), QStringLiteral("P")};
  if (naFila.contains(r.situacao)) {
    // ResolverNFCe logs its failures instead of throwing them, so the result is taken from the
    // consultation that follows. The text it returns matters only for a pending document, where it
    // may clear the offline mark.
    const QString resolvido = ResolverNFCe(idCupom, chave, mmFita, TipoEnvio);
    if (docPendente == 1) TratarRejeicaoManagerNFCe(resolvido, idCupom);
    r = consultarNFCeManager(chave, TipoEnvio, idCupom);
    processarRetornoNFCe(r, mmFita, TipoEnvio);
    return r.situacao == QLatin1String("A");
  }
  if (!r.situacao.isEmpty()) {
    r = consultarNFCeManager(chave, TipoEnvio, idCupom);
    log(mmFita, idCupom, r.descricaoRetorno, CorLog::Preto);
    return !r.descricaoRetorno.toUpper().contains(QLatin1String("EXCEPTION"));
  }
  // From here the manager has no document for the key. EnviarNFCe reads the situation again and
  // accepts only D, so a coupon left in processing must be put back to typing first.
  if (situacao == QLatin1String("P")) atualizarCupomDigitacao(idCupom);
  // The send is skipped only when both conditions hold, ignorado "N" and situacao "I". Such a
  // coupon is marked as not transmitted; with situacao "D" it is sent whatever ignorado says.
  if (ignorado != QLatin1String("N") || situacao != QLatin1String("I"))
    return EnviarNFCe(idCupom, mmFita, forma, TipoEnvio);
  atualizarCupomNaoTransmitido(idCupom);
  log(mmFita, idCupom, QStringLiteral("Documento Não encontrado. Cupom foi ANULADA"),
      CorLog::Preto);
  return false;
}

// Asks the manager to drop the document and does not touch the coupon's situation itself; that is
// up to the caller. A refusal or a lost connection becomes an ErroCupom with the cause nested,
// which stops callers from going on as if the document were gone.
void GerenciadorCupons::DescartarNFCe(double id_cupom, const QString& chave_Acesso,
                                      SaidaLogCupom* mmFita, TTipoEnvioNFCe TipoEnvio) {
  log(mmFita, id_cupom, kTracos, CorLog::Preto);
  log(mmFita, id_cupom, QStringLiteral("   Descartando %1...").arg(palavraTipo(TipoEnvio)),
      CorLog::Preto);
  QString resposta;
  try {
    resposta = manager_.post(caminho(TipoEnvio, QStringLiteral("descarta")),
                             "chaveNota=" + enc(chave_Acesso).toLatin1());
    manager_.validaException(resposta);
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Problemas ao descartar no Manager e-Doc! ") + mensagemDe(e));
  }
  log(mmFita, id_cupom, QStringLiteral("   ") + resposta, CorLog::Preto);
  log(mmFita, id_cupom, kTracos, CorLog::Preto);
}

// ---------------------------------------------------------------- cancellation, voiding

bool GerenciadorCupons::existeFechamentoCaixa(double idCupom) {
  // A closing counts when it belongs to the coupon's own PDV and falls at or after its creation.
  // For a coupon created at 10:00, a closing at 09:00 is ignored and one at 22:00 blocks the
  // cancellation.
  return s_.exec(QStringLiteral("SELECT count(*) FROM zorva_pdv.fechamento f"
                                " JOIN zorva_pdv.cupom c ON c.sequencial_pdv = f.sequencial_pdv"
                                " WHERE c.id_cupom = $1 AND f.data_fechamento >= c.criacao_data"),
                 {data::floatValue(idCupom)})
             .text(0, 0)
             .toInt() > 0;
}

// Writes the cancellation on the coupon and then on its receipts. It opens no transaction of its
// own: CancelarNFCe calls it inside one, so that both updates can be undone together.
void GerenciadorCupons::registrarCancelamentoCupom(const QDateTime& data, const QString& motivo,
                                                   const QString& usuario, double idCupom) {
  s_.exec(
      QStringLiteral("UPDATE zorva_pdv.cupom SET situacao = 'C', cancelamento_data = $1,"
                     " cancelamento_motivo = $2, cancelamento_user = $3,"
                     " situacao_ws_offline = 'P' WHERE id_cupom = $4"),
      {{data, data::FieldType::DateTime}, txt(motivo), txt(usuario), data::floatValue(idCupom)});
  // The EXISTS looks at the payment form table as a whole and not at how this coupon was paid: one
  // active form with that code is enough to mark all of the coupon's receipts as not sent.
  s_.exec(QStringLiteral("UPDATE zorva_pdv.cupom_recebimento SET recebimento_enviado = 0"
                         " WHERE id_cupom = $1 AND EXISTS (SELECT 1 FROM zorva_pdv.forma_pagamento"
                         " WHERE codigo_forma_pgto_sefaz = '05' AND ativo = 1)"),
          {data::floatValue(idCupom)});
}

// Records the cancellation inside a transaction, asks the manager for it and commits only when a
// consultation confirms it. Errors after the first check are shown to the operator and logged, not
// thrown, so returning normally does not mean the coupon was cancelled.
void GerenciadorCupons::CancelarNFCe(double id_Cupom, const QString& chave_Acesso,
                                     const QString& Justificativa, SaidaLogCupom* mmFita,
                                     const QString& UserName, TTipoEnvioNFCe TipoEnvio) {
  const QString doc = palavraTipo(TipoEnvio);
  log(mmFita, id_Cupom, kTracos, CorLog::Preto);
  log(mmFita, id_Cupom, QStringLiteral("Cancelando %1...").arg(doc), CorLog::Preto);
  const data::Result q = s_.exec(
      QStringLiteral("SELECT situacao, chave_acesso FROM zorva_pdv.cupom WHERE id_cupom = $1"),
      {data::floatValue(id_Cupom)});
  if (q.rowCount() == 0 || q.text(0, 0) != QLatin1String("A")) {
    ui_->aviso(
        QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal de consumidor "
                       "eletrônica na situação \"Autorizada\"!"));
    corLog(CorLog::Preto);
    log(mmFita, id_Cupom, kTracos, CorLog::Preto);
    return;
  }
  // Taken from the same row whose situation was just checked, so the key sent belongs to the
  // coupon being changed.
  const QString chave = q.text(0, 1);
  try {
    data::Transaction tx(s_);
    // Checked before anything is written or sent, because a cancellation cannot be taken back at
    // the manager by a rollback.
    if (existeFechamentoCaixa(id_Cupom))
      throw ErroCupom(QStringLiteral("Fechamento de caixa já realizado."));
    // Written before the manager is asked, so that a database error stops the operation while the
    // document is still valid. The change stays uncommitted until the answer is known.
    registrarCancelamentoCupom(fDataServidor(), Justificativa, UserName, id_Cupom);
    const QString corpo = QStringLiteral("ChaveNota=") + enc(chave) +
                          QStringLiteral("&Justificativa=") + enc(Justificativa) +
                          QStringLiteral("&CNPJ=") +
                          enc(pdv_.cnpj.isEmpty() ? manager_.conexao().cnpj() : pdv_.cnpj) +
                          QStringLiteral("&Grupo=") + enc(manager_.conexao().grupo());
    const QString resposta =
        manager_.post(caminho(TipoEnvio, QStringLiteral("cancela")), corpo.toLatin1());
    manager_.validaException(resposta);
    const QString d = manager_.conexao().delimitador();
    const QStringList c = campos(resposta, d);
    TRetornoManager r;
    r.protocoloCancelamento = campo(c, 0);
    r.codigoRetorno = campo(c, 1);
    // The message is everything after the second delimiter, so a delimiter inside it does not cut
    // it short. It is kept in mensagem because r is replaced by the consultation below.
    r.descricaoRetorno = restoApos(resposta, d, 2);
    const QString mensagem = r.descricaoRetorno;
    if (TipoEnvio != TTipoEnvioNFCe::TeCFE) {
      const QString protocolo = r.protocoloCancelamento;
      r = consultarNFCeManager(chave, TipoEnvio, id_Cupom);
      // The consultation may not carry the cancellation protocol yet; the one from the answer to
      // the request then fills the gap.
      if (r.protocoloCancelamento.isEmpty()) r.protocoloCancelamento = protocolo;
    }
    // Only a situation of C counts as cancelled. Otherwise the message of the request is logged
    // and the rollback returns the coupon and its receipts to what they were.
    if (r.situacao != QLatin1String("C")) {
      log(mmFita, id_Cupom, QStringLiteral("   ") + mensagem, CorLog::Vermelho);
      tx.rollback();
    } else {
      try {
        // Still in the same transaction; if it fails, the exception skips the commit below and
        // goes to the outer handler.
        s_.exec(QStringLiteral("UPDATE zorva_pdv.cupom SET cancelamento_protocolo = $1"
                               " WHERE id_cupom = $2"),
                {txt(r.protocoloCancelamento), data::floatValue(id_Cupom)});
      } catch (const std::exception& e) {
        falhaCupom(QStringLiteral("Ocorreu o seguinte erro ao atualizar no banco de dados o "
                                  "XML de cancelamento: ") +
                   mensagemDe(e));
      }
      log(mmFita, id_Cupom, QStringLiteral("   Evento Registrado e Vinculado a %1!").arg(doc),
          CorLog::Verde);
      tx.commit();
    }
    corLog(CorLog::Preto);
  } catch (const std::exception& e) {
    const QString m = mensagemDe(e);
    ui_->erro(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ") + m);
    try {
      log(mmFita, id_Cupom, QStringLiteral("   ") + m, CorLog::Vermelho);
    } catch (const std::exception&) {
    }
  }
  corLog(CorLog::Preto);
  try {
    log(mmFita, id_Cupom, kTracos, CorLog::Preto);
  } catch (const std::exception&) {
  }
}

void GerenciadorCupons::validarRetornoInutilizacaoNFCe(const QString& retorno,
                                                       const QString& delimitador) {
  // The accented form needs its own test because maiusculasAscii does not raise "ç" and "ã". The
  // message thrown is the part of the answer after the second delimiter.
  if (retorno.contains(QLatin1String("EXCEPTION")) ||
      maiusculasAscii(retorno).contains(QLatin1String("REJEICAO")) ||
      retorno.contains(QLatin1String("Rejeição"), Qt::CaseInsensitive) ||
      retorno.contains(QLatin1String("|102|")))
    throw ErroCupom(restoApos(retorno, delimitador, 2));
}

TRetornoManager GerenciadorCupons::InutilizarNFCe(const QString& Serie, const QString& NotaIni,
                                                  const QString& NotaFin, const QString& motivo,
                                                  bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio) {
  // Two digits, so 2031 is sent as "31". The year comes from the server's date, which keeps a
  // wrong workstation clock from voiding numbers in another year.
  const QString ano = ServerDate().toString(QStringLiteral("yy"));
  const QString corpo = QStringLiteral("Ano=") + ano + QStringLiteral("&Serie=") + enc(Serie) +
                        QStringLiteral("&NFIni=") + enc(NotaIni) + QStringLiteral("&NFFin=") +
                        enc(NotaFin) + QStringLiteral("&CNPJ=") +
                        enc(pdv_.cnpj.isEmpty() ? manager_.conexao().cnpj() : pdv_.cnpj) +
                        QStringLiteral("&Justificativa=") + enc(motivo);
  const QString resposta =
      manager_.post(caminho(TipoEnvio, QStringLiteral("inutiliza")), corpo.toLatin1());
  const QString d = manager_.conexao().delimitador();
  const QStringList c = campos(resposta, d);
  TRetornoManager r;
  r.protocolo = campo(c, 0);
  r.codigoRetorno = campo(c, 1);
  r.descricaoRetorno = restoApos(resposta, d, 2);
  r.retorno_completo = resposta;
  // With MostrarExcecao false a refusal is not raised, and the caller has to judge it from the
  // code, the description or the raw answer in r.
  if (MostrarExcecao) validarRetornoInutilizacaoNFCe(resposta, d);
  return r;
}

// ---------------------------------------------------------------- printing, e-mail, XML

void GerenciadorCupons::baixarPdf(const QString& endereco, const QString& arquivo) {
  const QUrl url(endereco.trimmed());
  // The manager may answer with a message where a link is expected. Requiring an http or https
  // address turns that into a clear error that quotes the answer.
  if (!url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
    throw ErroCupom(QStringLiteral("O Manager eDoc não devolveu o endereço de um PDF: \"%1\"")
                        .arg(trecho(endereco)));
  const net::HttpResponse r = manager_.baixar(url.toEncoded());
  // A successful status is not enough: an error page can come with one too. Checking for the PDF
  // signature before writing keeps such a page from being saved and opened or printed as a
  // document.
  if (!r.ok() || !r.body.startsWith("%PDF"))
    throw ErroCupom(QStringLiteral("Não foi possível baixar o PDF do Manager eDoc."));
  gravarArquivo(arquivo, r.body);
}

// Chooses how a document is printed. Types other than teNFCE are downloaded as PDF and opened; an
// NFC-e follows the configured forma_impressao. The text returned is the manager's answer for
// forms E and P, and is empty for the others.
QString GerenciadorCupons::ImprimirNFe_NFCeManagerEdoc(const QString& chave_acesso,
                                                       TTipoEnvioNFCe TipoEnvio,
                                                       const QString& TipoImpressao) {
  const QString chave = chave_acesso.trimmed();
  // A document without a key is passed over without an error.
  if (chave.isEmpty()) return {};
  try {
    // The key names the temporary file: only a key of 44 digits is used.
    if (!chaveValida(chave)) throw ErroCupom(QStringLiteral("Chave de acesso inválida: ") + chave);
    const QString arquivo = pastaTemporaria() + chave + QStringLiteral(".pdf");
    if (TipoEnvio != TTipoEnvioNFCe::teNFCE) {
      const QString link = manager_.get(QStringLiteral("/ManagerAPIWeb/nfe/imprime?chavenota=") +
                                        chave + QStringLiteral("&url=1&ModoImpressao=PDF"));
      manager_.validaException(link);
      baixarPdf(link, arquivo);
      if (!ui_->abrirArquivo(arquivo))
        throw ErroCupom(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(arquivo));
      return {};
    }
    const QString forma = pdv_.forma_impressao;
    // The manager prints by itself here and no PDF comes to the workstation. Only TipoImpressao
    // "R" does this, with the second-copy text; without a configured printer the parameter is left
    // out of the request.
    if (forma == QLatin1String("E") && TipoImpressao == QLatin1String("R")) {
      QString c = QStringLiteral("/ManagerAPIWeb/nfce/imprime?ChaveNota=") + chave +
                  QStringLiteral("&Url=0&ModoImpressao=impressora");
      if (!pdv_.nfce_impressora.isEmpty())
        c += QStringLiteral("&Impressora=") + enc(pdv_.nfce_impressora);
      c += QStringLiteral("&quantidade=1&TextoLivre=SEGUNDA%20VIA");
      return manager_.get(c);
    }
    // Hands the key to the manager's print queue, which finds the job by CNPJ and group, again for
    // "R" only.
    if (forma == QLatin1String("P") && TipoImpressao == QLatin1String("R")) {
      const QString corpo = QStringLiteral("chave=") + chave +
                            QStringLiteral("&Visao=TspdNFCe&sincronizadopm=0&cnpj=") +
                            enc(pdv_.cnpj) + QStringLiteral("&grupo=") +
                            enc(manager_.conexao().grupo());
      return manager_.post(QStringLiteral("/ManagerAPIWeb/printmanager"), corpo.toLatin1());
    }
    // The one NFC-e form that prints on this workstation, and it does so for every TipoImpressao;
    // "R" merely adds the second-copy text to the PDF.
    if (forma == QLatin1String("L")) {
      const QString link = manager_.get(
          QStringLiteral("/ManagerAPIWeb/nfce/imprime?chavenota=") + chave +
          (TipoImpressao == QLatin1String("R") ? QStringLiteral("&url=1&TextoLivre=SEGUNDA%20VIA")
                                               : QStringLiteral("&url=1")));
      manager_.validaException(link);
      baixarPdf(link, arquivo);
      if (!ui_->imprimirArquivo(arquivo, pdv_.nfce_impressora))
        throw ErroCupom(QStringLiteral("Não foi possível imprimir o arquivo %1.").arg(arquivo));
    }
    // Forms E and P with a TipoImpressao other than "R", and any form not listed, end here with
    // nothing printed and no error. The automatic print after an NFC-e send passes "I", so on this
    // path only form L produces paper.
    return {};
  } catch (const std::exception& e) {
    falhaCupom(mensagemDe(e));
  }
}

void GerenciadorCupons::ImprimirNFCe(const QString& chave_acesso, SaidaLogCupom*) {
  // "R" is needed for forms E and P to print at all, and it marks the copy as a second one.
  ImprimirNFe_NFCeManagerEdoc(chave_acesso, TTipoEnvioNFCe::teNFCE, QStringLiteral("R"));
}

void GerenciadorCupons::PreviewNFCe(const QString& chave_acesso, SaidaLogCupom* mmFita) {
  log(mmFita, 0, kTracos, CorLog::Preto);
  log(mmFita, 0, QStringLiteral("  Gerando PDF..."), CorLog::Preto);
  ImprimirNFe_NFCeManagerEdoc(chave_acesso, TTipoEnvioNFCe::TeNFE, QStringLiteral("I"));
  log(mmFita, 0, kTracos, CorLog::Preto);
}

void GerenciadorCupons::EnviarEmailNFCe(const QString& Emails, const QString& Chave_Acesso,
                                        SaidaLogCupom* mmFita, TTipoEnvioNFCe TipoEnvio) {
  if (Emails.isEmpty()) return;
  log(mmFita, 0, kTracos, CorLog::Preto);
  log(mmFita, 0, QStringLiteral("Enviando e-mail..."), CorLog::Preto);
  QString resposta;
  auto fim = [&] {
    log(mmFita, 0, QStringLiteral("   ") + resposta, CorLog::Preto);
    log(mmFita, 0, QStringLiteral("   E-mail enviado para: ") + Emails, CorLog::Preto);
    log(mmFita, 0, kTracos, CorLog::Preto);
  };
  try {
    // Each value stays on its own line of the request.
    const QString texto = QStringLiteral("EmailDestinatario=") + edocs::semQuebraDeLinha(Emails) +
                          QStringLiteral("\r\nChaveNota=") + edocs::semQuebraDeLinha(Chave_Acesso) +
                          QStringLiteral("\r\n");
    // The whole text is encoded as one value, line breaks included, so the body holds no
    // "name=value" pairs that the separators of a form could split.
    resposta = manager_.post(caminho(TipoEnvio, QStringLiteral("email")), enc(texto).toLatin1());
    manager_.validaException(resposta);
  } catch (...) {
    fim();
    throw;
  }
  fim();
}

QString GerenciadorCupons::RecuperarXMLNFCe(const QString& chave_acesso, SaidaLogCupom* mmFita,
                                            double id_Cupom, TTipoEnvioNFCe TipoEnvio) {
  const QString chave = chave_acesso.trimmed();
  if (chave.isEmpty()) return {};
  // Checked before the log block is opened, and before the key is used in the filter and in the
  // file name.
  if (!chaveValida(chave)) throw ErroCupom(QStringLiteral("Chave de acesso inválida: ") + chave);
  log(mmFita, 0, kTracos, CorLog::Preto);
  log(mmFita, 0, QStringLiteral("Recuperando o xml..."), CorLog::Preto);
  const bool nfce = TipoEnvio == TTipoEnvioNFCe::teNFCE;
  // The filter accepts authorised documents only, so for a coupon in another situation the answer
  // has no XML and the method returns an empty path. "+and+" stands for " and " in the query
  // string.
  const QString resposta = manager_.get(
      caminho(TipoEnvio, QStringLiteral("consulta?&Campos=xmldestinatario")) +
      (nfce ? QStringLiteral("&Visao=TspdNFCe") : QStringLiteral("&Visao=TspdNFe")) +
      QStringLiteral("&Filtro=chave=") + chave +
      QStringLiteral("+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem=handle%20desc"));
  manager_.validaException(resposta);
  const QString xml = limparCDATA(resposta);
  QString arquivo;
  // A blank text means there was no XML; no file is made, and the empty path returned tells the
  // caller so.
  if (!xml.trimmed().isEmpty()) {
    arquivo = pastaTemporaria() + chave + QStringLiteral(".xml");
    gravarArquivo(arquivo, xml.toUtf8());
    log(mmFita, 0, QStringLiteral("   Arquivo xml gerado em: ") + arquivo, CorLog::Preto);
    // Viewing is optional: the path is returned whatever the operator answers. The cast to qint64
    // prints the whole number; as a double, 1234567 would appear as "1.23457e+06".
    if (ui_->pergunta(QStringLiteral("Deseja visualizar o arquivo XML referente ao cupom nº ") +
                      QString::number(qint64(id_Cupom)) + u'?'))
      ui_->abrirArquivo(arquivo);
  } else {
    log(mmFita, 0, QStringLiteral("  Não foi possível recuperar o xml."), CorLog::Preto);
  }
  log(mmFita, 0, kTracos, CorLog::Preto);
  return arquivo;
}

}  // namespace cupons
