#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QScrollArea>
#include <functional>
#include <memory>

#include "platform/reports/PageModel.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPrinter;
class QToolButton;
class TNumEdit;

namespace Ui {
class TF_Preview;
}

namespace reports {
class Report;
}

namespace frame {

// How the viewer chooses its zoom.
enum class ZoomSetting { PageWidth, WholePage, Percentage };

// The page viewer: one page of a document at a time, drawn as a picture at the dots
// per inch that the zoom asks for, with `DeadSpace` screen units of background
// around it. Only the pages shown are drawn, and the last few pictures are kept, so
// that a long document opens at once. Pages are numbered from 1.
class ReportViewer : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr int DeadSpace = 30;
  static constexpr int CachedPages = 3;
  // Screen units per inch at 100 %.
  static constexpr double ScreenDpi = 96.0;

  explicit ReportViewer(QWidget* parent = nullptr);
  ~ReportViewer() override;

  // The document shown (not owned; nullptr shows nothing). Shows its first page.
  void setDocument(const reports::Document* doc);
  const reports::Document* document() const { return doc_; }
  int pageCount() const;
  int absolutePageNo() const { return page_; }  // 0 without pages

  void firstPage();
  void priorPage();
  void nextPage();
  void lastPage();
  // Pages outside the document go to its first or last page.
  void gotoPage(int page);

  ZoomSetting zoomSetting() const { return zoom_; }
  void setZoomSetting(ZoomSetting z);
  // The zoom in percent: the one set, or the one the fit chose.
  int zoomPercentage() const;
  void setZoomPercentage(int percent);  // also sets ZoomSetting::Percentage
  double dpi() const { return dpi_; }

  QString statusText() const { return status_; }
  // Pages whose pictures are kept, most recent last (0-based indexes).
  QList<int> cachedPages() const { return order_; }

  void scrollToTop();
  void scrollToBottom();

 signals:
  void pageChanged(int page);
  void statusChanged(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void showPage(int page);
  void refresh();
  double fitDpi() const;
  QImage picture(int index);
  void setStatus(const QString& s);

  const reports::Document* doc_ = nullptr;
  int page_ = 0;
  ZoomSetting zoom_ = ZoomSetting::PageWidth;
  int percent_ = 100;
  double dpi_ = ScreenDpi;
  QString status_;
  QHash<int, QImage> cache_;
  QList<int> order_;
  class Canvas;
  Canvas* canvas_;
};

}  // namespace frame

// The report viewer: pages, zooms, prints and saves (as PDF) a document. The caller creates it,
// calls Execute and releases it afterwards.
//
// In the page field NumEdit1, Enter goes to the page typed; Page Up / Page Down
// scroll by ten steps and, at the top / bottom, go to the previous page (scrolled to
// its bottom) / the next one (scrolled to its top); Ctrl+Home / Ctrl+End go to the
// first / last page, Home / End scroll to the top / bottom; the arrows scroll by
// one step.
class TF_Preview : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Preview(QWidget* parent = nullptr);
  ~TF_Preview() override;

  frame::ReportViewer* ppViewer1 = nullptr;
  QLabel* L_Status = nullptr;
  QToolButton* B_Sair = nullptr;
  QToolButton* B_Imprime = nullptr;
  QToolButton* B_Salva = nullptr;
  QGroupBox* GroupBox_Paginacao = nullptr;
  QToolButton* B_PrimeiraPagina = nullptr;
  QToolButton* B_PaginaAnterior = nullptr;
  QToolButton* B_ProximaPagina = nullptr;
  QToolButton* B_UltimaPagina = nullptr;
  TNumEdit* NumEdit1 = nullptr;
  QGroupBox* GroupBox_Zoom = nullptr;
  QComboBox* TirvelComboBox1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Imprime1 = nullptr;
  QAction* Salva1 = nullptr;
  QAction* IrParaPagina1 = nullptr;
  QAction* Zoom1 = nullptr;
  QAction* Sair1 = nullptr;

  // The report was generated for page navigation.
  bool Executed = false;

  // Sets up the printer before printing; false cancels. The print dialog by default;
  // tests put their own here so that nothing waits for a user.
  std::function<bool(QPrinter& printer, int pageCount, int currentPage)> PrintSetup;

  // Shows the document modally (maximised) and returns when the user closes the
  // viewer. The document must live until then.
  void Execute(const reports::Document& doc);
  // The same for a banded report, generated once before it is shown.
  void Execute(const reports::Report& report);

  void B_SairClick();
  void B_ImprimeClick();
  // Saves the document as a PDF file chosen by the user (nothing when cancelled; the
  // name gets ".pdf" when it has no extension).
  void B_SalvaClick();
  void NumEdit1Enter();
  void NumEdit1Exit();
  void TirvelComboBox1Change();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  std::unique_ptr<Ui::TF_Preview> ui_;
  void FormShow();
  bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
};
