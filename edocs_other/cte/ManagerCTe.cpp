/*
 * Turns each operation on a CT-e into one request to the manager: the path starts with raiz(), the
 * client m_ sends it and the answer comes back as text. Most methods pass the answer through
 * validaException before returning it. The two consulta methods and xml return it as it came, so
 * reading an error out of it is left to their caller. The methods here keep no data of their own
 * between calls.
 */
#include "edocs_other/cte/ManagerCTe.h"

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "platform/net/UrlEncoding.h"

namespace cte {

QString ManagerCTe::configuracao() {
  const QString r = m_.get(raiz() + QStringLiteral("modo?getconfig"));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::consultaChave(const QString& chave) {
  return m_.get(raiz() +
                QStringLiteral("consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                               "envemail,emailtomador,dtCancelamento,dtAutorizacao,numero,serie&"
                               "Filtro=chave=") +
                enc(chave));
}

// A batch can hold several CT-e, so there is no limite=1 here as there is in the query by key. The
// batch is a plain number and needs no encoding.
QString ManagerCTe::consultaLote(qint64 lote) {
  return m_.get(raiz() +
                QStringLiteral("consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,"
                               "emailtomador,dtCancelamento,dtAutorizacao,nct,serie,nprotcanc,"
                               "xmlcteautorizado&Visao=TspdCTe&Filtro=lote=") +
                QString::number(lote));
}

QString ManagerCTe::xmlCancelamento(const QString& chave) {
  const QString r = m_.get(
      raiz() +
      QStringLiteral("consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&Filtro=chave=") +
      enc(chave));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::imprime(const QString& chave) {
  const QString r =
      m_.get(raiz() + QStringLiteral("imprime?ChaveNota=") + enc(chave) +
             QStringLiteral("&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1"));
  m_.validaException(r);
  // Printed only when the manager says so: "OK", alone or as the first field of its line.
  const QString t = r.trimmed();
  // With a delimiter only the first field counts: if it is ";", the answer "ok;123" is accepted.
  // Without one the whole answer must be OK.
  const QString d = m_.conexao().delimitador();
  const QString primeiro = d.isEmpty() ? t : t.section(d, 0, 0).trimmed();
  // An answer of more than one line is refused even when it begins with OK.
  if (t.contains(u'\n') || t.contains(u'\r') ||
      primeiro.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
    // The message quotes at most 80 characters on one line. A blank answer leaves the sample empty
    // and gets its own wording.
    QString amostra = t.simplified().left(80);
    amostra.remove(QChar(0));
    throw edocs::ErroResposta(
        QStringLiteral("O Manager eDoc não confirmou a impressão do CT-e %1").arg(chave) +
            (amostra.isEmpty() ? QStringLiteral(" (a resposta veio vazia).")
                               : QStringLiteral(" (\"") + amostra + QStringLiteral("\").")),
        QStringLiteral("GET ") + raiz() + QStringLiteral("imprime"));
  }
  return r;
}

QString ManagerCTe::enderecoPdf(const QString& chave) {
  const QString r =
      m_.get(raiz() + QStringLiteral("imprime?ChaveNota=") + enc(chave) + QStringLiteral("&url=1"));
  m_.validaException(r);
  // Trimmed because the answer is used as an address, where a trailing line break would do harm.
  return r.trimmed();
}

QString ManagerCTe::xml(const QString& chave) {
  return m_.get(raiz() + QStringLiteral("xml?ChaveNota=") + enc(chave));
}

QString ManagerCTe::xmlExportacao(const QString& chave) {
  const edocs::ConexaoManager& c = m_.conexao();
  // Unlike xml, this names the connection's group and CNPJ in the request and checks the answer.
  const QString r =
      m_.get(raiz() + QStringLiteral("xml?Grupo=") + enc(c.grupo()) + QStringLiteral("&CNPJ=") +
             enc(c.cnpj()) + QStringLiteral("&chavenota=") + enc(chave));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::email(const QString& chave, const QString& destinatario,
                          const QString& numero) {
  // A line break inside a value would make a field of its own (a hidden copy, say).
  auto linha = [](QString v) {
    // Breaks are removed, not replaced: "12\r\n34" becomes "1234".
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
  // The fields are joined first and encoded as one value, so the line breaks between them are
  // encoded too.
  const QString r = m_.post(raiz() + QStringLiteral("email"),
                            net::encodeUrlValue(campos.join(QStringLiteral("\r\n"))));
  m_.validaException(r);
  return r;
}

QString ManagerCTe::cancela(const QString& chave, const QString& justificativa,
                            const QString& fuso) {
  const edocs::ConexaoManager& c = m_.conexao();
  // Here each value is encoded on its own and the separators stay literal. An "&" typed in the
  // reason travels as %26; unencoded, it would end the field and start another.
  const QByteArray corpo = "ChaveNota=" + net::encodeUrlValue(chave) +
                           "&Justificativa=" + net::encodeUrlValue(justificativa) +
                           "&fuso=" + net::encodeUrlValue(fuso) +
                           "&CNPJ=" + net::encodeUrlValue(c.cnpj()) +
                           "&Grupo=" + net::encodeUrlValue(c.grupo());
  return postCancela(corpo);
}

}  // namespace cte
