/*
 * Turns values into the text the expedition layouts ask for and reads short dates back, with no
 * state kept between calls. The two formatters walk their pattern once from left to right: the
 * mask formatter moves a cursor through the value beside it, and the date formatter takes runs of
 * equal letters. The other two functions stand apart, one parsing a date and one turning finished
 * text into single bytes. A character without a byte raises ErroFormato, while an impossible date
 * comes back as an empty optional.
 */
#include "edocs_other/expedicao/FormatosExpedicao.h"

#include <QRegularExpression>

namespace expedicao {

// Works in two passes, first cutting the sections at ";" and then walking the mask. With
// "00.000-000;0" the value "12345678" becomes "12.345-678", the point and dash being inserted;
// with "00.000-000" alone the value "12.345-678" gives the same text, its own point and dash being
// consumed.
QString formatarMascaraEdicao(const QString& mascaraCompleta, const QString& valor) {
  // The sections: the mask, whether literals are saved in the value, the blank character.
  QString mascara;
  QStringList secoes;
  {
    QString atual;
    for (int i = 0; i < mascaraCompleta.size(); ++i) {
      const QChar ch = mascaraCompleta.at(i);
      // The backslash and its character are copied as a pair, so an escaped ";" does not end the
      // section; the backslash stays in for the second pass, which removes it.
      if (ch == u'\\' && i + 1 < mascaraCompleta.size()) {
        atual += ch;
        atual += mascaraCompleta.at(++i);
      } else if (ch == u';') {
        secoes << atual;
        atual.clear();
      } else {
        atual += ch;
      }
    }
    // No ";" follows the last section, so it is added here, and the list has at least one entry
    // even for an empty mask.
    secoes << atual;
  }
  mascara = secoes.value(0);
  const bool literaisNoValor = secoes.size() < 2 || secoes.at(1).trimmed() != QLatin1String("0");
  static const QString marcadores = QStringLiteral("09#LlAaCc");
  QString saida;
  int cursor = 0;
  int caixa = 0;  // 1 upper, -1 lower
  for (int i = 0; i < mascara.size(); ++i) {
    QChar ch = mascara.at(i);
    if (ch == u'!') continue;
    if (ch == u'>') {
      caixa = 1;
      continue;
    }
    if (ch == u'<') {
      if (i + 1 < mascara.size() && mascara.at(i + 1) == u'>') {
        caixa = 0;
        ++i;
      } else {
        caixa = -1;
      }
      continue;
    }
    bool literal = true;
    // An escaped marker becomes a literal, so "\L" writes an L and takes nothing from the value. A
    // lone backslash at the end of the mask is written as it is.
    if (ch == u'\\' && i + 1 < mascara.size()) {
      ch = mascara.at(++i);
    } else if (marcadores.contains(ch)) {
      literal = false;
    }
    if (literal) {
      saida += ch;
      // The cursor moves only on an equal character, so a value that lacks the literal loses
      // nothing.
      if (literaisNoValor && cursor < valor.size() && valor.at(cursor) == ch) ++cursor;
      continue;
    }
    // A short value is filled up with blanks: "000;0" with "12" gives "12" and one blank.
    // Characters left over after the last marker are dropped.
    QChar v = cursor < valor.size() ? valor.at(cursor++) : QChar(u' ');
    if (caixa > 0) v = v.toUpper();
    if (caixa < 0) v = v.toLower();
    saida += v;
  }
  return saida;
}

namespace {

// Sunday comes first because Qt numbers Monday 1 to Sunday 7, and the remainder by 7 turns Sunday
// into 0.
const char* const kDias[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                             "quinta-feira", "sexta-feira",   "sábado"};
const char* const kMeses[] = {"janeiro",  "fevereiro", "março",    "abril",
                              "maio",     "junho",     "julho",    "agosto",
                              "setembro", "outubro",   "novembro", "dezembro"};

QString doisDigitos(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

// For 5 March 2024 at 14:07, "dd/mm/yyyy hh:mm" gives "05/03/2024 14:07": the first mm follows a
// day and is the month, the second follows hh and is the minutes.
QString formatarDataHora(const QString& formatoDado, const QDateTime& dh) {
  QString formato = formatoDado;
  if (formato.isEmpty())
    formato = dh.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                       : QStringLiteral("dd/mm/yyyy hh:nn:ss");
  const QDate d = dh.date();
  const QTime t = dh.time();
  QString saida;
  // Separators and quoted text leave this flag as it is, so the ":" in "hh:mm" does not break the
  // link between hour and minutes; every other date or time letter clears it.
  bool depoisDeHora = false;
  for (int i = 0; i < formato.size();) {
    const QChar ch = formato.at(i);
    if (ch == u'\'' || ch == u'"') {
      const int fim = formato.indexOf(ch, i + 1);
      // A quote that is never closed makes the whole rest of the pattern plain text.
      if (fim < 0) {
        saida += formato.mid(i + 1);
        break;
      }
      saida += formato.mid(i + 1, fim - i - 1);
      i = fim + 1;
      continue;
    }
    const QChar l = ch.toLower();
    int n = 1;
    while (i + n < formato.size() && formato.at(i + n).toLower() == l) ++n;
    // Names are decoded before they are cut to three, so an accented letter counts as one
    // character: "sábado" gives "sáb".
    if (l == u'd') {
      if (n == 1)
        saida += QString::number(d.day());
      else if (n == 2)
        saida += doisDigitos(d.day());
      else if (n == 3)
        saida += QString::fromUtf8(kDias[d.dayOfWeek() % 7]).left(3);
      else
        saida += QString::fromUtf8(kDias[d.dayOfWeek() % 7]);
      depoisDeHora = false;
    } else if (l == u'm') {
      if (depoisDeHora && n <= 2) {
        saida += n == 1 ? QString::number(t.minute()) : doisDigitos(t.minute());
      } else if (n == 1) {
        saida += QString::number(d.month());
      } else if (n == 2) {
        saida += doisDigitos(d.month());
      } else if (n == 3) {
        saida += QString::fromUtf8(kMeses[d.month() - 1]).left(3);
      } else {
        saida += QString::fromUtf8(kMeses[d.month() - 1]);
      }
      depoisDeHora = false;
    } else if (l == u'y') {
      saida += n <= 2 ? doisDigitos(d.year() % 100)
                      : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
      depoisDeHora = false;
    } else if (l == u'h') {
      saida += n == 1 ? QString::number(t.hour()) : doisDigitos(t.hour());
      depoisDeHora = true;
    } else if (l == u'n') {
      saida += n == 1 ? QString::number(t.minute()) : doisDigitos(t.minute());
      depoisDeHora = false;
    } else if (l == u's') {
      saida += n == 1 ? QString::number(t.second()) : doisDigitos(t.second());
      depoisDeHora = false;
    } else if (l == u'z') {
      saida += n < 3 ? QString::number(t.msec())
                     : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
      depoisDeHora = false;
    } else {
      saida += formato.mid(i, n);
    }
    i += n;
  }
  return saida;
}

std::optional<QDate> lerDataCurta(const QString& texto) {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
  const QRegularExpressionMatch m = re.match(texto.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  int ano = m.captured(3).toInt();
  // Two digits are not split between centuries: "24" is 2024 and "99" is 2099.
  if (m.captured(3).size() == 2) ano += 2000;
  const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
  if (!d.isValid()) return std::nullopt;
  return d;
}

// Below 0x80 and from 0xA0 to 0xFF the code page agrees with Unicode, so the value itself is the
// byte; the rest is looked up in the table.
QByteArray paraCp1252(const QString& texto) {
  // 0x80 to 0x9F of the code page (0 where it has no character).
  static const char16_t alto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  QByteArray saida;
  saida.reserve(texto.size());
  for (const QChar ch : texto) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      saida += char(u);
      continue;
    }
    int b = -1;
    // The position in the table gives the byte: U+2019 stands at index 18 and becomes 0x92. Zero
    // entries are skipped, as they mark bytes without a character.
    for (int i = 0; i < 32; ++i)
      if (alto[i] && alto[i] == u) b = 0x80 + i;
    if (b < 0)
      throw ErroFormato(QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado no arquivo "
                                       "(código de página Windows-1252).")
                            .arg(QString(ch))
                            .arg(int(u), 4, 16, QLatin1Char('0')));
    saida += char(b);
  }
  return saida;
}

}  // namespace expedicao
