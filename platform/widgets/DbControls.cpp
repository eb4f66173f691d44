/*
 * Ties Qt input widgets to one field of a data source and carries values both ways. Signals of the
 * source lead to refresh(), which calls the control's load() and then applyEditable(). A user
 * change passes through beginChange(), which brings the source into edit state, and ends in
 * writeValue(); edits and memos first park it behind modified_ until runExit() calls commit(). The
 * flags loading_ and writing_ keep a reload from passing for typing and a write from reloading the
 * control. The free functions at the top turn field values into pt-BR text and back.
 */
#include "platform/widgets/DbControls.h"

#include "platform/widgets/FieldColours.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace widgets {

namespace {

// While the focus is put back on a control whose exit failed, the control that was
// about to get it loses it again without ever having had it: no exit step for it.
bool g_restoringFocus = false;

// Lets sameValue() compare by number as soon as one side is numeric; strings holding digits do not
// count as numeric here.
bool isNumericVariant(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
      return true;
    default:
      return false;
  }
}

// Treats an empty string like NULL, so a text field holding "" and one holding NULL look the same
// to editText() and sameValue().
bool blank(const QVariant& v) {
  return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Decimals an edit shows for a number format such as "###,##0.00" (-1: as needed).
int formatDecimals(const QString& format) {
  // Sections after a semicolon are ignored: "###,##0.00;-0.0" is cut to "###,##0.00", whose two
  // digits after the dot give 2. A format without a dot, such as "0", gives 0.
  const QString f = format.section(QLatin1Char(';'), 0, 0);
  const int dot = int(f.indexOf(QLatin1Char('.')));
  if (dot < 0) return f.isEmpty() ? -1 : 0;
  int n = 0;
  for (int i = dot + 1; i < f.size(); ++i)
    if (f[i] == QLatin1Char('0') || f[i] == QLatin1Char('#')) ++n;
  return n;
}

// Group separators are left out so that 1234.5 shows as "1234,5", which is easier to edit than
// "1.234,5".
QLocale ptBR() {
  QLocale l(QLocale::Portuguese, QLocale::Brazil);
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l;
}

}  // namespace

// --- texts -----------------------------------------------------------------

QString editText(const data::Field& f) {
  const QVariant v = f.value();
  if (blank(v)) return QString();
  switch (f.dataType()) {
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
      return QString::number(v.toLongLong());
    case data::FieldType::Float: {
      const double d = v.toDouble();
      const int dec = formatDecimals(f.displayFormat());
      if (dec >= 0) return ptBR().toString(d, 'f', dec);
      // Without a format the number is written with ten decimals and trimmed: 1234.5 becomes
      // "1234,5000000000" and then "1234,5", while 3 becomes "3,0000000000", then "3," and finally
      // "3". The test for the comma keeps the zeros of a whole number such as "100" from being
      // cut.
      QString s = ptBR().toString(d, 'f', 10);
      if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
      }
      return s;
    }
    case data::FieldType::Date:
    case data::FieldType::DateTime:
    case data::FieldType::Time:
      return f.displayText();
    default:
      return f.asString();
  }
}

// The counterpart of editText(), chosen by the type of the field and not by the look of the text.
// It never touches the field, so a throw leaves the stored value as it was and the caller still
// holds the typed text.
QVariant parseEditText(const data::Field& f, const QString& text) {
  const QString t = text.trimmed();
  switch (f.dataType()) {
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
    case data::FieldType::Float: {
      if (t.isEmpty()) return QVariant();
      QString s = t;
      // Dots are taken as thousands separators and the comma as the decimal sign: "1.234,56"
      // becomes "1234,56" and then "1234.56", which the C locale reads. The order matters, since
      // removing dots last would also remove the decimal point just put in.
      s.remove(QLatin1Char('.'));
      s.replace(QLatin1Char(','), QLatin1Char('.'));
      bool ok = false;
      const double d = QLocale::c().toDouble(s, &ok);
      // The conversion also accepts words such as "inf" and "nan", hence the check for a finite
      // number.
      if (!ok || !std::isfinite(d))
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor numérico válido").arg(t).toStdString());
      if (f.dataType() != data::FieldType::Float) {
        // Whole numbers may be typed with decimals of zero: "5,0" is stored as 5, while "5,5" is
        // refused.
        if (d != std::floor(d))
          throw std::invalid_argument(
              QStringLiteral("'%1' não é um número inteiro válido").arg(t).toStdString());
        return QVariant(qlonglong(d));
      }
      return QVariant(d);
    }
    case data::FieldType::Date:
    case data::FieldType::DateTime: {
      // A text without a digit is an empty date, for instance the bare separators "//" that an
      // input mask leaves behind.
      if (!t.contains(QRegularExpression(QStringLiteral("\\d")))) return QVariant();
      QDate d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
      // The strict pattern needs two-digit days and months; the second try takes the part before
      // the first blank, so that "5/3/2024" is read as 5 March 2024.
      if (!d.isValid())
        d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("d/M/yyyy"));
      if (!d.isValid())
        throw std::invalid_argument(
            QStringLiteral("'%1' não é uma data válida").arg(t).toStdString());
      if (f.dataType() == data::FieldType::Date) return QVariant(d);
      // The time is the part after the first blank, with or without seconds: "05/03/2024 14:30"
      // fails the first pattern and matches the second. A date typed alone gets midnight.
      QTime tm = QTime::fromString(t.section(QLatin1Char(' '), 1, 1), QStringLiteral("hh:mm:ss"));
      if (!tm.isValid())
        tm = QTime::fromString(t.section(QLatin1Char(' '), 1, 1), QStringLiteral("hh:mm"));
      return QVariant(QDateTime(d, tm.isValid() ? tm : QTime(0, 0)));
    }
    default:
      // Uses the text as typed and not the trimmed copy, so blanks at either end of a string are
      // kept.
      return text.isEmpty() ? QVariant() : QVariant(text);
  }
}

bool sameValue(const QVariant& a, const QVariant& b) {
  // Blank values are settled first, because a NULL variant would convert to 0 or "" below and
  // could then equal a real value.
  if (blank(a) || blank(b)) return blank(a) && blank(b);
  if (isNumericVariant(a) || isNumericVariant(b)) {
    bool oa = false, ob = false;
    const double da = a.toDouble(&oa), db = b.toDouble(&ob);
    // Numbers are compared only when both sides convert, so 1 equals "1"; the number 1 and the
    // text "S" fall through to the string comparison and differ.
    if (oa && ob) return da == db;
  }
  return a.toString() == b.toString();
}

// Walks the mask with i and the text with k. For "99-9999;_" and "123456" the two digits are
// copied, the dash is added without using up the 3, and the rest follows: "12-3456". The text
// "12-3456" gives the same result, as its own dash is consumed. The walk ends with the text, so
// "12" stays "12" without a trailing dash.
QString maskedText(const QString& inputMask, const QString& text) {
  if (inputMask.isEmpty() || text.isEmpty()) return text;
  // The mask proper ends at its first unescaped semicolon (the blank character follows).
  static const QString posicoes = QStringLiteral("AaNnXx90DdHhBb#");
  static const QString modificadores = QStringLiteral("<>!{}[]");
  QString out;
  int k = 0;
  for (int i = 0; i < inputMask.size() && k < text.size(); ++i) {
    QChar c = inputMask[i];
    if (c == QLatin1Char(';')) break;
    bool literal = true;
    // A backslash makes the next mask character a literal, even one that would otherwise be a
    // position or the ending semicolon.
    if (c == QLatin1Char('\\') && i + 1 < inputMask.size()) {
      c = inputMask[++i];
    } else if (modificadores.contains(c)) {
      // Modifiers such as ">" take up no place in the output and use up no character of the text.
      continue;
    } else if (posicoes.contains(c)) {
      literal = false;
    }
    if (literal) {
      out += c;
      if (text[k] == c) ++k;
    } else {
      out += text[k++];
    }
  }
  return out;
}

// --- DbControl -------------------------------------------------------------

DbControl::DbControl(QWidget* self) : self_(self) {}

// The widget base class is destroyed after this part, so connections with self_ as their context
// would still be live here. Their lambdas hold this pointer and must be cut now.
DbControl::~DbControl() {
  for (auto& c : connections_) QObject::disconnect(c);
  if (source_) source_->unregisterControl(this);
}

void DbControl::bind(DataSource* source, const QString& fieldName) {
  fieldName_ = fieldName;
  setDataSource(source);
}

// The old source is told before the pointer changes, since afterwards it could no longer be
// reached. The signals are connected before the first refresh(), and a null source leaves the
// control blank and not writable.
void DbControl::setDataSource(DataSource* source) {
  if (source_) source_->unregisterControl(this);
  source_ = source;
  if (source_) source_->registerControl(this);
  connectSource();
  refresh();
  applyViewOnlyLook();
}

void DbControl::setDataField(const QString& name) {
  fieldName_ = name;
  refresh();
}

data::Field* DbControl::field() const { return source_ ? source_->field(fieldName_) : nullptr; }

void DbControl::setReadOnly(bool on) {
  readOnly_ = on;
  applyEditable();
}

// Asked again at each change instead of being stored, because the state of the source and the
// field can change between two keystrokes.
bool DbControl::canWrite() const {
  if (readOnly_ || !source_ || !source_->canModify()) return false;
  data::Field* f = field();
  return f && !f->readOnly();
}

void DbControl::connectSource() {
  for (auto& c : connections_) QObject::disconnect(c);
  connections_.clear();
  if (!source_) return;
  auto reload = [this] { refresh(); };
  // No data set any more (it is being destroyed, its own parts gone already): the
  // control goes blank without its change signals, whose handlers would reach it.
  auto replaced = [this] {
    if (source_->dataSet()) {
      refresh();
      return;
    }
    const QSignalBlocker mudo(self_);
    refresh();
  };
  connections_ << QObject::connect(source_, &DataSource::dataSetReplaced, self_, replaced)
               << QObject::connect(source_, &DataSource::dataSetChanged, self_, reload)
               << QObject::connect(source_, &DataSource::scrolled, self_, reload)
               << QObject::connect(source_, &DataSource::readOnlyChanged, self_,
                                   [this] {
                                     applyEditable();
                                     applyViewOnlyLook();
                                   })
               << QObject::connect(source_, &DataSource::stateChanged, self_,
                                   [this] {
                                     // Entering edit state from beginChange() may announce a state
                                     // change; reloading then would overwrite the character just
                                     // typed with the old field value.
                                     if (!writing_) refresh();
                                   })
               << QObject::connect(source_, &DataSource::recordChanged, self_,
                                   [this](int i) { onRecordChanged(i); });
}

void DbControl::applyViewOnlyLook() {
  const bool on = takesViewOnlyLook() && source_ && source_->readOnly();
  // Without this return a second call in the same state would save the locked colours as the
  // control's own, and they could never be taken off again.
  if (on == viewOnlyLook_) return;
  if (on) {
    ownPaletteSet_ = self_->testAttribute(Qt::WA_SetPalette);
    ownPalette_ = self_->palette();
    ownAutoFill_ = self_->autoFillBackground();
    viewOnlyLook_ = true;
    const FieldColours& c = FieldColours::standard();
    QPalette p = self_->palette();
    paintPalette(p, c.background(FieldState::Locked), c.text(FieldState::Locked));
    // A closed combo paints its face with the button colour.
    if (qobject_cast<QComboBox*>(self_))
      for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Button, c.background(FieldState::Locked));
    self_->setPalette(p);
    self_->setAutoFillBackground(true);
    return;
  }
  viewOnlyLook_ = false;
  // An empty palette makes the widget inherit its parent's colours again; setting the saved copy
  // would freeze inherited colours as if they had been chosen for this control.
  self_->setPalette(ownPaletteSet_ ? ownPalette_ : QPalette());
  self_->setAutoFillBackground(ownAutoFill_);
}

// Changes the saved palette alone, so nothing is seen until applyViewOnlyLook() puts it back. An
// invalid background turns the automatic fill off for that moment.
void DbControl::paintBehindViewOnly(const QColor& background, const QColor& text) {
  paintPalette(ownPalette_, background, text);
  ownPaletteSet_ = true;
  ownAutoFill_ = background.isValid();
}

void DbControl::onRecordChanged(int fieldIndex) {
  if (writing_) return;
  data::Field* f = field();
  // A negative index stands for the record as a whole and reloads whatever field is bound.
  if (fieldIndex < 0 || (f && f->index() == fieldIndex)) refresh();
}

void DbControl::refresh() {
  // While loading_ is set, the change signals that load() causes are ignored by the controls' own
  // handlers. The rollback clears it even when load() throws.
  QScopedValueRollback<bool> g(loading_, true);
  modified_ = false;
  load();
  applyEditable();
}

// Edit state is entered under writing_, so signals sent meanwhile do not reload the control. The
// result is read back from the source, which may have stayed in browse state.
bool DbControl::beginChange() {
  if (!canWrite()) return false;
  QScopedValueRollback<bool> g(writing_, true);
  if (!source_->editing()) source_->edit();
  return source_->editing();
}

// On refusal the control shows the field again, which also undoes a tick or a choice already
// visible. When setValue() throws, modified_ keeps its value, so typed text stays pending and the
// next exit tries to write it again.
void DbControl::writeValue(const QVariant& v) {
  if (!beginChange()) {
    refresh();
    return;
  }
  data::Field* f = field();
  {
    QScopedValueRollback<bool> g(writing_, true);
    f->setValue(v);
  }
  modified_ = false;
}

void DbControl::runExit() {
  // The value is written first so that the handler reads the new one from the field. A throw from
  // commit() skips both the handler and afterExit().
  commit();
  if (onExit) onExit();
  afterExit();
}

void DbControl::handleFocusOut(QFocusEvent* e) {
  const Qt::FocusReason r = e->reason();
  // exiting_ covers a handler that itself moves the focus, for instance by opening a dialog: the
  // second loss of focus must not start the exit step again.
  if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason ||
      r == Qt::MenuBarFocusReason || g_restoringFocus || exiting_)
    return;
  // Focus that moves inside the control (between the buttons of a group) is no exit.
  QWidget* now = QApplication::focusWidget();
  if (now && now != self_ && self_->isAncestorOf(now)) return;
  QScopedValueRollback<bool> g(exiting_, true);
  try {
    runExit();
  } catch (...) {
    // A hidden or disabled widget cannot take the focus, so it is put back only when it can be;
    // the exception is passed on either way.
    if (self_->isVisible() && self_->isEnabled()) {
      QScopedValueRollback<bool> r2(g_restoringFocus, true);
      self_->setFocus(Qt::OtherFocusReason);
    }
    throw;
  }
}

// Climbs through the parents, testing the window itself before stopping there, so a control in
// another window that happens to be the owner is not found.
DbControl* DbControl::of(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (auto* c = dynamic_cast<DbControl*>(w)) return c;
    if (w->isWindow()) break;
  }
  return nullptr;
}

// Goes straight to runExit(): an exception reaches the caller and the focus does not move. The
// focus widget is the one the window remembers, so this works while the window is not active.
bool DbControl::runFocusedExit(QWidget* window) {
  if (!window) return false;
  DbControl* c = of(window->focusWidget());
  if (!c) return false;
  c->runExit();
  return true;
}

// --- DbEdit ----------------------------------------------------------------

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), DbControl(this) {
  // textEdited is sent for typing and not for setText(). The first accepted character brings the
  // source into edit state; a refused one is taken back by refresh() with a beep.
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (loading()) return;
    if (!beginChange()) {
      refresh();
      QApplication::beep();
      return;
    }
    modified_ = true;
  });
}

// With the focus the plain edit text is shown, ready for parse(). Without it the field's mask
// comes before formatShown, and the display text is the last resort, also for NULL.
QString DbEdit::shownText(bool focused) const {
  data::Field* f = field();
  if (!f || !dataSource()->active()) return QString();
  if (focused) return editText(*f);
  if (!f->editMask().isEmpty() && !f->isNull()) return maskedText(f->editMask(), f->asString());
  if (formatShown && !f->isNull()) return formatShown(f->displayText());
  return f->displayText();
}

QVariant DbEdit::parse(const QString& text) const { return parseEditText(*field(), text); }

void DbEdit::load() {
  // The limit is set before the text because setText() cuts to the limit in force. A field of size
  // 8 shown as "12345-678" needs 9; on gaining the focus the plain text brings it back to 8.
  const QString t = shownText(hasFocus());
  // The field's size bounds what is typed; a masked text shown holds its literals too.
  if (data::Field* f = field(); f && f->dataType() == data::FieldType::String && f->size() > 0)
    setMaxLength(std::max(f->size(), int(t.size())));
  setText(t);
}

void DbEdit::applyEditable() {
  // Browsing rows may be changed (auto-edit): only what can never be written is
  // shown read-only.
  QLineEdit::setReadOnly(!canWrite());
}

void DbEdit::commit() {
  // Text that was not typed over is never parsed, so leaving a field untouched cannot round or
  // reformat its value.
  if (!modified_ || !field()) return;
  writeValue(parse(text()));
}

void DbEdit::afterExit() {
  // After a successful write the edit changes from the typed text to the form shown for its
  // present focus state.
  if (!modified_) refresh();
}

void DbEdit::focusInEvent(QFocusEvent* e) {
  // Reloading comes before the base handler, which selects the text when the focus arrives by Tab;
  // a later setText() would drop that selection. Text still pending after a failed exit is kept.
  if (!modified_) refresh();
  QLineEdit::focusInEvent(e);
}

void DbEdit::focusOutEvent(QFocusEvent* e) {
  // The base class finishes its own work first, because handleFocusOut() may throw.
  QLineEdit::focusOutEvent(e);
  handleFocusOut(e);
}

DbDateEdit::DbDateEdit(QWidget* parent) : DbEdit(parent) {
  setInputMask(QStringLiteral("99/99/9999;_"));
}

QVariant DbDateEdit::parse(const QString& text) const {
  data::Field* f = field();
  if (!text.contains(QRegularExpression(QStringLiteral("\\d")))) return QVariant();
  // Fields of other types, such as a string holding a date, take the strict path below and receive
  // a QDate.
  if (f->dataType() == data::FieldType::Date || f->dataType() == data::FieldType::DateTime)
    return parseEditText(*f, text);
  const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid())
    throw std::invalid_argument(
        QStringLiteral("'%1' não é uma data válida").arg(text).toStdString());
  return QVariant(d);
}

// Ignores the focus, since the text must fit the input mask in both states.
QString DbDateEdit::shownText(bool) const {
  data::Field* f = field();
  if (!f || !dataSource()->active() || f->isNull()) return QString();
  return f->asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// --- DbMemo ----------------------------------------------------------------

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), DbControl(this) {
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // Unlike textEdited, textChanged also fires for setPlainText(), so this test is what separates
    // typing from load().
    if (loading()) return;
    if (!beginChange()) {
      refresh();
      return;
    }
    modified_ = true;
  });
}

void DbMemo::load() {
  data::Field* f = field();
  setPlainText(f && dataSource()->active() ? f->asString() : QString());
}

void DbMemo::applyEditable() { QPlainTextEdit::setReadOnly(!canWrite()); }

void DbMemo::commit() {
  if (!modified_ || !field()) return;
  const QString t = toPlainText();
  // An emptied memo is stored as NULL, not as an empty string.
  writeValue(t.isEmpty() ? QVariant() : QVariant(t));
}

void DbMemo::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  handleFocusOut(e);
}

// --- DbCheckBox ------------------------------------------------------------

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent), DbControl(this) {
  // clicked comes from the user and not from the setChecked() in load(). The box has already
  // changed its mark; when the write is refused, writeValue() restores it.
  connect(this, &QCheckBox::clicked, this, [this](bool on) {
    if (loading()) return;
    writeValue(on ? checked_ : unchecked_);
  });
}

void DbCheckBox::setValues(const QVariant& checked, const QVariant& unchecked) {
  checked_ = checked;
  unchecked_ = unchecked;
  refresh();
}

void DbCheckBox::load() {
  data::Field* f = field();
  setChecked(f && dataSource()->active() && sameValue(f->value(), checked_));
}

void DbCheckBox::focusOutEvent(QFocusEvent* e) {
  QCheckBox::focusOutEvent(e);
  handleFocusOut(e);
}

// --- DbComboBox ------------------------------------------------------------

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent), DbControl(this) {
  // activated is sent for a choice by the user, also of the item already current, and not for the
  // setCurrentIndex() in load().
  connect(this, QOverload<int>::of(&QComboBox::activated), this, &DbComboBox::userPicked);
}

void DbComboBox::addItem(const QString& text, const QVariant& value) {
  QComboBox::addItem(text, value.isValid() ? value : QVariant(text));
  refresh();
}

void DbComboBox::setItems(const QStringList& texts, const QVariantList& values) {
  QScopedValueRollback<bool> g(modified_, false);
  clear();
  // Uses the base class's addItem(), as this class's own would refresh after each item. Qt makes
  // the first item added to an empty combo current, so the refresh() at the end is needed to show
  // the field's real value.
  for (int i = 0; i < texts.size(); ++i)
    QComboBox::addItem(texts[i], i < values.size() ? values[i] : QVariant(texts[i]));
  refresh();
}

void DbComboBox::userPicked(int index) {
  if (loading()) return;
  writeValue(index >= 0 ? itemData(index) : QVariant());
}

// The first item with an equal value wins. Without a match the index is -1 and the combo shows no
// item, so an unknown value is not mistaken for a listed one.
void DbComboBox::load() {
  data::Field* f = field();
  int at = -1;
  if (f && dataSource()->active()) {
    const QVariant v = f->value();
    for (int i = 0; i < count() && at < 0; ++i)
      if (sameValue(itemData(i), v)) at = i;
  }
  setCurrentIndex(at);
}

void DbComboBox::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  handleFocusOut(e);
}

void DbComboBox::keyPressEvent(QKeyEvent* e) {
  if (!canWrite() && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
    // An ignored key travels on to the parent widget, so shortcuts handled there still work while
    // the combo is not writable.
    e->ignore();
    return;
  }
  QComboBox::keyPressEvent(e);
}

void DbComboBox::wheelEvent(QWheelEvent* e) {
  if (!canWrite()) {
    // Passes the wheel to the parent, so that a scrolling area around the combo can move.
    e->ignore();
    return;
  }
  QComboBox::wheelEvent(e);
}

void DbComboBox::showPopup() {
  if (canWrite()) QComboBox::showPopup();
}

DbLookupCombo::DbLookupCombo(QWidget* parent) : DbComboBox(parent) {}

void DbLookupCombo::setList(DataSource* listSource, const QString& keyField,
                            const QString& listField) {
  // Connections to the former list source go first; otherwise its changes would still rebuild this
  // list.
  for (auto& c : listConnections_) disconnect(c);
  listConnections_.clear();
  list_ = listSource;
  keyField_ = keyField;
  listField_ = listField;
  if (list_) {
    listConnections_ << connect(list_, &DataSource::dataSetChanged, this,
                                &DbLookupCombo::rebuildList)
                     << connect(list_, &DataSource::dataSetReplaced, this,
                                &DbLookupCombo::rebuildList)
                     << connect(list_, &DataSource::rowsChanged, this, &DbLookupCombo::rebuildList);
  }
  rebuildList();
}

// A closed data set or an unknown key or list field gives an empty list. setItems() then looks up
// the bound field's value again, so a list opened late still shows the right text.
void DbLookupCombo::rebuildList() {
  QStringList texts;
  QVariantList values;
  data::DataSet* ds = list_ ? list_->dataSet() : nullptr;
  if (ds && ds->active()) {
    data::Field* key = ds->findField(keyField_);
    data::Field* text = ds->findField(listField_);
    if (key && text)
      for (int r = 0, n = ds->recordCount(); r < n; ++r) {
        values << ds->valueAt(r, key->index());
        texts << ds->textAt(r, text->index());
      }
  }
  setItems(texts, values);
}

// --- DbRadioGroup ----------------------------------------------------------

DbRadioGroup::DbRadioGroup(QWidget* parent)
    : QGroupBox(parent), DbControl(this), group_(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    if (loading()) return;
    if (!canWrite()) {
      refresh();
      return;
    }
    writeValue(id >= 0 && id < values_.size() ? values_[id] : QVariant());
  });
}

void DbRadioGroup::setItems(const QStringList& captions, const QVariantList& values) {
  // buttons() returns a copy of the list, so removing and deleting while looping over it is
  // allowed.
  for (QAbstractButton* b : group_->buttons()) {
    group_->removeButton(b);
    delete b;
  }
  values_.clear();
  for (int i = 0; i < captions.size(); ++i) {
    auto* b = new QRadioButton(captions[i], this);
    b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
    b->installEventFilter(this);
    layout()->addWidget(b);
    // The id is the button's position and thus its index in values_, on which both load() and the
    // click handler rely. A caption without a value gets its position: the third one stores 2.
    group_->addButton(b, i);
    values_ << (i < values.size() ? values[i] : QVariant(i));
  }
  refresh();
}

QRadioButton* DbRadioGroup::button(int i) const {
  return qobject_cast<QRadioButton*>(group_->button(i));
}

int DbRadioGroup::itemIndex() const { return group_->checkedId(); }

void DbRadioGroup::load() {
  data::Field* f = field();
  int at = -1;
  if (f && dataSource()->active())
    for (int i = 0; i < values_.size() && at < 0; ++i)
      if (sameValue(values_[i], f->value())) at = i;
  // An exclusive group does not let its checked button be unchecked, which is needed when no value
  // matches. Exclusiveness is dropped for the loop and then restored.
  group_->setExclusive(false);
  for (QAbstractButton* b : group_->buttons()) b->setChecked(group_->id(b) == at);
  group_->setExclusive(true);
}

// The focus sits on the buttons and not on the box, so their loss of focus is watched here and
// handed to the shared exit step. The event is not consumed.
bool DbRadioGroup::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut) handleFocusOut(static_cast<QFocusEvent*>(e));
  return QGroupBox::eventFilter(o, e);
}

// --- DbText ----------------------------------------------------------------

DbText::DbText(QWidget* parent) : QLabel(parent), DbControl(this) {}

// formatShown is skipped for NULL, whose display text is shown as it comes.
void DbText::load() {
  data::Field* f = field();
  if (!f || !dataSource()->active()) {
    setText(QString());
    return;
  }
  setText(formatShown && !f->isNull() ? formatShown(f->displayText()) : f->displayText());
}

}  // namespace widgets
