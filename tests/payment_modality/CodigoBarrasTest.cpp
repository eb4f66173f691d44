/*
 * Checks the reading of bank slips: the 44-digit bar code, the 47-digit typeable line, the
 * conversion between them, the fields of a code, the due date of a factor and the wording of
 * refusals. BC1 and TL1 stand for the same slip, and the refusal tests spoil them through trocaEm
 * and outroDigito. An accepted entry must yield the bar code whichever layout was typed, and a
 * refused one a message with an empty code. The tests share only these constants, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include "payment_modality/rules/CodigoBarras.h"

namespace {

using namespace titulos;

// Worked out by hand from FEBRABAN's rules and again with a separate calculation:
// bank 001, currency 9, general digit 6, factor 1000, 123,45, free field
// 0000001234567890123456789; the line is printed as
// 00190.00009 01234.567897 01234.567897 6 10000000012345.
const QString BC1 = QStringLiteral("00196100000000123450000001234567890123456789");
// The free field is cut into 5, 10 and 10 digits, and each piece ends a field closed by its own
// modulo 10 digit: 0019 00000 gives the sum 9 + 2 = 11, hence 9.
const QString TL1 = QStringLiteral("00190000090123456789701234567897610000000012345");

// Positions count from 1, as in the slip layouts, and must lie within the text. The by-value
// parameter keeps the shared constants unchanged.
QString trocaEm(QString texto, int posicao, QChar c) {
  texto[posicao - 1] = c;
  return texto;
}

// Picks 5, or 6 where a 5 already stands, so the result differs from the input at every position.
QString outroDigito(const QString& texto, int posicao) {
  return trocaEm(texto, posicao, texto.at(posicao - 1) == QLatin1Char('5') ? '6' : '5');
}

// The last three rows differ only in amount and general digit: 100.03, 100.07 and 100.15 bring the
// weighted sum to 561, 573 and 571, which leave 0, 1 and 10 modulo 11.
TEST(CodigoBarras, ValidCodesAndLinesBothWays) {
  // The general digit where the modulo 11 remainder is 0, 1 and 10 is 1.
  const struct {
    const char* codigo;
    const char* linha;
  } casos[] = {
      {"00196100000000123450000001234567890123456789",
       "00190000090123456789701234567897610000000012345"},
      {"00191100000000100030000001234567890123456789",
       "00190000090123456789701234567897110000000010003"},
      {"00191100000000100070000001234567890123456789",
       "00190000090123456789701234567897110000000010007"},
      {"00191100000000100150000001234567890123456789",
       "00190000090123456789701234567897110000000010015"},
  };
  for (const auto& c : casos) {
    const QString codigo = QString::fromLatin1(c.codigo);
    const QString linha = QString::fromLatin1(c.linha);
    const auto doCodigo = ConfereCodigoBarras(codigo);
    EXPECT_TRUE(doCodigo.valido()) << c.codigo << doCodigo.mensagem.toStdString();
    EXPECT_EQ(doCodigo.codigoBarras, codigo);
    const auto daLinha = ConfereEntradaBoleto(linha, LeiauteEntrada::LinhaDigitavel);
    EXPECT_TRUE(daLinha.valido()) << c.linha << daLinha.mensagem.toStdString();
    EXPECT_EQ(daLinha.codigoBarras, codigo) << c.linha;
    // Position 33 moves to 5, positions 34 to 47 move to 6 to 19, and the three field digits (10,
    // 21, 32) drop out: 47 - 3 = 44.
    EXPECT_EQ(LinhaDigitavelParaCodigoBarras(linha), codigo);
    EXPECT_EQ(CodigoBarrasParaLinhaDigitavel(codigo), linha);
  }
}

// This relies on BC1 having general digit 6, which only remainder 5 gives. With digit 1, a change
// that moved the remainder among 0, 1 and 10 would pass unnoticed.
TEST(CodigoBarras, EveryChangedDigitIsRefused) {
  for (int posicao = 1; posicao <= 44; ++posicao)
    EXPECT_EQ(ConfereCodigoBarras(outroDigito(BC1, posicao)).mensagem, MsgCodigoBarraIncorreto)
        << posicao;
  // Positions 33 to 47 (general digit, factor, amount) are refused through the bar code.
  for (int posicao = 1; posicao <= 47; ++posicao) {
    const auto r = ConfereLinhaDigitavel(outroDigito(TL1, posicao));
    EXPECT_EQ(r.mensagem, MsgLinhaDigitavelIncorreta) << posicao;
    EXPECT_TRUE(r.codigoBarras.isEmpty()) << posicao;
  }
}

// Length is judged before content and nothing is trimmed: 43 digits plus a space get the digit
// message, while a space before all 44 gets the quantity message.
TEST(CodigoBarras, MalformedInputGivesTheMessageAndNoCode) {
  const struct {
    QString texto;
    LeiauteEntrada leiaute;
    QString mensagem;
  } casos[] = {
      {BC1.left(43), LeiauteEntrada::CodigoBarra, MsgQuantidadeCodigoBarra},
      {BC1 + "0", LeiauteEntrada::CodigoBarra, MsgQuantidadeCodigoBarra},
      {" " + BC1, LeiauteEntrada::CodigoBarra, MsgQuantidadeCodigoBarra},
      {BC1.left(43) + " ", LeiauteEntrada::CodigoBarra, MsgCodigoBarraIncorreto},
      {trocaEm(BC1, 20, 'x'), LeiauteEntrada::CodigoBarra, MsgCodigoBarraIncorreto},
      {trocaEm(BC1, 5, '-'), LeiauteEntrada::CodigoBarra, MsgCodigoBarraIncorreto},
      {"0019", LeiauteEntrada::CodigoBarra, MsgQuantidadeCodigoBarra},
      {"00190.00009 01234.567897 01234.567897 6 10000000012345", LeiauteEntrada::LinhaDigitavel,
       MsgQuantidadeLinhaDigitavel},
      {TL1.left(46), LeiauteEntrada::LinhaDigitavel, MsgQuantidadeLinhaDigitavel},
      {TL1 + "5", LeiauteEntrada::LinhaDigitavel, MsgQuantidadeLinhaDigitavel},
      {TL1.left(32), LeiauteEntrada::LinhaDigitavel, MsgQuantidadeLinhaDigitavel},
      {trocaEm(TL1, 40, 'A'), LeiauteEntrada::LinhaDigitavel, MsgLinhaDigitavelIncorreta},
      {trocaEm(TL1, 47, ' '), LeiauteEntrada::LinhaDigitavel, MsgLinhaDigitavelIncorreta},
      {trocaEm(TL1, 6, '.'), LeiauteEntrada::LinhaDigitavel, MsgLinhaDigitavelIncorreta},
      // A bar code typed under the line's layout and the other way round.
      {BC1, LeiauteEntrada::LinhaDigitavel, MsgQuantidadeLinhaDigitavel},
      {TL1, LeiauteEntrada::CodigoBarra, MsgQuantidadeCodigoBarra},
      {QString(), LeiauteEntrada::CodigoBarra, MsgQuantidadeCodigoBarra},
  };
  for (const auto& c : casos) {
    const auto r = ConfereEntradaBoleto(c.texto, c.leiaute);
    EXPECT_EQ(r.mensagem, c.mensagem) << c.texto.toStdString();
    EXPECT_TRUE(r.codigoBarras.isEmpty()) << c.texto.toStdString();
  }
  EXPECT_EQ(CodigoBarrasParaLinhaDigitavel(BC1.left(43)), QString());
  EXPECT_EQ(CodigoBarrasParaLinhaDigitavel(trocaEm(BC1, 30, 'x')), QString());
  // Position 15 lies in the amount, so this code has the right length and only digits, and fails
  // by its general digit alone.
  EXPECT_EQ(LeCodigoBarras(outroDigito(BC1, 15)), std::nullopt);
}

TEST(CodigoBarras, MessagesAreTheScreenTexts) {
  EXPECT_EQ(MsgQuantidadeLinhaDigitavel.toUtf8(),
            "Aten\xc3\xa7\xc3\xa3o! Quantidade de d\xc3\xadgitos da Linha Digit\xc3\xa1vel "
            "Incorreta!");
  EXPECT_EQ(MsgLinhaDigitavelIncorreta.toUtf8(),
            "Aten\xc3\xa7\xc3\xa3o! Linha Digit\xc3\xa1vel Incorreta!\rDac\xc2\xb4s da Linha "
            "Digit\xc3\xa1vel n\xc3\xa3o conferem!");
  // The literal is split after \xb3 because the d of "digo" would otherwise be read as part of the
  // hex escape.
  EXPECT_EQ(MsgCodigoBarraIncorreto.toUtf8(),
            "Aten\xc3\xa7\xc3\xa3o! C\xc3\xb3"
            "digo de Barra Incorreto!\rD\xc3\xadgito "
            "verificador do C\xc3\xb3"
            "digo de Barras n\xc3\xa3o confere!");
}

TEST(CodigoBarras, FieldsOfTheCode) {
  const auto dados = LeCodigoBarras(BC1);
  // Must stop the test here, since the lines below dereference the optional.
  ASSERT_TRUE(dados);
  EXPECT_EQ(dados->banco, "001");
  EXPECT_EQ(dados->moeda, QLatin1Char('9'));
  EXPECT_EQ(dados->digitoGeral, QLatin1Char('6'));
  EXPECT_EQ(dados->fatorVencimento, 1000);
  EXPECT_EQ(dados->valor, money::Money::fromCents(12345));
  EXPECT_EQ(dados->campoLivre, "0000001234567890123456789");
}

// Factor 1000 fits both 2000-07-03 and 2025-02-22, 9000 days apart, so the reference date decides.
// On 2025-02-01 it already means the later one, before the restart is reached.
TEST(CodigoBarras, DueDateOfTheFactor) {
  const struct {
    int fator;
    QDate referencia;
    std::optional<QDate> data;
  } casos[] = {
      {1000, QDate(2000, 6, 1), QDate(2000, 7, 3)},
      {9999, QDate(2025, 1, 10), QDate(2025, 2, 21)},
      // After the restart 1000 is 2025-02-22 again, and 1001 the day after.
      {1000, QDate(2025, 2, 1), QDate(2025, 2, 22)},
      {1001, QDate(2025, 3, 1), QDate(2025, 2, 23)},
      {0, QDate(2025, 3, 1), std::nullopt},
      {999, QDate(2025, 3, 1), std::nullopt},
  };
  for (const auto& c : casos)
    EXPECT_EQ(DataDoFatorVencimento(c.fator, c.referencia), c.data) << c.fator;
}

}  // namespace
