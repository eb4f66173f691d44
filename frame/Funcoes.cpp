/*
 * Asks the database for its clock, the current company and the user name, each with a short query
 * on the data module's session; database errors reach the caller.
 */
#include "frame/Funcoes.h"

#include "data/Query.h"
#include "data/Session.h"
#include "frame/U_Datamodule_Library.h"

namespace {

// Checks both pointers first, so a call before the library is loaded throws a usage error instead
// of dereferencing null.
data::Session& sessao() {
  if (!DataModule_Library || !DataModule_Library->Database1)
    throw data::DatabaseError::usage(QStringLiteral("Data_Base: the data module does not exist"));
  return *DataModule_Library->Database1;
}

}  // namespace

QDateTime DataHoraServidor() {
  data::Query q(sessao());
  q.setSql(QStringLiteral("SELECT sysdate() AS \"Data\""));
  q.open();
  return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

double EmpresaAtual() {
  data::Query q(sessao());
  q.setSql(QStringLiteral("select pkg_zorva.get_empresa() EMPRESA"));
  q.open();
  return q.fieldByName(QStringLiteral("EMPRESA")).asFloat();
}

QString UsuarioBanco() {
  data::Query q(sessao());
  q.setSql(QStringLiteral("select zorva.usuario() as \"USER\""));
  q.open();
  return q.fieldByName(QStringLiteral("USER")).asString();
}
