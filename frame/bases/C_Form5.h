#pragma once

#include "frame/bases/C_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

// The single window base of the translated windows: the exit button B_Sair
// ("&Sair", glyph above the caption) and the window menu PopupMenu3 whose item
// Sair1 ("&Sair", Esc) clicks it; resizable, with system menu and minimise. Enter
// moves to the next control; in a data grid to the next column with wrap; in a
// memo it stays a line break.
class TF_Single_Form5 : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_Single_Form5(QWidget* parent = nullptr);

  QToolButton* B_Sair = nullptr;
  QMenu* PopupMenu3 = nullptr;
  QAction* Sair1 = nullptr;

  static widgets::KeyPolicy keyPolicy();

  virtual void Sair1Click();

 protected:
  void FormCreate();
};
