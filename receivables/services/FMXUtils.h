#pragma once

// Small text helpers of the registration service's client.

#include <QString>

namespace cobranca {

class TFMXUtils {
 public:
  TFMXUtils() = delete;

  // Each character as (at least) two upper-case hexadecimal digits of its code.
  static QString StringToHex(const QString& texto);
  // Each pair of hexadecimal digits as the character of that code; the first character
  // of the result is dropped and at most 100 are kept ("00E9" gives "é").
  static QString HexToString(const QString& texto);
  // Every "\uXXXX" escape replaced by the character of its low byte: "\u00e9" is "é",
  // "\u20ac" the character 0xAC. An escape without four hexadecimal digits after it is
  // left as it stands.
  static QString ReplaceHexToString(const QString& texto);
  // The text without double quotes.
  static QString ReplaceCommaText(const QString& texto);
  // The text in plain ASCII: accented letters lose their accents, a character with no
  // ASCII equivalent becomes "?".
  static QString RemoveAcento(const QString& texto);
};

}  // namespace cobranca
