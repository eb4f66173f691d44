#pragma once

// The one way every member of the trip-monitoring window calls a resource of its
// provider: find the resource in the registry, check its credentials and its name,
// build the address and the body, send one request, test the answer, store the
// partner's id, log the exchange, show the progress lines; on failure set the failure
// fields, show one red line and give up in the member's way. A member is a
// DescritorMembro handed to ChamaRecurso.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"

namespace integracoes {

// How a member gives up.
enum class Desistencia {
  Aborta,        // raises the silent abort: the operation ends, the button logs the failure
  Falso,         // returns false: the dispatcher stops its chain
  FalsoComErro,  // returns false with vErro set
};

struct DescritorMembro {
  QString palavra;       // vRecurso on every failure path of the member
  QString linhaInicial;  // black line before the look-up; none when empty
  QByteArray metodo = "GET";
  // The address from the resource's `recurso`: placeholders replaced, a key appended
  // (values through ValorUrl). The resource's address itself when empty.
  std::function<QString(const QString& recurso)> endereco;
  // The JSON body; "{}" when empty or when it gives an empty text.
  std::function<QString()> corpo;
  bool trafegus = false;  // adds the X-App-Trafegus header
  // The success test; by default status 200.
  std::function<bool(int status, const QString& resposta)> sucesso;
  // Stores the partner's id from the answer (a bound update); an error here is an
  // exchange failure.
  std::function<void(const QString& resposta)> grava;
  QString linhaSucesso;  // green; none when empty
  int operacaoLog = 0;   // 0 inclusion, 1 change, 2 query
  QString identificadorLog;
  std::function<QString()> chaveLog;  // by default the manifest, as a number
  QString pendente;                   // vIdentificador of an exchange failure
  // The red line of an exchange failure: falhaAntes + the answer + falhaDepois.
  QString falhaAntes, falhaDepois;
  Desistencia desistencia = Desistencia::Aborta;
  // How the member gives up when its credentials or resource are missing; as
  // `desistencia` when unset.
  std::optional<Desistencia> desistenciaConfiguracao;
  // An answer that fails the success test without an error: handled here (the member's
  // result) instead of the exchange failure, when set. Errors (no answer, JSON that is no
  // object, a failure while storing) still take the failure path.
  std::function<bool(int status, const QString& resposta)> recusa;
  // The log identifier taken from the answer; identificadorLog when unset.
  std::function<QString(const QString& resposta)> identificadorDe;
  // Follow-up work after a success (before true is returned).
  std::function<void(const QString& resposta)> depois;
};

// Status 200 and the answer's "success" equal to "true" (the Ravex members).
bool SucessoRavex(int status, const QString& resposta);
// A value placed into an address: percent-encoded, so that "/", "?", "&" or a line
// break cannot change the request.
QString ValorUrl(const QString& valor);
// Every occurrence of the placeholder replaced by the encoded value.
QString TrocaMarcador(const QString& recurso, const QString& marcador, const QString& valor);

// Runs the member; true on success, false (or the silent abort) as its Desistencia says.
bool ChamaRecurso(ClienteMonitoramento& cliente, const DescritorMembro& membro, double AIdAPI,
                  const QString& ARecurso);

}  // namespace integracoes
