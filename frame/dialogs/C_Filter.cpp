/*
 * Makes Enter move through a dialog instead of pressing a button. TFilter watches the whole
 * application's key presses, picks out those of its own window and hands them to MoveEnter, which
 * moves the cell or the focus.
 */
#include "frame/dialogs/C_Filter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "frame/Application.h"
#include "ui_C_Filter.h"

namespace frame {

bool MoveEnter(QWidget* foco, bool memoQuebraLinha) {
  if (!foco) return false;
  if (auto* view = qobject_cast<QAbstractItemView*>(foco)) {
    QAbstractItemModel* m = view->model();
    const QModelIndex atual = view->currentIndex();
    // Without a current cell nothing moves, yet the key counts as taken; the column check also
    // keeps the modulo below from dividing by zero.
    if (!m || !atual.isValid() || m->columnCount(atual.parent()) == 0) return true;
    // With 4 columns, column 1 goes to 2 and column 3 to (3 + 1) % 4 = 0, in the same row.
    const int coluna = (atual.column() + 1) % m->columnCount(atual.parent());
    view->setCurrentIndex(m->index(atual.row(), coluna, atual.parent()));
    return true;
  }
  if (memoQuebraLinha && (qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QTextEdit*>(foco)))
    return false;
  if (QWidget* janela = foco->window()) {
    // The focus chain is a ring, so the walk ends back at foco when no other control qualifies,
    // and the focus then stays.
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

TFilter::TFilter(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFilter>()) {
  ui_->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  ToolBar1 = ui_->ToolBar1;
  B_OK = ui_->B_OK;
  B_Cancela = ui_->B_Cancela;

  // An exception must not travel through Qt's event loop, so each click handler ends in this
  // catch.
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

TFilter::~TFilter() = default;

void TFilter::B_OKClick() { close(); }

void TFilter::B_CancelaClick() { close(); }

bool TFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* k = static_cast<QKeyEvent*>(event);
    if (w && w->window() == this && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        k->modifiers() == Qt::NoModifier)
      return frame::MoveEnter(QApplication::focusWidget() ? QApplication::focusWidget() : w, true);
  }
  return QDialog::eventFilter(watched, event);
}
