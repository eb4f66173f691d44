#pragma once

// The members of the trip-monitoring window for Trafegus (layout "T"): the look-ups and
// registrations of the manifest's vehicle, driver, first deliverer and carrier, the trip
// insertion, its effectivation and its cancellation. Every request carries the
// application code header X-App-Trafegus and the basic authentication set by the
// client; the partner's codes are stored in the fleet, staff and manifest rows.

#include <QHash>
#include <QString>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"

namespace integracoes {

class OperacoesViagem;

namespace trafegus {

// One row of a statement, by lower-case column name (TextoCampo's texts).
struct Linha {
  QHash<QString, QString> campos;
  bool vazia = true;
  QString operator[](const QString& nome) const { return campos.value(nome.toLower()); }
};

// The manifest's rows that the members read: the first row of the window's manifest
// query (plate, vehicle type, driver, trip code), the deliverers, and the trip head
// (carrier, cargo value).
Linha LinhaRomaneio(data::Session& s, int empresa, double romaneio);
Linha LinhaAjudante(data::Session& s, int empresa, double romaneio);
Linha LinhaViagem(data::Session& s, int empresa, double romaneio);

// A registration body: {"member":[compact object]}.
QString CorpoEmbrulhado(const char* membro, const QString& objetoCompacto);

// The fixed status bodies of the effectivation (1) and the cancellation (2).
QString CorpoStatusViagem(int status);

// The trip document of the manifest: two blanks per level, every value a text, the
// forecast dates from the client's clock (+600 s and +24 h).
QString DocumentoViagem(ClienteMonitoramento& c);

bool InserirViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);

bool BuscarVeiculoTrafegus(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool EnviarVeiculoTrafegus(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool AtualizarVeiculo(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool BuscarMotorista(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool EnviarMotorista(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool AtualizarMotorista(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool BuscarAjudante(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool EnviarAjudante(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool AtualizarAjudante(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool BuscarTransportador(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool EnviarTransportador(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool AtualizarViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
// The trip cancelled at Trafegus (state 3 on 201); an exchange failure returns false.
bool CancelarViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);

// The members the operations call by name.
void InstalaMembros(OperacoesViagem& ops);

}  // namespace trafegus
}  // namespace integracoes
