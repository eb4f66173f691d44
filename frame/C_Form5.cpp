/*
 * Builds a resizable window on TF_Global_Form5 with an exit button, a context menu and an Esc
 * shortcut that all lead to B_SairClick. The constructor sets up controls and keys first and calls
 * FormCreate last, which processes pending events.
 */
#include "frame/C_Form5.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

// Enter goes to the next column in a grid but stays a line break inside a memo.
widgets::KeyPolicy TF_Single_Form5::keyPolicy() {
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::LineBreak;
  return p;
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);

  B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                         QStringLiteral("Fechar a tela"));
  B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
  Sair1->setObjectName(QStringLiteral("Sair1"));
  Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
  Sair1->setShortcutContext(Qt::WindowShortcut);
  // The window holds the action too; a closed popup menu alone would not react to Esc.
  addAction(Sair1);
  connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu3->popup(mapToGlobal(p)); });

  setKeyPolicy(keyPolicy());
  // Runs this class's FormCreate even for a derived window, whose own part is not constructed yet.
  FormCreate();
}

void TF_Single_Form5::FormCreate() { QApplication::processEvents(); }

// Going through click() means that a disabled exit button also blocks Esc and the menu entry.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }
