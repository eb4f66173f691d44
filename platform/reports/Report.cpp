/*
 * Turns a report definition and its data set into a Document of positioned items. The Band, Group
 * and Report methods only assemble the definition; build() hands it to a Builder, which walks the
 * rows once. For a row, the Builder closes the groups that ended, opens the new ones and flows the
 * detail band, starting pages on the way. A vertical position, the current page and a flag telling
 * whether the page has body bands yet are the state those steps share. Callbacks may veto a band
 * or add items while this runs, so they must not change the definition.
 */
#include "platform/reports/Report.h"

#include <QHash>
#include <cmath>

#include "platform/reports/TextLayout.h"
#include "platform/data/DataSet.h"

namespace reports {

namespace {

constexpr double kEps = 1e-6;
// The height of a box that lays out a wrapped text in full (mm).
constexpr double kUnbounded = 1e7;

// A line has no box of its own: its two ends span one, normalised so that right() is the larger x
// whichever way the line was drawn.
QRectF itemBox(const Item& item) {
  return std::visit(
      [](const auto& it) -> QRectF {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, LineItem>)
          return QRectF(it.from, it.to).normalized();
        else
          return it.box;
      },
      item);
}

// -1 covers no data set, an empty name and an unknown field alike; callers turn it into an empty
// text or a null value rather than an error.
int fieldIndex(const data::DataSet* ds, const QString& name) {
  if (!ds || name.isEmpty()) return -1;
  const data::Field* f = ds->findField(name);
  return f ? f->index() : -1;
}

}  // namespace

// --- BandContext ----------------------------------------------------------------

QString BandContext::text(const QString& field) const {
  // Row -1 means that no record is current, as in the headers of the first page; the result is
  // then empty.
  const int i = fieldIndex(dataSet, field);
  return i < 0 || row < 0 ? QString() : dataSet->textAt(row, i);
}

QVariant BandContext::value(const QString& field) const {
  const int i = fieldIndex(dataSet, field);
  return i < 0 || row < 0 ? QVariant() : dataSet->valueAt(row, i);
}

// The item comes in band coordinates and is moved to the page's. It goes straight to the page,
// with no anchor or placeholder handling, so what onPrint adds lies over the band's own elements.
void BandContext::add(Item item) const {
  const QPointF o = bandRect.topLeft();
  std::visit(
      [&o](auto& it) {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, LineItem>) {
          it.from += o;
          it.to += o;
        } else {
          it.box.translate(o);
        }
      },
      item);
  target.items.push_back(std::move(item));
}

QRectF Element::box() const { return itemBox(item); }

// --- Band -----------------------------------------------------------------------

Element& Band::add(Element e) {
  // The reference points into the list: finish setting the element up before the next add or
  // remove, which may move it.
  elements.push_back(std::move(e));
  return elements.back();
}

Element& Band::addText(const QRectF& box, const QString& text, const Font& font, HAlign align,
                       TextMode mode) {
  TextItem t;
  t.box = box;
  t.text = text;
  t.font = font;
  t.halign = align;
  t.mode = mode;
  Element e;
  e.item = std::move(t);
  return add(std::move(e));
}

// The item's own text stays empty; the field is read for the current row when the band is placed.
Element& Band::addField(const QRectF& box, const QString& field, const Font& font, HAlign align,
                        TextMode mode) {
  Element& e = addText(box, QString(), font, align, mode);
  e.source = TextSource::Field;
  e.field = field;
  return e;
}

// The pattern is kept as the item's text and its placeholders are replaced on a copy at each
// placing, so one element serves all pages.
Element& Band::addSystem(const QRectF& box, const QString& pattern, const Font& font,
                         HAlign align) {
  Element& e = addText(box, pattern, font, align);
  e.source = TextSource::System;
  return e;
}

Element& Band::addFunction(const QRectF& box, std::function<QString(const BandContext&)> f,
                           const Font& font, HAlign align) {
  Element& e = addText(box, QString(), font, align);
  e.source = TextSource::Function;
  e.function = std::move(f);
  return e;
}

Element& Band::addLine(const QPointF& from, const QPointF& to, double widthMm) {
  Element e;
  e.item = LineItem{from, to, widthMm, Qt::black};
  return add(std::move(e));
}

Element& Band::addRect(const QRectF& box, double penWidthMm, const QColor& fill) {
  RectItem r;
  r.box = box;
  r.penWidthMm = penWidthMm;
  r.fill = fill;
  Element e;
  e.item = r;
  return add(std::move(e));
}

Element& Band::addImage(const QRectF& box, const QImage& image, bool keepAspect) {
  Element e;
  e.item = ImageItem{box, image, keepAspect};
  return add(std::move(e));
}

// The data goes through the same source choice as a text when placed, so setting source and field
// on the returned element prints a code per row.
Element& Band::addBarcode(const QRectF& box, const QString& data, Symbology symbology) {
  BarcodeItem b;
  b.box = box;
  b.data = data;
  b.symbology = symbology;
  Element e;
  e.item = b;
  return add(std::move(e));
}

// Names need not be unique: the first match wins, here and in remove().
Element* Band::find(const QString& name) {
  for (Element& e : elements)
    if (e.name == name) return &e;
  return nullptr;
}

const Element* Band::find(const QString& name) const { return const_cast<Band*>(this)->find(name); }

bool Band::remove(const QString& name) {
  for (auto it = elements.begin(); it != elements.end(); ++it)
    if (it->name == name) {
      elements.erase(it);
      return true;
    }
  return false;
}

// Right and Span elements are left out because their place depends on the page width, unknown
// here. Boxes ending at 40 and 75 give 75; a band without such elements gives 0.
double Band::rightEdge() const {
  double r = 0;
  for (const Element& e : elements)
    if (e.visible && e.anchor == Anchor::Left) r = std::max(r, e.box().right());
  return r;
}

// Replaces an earlier header, which ends any reference to it. The band receives the group's name
// as it stands now, so name the group first.
Band& Group::setHeader(double heightMm) {
  header = std::make_unique<Band>(BandKind::GroupHeader, heightMm, name);
  return *header;
}

Band& Group::setFooter(double heightMm) {
  footer = std::make_unique<Band>(BandKind::GroupFooter, heightMm, name);
  return *footer;
}

// --- Report ---------------------------------------------------------------------

Report::Report() = default;
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

// The height counts only when the band is created; a later call returns the existing band
// unchanged. Bands are held by pointer, so a reference survives the adding of others.
Band& Report::band(BandKind kind, double heightMm) {
  auto& b = bands_[kind];
  if (!b) b = std::make_unique<Band>(kind, heightMm);
  return *b;
}

Band* Report::findBand(BandKind kind) {
  auto it = bands_.find(kind);
  return it == bands_.end() ? nullptr : it->second.get();
}

const Band* Report::findBand(BandKind kind) const {
  return const_cast<Report*>(this)->findBand(kind);
}

void Report::removeBand(BandKind kind) { bands_.erase(kind); }

// Groups nest in the order they are added, the outermost first.
Group& Report::addGroup(const QString& field) {
  groups_.push_back(std::make_unique<Group>());
  groups_.back()->field = field;
  groups_.back()->name = field;
  return *groups_.back();
}

// The expression takes precedence over a field. It is called once for each row, so it should
// depend on nothing but its arguments.
Group& Report::addGroup(std::function<QVariant(const data::DataSet&, int)> expression) {
  groups_.push_back(std::make_unique<Group>());
  groups_.back()->expression = std::move(expression);
  return *groups_.back();
}

namespace {

// The state of a single build: run() moves the document out, so a Builder is used once.
class Builder {
 public:
  explicit Builder(const Report& r)
      : r_(r),
        ds_(r.dataSet()),
        content_(r.page.contentRect()),
        printed_(r.options.printedAt.isValid() ? r.options.printedAt
                                               : QDateTime::currentDateTime()) {
    // The footer's space is fixed up front and kept free on each page, even on a last page whose
    // footer the options suppress.
    const Band* f = live(BandKind::PageFooter);
    footerHeight_ = f ? f->height : 0;
    for (const auto& g : r_.groups()) groupFields_.push_back(fieldIndex(ds_, g->field));
  }

  Document run() {
    const int rows = ds_ && ds_->active() ? ds_->recordCount() : 0;
    if (rows == 0 && !r_.options.printIfEmpty) return {};
    startPage(-1, false);
    const size_t ng = r_.groups().size();
    std::vector<QVariant> values(ng);
    for (int row = 0; row < rows; ++row) {
      // The outermost group that breaks at this row; ng means none. A break carries all inner
      // groups with it: with city and street, a new city gives 0 and restarts the street even if
      // its name is the same. The first row breaks them all.
      size_t changed = ng;
      for (size_t g = 0; g < ng; ++g) {
        QVariant v = groupValue(g, row);
        if (row == 0 || changed < ng || v != values[g]) {
          if (changed == ng) changed = g;
        }
        values[g] = std::move(v);
      }
      // Footers close from the innermost outwards and show the previous row, the last of the group
      // that ended. With ng 3 and changed 1, g takes 2, then 1.
      if (row > 0)
        for (size_t g = ng; g-- > changed;) flow(r_.groups()[g]->footer.get(), row - 1, int(g));
      for (size_t g = changed; g < ng; ++g) {
        const Group& grp = *r_.groups()[g];
        // Only the outermost breaking group may start a page; an inner one doing so would part
        // from the outer header just printed. A page without body is used as it is, and no headers
        // are repeated because they follow at once.
        if (grp.startNewPage && row > 0 && g == changed && bodyOnPage_) newPage(row, false);
        flow(grp.header.get(), row, int(g));
      }
      inGroups_ = ng > 0;
      flow(live(BandKind::Detail), row, -1);
    }
    // Cleared before the closing footers and the summary, so that a page they start does not
    // repeat headers of groups that are over.
    inGroups_ = false;
    if (rows > 0)
      for (size_t g = ng; g-- > 0;) flow(r_.groups()[g]->footer.get(), rows - 1, int(g));
    flow(live(BandKind::Summary), rows - 1, -1);
    finishPage(true);
    // Needs all the pages in place, since the texts still waiting depend on the page total.
    doc_.resolveDeferred();
    return std::move(doc_);
  }

 private:
  const Band* live(BandKind k) const {
    const Band* b = r_.findBand(k);
    return b && b->enabled ? b : nullptr;
  }

  // An unknown field gives the same null value for each row, so such a group opens once and closes
  // at the end.
  QVariant groupValue(size_t g, int row) const {
    const Group& grp = *r_.groups()[g];
    if (grp.expression) return grp.expression(*ds_, row);
    return groupFields_[g] < 0 ? QVariant() : ds_->valueAt(row, groupFields_[g]);
  }

  // Looks each element's field up once per build, misses included. The key is the element's
  // address, which is why bands must not change meanwhile.
  int fieldOf(const Element& e) {
    auto it = fields_.constFind(&e);
    if (it != fields_.constEnd()) return *it;
    const int i = fieldIndex(ds_, e.field);
    fields_.insert(&e, i);
    return i;
  }

  // "{pages}" does not contain "{page}", as the brace comes later, so it survives here: on page 3,
  // "{page}/{pages}" becomes "3/{pages}". The time was fixed at construction and is the same on
  // all pages.
  QString systemText(QString s) const {
    s.replace(QLatin1String("{page}"), QString::number(pageNo_));
    s.replace(QLatin1String("{datetime}"),
              printed_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    s.replace(QLatin1String("{date}"), printed_.toString(QStringLiteral("dd/MM/yyyy")));
    s.replace(QLatin1String("{time}"), printed_.toString(QStringLiteral("hh:mm:ss")));
    return s;
  }

  QString sourceText(const Element& e, const QString& own, const BandContext& ctx) {
    switch (e.source) {
      case TextSource::Field: {
        const int i = fieldOf(e);
        return i < 0 || ctx.row < 0 ? QString() : ds_->textAt(ctx.row, i);
      }
      case TextSource::System:
        return systemText(own);
      case TextSource::Function:
        return e.function ? e.function(ctx) : QString();
      default:
        return own;
    }
  }

  // A wrapped text of a stretching band: its lines, laid out once for the row, and
  // how many of them earlier parts of the band printed.
  struct Wrapped {
    size_t element = 0;  // index in the band's elements
    std::vector<QString> lines;
    double top = 0, below = 0;       // the box's top in the band, the band's space under it
    double height = 0, spacing = 0;  // of a line, mm
    size_t printed = 0;

    size_t left() const { return lines.size() - printed; }
    // The first line takes its full height and each further one the line spacing: with height 4
    // and spacing 5, three lines take 14.
    double block(size_t n) const { return n == 0 ? 0 : height + spacing * double(n - 1); }
  };

  // One part of a stretching band on one page: its height, and how many lines of
  // each wrapped text it prints (parallel to the Wrapped list).
  struct Part {
    double height = 0;
    bool first = true;
    std::vector<Wrapped>* wrapped = nullptr;
    std::vector<size_t> counts;
  };

  // Places the band's items with its top at `top` (or one part of a stretching band).
  // False when the band's beforePrint left it out.
  bool place(const Band& b, double top, int row, int group, bool asked = false,
             const Part* part = nullptr) {
    const double height = part ? part->height : b.height;
    const QRectF rect(content_.left(), top, content_.width(), height);
    const BandContext ctx{r_, ds_, row, pageNo_, rect, *page_};
    // `asked` keeps beforePrint from being called twice for one band when the caller has already
    // put the question.
    if (!asked && b.beforePrint && !b.beforePrint(ctx)) return false;
    page_->bands.push_back(
        {b.kind(), b.name(), top, height, b.kind() == BandKind::Detail ? row : -1, group});
    for (size_t index = 0; index < b.elements.size(); ++index) {
      const Element& e = b.elements[index];
      if (!e.visible) continue;
      const Wrapped* w = nullptr;
      size_t count = 0;
      if (part) {
        for (size_t k = 0; k < part->wrapped->size(); ++k)
          if ((*part->wrapped)[k].element == index) {
            w = &(*part->wrapped)[k];
            count = part->counts[k];
          }
        // In a split band a wrapped text appears only where it has lines to print, and the other
        // elements only in the first part.
        if (w ? count == 0 : !part->first) continue;
      }
      Item item = e.item;
      // Right-anchored items are measured from the right edge, so their x is normally negative: a
      // box from -30 to 0 in a band ending at 200 lands on 170 to 200.
      const double dx = e.anchor == Anchor::Right ? rect.right() : rect.left();
      std::visit(
          [&](auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) {
              // Set in band coordinates, so it must come before the shift: width 190 and inset 5
              // give 185, and a left margin of 10 then makes it 195.
              if (e.anchor == Anchor::Span) it.to.setX(rect.width() - e.rightInset);
              it.from += QPointF(dx, top);
              it.to += QPointF(dx, top);
            } else {
              if (e.anchor == Anchor::Span) it.box.setRight(rect.width() - e.rightInset);
              it.box.translate(dx, top);
              if constexpr (std::is_same_v<T, TextItem>) {
                if (w) {
                  QStringList lines;
                  for (size_t i = w->printed; i < w->printed + count; ++i) lines << w->lines[i];
                  it.text = lines.join(QLatin1Char('\n'));
                  // The box takes the part's height less the space the design keeps above and
                  // below the text.
                  it.box.setHeight(std::max(0.0, height - w->top - w->below));
                } else {
                  it.text = sourceText(e, it.text, ctx);
                }
                it.deferred = it.text.contains(QLatin1String("{pages}"));
              } else if constexpr (std::is_same_v<T, BarcodeItem>) {
                it.data = sourceText(e, it.data, ctx);
              }
            }
          },
          item);
      page_->items.push_back(std::move(item));
    }
    // Once per band, however many parts it is split into.
    if (b.onPrint && (!part || part->first)) b.onPrint(ctx);
    return true;
  }

  // A stretching band: as tall as its wrapped texts need, on the next page when it
  // does not fit on this one, split between pages when it is taller than a page.
  void flowStretched(const Band& b, int row, int group) {
    const QRectF rect(content_.left(), y_, content_.width(), b.height);
    const BandContext ctx{r_, ds_, row, pageNo_, rect, *page_};
    if (b.beforePrint && !b.beforePrint(ctx)) return;
    std::vector<Wrapped> wrapped;
    for (size_t index = 0; index < b.elements.size(); ++index) {
      const Element& e = b.elements[index];
      const TextItem* t = std::get_if<TextItem>(&e.item);
      if (!e.visible || !t || t->mode != TextMode::Wrap) continue;
      TextItem probe = *t;
      probe.text = sourceText(e, t->text, ctx);
      // The final width must be known before the layout, as it decides where the lines break.
      if (e.anchor == Anchor::Span) probe.box.setRight(rect.width() - e.rightInset);
      probe.box.setHeight(kUnbounded);
      Wrapped w;
      w.element = index;
      for (TextLine& l : layoutText(probe).lines) w.lines.push_back(std::move(l.text));
      w.top = t->box.top();
      // The design's space under the text is kept as the text grows: a band of 10 with a box
      // ending at 7 keeps 3.
      w.below = std::max(0.0, b.height - t->box.bottom());
      w.height = refToMm(fontMetrics(t->font).height());
      w.spacing = lineHeightMm(t->font);
      wrapped.push_back(std::move(w));
    }
    Part part;
    part.wrapped = &wrapped;
    for (;;) {
      // What the lines not printed yet need.
      double need = part.first ? b.height : 0;
      // The tallest text decides. With top 2, height 4, spacing 5, below 3 and four lines left: 2
      // + 19 + 3 = 24. The first part is never lower than the band's designed height.
      for (const Wrapped& w : wrapped)
        if (w.left() > 0) need = std::max(need, w.top + w.block(w.left()) + w.below);
      const double room = footerTop() - y_;
      // Breaks only when the page already has body; a fresh page clears the flag, so the next
      // round prints something instead of breaking forever. The room is measured again because the
      // new page's headers may take a different height.
      if (need > room + kEps && bodyOnPage_) {
        newPage(row, true);
        continue;
      }
      part.counts.assign(wrapped.size(), 0);
      bool whole = need <= room + kEps;
      if (whole) {
        part.height = need;
        for (size_t k = 0; k < wrapped.size(); ++k) part.counts[k] = wrapped[k].left();
      } else {
        // Taller than a page: the lines that fit here; at least one, so that a line
        // taller than the page still moves the band on (it is cut at the page's foot).
        part.height = std::max(0.0, room);
        size_t any = 0;
        for (size_t k = 0; k < wrapped.size(); ++k) {
          const Wrapped& w = wrapped[k];
          const double space = room - w.top - w.below;
          size_t n = 0;
          // The first line needs its height, each further one the spacing: with space 25, height 4
          // and spacing 5, floor(21 / 5) + 1 = 5 lines, which take 24.
          if (space + kEps >= w.height)
            n = size_t(std::floor((space - w.height) / w.spacing + kEps)) + 1;
          part.counts[k] = std::min(n, w.left());
          any += part.counts[k];
        }
        // One line of the first unfinished text is enough to guarantee progress and so the end of
        // the loop.
        if (any == 0)
          for (size_t k = 0; k < wrapped.size(); ++k)
            if (wrapped[k].left() > 0) {
              part.counts[k] = 1;
              break;
            }
      }
      place(b, y_, row, group, true, &part);
      y_ += part.height;
      bodyOnPage_ = true;
      lastRow_ = row;
      bool rest = false;
      for (size_t k = 0; k < wrapped.size(); ++k) {
        // Advanced only after place(), which reads it as the first line to print.
        wrapped[k].printed += part.counts[k];
        rest = rest || wrapped[k].left() > 0;
      }
      if (whole || !rest) return;
      part.first = false;
      newPage(row, true);
    }
  }

  bool wanted(const Band& b, int row, double top) const {
    if (!b.beforePrint) return true;
    const BandContext ctx{
        r_, ds_, row, pageNo_, QRectF(content_.left(), top, content_.width(), b.height), *page_};
    return b.beforePrint(ctx);
  }

  // A band of the flow: on this page when it fits, else on the next.
  void flow(const Band* b, int row, int group) {
    if (!b || !b->enabled) return;
    if (b->stretch) {
      flowStretched(*b, row, group);
      return;
    }
    bool asked = false;
    // The veto is asked before the page break, so a band that is left out does not cause one. A
    // band taller than an empty page is placed anyway.
    if (y_ + b->height > footerTop() + kEps && bodyOnPage_) {
      if (!wanted(*b, row, y_)) return;
      asked = true;
      newPage(row, true);
    }
    if (!place(*b, y_, row, group, asked)) return;
    y_ += b->height;
    bodyOnPage_ = true;
    lastRow_ = row;
  }

  double footerTop() const { return content_.bottom() - footerHeight_; }

  // The footer must be placed before the new page replaces the current one. `row` is the row about
  // to be printed, for the headers; the footer uses the last row printed.
  void newPage(int row, bool continuing) {
    finishPage(false);
    startPage(row, continuing);
  }

  void startPage(int row, bool continuing) {
    page_ = &doc_.addPage(r_.page);
    page_->items.reserve(itemsPerPage_);  // pages of a report look alike
    page_->bands.reserve(bandsPerPage_);
    ++pageNo_;
    y_ = content_.top();
    // Headers and the title do not count as body: if they did, a band too tall for the page would
    // keep asking for a new one.
    bodyOnPage_ = false;
    auto fixed = [&](const Band* b) {
      if (b && place(*b, y_, row, -1)) y_ += b->height;
    };
    if (pageNo_ > 1 || r_.options.firstPageHeader) fixed(live(BandKind::PageHeader));
    if (pageNo_ == 1) fixed(live(BandKind::Title));
    fixed(live(BandKind::ColumnHeader));
    // Repeated headers go from the outermost group inwards, under the column header, and show the
    // row that continues the group.
    if (continuing && inGroups_)
      for (size_t g = 0; g < r_.groups().size(); ++g) {
        const Group& grp = *r_.groups()[g];
        if (grp.repeatHeader && grp.header && grp.header->enabled) {
          if (place(*grp.header, y_, row, int(g))) y_ += grp.header->height;
        }
      }
  }

  void finishPage(bool last) {
    const Band* f = live(BandKind::PageFooter);
    if (f && (!last || r_.options.lastPageFooter)) place(*f, footerTop(), lastRow_, -1);
    // The largest counts so far become the space reserved for the next page.
    itemsPerPage_ = std::max(itemsPerPage_, page_->items.size());
    bandsPerPage_ = std::max(bandsPerPage_, page_->bands.size());
  }

  const Report& r_;
  const data::DataSet* ds_;
  const QRectF content_;
  const QDateTime printed_;
  double footerHeight_ = 0;
  std::vector<int> groupFields_;
  QHash<const Element*, int> fields_;
  Document doc_;
  Page* page_ = nullptr;
  size_t itemsPerPage_ = 0, bandsPerPage_ = 0;
  int pageNo_ = 0;
  double y_ = 0;
  int lastRow_ = -1;
  bool bodyOnPage_ = false;
  bool inGroups_ = false;
};

}  // namespace

// Each call starts from a new Builder, so page numbers, positions and cached field indexes do not
// carry over between builds.
Document Report::build() const { return Builder(*this).run(); }

}  // namespace reports
