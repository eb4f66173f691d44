#pragma once

#include "frame/bases/C_Global_Form.h"

class QAction;
class QMenu;
class QToolButton;

// The single window base: the exit button B_Sair ("&Sair") and the window menu
// PopupMenu3 whose item Sair1 ("&Salir", Esc) clicks it; resizable, with system
// menu and minimise. Enter moves to the next control; in a data grid to the next
// column, from the last back to the first; in a memo it moves on too.
class TF_Single_Form : public TF_Global_Form {
  Q_OBJECT
 public:
  explicit TF_Single_Form(QWidget* parent = nullptr);

  QToolButton* B_Sair = nullptr;
  QMenu* PopupMenu3 = nullptr;
  QAction* Sair1 = nullptr;

  // The Enter convention of this base.
  static widgets::KeyPolicy keyPolicy();

  virtual void Sair1Click();

 protected:
  void FormCreate();
};
