#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/data/Types.h"
#include "platform/money/Money.h"

namespace data {

class DataSet;

// A column of a data set, seen through the data set's current row. value() is the
// current value (edited or stored), oldValue() the value stored before this row's
// pending change, newValue() the value the pending change writes. Texts: an empty
// text is written as NULL and a NULL text reads as empty.
class Field {
 public:
  Field(DataSet& ds, int index, QString name, FieldType type, int size = 0);

  DataSet& dataSet() const { return ds_; }
  int index() const { return index_; }
  const QString& fieldName() const { return name_; }
  FieldType dataType() const { return type_; }
  void setDataType(FieldType t) { type_ = t; }
  int size() const { return size_; }

  // Presentation, used by grids and controls.
  QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
  void setDisplayLabel(const QString& s) { label_ = s; }
  QString displayFormat() const { return displayFormat_; }  // e.g. "###,###,##0.00", "dd/mm/yyyy"
  void setDisplayFormat(const QString& s) { displayFormat_ = s; }
  QString editMask() const { return editMask_; }
  void setEditMask(const QString& s) { editMask_ = s; }
  int displayWidth() const { return displayWidth_; }
  void setDisplayWidth(int w) { displayWidth_ = w; }
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool v) { readOnly_ = v; }
  bool required() const { return required_; }
  void setRequired(bool v) { required_ = v; }

  // Current row.
  QVariant value() const;
  bool isNull() const;
  // "" for NULL. Numbers in locale-free text ("12", "12.5"), dates "dd/MM/yyyy",
  // date-times "dd/MM/yyyy hh:mm:ss", booleans "True" / "False".
  QString asString() const;
  double asFloat() const;    // 0 for NULL
  qint64 asInteger() const;  // 0 for NULL
  bool asBoolean() const;
  QDateTime asDateTime() const;
  QDate asDate() const;
  QByteArray asBlob() const;
  // Exact money from the column's decimal text (never through a double): an amount to
  // the cent, a rate to four decimals, a factor to eight; more decimals are rounded
  // halves away from zero, as a numeric column rounds. Zero for NULL. A value that is
  // not a number (a text that does not read as one, NaN, an infinity) or does not fit
  // is refused with a DatabaseError of kind Usage.
  money::Money asMoney() const;
  money::Rate asRate() const;
  money::Factor asFactor() const;
  // Display text: displayFormat applied under pt-BR (comma decimals, "dd/mm/yyyy").
  QString displayText() const;

  QVariant oldValue() const;
  QVariant newValue() const;

  // Writing needs the data set in edit or insert state (or a field's change inside
  // an event that allows it); it runs onValidate, then stores, then onChange.
  void setValue(const QVariant& v);
  void setAsString(const QString& v);
  void setAsFloat(double v);
  void setAsInteger(qint64 v);
  void setAsDateTime(const QDateTime& v);
  void setAsDate(const QDate& v);
  void setAsBlob(const QByteArray& v);
  // Written so that the database receives exactly the value's decimal text. A value of
  // more than 15 significant digits (beyond what a number of the edit buffer keeps
  // exactly) is refused with a DatabaseError of kind Usage.
  void setAsMoney(money::Money v);
  void setAsRate(money::Rate v);
  void setAsFactor(money::Factor v);
  void clear();

  // Events: onValidate may throw to refuse the value; onChange runs after it is stored.
  std::function<void(Field&, const QVariant& proposed)> onValidate;
  std::function<void(Field&)> onChange;

  // Internal: a data set that opens again keeps its fields (and what callers set on
  // them) and binds them to the new columns.
  void rebind(int index, FieldType type, int size) {
    index_ = index;
    type_ = type;
    size_ = size;
  }

 private:
  qint64 decimalUnits(int scale) const;
  void setDecimal(qint64 units, int scale, const QString& text);

  DataSet& ds_;
  int index_;
  QString name_;
  FieldType type_;
  int size_;
  QString label_, displayFormat_, editMask_;
  int displayWidth_ = 0;
  bool visible_ = true, readOnly_ = false, required_ = false;
};

// Converts a value for a field's type: texts trimmed of nothing, "" -> null.
QVariant normaliseValue(FieldType type, const QVariant& v);
// The text a control shows for a value of a field (its displayFormat, pt-BR).
QString formatDisplay(const Field& f, const QVariant& v);
// The locale-free text of a value for a type (what Field::asString gives).
QString valueText(FieldType type, const QVariant& v);

}  // namespace data
