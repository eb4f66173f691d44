/*
 * Converts data set rows to ordered JSON and JSON back to rows. Going out, registro() maps the
 * current row to an object with lower-case keys, and AllRecordsAsArray repeats it over the whole
 * set. Coming in, TJSONConverter passes its source to JSONObjectToRecord or JSONArrayToRecords,
 * which edit or append rows and post them. Both converters hold a raw source pointer with an
 * ownership flag and throw if asked to convert before a source is set. TConverter only builds
 * them, and the decimal separator is shared by the whole process.
 */
#include "integrations/rules/webhook/ConversorDataSet.h"

#include <QRegularExpression>
#include <atomic>
#include <cmath>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace webhooks {

namespace {
// Atomic because it is process-wide: one thread may change it while another formats a currency
// value.
std::atomic<char16_t> separador{u','};

// A floating-point value as a JSON number: a whole value as an integer ("1", not "1.0").
ojson numero(double v) {
  // The bound is 2^53, below which a double holds each whole number exactly and the cast to qint64
  // cannot overflow. So 2.0 becomes 2, while 2.5, larger values and non-finite ones stay doubles.
  if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9007199254740992.0)
    return ojson(static_cast<qint64>(v));
  return ojson(v);
}

// "0.00##": two to four decimals, rounded to four.
QString moeda(double v) {
  // The loop drops zeros while more than two decimals remain: 1.5 starts as "1.5000", shrinks to
  // "1.50" and stops, since the point plus two digits make 3 characters. 1.2345 has no trailing
  // zero and stays whole.
  QString t = QString::number(v, 'f', 4);
  while (t.endsWith(u'0') && t.indexOf(u'.') >= 0 && t.size() - t.indexOf(u'.') > 3) t.chop(1);
  // Comes after the trimming because the loop looks for a point; with a comma separator "1.50"
  // ends as "1,50".
  t.replace(u'.', SeparadorDecimalProcesso());
  return t;
}
}  // namespace

TBooleanFieldKind BooleanFieldKind(const QString& origem) {
  const QString o = origem.trimmed();
  if (o.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0)
    return TBooleanFieldKind::Boolean;
  if (o.compare(QLatin1String("Integer"), Qt::CaseInsensitive) == 0)
    return TBooleanFieldKind::Integer;
  return TBooleanFieldKind::Unknown;
}

TNestedFieldKind NestedFieldKind(const QString& origem) {
  const QString o = origem.trimmed();
  if (o.compare(QLatin1String("JSONObject"), Qt::CaseInsensitive) == 0)
    return TNestedFieldKind::JSONObject;
  if (o.compare(QLatin1String("JSONArray"), Qt::CaseInsensitive) == 0)
    return TNestedFieldKind::JSONArray;
  return TNestedFieldKind::Unknown;
}

QChar SeparadorDecimalProcesso() { return QChar(separador.load()); }
void DefineSeparadorDecimalProcesso(QChar s) { separador = s.unicode(); }

QString FormatDateISO(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString FormatDateTimeISO(const QDateTime& d) {
  return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate ParseDateISO(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  const auto m = re.match(t.trimmed());
  const QDate d = m.hasMatch()
                      ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                      : QDate();
  // Catches both a text of the wrong shape and an impossible day: "2023-02-30" passes the pattern
  // but gives an invalid QDate.
  if (!d.isValid()) throw std::invalid_argument("invalid date");
  return d;
}

QTime ParseTimeISO(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})$"));
  const auto m = re.match(t.trimmed());
  const QTime h = m.hasMatch()
                      ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                      : QTime();
  if (!h.isValid()) throw std::invalid_argument("invalid time");
  return h;
}

QDateTime ParseDateTimeISO(const QString& t) {
  const QString s = t.trimmed();
  // 19 is 10 characters of date, one separator and 8 of time. The size test comes first so that
  // at(10) is within the text; a fraction of a second or a zone suffix makes the text too long and
  // is refused.
  if (s.size() != 19 || (s.at(10) != u' ' && s.at(10) != u'T'))
    throw std::invalid_argument("invalid date-time");
  return QDateTime(ParseDateISO(s.left(10)), ParseTimeISO(s.mid(11)));
}

TDataSetConverter::~TDataSetConverter() { libera(); }

std::shared_ptr<IDataSetConverter> TDataSetConverter::New() {
  return std::make_shared<TDataSetConverter>();
}

// Deletes the source only when it is owned, then clears pointer and flag, so a second call does
// nothing.
void TDataSetConverter::libera() {
  if (fOwns) delete fDataSet;
  fDataSet = nullptr;
  fOwns = false;
}

void TDataSetConverter::SetSource(data::DataSet* fonte, bool owns) {
  // Setting the same source again only changes the ownership. Going through libera() would delete
  // an owned data set and then keep the dangling pointer.
  if (fonte == fDataSet) {
    fOwns = owns;
    return;
  }
  libera();
  fDataSet = fonte;
  fOwns = owns;
}

void TDataSetConverter::SetOrigem(const QString& campo, const QString& origem) {
  // Keys are lower-cased here and again at the look-up in registro(), so the case of the field
  // name does not matter.
  origens_.insert(campo.toLower(), origem);
}

// Reads the row the cursor is on and does not check the source; the two public methods do that
// first. Null text becomes "", null numbers 0 and null booleans false, whereas null dates, times
// and currency values become JSON null.
ojson TDataSetConverter::registro() const {
  ojson o = ojson::object();
  for (int i = 0; i < fDataSet->fieldCount(); ++i) {
    const data::Field& f = fDataSet->field(i);
    const std::string chave = f.fieldName().toLower().toStdString();
    const QString origem = origens_.value(f.fieldName().toLower());
    const bool nulo = f.isNull();
    switch (f.dataType()) {
      case data::FieldType::String:
      case data::FieldType::Memo:
        o[chave] = nulo ? std::string() : f.asString().toStdString();
        break;
      case data::FieldType::Integer:
      case data::FieldType::LargeInt:
        o[chave] = nulo ? qint64(0) : f.asInteger();
        break;
      case data::FieldType::Float:
        // A field whose origin is "Currency" is written as text with the process separator, not as
        // a JSON number.
        if (origem.trimmed().compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0)
          o[chave] = nulo ? ojson() : ojson(moeda(f.asFloat()).toStdString());
        else
          o[chave] = nulo ? ojson(0) : numero(f.asFloat());
        break;
      case data::FieldType::Boolean:
        // Only an "Integer" origin changes the output to 1 or 0; an unset or unknown origin gives
        // true or false.
        if (BooleanFieldKind(origem) == TBooleanFieldKind::Integer)
          o[chave] = nulo ? 0 : (f.asBoolean() ? 1 : 0);
        else
          o[chave] = nulo ? false : f.asBoolean();
        break;
      case data::FieldType::Date:
        o[chave] = nulo ? ojson() : ojson(FormatDateISO(f.asDate()).toStdString());
        break;
      case data::FieldType::DateTime:
        o[chave] = nulo ? ojson() : ojson(FormatDateTimeISO(f.asDateTime()).toStdString());
        break;
      case data::FieldType::Time:
        o[chave] =
            nulo ? ojson()
                 : ojson(f.value().toTime().toString(QStringLiteral("HH:mm:ss")).toStdString());
        break;
      case data::FieldType::Blob: {
        ojson a = ojson::array();
        // The cast matters where char is signed: byte 0xFF must come out as 255, not -1.
        for (const char c : f.asBlob()) a.push_back(static_cast<unsigned char>(c));
        o[chave] = a;
        break;
      }
      default:
        throw EDataSetConverterException(
            QStringLiteral("Cannot find type for field \"%1\"").arg(QString::fromStdString(chave)));
    }
  }
  return o;
}

std::optional<ojson> TDataSetConverter::CurrentRecordAsObject() const {
  if (!fDataSet) throw EDataSetConverterException(QStringLiteral("DataSet Uninformed."));
  // An inactive or empty set is a normal outcome and gives no value; only a missing source is an
  // error.
  if (!fDataSet->active() || fDataSet->isEmpty()) return std::nullopt;
  return registro();
}

std::optional<ojson> TDataSetConverter::AllRecordsAsArray() const {
  if (!fDataSet) throw EDataSetConverterException(QStringLiteral("DataSet Uninformed."));
  if (!fDataSet->active() || fDataSet->isEmpty()) return std::nullopt;
  // The loop below moves the cursor of the caller's data set, so the position is remembered here
  // and restored both after success and when a row fails to convert.
  const auto marca = fDataSet->bookmark();
  ojson a = ojson::array();
  const auto volta = [&] {
    if (fDataSet->bookmarkValid(marca)) fDataSet->gotoBookmark(marca);
  };
  try {
    for (fDataSet->first(); !fDataSet->eof(); fDataSet->next()) a.push_back(registro());
  } catch (...) {
    volta();
    throw;
  }
  volta();
  return a;
}

std::optional<ojson> JSONObjectFromDataSet(data::DataSet& ds) {
  return TDataSetConverter(&ds).CurrentRecordAsObject();
}
std::optional<ojson> JSONArrayFromDataSet(data::DataSet& ds) {
  return TDataSetConverter(&ds).AllRecordsAsArray();
}

void JSONObjectToRecord(const ojson& objeto, data::DataSet& ds, bool editar) {
  JSONObjectToRecord(objeto, ds, 0, editar);
}

// registro is a 1-based row to move to before editing or appending; 0 leaves the cursor where it
// is, as does a set with a single row. A value that is not an object is ignored before the data
// set is touched.
void JSONObjectToRecord(const ojson& objeto, data::DataSet& ds, int registro, bool editar) {
  if (!objeto.is_object()) return;
  if (registro > 0 && ds.recordCount() > 1) ds.setRecNo(registro);
  if (editar)
    ds.edit();
  else
    ds.append();
  for (int i = 0; i < ds.fieldCount(); ++i) {
    data::Field& f = ds.field(i);
    const QString nome = f.fieldName().toLower();
    // The search is exact and uses the lower-cased field name, so a key "Nome" is not found.
    // Fields without a key keep their value, and keys without a field are ignored.
    const auto it = objeto.find(nome.toStdString());
    if (it == objeto.end()) continue;
    const ojson& v = *it;
    const QString texto = v.is_string() ? QString::fromStdString(v.get<std::string>())
                                        : QString::fromStdString(v.dump());
    try {
      // Tested before the type switch so that null clears a field of any type instead of failing
      // as a bad date or number.
      if (v.is_null()) {
        f.clear();
        continue;
      }
      switch (f.dataType()) {
        case data::FieldType::String:
        case data::FieldType::Memo:
          f.setAsString(texto);
          break;
        case data::FieldType::Integer:
        case data::FieldType::LargeInt: {
          bool ok = false;
          // Works on the text, so 42 and "42" are both accepted; anything that does not parse as
          // an integer, such as 12.5, is stored as 0.
          const qint64 n = texto.toLongLong(&ok);
          f.setAsInteger(ok ? n : 0);
          break;
        }
        case data::FieldType::Float:
          // Stricter than the integer case: a number in quotes is refused.
          if (!v.is_number()) throw std::invalid_argument("not a number");
          f.setAsFloat(v.get<double>());
          break;
        case data::FieldType::Boolean:
          // Any other kind of value leaves the field unchanged, without an error.
          if (v.is_boolean()) f.setValue(v.get<bool>());
          break;
        case data::FieldType::Date:
          f.setAsDate(ParseDateISO(texto));
          break;
        case data::FieldType::Time:
          f.setValue(ParseTimeISO(texto));
          break;
        case data::FieldType::DateTime:
          f.setAsDateTime(ParseDateTimeISO(texto));
          break;
        case data::FieldType::Blob: {
          if (!v.is_array()) throw std::invalid_argument("not an array");
          // The bytes are gathered first, so a bad element throws before the field is changed.
          QByteArray b;
          for (const ojson& x : v) {
            if (!x.is_number_integer() || x.get<int>() < 0 || x.get<int>() > 255)
              throw std::invalid_argument("not a byte");
            b.append(char(x.get<int>()));
          }
          f.setAsBlob(b);
          break;
        }
        default:
          throw std::invalid_argument("unsupported");
      }
    } catch (const std::exception&) {
      // Parsing and field errors alike become one exception type naming the value and the field.
      // It leaves before ds.post(), so this row is not posted, but rows posted earlier from the
      // same array remain.
      throw EDataSetConverterException(
          QStringLiteral("Valor [%1] inválido para o campo [%2]").arg(texto, nome));
    }
  }
  ds.post();
}

void JSONArrayToRecords(const ojson& lista, data::DataSet& ds, bool editar) {
  if (!lista.is_array()) return;
  int registro = 0;
  for (const ojson& elemento : lista) {
    // Emptiness is tested for each element because earlier appends change it. With three existing
    // rows the elements get 1, 2, 3 and so edit those rows in turn; appending to an empty set, the
    // first gets 0 and the next 1.
    if (!ds.isEmpty()) ++registro;
    if (elemento.is_array())
      JSONArrayToRecords(elemento, ds, editar);
    else
      JSONObjectToRecord(elemento, ds, registro, editar);
  }
}

// ---- The JSON converter --------------------------------------------------------------

TJSONConverter::~TJSONConverter() { libera(nullptr); }

std::shared_ptr<IJSONConverter> TJSONConverter::New() { return std::make_shared<TJSONConverter>(); }

// mantido is the pointer about to be stored again; sparing it lets a caller set the same value
// anew, for instance to change its ownership, without it being deleted. The destructor passes
// null, so whatever is owned goes.
void TJSONConverter::libera(const ojson* mantido) {
  if (fOwns) {
    if (fJSONObject != mantido) delete fJSONObject;
    if (fJSONArray != mantido) delete fJSONArray;
  }
  fJSONObject = nullptr;
  fJSONArray = nullptr;
  fOwns = false;
}

void TJSONConverter::SetSourceObject(ojson* objeto, bool owns) {
  // Clears the array source as well, so at most one of the two is set at a time.
  libera(objeto);
  fJSONObject = objeto;
  fOwns = owns;
}

void TJSONConverter::SetSourceArray(ojson* lista, bool owns) {
  libera(lista);
  fJSONArray = lista;
  fOwns = owns;
}

// fIsRecord chooses between editing and appending, so the callers set it first.
void TJSONConverter::escreve(data::DataSet& ds) {
  if (fJSONObject)
    JSONObjectToRecord(*fJSONObject, ds, 0, fIsRecord);
  else if (fJSONArray)
    JSONArrayToRecords(*fJSONArray, ds, fIsRecord);
  else
    throw EDataSetConverterException(QStringLiteral("JSON Value Uninformed."));
}

void TJSONConverter::AppendToDataSet(data::DataSet& ds) {
  fIsRecord = false;
  escreve(ds);
}

void TJSONConverter::EditCurrentRecord(data::DataSet& ds) {
  // The initialiser sets fIsRecord to true and binds f to it; the destructor sets it back to false
  // even when escreve throws.
  struct Limpa {
    bool& f;
    ~Limpa() { f = false; }
  } limpa{fIsRecord = true};
  escreve(ds);
}

// ---- The converter factory -----------------------------------------------------------

std::shared_ptr<IConverter> TConverter::New() { return std::make_shared<TConverter>(); }

// The converter comes without a source, so SetSource must be called before converting.
std::shared_ptr<IDataSetConverter> TConverter::ForDataSet() { return TDataSetConverter::New(); }

// With owns true the converter deletes fonte when it is destroyed or given another source, so the
// caller must not delete it as well.
std::shared_ptr<IDataSetConverter> TConverter::ForDataSet(data::DataSet* fonte, bool owns) {
  auto c = TDataSetConverter::New();
  c->SetSource(fonte, owns);
  return c;
}

std::shared_ptr<IJSONConverter> TConverter::ForJSONObject(ojson* objeto, bool owns) {
  auto c = TJSONConverter::New();
  c->SetSourceObject(objeto, owns);
  return c;
}

std::shared_ptr<IJSONConverter> TConverter::ForJSONArray(ojson* lista, bool owns) {
  auto c = TJSONConverter::New();
  c->SetSourceArray(lista, owns);
  return c;
}

std::shared_ptr<IJSONConverter> TConverter::ForJSON() { return TJSONConverter::New(); }

}  // namespace webhooks
