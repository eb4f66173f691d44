/*
 * Builds a single window by handing the button and menu setup to MontaJanelaUnica, then swaps the
 * key policy of the base for its own.
 */
#include "frame/bases/C_Form.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include "frame/bases/WindowChrome.h"

widgets::KeyPolicy TF_Single_Form::keyPolicy() {
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::MoveOn;
  return p;
}

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent) {
  frame::MontaJanelaUnica(*this, QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"));

  setKeyPolicy(keyPolicy());
  FormCreate();
}

// Queued events are delivered here while a descendant's constructor has yet to run.
void TF_Single_Form::FormCreate() { QApplication::processEvents(); }

void TF_Single_Form::Sair1Click() { B_Sair->click(); }
