#pragma once

// What the Trafegus members share: the registry checks, one exchange, the answer's
// top-level members and the id updates.

#include <QString>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"

namespace integracoes::trafegus {

// The resource row after the checks every member runs: without credentials (or without
// the resource) "Autenticação Pendente", with a row of another name "Recurso Pendente";
// the failure fields get 999, `palavra` and an empty request, the red line is shown and
// the member aborts. With `erroSemMostrar` the name check raises its text as an
// ordinary error instead of showing it.
ParametrosIntegracao RecursoVerificado(ClienteMonitoramento& c, const QString& palavra,
                                       double AIdAPI, const QString& ARecurso,
                                       bool erroSemMostrar = false);

// One request with the Trafegus header; an answer that is JSON but no object is a
// failed exchange (ErroRest with the answer's status), as is no answer.
RespostaRest Troca(ClienteMonitoramento& c, const QByteArray& metodo, const QString& url,
                   const QString& corpo);

// A top-level member of an answer object: its text (a scalar's text, a structure's
// compact JSON), whether it is there and whether it is an array.
struct MembroTopo {
  bool existe = false;
  bool lista = false;
  QString texto;
};
MembroTopo Topo(const QString& resposta, const char* nome);

// The manifest written as a number ("7001").
QString Romaneio(const EstadoViagem& e);

}  // namespace integracoes::trafegus
