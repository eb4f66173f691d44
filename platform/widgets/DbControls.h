#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVariant>
#include <functional>

#include "platform/widgets/DataSource.h"

class QButtonGroup;
class QRadioButton;

namespace widgets {

// What every data-aware control shares: the binding to a field of a data source,
// the read-only switch, the exit handler and the F3 look-up.
//
// The control shows the field of the current row and follows scrolling, state
// changes and changes of the field. A change the user makes puts a browsing data
// set into edit state (DataSource::autoEdit) and is written to the field: at once
// for check boxes, combos and radio groups, when the focus leaves for edits and
// memos (or through commit()). A read-only control, field, source or a closed
// data set never writes.
//
// onExit runs when the focus moves from the control to another control of the
// application (not when the window merely loses activation), also for read-only
// controls, after the typed value was written to the field. When writing (the
// field's onValidate) or the handler throws, the focus is put back on the control
// and the exception goes on to the application's exception handler.
class DbControl {
 public:
  explicit DbControl(QWidget* self);
  virtual ~DbControl();
  DbControl(const DbControl&) = delete;
  DbControl& operator=(const DbControl&) = delete;

  void bind(DataSource* source, const QString& fieldName);
  DataSource* dataSource() const { return source_; }
  void setDataSource(DataSource* source);
  QString dataField() const { return fieldName_; }
  void setDataField(const QString& name);
  data::Field* field() const;

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on);
  // Whether a change of the user may be written now.
  bool canWrite() const;

  std::function<void()> onExit;    // the design's ...Exit handler
  std::function<void()> onLookup;  // F3 (the field's look-up), see KeyNavigator

  // A typed value not yet written to the field.
  virtual bool isModified() const { return modified_; }
  // Writes a typed value to the field (nothing when there is none).
  virtual void commit() {}
  // commit(), then onExit: what the focus leaving the control does, and what the
  // editors' ExecutaOnExit asks of the focused control.
  void runExit();
  // Re-reads the field (drops a typed value).
  void refresh();

  QWidget* widget() const { return self_; }

  // While its data source is read-only (a view-only window) an edit, memo or combo
  // shows the read-only colours of the frame (FieldState::Locked); the colours
  // painted on it meanwhile (paintField) are kept and come back with a writable source.
  bool showsViewOnlyLook() const { return viewOnlyLook_; }
  void paintBehindViewOnly(const QColor& background, const QColor& text);
  // The data-aware control that w is or belongs to (a radio button of a group).
  static DbControl* of(QWidget* w);
  // Runs the exit step of the window's focused data-aware control; false when the
  // focus is on no such control.
  static bool runFocusedExit(QWidget* window);

 protected:
  virtual void load() = 0;         // show the field's value (or nothing)
  virtual void applyEditable() {}  // reflect canWrite() on the widget
  virtual void afterExit() {}
  // Whether the control takes the view-only look (edits, memos and combos do).
  virtual bool takesViewOnlyLook() const { return false; }
  // A user change begins: enters edit state when needed. False when the change may
  // not be written (the control then shows the field again).
  bool beginChange();
  // beginChange() and Field::setValue.
  void writeValue(const QVariant& v);
  void handleFocusOut(QFocusEvent* e);
  bool loading() const { return loading_ || writing_; }
  bool modified_ = false;

 private:
  void connectSource();
  void onRecordChanged(int fieldIndex);
  void applyViewOnlyLook();
  QWidget* self_;
  bool viewOnlyLook_ = false;
  bool ownPaletteSet_ = false;  // the palette the control had before was its own
  QPalette ownPalette_;
  bool ownAutoFill_ = false;
  QPointer<DataSource> source_;
  QString fieldName_;
  bool readOnly_ = false;
  bool loading_ = false;
  bool writing_ = false;
  bool exiting_ = false;
  QList<QMetaObject::Connection> connections_;
};

// Texts a control shows and reads for a field: the edit text (numbers pt-BR without
// thousands separators, dates dd/mm/yyyy) and its parsing ("" is NULL). Parsing
// throws std::invalid_argument with a Portuguese message on a malformed text.
QString editText(const data::Field& f);
QVariant parseEditText(const data::Field& f, const QString& text);
// Equal values for a control (1 and 1.0, "S" and "S"; NULL only equals NULL).
bool sameValue(const QVariant& a, const QVariant& b);
// A stored text shown through an input mask in Qt notation ("99-9999;_"): its
// characters fill the mask's positions in turn and the literals go between them (a
// literal the text already holds is taken as it). Characters beyond the mask are
// dropped; with an empty text or an empty mask the text comes back as it is.
QString maskedText(const QString& inputMask, const QString& text);

// Shows the field's display text; while the field has an edit mask, the text shown
// out of focus is the stored value through that mask (what is typed stays plain).
class DbEdit : public QLineEdit, public DbControl {
  Q_OBJECT
 public:
  explicit DbEdit(QWidget* parent = nullptr);
  using DbControl::readOnly;
  using DbControl::setReadOnly;
  void commit() override;
  // Out of focus, the text shown passes through this (a tax id shown punctuated);
  // what is typed and stored stays as it is.
  std::function<QString(const QString&)> formatShown;

 protected:
  void load() override;
  void applyEditable() override;
  void afterExit() override;
  bool takesViewOnlyLook() const override { return true; }
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  virtual QVariant parse(const QString& text) const;
  virtual QString shownText(bool focused) const;
};

// A date field typed as dd/mm/yyyy.
class DbDateEdit : public DbEdit {
  Q_OBJECT
 public:
  explicit DbDateEdit(QWidget* parent = nullptr);

 protected:
  QVariant parse(const QString& text) const override;
  QString shownText(bool focused) const override;
};

class DbMemo : public QPlainTextEdit, public DbControl {
  Q_OBJECT
 public:
  explicit DbMemo(QWidget* parent = nullptr);
  using DbControl::readOnly;
  using DbControl::setReadOnly;
  void commit() override;

 protected:
  void load() override;
  void applyEditable() override;
  bool takesViewOnlyLook() const override { return true; }
  void focusOutEvent(QFocusEvent* e) override;
};

// Checked and unchecked values of the field (1/0, "S"/"N"); any other value shows
// unchecked.
class DbCheckBox : public QCheckBox, public DbControl {
  Q_OBJECT
 public:
  explicit DbCheckBox(QWidget* parent = nullptr);
  void setValues(const QVariant& checked, const QVariant& unchecked);
  QVariant valueChecked() const { return checked_; }
  QVariant valueUnchecked() const { return unchecked_; }

 protected:
  void load() override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QVariant checked_ = 1, unchecked_ = 0;
};

// A drop-down list of texts, each with the value the field takes (the text itself
// when no value is given).
class DbComboBox : public QComboBox, public DbControl {
  Q_OBJECT
 public:
  explicit DbComboBox(QWidget* parent = nullptr);
  void addItem(const QString& text, const QVariant& value = {});
  void setItems(const QStringList& texts, const QVariantList& values = {});

 protected:
  void load() override;
  bool takesViewOnlyLook() const override { return true; }
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void showPopup() override;
  void userPicked(int index);
};

// A drop-down list read from another data set: its key field is the value the
// bound field takes, its list field the text shown.
class DbLookupCombo : public DbComboBox {
  Q_OBJECT
 public:
  explicit DbLookupCombo(QWidget* parent = nullptr);
  void setList(DataSource* listSource, const QString& keyField, const QString& listField);
  void rebuildList();

 private:
  QPointer<DataSource> list_;
  QString keyField_, listField_;
  QList<QMetaObject::Connection> listConnections_;
};

// Radio buttons with the values the field takes, in the group's box.
class DbRadioGroup : public QGroupBox, public DbControl {
  Q_OBJECT
 public:
  explicit DbRadioGroup(QWidget* parent = nullptr);
  void setItems(const QStringList& captions, const QVariantList& values);
  QRadioButton* button(int i) const;
  int itemIndex() const;  // -1 when none is checked

 protected:
  void load() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QButtonGroup* group_;
  QVariantList values_;
};

// The field's display text, read-only.
class DbText : public QLabel, public DbControl {
  Q_OBJECT
 public:
  explicit DbText(QWidget* parent = nullptr);
  // The text shown for a value that is not null, from its display text (a mask of its
  // own, as an edit's formatShown).
  std::function<QString(const QString&)> formatShown;

 protected:
  void load() override;
};

}  // namespace widgets
