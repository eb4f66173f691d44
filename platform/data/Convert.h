#pragma once

// Checked conversions of values on their way to a field or to the database, shared by
// the fields and the binding of parameters. A value that cannot be kept as it stands
// is refused with a DatabaseError of kind Usage, never changed in silence.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

namespace data::convert {

// The locale-free text of a number as a user types it, or a null QString when the
// text is not a number. With a comma it is written as in Brazil ("1.234,56",
// "0,5"); without one, dots that group the digits by three are thousands separators
// ("1.234" is 1234, "1.234.567"), any other dot is a decimal point ("12.5", "0.001").
QString numberText(const QString& typed);
// numberText read as a double; false when the text is not a number.
bool parseNumber(const QString& typed, double& out);

// An integer that travels as qint64. A text is read exactly (no detour through
// floating point) and a fraction is rounded half away from zero; out of range, not a
// number, NaN or an infinity is refused. isNumber false: the text is not a number
// at all (the caller decides what that means).
qint64 integerOfText(const QString& typed, bool& isNumber);
qint64 integerOfDouble(double d);
qint64 integerOfUnsigned(quint64 n);
// The same within [min, max] (a 32-bit field, for instance).
void checkIntegerRange(qint64 n, qint64 min, qint64 max);

// A text on its way to the database must not hold a NUL character: it would end the
// value there.
void checkText(const QString& s);

// Dates and times as users type them ("31/12/2024", "31/12/2024 10:30:00") or as ISO
// texts; invalid values when the text is none of those.
QDate dateOfText(const QString& s);
QDateTime dateTimeOfText(const QString& s);
QTime timeOfText(const QString& s);
[[noreturn]] void refuseDate(const QString& s);
[[noreturn]] void refuseTime(const QString& s);
[[noreturn]] void refuseNumber(const QString& s);

}  // namespace data::convert
