/*
 * Turns the rows of an invoice's expedition data into the bytes of a customer's file. The layout's
 * fields come first: they shape the SELECT, whose columns keep the fields' order and carry their
 * descriptions as names. Escritor then pairs each result column with its field's format by
 * position and gives it a kind from its name and type, which decides how its values are written.
 * conteudoArquivo walks rows and columns, picks the value rule that belongs to the file format and
 * joins the results. Masks for numbers and times are applied by the database, one statement per
 * value, so a session is needed while the content is built.
 */
#include "edocs_other/expedicao/ArquivoExpedicao.h"

#include <vector>

#include "platform/system/FileError.h"
#include "platform/system/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "platform/data/Session.h"

namespace expedicao {

namespace {

data::BoundValue txt(const QString& v) { return {v, data::FieldType::String}; }

const QString kFimLinha = QStringLiteral("\r\n");

// A number's server text ("12.500") with a decimal comma and without trailing zeros
// ("12,5"), as the column's text shows it.
QString numeroComVirgula(QString t) {
  // Zeros are cut only behind a decimal point: "12.000" becomes "12." and then "12", while "100"
  // has no point and keeps its zeros.
  if (t.contains(u'.')) {
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
  }
  return t.replace(u'.', u',');
}

// A result column with the kind and format that hold for all its rows, worked out once when
// Escritor is built.
struct Coluna {
  QString nome;
  TipoColuna tipo;
  QString fmt;
};

// Writes single values by the rules of each file format. It keeps references to the session and
// the result, so both must outlive it.
class Escritor {
 public:
  // Fields and columns are matched by index alone, which holds because sqlDadosExpedicao writes
  // one column per field in list order. A column beyond the list gets an empty format.
  Escritor(data::Session& s, const data::Result& r, const QList<CampoLayout>& campos)
      : s_(s), r_(r) {
    for (int c = 0; c < r.columnCount(); ++c) {
      Coluna col;
      col.nome = r.columnName(c);
      col.tipo = tipoColuna(col.nome, r.columnType(c) == data::FieldType::Float);
      col.fmt = c < campos.size() ? campos.at(c).formato : QString();
      colunas_ << col;
    }
  }

  const QList<Coluna>& colunas() const { return colunas_; }

  QString texto(int l, int c) const { return textoColuna(r_, l, c); }

  // A null number is one blank when the mask starts with 9 and empty otherwise. Without a format
  // the server's text goes out as it came, so "12.500" keeps its point and zeros.
  QString numero(int l, int c) const {
    const QString& fmt = colunas_.at(c).fmt;
    if (r_.isNull(l, c)) return fmt.startsWith(u'9') ? QStringLiteral(" ") : QString();
    if (fmt.isEmpty()) return r_.text(l, c);
    return formatarNumeroMascara(s_, fmt, r_.text(l, c));
  }

  // A value that reads as a short date is rewritten with the column's format at midnight; anything
  // else comes back unchanged. eraData tells the caller which of the two happened, so that a date
  // is not put through an edit mask afterwards.
  static QString passoData(const QString& v, const QString& fmt, bool& eraData) {
    const auto d = lerDataCurta(v);
    eraData = d.has_value();
    return eraData ? formatarDataHora(fmt, QDateTime(*d, QTime(0, 0))) : v;
  }

  QString passoDataEMascara(const QString& v, const Coluna& col) const {
    bool eraData = false;
    const QString r = passoData(v, col.fmt, eraData);
    if (eraData) return r;
    // The format of a fixed text is the text itself, so it must not be used as an edit mask: a
    // fixed "1995" contains 9s but has to stay as it is.
    if (col.fmt.contains(u'9') && col.tipo != TipoColuna::TextoFixo)
      return formatarMascaraEdicao(col.fmt, r);
    return r;
  }

  // Every column of "F" and of the CSV, the first of "P" and "I".
  QString completa(int l, int c) const {
    const Coluna& col = colunas_.at(c);
    if (col.tipo == TipoColuna::Numero) return numero(l, c);
    QString v;
    switch (col.tipo) {
      case TipoColuna::TextoFixo:
        v = col.fmt;
        break;
      case TipoColuna::Data:
        v = texto(l, c);
        break;
      case TipoColuna::Hora:
        v = formatarDataMascara(s_, texto(l, c), col.fmt);
        break;
      default:
        // Zeros and plain text columns end up here. A format starting with 0 or 9 is a number
        // mask, with null counted as 0: under "00000" a 42 gives "00042" and a null "00000". Other
        // formats only lend their length for padding.
        if (col.fmt.startsWith(u'0') || col.fmt.startsWith(u'9'))
          v = formatarNumeroMascara(s_, col.fmt,
                                    r_.isNull(l, c) ? QStringLiteral("0") : r_.text(l, c));
        else
          v = completarTextoLayout(col.fmt, texto(l, c));
    }
    return passoDataEMascara(v, col);
  }

  // A column of "F": a number keeps the width of its mask, aligned to the right; a null
  // date or time keeps the width its format gives a value, in blanks, so that every row
  // has the layout's length.
  QString completaFixa(int l, int c) const {
    const QString v = completa(l, c);
    const Coluna& col = colunas_.at(c);
    if (col.tipo == TipoColuna::Data || col.tipo == TipoColuna::Hora)
      return r_.isNull(l, c) ? v.leftJustified(larguraDataHora(c), u' ') : v;
    if (col.tipo != TipoColuna::Numero) return v;
    // The width is the mask's length without "FM", as formatarNumeroMascara measures it. With
    // "FM9990,00" the width is 7, so 12.5 is written "12,50" and gets two blanks in front. A null
    // number becomes blanks over the whole width.
    QString m = col.fmt;
    m.replace(u',', u'.').remove(QStringLiteral("FM"), Qt::CaseSensitive);
    return v.rightJustified(m.size(), u' ');
  }

  // The width of a date or time column: that of a value written with its format.
  int larguraDataHora(int c) const {
    // -1 marks a column not measured yet. Each width is worked out once, since for a time column
    // it costs a database statement.
    if (int(larguras_.size()) <= c) larguras_.resize(size_t(c) + 1, -1);
    int& w = larguras_[c];
    if (w >= 0) return w;
    const Coluna& col = colunas_.at(c);
    // The sample has two digits in its day, month, hour, minute and second, and it takes the same
    // steps as a real value. "HH24:MI" turns it into "23:59", so a null time in that column is
    // filled with 5 blanks.
    const QString amostra = QStringLiteral("31/12/2000 23:59:58");
    QString v =
        col.tipo == TipoColuna::Hora ? formatarDataMascara(s_, amostra, col.fmt) : amostra.left(10);
    w = int(passoDataEMascara(v, col).size());
    return w;
  }

  // The other columns of "P" (separador ';') and "I" ('|').
  QString curtaPI(int l, int c, QChar separador) const {
    // Numbers leave early and untrimmed, so the blank of a null number survives. In a fixed text
    // the separator itself becomes a blank, because it would otherwise open an extra field. A
    // Zeros column writes its format whatever the row holds.
    const Coluna& col = colunas_.at(c);
    if (col.tipo == TipoColuna::Numero) return numero(l, c);
    QString v;
    if (col.tipo == TipoColuna::TextoFixo)
      v = QString(col.fmt).replace(separador, u' ');
    else if (col.tipo == TipoColuna::Hora)
      v = formatarDataMascara(s_, texto(l, c), col.fmt);
    else if (col.tipo == TipoColuna::Zeros)
      v = col.fmt;
    else
      v = texto(l, c).replace(u',', u'.');
    return passoDataEMascara(v, col).trimmed();
  }

  // Every column of "T".
  QString curtaT(int l, int c) const {
    const Coluna& col = colunas_.at(c);
    QString v;
    if (col.tipo == TipoColuna::Numero) {
      v = numero(l, c);
    } else {
      if (col.tipo == TipoColuna::TextoFixo)
        v = col.fmt;
      else if (col.tipo == TipoColuna::Zeros)
        v = col.fmt;
      else if (col.tipo == TipoColuna::Hora)
        v = formatarDataMascara(s_, texto(l, c), col.fmt);
      else
        v = texto(l, c);
      // Only the date step runs for this format. A mask with 9s is not applied to text here,
      // unlike in completa and curtaPI.
      bool eraData = false;
      v = passoData(v, col.fmt, eraData).trimmed();
    }
    // A comma would split the value: numbers included.
    if (c > 0) v.replace(u',', u'.');
    return v;
  }

 private:
  data::Session& s_;
  const data::Result& r_;
  QList<Coluna> colunas_;
  // Widths by column index, filled by larguraDataHora; mutable because the writing methods are
  // const.
  mutable std::vector<int> larguras_;
};

}  // namespace

QList<CampoLayout> camposLayout(data::Session& s, double idLayout) {
  // The inner join drops a field that the view of available fields does not list. The order by
  // ordem fixes the order of the file's columns, since the SELECT and Escritor both follow this
  // list.
  const data::Result r =
      s.exec(QStringLiteral("SELECT a.campo, d.descricao, a.formato"
                            "  FROM zorva_ven.v_arquivo_expedicao a"
                            "  JOIN zorva_ven.v_exp_expedicao_campos_disp d ON d.campo = a.campo"
                            " WHERE a.id_layout_arquivo_exp_rec = $1 ORDER BY a.ordem"),
             {data::floatValue(idLayout)});
  QList<CampoLayout> l;
  for (int i = 0; i < r.rowCount(); ++i) l << CampoLayout{r.text(i, 0), r.text(i, 1), r.text(i, 2)};
  return l;
}

QString formatoArquivoLayout(data::Session& s, double idLayout) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT formato FROM zorva_ven.layout_arquivo_exp_rec"
                            " WHERE id_layout_arquivo_exp_rec = $1"),
             {data::floatValue(idLayout)});
  return r.rowCount() ? r.text(0, 0) : QString();
}

QString extensaoArquivo(const QString& f) {
  if (f == QLatin1String("T") || f == QLatin1String("P") || f == QLatin1String("F") ||
      f == QLatin1String("I"))
    return QStringLiteral(".txt");
  if (f == QLatin1String("J")) return QStringLiteral(".json");
  if (f == QLatin1String("E")) return QStringLiteral(".csv");
  return {};
}

QString sqlDadosExpedicao(const QList<CampoLayout>& campos) {
  // The field name enters the statement unquoted and cannot be a bound value, so it has to look
  // like a plain identifier of at most 63 characters, the length PostgreSQL keeps of a name.
  static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
  QString sql = QStringLiteral("SELECT");
  for (int i = 0; i < campos.size(); ++i) {
    const CampoLayout& c = campos.at(i);
    if (!nome.match(c.campo).hasMatch())
      throw ErroFormato(QStringLiteral("O campo \"%1\" do layout não é um campo dos dados de "
                                       "expedição.")
                            .arg(c.campo));
    // The description becomes a quoted alias, so a quote inside it is doubled to keep the alias
    // from ending early. This alias comes back as the column name, from which tipoColuna takes the
    // kind.
    QString apelido = c.descricao;
    apelido.replace(u'"', QStringLiteral("\"\""));
    sql += (i == 0 ? QStringLiteral("  ") : QStringLiteral(" , ")) + QStringLiteral("TMP.") +
           c.campo.toLower() + QStringLiteral(" \"") + apelido + u'"';
  }
  sql += QStringLiteral(
      " FROM ( SELECT V.* \nFROM ZORVA_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC V\n"
      "WHERE V.ID_NOTA_FISCAL = $1\n) TMP");
  return sql;
}

data::Result dadosExpedicao(data::Session& s, const QList<CampoLayout>& campos, double id) {
  return s.exec(sqlDadosExpedicao(campos), {data::floatValue(id)});
}

QString formatarNumeroMascara(data::Session& s, const QString& formato, const QVariant& numero) {
  QString m = formato;
  // In to_char a comma is a group separator, so the mask's decimal comma has to become a point.
  // "FM" is removed because the statement puts it in front itself, and m.size() must count only
  // the places of the value.
  m.replace(u',', u'.').remove(QStringLiteral("FM"), Qt::CaseSensitive);
  if (numero.isNull() || numero.toString().isEmpty()) return {};
  const data::Result r = s.exec(QStringLiteral("SELECT to_char(CAST($1 AS numeric), 'FM' || $2)"),
                                {txt(numero.toString().trimmed()), txt(m)});
  QString t = r.text(0, 0);
  // to_char fills the places with # when the digits do not fit: 1234.5 under "999,99" gives
  // "###.##". A sign can also make the text too long: -12 under "99" takes 3 characters for 2
  // places. Both are refused.
  if (t.size() > m.size() || t.contains(u'#'))
    throw ErroFormato(
        QStringLiteral("O valor %1 não cabe no formato \"%2\".").arg(numero.toString(), formato));
  t = t.trimmed();
  if (formato.contains(u',')) t.replace(u'.', u',');
  return t;
}

QString formatarDataMascara(data::Session& s, const QString& texto, const QString& formato) {
  if (texto.trimmed().isEmpty()) return {};
  QString t = texto.trimmed();
  // A date alone is completed with midnight, so that the text names every part of the pattern in
  // the statement.
  if (!t.contains(u' ')) t += QStringLiteral(" 00:00:00");
  const data::Result r =
      s.exec(QStringLiteral("SELECT to_char(to_timestamp($1, 'DD/MM/YYYY HH24:MI:SS'), $2)"),
             {txt(t), txt(QString(formato).replace(u',', u'.'))});
  return r.text(0, 0);
}

QString completarTextoLayout(const QString& formato, const QString& valor) {
  // Only the length of the format counts, not its characters: "AB" with a format of 5 characters
  // gets 3 blanks, and a value of 6 is refused. Without a format the value is returned as it is,
  // an empty one included.
  const QString v = valor.isEmpty() ? QStringLiteral(" ") : valor;
  if (formato.isEmpty()) return valor;
  if (v.size() > formato.size())
    throw ErroFormato(
        QStringLiteral("O valor \"%1\" tem mais de %2 caracteres.").arg(v).arg(formato.size()));
  return v.leftJustified(formato.size(), u' ');
}

TipoColuna tipoColuna(const QString& nome, bool pontoFlutuante) {
  // The order of the tests decides. A floating-point column is a number whatever its name, and
  // "Data e Hora" is a date because the "Data" prefix is tested before "HORA". Only the "HORA"
  // test ignores case.
  if (pontoFlutuante) return TipoColuna::Numero;
  if (nome.left(10) == QLatin1String("Texto Fixo")) return TipoColuna::TextoFixo;
  if (nome.left(4) == QLatin1String("Data")) return TipoColuna::Data;
  if (nome.toUpper().contains(QLatin1String("HORA"))) return TipoColuna::Hora;
  if (nome.left(5) == QLatin1String("Zeros")) return TipoColuna::Zeros;
  return TipoColuna::Texto;
}

QString textoColuna(const data::Result& r, int l, int c) {
  if (r.isNull(l, c)) return {};
  const QString t = r.text(l, c);
  switch (r.columnType(c)) {
    case data::FieldType::Float:
      return numeroComVirgula(t);
    case data::FieldType::Date:
    case data::FieldType::DateTime: {
      // The server's ISO text, read as the local date and time it names.
      const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
      if (!d.isValid()) return t;
      // In "2024-03-05 14:30:00" the time starts at position 11 and ends at 19. A shorter text, or
      // a time that does not parse, counts as midnight.
      const QTime h = t.size() >= 19 ? QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"))
                                     : QTime(0, 0);
      return formatarDataHora(QString(), QDateTime(d, h.isValid() ? h : QTime(0, 0)));
    }
    default:
      return t;
  }
}

QByteArray conteudoArquivo(data::Session& s, const data::Result& dados,
                           const QList<CampoLayout>& campos, const QString& formato,
                           QString& colunaAtual) {
  Escritor e(s, dados, campos);
  const QList<Coluna>& colunas = e.colunas();
  // Called before each value is built, so that after an exception colunaAtual still names the
  // column that raised it. The number shown starts at 1.
  auto marca = [&](int c) {
    colunaAtual = QString::number(c + 1) + QStringLiteral(" - ") + colunas.at(c).nome;
  };
  if (formato == QLatin1String("J")) {
    // The ordered type keeps the keys in layout order, where the library's default object would
    // sort them by name. Columns with the same name share one key, and the later value replaces
    // the earlier.
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (int l = 0; l < dados.rowCount(); ++l) {
      nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
      for (int c = 0; c < colunas.size(); ++c) {
        marca(c);
        const Coluna& col = colunas.at(c);
        const std::string nome = col.nome.toStdString();
        if (col.tipo == TipoColuna::Numero) {
          // An integral number without a decimal point.
          const double v = dados.isNull(l, c) ? 0.0 : dados.text(l, c).toDouble();
          // The limits stay below 2^53, about 9.007e15, up to which a double holds every integer
          // exactly. So 12.0 is written 12 and 12.5 stays 12.5; a null number was read as 0.
          if (v == double(qint64(v)) && v > -9.0e15 && v < 9.0e15)
            objeto[nome] = qint64(v);
          else
            objeto[nome] = v;
        } else {
          // Text goes into the JSON without padding or number masks; only the date step is applied
          // to it.
          bool eraData = false;
          const QString v = Escritor::passoData(
              col.tipo == TipoColuna::TextoFixo ? col.fmt : e.texto(l, c), col.fmt, eraData);
          objeto[nome] = v.toStdString();
        }
      }
      lista.push_back(std::move(objeto));
    }
    return QByteArray::fromStdString(lista.dump(-1, ' ', true)) + "\r\n";
  }
  QString texto;
  if (formato == QLatin1String("E")) {
    QStringList cabecalho;
    for (const Coluna& c : colunas) cabecalho << c.nome;
    texto += cabecalho.join(u';') + kFimLinha;
    for (int l = 0; l < dados.rowCount(); ++l) {
      QStringList v;
      for (int c = 0; c < colunas.size(); ++c) {
        marca(c);
        // A number keeps the blank of a null value, as in the line formats.
        const QString valor = e.completa(l, c);
        // completa pads text to its format's length, which a separated file does not need, so the
        // padding is trimmed again.
        v << (colunas.at(c).tipo == TipoColuna::Numero ? valor : valor.trimmed());
      }
      texto += v.join(u';') + kFimLinha;
    }
    return paraCp1252(texto);
  }
  if (extensaoArquivo(formato) != QLatin1String(".txt")) return {};
  // Empty for "F", whose columns are told apart by width alone. curtaPI is reached only for "P"
  // and "I", so separador.at(0) has a character to read there.
  const QString separador = formato == QLatin1String("T")   ? QStringLiteral(",")
                            : formato == QLatin1String("P") ? QStringLiteral(";")
                            : formato == QLatin1String("I") ? QStringLiteral("|")
                                                            : QString();
  for (int l = 0; l < dados.rowCount(); ++l) {
    for (int c = 0; c < colunas.size(); ++c) {
      marca(c);
      QString v;
      if (formato == QLatin1String("F"))
        v = e.completaFixa(l, c);
      else if (formato == QLatin1String("T"))
        v = e.curtaT(l, c);
      else if (c == 0)
        v = e.completa(l, c).trimmed();
      else
        v = e.curtaPI(l, c, separador.at(0));
      if (c > 0) texto += separador;
      texto += v;
    }
    // The last row gets its line end too. Without rows the line formats give an empty content.
    texto += kFimLinha;
  }
  return paraCp1252(texto);
}

void gravarArquivo(const QString& caminho, const QByteArray& conteudo) {
  // A write failure becomes an ErroFormato, so that callers show its message like that of a
  // refused value.
  try {
    sys::writeFile(caminho, conteudo);
  } catch (const sys::WriteError& e) {
    throw ErroFormato(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(caminho), e.text()));
  }
}

}  // namespace expedicao
