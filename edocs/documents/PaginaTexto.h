#pragma once

// Text-mode pages for pre-printed forms: what a matrix printer prints, as cells of text
// at a line and a column of the page's character grid. The grid is set by the number of
// lines and columns, the lines per inch (six or eight) and the characters per inch of
// the page's default font (17 or 20); a cell in the "normal" font is printed at ten
// characters per inch from its column. Pages render to the report engine's page model
// (preview, PDF, print system) with a monospaced face on that grid; accents are removed
// as the printer would.

#include <QList>
#include <QString>

#include "platform/reports/PageModel.h"

namespace edocs {

enum class LinhasPorPolegada { Seis, Oito };
enum class FontePadraoTexto { S17cpp, S20cpp };

struct GeometriaTexto {
  int linhas = 44;
  int colunas = 142;
  LinhasPorPolegada lpp = LinhasPorPolegada::Seis;
  FontePadraoTexto fonte = FontePadraoTexto::S17cpp;
  bool operator==(const GeometriaTexto&) const = default;
};

// One text on the page: line and column from 1, font "comp17" (the page's default) or
// "normal".
struct CelulaTexto {
  int linha = 1;
  int coluna = 1;
  QString texto;
  QString fonte = QStringLiteral("comp17");
  bool operator==(const CelulaTexto&) const = default;
};
using CelulasTexto = QList<CelulaTexto>;

// The margins of the form printer, millimetres on every side.
inline constexpr double kMargemTextoMm = 10.0;

// The page size of a geometry (the grid plus the margins), millimetres.
QSizeF tamanhoPaginaTexto(const GeometriaTexto& g);

// "Ação" -> "Acao": what the printer prints of accented letters.
QString removeAcentosTexto(const QString& texto);

// The pages as the report engine's document: one page per list of cells. A cell past
// the last column is cut at the page's edge.
reports::Document documentoTexto(const GeometriaTexto& g, const QList<CelulasTexto>& paginas);

// A page as plain text, one string per line (the "normal" cells take their characters'
// columns like the others): what a raw printer queue would receive, and what tests read.
QStringList linhasTexto(const GeometriaTexto& g, const CelulasTexto& pagina);

}  // namespace edocs
