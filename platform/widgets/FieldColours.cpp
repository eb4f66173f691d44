/*
 * Turns a field state into a pair of colours and puts a control into that state. applyFieldState
 * settles enabled and read-only first, then hands the state's colours to paintField, which writes
 * them into the control's palette through paintPalette or, for a data-aware control in its
 * view-only look, leaves them with the control.
 */
#include "platform/widgets/FieldColours.h"

#include <QWidget>

#include "platform/widgets/DbControls.h"

namespace widgets {

const FieldColours& FieldColours::standard() {
  static const FieldColours c;
  return c;
}

QColor FieldColours::background(FieldState s) const {
  switch (s) {
    case FieldState::Editable:
      return window;
    case FieldState::Locked:
    case FieldState::Disabled:
      return menu;
    case FieldState::Highlighted:
      return highlight;
    case FieldState::LockedFace:
      return btnFace;
  }
  return window;
}

QColor FieldColours::text(FieldState s) const {
  switch (s) {
    case FieldState::Disabled:
    case FieldState::LockedFace:
      return grayText;
    default:
      return windowText;
  }
}

void paintPalette(QPalette& p, const QColor& background, const QColor& text) {
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    if (background.isValid()) {
      // Both roles are set because entry fields fill themselves with Base, while plain widgets and
      // labels use Window; the text pair below follows the same split.
      p.setColor(group, QPalette::Base, background);
      p.setColor(group, QPalette::Window, background);
    }
    if (text.isValid()) {
      p.setColor(group, QPalette::Text, text);
      p.setColor(group, QPalette::WindowText, text);
    }
  }
}

void paintField(QWidget* control, const QColor& background, const QColor& text) {
  if (!control) return;
  if (DbControl* c = dynamic_cast<DbControl*>(control); c && c->showsViewOnlyLook()) {
    c->paintBehindViewOnly(background, text);
    return;
  }
  QPalette p = control->palette();
  paintPalette(p, background, text);
  control->setPalette(p);
  // An invalid background also switches the fill off, so a colour painted earlier doesn't stay
  // behind as a filled rectangle.
  control->setAutoFillBackground(background.isValid());
}

void applyFieldState(QWidget* control, FieldState state, const FieldColours& colours) {
  if (!control) return;
  const bool writable = state == FieldState::Editable || state == FieldState::Highlighted;
  if (state == FieldState::Disabled)
    control->setEnabled(false);
  else if (writable)
    control->setEnabled(true);
  // Disabled leaves the read-only flag as it was. In turn, Locked and LockedFace leave a disabled
  // control disabled; only a writable state enables it again.
  if (state != FieldState::Disabled) {
    if (DbControl* c = dynamic_cast<DbControl*>(control))
      c->setReadOnly(!writable);
    else if (control->metaObject()->indexOfProperty("readOnly") >= 0)
      control->setProperty("readOnly", !writable);
  }
  paintField(control, colours.background(state), colours.text(state));
}

}  // namespace widgets
