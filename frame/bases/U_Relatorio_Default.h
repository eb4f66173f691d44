#pragma once

// The report bases: a banded report of the report engine inside the common page
// frame (company logo and title at the top; product line, issue date-time and page
// number at the bottom), A4 portrait with 10 mm margins, nothing printed when the
// data set has no rows. Descendants (the grid listings, the invoice's own report)
// add their bands to report(); callers set the title, then preview, print or write
// a PDF.
//
//   TF_Listagem l;
//   l.CriaRelatorio(grid);
//   l.QRLabel1.setCaption("Listagem " + caption);
//   l.Preview(window);

#include <QImage>
#include <QString>
#include <functional>

#include "platform/reports/Frame.h"
#include "platform/reports/Report.h"

class QPrinter;
class QWidget;

namespace frame {

// Shows a document in the module's report viewer TF_Preview (modal; returns when
// the viewer closes). A document without pages shows nothing.
void PreviewReport(const reports::Document& doc, QWidget* parent);

// While it lives, previews go to `show` instead of the viewer (tests look at the
// document through it). Nested objects stack; the innermost one answers.
class ScopedPreview {
 public:
  explicit ScopedPreview(std::function<void(const reports::Document&)> show);
  ~ScopedPreview();
  ScopedPreview(const ScopedPreview&) = delete;
  ScopedPreview& operator=(const ScopedPreview&) = delete;

 private:
  std::function<void(const reports::Document&)> previous_;
};

}  // namespace frame

// A text element of the report (the title QRLabel1), found by name when used, so it
// stays valid when a descendant rebuilds the report.
class ReportLabel {
 public:
  ReportLabel(reports::Report& report, reports::BandKind band, QString name)
      : report_(report), band_(band), name_(std::move(name)) {}
  QString caption() const;
  void setCaption(const QString& text);

 private:
  reports::Report& report_;
  reports::BandKind band_;
  QString name_;
};

// The logo picture QRImage1. `Tag` becomes 1 once the company logo was loaded into
// it; `Enabled` false keeps the picture as it is.
class ReportImage {
 public:
  explicit ReportImage(reports::Report& report) : report_(report) {}
  bool Enabled = true;
  int Tag = 0;
  QImage picture() const;
  void setPicture(const QImage& image);

 private:
  reports::Report& report_;
};

// What both report bases share; they differ in the product line and in the steps
// that load the logo.
class TF_RelatorioBase {
 public:
  explicit TF_RelatorioBase(const QString& productLine);
  virtual ~TF_RelatorioBase();
  TF_RelatorioBase(const TF_RelatorioBase&) = delete;
  TF_RelatorioBase& operator=(const TF_RelatorioBase&) = delete;

  reports::Report& report() { return report_; }
  const reports::Report& report() const { return report_; }

 protected:
  // Declared before the handles below, which refer to it.
  reports::Report report_;

 public:
  ReportLabel QRLabel1;
  ReportImage QRImage1;

  // The frame as it stands now (title and picture as last set), for descendants
  // that build their report again.
  reports::ReportFrame currentFrame() const;

  // Runs the before-print steps, then fills the pages.
  reports::Document Prepare();
  // The report in the viewer (nothing when it has no pages).
  void Preview(QWidget* parent = nullptr);
  // The report on a set-up printer (nothing when it has no pages). ReportError when
  // the printer cannot start.
  void Print(QPrinter& printer);
  // The report as a PDF file; ReportError when it has no pages or the file cannot
  // be written.
  void SavePdf(const QString& path);

 protected:
  // The before-print steps of the base.
  virtual void BeforePrint() = 0;
  // The company logo into QRImage1, once per report instance: only when the
  // picture is enabled and its tag is 0. A company without logo empties the
  // picture; a failure leaves it as it was.
  void CarregaLogotipo();
};

// The first report base (product line "ZORVA - Sistemas Corporativos").
class TF_Relatorio_Default : public TF_RelatorioBase {
 public:
  TF_Relatorio_Default();

  // Before printing: the company logo.
  void F_Relatorio_DefaultBeforePrint();

 protected:
  void BeforePrint() override;
};
