#pragma once

// The verification key of an NFS-e that the city registered but answered without it: the
// user types the key read on the city's portal and it is written into the emission
// manager's own NFS-e table, so that the manager takes the document as sent.

#include <QDate>
#include <QString>

#include "frame/dialogs/C_Filter5.h"

class QLabel;
class QLineEdit;

namespace edocs {

// Where the key goes: a libpq connection string of the manager's database (setting
// ZORVA_EDOC_NFSE_CONNINFO) and the seven-digit code of the installation's city (setting
// ZORVA_EDOC_NFSE_MUNICIPIO).
struct DestinoChaveNFSe {
  QString conninfo;
  QString municipio;
  static DestinoChaveNFSe configurado();
};

// The protocol text written with the key: key + "_" + dd/mm/yyyy + " 00:00:00_1_" + city.
QString protocoloChaveNFSe(const QString& chave, const QDate& hoje, const QString& municipio);

// Marks the rejected row of RPS `numero` as sent with `chave`, in autocommit on its own
// connection. Returns the rows changed; throws on a database error.
int aplicarChaveNFSe(const DestinoChaveNFSe& destino, const QString& chave, const QString& numero,
                     const QDate& hoje);

}  // namespace edocs

class TF_eDocSetaChaveNFSe : public TFilter5 {
  Q_OBJECT
 public:
  explicit TF_eDocSetaChaveNFSe(QWidget* parent = nullptr);

  QLineEdit* edChave = nullptr;
  QLineEdit* edNFSe = nullptr;
  QLabel* lbExplicacao = nullptr;
  edocs::DestinoChaveNFSe destino = edocs::DestinoChaveNFSe::configurado();

  // OK: a key under 8 characters or no number is refused with "Informe a chave!".
  void SpeedButton2Click() override;
  void B_OKClick() { SpeedButton2Click(); }
};
