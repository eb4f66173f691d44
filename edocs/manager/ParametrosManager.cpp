/*
 * Turns a company's manager parameters into a connection for requests. The caller fills
 * ParametrosManager, taking the password from one of the two password functions, and aPartirDe
 * validates the set before it joins the values into the server address and the cookie. The first
 * failed check raises an error, so a connection built there holds only values that passed.
 */
#include "edocs/manager/ParametrosManager.h"

#include "platform/data/Session.h"
#include "edocs/manager/ErrosManager.h"

namespace edocs {

namespace {

// A value made of spaces counts as present, so a delimiter of one space is accepted, while a host
// or port of spaces is refused by the later checks.
bool falta(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

bool quebraCabecalho(const QString& v) {
  return v.contains(u';') || v.contains(u'&') || v.contains(u'\r') || v.contains(u'\n');
}

}  // namespace

QString validarParametrosManager(const ParametrosManager& p) {
  if (falta(p.host)) return QStringLiteral("Atenção! Host não configurado!");
  if (falta(p.porta)) return QStringLiteral("Atenção! Porta não configurada!");
  if (falta(p.grupo)) return QStringLiteral("Atenção! Grupo não configurado!");
  if (falta(p.usuario)) return QStringLiteral("Atenção! Usuario não configurado!");
  if (falta(p.senha)) return QStringLiteral("Atenção! Senha não configurada!");
  if (falta(p.delimitador)) return QStringLiteral("Atenção! Delimitador não configurado!");
  const QString caracteres =
      QStringLiteral(" contém caracteres não permitidos (\";\", \"&\" ou quebra de linha)!");
  if (quebraCabecalho(p.grupo.toString())) return QStringLiteral("Atenção! O Grupo") + caracteres;
  if (quebraCabecalho(p.usuario.toString()))
    return QStringLiteral("Atenção! O Usuario") + caracteres;
  if (quebraCabecalho(p.senha.toString())) return QStringLiteral("Atenção! A Senha") + caracteres;
  if (quebraCabecalho(p.cnpj)) return QStringLiteral("Atenção! O CNPJ") + caracteres;
  const QString host = p.host.toString();
  if (host.contains(u'/') || host.contains(u'?') || host.contains(u'#') || host.contains(u'@') ||
      host.contains(u' '))
    return QStringLiteral("Atenção! Host inválido!");
  bool portaOk = false;
  // Trimmed here as it is when the address is built, so " 8080 " passes and gives ":8080", while 0
  // and 65536 are refused.
  const int porta = p.porta.toString().trimmed().toInt(&portaOk);
  if (!portaOk || porta <= 0 || porta > 65535) return QStringLiteral("Atenção! Porta inválida!");
  return {};
}

QVariant senhaManager(const QVariant& senhaGuardada) {
  const QString configurada = qEnvironmentVariable("ZORVA_EDOC_SENHA");
  return configurada.isEmpty() ? senhaGuardada : QVariant(configurada);
}

QVariant senhaManagerEmpresa(data::Session& s, double codigo_empresa) {
  const QString configurada = qEnvironmentVariable("ZORVA_EDOC_SENHA");
  // The setting wins before the database is asked, so no query runs when it is present.
  if (!configurada.isEmpty()) return configurada;
  const data::Result r = s.exec(QStringLiteral("SELECT zorva_nfe.senha_manager($1)"),
                                {{codigo_empresa, data::FieldType::Float}});
  return r.rowCount() == 0 || r.isNull(0, 0) ? QVariant() : QVariant(r.text(0, 0));
}

ConexaoManager ConexaoManager::aPartirDe(const ParametrosManager& p, const QString& cnpj) {
  ParametrosManager efetivos = p;
  // Replaced before the validation, so that this CNPJ goes through the same check as the
  // company's.
  if (!cnpj.isEmpty()) efetivos.cnpj = cnpj;
  const QString erro = validarParametrosManager(efetivos);
  if (!erro.isEmpty()) throw ErroManagerEdoc(erro);
  ConexaoManager c;
  c.serverUrl_ = QStringLiteral("http://") + efetivos.host.toString() + u':' +
                 efetivos.porta.toString().trimmed();
  c.delimitador_ = efetivos.delimitador.toString();
  c.grupo_ = efetivos.grupo.toString();
  c.cnpj_ = efetivos.cnpj;
  c.cookie_ = (QStringLiteral("ManagerAPIWeb=cnpj=") + efetivos.cnpj + QStringLiteral("&grupo=") +
               c.grupo_ + QStringLiteral("&usuario=") + efetivos.usuario.toString() +
               QStringLiteral("&senha=") + efetivos.senha.toString() + u';')
                  .toUtf8();
  return c;
}

}  // namespace edocs
