/*
 * Builds each request from the service's root path and sends it through the shared manager client,
 * which it only references and which must outlive it. Changing the mode, sending a batch and
 * cancelling pass the answer through validaException before handing it back. A cancellation answer
 * is also checked for its shape, so callers can split it into fields.
 */
#include "edocs_other/rules/ServicoTransporte.h"

#include <QRegularExpression>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "platform/net/UrlEncoding.h"

namespace transporte {

QString ServicoTransporte::enc(const QString& v) {
  return QString::fromLatin1(net::encodeUrlValue(v));
}

QString ServicoTransporte::status() { return m_.get(raiz() + QStringLiteral("status")); }

QString ServicoTransporte::mudarModo(const QString& palavra) {
  const QString r = m_.get(raiz() + QStringLiteral("modo?Modo=") + enc(palavra));
  m_.validaException(r);
  return r;
}

QString ServicoTransporte::envia(const QStringList& linhasLote) {
  const QString r =
      m_.post(raiz() + QStringLiteral("envia"),
              "arquivo=" + net::encodeUrlValue(linhasLote.join(QStringLiteral("\r\n"))));
  m_.validaException(r);
  return r;
}

QString ServicoTransporte::resolve(const QString& chave) {
  return m_.post(raiz() + QStringLiteral("resolve"), "chaveNota=" + net::encodeUrlValue(chave));
}

QString ServicoTransporte::descarta(const QString& chave) {
  return m_.post(raiz() + QStringLiteral("descarta"), "chaveNota=" + net::encodeUrlValue(chave));
}

QString ServicoTransporte::postCancela(const QByteArray& corpo) {
  const QString caminho = raiz() + QStringLiteral("cancela");
  const QString r = m_.post(caminho, corpo);
  // The manager's own error goes first, so that it is not reported as a malformed answer.
  m_.validaException(r);
  const QString t = r.trimmed();
  const QString d = m_.conexao().delimitador();
  // With ";" the answer "77;101;ok" gives three fields and "101" passes as the code. An empty
  // delimiter gives one field, which is refused below.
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
  throw edocs::ErroResposta(
      QStringLiteral("O Manager eDoc devolveu uma resposta inválida a %1: %2").arg(nome, problema) +
          (t.isEmpty() ? QString()
                       : QStringLiteral(" (\"") + t.simplified().left(80) + QStringLiteral("\")")) +
          u'.',
      nome);
}

}  // namespace transporte
