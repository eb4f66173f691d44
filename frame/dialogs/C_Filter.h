#pragma once

#include <QDialog>
#include <memory>

class QToolBar;
class QToolButton;

namespace Ui {
class TFilter;
}

namespace frame {

// Enter as the OK/Cancel dialogs take it: the focus goes to the next control; in a
// grid (an item view) the current cell moves to the next column, from the last back
// to the first; in a multi-line editor Enter stays a line break when `memoQuebraLinha`.
// Returns whether the key was taken.
bool MoveEnter(QWidget* foco, bool memoQuebraLinha);

}  // namespace frame

// Base of the module's small OK/Cancel dialogs. Both buttons just close: the base
// records no outcome, descendants set it in their own handlers.
class TFilter : public QDialog {
  Q_OBJECT
 public:
  explicit TFilter(QWidget* parent = nullptr);
  ~TFilter() override;

  virtual void B_OKClick();
  virtual void B_CancelaClick();

  QToolBar* ToolBar1 = nullptr;
  QToolButton* B_OK = nullptr;
  QToolButton* B_Cancela = nullptr;

 protected:
  // The dialog sees keys before its controls.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TFilter> ui_;
};
