#include "Xlsx.h"

#include <xlsxwriter.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "ReportError.h"
#include "data/DataSet.h"

namespace reports {

CellKind cellKindFor(data::FieldType type) {
  using data::FieldType;
  switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float: return CellKind::Number;
    case FieldType::Date: return CellKind::Date;
    case FieldType::DateTime: return CellKind::DateTime;
    case FieldType::Time: return CellKind::Time;
    case FieldType::Blob: return CellKind::Blank;
    default: return CellKind::Text;
  }
}

namespace {

constexpr int kMaxCellChars = 32767;  // the format's limit for one cell

QString writeError(const QString& path, const QString& why) {
  return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
      .arg(QFileInfo(path).absoluteFilePath(), why);
}

// UTF-16 to UTF-8 into a buffer kept across cells.
void toUtf8(QStringView s, std::string& out) {
  out.clear();
  const qsizetype n = std::min<qsizetype>(s.size(), kMaxCellChars);
  const char16_t* p = s.utf16();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = p[i];
    if (c < 0x80) {
      out.push_back(char(c));
      continue;
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    }
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

int numberLength(double d) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return int(r.ptr - buf);
}

lxw_datetime lxwDate(const QDate& d, const QTime& t) {
  return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(),
                      t.second() + t.msec() / 1000.0};
}

// An Excel number format from a display format, when it is plainly numeric.
QByteArray numberFormat(const QString& displayFormat) {
  if (displayFormat.isEmpty()) return {};
  for (QChar c : displayFormat)
    if (!QStringLiteral("#0,.%").contains(c)) return {};
  return displayFormat.toLatin1();
}

struct Column {
  int field = -1;
  CellKind kind = CellKind::Blank;
  lxw_format* format = nullptr;
  double width = LXW_DEF_COL_WIDTH;
};

void widen(Column& c, int length) {
  if (length > c.width) c.width = length + 5;
}

class Workbook {
 public:
  Workbook(const QString& file) {
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    tmpdir_ = tmp;
    opt.tmpdir = tmpdir_.data();
    opt.use_zip64 = LXW_TRUE;
    const QByteArray name = QFile::encodeName(file);
    wb_ = workbook_new_opt(name.constData(), &opt);
  }
  ~Workbook() {
    if (wb_) workbook_close(wb_);  // only when close() was not reached: writes a partial temp file
  }
  lxw_workbook* get() const { return wb_; }
  lxw_error close() {
    lxw_error e = workbook_close(wb_);
    wb_ = nullptr;
    return e;
  }

 private:
  QByteArray tmpdir_;
  lxw_workbook* wb_ = nullptr;
};

void writeSheet(lxw_workbook* wb, const data::DataSet& ds, const std::vector<XlsxColumn>& cols,
                const XlsxOptions& o) {
  const QByteArray sheetName = o.sheetName.toUtf8();
  if (workbook_validate_sheet_name(wb, sheetName.constData()) != LXW_NO_ERROR)
    throw ReportError(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(o.sheetName));
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.constData());
  if (!ws) throw ReportError(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(o.sheetName));

  lxw_format* dateFmt = workbook_add_format(wb);
  format_set_num_format(dateFmt, "dd/mm/yyyy");
  lxw_format* dateTimeFmt = workbook_add_format(wb);
  format_set_num_format(dateTimeFmt, "dd/mm/yyyy hh:mm:ss");
  lxw_format* timeFmt = workbook_add_format(wb);
  format_set_num_format(timeFmt, "hh:mm:ss");

  std::vector<Column> columns(cols.size());
  std::string buf;
  for (size_t c = 0; c < cols.size(); ++c) {
    Column& col = columns[c];
    const data::Field* f = cols[c].fieldName.isEmpty() ? nullptr : ds.findField(cols[c].fieldName);
    const QString caption = !cols[c].caption.isEmpty() ? cols[c].caption : f ? f->displayLabel() : QString();
    if (f) {
      col.field = f->index();
      col.kind = cellKindFor(f->dataType());
      switch (col.kind) {
        case CellKind::Date: col.format = dateFmt; break;
        case CellKind::DateTime: col.format = dateTimeFmt; break;
        case CellKind::Time: col.format = timeFmt; break;
        case CellKind::Number:
          if (const QByteArray nf = numberFormat(f->displayFormat()); !nf.isEmpty()) {
            col.format = workbook_add_format(wb);
            format_set_num_format(col.format, nf.constData());
          }
          break;
        default: break;
      }
    }
    if (caption.size() > col.width) col.width = caption.size() + 3;
    toUtf8(caption, buf);
    worksheet_write_string(ws, 0, lxw_col_t(c), buf.c_str(), nullptr);
  }

  const bool byContent = o.widths == ColumnWidthRule::ByContent;
  const int rows = ds.active() ? ds.recordCount() : 0;
  for (int r = 0; r < rows; ++r) {
    const lxw_row_t xr = lxw_row_t(r + 1);
    for (size_t c = 0; c < columns.size(); ++c) {
      Column& col = columns[c];
      if (col.field < 0 || col.kind == CellKind::Blank) continue;
      const QVariant v = ds.valueAt(r, col.field);
      if (v.isNull()) continue;
      const lxw_col_t xc = lxw_col_t(c);
      const int type = v.typeId();
      switch (col.kind) {
        case CellKind::Number: {
          bool ok = true;
          double d;
          if (type == QMetaType::Double) d = *static_cast<const double*>(v.constData());
          else if (type == QMetaType::LongLong) d = double(*static_cast<const qlonglong*>(v.constData()));
          else if (type == QMetaType::Int) d = *static_cast<const int*>(v.constData());
          else d = v.toDouble(&ok);
          if (!ok || !std::isfinite(d)) break;
          worksheet_write_number(ws, xr, xc, d, col.format);
          if (byContent) widen(col, numberLength(d));
          continue;
        }
        case CellKind::Date:
        case CellKind::DateTime:
        case CellKind::Time: {
          QDate d;
          QTime t(0, 0);
          if (type == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            d = dt.date();
            t = dt.time();
          } else if (type == QMetaType::QDate) {
            d = v.toDate();
          } else if (type == QMetaType::QTime) {
            t = v.toTime();
            d = QDate(1899, 12, 31);
          }
          if (col.kind == CellKind::Time) {
            if (!t.isValid()) break;
            const lxw_datetime x{0, 0, 0, t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            worksheet_write_datetime(ws, xr, xc, const_cast<lxw_datetime*>(&x), col.format);
            if (byContent) widen(col, 8);
            continue;
          }
          if (!d.isValid() || d.year() < 1900) break;
          lxw_datetime x = lxwDate(d, t);
          worksheet_write_datetime(ws, xr, xc, &x, col.format);
          if (byContent) widen(col, col.kind == CellKind::Date ? 10 : 19);
          continue;
        }
        default: break;
      }
      // Texts, and values that did not convert to their column's type.
      if (type == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isEmpty()) continue;
        toUtf8(s, buf);
        if (byContent) widen(col, int(s.size()));
      } else {
        const QString s = data::valueText(ds.field(col.field).dataType(), v);
        if (s.isEmpty()) continue;
        toUtf8(s, buf);
        if (byContent) widen(col, int(s.size()));
      }
      worksheet_write_string(ws, xr, xc, buf.c_str(), nullptr);
    }
  }
  for (size_t c = 0; c < columns.size(); ++c)
    worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(columns[c].width, 255.0), nullptr);
}

}  // namespace

void exportXlsx(const data::DataSet& ds, const QString& path, const XlsxOptions& o) {
  std::vector<XlsxColumn> cols;
  const int n = o.maxColumns > 0 ? std::min(o.maxColumns, ds.fieldCount()) : ds.fieldCount();
  for (int i = 0; i < n; ++i) cols.push_back({QString(), ds.field(i).fieldName()});
  exportXlsx(ds, cols, path, o);
}

void exportXlsx(const data::DataSet& ds, const std::vector<XlsxColumn>& cols, const QString& path,
                const XlsxOptions& o) {
  if (path.isEmpty())
    throw ReportError(QStringLiteral("Não foi informado o caminho para salvar o arquivo."));
  const QFileInfo target(path);
  // Written beside the target and moved over it at the end, so a failure leaves no
  // half-written spreadsheet (and an existing one as it was).
  QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                     QStringLiteral(".XXXXXX"));
  if (!tmp.open()) throw ReportError(writeError(path, tmp.errorString()));
  const QString tmpName = tmp.fileName();
  tmp.close();
  {
    Workbook wb(tmpName);
    if (!wb.get()) throw ReportError(writeError(path, QStringLiteral("falha ao iniciar a planilha")));
    writeSheet(wb.get(), ds, cols, o);
    if (const lxw_error e = wb.close(); e != LXW_NO_ERROR)
      throw ReportError(writeError(path, QString::fromUtf8(lxw_strerror(e))));
  }
  if (std::rename(QFile::encodeName(tmpName).constData(),
                  QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    throw ReportError(writeError(path, QString::fromLocal8Bit(std::strerror(errno))));
  tmp.setAutoRemove(false);
  QFile::setPermissions(target.absoluteFilePath(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
}

}  // namespace reports
