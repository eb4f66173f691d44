// Reads what the TX2 text of an NF-e is built from, by running its statements through
// the data layer on the module's session. The statements are prepared once per reader
// and reopened for each NF-e.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "edocs/rules/Tx2NFe.h"

namespace data {
class DataSet;
class Session;
}  // namespace data

namespace edocs::documents {

// The current row of a data set as a TX2 row (every column, the key column last).
LinhaTx2 linhaAtual(const data::DataSet& ds);

// What the header and payment statements take besides the NF-e.
struct ContextoTx2 {
  QString ambiente = QStringLiteral("P");  // environment letter ('P' production, 'H' homologation)
  QString textoAmbiente;                   // the environment's text ("Homologação")
  QString impressora;                      // the user's eDoc printer, empty for none
  int naoEnviaTransporte = 0;              // NAO_ENVIAR_TRANSP_OP_INTERMUN of the sales parameters
  QString csrt;  // the technical responsible's CSRT (a setting, never logged), empty for none
  QString delimitador;  // the manager's answer delimiter
  QDateTime agora;      // the local clock (null: now)
};

class LeitorTx2NFe {
 public:
  explicit LeitorTx2NFe(data::Session& sessao);
  ~LeitorTx2NFe();
  LeitorTx2NFe(const LeitorTx2NFe&) = delete;
  LeitorTx2NFe& operator=(const LeitorTx2NFe&) = delete;

  // The rows of NF-e `idNota`. A missing NF-e gives an empty header (gerarTX2NFe then
  // refuses it for its missing key).
  NFeTx2 ler(qint64 idNota, const ContextoTx2& contexto);

 private:
  struct Consultas;
  std::unique_ptr<Consultas> q_;
};

}  // namespace edocs::documents
