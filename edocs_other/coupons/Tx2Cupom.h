#pragma once

// The field lines of a statement's row in a TX2 text, and the SAT's accent replacement.

#include <QString>
#include <QStringList>

namespace data {
class Result;
}

namespace cupons {

// One line per column but the last, "NAME=value" (the name in upper case, the value's
// lines joined and trimmed); null columns give no line.
void adicionarCamposTX2(QStringList& linhas, const data::Result& r, int linha);
// The SAT's lines: the columns up to the one named FIM, values with accents replaced.
void gerarTagsSat(QStringList& linhas, const data::Result& r, int linha);
// Each accented letter of the SAT's table replaced by its plain letter ("º" and "ª" by
// "."), by code point.
QString ReplaceCaracteres(const QString& texto);

}  // namespace cupons
