#pragma once

#include <QDialog>
#include <memory>

class QToolButton;

namespace Ui {
class TFilter5;
}

// Second base of the small OK/Cancel dialogs: OK and Cancel first take the focus
// from the focused control (so that a pending edit is finished), then close the
// dialog with its result.
class TFilter5 : public QDialog {
  Q_OBJECT
 public:
  explicit TFilter5(QWidget* parent = nullptr);
  ~TFilter5() override;

  virtual void SpeedButton2Click();  // "&OK"
  virtual void SpeedButton1Click();  // "&Cancela"

  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void tiraFoco();
  std::unique_ptr<Ui::TFilter5> ui_;
};
