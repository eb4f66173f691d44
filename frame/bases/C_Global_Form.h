#pragma once

#include <QDialog>
#include <QHash>

#include "platform/widgets/DbGrid.h"
#include "platform/widgets/KeyNavigator.h"

class QFrame;
class QKeyEvent;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace frame {
struct GridStyles;
}

// The plain window base: a white toolbar strip at the top (Panel_ToolBar with the
// 5-unit strip Panel_TopToolBar, the button bar ToolBar1 and the line Bevel_Panel
// along its bottom) above the client area that descendants fill. Caption
// "<Inserir um Título>", centred on the screen. Modal through exec().
//
// Descendants add toolbar buttons by name (addToolButton) and their controls to
// clientArea(). The key conventions are one KeyNavigator per window; this base
// leaves Enter alone (setKeyPolicy changes that).
//
// Esc does nothing by itself: the bases and windows that close on it say so with a
// window command on that key.
//
// Handlers follow the design: FormShow runs when the window is shown (descendants
// override it and call the base's as their inherited step); FormKeyPress sees the
// keys the window previews before the Enter convention does. Each constructor runs
// its own class's creation step, the bases' first.
class TF_Global_Form : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Global_Form(QWidget* parent = nullptr);
  ~TF_Global_Form() override;

  QWidget* Panel_ToolBar = nullptr;
  QWidget* Panel_TopToolBar = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QFrame* Bevel_Panel = nullptr;

  // Where descendants put their controls (a plain widget without layout).
  QWidget* clientArea() const { return client_; }

  // A toolbar button (70 x 26 units) named `name`, placed before `before` (at the
  // end when null). The returned button is owned by the toolbar.
  QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint = {},
                             QToolButton* before = nullptr);
  QToolButton* toolButton(const QString& name) const;
  void removeToolButton(QToolButton* b);
  // Shows or hides a toolbar button (through its toolbar action: hiding the
  // button's widget alone leaves it on the bar).
  void setToolButtonVisible(QToolButton* b, bool visible);

  widgets::KeyNavigator* keyNavigator() const { return keys_; }
  void setKeyPolicy(const widgets::KeyPolicy& p);

  // Closes the window.
  virtual void B_SairClick();

 protected:
  virtual void FormShow() {}
  virtual bool FormKeyPress(QKeyEvent*) { return false; }
  void showEvent(QShowEvent* e) override;
  // Esc closes only the windows that give it a command (the single windows' and the
  // editors' Sair1): a dialog's own Esc, which would close any of them, is not used.
  void keyPressEvent(QKeyEvent* e) override;
  // The layout of the window, for bases that add a strip below the toolbar.
  QVBoxLayout* toolBarLayout() const { return toolBarLayout_; }

 private:
  QWidget* client_ = nullptr;
  QVBoxLayout* toolBarLayout_ = nullptr;
  widgets::KeyNavigator* keys_ = nullptr;
  QHash<QToolButton*, QAction*> buttonActions_;
};

namespace frame {

// The data module's grid styles (all twelve elements) as a grid look, and applied
// to a grid.
widgets::GridLook gridLook(const GridStyles& styles);
void applyGridStyles(widgets::DbGrid* grid);

}  // namespace frame
