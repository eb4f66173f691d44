/*
 * Builds the URL or form body of each CT-e request, sends it through the shared manager client and
 * hands back the answer text. Each call is independent: the object holds only a reference to that
 * client, which must outlive it. Where an answer is checked, validaException runs before the text
 * is returned or interpreted. Only the cancellation goes further and tests the shape of the
 * answer.
 */
#include "edocs_other/rules/ManagerCTe.h"

#include <QRegularExpression>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "platform/net/UrlEncoding.h"

namespace cte {

namespace {

const QString kRaiz = QStringLiteral("/ManagerAPIWeb/cte/");

// Encoding keeps a value in its place: an "&" or "=" inside it can't start another parameter. The
// encoded bytes become a QString so they can be joined to the path.
QString enc(const QString& v) { return QString::fromLatin1(net::encodeUrlValue(v)); }

}  // namespace

QString ManagerCTe::status() { return m_.get(kRaiz + QStringLiteral("status")); }

QString ManagerCTe::mudarModo(const QString& palavra) {
  const QString r = m_.get(kRaiz + QStringLiteral("modo?Modo=") + enc(palavra));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::configuracao() {
  const QString r = m_.get(kRaiz + QStringLiteral("modo?getconfig"));
  m_.validaException(r);
  return r;
}

// Field names are part of the request and their order is fixed here; a change must be matched
// wherever the answer is read by position.
QString ManagerCTe::consultaChave(const QString& chave) {
  return m_.get(kRaiz +
                QStringLiteral("consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                               "envemail,emailtomador,dtCancelamento,dtAutorizacao,numero,serie&"
                               "Filtro=chave=") +
                enc(chave));
}

// Sets no limit, because a batch can hold several CT-e. This view uses other field names than the
// single-key query, such as xmotivo and nct for motivo and numero, so the two lists aren't
// interchangeable.
QString ManagerCTe::consultaLote(qint64 lote) {
  return m_.get(kRaiz +
                QStringLiteral("consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,"
                               "emailtomador,dtCancelamento,dtAutorizacao,nct,serie,nprotcanc,"
                               "xmlcteautorizado&Visao=TspdCTe&Filtro=lote=") +
                QString::number(lote));
}

QString ManagerCTe::xmlCancelamento(const QString& chave) {
  const QString r = m_.get(
      kRaiz +
      QStringLiteral("consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&Filtro=chave=") +
      enc(chave));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::imprime(const QString& chave) {
  const QString r = m_.get(kRaiz + QStringLiteral("imprime?ChaveNota=") + enc(chave) +
                           QStringLiteral("&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1"));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::enderecoPdf(const QString& chave) {
  const QString r =
      m_.get(kRaiz + QStringLiteral("imprime?ChaveNota=") + enc(chave) + QStringLiteral("&url=1"));
  m_.validaException(r);
  // The answer itself is the address, so surrounding blanks and line ends are dropped to leave it
  // usable.
  return r.trimmed();
}

QString ManagerCTe::xml(const QString& chave) {
  return m_.get(kRaiz + QStringLiteral("xml?ChaveNota=") + enc(chave));
}

// Company group and CNPJ come from the client's connection, so the export is asked for under the
// company configured there.
QString ManagerCTe::xmlExportacao(const QString& chave) {
  const edocs::ConexaoManager& c = m_.conexao();
  const QString r = m_.get(kRaiz + QStringLiteral("xml?Grupo=") + enc(c.grupo()) +
                           QStringLiteral("&CNPJ=") + enc(c.cnpj()) +
                           QStringLiteral("&chavenota=") + enc(chave));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::email(const QString& chave, const QString& destinatario,
                          const QString& numero) {
  // A line break inside a value would make a field of its own (a hidden copy, say).
  auto linha = [](QString v) {
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v;
  };
  const QStringList campos = {
      QStringLiteral("EmailDestinatario=") + linha(destinatario),
      QStringLiteral("ChaveNota=") + linha(chave),
      QStringLiteral("EmailCCo="),
      QStringLiteral("EmailCC="),
      QStringLiteral("Assunto=Envio de Conhecimento Transporte Eletrônico CT-e: ") + linha(numero),
      QStringLiteral("Texto=Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico"),
      QStringLiteral("AnexaPDF=1")};
  // The fields are joined first and encoded as a whole, so their own "=" and line breaks are
  // encoded too and the body has no bare field name.
  const QString r =
      m_.post(kRaiz + QStringLiteral("email"), net::encodeUrlValue(campos.join(QStringLiteral("\r\n"))));
  m_.validaException(r);
  return r;
}

// Only the batch text is encoded; "arquivo=" stays bare so that it reads as a form field name.
QString ManagerCTe::envia(const QStringList& linhasLote) {
  const QString r =
      m_.post(kRaiz + QStringLiteral("envia"),
              "arquivo=" + net::encodeUrlValue(linhasLote.join(QStringLiteral("\r\n"))));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::resolve(const QString& chave) {
  return m_.post(kRaiz + QStringLiteral("resolve"), "chaveNota=" + net::encodeUrlValue(chave));
}

QString ManagerCTe::descarta(const QString& chave) {
  return m_.post(kRaiz + QStringLiteral("descarta"), "chaveNota=" + net::encodeUrlValue(chave));
}

// A failure found after the post concerns the answer only: the request has already been sent, so
// the exception doesn't prove that the CT-e remains uncancelled.
QString ManagerCTe::cancela(const QString& chave, const QString& justificativa,
                            const QString& fuso) {
  const edocs::ConexaoManager& c = m_.conexao();
  const QByteArray corpo = "ChaveNota=" + net::encodeUrlValue(chave) +
                           "&Justificativa=" + net::encodeUrlValue(justificativa) +
                           "&fuso=" + net::encodeUrlValue(fuso) +
                           "&CNPJ=" + net::encodeUrlValue(c.cnpj()) +
                           "&Grupo=" + net::encodeUrlValue(c.grupo());
  const QString caminho = kRaiz + QStringLiteral("cancela");
  const QString r = m_.post(caminho, corpo);
  // Runs first, so an error reported by the manager surfaces as such and not as a malformed
  // answer.
  m_.validaException(r);
  const QString t = r.trimmed();
  const QString d = c.delimitador();
  // Splitting on an empty delimiter would cut between characters, so the whole answer stays one
  // field and then fails the field count.
  const QStringList campos = d.isEmpty() ? QStringList{t} : t.split(d);
  static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
  QString problema;
  // The order matters: the count must pass before the second field is read. With "," as delimiter,
  // "123,101,ok" passes, "123,101" has too few fields and "123,1x1,ok" has no code. Extra fields
  // are accepted, so a message may contain the delimiter.
  if (t.isEmpty())
    problema = QStringLiteral("a resposta veio vazia");
  else if (t.startsWith(u'<'))
    problema = QStringLiteral("a resposta é uma página HTML ou um XML, não o texto esperado");
  else if (campos.size() < 3)
    problema = QStringLiteral("a resposta não traz os campos esperados");
  else if (!tresDigitos.match(campos.at(1).trimmed()).hasMatch())
    problema = QStringLiteral("a resposta não traz um código de retorno");
  if (problema.isEmpty()) return r;
  const QString nome = QStringLiteral("POST ") + caminho;
  // The excerpt is added after arg() has run, so a "%1" inside the answer isn't taken for a
  // placeholder. It is cut to 80 characters with blanks collapsed, and left out when the answer is
  // empty.
  throw edocs::ErroResposta(QStringLiteral("O Manager eDoc devolveu uma resposta inválida a %1: %2")
                                    .arg(nome, problema) +
                                (t.isEmpty() ? QString()
                                             : QStringLiteral(" (\"") + t.simplified().left(80) +
                                                   QStringLiteral("\")")) +
                                u'.',
                            nome);
}

}  // namespace cte
