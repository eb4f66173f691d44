/*
 * Tests the general text, date, number and check-digit routines, mostly through tables of inputs
 * and expected results. The tests are independent of each other, but the barcode and payment-line
 * ones share two valid samples and spoil them one character at a time. The one test that changes
 * global state, the default locale, puts it back at its end. The module-path test also loads a
 * separate shared library at run time.
 */
#include "frame/routines/Rotinas.h"

#include <gtest/gtest.h>

#include <limits>

#include <QCoreApplication>
#include <QLibrary>
#include <QLocale>

namespace {

// 44 digits, of which the fifth, 6, is the check digit over the other 43.
const QString kCodigoBarras = QStringLiteral("00196999900000100000000001234567890123456717");
// 47 digits: three fields ending in their own check digits at positions 10, 21 and 32, then 15
// more digits.
const QString kLinha = QStringLiteral("00190000090123456789701234567178699990000010000");

// Positions count from 1 and must lie inside the text. The text is taken by value, so the shared
// samples stay as they are.
QString trocaEm(QString texto, int posicao, QChar c) {
  texto[posicao - 1] = c;
  return texto;
}

}  // namespace

TEST(Rotinas, TextosBrancosEPreenchimento) {
  EXPECT_EQ(RepeteCaractere(QLatin1Char('x'), 3), "xxx");
  EXPECT_EQ(RepeteCaractere(QLatin1Char('x'), 0), "");
  EXPECT_EQ(RepeteCaractere(QLatin1Char('x'), -2), "");

  EXPECT_EQ(RemoveBrancos("   ab  "), "ab");
  EXPECT_EQ(RemoveBrancosDireita("  a b  "), "  a b");
  EXPECT_EQ(RemoveBrancosEsquerda("  a b  "), "a b  ");
  EXPECT_EQ(RemoveBrancos("\tab\t"), "\tab\t");  // only the space is a blank

  struct Caso {
    QString texto;
    int largura;
    QString brancos, zeros;
  };
  // The fill is counted before the trimming, so "12 " at width 5 gets 5 - 3 = 2 fill characters in
  // front of "12" and ends up 4 long. A text longer than the width is not cut.
  const Caso casos[] = {
      {"12", 5, "   12", "00012"},
      {"12 ", 5, "  12", "0012"},  // fill count from the untrimmed length
      {" 1 ", 5, "  1", "001"},
      {"123", 7, "    123", "0000123"},
      {"123456789", 7, "123456789", "123456789"},
      {"", 3, "   ", "000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(PreencheEsquerda(c.texto, c.largura), c.brancos);
    EXPECT_EQ(PreencheZerosEsquerda(c.texto, c.largura), c.zeros);
  }
}

TEST(Rotinas, RemoveTrecho) {
  struct Caso {
    int posicao, quantidade;
    QString esperado;
  };
  // Positions count from 1. A quantity that runs past the end removes what is there, so 10 from
  // position 5 drops just "ef", while a start outside the text changes nothing.
  const Caso casos[] = {{2, 3, "aef"},    {1, 1, "bcdef"},  {6, 1, "abcde"},  {5, 10, "abcd"},
                        {0, 1, "abcdef"}, {7, 1, "abcdef"}, {1, 0, "abcdef"}, {-3, 2, "abcdef"}};
  for (const Caso& c : casos)
    EXPECT_EQ(RemoveTrecho("abcdef", c.posicao, c.quantidade), c.esperado)
        << c.posicao << "," << c.quantidade;
}

TEST(Rotinas, DecompoeDataHora) {
  // A leap day with a different value in each field, so that two swapped fields would show.
  const TDataHoraDecomposta esperado{2024, 2, 29, 23, 59, 58, 997};
  EXPECT_EQ(DecompoeDataHora(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 997))), esperado);
  // An invalid date and time gives a structure with every field at zero.
  EXPECT_EQ(DecompoeDataHora(QDateTime()), TDataHoraDecomposta{});
}

TEST(Rotinas, SomenteNumeros15) {
  // The digits pass through a double and are padded with zeros to at least 15. Sixteen digits
  // still come back exactly here, being below 2^53, but near 1.2e19 doubles lie 2048 apart, so the
  // last digits of the longest case change.
  const std::pair<QString, QString> casos[] = {
      {"12.345.678/0001-95", "012345678000195"},
      {"sem digitos", "000000000000000"},
      {"", "000000000000000"},
      {"0", "000000000000000"},
      {"a0b0c7", "000000000000007"},
      {"123456789012345", "123456789012345"},
      {"1234567890123456", "1234567890123456"},          // more digits are kept
      {"12345678901234567890", "12345678901234567168"},  // nearest double
  };
  for (const auto& [texto, esperado] : casos)
    EXPECT_EQ(SomenteNumeros15(texto), esperado) << texto.toStdString();
}

TEST(Rotinas, TextoParaFloatIgnoraOLocale) {
  // Holds the default locale of the moment, to be put back after the loop; the checks inside do
  // not leave the test when they fail.
  const QLocale anterior;
  for (const QLocale& local : {QLocale(QLocale::Portuguese, QLocale::Brazil),
                               QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
    QLocale::setDefault(local);
    SCOPED_TRACE(local.name().toStdString());
    EXPECT_DOUBLE_EQ(TextoParaFloat("1.234,56", -1), 1234.56);
    EXPECT_DOUBLE_EQ(TextoParaFloat(" -0,25 ", -1), -0.25);
    EXPECT_DOUBLE_EQ(TextoParaFloat("1.5", -1), 15);  // "." is only a thousands mark
    EXPECT_DOUBLE_EQ(TextoParaFloat("42", -1), 42);
    // The second argument is what comes back for text that is not a plain decimal number.
    // Exponents are refused even when the value would fit, and so are digits from other scripts,
    // which Unicode-aware parsing could accept.
    for (const char* ruim : {"", "  ", "abc", "12a", "1,2,3", "nan", "inf", "1e999", "1e5", "2,5E3",
                             "1e-2", "\u0661\u0662"})
      EXPECT_DOUBLE_EQ(TextoParaFloat(ruim, -7.5), -7.5) << ruim;
  }
  QLocale::setDefault(anterior);
}

TEST(Rotinas, CaminhoModuloEhODoProprioArquivo) {
  // Linked into this program, the routine names the program...
  EXPECT_EQ(CaminhoModulo(), QCoreApplication::applicationFilePath());

  // ...and inside a shared library it names the library, not the program.
  QLibrary biblioteca(QStringLiteral(ZORVA_MODULO_TESTE));
  // Stops the test on failure, since nothing can be resolved from a library that did not load.
  ASSERT_TRUE(biblioteca.load()) << biblioteca.errorString().toStdString();
  using Funcao = const char* (*)();
  // The function is found by its plain name because the library exports it as extern "C".
  auto caminho = reinterpret_cast<Funcao>(biblioteca.resolve("caminho_modulo_teste"));
  ASSERT_NE(caminho, nullptr);
  EXPECT_EQ(QString::fromUtf8(caminho()), QStringLiteral(ZORVA_MODULO_TESTE));
  // The text returned above belongs to a static inside the library, so it has to be read before
  // this call.
  biblioteca.unload();
}

TEST(Rotinas, DigitoModulo11) {
  struct Caso {
    QString digitos;
    // The highest weight: weights start at 2 on the rightmost digit, rise to this one and start
    // again at 2.
    int peso;
    // True asks for the remainder itself instead of the check digit made from it.
    bool bruto;
    QString esperado;
  };
  // "1234" with weights up to 9 sums 4*2 + 3*3 + 2*4 + 1*5 = 30, remainder 8, digit 11 - 8 = 3. Up
  // to 3 it sums 24, remainder 2, digit 9. Remainders 0 and 1 give the digit 0, and any character
  // that is not a digit gives an empty result.
  const Caso casos[] = {
      {"3524011234567800019555001000000123112345678", 9, false, "1"},  // NF-e key
      {"3524011234567800019555001000000123112345678", 9, true, "10"},
      {"112223330001", 9, false, "8"},  // CNPJ 11.222.333/0001-81
      {"1122233300018", 9, false, "1"},
      {"1234", 9, false, "3"},
      {"1234", 3, false, "9"},  // weights 2,3,2,3
      {"5", 9, false, "1"},     // r = 10
      {"6", 9, false, "0"},     // r = 1
      {"6", 9, true, "1"},
      {"", 9, false, "0"},
      {"0", 9, false, "0"},
      {"12a4", 9, false, ""},
      {"12 4", 9, true, ""},
      // Weights 2 .. 30001 over 30000 nines: the sum (4 050 405 000) needs 64 bits.
      {QString(30000, u'9'), std::numeric_limits<int>::max(), false, "7"},
      {QString(30000, u'9'), std::numeric_limits<int>::max(), true, "4"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(DigitoModulo11(c.digitos, c.peso, c.bruto), c.esperado)
        << c.digitos.left(50).toStdString();
}

TEST(Rotinas, DigitoVerificador7) {
  // The weights fit a cycle from 2 to 7: "1234567" sums 106, its first digit taking 2 again, so
  // the remainder is 7 and the digit 4. More than seven characters give an empty result, even when
  // the extra ones are leading zeros.
  const std::pair<QString, QString> casos[] = {
      {"1", "9"}, {"1234567", "4"}, {"0001234567", ""}, {"14", "0"},  // r = 0
      {"6", "0"},                                                     // r = 1
      {"", "0"},  {"12345678", ""}, {"12a", ""},
  };
  for (const auto& [numero, esperado] : casos)
    EXPECT_EQ(DigitoVerificador7(numero), esperado) << numero.toStdString();
}

TEST(Rotinas, CalculaDigitoModulo) {
  struct Caso {
    QString digitos;
    int modulo, esperado;
  };
  // Modulo 10 alternates the weights 2 and 1 from the right and adds the digits of each product:
  // "14" gives 8 + 1 = 9, hence 1. A modulus other than 10 and 11 gives -1.
  const Caso casos[] = {
      {"0", 10, 0},
      {"0", 11, 0},
      {"", 10, 0},
      {"", 11, 0},
      {"001900000", 10, 9},
      {"00190.0000", 10, 9},  // non-digits take no weight
      {"7", 10, 5},           // 14 adds 1 + 4
      {"14", 10, 1},
      {"1", 11, 9},
      {"5", 11, 1},
      {"6", 11, 0},  // r = 1 gives 0
      {"0019999900000100000000001234567890123456717", 11, 6},
      {"112.223.330/001", 11, 8},
      {"123", 12, -1},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(CalculaDigitoModulo(c.digitos, c.modulo), c.esperado)
        << c.digitos.toStdString() << " mod " << c.modulo;
}

TEST(Rotinas, ValidaCodigoBarras) {
  EXPECT_TRUE(ValidaCodigoBarras(kCodigoBarras));
  // With the other 43 digits fixed, 6 is the one check digit that may pass.
  for (char d = '0'; d <= '9'; ++d)
    if (d != '6') {
      EXPECT_FALSE(ValidaCodigoBarras(trocaEm(kCodigoBarras, 5, QLatin1Char(d)))) << d;
    }

  // Remainders 10, 1 and 0 all give the digit 1.
  EXPECT_TRUE(ValidaCodigoBarras("00191999900000100000000001234567890123456714"));
  // Here a barcode differs from CalculaDigitoModulo, which answers 0 for remainders 0 and 1: zero
  // is not used as its check digit.
  EXPECT_TRUE(ValidaCodigoBarras("00191999900000100000000001234567890123456715"));
  EXPECT_TRUE(ValidaCodigoBarras("00191799900000100000000001234567890123456717"));

  // A cut code is refused even where the missing digit would weigh nothing.
  const QString terminaEmZero = QStringLiteral("00199999900000100000000001234567890123456710");
  EXPECT_TRUE(ValidaCodigoBarras(terminaEmZero));
  EXPECT_FALSE(ValidaCodigoBarras(terminaEmZero.left(43)));
  EXPECT_FALSE(ValidaCodigoBarras(kCodigoBarras.left(43)));

  // Some of these have the right length of 44, so the length alone is not enough to refuse them.
  for (const QString& ruim : {kCodigoBarras + "0", trocaEm(kCodigoBarras, 20, QLatin1Char('x')),
                              trocaEm(kCodigoBarras, 44, QLatin1Char(' ')),
                              " " + kCodigoBarras.left(43), QStringLiteral("0019"), QString()})
    EXPECT_FALSE(ValidaCodigoBarras(ruim)) << ruim.toStdString();
}

TEST(Rotinas, ValidaLinhaDigitavel) {
  EXPECT_TRUE(ValidaLinhaDigitavel(kLinha));
  // Positions 33 to 47 are not examined.
  EXPECT_TRUE(ValidaLinhaDigitavel(trocaEm(kLinha, 33, QLatin1Char('1'))));
  EXPECT_TRUE(ValidaLinhaDigitavel(kLinha.left(32) + "000000000000000"));

  // The first three positions are the check digits themselves and the last three lie one in each
  // field. The substitute is 5, or 6 where a 5 already stands, so the line really changes.
  for (int posicao : {10, 21, 32, 1, 15, 31})
    EXPECT_FALSE(
        ValidaLinhaDigitavel(trocaEm(kLinha, posicao, kLinha.at(posicao - 1) == '5' ? '6' : '5')))
        << posicao;
  // The first 32 characters hold everything that is examined, yet are refused alone: the length
  // must be 47.
  for (const QString& ruim :
       {kLinha + "0", trocaEm(kLinha, 3, QLatin1Char('a')), trocaEm(kLinha, 12, QLatin1Char(' ')),
        kLinha.left(46), kLinha.left(32), QString()})
    EXPECT_FALSE(ValidaLinhaDigitavel(ruim)) << ruim.toStdString();
}

namespace {

// One check for every CPF and CNPJ: ASCII digits, the alphanumeric CNPJ (capital letters
// in the first twelve positions, each worth its code less 48) and the usual masks.
TEST(Rotinas, CpfCnpjCheckDigits) {
  // Each number goes through both checks. For 529982247 the weights 10 down to 2 sum to 295,
  // remainder 9, digit 2; with that digit added, 11 down to 2 sum to 347, remainder 6, digit 5.
  // Repeated digits such as 11111111111 satisfy this sum and must be refused separately.
  const struct {
    QString numero;
    bool cpf, cnpj;
  } casos[] = {
      {QStringLiteral("52998224725"), true, false},
      {QStringLiteral("529.982.247-25"), true, false},
      {QStringLiteral("52998224724"), false, false},
      {QStringLiteral("11111111111"), false, false},
      {QString(), false, false},
      {QStringLiteral(" 52998224725"), false, false},
      {QString::fromUtf8("５２９９８２２４７２５"), false, false},
      {QString::fromUtf8("٥٢٩٩٨٢٢٤٧٢٥"), false, false},
      {QStringLiteral("5299822472A"), false, false},
      {QStringLiteral("11222333000181"), false, true},
      {QStringLiteral("11.444.777/0001-61"), false, true},
      {QStringLiteral("11222333000182"), false, false},
      {QStringLiteral("00000000000000"), false, false},
      {QStringLiteral("12ABC34501DE35"), false, true},
      {QStringLiteral("12.ABC.345/01DE-35"), false, true},
      {QStringLiteral("AB12CD34EF5602"), false, true},
      {QStringLiteral("12ABC34501DE36"), false, false},
      {QStringLiteral("12abc34501de35"), false, false},
      {QStringLiteral("12ABC34501DE3A"), false, false},  // check digits are digits
      {QStringLiteral("1122233300X0181"), false, false},
      {QString::fromUtf8("１１２２２３３３０００１８１"), false, false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CpfValido(c.numero), c.cpf) << c.numero.toStdString();
    EXPECT_EQ(CnpjValido(c.numero), c.cnpj) << c.numero.toStdString();
  }
}

TEST(Rotinas, FormataCpfCnpj) {
  // The length picks the mask, 11 characters for the first and 14 for the second. Text that fits
  // neither form comes back unchanged rather than empty.
  const struct {
    const char* numero;
    const char* mostrado;
  } casos[] = {
      {"52998224725", "529.982.247-25"},
      {"11222333000181", "11.222.333/0001-81"},
      {"12ABC34501DE35", "12.ABC.345/01DE-35"},
      {"12ABC34501DEAB", "12ABC34501DEAB"},  // letters in the check digits: as it is
      {"1234", "1234"},
      {"", ""},
      {"12abc34501de35", "12abc34501de35"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FormataCpfCnpj(QString::fromLatin1(c.numero)), QString::fromLatin1(c.mostrado))
        << c.numero;
}

}  // namespace
