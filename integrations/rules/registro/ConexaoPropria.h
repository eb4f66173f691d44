#pragma once

// The database connection a partner client opens for itself beside the shared session,
// so that what it writes (its log rows, the card situation of an order) commits on its
// own and stays when the shared session's work is rolled back. It is built from the
// hand-over parameters of the shared session: "SERVER NAME" (the database), "USER NAME"
// and "PASSWORD", at the host and port the shared session is connected to. The
// application-server session some installations took their credentials from first does
// not exist here.

#include <QString>
#include <memory>
#include <stdexcept>

namespace data {
class Session;
}

namespace integracoes {

// What runs after connecting: the application role (the webhook), or the role and the
// national-language settings (the checkout).
enum class PreparoConexao { Papel, PapelENls };

class ErroConexaoPropria : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Não foi possível conectar ao banco de dados."
QString TextoSemConexao();

// Opens the connection. No shared session, or no "SERVER NAME" in its parameters, fails
// with TextoSemConexao(); a refused login fails with the data layer's error (the
// password never in its text). A "USER NAME" left empty is the shared connection's user.
std::unique_ptr<data::Session> AbreConexaoPropria(data::Session* compartilhada,
                                                  PreparoConexao preparo);

}  // namespace integracoes
