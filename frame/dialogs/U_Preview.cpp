/*
 * Shows a report document one page at a time and lets the user page, zoom, print and save it as
 * PDF. Page and zoom changes end in refresh, which works out the dots per inch, takes the page's
 * picture from a small cache or renders it, and hands it to the canvas. The dialog drives the
 * viewer from its buttons, menu, zoom combo and page field, while the viewer's signals write the
 * page number and status text back. The viewer only borrows the document, so it must stay alive
 * from setDocument until Execute clears it again.
 */
#include "frame/dialogs/U_Preview.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "frame/Arquivos.h"
#include "frame/bases/NumEdit.h"
#include "frame/bases/WindowChrome.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportError.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"

#include "ui_U_Preview.h"

namespace frame {

// The picture of the current page on the viewer's background, DeadSpace units from
// every edge.
class ReportViewer::Canvas : public QWidget {
 public:
  explicit Canvas(QWidget* parent) : QWidget(parent) {}

  // Sizes the widget in screen units, not in the picture's own pixels: a picture 1600 pixels wide
  // with a device pixel ratio of 2 makes a page 800 wide and a canvas 860 wide.
  void setPicture(const QImage& img) {
    img_ = img;
    const QSize page =
        img_.isNull() ? QSize() : (QSizeF(img_.size()) / img_.devicePixelRatio()).toSize();
    // A default QSize is -1 by -1, so without a picture expandedTo raises it to 0 by 0 and only
    // the margins remain, 60 by 60.
    resize(page.expandedTo(QSize(0, 0)) + QSize(2 * DeadSpace, 2 * DeadSpace));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    if (img_.isNull()) return;
    // The page rectangle is worked back from the widget's size, so it is right only while
    // setPicture alone sizes the canvas; setWidgetResizable(false) in the viewer keeps the scroll
    // area from stretching it.
    const QRect page(QPoint(DeadSpace, DeadSpace), size() - QSize(2 * DeadSpace, 2 * DeadSpace));
    // The shadow is the page rectangle moved by 3 and painted first, so the picture leaves only a
    // strip visible at the right and bottom.
    p.fillRect(page.translated(3, 3), palette().color(QPalette::Shadow));
    p.drawImage(page, img_);
    p.setPen(palette().color(QPalette::Dark));
    // A one-unit pen draws the right and bottom sides just outside the rectangle, hence the -1.
    p.drawRect(page.adjusted(0, 0, -1, -1));
  }

 private:
  QImage img_;
};

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(this)) {
  setObjectName(QStringLiteral("ppViewer1"));
  setWidget(canvas_);
  setWidgetResizable(false);
  setAlignment(Qt::AlignCenter);
  // Always there, so that fitting the page width never shows or hides it (which
  // would change the width to fit).
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setBackgroundRole(QPalette::Mid);
  setFocusPolicy(Qt::NoFocus);
  canvas_->setPicture({});
}

ReportViewer::~ReportViewer() = default;

int ReportViewer::pageCount() const { return doc_ ? doc_->pageCount() : 0; }

// The cache is keyed by page index alone, so it has to be emptied before refresh, or the new
// document would show pictures of the old one. pageChanged is emitted even when the number stays
// the same, and carries 0 when there are no pages.
void ReportViewer::setDocument(const reports::Document* doc) {
  doc_ = doc;
  cache_.clear();
  order_.clear();
  page_ = pageCount() > 0 ? 1 : 0;
  refresh();
  scrollToTop();
  setStatus(page_ > 0 ? QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount()) : QString());
  emit pageChanged(page_);
}

void ReportViewer::firstPage() { showPage(1); }
void ReportViewer::priorPage() { showPage(page_ - 1); }
void ReportViewer::nextPage() { showPage(page_ + 1); }
void ReportViewer::lastPage() { showPage(pageCount()); }
void ReportViewer::gotoPage(int page) { showPage(page); }

// The page moves all pass through here. Clamping turns a step before page 1 or past the end into
// the current page, which then returns without redrawing, scrolling or emitting; in a 10-page
// document a request for page 99 shows page 10.
void ReportViewer::showPage(int page) {
  if (pageCount() == 0) return;
  page = std::clamp(page, 1, pageCount());
  if (page == page_) return;
  page_ = page;
  refresh();
  scrollToTop();
  setStatus(QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount()));
  emit pageChanged(page_);
}

void ReportViewer::setZoomSetting(ZoomSetting z) {
  zoom_ = z;
  refresh();
}

void ReportViewer::setZoomPercentage(int percent) {
  percent_ = std::max(1, percent);
  zoom_ = ZoomSetting::Percentage;
  refresh();
}

// For a fit, the percentage is worked back from the dots per inch in use: 120 against the 96 of
// ScreenDpi gives 125.
int ReportViewer::zoomPercentage() const {
  return zoom_ == ZoomSetting::Percentage ? percent_ : int(std::lround(dpi_ / ScreenDpi * 100.0));
}

// Needs a current page, because it reads pages[page_ - 1]; refresh returns earlier when page_ is
// 0. For a page 210 mm wide in a viewport 860 wide, the room is 800 and the width fit is 799.99 /
// 8.268, about 96.8 dots per inch.
double ReportViewer::fitDpi() const {
  const QSizeF mm = doc_->pages[size_t(page_ - 1)].sizeMm();
  const QSize room = viewport()->size() - QSize(2 * DeadSpace, 2 * DeadSpace);
  // A hair under the exact fit, so that rounding to whole pixels never overflows it.
  const double byWidth = (room.width() - 0.01) / (mm.width() / reports::kMmPerInch);
  const double byHeight = (room.height() - 0.01) / (mm.height() / reports::kMmPerInch);
  const double d = zoom_ == ZoomSetting::PageWidth ? byWidth : std::min(byWidth, byHeight);
  // A viewport smaller than the margins makes the room negative; the floor of 1 keeps the
  // resolution usable.
  return std::max(1.0, d);
}

void ReportViewer::refresh() {
  if (page_ == 0) {
    canvas_->setPicture({});
    return;
  }
  // Showing the picture may change the viewport (a horizontal scroll bar comes or
  // goes), which changes a fitted zoom; a few rounds settle it.
  for (int round = 0; round < 3; ++round) {
    const double d = zoom_ == ZoomSetting::Percentage ? ScreenDpi * percent_ / 100.0 : fitDpi();
    // The first round never stops here, because the page may have changed while the resolution did
    // not. With a fixed percentage the second round always finds the same value and ends the loop.
    if (round > 0 && d == dpi_) break;
    if (d != dpi_) {
      // Cached pictures were drawn at the old resolution and their key does not include it, so
      // they are dropped before the next lookup.
      dpi_ = d;
      cache_.clear();
      order_.clear();
    }
    canvas_->setPicture(picture(page_ - 1));
  }
}

// Returns a picture by 0-based index, keeping the most recently used ones. order_ runs from oldest
// to newest use and holds the same indexes as cache_, so both must change together; a hit moves
// its index to the end.
QImage ReportViewer::picture(int index) {
  if (auto it = cache_.constFind(index); it != cache_.constEnd()) {
    order_.removeOne(index);
    order_.append(index);
    return *it;
  }
  // Rendering at dpi_ times the ratio and then marking the picture with that ratio keeps it sharp
  // without changing its size on screen: 96 at a ratio of 2 is drawn at 192 but still laid out as
  // 96.
  const qreal ratio = devicePixelRatioF();
  QImage img = reports::renderPage(doc_->pages[size_t(index)], dpi_ * ratio,
                                   palette().color(QPalette::Base));
  img.setDevicePixelRatio(ratio);
  cache_.insert(index, img);
  // The new index goes last, so the trimming below never drops the picture just made. With room
  // for three, visiting indexes 0, 1, 2 and 3 drops 0.
  order_.append(index);
  while (order_.size() > CachedPages) cache_.remove(order_.takeFirst());
  return img;
}

void ReportViewer::scrollToTop() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }

void ReportViewer::scrollToBottom() {
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ReportViewer::setStatus(const QString& s) {
  if (s == status_) return;
  status_ = s;
  emit statusChanged(status_);
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  // Only the fits depend on the viewport's size; a fixed percentage keeps its picture.
  if (zoom_ != ZoomSetting::Percentage) refresh();
}

}  // namespace frame

using frame::guarded;

namespace {

// The zoom choices, in the combo's order; 0 percent for the fits.
struct ZoomChoice {
  const char* text;
  frame::ZoomSetting setting;
  int percent;
};
// The combo is filled from this table and its index is used to read it back, so the two cannot
// drift apart. The first entry must stay the page width fit, since FormShow selects index 0 and
// sets that fit itself.
const ZoomChoice kZoomChoices[] = {
    {"Largura da Página", frame::ZoomSetting::PageWidth, 0},
    {"Página Inteira", frame::ZoomSetting::WholePage, 0},
    {"Tamanho Normal", frame::ZoomSetting::Percentage, 100},
    {"10%", frame::ZoomSetting::Percentage, 10},
    {"25%", frame::ZoomSetting::Percentage, 25},
    {"50%", frame::ZoomSetting::Percentage, 50},
    {"75%", frame::ZoomSetting::Percentage, 75},
    {"100%", frame::ZoomSetting::Percentage, 100},
    {"150%", frame::ZoomSetting::Percentage, 150},
};

// The dialog writes the user's choices into the printer passed in; a current-page choice is turned
// into page numbers later, in B_ImprimeClick.
bool defaultPrintSetup(QWidget* parent, QPrinter& printer, int pageCount) {
  QPrintDialog dlg(&printer, parent);
  dlg.setMinMax(1, pageCount);
  dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TF_Preview>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  ppViewer1 = ui_->ppViewer1;
  L_Status = ui_->L_Status;
  L_Status->setContentsMargins(4, 2, 4, 2);
  B_Sair = ui_->B_Sair;
  B_Imprime = ui_->B_Imprime;
  B_Salva = ui_->B_Salva;
  GroupBox_Paginacao = ui_->GroupBox_Paginacao;
  B_PrimeiraPagina = ui_->B_PrimeiraPagina;
  B_PaginaAnterior = ui_->B_PaginaAnterior;
  B_ProximaPagina = ui_->B_ProximaPagina;
  B_UltimaPagina = ui_->B_UltimaPagina;
  NumEdit1 = ui_->NumEdit1;
  GroupBox_Zoom = ui_->GroupBox_Zoom;
  TirvelComboBox1 = ui_->TirvelComboBox1;

  // The page buttons show the style's own arrows.
  B_PrimeiraPagina->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
  B_PaginaAnterior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
  B_ProximaPagina->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  B_UltimaPagina->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
  NumEdit1->setAlignment(Qt::AlignCenter);
  NumEdit1->setDecimals(0);
  NumEdit1->setShowSeparator(true);
  NumEdit1->setValue(1);
  // Filled before currentIndexChanged is connected: adding the first item selects it, which would
  // otherwise run TirvelComboBox1Change during construction.
  for (const ZoomChoice& c : kZoomChoices) TirvelComboBox1->addItem(QString::fromUtf8(c.text));

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto item = [this](const char* name, const QString& caption, const QKeySequence& key) {
    return frame::windowItem(this, PopupMenu1, name, caption, key);
  };
  Imprime1 = item("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
  Salva1 = item("Salva1", QStringLiteral("Salva em PDF"), QKeySequence(Qt::CTRL | Qt::Key_S));
  IrParaPagina1 = item("IrParaPagina1", QStringLiteral("Ir para página ..."),
                       QKeySequence(Qt::CTRL | Qt::Key_G));
  Zoom1 = item("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  Sair1 = item("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
  frame::popupOnWindow(this, PopupMenu1);

  connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
  connect(B_Imprime, &QToolButton::clicked, this,
          [this] { guarded([this] { B_ImprimeClick(); }); });
  connect(B_PrimeiraPagina, &QToolButton::clicked, ppViewer1, &frame::ReportViewer::firstPage);
  connect(B_PaginaAnterior, &QToolButton::clicked, ppViewer1, &frame::ReportViewer::priorPage);
  connect(B_ProximaPagina, &QToolButton::clicked, ppViewer1, &frame::ReportViewer::nextPage);
  connect(B_UltimaPagina, &QToolButton::clicked, ppViewer1, &frame::ReportViewer::lastPage);
  connect(B_Salva, &QToolButton::clicked, this, [this] { guarded([this] { B_SalvaClick(); }); });
  // The menu items click the buttons instead of calling the handlers, so both take the same path,
  // and a disabled button also blocks its menu item.
  connect(Imprime1, &QAction::triggered, B_Imprime, &QToolButton::click);
  connect(Salva1, &QAction::triggered, B_Salva, &QToolButton::click);
  connect(IrParaPagina1, &QAction::triggered, this,
          [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
  connect(Zoom1, &QAction::triggered, this,
          [this] { TirvelComboBox1->setFocus(Qt::ShortcutFocusReason); });
  connect(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
  connect(TirvelComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { guarded([this] { TirvelComboBox1Change(); }); });
  connect(ppViewer1, &frame::ReportViewer::pageChanged, this,
          [this](int page) { NumEdit1->setValue(page); });
  connect(ppViewer1, &frame::ReportViewer::statusChanged, L_Status, &QLabel::setText);
  NumEdit1->OnExit = [this] { guarded([this] { NumEdit1Exit(); }); };
  // The filter sees the field's keys before the field does, which lets eventFilter turn them into
  // scrolling and page moves.
  NumEdit1->installEventFilter(this);

  PrintSetup = [this](QPrinter& printer, int pageCount, int) {
    return defaultPrintSetup(this, printer, pageCount);
  };
}

TF_Preview::~TF_Preview() = default;

// The document is set before exec so that FormShow, run by the show event, fits a page that is
// already there. It is cleared afterwards so that the viewer holds no pointer to a document the
// caller may destroy.
void TF_Preview::Execute(const reports::Document& doc) {
  ppViewer1->setDocument(&doc);
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
  ppViewer1->setDocument(nullptr);
}

void TF_Preview::Execute(const reports::Report& report) {
  // The local document outlives the viewer's use of it, because the other overload returns only
  // after the dialog has closed.
  const reports::Document doc = report.build();
  Execute(doc);
}

void TF_Preview::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; skipping them keeps the zoom the user chose.
  if (!e->spontaneous()) FormShow();
}

void TF_Preview::FormShow() {
  Executed = false;
  {
    // With signals blocked, TirvelComboBox1Change does not run and move the focus. The fit is set
    // directly below, which also covers an index that was already 0 and would have sent no signal.
    const QSignalBlocker quiet(TirvelComboBox1);
    TirvelComboBox1->setCurrentIndex(0);
  }
  ppViewer1->setZoomSetting(frame::ZoomSetting::PageWidth);
}

void TF_Preview::B_SairClick() { close(); }

void TF_Preview::B_ImprimeClick() {
  const reports::Document* doc = ppViewer1->document();
  if (!doc || doc->isEmpty()) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!PrintSetup || !PrintSetup(printer, doc->pageCount(), ppViewer1->absolutePageNo())) return;
  // A current-page choice becomes an explicit range, so with page 4 shown the printer is given 4
  // to 4.
  if (printer.printRange() == QPrinter::CurrentPage) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(ppViewer1->absolutePageNo(), ppViewer1->absolutePageNo());
  }
  reports::printDocument(*doc, printer);
}

void TF_Preview::B_SalvaClick() {
  const reports::Document* doc = ppViewer1->document();
  if (!doc || doc->isEmpty()) return;
  // The report's title proposes the name, in the user's documents folder.
  QString nome = TrocaCaracteresEspeciais(windowTitle()).trimmed();
  // A title that is blank once converted and trimmed would propose a file named just ".pdf".
  if (nome.isEmpty()) nome = QStringLiteral("Relatorio");
  QString path =
      widgets::Dialogs::saveFile(QStringLiteral("Salvar relatório"), nome + QStringLiteral(".pdf"),
                                 QStringLiteral("Arquivos PDF (*.pdf)"));
  if (path.isEmpty()) return;
  path = NomeComExtensaoPadrao(path, QStringLiteral("pdf"));
  reports::PdfInfo info;
  info.title = windowTitle();
  // Only report errors are shown here; other exceptions pass on to the guarded wrapper around the
  // button's click.
  try {
    reports::writePdf(*doc, path, info);
  } catch (const reports::ReportError& e) {
    widgets::Dialogs::error(e.text());
  }
}

void TF_Preview::NumEdit1Enter() {
  // Documents come whole from the report engine, so navigation needs no further
  // generation; the flag records that it was done for this showing.
  if (!Executed) Executed = true;
}

void TF_Preview::NumEdit1Exit() {
  ppViewer1->gotoPage(int(std::lround(NumEdit1->Value())));
  // The field is rewritten because showPage emits nothing when the clamped page is the current
  // one: typing 50 on page 10 of 10 would otherwise leave 50 in the field. Without pages the field
  // is left alone.
  if (ppViewer1->absolutePageNo() > 0) NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::TirvelComboBox1Change() {
  const int i = TirvelComboBox1->currentIndex();
  if (i >= 0 && i < int(std::size(kZoomChoices))) {
    const ZoomChoice& c = kZoomChoices[i];
    if (c.setting == frame::ZoomSetting::Percentage)
      ppViewer1->setZoomPercentage(c.percent);
    else
      ppViewer1->setZoomSetting(c.setting);
  }
  // The page field takes the focus back, so the scrolling and paging keys work straight after a
  // zoom is chosen.
  NumEdit1->setFocus(Qt::OtherFocusReason);
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* e) {
  if (watched == NumEdit1) {
    if (e->type() == QEvent::FocusIn) {
      NumEdit1Enter();
    } else if (e->type() == QEvent::ShortcutOverride) {
      // The window's own shortcuts win over the edit's (Ctrl+Z is not undo here).
      auto* k = static_cast<QKeyEvent*>(e);
      const QKeySequence seq(k->keyCombination());
      // A widget claims a key from the shortcuts by accepting this event. Returning true without
      // accepting it hides the event from the edit, so the action's shortcut fires.
      for (QAction* a : {Imprime1, Salva1, IrParaPagina1, Zoom1, Sair1})
        if (a->shortcut() == seq) return true;
    } else if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (NumEdit1KeyDown(k->key(), k->modifiers())) return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

// Returns true when the key was used up here, so the edit never sees it; digits and other keys
// return false and are typed as usual.
bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  QScrollBar* v = ppViewer1->verticalScrollBar();
  QScrollBar* h = ppViewer1->horizontalScrollBar();
  // Only these four modifiers are compared, so the keypad flag does not matter: Ctrl+Home from the
  // keypad counts, Ctrl+Shift+Home does not.
  const bool ctrlAlone = (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                                       Qt::MetaModifier)) == Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Using the key up here also keeps Enter from reaching QDialog, which would click a default
      // button.
      guarded([this] { NumEdit1Exit(); });
      return true;
    case Qt::Key_PageUp:
      if (v->value() <= v->minimum()) {
        ppViewer1->priorPage();
        // Must follow priorPage, which scrolls to the top when it changes the page.
        ppViewer1->scrollToBottom();
      } else {
        v->setValue(v->value() - 10 * v->singleStep());
      }
      return true;
    case Qt::Key_PageDown:
      // A page that fits the viewport has equal minimum and maximum, so the key turns the page at
      // once. On a longer page setValue stops at the end, and the next press turns it.
      if (v->value() >= v->maximum()) {
        ppViewer1->nextPage();
        ppViewer1->scrollToTop();
      } else {
        v->setValue(v->value() + 10 * v->singleStep());
      }
      return true;
    case Qt::Key_End:
      if (ctrlAlone)
        ppViewer1->lastPage();
      else
        ppViewer1->scrollToBottom();
      return true;
    case Qt::Key_Home:
      if (ctrlAlone)
        ppViewer1->firstPage();
      else
        ppViewer1->scrollToTop();
      return true;
    case Qt::Key_Up:
      v->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return true;
    case Qt::Key_Down:
      v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return true;
    case Qt::Key_Left:
      h->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return true;
    case Qt::Key_Right:
      h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return true;
    default:
      return false;
  }
}
