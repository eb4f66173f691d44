#pragma once

// The verification key of an NFS-e that the city registered but answered without it: the
// user types the key read on the city's portal and it is written into the emission
// manager's own NFS-e table, so that the manager takes the document as sent.

#include <QDate>
#include <QString>

#include "edocs/rules/Recusa.h"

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
// connection. Returns the rows changed; throws std::runtime_error when the connection is
// not configured and the database's error when the write fails.
int aplicarChaveNFSe(const DestinoChaveNFSe& destino, const QString& chave, const QString& numero,
                     const QDate& hoje);

// What the dialog's OK decided.
struct DecisaoChaveNFSe {
  Recusa mensagem;         // a warning, or the information that the key was applied
  bool focaChave = false;  // the key takes the focus again
  bool fecha = false;      // the key was applied: the dialog closes with OK
};
// The typed key (in capitals, trimmed) and RPS number: a key under 8 characters or no
// number is refused with "Informe a chave!" (nothing written); otherwise the key is
// applied: "Ok, chave aplicada!", or a warning that no rejected NFS-e had the number.
// Throws as aplicarChaveNFSe.
DecisaoChaveNFSe aplicarChaveDigitada(const DestinoChaveNFSe& destino, const QString& chave,
                                      const QString& numero, const QDate& hoje);

}  // namespace edocs
