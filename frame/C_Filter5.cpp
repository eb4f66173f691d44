/*
 * Provides a bare dialog with OK and Cancel buttons that end in accept or reject, and in which
 * Enter moves to the next control. Both buttons first take the focus away from the edited control,
 * so its exit handling runs before the dialog closes. Keys are caught by an application-wide event
 * filter limited to this window.
 */
#include "frame/C_Filter5.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Application.h"
#include "frame/C_Filter.h"

TFilter5::TFilter5(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Filter5"));
  setWindowTitle(QStringLiteral("Filter5"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  SpeedButton2 = new QToolButton(this);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  SpeedButton2->setText(QStringLiteral("&OK"));
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("&Cancela"));
  barra->addWidget(SpeedButton2);
  barra->addWidget(SpeedButton1);
  barra->addStretch();
  raiz->addLayout(barra);
  raiz->addStretch();

  auto guarda = [this](void (TFilter5::*h)()) {
    return [this, h] {
      try {
        (this->*h)();
      } catch (...) {
        frame::ApplicationObject::handleException(this, std::current_exception());
      }
    };
  };
  connect(SpeedButton2, &QToolButton::clicked, this, guarda(&TFilter5::SpeedButton2Click));
  connect(SpeedButton1, &QToolButton::clicked, this, guarda(&TFilter5::SpeedButton1Click));
  qApp->installEventFilter(this);
}

// A tool button does not take the focus on a mouse click by default, so without this step the
// edited control would still hold it while the dialog closes.
void TFilter5::tiraFoco() {
  // Moving the focus away runs the focused control's exit (a pending edit is
  // written to its field).
  if (QWidget* w = focusWidget()) w->clearFocus();
}

void TFilter5::SpeedButton2Click() {
  tiraFoco();
  accept();
}

// Cancelling clears the focus as well, so a pending edit ends the same way as with OK; the
// difference lies in the dialog's result.
void TFilter5::SpeedButton1Click() {
  tiraFoco();
  reject();
}

// Plain Enter is consumed whatever MoveEnter returns. Passing false makes Enter leave a multi-line
// editor too instead of breaking the line.
bool TFilter5::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* k = static_cast<QKeyEvent*>(event);
    if (w && w->window() == this && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        k->modifiers() == Qt::NoModifier) {
      // No focused control: the key is taken and nothing moves.
      frame::MoveEnter(QApplication::focusWidget(), false);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
