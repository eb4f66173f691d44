/*
 * Builds the translated counterpart of the single window: MontaJanelaUnica first, then the look of
 * the exit button, then the key policy.
 */
#include "frame/bases/C_Form5.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include "frame/bases/WindowChrome.h"

widgets::KeyPolicy TF_Single_Form5::keyPolicy() {
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::LineBreak;
  return p;
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
  frame::MontaJanelaUnica(*this, QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"));
  // B_Sair must already be set, so this stays after MontaJanelaUnica.
  B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  // A text-only style would hide the icon set above.
  B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

  setKeyPolicy(keyPolicy());
  FormCreate();
}

void TF_Single_Form5::FormCreate() { QApplication::processEvents(); }

void TF_Single_Form5::Sair1Click() { B_Sair->click(); }
