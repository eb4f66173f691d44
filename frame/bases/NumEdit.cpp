/*
 * Turns a line edit into a number field whose text is the single store of the value: Value parses
 * it and setValue rewrites it. Each key press is checked against the text, the caret and the
 * selection before the base class may insert anything. Gaining the focus normalises and selects
 * the text; losing it checks the range and either completes the exit or takes the focus back.
 * While unfocused, the grouped form is painted without touching the text.
 */
#include "frame/bases/NumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionFrame>

namespace {

// The separators are the Brazilian ones whatever the machine's settings.
const QChar kDecimal = QLatin1Char(',');

QLocale ptBR(bool grouping) {
  QLocale l(QLocale::Portuguese, QLocale::Brazil);
  l.setNumberOptions(grouping ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
  return l;
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
  QLineEdit::setAlignment(alignment_ | Qt::AlignVCenter);
  setText(fixedText(0, decimals_));
}

void TNumEdit::setAlignment(Qt::Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  QLineEdit::setAlignment(a | Qt::AlignVCenter);
  if (hasFocus()) selectAll();
}

// The value is read before the count changes and written back after it, which rounds the text:
// 1,26 becomes 1,3 with one decimal, and a later return to two gives 1,30.
void TNumEdit::setDecimals(int d) {
  const double v = Value();
  decimals_ = std::clamp(d, 0, 255);
  setValue(v);
}

void TNumEdit::setShowSeparator(bool on) {
  if (on == showSeparator_) return;
  showSeparator_ = on;
  update();
}

// Other characters are dropped, grouping points included: "-1.234,50" collects "01234.50" and
// gives -1234.5. The initial "0" makes ",5" read as 0.5 and an empty text as 0.
double TNumEdit::parse(const QString& text) {
  QString result = QStringLiteral("0");
  bool sep = false;
  for (QChar c : text) {
    if (c.isDigit() && c.unicode() < 128) {
      result += c;
    } else if (c == kDecimal && !sep) {
      result += QLatin1Char('.');
      sep = true;
    }
  }
  double v = QLocale::c().toDouble(result);
  if (result != QLatin1String("0") && text.startsWith(QLatin1Char('-'))) v = -v;
  return v;
}

QString TNumEdit::fixedText(double v, int decimals) {
  return ptBR(false).toString(v, 'f', decimals);
}

double TNumEdit::Value() const {
  // A text equal to the object name counts as 0; otherwise a name such as "Edit1" would read as 1.
  if (!objectName().isEmpty() && text() == objectName()) return 0;
  return parse(text());
}

void TNumEdit::setValue(double v) {
  setText(fixedText(v, decimals_));
  if (hasFocus()) selectAll();
  update();
}

QString TNumEdit::formattedText() const {
  return ptBR(showSeparator_).toString(Value(), 'f', decimals_);
}

bool TNumEdit::inRange(double v) const {
  // Two zero limits mean no limit; otherwise both ends belong to the range.
  return (min_ == 0 && max_ == 0) || (min_ <= v && v <= max_);
}

void TNumEdit::beep() { QApplication::beep(); }

void TNumEdit::keyPressEvent(QKeyEvent* e) {
  const QString typed = e->text();
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Keys that type no character (arrows, Home, Delete, ...) are the edit's own.
  const bool backspace = e->key() == Qt::Key_Backspace;
  const bool clipboard =
      ctrl && (e->key() == Qt::Key_C || e->key() == Qt::Key_V || e->key() == Qt::Key_X);
  if (!backspace && !clipboard && (typed.isEmpty() || ctrl || typed[0].unicode() < 32)) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  // Backspace and the clipboard keys get a null character, so the digit, sign and separator tests
  // below are all false for them.
  QChar key = backspace || clipboard ? QChar() : typed[0];
  if (key == QLatin1Char(',') || key == QLatin1Char('.')) key = kDecimal;
  const bool digit = key.isDigit() && key.unicode() < 128;
  const bool minus = key == QLatin1Char('-');
  const bool separator = key == kDecimal;
  const QString t = text();
  const int caret = cursorPosition();
  const bool selection = hasSelectedText();
  const bool allSelected = selection && selectedText().size() == t.size();

  // With the caret before the "-" of a negative number, any key but the sign is refused, since a
  // digit there would land ahead of the sign.
  if (!(digit || minus || separator || backspace || clipboard) ||
      (Value() < 0 && caret == 0 && !selection && !minus) || (separator && decimals_ == 0)) {
    beep();
    return;
  }
  // The sign key toggles the sign wherever the caret is, and the caret moves along with its digit;
  // a zero stays as it is. When all is selected, the "-" replaces the text further down.
  if (minus && !allSelected) {
    const double v = Value();
    if (v > 0) {
      setText(QStringLiteral("-") + t);
      setCursorPosition(caret + 1);
    } else if (v < 0) {
      setText(t.mid(1));
      setCursorPosition(std::max(0, caret - 1));
    }
    return;
  }
  const int sepAt = int(t.indexOf(kDecimal));
  if (separator && !allSelected) {
    if (sepAt >= 0) {
      setCursorPosition(sepAt + 1);
      return;
    }
    // Digits beyond the allowed decimals are cut before the separator goes in: with two decimals,
    // "12345" and the caret after the 1 become "123" and then "1,23".
    if (t.size() - caret > decimals_) {
      setText(t.left(caret + decimals_));
      setCursorPosition(caret);
    }
    insert(QString(kDecimal));
    return;
  }
  // Full decimals are overtyped: in "1,23" with the caret after the comma, a 9 first drops the 3
  // and then gives "1,92". At the end of the text there is no place left, so the key is refused.
  if (!separator && !minus && sepAt >= 0 && caret > sepAt && t.size() - sepAt - 1 >= decimals_ &&
      !selection) {
    if (caret < t.size()) {
      setText(t.left(t.size() - 1));
      setCursorPosition(caret);
    } else if (!backspace) {
      beep();
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
  setText(fixedText(Value(), decimals_));
  QLineEdit::focusInEvent(e);
  selectAll();
  // The click that brings the focus is handled after this event and would clear the selection, so
  // mousePressEvent selects once more.
  selectOnClick_ = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
  QLineEdit::mousePressEvent(e);
  if (selectOnClick_) {
    selectAll();
    selectOnClick_ = false;
  }
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  const Qt::FocusReason r = e->reason();
  // A window switch, a popup or the menu bar is no exit, so neither the range check nor OnExit
  // runs.
  if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
    return;
  if (inRange(Value())) {
    update();
    if (OnExit) OnExit();
    return;
  }
  if (OnOutOfRange)
    OnOutOfRange(*this);
  else
    beep();
  // Taking the focus back runs focusInEvent again, with a reason that leaves selectOnClick_ off.
  if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
  selectAll();
}

void TNumEdit::paintEvent(QPaintEvent* e) {
  if (hasFocus()) {
    QLineEdit::paintEvent(e);
    return;
  }
  // The base class would draw the plain text, so the frame and the formatted text are drawn here.
  QPainter p(this);
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
  const QRect r =
      style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).adjusted(2, 0, -2, 0);
  p.setPen(isEnabled() ? palette().color(QPalette::Text)
                       : palette().color(QPalette::Disabled, QPalette::Text));
  p.setFont(font());
  p.drawText(r, int(alignment_ | Qt::AlignVCenter), formattedText());
}
