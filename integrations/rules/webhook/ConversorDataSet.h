#pragma once

// Rows of a query as JSON, and JSON back into rows: the wire format of the webhook
// documents. Keys are the field names in lower case, in the query's column order (the
// JSON objects keep their members in insertion order).
//
// Values by field type (null in brackets): texts as strings (""), integers as numbers
// (0), floating-point numbers as numbers, whole values without a fraction (0), Booleans
// as true/false (false) or, for the origin "Integer", 0/1 (0), dates "yyyy-MM-dd",
// date-times "yyyy-MM-dd HH:mm:ss" and times "HH:mm:ss" (null), blobs as arrays of byte
// values ([]). A numeric field of origin "Currency" goes out as a string with two to four
// decimals and the process's decimal separator ("12,50"; null when null). Any other type
// fails with 'Cannot find type for field "<key>"'.
//
// The data layer keeps no origin text per field: the converter is told the origins of
// the fields that need one (SetOrigem).
//
// Nor does it read nested datasets: the server returns none, and the webhook documents
// put their detail rows into the master's object as the array of a second query.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace data {
class DataSet;
}

namespace webhooks {

using ojson = nlohmann::ordered_json;

class EDataSetConverterException : public std::runtime_error {
 public:
  explicit EDataSetConverterException(const QString& m) : std::runtime_error(m.toStdString()) {}
};

enum class TBooleanFieldKind { Unknown, Boolean, Integer };
// The kind of an origin text, trimmed and compared ignoring case.
TBooleanFieldKind BooleanFieldKind(const QString& origem);

// The decimal separator of the currency texts (a process setting; ',' unless changed).
QChar SeparadorDecimalProcesso();
void DefineSeparadorDecimalProcesso(QChar separador);

QString FormatDateISO(const QDate& d);
QString FormatDateTimeISO(const QDateTime& d);
// Strict readers of the same texts ("yyyy-MM-dd", "HH:mm:ss", "yyyy-MM-dd HH:mm:ss"
// or with a "T"); anything else fails with std::invalid_argument.
QDate ParseDateISO(const QString& t);
QTime ParseTimeISO(const QString& t);
QDateTime ParseDateTimeISO(const QString& t);

class TDataSetConverter {
 public:
  explicit TDataSetConverter(data::DataSet* fonte = nullptr) : fDataSet(fonte) {}
  void SetSource(data::DataSet* fonte) { fDataSet = fonte; }
  // The origin text of a field (by name, ignoring case): "Boolean", "Integer", "Currency".
  void SetOrigem(const QString& campo, const QString& origem);

  // The current record; nullopt for an empty dataset. "DataSet Uninformed." without one.
  std::optional<ojson> CurrentRecordAsObject() const;
  // Every record, the current position kept; nullopt for an empty dataset.
  std::optional<ojson> AllRecordsAsArray() const;

 private:
  ojson registro() const;
  data::DataSet* fDataSet = nullptr;
  QHash<QString, QString> origens_;
};

std::optional<ojson> JSONObjectFromDataSet(data::DataSet& ds);
std::optional<ojson> JSONArrayFromDataSet(data::DataSet& ds);

// Writes an object into a new record of the dataset (or into the current one when
// `editar`) and posts it. A member missing for a field leaves the field as it is; a JSON
// null clears it; a value the field cannot take fails with "Valor [<value>] inválido para
// o campo [<field>]" and leaves the record in editing.
void JSONObjectToRecord(const ojson& objeto, data::DataSet& ds, bool editar);

}  // namespace webhooks
