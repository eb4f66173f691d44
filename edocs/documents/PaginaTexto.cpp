/*
 * Places text cells on a character grid and delivers them in two forms: documentoTexto builds
 * report pages in millimetres, linhasTexto builds plain strings. Both strip accents first and
 * count lines and columns from 1. The grid's pitch comes from the geometry through cpi and lpi,
 * which also set the page size, so boxes and paper agree.
 */
#include "edocs/documents/PaginaTexto.h"

#include <QChar>

namespace edocs {

namespace {

double cpi(const GeometriaTexto& g) { return g.fonte == FontePadraoTexto::S20cpp ? 20.0 : 17.0; }
double lpi(const GeometriaTexto& g) { return g.lpp == LinhasPorPolegada::Oito ? 8.0 : 6.0; }

// DejaVu Sans Mono advances 0.602 of its em for every character: the point size that
// makes one character `larguraMm` wide (a hair less, so that a full line never clips).
double pontosParaLargura(double larguraMm) {
  // Taking 25.4 mm and 72 points to the inch, a 17 cpi column is 1.494 mm wide and gives about 6.9
  // points; ten per inch gives about 11.7.
  return larguraMm / 0.602 * reports::kPointsPerInch / reports::kMmPerInch * 0.98;
}

}  // namespace

// The default geometry gives 142 / 17 and 44 / 6 inches plus 20 mm of margins, about 232.2 by
// 206.3 mm, so it prints as landscape.
QSizeF tamanhoPaginaTexto(const GeometriaTexto& g) {
  return {2 * kMargemTextoMm + g.colunas * reports::kMmPerInch / cpi(g),
          2 * kMargemTextoMm + g.linhas * reports::kMmPerInch / lpi(g)};
}

QString removeAcentosTexto(const QString& texto) {
  // Form D splits "ç" into "c" and a combining cedilla, and the loop drops the mark. Letters
  // without such a decomposition pass unchanged.
  QString decomposto = texto.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposto.size());
  for (QChar c : decomposto)
    if (c.category() != QChar::Mark_NonSpacing) out.append(c);
  return out;
}

reports::Document documentoTexto(const GeometriaTexto& g, const QList<CelulasTexto>& paginas) {
  reports::Document doc;
  const QSizeF tamanho = tamanhoPaginaTexto(g);
  const double coluna = reports::kMmPerInch / cpi(g);
  const double linha = reports::kMmPerInch / lpi(g);
  const double direita = tamanho.width() - kMargemTextoMm;
  for (const CelulasTexto& celulas : paginas) {
    reports::Page p;
    // The paper is given short side first; the orientation says which way it lies.
    p.setup.paper = {std::min(tamanho.width(), tamanho.height()),
                     std::max(tamanho.width(), tamanho.height())};
    p.setup.orientation = tamanho.width() > tamanho.height() ? reports::Orientation::Landscape
                                                             : reports::Orientation::Portrait;
    p.setup.margins = {kMargemTextoMm, kMargemTextoMm, kMargemTextoMm, kMargemTextoMm};
    for (const CelulaTexto& c : celulas) {
      const bool normal = c.fonte.compare(QLatin1String("normal"), Qt::CaseInsensitive) == 0;
      const double largura = normal ? reports::kMmPerInch / 10.0 : coluna;
      const QString texto = removeAcentosTexto(c.texto);
      // The start is counted in the page's default columns even for a "normal" cell; only its
      // characters are wider.
      const double x = kMargemTextoMm + (c.coluna - 1) * coluna;
      const double y = kMargemTextoMm + (c.linha - 1) * linha;
      if (texto.isEmpty() || x >= direita) continue;
      reports::TextItem t;
      // The box ends at the right margin at the latest. On the default grid, five "normal"
      // characters at column 140 need 12.7 mm but get the 4.5 mm that are left, and the rest is
      // clipped.
      t.box = QRectF(x, y, std::min(texto.size() * largura, direita - x), linha);
      t.text = texto;
      t.font.family = QStringLiteral("DejaVu Sans Mono");
      t.font.pointSize = pontosParaLargura(largura);
      t.mode = reports::TextMode::Clip;
      p.items.emplace_back(std::move(t));
    }
    doc.pages.push_back(std::move(p));
  }
  return doc;
}

QStringList linhasTexto(const GeometriaTexto& g, const CelulasTexto& pagina) {
  QStringList linhas(g.linhas, QString(g.colunas, QLatin1Char(' ')));
  for (const CelulaTexto& c : pagina) {
    if (c.linha < 1 || c.linha > g.linhas) continue;
    QString& l = linhas[c.linha - 1];
    const QString texto = removeAcentosTexto(c.texto);
    for (int i = 0; i < texto.size(); ++i) {
      const int col = c.coluna - 1 + i;
      // Checked per character, so a text that starts left of the grid keeps its tail: "ABC" at
      // column 0 prints "BC" from column 1. Where cells overlap, the later one wins.
      if (col >= 0 && col < g.colunas) l[col] = texto[i];
    }
  }
  // Only trailing blanks go; empty lines stay, so the list still has g.linhas entries.
  for (QString& l : linhas) {
    while (l.endsWith(QLatin1Char(' '))) l.chop(1);
  }
  return linhas;
}

}  // namespace edocs
