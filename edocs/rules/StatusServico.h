#pragma once

// The emission modes and the manager's service-status text.

#include <QString>
#include <QStringList>
#include <optional>

namespace edocs {

// The status text read: the environment ("Homologação"), the mode word, the two
// services' statuses. valido is false (with erro) when a marker is missing or out of
// order; then nothing was learnt and the window changes nothing.
struct StatusServico {
  bool valido = false;
  QString erro;
  QString ambiente;     // lblAmbiente
  QString modo;         // the mode word after "MODOATUAL="
  QString scan;         // lblScan
  QString sefaz;        // lblSefaz
  int indiceModo = -1;  // the mode combo's index, -1 to leave it as it is
};

// CR LF become blanks; the environment is the text between "AMBIENTE=" and "MODOATUAL",
// the mode between "MODOATUAL=" and "SCAN=", the contingency status after "SCAN=" and
// four characters up to "NORMAL=", the normal status after "NORMAL=" and four characters
// up to "[Estatística]"; each value with "|" and ";" as blanks, trimmed.
StatusServico validarStatus(const QString& resposta);

// The combo index of a mode word read from the status: "Normal" 0, "FSDA" or "FS" 1,
// "SVCAN" or "SVCRS" 2, "EPEC" 3, any other -1. Compared without regard to case.
int indiceModoStatus(const QString& palavra);

// The environment's letter for the NF-e text: "P" or "H" (its first letter), else empty.
QString letraAmbiente(const QString& ambiente);

// The word sent to the manager for a mode's description: "FS-DA" → "FSDA",
// "SVC-AN" → "SVCAN", "SVC-RS" → "SVCRS", others unchanged.
QString palavraModoManager(const QString& descricao);

// The mode code of the selected combo item: index 1 is always 5 (FS-DA); then the text
// "SVC-AN" 6, "SVC-RS" 7, "EPEC" 4, anything else 1 (Normal).
int codigoFormaEmissao(int indiceCombo, const QString& textoCombo);

// The contingency motives of a ";"-separated list, each trimmed, blanks left out.
QStringList motivosContingencia(const QString& lista);

// "Documentos em Contingência não Autorizados: n (Transmitir)".
QString textoDocumentosPendentes(int quantidade);

// "Atenção! " followed by the 43 characters of the answer starting at "CERTIFICADO
// VENCIDO EM" (searched without regard to case); nothing when the answer has no such
// text.
std::optional<QString> verificaCertificadoVencido(const QString& resposta);

}  // namespace edocs
