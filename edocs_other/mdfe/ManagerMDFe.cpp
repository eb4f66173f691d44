/*
 * Turns MDF-e operations into HTTP requests to the emission manager and returns its answers as
 * text. An address is the service root from raiz() plus a path; keys in a query go through enc(),
 * and event bodies are put together by formulario(). The client m_ does the transport, and the
 * checked requests pass the answer to validaException before returning it, so their callers never
 * mistake an error answer for a result. No result is kept between calls.
 */
#include "edocs_other/mdfe/ManagerMDFe.h"

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "platform/net/UrlEncoding.h"

namespace mdfe {

namespace {

// A value that goes on a line of its own: its line breaks would add a line.
QString umaLinha(const QString& v) {
  // Works on a copy because replace() changes the string in place. Each break character becomes
  // its own space, so a CR LF pair leaves two.
  return QString(v)
      .replace(QLatin1Char('\r'), QLatin1Char(' '))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// One form line of pairs, each value encoded.
QByteArray formulario(std::initializer_list<std::pair<const char*, QString>> pares) {
  // Only the values are encoded; names are written as given and must therefore be plain. Pairs
  // keep the order of the list, and an empty value still sends its name followed by "=". A
  // justification "A&B" goes out as Justificativa=A%26B and stays one value.
  QByteArray corpo;
  for (const auto& [nome, valor] : pares) {
    if (!corpo.isEmpty()) corpo += '&';
    corpo += nome;
    corpo += '=';
    corpo += net::encodeUrlValue(valor);
  }
  return corpo;
}

}  // namespace

QString ManagerMDFe::consultaChave(const QString& chave) {
  // The field order in Campos is the one camposConsulta counts on: its first 14 fields must stay
  // the same here and in consultaEnvio.
  return m_.get(raiz() +
                QStringLiteral("consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                               "envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,"
                               "dtencerramento,nprotenc&Filtro=chave=") +
                enc(chave));
}

QString ManagerMDFe::consultaEnvio(const QString& chave) {
  // Asks for the fields of consultaChave in the same order, with nlote added at the end so that it
  // can be cut off without moving the others. There is no limite here, and montarLoteMDFe
  // accordingly splits the answer into lines.
  return m_.get(raiz() +
                QStringLiteral("consulta?Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,"
                               "email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,"
                               "dtEncerramento,nprotenc,nlote&Filtro=chave=") +
                enc(chave));
}

QString ManagerMDFe::xmlConsulta(const QString& chave) {
  // An error answer comes back in place of the XML, so the caller has to check the content before
  // using it.
  return m_.get(raiz() +
                QStringLiteral("consulta?limite=1&Campos=xml&Visao=TspdMDFe&Filtro=chave=") +
                enc(chave));
}

QString ManagerMDFe::xmlCancelamento(const QString& chave) {
  return m_.get(
      raiz() +
      QStringLiteral("consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdMDFe&Filtro=chave=") +
      enc(chave));
}

QString ManagerMDFe::xml(const QString& chave) {
  // The check comes before the return, so an error answer is not exported as if it were the XML.
  const QString r = m_.get(raiz() + QStringLiteral("xml?ChaveNota=") + enc(chave));
  m_.validaException(r);
  return r;
}

QString ManagerMDFe::cancela(const QString& chave, const QString& justificativa,
                             const QString& dhEvento) {
  // Builds only the body; posting is left to postCancela, which is why validaException is not
  // called here as in the other events.
  return postCancela(
      formulario({{"ChaveNota", chave}, {"Justificativa", justificativa}, {"DHEvento", dhEvento}}));
}

QString ManagerMDFe::encerra(const QString& chave, const EventoMDFe& e) {
  // Uses the closing fields of the event and ignores the driver's. The sequence is fixed at 1, and
  // the protocol must be that of the MDF-e's authorisation.
  const QString r = m_.post(raiz() + QStringLiteral("encerra"),
                            formulario({{"ChaveNota", chave},
                                        {"DHEvento", e.dhEvento},
                                        {"NumProtocolo", e.numProtocolo},
                                        {"SequenciaEvento", QStringLiteral("1")},
                                        {"DataEncerramento", e.dataEncerramento},
                                        {"CodUfEncerramento", e.codUf},
                                        {"CodMunicipioEncerramento", e.codMunicipio}}));
  m_.validaException(r);
  return r;
}

QString ManagerMDFe::incluiCondutor(const QString& chave, const EventoMDFe& e) {
  // Same pattern as encerra, but with the driver's name and CPF; the closing fields of the event
  // are ignored.
  const QString r = m_.post(raiz() + QStringLiteral("inccond"),
                            formulario({{"ChaveNota", chave},
                                        {"DHEvento", e.dhEvento},
                                        {"NumProtocolo", e.numProtocolo},
                                        {"SequenciaEvento", QStringLiteral("1")},
                                        {"Documento", QStringLiteral("ICO")},
                                        {"NomeCondutor", e.nomeCondutor},
                                        {"CPFCondutor", e.cpfCondutor}}));
  m_.validaException(r);
  return r;
}

QString ManagerMDFe::email(const QString& chave, const QString& destinatario) {
  // Address and key pass through umaLinha because the body is read line by line: a break inside
  // one of them would start a further line.
  const QStringList linhas = {
      QStringLiteral("EmailDestinatario=") + umaLinha(destinatario),
      QStringLiteral("ChaveNota=") + umaLinha(chave),
      QStringLiteral("EmailCCo="),
      QStringLiteral("EmailCC="),
      QStringLiteral("Assunto=Envio de Manifesto Eletrônico de Documentos Fiscais"),
      QStringLiteral("Texto=Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos "
                     "Fiscais"),
      QStringLiteral("AnexaPDF=1")};
  // The joined lines are encoded as a whole, so their "=" signs and line breaks travel inside one
  // value and not as separate form pairs.
  const QString r = m_.post(raiz() + QStringLiteral("email"),
                            net::encodeUrlValue(linhas.join(QStringLiteral("\r\n"))));
  m_.validaException(r);
  return r;
}

QString ManagerMDFe::enderecoPdf(const QString& chave) {
  // The answer is checked first and trimmed afterwards, so a line break at its end does not become
  // part of the address.
  const QString r =
      m_.get(raiz() + QStringLiteral("imprime?ChaveNota=") + enc(chave) + QStringLiteral("&Url=1"));
  m_.validaException(r);
  return r.trimmed();
}

}  // namespace mdfe
