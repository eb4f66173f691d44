#pragma once

// The NF-e emission modes the mode combo offers.

#include <QString>
#include <QStringList>

namespace edocs {

// The virtual authoriser of a company's state: "SVC-AN" for AC, AL, AP, DF, ES, MG, PB,
// RJ, RN, RO, RR, RS, SC, SE, SP and TO, "SVC-RS" for the others.
QString modoSvc(const QString& uf);

// The combo's items in order: "Normal", "FS-DA", the company's SVC mode, "EPEC".
QStringList modosEmissaoNFe(const QString& uf);

// The description of a mode code: 1 "Normal", 4 "EPEC", 5 "FS-DA", 6 "SVC-AN",
// 7 "SVC-RS"; any other code "Normal".
QString descricaoFormaEmissao(int codigo);

}  // namespace edocs
