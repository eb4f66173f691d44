#pragma once

// The readable copies of a trip request and of an answer that the send and cancel steps
// keep in the manifest row. They follow rules of their own, not the wire's: every field
// appears (a never-set one as an empty element), booleans are "True" / "False",
// decimals are written in general format ("1234", not "1234.0"), date-times are turned
// from UTC into this workstation's zone and written "yyyy-MM-dd hh:mm:ss", and the
// operation element's namespace is the one passed in (the service's address), with
// Login and Senha in no namespace.

#include <QString>

#include "integrations/rules/ravex/WSIntegracaoRavex.h"

namespace ravex {

enum class TServico { ImportarViagem, CancelarViagem };

QString NomeServico(TServico s);

// The copy of a request (the trip) or of an answer (its Retorno). `caminho`, when its
// folder exists, names the file the copy is also saved to: the path itself, or the
// folder + "XMLEnvioViagem.xml" when the path ends with "/"; otherwise nothing is saved.
// A save that fails raises std::runtime_error.
QString MontaEnvelopeSOAP(Viagem& objeto, const QString& login, const QString& senha,
                          const QString& caminho, TServico servico, bool resposta,
                          const QString& ns);
QString MontaEnvelopeSOAP(Retorno& objeto, const QString& login, const QString& senha,
                          const QString& caminho, TServico servico, bool resposta,
                          const QString& ns);

}  // namespace ravex
