#pragma once

// Banded reports: bands of elements, filled from a data set row by row into the page
// model. Element positions are millimetres relative to the band's top-left corner.
//
//   Report r;
//   r.setDataSet(&query);
//   r.band(BandKind::PageHeader, 12).addText({0, 0, 100, 6}, "Notas de entrada", bold);
//   r.band(BandKind::Detail, 5).addField({0, 0, 30, 5}, "NR_NOTA");
//   r.band(BandKind::PageFooter, 6).addSystem({0, 1, 50, 4}, "Página {page} de {pages}");
//   Document doc = r.build();

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/reports/PageModel.h"

namespace data {
class DataSet;
}

namespace reports {

class Report;

// What a band sees while it is printed.
struct BandContext {
  const Report& report;
  const data::DataSet* dataSet;
  int row;          // 0-based data row (the last printed one for headers and footers), -1 none
  int page;         // 1-based
  QRectF bandRect;  // mm on the page
  Page& target;

  // The display text and the value of a field of the row ("" / invalid without one).
  QString text(const QString& field) const;
  QVariant value(const QString& field) const;
  // Adds an item given relative to the band.
  void add(Item item) const;
};

// Which edge an element's horizontal position is measured from, so that a band laid
// out for one page width serves another (portrait and landscape).
enum class Anchor {
  Left,   // x from the band's left edge
  Right,  // x from the band's right edge (boxes with a negative x)
  Span,   // left edge from the left, right edge `rightInset` mm before the band's right
};

struct Element {
  QString name;                                         // for look-ups (e.g. "QRLabel1")
  Item item;                                            // relative to the band
  TextSource source = TextSource::Static;               // texts and bar-code data
  QString field;                                        // TextSource::Field
  std::function<QString(const BandContext&)> function;  // TextSource::Function
  Anchor anchor = Anchor::Left;
  double rightInset = 0;
  bool visible = true;

  // The element's box (or the bounding box of a line), relative to the band.
  QRectF box() const;
};

class Band {
 public:
  Band(BandKind kind, double heightMm, QString name = {})
      : height(heightMm), kind_(kind), name_(std::move(name)) {}

  BandKind kind() const { return kind_; }
  const QString& name() const { return name_; }
  double height;  // mm
  bool enabled = true;
  // A band of the flow (detail, group header or footer, summary) that grows, row by
  // row, to fit its wrapped texts (TextMode::Wrap elements): its height is that of
  // the tallest laid-out text, measured from the element's top and keeping the space
  // the band leaves below the element, never less than `height`; the wrapped boxes
  // grow with it. A band that does not fit on the rest of a page goes to the next
  // one; a band taller than a whole page is split between lines of its wrapped texts,
  // its other elements printing with the first part.
  bool stretch = false;
  // Return false to leave the band out this time.
  std::function<bool(const BandContext&)> beforePrint;
  // Adds items of its own after the elements (invoice and bank-slip layouts).
  std::function<void(const BandContext&)> onPrint;

  std::vector<Element> elements;

  Element& addText(const QRectF& box, const QString& text, const Font& font = {},
                   HAlign align = HAlign::Left, TextMode mode = TextMode::Clip);
  Element& addField(const QRectF& box, const QString& field, const Font& font = {},
                    HAlign align = HAlign::Left, TextMode mode = TextMode::Clip);
  // A text with {page}, {pages}, {date}, {time} or {datetime}.
  Element& addSystem(const QRectF& box, const QString& pattern, const Font& font = {},
                     HAlign align = HAlign::Left);
  Element& addFunction(const QRectF& box, std::function<QString(const BandContext&)> f,
                       const Font& font = {}, HAlign align = HAlign::Left);
  Element& addLine(const QPointF& from, const QPointF& to, double widthMm = 0.2);
  Element& addRect(const QRectF& box, double penWidthMm = 0.2,
                   const QColor& fill = Qt::transparent);
  Element& addImage(const QRectF& box, const QImage& image, bool keepAspect = false);
  Element& addBarcode(const QRectF& box, const QString& data,
                      Symbology symbology = Symbology::Interleaved2of5);
  Element& add(Element e);

  Element* find(const QString& name);
  const Element* find(const QString& name) const;
  bool remove(const QString& name);
  // The right-most edge of the visible left-anchored elements (0 when none).
  double rightEdge() const;

 private:
  BandKind kind_;
  QString name_;
};

struct Group {
  QString name;
  // The group's value for a row: a field's value, or an expression.
  QString field;
  std::function<QVariant(const data::DataSet&, int row)> expression;
  std::unique_ptr<Band> header, footer;
  bool startNewPage = false;  // every group after the first starts a page
  bool repeatHeader = false;  // the header again at the top of a continued page

  Band& setHeader(double heightMm);
  Band& setFooter(double heightMm);
};

struct ReportOptions {
  bool printIfEmpty = false;    // a data set without rows gives no pages unless set
  bool firstPageHeader = true;  // the page header on page 1
  bool lastPageFooter = true;   // the page footer on the last page
  QDateTime printedAt;          // {date}, {time}, {datetime}; now when null
};

class Report {
 public:
  Report();
  ~Report();
  Report(Report&&) noexcept;
  Report& operator=(Report&&) noexcept;

  PageSetup page;
  ReportOptions options;

  void setDataSet(const data::DataSet* ds) { ds_ = ds; }
  const data::DataSet* dataSet() const { return ds_; }

  // The report's band of a kind other than the group bands, made on first use (the
  // height is taken only then).
  Band& band(BandKind kind, double heightMm = 5);
  Band* findBand(BandKind kind);
  const Band* findBand(BandKind kind) const;
  void removeBand(BandKind kind);

  Group& addGroup(const QString& field);
  Group& addGroup(std::function<QVariant(const data::DataSet&, int)> expression);
  std::vector<std::unique_ptr<Group>>& groups() { return groups_; }
  const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

  // Fills the page model from the data set's visible rows (the cursor is not moved).
  Document build() const;

 private:
  const data::DataSet* ds_ = nullptr;
  std::map<BandKind, std::unique_ptr<Band>> bands_;
  std::vector<std::unique_ptr<Group>> groups_;
};

}  // namespace reports
