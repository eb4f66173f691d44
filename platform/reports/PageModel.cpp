/*
 * Page geometry, text lookup and the late filling in of the page count for the document model.
 */
#include "platform/reports/PageModel.h"

namespace reports {

QSizeF PageSetup::sizeMm() const {
  // Sorting the sides makes the result independent of how the paper was given: 279.4 x 215.9 still
  // yields 215.9 x 279.4 in portrait.
  const double shortSide = std::min(paper.widthMm, paper.heightMm);
  const double longSide = std::max(paper.widthMm, paper.heightMm);
  return orientation == Orientation::Portrait ? QSizeF(shortSide, longSide)
                                              : QSizeF(longSide, shortSide);
}

QRectF PageSetup::contentRect() const {
  const QSizeF s = sizeMm();
  return QRectF(margins.left, margins.top, s.width() - margins.left - margins.right,
                s.height() - margins.top - margins.bottom);
}

QStringList Page::texts() const {
  QStringList out;
  for (const Item& i : items)
    if (const auto* t = std::get_if<TextItem>(&i)) out << t->text;
  return out;
}

const TextItem* Page::findText(const QString& text) const {
  for (const Item& i : items)
    if (const auto* t = std::get_if<TextItem>(&i); t && t->text == text) return t;
  return nullptr;
}

Page& Document::addPage(const PageSetup& setup) {
  pages.emplace_back();
  pages.back().setup = setup;
  // The reference lasts only until the next addPage, which may move the pages.
  return pages.back();
}

// Call it after the last page is added: clearing the flag means a later call leaves these texts
// with the old count.
void Document::resolveDeferred() {
  const QString count = QString::number(pageCount());
  for (Page& p : pages)
    for (Item& i : p.items)
      if (auto* t = std::get_if<TextItem>(&i); t && t->deferred) {
        t->text.replace(QLatin1String("{pages}"), count);
        t->deferred = false;
      }
}

}  // namespace reports
