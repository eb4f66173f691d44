/*
 * Builds the frame shared by the windows: a vertical layout with the toolbar strip on top and a
 * client widget below, plus one key navigator for the window. Toolbar buttons are recorded in
 * buttonActions_ with the action the toolbar made for them, and placing, hiding and removing a
 * button all go through that record. Showing the window leads to FormShow. The functions at the
 * end turn the data module's styles into a grid look.
 */
#include "frame/bases/C_Global_Form.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/bases/GridStyles.h"
#include "frame/U_Datamodule_Library.h"

namespace {

QWidget* whitePanel(const QString& name, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  // A plain child widget does not paint its palette's Window colour unless this is on, so the
  // white set below would not show.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  w->setPalette(p);
  return w;
}

}  // namespace

TF_Global_Form::TF_Global_Form(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("<Inserir um Título>"));
  // This replaces the whole set of flags, so a descendant that wants another button in the title
  // bar has to pass the full set again.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  Panel_ToolBar = whitePanel(QStringLiteral("Panel_ToolBar"), this);
  toolBarLayout_ = new QVBoxLayout(Panel_ToolBar);
  toolBarLayout_->setContentsMargins(0, 0, 0, 0);
  toolBarLayout_->setSpacing(0);

  Panel_TopToolBar = whitePanel(QStringLiteral("Panel_TopToolBar"), Panel_ToolBar);
  Panel_TopToolBar->setFixedHeight(5);
  toolBarLayout_->addWidget(Panel_TopToolBar);

  ToolBar1 = new QToolBar(Panel_ToolBar);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
  toolBarLayout_->addWidget(ToolBar1);

  Bevel_Panel = new QFrame(Panel_ToolBar);
  Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
  Bevel_Panel->setFrameShape(QFrame::HLine);
  Bevel_Panel->setFrameShadow(QFrame::Sunken);
  toolBarLayout_->addWidget(Bevel_Panel);

  outer->addWidget(Panel_ToolBar);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("ClientArea"));
  // The stretch of 1 gives the client area the spare height; the toolbar strip above has stretch
  // 0.
  outer->addWidget(client_, 1);

  widgets::KeyPolicy none;
  none.enterMovesOn = false;
  keys_ = new widgets::KeyNavigator(this, none);
  // The virtual call is made when a key arrives, not here, so it reaches a descendant's
  // FormKeyPress.
  keys_->keyPress = [this](QKeyEvent* e) { return FormKeyPress(e); };
}

TF_Global_Form::~TF_Global_Form() {
  // Before the controls go (the QWidget destructor frees them, and the focus moves
  // meanwhile): no handler of the application's signals runs on a window that is
  // being destroyed.
  if (QCoreApplication* app = QCoreApplication::instance()) disconnect(app, nullptr, this, nullptr);
}

QToolButton* TF_Global_Form::addToolButton(const QString& name, const QString& caption,
                                           const QString& hint, QToolButton* before) {
  auto* b = new QToolButton(ToolBar1);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setMinimumSize(70, 26);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A `before` that was not added through this method has no entry, so the lookup gives null and
  // the new button goes to the end, as with a null `before`.
  QAction* at = before ? buttonActions_.value(before) : nullptr;
  QAction* a = at ? ToolBar1->insertWidget(at, b) : ToolBar1->addWidget(b);
  buttonActions_.insert(b, a);
  return b;
}

QToolButton* TF_Global_Form::toolButton(const QString& name) const {
  return ToolBar1->findChild<QToolButton*>(name);
}

void TF_Global_Form::setToolButtonVisible(QToolButton* b, bool visible) {
  // A button without an entry is left as it is.
  if (QAction* a = buttonActions_.value(b)) a->setVisible(visible);
}

void TF_Global_Form::removeToolButton(QToolButton* b) {
  // take() drops the entry first, so a second call with the same pointer finds nothing and does
  // not touch the button.
  if (QAction* a = buttonActions_.take(b)) {
    ToolBar1->removeAction(a);
    // Deletion waits for the event loop, so a button can be removed from within its own click
    // handler.
    b->deleteLater();
  }
}

void TF_Global_Form::setKeyPolicy(const widgets::KeyPolicy& p) { keys_->setPolicy(p); }

void TF_Global_Form::B_SairClick() { close(); }

void TF_Global_Form::keyPressEvent(QKeyEvent* e) {
  // Only a bare Esc is held back from QDialog; ignoring the event lets it travel on to a parent.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    e->ignore();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_Global_Form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window, and do not run FormShow. Hiding and showing the window from the program runs it again.
  if (!e->spontaneous()) FormShow();
}

namespace frame {

widgets::GridLook gridLook(const GridStyles& s) {
  // The element is filled by position: background, text, font.
  auto el = [](const GridStyle& g) {
    return widgets::GridLook::Element{g.background, g.text, g.font};
  };
  widgets::GridLook l;
  l.content = el(s.content);
  l.evenRows = el(s.evenRows);
  l.oddRows = el(s.oddRows);
  l.header = el(s.header);
  l.selection = el(s.selection);
  l.inactiveSelection = el(s.inactiveSelection);
  l.footer = el(s.footer);
  l.group = el(s.group);
  l.groupByBox = el(s.groupByBox);
  l.indicator = el(s.indicator);
  l.preview = el(s.preview);
  l.bandHeader = el(s.bandHeader);
  // The style sheets give even and odd rows styles of their own.
  l.alternateRows = true;
  return l;
}

// A null grid is ignored, and without a data module the standard styles are used.
void applyGridStyles(widgets::DbGrid* grid) {
  if (!grid) return;
  grid->setLook(gridLook(DataModule_Library ? DataModule_Library->Main_StyleRepository
                                            : GridStyles::standard()));
}

}  // namespace frame
