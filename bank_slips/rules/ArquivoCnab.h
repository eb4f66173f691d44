#pragma once

// Bank collection files (CNAB240 and CNAB400): fixed-width text records, one a line.
// They are written in Latin-1 with CRLF after every record, through a temporary file
// moved into place, and read with either line ending. The record readers below turn a
// field that does not hold what its layout says into an error naming the line and the
// positions, never into a wrong value.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace cnab {

// A bank file or one of its records that cannot be written or read. The text is the
// message for the user.
class ErroArquivoCnab : public std::runtime_error {
 public:
  explicit ErroArquivoCnab(const QString& text)
      : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// The records of a file's bytes: Latin-1, split at LF, one trailing CR of each line
// removed. The empty text after the last line end is no record.
QStringList registrosDe(const QByteArray& bytes);
// The bytes of a file of these records: each record and CRLF, in Latin-1. A record with a
// character Latin-1 cannot hold is refused (ErroArquivoCnab naming it).
QByteArray bytesDe(const QStringList& registros);

// The records of the file at the path (registrosDe). A file that cannot be read raises
// ErroArquivoCnab with the reason.
QStringList lerRegistros(const QString& caminho);
// Writes the records (bytesDe) as the whole file at the path: the file is either the
// whole new content or what it was, never a part. Failures raise ErroArquivoCnab.
void gravarRegistros(const QString& caminho, const QStringList& registros);

// One record of a return file as its reader sees it. Positions count from 1, both ends
// included, as the banks' layouts give them. `linha` is the record's line in the file
// (from 1), named in every error.
class Registro {
 public:
  Registro(const QString& texto, int linha) : texto_(texto), linha_(linha) {}

  int linha() const { return linha_; }
  int tamanho() const { return int(texto_.size()); }
  const QString& texto() const { return texto_; }

  // The characters as they stand (blanks included).
  QString campo(int de, int ate) const;
  QChar caractere(int posicao) const;
  // Trimmed.
  QString aparado(int de, int ate) const { return campo(de, ate).trimmed(); }
  // A whole number: digits, blanks around them allowed. Blank is `branco` when given,
  // else an error; anything but digits is an error.
  qint64 inteiro(int de, int ate) const;
  qint64 inteiroOu(int de, int ate, qint64 branco) const;
  // An amount written in cents (digits, blanks around them); blank is zero.
  qint64 centavos(int de, int ate) const;
  // A date written "ddmmyy" (years 70–99 in the 1900s, 00–69 in the 2000s) or
  // "ddmmyyyy". All zeros or all blanks: no date (a null QDate). A date that does not
  // exist is an error.
  QDate data6(int de) const;
  QDate data8(int de) const;

  // An error about this record, prefixed with its line.
  [[noreturn]] void falha(const QString& texto) const;

 private:
  QString texto_;
  int linha_;
};

// The first characters of a record's line for messages, without control characters.
QString trecho(const QString& texto);

}  // namespace cnab
