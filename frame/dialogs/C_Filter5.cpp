/*
 * A dialog base whose two buttons end it as accepted or rejected, each after the focus has left
 * the current control. Its filter on the application takes Return without modifiers before a
 * control of the dialog sees it and lets MoveEnter choose the next place.
 */
#include "frame/dialogs/C_Filter5.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

#include "frame/Application.h"
#include "frame/dialogs/C_Filter.h"
#include "ui_C_Filter5.h"

TFilter5::TFilter5(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFilter5>()) {
  ui_->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  SpeedButton2 = ui_->SpeedButton2;
  SpeedButton1 = ui_->SpeedButton1;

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

TFilter5::~TFilter5() = default;

void TFilter5::tiraFoco() {
  // Moving the focus away runs the focused control's exit (a pending edit is
  // written to its field).
  if (QWidget* w = focusWidget()) w->clearFocus();
}

void TFilter5::SpeedButton2Click() {
  // Has to come before accept(): the caller of exec() goes on once the dialog is closed, and the
  // pending edit must be in its field by then.
  tiraFoco();
  accept();
}

void TFilter5::SpeedButton1Click() {
  tiraFoco();
  reject();
}

bool TFilter5::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* k = static_cast<QKeyEvent*>(event);
    if (w && w->window() == this && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        k->modifiers() == Qt::NoModifier) {
      // No focused control: the key is taken and nothing moves.
      frame::MoveEnter(QApplication::focusWidget(), false);
      // Taken whatever MoveEnter answers; with false passed above, a multi-line editor gets no
      // line break either and the focus moves on.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
