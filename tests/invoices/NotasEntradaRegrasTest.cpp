/*
 * Checks the pure rules behind the invoice list without a database or window: row state, colour
 * parsing, period check, edit mask translation and tax id punctuation. Most tests walk a table of
 * inputs and expected results, passing each input to one free function and streaming it into the
 * failure message, so a broken row can be identified. No state is shared between tests, so a new
 * case is usually just another table row. Only the access key test goes further, feeding a
 * translated mask to a real QLineEdit.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "invoices/windows/NotasEntradaRegras.h"

namespace {

using namespace notas_entrada;

// Letters match by exact case: "F" gives Fechada but "f" falls to Outra, as does an empty
// situation.
TEST(NotasEntradaRegras, RowStateFollowsSituationAndClosedDivergence) {
  const struct {
    const char* situacao;
    bool baixada;
    EstadoNota estado;
  } casos[] = {
      {"F", false, EstadoNota::Fechada},
      {"C", false, EstadoNota::Cancelada},
      {"R", false, EstadoNota::Denegada},
      {"A", false, EstadoNota::Outra},
      {"D", false, EstadoNota::Outra},
      {"", false, EstadoNota::Outra},
      // A closed divergence colours the row as closed whatever the situation.
      {"D", true, EstadoNota::Fechada},
      {"C", true, EstadoNota::Fechada},
      {"X", true, EstadoNota::Fechada},
      {"f", false, EstadoNota::Outra},
  };
  for (const auto& c : casos)
    EXPECT_EQ(EstadoDaNota(QString::fromLatin1(c.situacao), c.baixada), c.estado)
        << c.situacao << " " << c.baixada;
}

// Names are trimmed and compared without regard to case. Numbers, decimal or $hex, hold red in the
// lowest byte: 13434363 is 0xCCFDFB, so red is FB, green FD and blue CC. Unknown, negative or
// over-long values give an invalid QColor, which differs from the valid black of clWindowText.
TEST(NotasEntradaRegras, ColourNamesAsTheDatabaseGivesThem) {
  const struct {
    const char* nome;
    QColor cor;
  } casos[] = {
      {"clRed", QColor(255, 0, 0)},
      {"clPurple", QColor(128, 0, 128)},
      {"clNavy", QColor(0, 0, 128)},
      {"clWindowText", QColor(0, 0, 0)},
      {"CLRED", QColor(255, 0, 0)},
      {" clOlive ", QColor(128, 128, 0)},
      {"$000000FF", QColor(255, 0, 0)},
      {"$00FF0000", QColor(0, 0, 255)},
      {"13434363", QColor(0xFB, 0xFD, 0xCC)},
      {"", QColor()},
      {"clNada", QColor()},
      {"$1000000FF", QColor()},
      {"-1", QColor()},
  };
  for (const auto& c : casos) EXPECT_EQ(CorPorNome(QString::fromLatin1(c.nome)), c.cor) << c.nome;
}

TEST(NotasEntradaRegras, PeriodEndingBeforeItStartsIsRefused) {
  const QDate d(2031, 1, 15);
  // An empty string means the period is accepted; a single-day period counts as valid.
  EXPECT_EQ(VerificaPeriodo(d, d), QString());
  EXPECT_EQ(VerificaPeriodo(d, d.addDays(1)), QString());
  EXPECT_EQ(VerificaPeriodo(d, d.addDays(-1)),
            QStringLiteral("A data final do período não pode ser anterior à data inicial!"));
}

// The digit codes swap meaning: 0 is a required digit in the source but an optional one in Qt, and
// 9 the reverse, so "000.000" becomes "999.999".
TEST(NotasEntradaRegras, EditMasksAreTranslatedToQtNotation) {
  const struct {
    const char* origem;
    const char* qt;
    // False only when the second field is 0; a mask without that field yields true.
    bool guarda;
  } casos[] = {
      {"99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_",
       "00-0000-00.000.000/0000-00-00-000-000000000-000000000-0;_", false},
      {"000.000;1;_", "999.999;_", true},
      {"000.000", "999.999", true},
      {"LLL-0000;0; ", "AAA-9999; ", false},
      {"aaCc", "nnXx", true},
      // Letters that Qt reads as mask characters stay literal.
      {"NX-00;1;_", "\\N\\X-99;_", true},
      {"\\0\\9-0;1;_", "\\0\\9-9;_", true},
      {">LL<ll", ">AA<aa", true},
      {"", "", true},
  };
  for (const auto& c : casos) {
    const MascaraEdicao m = TraduzMascara(QString::fromLatin1(c.origem));
    EXPECT_EQ(m.inputMask, QString::fromLatin1(c.qt)) << c.origem;
    EXPECT_EQ(m.guardaLiterais, c.guarda) << c.origem;
  }
}

TEST(NotasEntradaRegras, AccessKeyMaskTakesFortyFourDigitsGrouped) {
  QLineEdit e;
  e.setInputMask(TraduzMascara(QString::fromLatin1(MascaraChaveAcesso)).inputMask);
  const QString chave = QStringLiteral("35240112345678000195550010000001231000001234");
  // Stops here if the sample key has the wrong length, before a grouping mismatch could confuse
  // the cause.
  ASSERT_EQ(chave.size(), 44);
  e.setText(chave);
  EXPECT_EQ(e.text(), QStringLiteral("35-2401-12.345.678/0001-95-55-001-000000123-100000123-4"));
}

}  // namespace

// Tax ids shown punctuated by their length; anything else is shown as stored.
TEST(NotasEntradaRegras, CnpjAndCpfAreShownPunctuated) {
  // Only all-digit values of 14 or 11 characters are punctuated.
  const struct {
    const char* guardado;
    const char* mostrado;
  } casos[] = {
      {"12345678000190", "12.345.678/0001-90"},
      {"12345678909", "123.456.789-09"},
      {"1234567890", "1234567890"},
      {"12.345.678/0001-90", "12.345.678/0001-90"},
      {"ABC45678000190", "ABC45678000190"},
      {"", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(notas_entrada::FormataCnpjCpf(QString::fromLatin1(c.guardado)),
              QString::fromLatin1(c.mostrado))
        << c.guardado;
}
