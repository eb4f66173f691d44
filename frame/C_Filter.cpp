/*
 * Makes Enter move on to the next control or grid cell, and provides a dialog that applies this to
 * its own controls. The dialog filters events of the whole application, so it sees a key press
 * before the focused widget does, and it passes plain Enter to MoveEnter. Its OK and Cancel
 * handlers both just close it.
 */
#include "frame/C_Filter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Application.h"

namespace frame {

// Returns true when the key is used up, even if nothing could move, and false when the widget
// should still receive it: with no focus, or in a memo that keeps Enter for line breaks.
bool MoveEnter(QWidget* foco, bool memoQuebraLinha) {
  if (!foco) return false;
  if (auto* view = qobject_cast<QAbstractItemView*>(foco)) {
    QAbstractItemModel* m = view->model();
    const QModelIndex atual = view->currentIndex();
    if (!m || !atual.isValid() || m->columnCount(atual.parent()) == 0) return true;
    // Wraps within the same row: with 3 columns, column 0 leads to 1, and column 2 leads to (2 +
    // 1) % 3 = 0.
    const int coluna = (atual.column() + 1) % m->columnCount(atual.parent());
    view->setCurrentIndex(m->index(atual.row(), coluna, atual.parent()));
    return true;
  }
  if (memoQuebraLinha && (qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QTextEdit*>(foco)))
    return false;
  if (QWidget* janela = foco->window()) {
    // The focus chain is a ring, so the search ends at the latest when it is back at foco.
    // Disabled or hidden widgets, those without tab focus and those outside this window are passed
    // over.
    QWidget* proximo = foco->nextInFocusChain();
    while (proximo && proximo != foco &&
           !(proximo->isEnabled() && proximo->isVisibleTo(janela) &&
             (proximo->focusPolicy() & Qt::TabFocus) && janela->isAncestorOf(proximo)))
      proximo = proximo->nextInFocusChain();
    if (proximo && proximo != foco) proximo->setFocus(Qt::TabFocusReason);
  }
  return true;
}

}  // namespace frame

TFilter::TFilter(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Filter"));
  setWindowTitle(QStringLiteral("Filter"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(false);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; }"));
  B_OK = new QToolButton(ToolBar1);
  B_OK->setObjectName(QStringLiteral("B_OK"));
  B_OK->setText(QStringLiteral("&OK"));
  B_Cancela = new QToolButton(ToolBar1);
  B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
  B_Cancela->setText(QStringLiteral("&Cancela"));
  ToolBar1->addWidget(B_OK);
  ToolBar1->addWidget(B_Cancela);
  raiz->addWidget(ToolBar1);
  raiz->addStretch();

  // Wraps a handler so that its exception reaches handleException instead of escaping into Qt's
  // event dispatch.
  auto guarda = [this](void (TFilter::*h)()) {
    return [this, h] {
      try {
        (this->*h)();
      } catch (...) {
        frame::ApplicationObject::handleException(this, std::current_exception());
      }
    };
  };
  connect(B_OK, &QToolButton::clicked, this, guarda(&TFilter::B_OKClick));
  connect(B_Cancela, &QToolButton::clicked, this, guarda(&TFilter::B_CancelaClick));
  qApp->installEventFilter(this);
}

void TFilter::B_OKClick() { close(); }

void TFilter::B_CancelaClick() { close(); }

bool TFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* k = static_cast<QKeyEvent*>(event);
    // The filter is installed on qApp, so the window check is what keeps it from taking Enter in
    // other windows.
    if (w && w->window() == this && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        k->modifiers() == Qt::NoModifier)
      return frame::MoveEnter(QApplication::focusWidget() ? QApplication::focusWidget() : w, true);
  }
  return QDialog::eventFilter(watched, event);
}
