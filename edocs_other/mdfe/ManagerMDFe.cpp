#include "edocs_other/mdfe/ManagerMDFe.h"

#include <QRegularExpression>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "platform/net/UrlEncoding.h"

namespace mdfe {

namespace {

const QString kRaiz = QStringLiteral("/ManagerAPIWeb/mdfe/");

QString enc(const QString& v) { return QString::fromLatin1(net::encodeUrlValue(v)); }

// A value that goes on a line of its own: its line breaks would add a line.
QString umaLinha(const QString& v) {
  return QString(v).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// One form line of pairs, each value encoded.
QByteArray formulario(std::initializer_list<std::pair<const char*, QString>> pares) {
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

QString ManagerMDFe::status() { return m_.get(kRaiz + QStringLiteral("status")); }

QString ManagerMDFe::mudarModo(const QString& palavra) {
  const QString r = m_.get(kRaiz + QStringLiteral("modo?Modo=") + enc(palavra));
  m_.validaException(r);
  return r;
}

QString ManagerMDFe::consultaChave(const QString& chave) {
  return m_.get(kRaiz +
                QStringLiteral("consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                               "envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,"
                               "dtencerramento,nprotenc&Filtro=chave=") +
                enc(chave));
}

QString ManagerMDFe::consultaEnvio(const QString& chave) {
  return m_.get(kRaiz +
                QStringLiteral("consulta?Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,"
                               "email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,"
                               "dtEncerramento,nprotenc,nlote&Filtro=chave=") +
                enc(chave));
}

QString ManagerMDFe::xmlConsulta(const QString& chave) {
  return m_.get(kRaiz + QStringLiteral("consulta?limite=1&Campos=xml&Visao=TspdMDFe&Filtro=chave=") +
                enc(chave));
}

QString ManagerMDFe::xmlCancelamento(const QString& chave) {
  return m_.get(
      kRaiz +
      QStringLiteral("consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdMDFe&Filtro=chave=") +
      enc(chave));
}

QString ManagerMDFe::xml(const QString& chave) {
  const QString r = m_.get(kRaiz + QStringLiteral("xml?ChaveNota=") + enc(chave));
  m_.validaException(r);
  return r;
}

QString ManagerMDFe::envia(const QStringList& linhasLote) {
  const QString r =
      m_.post(kRaiz + QStringLiteral("envia"),
              "arquivo=" + net::encodeUrlValue(linhasLote.join(QStringLiteral("\r\n"))));
  m_.validaException(r);
  return r;
}

QString ManagerMDFe::resolve(const QString& chave) {
  return m_.post(kRaiz + QStringLiteral("resolve"), "chaveNota=" + net::encodeUrlValue(chave));
}

QString ManagerMDFe::descarta(const QString& chave) {
  return m_.post(kRaiz + QStringLiteral("descarta"), "chaveNota=" + net::encodeUrlValue(chave));
}

QString ManagerMDFe::cancela(const QString& chave, const QString& justificativa,
                             const QString& dhEvento) {
  const QString caminho = kRaiz + QStringLiteral("cancela");
  const QString r = m_.post(caminho, formulario({{"ChaveNota", chave},
                                                 {"Justificativa", justificativa},
                                                 {"DHEvento", dhEvento}}));
  m_.validaException(r);
  const QString t = r.trimmed();
  const QString d = m_.conexao().delimitador();
  const QStringList campos = d.isEmpty() ? QStringList{t} : t.split(d);
  static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
  QString problema;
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
  throw edocs::ErroResposta(QStringLiteral("O Manager eDoc devolveu uma resposta inválida a %1: %2")
                                    .arg(nome, problema) +
                                (t.isEmpty() ? QString()
                                             : QStringLiteral(" (\"") + t.simplified().left(80) +
                                                   QStringLiteral("\")")) +
                                u'.',
                            nome);
}

QString ManagerMDFe::encerra(const QString& chave, const EventoMDFe& e) {
  const QString r = m_.post(kRaiz + QStringLiteral("encerra"),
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
  const QString r = m_.post(kRaiz + QStringLiteral("inccond"),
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
  const QStringList linhas = {
      QStringLiteral("EmailDestinatario=") + umaLinha(destinatario),
      QStringLiteral("ChaveNota=") + umaLinha(chave),
      QStringLiteral("EmailCCo="),
      QStringLiteral("EmailCC="),
      QStringLiteral("Assunto=Envio de Manifesto Eletrônico de Documentos Fiscais"),
      QStringLiteral("Texto=Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos "
                     "Fiscais"),
      QStringLiteral("AnexaPDF=1")};
  const QString r = m_.post(kRaiz + QStringLiteral("email"),
                            net::encodeUrlValue(linhas.join(QStringLiteral("\r\n"))));
  m_.validaException(r);
  return r;
}

QString ManagerMDFe::enderecoPdf(const QString& chave) {
  const QString r = m_.get(kRaiz + QStringLiteral("imprime?ChaveNota=") + enc(chave) +
                           QStringLiteral("&Url=1"));
  m_.validaException(r);
  return r.trimmed();
}

}  // namespace mdfe
