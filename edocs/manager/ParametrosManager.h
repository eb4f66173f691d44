#pragma once

// The connection to the emission manager: its address, its field delimiter and the
// identification header, from the company's manager parameters.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace data {
class Session;
}

namespace edocs {

struct ParametrosManager {
  QVariant host, porta, grupo, usuario, senha, delimitador;  // null when not configured
  QString cnpj;                                              // digits of the company's tax id
};

// The first missing connection parameter's message, in the order host, port, group,
// user, password, delimiter; then a group, user, password or CNPJ holding ";", "&" or
// a line break (it would change the identification header); empty when all is well.
// No message ever shows the password.
QString validarParametrosManager(const ParametrosManager& p);

// The manager's password: the setting ZORVA_EDOC_SENHA when it is set, else the
// company's stored one.
QVariant senhaManager(const QVariant& senhaGuardada);
// The same for a company, the stored one read through zorva_nfe.senha_manager (the
// column is closed to the application role); null when none is stored.
QVariant senhaManagerEmpresa(data::Session& s, double codigo_empresa);

// A checked connection: built only from parameters that validarParametrosManager
// accepted. The CNPJ given replaces the company's (a trip's or an emitter's).
class ConexaoManager {
 public:
  ConexaoManager() = default;
  // Throws ErroManagerEdoc with validarParametrosManager's message.
  static ConexaoManager aPartirDe(const ParametrosManager& p, const QString& cnpj = {});

  bool configurada() const { return !serverUrl_.isEmpty(); }
  // "http://" + host + ":" + port, no trailing "/".
  const QString& serverUrl() const { return serverUrl_; }
  const QString& delimitador() const { return delimitador_; }
  const QString& grupo() const { return grupo_; }
  const QString& cnpj() const { return cnpj_; }
  // "ManagerAPIWeb=cnpj=…&grupo=…&usuario=…&senha=…;": the value of the Cookie header.
  // Never to be logged.
  const QByteArray& cookie() const { return cookie_; }

 private:
  QString serverUrl_, delimitador_, grupo_, cnpj_;
  QByteArray cookie_;
};

}  // namespace edocs
