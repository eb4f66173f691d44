// Bank-slip (boleto) bar code and typeable line: checks, conversion both ways and the
// reading of the code's fields, after FEBRABAN's layout of the collection slip.
//
// The bar code has 44 digits: bank (1-3), currency (4), general check digit (5, modulo
// 11), due-date factor (6-9), amount in cents (10-19) and the issuer's free field (20-44).
// The typeable line has 47: three fields with a modulo 10 digit each (bank, currency and
// free field 1-5; free field 6-15; free field 16-25), then the general check digit and
// the factor with the amount.
#pragma once

#include "platform/money/Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace titulos {

inline constexpr int TamanhoCodigoBarras = 44;
inline constexpr int TamanhoLinhaDigitavel = 47;

// The two items of every page's layout group (" Tipo Lay-Out "), in their order.
enum class LeiauteEntrada { CodigoBarra = 0, LinhaDigitavel = 1 };
inline const QString TextoLeiauteCodigoBarra = QStringLiteral("Código de Barra");
inline const QString TextoLeiauteLinhaDigitavel = QStringLiteral("Linha Digitável");

inline const QString MsgQuantidadeLinhaDigitavel =
    QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
inline const QString MsgLinhaDigitavelIncorreta =
    QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
inline const QString MsgQuantidadeCodigoBarra =
    QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
inline const QString MsgCodigoBarraIncorreto = QStringLiteral(
    "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");

// The result of checking what was typed: the 44-digit bar code it stands for, or the
// message that refuses it (and then no code).
struct ConferenciaBoleto {
  QString codigoBarras;
  QString mensagem;
  bool valido() const { return mensagem.isEmpty(); }
};

// A bar code: exactly 44 digits with a right general check digit. Blanks, separators
// and other characters are not taken out: what was pasted is refused as it is. Any
// length other than 44 gives the length message; a wrong digit or a character that is
// not a digit the check-digit message.
ConferenciaBoleto ConfereCodigoBarras(const QString& texto);

// A typeable line: exactly 47 digits whose three field digits are right and whose bar
// code (LinhaDigitavelParaCodigoBarras) has a right general check digit, so that a
// wrong amount, factor or general digit in positions 33 to 47 is refused as well. A
// length other than 47 (a line pasted with its dots and blanks among them) gives the
// length message; any other fault the line's check-digit message. The answer carries
// the line's bar code.
ConferenciaBoleto ConfereLinhaDigitavel(const QString& texto);

// The check of an entry edit by its layout item.
ConferenciaBoleto ConfereEntradaBoleto(const QString& texto, LeiauteEntrada leiaute);

// L[1..3] L[4] L[33] L[34..47] L[5..9] L[11..20] L[22..31], positions counted from 1:
// the three field digits are dropped. A shorter line gives what its positions hold.
QString LinhaDigitavelParaCodigoBarras(const QString& linha);

// The typeable line of a bar code, with the three field digits computed. Empty unless
// the code is 44 digits (its general check digit is copied, not checked).
QString CodigoBarrasParaLinhaDigitavel(const QString& codigo);

// The fields of a bar code.
struct DadosCodigoBarras {
  QString banco;            // "001"
  QChar moeda;              // '9' is the real
  QChar digitoGeral;        // position 5
  int fatorVencimento = 0;  // 0: the slip has no due date
  money::Money valor;       // positions 10-19 in cents
  QString campoLivre;       // 25 digits
};

// The fields of a valid bar code (ConfereCodigoBarras); nothing for any other text.
std::optional<DadosCodigoBarras> LeCodigoBarras(const QString& codigo);

// The due date of a factor. The factor counts days from 1997-10-07 (1000 is 2000-07-03)
// and started again at 1000 on 2025-02-22 after 9999, so one factor names dates 9000
// days apart: the one nearest `referencia` (the title's emission, say) is taken.
// Nothing for factor 0 (no due date) or a factor outside 1000 to 9999.
std::optional<QDate> DataDoFatorVencimento(int fator, QDate referencia);

}  // namespace titulos
