/*
 * Builds a second PostgreSQL session from a connected one. Database and login come from the shared
 * session's parameters, while host, port and TLS mode are read from its live libpq connection, and
 * both end up in one string of quoted pairs. The caller owns the session returned.
 */
#include "integrations/rules/registro/ConexaoPropria.h"

#include <libpq-fe.h>

#include "platform/data/Session.h"

namespace integracoes {

namespace {

// One keyword='value' pair of a libpq connection string, the value quoted.
QString par(const char* chave, const QString& valor) {
  QString v = valor;
  // Backslashes are doubled before quotes are escaped: a'b becomes a\'b. In the reverse order the
  // added backslash would itself be doubled, and the quote would end the value early.
  v.replace(u'\\', QStringLiteral("\\\\"));
  v.replace(u'\'', QStringLiteral("\\'"));
  return QString::fromLatin1(chave) + QStringLiteral("='") + v + QStringLiteral("' ");
}

}  // namespace

QString TextoSemConexao() { return QStringLiteral("Não foi possível conectar ao banco de dados."); }

std::unique_ptr<data::Session> AbreConexaoPropria(data::Session* compartilhada,
                                                  PreparoConexao preparo) {
  if (!compartilhada || !compartilhada->connected())
    throw ErroConexaoPropria(TextoSemConexao().toStdString());
  const QString banco = compartilhada->param(QStringLiteral("SERVER NAME")).trimmed();
  if (banco.isEmpty()) throw ErroConexaoPropria(TextoSemConexao().toStdString());
  QString usuario = compartilhada->param(QStringLiteral("USER NAME")).trimmed();
  // Not trimmed, unlike the database and user, since spaces can be part of a password.
  const QString senha = compartilhada->param(QStringLiteral("PASSWORD"));

  PGconn* c = compartilhada->handle();
  if (usuario.isEmpty()) usuario = QString::fromUtf8(PQuser(c));
  QString info;
  // The shared connection's host (or socket folder), port and TLS mode.
  if (PQconninfoOption* opts = PQconninfo(c)) {
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
      const QByteArray k = o->keyword;
      // libpq lists unset options too, with a null value.
      if (!o->val || !*o->val) continue;
      if (k == "host" || k == "hostaddr" || k == "port" || k == "sslmode")
        info += par(o->keyword, QString::fromUtf8(o->val));
    }
    PQconninfoFree(opts);
  }
  info += par("dbname", banco);
  info += par("user", usuario);
  if (!senha.isEmpty()) info += par("password", senha);
  info += par("application_name", QStringLiteral("zorva_integracao"));

  auto s = std::make_unique<data::Session>();
  s->setParams(compartilhada->params());
  // Set before open() so the hook is in place when the connection is made; preparo is captured by
  // value because the session outlives this call.
  s->afterConnect = [preparo](data::Session& ses) {
    // PostgreSQL enables a role the user is a member of without a password.
    ses.exec(QStringLiteral("SET ROLE zorva_user"));
    if (preparo == PreparoConexao::PapelENls)
      ses.exec(QStringLiteral("SELECT zorva.set_nls_parameters()"));
  };
  s->open(info);
  return s;
}

}  // namespace integracoes
