/*
 * Builds the base of a resizable window that can be left by its exit button, its context menu or
 * Esc. The menu entry clicks the button, so the three ways end in B_SairClick.
 */
#include "frame/C_Form.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

// Enter goes to the next column in a grid and leaves a memo instead of breaking the line.
widgets::KeyPolicy TF_Single_Form::keyPolicy() {
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::MoveOn;
  return p;
}

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);

  B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                         QStringLiteral("Cerra la pantalla"));
  connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  Sair1 = PopupMenu3->addAction(QStringLiteral("&Salir"));
  Sair1->setObjectName(QStringLiteral("Sair1"));
  Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
  Sair1->setShortcutContext(Qt::WindowShortcut);
  // Ties the action to the window, so that Esc works while the popup menu is closed.
  addAction(Sair1);
  connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu3->popup(mapToGlobal(p)); });

  setKeyPolicy(keyPolicy());
  // Called during construction, so C++ picks this class's version; an override in a derived window
  // is not reached from here.
  FormCreate();
}

void TF_Single_Form::FormCreate() { QApplication::processEvents(); }

void TF_Single_Form::Sair1Click() { B_Sair->click(); }
