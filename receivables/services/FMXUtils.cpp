/*
 * Converts text to and from hexadecimal codes, decodes escapes and reduces text to ASCII, one
 * UTF-16 unit at a time and with no state between calls. Escape decoding relies on the pair
 * decoder dropping its first character, which is the high byte of a four-digit escape.
 */
#include "receivables/services/FMXUtils.h"

namespace cobranca {

namespace {

int valorHex(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// The best fits of the characters that lose nothing but their accent by decomposition
// are found by Unicode; these few have no decomposition but an obvious ASCII letter.
QChar semDecomposicao(QChar c) {
  switch (c.unicode()) {
    case 0x00D8:
      return QLatin1Char('O');  // Ø
    case 0x00F8:
      return QLatin1Char('o');  // ø
    case 0x0110:
      return QLatin1Char('D');  // Đ
    case 0x0111:
      return QLatin1Char('d');  // đ
    case 0x0141:
      return QLatin1Char('L');  // Ł
    case 0x0142:
      return QLatin1Char('l');  // ł
    case 0x00A0:
      return QLatin1Char(' ');  // no-break space
    case 0x2018:
    case 0x2019:
      return QLatin1Char('\'');
    case 0x201C:
    case 0x201D:
      return QLatin1Char('"');
    case 0x2013:
    case 0x2014:
      return QLatin1Char('-');
    default:
      return QLatin1Char('?');
  }
}

}  // namespace

QString TFMXUtils::StringToHex(const QString& texto) {
  QString r;
  for (const QChar c : texto)
    r += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
  return r;
}

// Decoding ends at the first pair that is not hexadecimal and keeps what came before it; a lone
// last digit is ignored.
QString TFMXUtils::HexToString(const QString& texto) {
  QString r;
  for (qsizetype i = 0; i + 1 < texto.size(); i += 2) {
    const int a = valorHex(texto[i]), b = valorHex(texto[i + 1]);
    if (a < 0 || b < 0) break;
    r += QChar(ushort(a * 16 + b));
  }
  return r.mid(1, 100);
}

QString TFMXUtils::ReplaceHexToString(const QString& texto) {
  QString r = texto;
  qsizetype de = 0;
  for (;;) {
    const qsizetype i = r.indexOf(QLatin1String("\\u"), de);
    if (i < 0) break;
    const QString digitos = r.mid(i + 2, 4);
    bool valido = digitos.size() == 4;
    for (const QChar c : digitos) valido = valido && valorHex(c) >= 0;
    if (!valido) {
      de = i + 2;
      continue;
    }
    // Changes every identical escape at once. The search resumes at i itself, so a decoded
    // backslash can begin another escape; each pass shortens the text, six characters becoming
    // one, so the loop ends.
    r.replace(r.mid(i, 6), HexToString(digitos));
    de = i;
  }
  return r;
}

QString TFMXUtils::ReplaceCommaText(const QString& texto) {
  QString r = texto;
  r.remove(QLatin1Char('"'));
  return r;
}

QString TFMXUtils::RemoveAcento(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (const QChar c : texto) {
    if (c.unicode() < 0x80) {
      r += c;
      continue;
    }
    // Compatibility decomposition also splits signs that are not accented: "º" gives "o" and "½"
    // gives "12", its fraction slash being dropped as non-ASCII.
    const QString d = QString(c).normalized(QString::NormalizationForm_KD);
    QString base;
    for (const QChar x : d)
      if (x.unicode() < 0x80) base += x;
    r += base.isEmpty() ? QString(semDecomposicao(c)) : base;
  }
  return r;
}

}  // namespace cobranca
