#pragma once

// Bank collection files (CNAB240 and CNAB400): fixed-width text records, one a line.
// They are written in Latin-1 with CRLF after every record, through a temporary file
// moved into place, and read with either line ending. The record readers below turn a
// field that does not hold what its layout says into an error naming the line and the
// positions, never into a wrong value.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "bank_slips/rules/qzCobranca.h"
#include "platform/money/Money.h"

namespace cnab {

class Gravacao;

// A bank file or one of its records that cannot be written or read; the text is the
// user's message.
using ErroArquivoCnab = cobranca::ErroCobranca;

// The lines of a file as its readers take them: views into the file's bytes (Latin-1),
// which outlive them.
using Linhas = std::vector<QByteArrayView>;

// The lines of a file's bytes: split at LF, one trailing CR of each line removed. The
// empty text after the last line end is no line.
Linhas linhasDe(const QByteArray& bytes);
// The same lines as texts (Latin-1).
QStringList registrosDe(const QByteArray& bytes);
// The bytes of a file of these records: each record and CRLF, in Latin-1. A record with a
// character Latin-1 cannot hold is refused (ErroArquivoCnab naming it).
QByteArray bytesDe(const QStringList& registros);
// The records as Latin-1 lines, for the readers that take lines: `guarda` keeps their
// bytes. A character Latin-1 cannot hold (no file has one) reads as "?".
Linhas linhasDe(const QStringList& registros, std::vector<QByteArray>& guarda);

// The characters of a line from index `de` (from 0), at most `n`: fewer, or none, where the
// line ends first (as QString::mid).
inline QLatin1StringView meio(QByteArrayView linha, qsizetype de, qsizetype n) {
  if (de >= linha.size()) return {};
  return QLatin1StringView(linha.sliced(de, std::min(n, linha.size() - de)));
}

// A file's date and time as the collection keeps them: the wall-clock values as they
// stand (Qt::UTC, so that no zone's daylight-saving gap moves them); a date alone is at
// midnight, no date no value.
inline QDateTime DataHora(const QDate& data, const QTime& hora = QTime(0, 0)) {
  return data.isValid() ? QDateTime(data, hora, Qt::UTC) : QDateTime();
}

// The bytes of the file at the path. A file that cannot be read raises ErroArquivoCnab
// with the reason.
QByteArray lerArquivo(const QString& caminho);
// The records of the file at the path (registrosDe of lerArquivo).
QStringList lerRegistros(const QString& caminho);
// Writes the bytes as the whole file at the path: the file is either the whole new
// content or what it was, never a part. Failures raise ErroArquivoCnab.
void gravarArquivo(const QString& caminho, const QByteArray& bytes);
// gravarArquivo of bytesDe(registros).
void gravarRegistros(const QString& caminho, const QStringList& registros);
// The same for the records `gerar` writes into the Gravacao it is given, written to the
// file as they are made: the file is the whole of them when `gerar` answers true; when it
// answers false or raises, the file stays what it was. Answers what `gerar` answered.
bool gravarArquivo(const QString& caminho, const std::function<bool(Gravacao&)>& gerar);

// One record of a return file as its reader sees it: a view into the file's bytes. Positions
// count from 1, both ends included, as the banks' layouts give them. `linha` is the
// record's line in the file (from 1), named in every error.
class Registro {
 public:
  Registro(QByteArrayView texto, int linha) : texto_(texto), linha_(linha) {}

  int linha() const { return linha_; }
  int tamanho() const { return int(texto_.size()); }
  QByteArrayView bytes() const { return texto_; }

  // The characters as they stand (blanks included).
  QString campo(int de, int ate) const;
  QLatin1StringView vista(int de, int ate) const;
  QChar caractere(int posicao) const;
  // Trimmed.
  QString aparado(int de, int ate) const;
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
  // The field's bytes; an error when the record is too short for them.
  QByteArrayView parte(int de, int ate) const;

  QByteArrayView texto_;
  int linha_;
};

// The bytes of a file being written, record after record (Linha), each ended by CRLF:
// kept whole in memory (bytes()), or written to a file as they are made, a block at a
// time, so that a file of any size takes one block of memory.
class Gravacao {
 public:
  // In memory, with room for `registros` records of `tamanho` characters.
  Gravacao(qsizetype registros, int tamanho) { reservar(registros, tamanho); }
  Gravacao() = default;
  // Onto `destino`: descarregar() writes out the last block.
  explicit Gravacao(QIODevice& destino);
  Gravacao(const Gravacao&) = delete;
  Gravacao& operator=(const Gravacao&) = delete;

  // Room for `registros` records of `tamanho` characters in all (in memory; written to a
  // file, a block is room enough).
  void reservar(qsizetype registros, int tamanho) {
    if (!destino_) bytes_.reserve(registros * (tamanho + 2));
  }
  // The records ended so far.
  int registros() const { return registros_; }
  // The bytes in memory: the whole file, or those not yet written out.
  QByteArray& bytes() { return bytes_; }
  // Writes out the bytes not yet written (nothing in memory); a failing write raises
  // ErroArquivoCnab.
  void descarregar();

 private:
  friend class Linha;
  static constexpr qsizetype kBloco = 256 * 1024;
  QIODevice* destino_ = nullptr;
  QByteArray bytes_;
  int registros_ = 0;
};

// A record being written straight into its file's bytes (Gravacao), field by field from
// its first position on, in Latin-1. Each field names the positions the layout gives
// it, so a field out of place is a fault of the writer (std::logic_error), never a
// shifted file; fim() ends the record.
//
// Values are fitted as Formatar fits them. A number or a code (agency, account, our
// number, the beneficiary's reference, a tax id, an amount) longer than its field would
// be cut and name another title or account: it is refused with ErroArquivoCnab, the
// message naming the title (`titulo`; the file's header when none) and the value. Free
// texts (names, addresses, instructions) keep their first characters, as the layouts ask.
class Linha {
 public:
  // The record's room (and its CRLF) is taken at once at the end of the file's bytes,
  // then filled field by field.
  Linha(Gravacao& arquivo, int tamanho, const cobranca::TqzTitulo* titulo);

  // Fixed characters of the layout.
  Linha& fixo(int de, int ate, QStringView texto);
  Linha& brancos(int de, int ate);
  Linha& zeros(int de, int ate);
  // A number or code right-aligned with "0" on the left; leading zeros of the value do
  // not count towards its width.
  Linha& numero(int de, int ate, QStringView valor, const QString& nome);
  Linha& numero(int de, int ate, qint64 valor, const QString& nome);
  // A reference left-aligned, blank-filled (fill: another fill character).
  Linha& codigo(int de, int ate, QStringView valor, const QString& nome, QChar fill = u' ');
  // Free text left-aligned, blank-filled, cut to the field.
  Linha& texto(int de, int ate, QStringView valor);
  // Free text right-aligned, blank-filled on the left.
  Linha& textoDireita(int de, int ate, QStringView valor);
  // An amount in cents, zero-filled; a negative amount or one beyond the field refused.
  Linha& valor(int de, int ate, money::Money v, const QString& nome);
  // A date as "ddmmyy" or "ddmmyyyy"; a date not set as zeros.
  Linha& data6(int de, const QDate& d);
  Linha& data8(int de, const QDate& d);
  // A time of day as "hhmmss"; a time not set as zeros.
  Linha& hora6(int de, const QTime& t);

  // Ends the record with CRLF; std::logic_error when it is not of its length.
  void fim();

 private:
  // Where the field starts: its first position must follow the last field.
  void confere(int de, int ate) const {
    if (de != escritos() + 1 || ate < de || ate > tamanho_) foraDeLugar(de, ate);
  }
  [[noreturn]] void foraDeLugar(int de, int ate) const;
  // Appends the value fitted as Formatar(valor, ate - de + 1, esquerda, fill) does; gives
  // the length of the value's significant part (trimmed, and without leading zeros when
  // `semZeros`), which a refusal compares with the width.
  int ajusta(int de, int ate, QStringView valor, bool esquerda, QChar fill, bool semZeros);
  // The number right-aligned in the next `largura` characters, zero-filled.
  void digitos(qint64 n, int largura);
  // The characters written of this record.
  int escritos() const { return int(p_ - inicio_); }
  // `n` characters `c`. The record starts as blanks, so blanks are only stepped over.
  void poe(char c, qsizetype n) {
    if (c != ' ') enche(p_, c, n);
    p_ += n;
  }
  // `n` characters `c` at `p`, exactly: a field is a few characters, so they go as a
  // word or two, not through a call.
  static void enche(char* p, char c, qsizetype n) {
    const quint64 v = Q_UINT64_C(0x0101010101010101) * uchar(c);
    if (n > 16) {
      std::memset(p, c, size_t(n));
    } else if (n >= 8) {
      std::memcpy(p, &v, 8);
      std::memcpy(p + n - 8, &v, 8);
    } else if (n >= 4) {
      const quint32 w = quint32(v);
      std::memcpy(p, &w, 4);
      std::memcpy(p + n - 4, &w, 4);
    } else if (n >= 2) {
      const quint16 w = quint16(v);
      std::memcpy(p, &w, 2);
      std::memcpy(p + n - 2, &w, 2);
    } else if (n == 1) {
      *p = c;
    }
  }
  // ajusta for a trimmed value of Latin-1 characters, which Formatar folds one by one:
  // they go straight into the record (plain ASCII, most values, a block at a time).
  // Answers -1, writing nothing, for a value with any other character.
  int ajustaLatin1(int largura, const char16_t* valor, qsizetype tamanho, bool esquerda, char fill,
                   bool semZeros);
  [[noreturn]] void naoCabe(const QString& nome, const QString& valor, int largura) const;
  QString dono() const;

  Gravacao& arquivo_;
  char* inicio_;
  char* p_;
  int tamanho_;
  const cobranca::TqzTitulo* titulo_;
};

// The first characters of a record's line for messages, without control characters.
QString trecho(const QString& texto);

}  // namespace cnab
