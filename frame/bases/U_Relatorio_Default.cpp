/*
 * Holds the common report base: a page with title, logo and product line, plus the ways to output
 * it. Preview, Print and SavePdf all go through Prepare, which runs BeforePrint and then builds
 * the document. The title and logo objects find their elements by name inside the report. A
 * replaceable hook can receive the document in place of the preview window, and ScopedPreview sets
 * and restores it.
 */
#include "frame/bases/U_Relatorio_Default.h"

#include "frame/FuncoesJanela.h"
#include "frame/routines/Funcoes.h"
#include "frame/dialogs/U_Preview.h"
#include "platform/reports/Renderer.h"

namespace frame {

namespace {
// A static inside the function exists from the first call on, so callers do not depend on the
// order in which globals are set up.
std::function<void(const reports::Document&)>& previewHook() {
  static std::function<void(const reports::Document&)> hook;
  return hook;
}
}  // namespace

void PreviewReport(const reports::Document& doc, QWidget* parent) {
  // This test comes first, so an empty document reaches neither the hook nor the window.
  if (doc.isEmpty()) return;
  if (const auto& hook = previewHook()) {
    hook(doc);
    return;
  }
  TF_Preview viewer(parent);
  viewer.Execute(doc);
}

// The earlier hook is kept and put back by the destructor, so nested objects must end in reverse
// order of creation.
ScopedPreview::ScopedPreview(std::function<void(const reports::Document&)> show)
    : previous_(std::move(previewHook())) {
  previewHook() = std::move(show);
}

ScopedPreview::~ScopedPreview() { previewHook() = std::move(previous_); }

}  // namespace frame

namespace {

// The named element's item of a band, const or not.
template <class T, class R>
auto itemOf(R& r, reports::BandKind band, const QString& name) {
  // A missing band, a missing element or an item of another type all give null, which the callers
  // test. A const report yields a const item.
  auto* b = r.findBand(band);
  auto* e = b ? b->find(name) : nullptr;
  return e ? std::get_if<T>(&e->item) : nullptr;
}

template <class R>
auto textOf(R& r, reports::BandKind band, const QString& name) {
  return itemOf<reports::TextItem>(r, band, name);
}

template <class R>
auto logoOf(R& r) {
  return itemOf<reports::ImageItem>(r, reports::BandKind::PageHeader, reports::frame::kLogo);
}

}  // namespace

QString ReportLabel::caption() const {
  const reports::TextItem* t = textOf(report_, band_, name_);
  return t ? t->text : QString();
}

// The element is looked up on each call, since a pointer kept from before would dangle once a
// listing replaces the report.
void ReportLabel::setCaption(const QString& text) {
  if (reports::TextItem* t = textOf(report_, band_, name_)) t->text = text;
}

QImage ReportImage::picture() const {
  const reports::ImageItem* i = logoOf(report_);
  return i ? i->image : QImage();
}

void ReportImage::setPicture(const QImage& image) {
  if (reports::ImageItem* i = logoOf(report_)) i->image = image;
}

namespace {
const QString kProductLine = QStringLiteral("ZORVA - Sistemas Corporativos");
}

TF_RelatorioBase::TF_RelatorioBase(const QString& productLine)
    : QRLabel1(report_, reports::BandKind::PageHeader, reports::frame::kTitle), QRImage1(report_) {
  report_.page = reports::PageSetup{};  // A4 portrait, 10 mm margins
  report_.options.printIfEmpty = false;
  report_.options.firstPageHeader = true;
  report_.options.lastPageFooter = true;
  reports::ReportFrame f;
  f.productLine = productLine;
  // The frame goes in after the page setup and the options; the title starts empty and is set
  // later through QRLabel1.
  applyFrame(report_, f);
}

TF_RelatorioBase::~TF_RelatorioBase() = default;

// Collects what a rebuilt report must keep. Without a product element in the footer, the product
// line stays at the default of ReportFrame.
reports::ReportFrame TF_RelatorioBase::currentFrame() const {
  reports::ReportFrame f;
  f.title = QRLabel1.caption();
  f.logo = QRImage1.picture();
  if (const reports::TextItem* t =
          textOf(report_, reports::BandKind::PageFooter, reports::frame::kProduct))
    f.productLine = t->text;
  return f;
}

void TF_RelatorioBase::CarregaLogotipo() {
  // Tag marks the logo as handled. A disabled image leaves it at 0, so enabling it later still
  // loads the logo.
  if (!QRImage1.Enabled || QRImage1.Tag != 0) return;
  // Set before the attempt, so a failed load is not repeated at each output.
  QRImage1.Tag = 1;
  try {
    QRImage1.setPicture(LogotipoEmpresa());
  } catch (...) {
    // The picture stays as it was.
  }
}

// BeforePrint has to come first, because what it changes in the report, such as the logo, must be
// there when the document is built.
reports::Document TF_RelatorioBase::Prepare() {
  BeforePrint();
  return report_.build();
}

void TF_RelatorioBase::Preview(QWidget* parent) { frame::PreviewReport(Prepare(), parent); }

void TF_RelatorioBase::Print(QPrinter& printer) {
  // The document is built once and tested, so an empty one sends nothing to the printer.
  const reports::Document doc = Prepare();
  if (!doc.isEmpty()) reports::printDocument(doc, printer);
}

void TF_RelatorioBase::SavePdf(const QString& path) {
  reports::writePdf(Prepare(), path, {QRLabel1.caption()});
}

TF_Relatorio_Default::TF_Relatorio_Default() : TF_RelatorioBase(kProductLine) {}

// This may run before every output, as the Tag test lets the logo load once.
void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint() { CarregaLogotipo(); }

void TF_Relatorio_Default::BeforePrint() { F_Relatorio_DefaultBeforePrint(); }
