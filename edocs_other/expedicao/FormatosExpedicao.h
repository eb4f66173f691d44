#pragma once

// The text formatters of the expedition files, as the layouts configured for customers
// spell their formats:
//
// - an edit mask (formatarMascaraEdicao) as the layouts hold them, "mask;save;blank":
//   0 9 # L l A a C c take the value's next character (a blank when it has no more), any
//   other character is a literal, "\" makes the next one literal, ">" and "<" switch the
//   following characters to upper and lower case ("<>" off) and "!" is ignored. With the
//   second section "0" the value holds no literals and they are inserted; otherwise (the
//   default) a value character equal to the literal at its place is taken as that literal.
// - a date pattern (formatarDataHora): d dd ddd dddd (day, names in Portuguese), m mm mmm
//   mmmm (month; after h or hh it is the minutes), yy yyyy, h hh, n nn (minutes), s ss,
//   z zzz (milliseconds), text in single or double quotes as it is, any other character as
//   it is; letters in any case. An empty pattern is "dd/mm/yyyy" (and " hh:nn:ss" when the
//   time is not midnight).
//
// CP1252 is the single-byte code page the text files are written in.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

namespace expedicao {

// A value or a format the file cannot be written with; the text says why.
class ErroFormato : public std::runtime_error {
 public:
  explicit ErroFormato(const QString& m) : std::runtime_error(m.toStdString()), m_(m) {}
  const QString& mensagem() const { return m_; }

 private:
  QString m_;
};

QString formatarMascaraEdicao(const QString& mascara, const QString& valor);
QString formatarDataHora(const QString& formato, const QDateTime& dataHora);

// A text in the short date format: "d/m/yyyy" (or a two-digit year, 2000 onwards), a day
// that exists; nothing else (a time after it makes it no date).
std::optional<QDate> lerDataCurta(const QString& texto);

// The text in CP1252; a character the code page does not have is refused (ErroFormato,
// naming it).
QByteArray paraCp1252(const QString& texto);

}  // namespace expedicao
