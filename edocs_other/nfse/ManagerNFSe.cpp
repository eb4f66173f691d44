/*
 * Turns each NFS-e operation into a path, query string or form body for the manager client and
 * returns the answer text untouched. The object holds only a reference to that client, so the
 * calls share no state and need no order here; the runs decide the sequence. Fixed names and
 * operators are written literally, while the values taken from callers are encoded where they are
 * inserted.
 */
#include "edocs_other/nfse/ManagerNFSe.h"

#include "edocs/manager/ManagerEdoc.h"
#include "platform/net/UrlEncoding.h"

namespace nfse {

namespace {

const QString kRaiz = QStringLiteral("/ManagerAPIWeb/nfse/");

// Percent-encoded text is plain ASCII, so the Latin-1 conversion loses nothing.
QString enc(const QString& v) { return QString::fromLatin1(net::encodeUrlValue(v)); }

// The filter goes in as it comes: the caller encodes its values and writes the "+and+" operators
// itself. The view parameter's name is an argument because its spelling differs between the
// consultations ("visao" or "Visao").
QString consulta(const QString& visao, const QString& filtro) {
  return kRaiz + QStringLiteral("consulta?Campos=") + QLatin1String(kCamposConsulta) +
         QStringLiteral("&") + visao + QStringLiteral("=TspdNFSe&Filtro=") + filtro;
}

}  // namespace

// The lines are joined before encoding, so line breaks, "&" and "=" inside the text cannot end the
// "arquivo" field.
QString ManagerNFSe::envia(const QStringList& linhasLote) {
  return m_.post(kRaiz + QStringLiteral("envia"),
                 "arquivo=" + net::encodeUrlValue(linhasLote.join(QStringLiteral("\r\n"))));
}

QString ManagerNFSe::resolve(const QString& handle) {
  return m_.post(kRaiz + QStringLiteral("resolve"),
                 "NomeCidade=TambaruSP&Handle=" + net::encodeUrlValue(handle));
}

QString ManagerNFSe::consultaHandle(const QString& handle) {
  return m_.get(consulta(QStringLiteral("visao"), QStringLiteral("handle=") + enc(handle)));
}

QString ManagerNFSe::consultaIntegracao(const QString& idIntegracao) {
  return m_.get(
      consulta(QStringLiteral("visao"), QStringLiteral("idintegracao=") + enc(idIntegracao)));
}

// Only the values are encoded; the "+" around "and" stays literal and stands for a space. Number
// 12 and series A end the filter with "+and+nrps=12+and+serie=A".
QString ManagerNFSe::consultaRps(const QString& cnpj, const QString& numero, const QString& serie) {
  return m_.get(consulta(QStringLiteral("Visao"), QStringLiteral("cnpj=") + enc(cnpj) +
                                                      QStringLiteral("+and+nrps=") + enc(numero) +
                                                      QStringLiteral("+and+serie=") + enc(serie)));
}

// With one field and one row requested, the answer can be used as the handle itself, as
// buscarHandleNFSe does after trimming it.
QString ManagerNFSe::consultaHandleIntegracao(const QString& cnpj, const QString& idIntegracao) {
  return m_.get(kRaiz +
                QStringLiteral("consulta?limite=1&Campos=handle&Visao=TspdNFSe&Filtro=cnpj=") +
                enc(cnpj) + QStringLiteral("+and+idintegracao=") + enc(idIntegracao));
}

QString ManagerNFSe::enderecoPdf(const QString& cidade, const QString& numero, const QString& serie,
                                 const QString& chave) {
  return m_.get(kRaiz + QStringLiteral("imprime?NomeCidade=") + enc(cidade) +
                QStringLiteral("&NumRPS=") + enc(numero) + QStringLiteral("&SerieRPS=") +
                enc(serie) + QStringLiteral("&ChaveNota=") + enc(chave) + QStringLiteral("&url=1"));
}

QString ManagerNFSe::imprime(const QString& cidade, const QString& numero, const QString& serie,
                             const QString& chave, const QString& impressora) {
  return m_.get(kRaiz + QStringLiteral("imprime?NomeCidade=") + enc(cidade) +
                QStringLiteral("&NumRPS=") + enc(numero) + QStringLiteral("&SerieRPS=") +
                enc(serie) + QStringLiteral("&ChaveNota=") + enc(chave) +
                QStringLiteral("&Impressora=") + enc(impressora) +
                QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0"));
}

QString ManagerNFSe::descarta(const QString& handle) {
  return m_.post(kRaiz + QStringLiteral("descarta"),
                 "NomeCidade=" + net::encodeUrlValue(QStringLiteral("Tambaru")) +
                     "&handle=" + net::encodeUrlValue(handle));
}

// The form holds one field per line, so each value passes through semQuebraDeLinha: a line break
// in an address or number would otherwise begin another field.
QString ManagerNFSe::email(const QString& destinatario, const QString& handle, const QString& cnpj,
                           const QString& cidade, const QString& numero) {
  using edocs::semQuebraDeLinha;
  const QStringList linhas = {
      QStringLiteral("EmailTomador=") + semQuebraDeLinha(destinatario),
      QStringLiteral("Handle=") + semQuebraDeLinha(handle),
      QStringLiteral("CNPJ=") + semQuebraDeLinha(cnpj),
      QStringLiteral("NomeCidade=") + semQuebraDeLinha(cidade),
      QStringLiteral("EmailCCo="),
      QStringLiteral("EmailCC="),
      QStringLiteral("Assunto=Envio de Nota de Serviço Eletronica - ") + semQuebraDeLinha(numero),
      QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero "
                     "documento: ") +
          semQuebraDeLinha(numero)};
  // The whole form is encoded as a single value, its "=" signs and line breaks included, so the
  // body has no parameter name in front.
  return m_.post(kRaiz + QStringLiteral("email"),
                 net::encodeUrlValue(linhas.join(QStringLiteral("\r\n"))));
}

}  // namespace nfse
