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
//
// The converters are handed out by TConverter::New() and held through shared pointers to
// their interfaces: the last holder frees them. A source given as owned is freed by its
// converter when another source replaces it or when the converter dies.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <nlohmann/json.hpp>
#include <memory>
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
enum class TNestedFieldKind { Unknown, JSONObject, JSONArray };
TNestedFieldKind NestedFieldKind(const QString& origem);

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

class IDataSetConverter {
 public:
  virtual ~IDataSetConverter() = default;
  // Releases the previous source (freed when it was owned) and takes this one.
  virtual void SetSource(data::DataSet* fonte, bool owns = false) = 0;
  // The origin text of a field (by name, ignoring case): "Boolean", "Integer", "Currency".
  virtual void SetOrigem(const QString& campo, const QString& origem) = 0;
  // The current record; nullopt for an empty dataset. "DataSet Uninformed." without one.
  virtual std::optional<ojson> CurrentRecordAsObject() const = 0;
  // Every record, the current position kept; nullopt for an empty dataset.
  virtual std::optional<ojson> AllRecordsAsArray() const = 0;
};

class IJSONConverter {
 public:
  virtual ~IJSONConverter() = default;
  // Each releases both previous sources (freed when owned) and takes the one given.
  virtual void SetSourceObject(ojson* objeto, bool owns = false) = 0;
  virtual void SetSourceArray(ojson* lista, bool owns = false) = 0;
  // The source into new records of the dataset; "JSON Value Uninformed." without one.
  virtual void AppendToDataSet(data::DataSet& ds) = 0;
  // The source into the dataset's current record (an array: into its records in turn).
  virtual void EditCurrentRecord(data::DataSet& ds) = 0;
};

class IConverter {
 public:
  virtual ~IConverter() = default;
  virtual std::shared_ptr<IDataSetConverter> ForDataSet() = 0;
  virtual std::shared_ptr<IDataSetConverter> ForDataSet(data::DataSet* fonte,
                                                        bool owns = false) = 0;
  virtual std::shared_ptr<IJSONConverter> ForJSONObject(ojson* objeto, bool owns = false) = 0;
  virtual std::shared_ptr<IJSONConverter> ForJSONArray(ojson* lista, bool owns = false) = 0;
  virtual std::shared_ptr<IJSONConverter> ForJSON() = 0;
};

class TDataSetConverter : public IDataSetConverter {
 public:
  explicit TDataSetConverter(data::DataSet* fonte = nullptr, bool owns = false)
      : fDataSet(fonte), fOwns(owns) {}
  ~TDataSetConverter() override;
  TDataSetConverter(const TDataSetConverter&) = delete;
  TDataSetConverter& operator=(const TDataSetConverter&) = delete;
  static std::shared_ptr<IDataSetConverter> New();

  void SetSource(data::DataSet* fonte, bool owns = false) override;
  void SetOrigem(const QString& campo, const QString& origem) override;
  std::optional<ojson> CurrentRecordAsObject() const override;
  std::optional<ojson> AllRecordsAsArray() const override;

 private:
  ojson registro() const;
  void libera();
  data::DataSet* fDataSet = nullptr;
  bool fOwns = false;
  QHash<QString, QString> origens_;
};

class TJSONConverter : public IJSONConverter {
 public:
  TJSONConverter() = default;
  ~TJSONConverter() override;
  TJSONConverter(const TJSONConverter&) = delete;
  TJSONConverter& operator=(const TJSONConverter&) = delete;
  static std::shared_ptr<IJSONConverter> New();

  void SetSourceObject(ojson* objeto, bool owns = false) override;
  void SetSourceArray(ojson* lista, bool owns = false) override;
  void AppendToDataSet(data::DataSet& ds) override;
  void EditCurrentRecord(data::DataSet& ds) override;
  // True only while EditCurrentRecord runs.
  bool IsRecord() const { return fIsRecord; }

 private:
  // Frees the owned sources but `mantido`, and clears both.
  void libera(const ojson* mantido);
  void escreve(data::DataSet& ds);
  ojson* fJSONObject = nullptr;
  ojson* fJSONArray = nullptr;
  bool fOwns = false;
  bool fIsRecord = false;
};

class TConverter : public IConverter {
 public:
  static std::shared_ptr<IConverter> New();
  std::shared_ptr<IDataSetConverter> ForDataSet() override;
  std::shared_ptr<IDataSetConverter> ForDataSet(data::DataSet* fonte, bool owns = false) override;
  std::shared_ptr<IJSONConverter> ForJSONObject(ojson* objeto, bool owns = false) override;
  std::shared_ptr<IJSONConverter> ForJSONArray(ojson* lista, bool owns = false) override;
  std::shared_ptr<IJSONConverter> ForJSON() override;
};

std::optional<ojson> JSONObjectFromDataSet(data::DataSet& ds);
std::optional<ojson> JSONArrayFromDataSet(data::DataSet& ds);

// Writes an object into a new record of the dataset (or into the current one when
// `editar`) and posts it. A member missing for a field leaves the field as it is; a JSON
// null clears it; a value the field cannot take fails with "Valor [<value>] inválido para
// o campo [<field>]" and leaves the record in editing.
void JSONObjectToRecord(const ojson& objeto, data::DataSet& ds, bool editar);
// The same, first moving to the record number `registro` when it is above 0 and the
// dataset holds more than one record.
void JSONObjectToRecord(const ojson& objeto, data::DataSet& ds, int registro, bool editar);
// Each element in turn, with a counter that starts at 0 and grows by one before each
// element while the dataset is not empty: an array is walked the same way (its own
// counter), anything else is written with JSONObjectToRecord at the counter's record
// number (an element that is no object writes nothing).
void JSONArrayToRecords(const ojson& lista, data::DataSet& ds, bool editar);

}  // namespace webhooks
