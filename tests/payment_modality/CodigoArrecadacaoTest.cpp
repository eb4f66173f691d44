/*
 * Checks how a 44-digit collection code is taken apart and how its 48-digit typed line is put back
 * together. The line cuts the code into four blocks of eleven digits and adds a check digit to
 * each, so the tests go both ways and expect the same code. The third digit of the code picks
 * modulo 10 or 11 for the general digit and the block digits alike. The title's emission date goes
 * in as well, because it decides whether a date found in the free field counts as the due date.
 */
#include <gtest/gtest.h>

#include "payment_modality/rules/CodigoArrecadacao.h"

namespace {

using namespace titulos;

// Worked out by hand from FEBRABAN's collection layout and again with a separate
// calculation. CA10: value identifier 6 (modulo 10), 123,45, free field from position
// 20 starting with 20250131.
const QString CA10 = QStringLiteral("82680000001234501232025013100000000000000000");
// Earlier than the 31 January 2025 written in the codes, so that date is accepted wherever this
// constant is used.
const QDate Emissao(2025, 1, 2);

// Positions count from 1, as in the layout, and the text is taken by value, so the shared
// constants stay as they are.
QString trocaEm(QString texto, int posicao, QChar c) {
  texto[posicao - 1] = c;
  return texto;
}

// In the first code the fourth digit, 8, is the general check digit, positions 5 to 15 hold
// 00000012345, which is 123,45, and position 20 starts 20250131. Its first block, 82680000001,
// takes the modulo 10 digit 8 and becomes 826800000018 in the line.
TEST(CodigoArrecadacao, DecomposesValidCodes) {
  const struct {
    const char* codigo;
    const char* linha;
    qint64 centavos;
    QDate vencimento;
    bool emReais;
  } casos[] = {
      // Modulo 10.
      {"82680000001234501232025013100000000000000000",
       "826800000018234501232024501310000002000000000000", 12345, QDate(2025, 1, 31), true},
      // Modulo 11 with remainders 10 (digit 1), 0 and 1 (digit 0).
      {"82810000001234501232025013100000000000000000",
       "828100000011234501232025501310000009000000000000", 12345, QDate(2025, 1, 31), true},
      {"82800000001235401232025013100000000000000000",
       "828000000010235401232021501310000009000000000000", 12354, QDate(2025, 1, 31), true},
      {"82800000001235101232025013100000000000000000",
       "828000000010235101232026501310000009000000000000", 12351, QDate(2025, 1, 31), true},
      // Segment 6: the free field starts at position 24.
      {"86680000001234512345678202501310000000000000",
       "866800000014234512345674820250131001000000000000", 12345, QDate(2025, 1, 31), true},
      // Month 13: no due date.
      {"82640000001234501232025133100000000000000000",
       "826400000012234501232024513310000007000000000000", 12345, QDate(), true},
      // Identifier 7: modulo 10, a reference quantity rather than reais.
      {"83750000001234501232025013100000000000000000",
       "837500000018234501232024501310000002000000000000", 12345, QDate(2025, 1, 31), false},
  };
  for (const auto& c : casos) {
    const QString codigo = QString::fromLatin1(c.codigo);
    const auto r = DecompoeCodBarArrecadacao(codigo, Emissao);
    ASSERT_TRUE(r.valido()) << c.codigo << r.mensagem.toStdString();
    EXPECT_EQ(r.codigo.codigoBarra, codigo);
    EXPECT_EQ(r.codigo.linhaDigitavel(), QString::fromLatin1(c.linha)) << c.codigo;
    EXPECT_EQ(r.codigo.linhaDigitavelBloco2, QString::fromLatin1(c.linha).mid(12, 12));
    EXPECT_EQ(r.codigo.valor, money::Money::fromCents(c.centavos)) << c.codigo;
    EXPECT_EQ(r.codigo.DataVencimento, c.vencimento) << c.codigo;
    EXPECT_EQ(r.codigo.valorEmReais, c.emReais) << c.codigo;
    // The separate due-date question has to agree with the full decomposition for every code.
    EXPECT_EQ(TemVencimentoCodBarArrecadacao(codigo, Emissao), c.vencimento.isValid());

    // Typed as a whole line, and block by block, it gives the same code.
    const QString linha = QString::fromLatin1(c.linha);
    // Going back drops the twelfth digit of each block, after it has been checked.
    const auto daLinha = ConfereLinhaArrecadacao(linha, Emissao);
    EXPECT_TRUE(daLinha.valido()) << c.linha;
    EXPECT_EQ(daLinha.codigo.codigoBarra, codigo);
    EXPECT_EQ(CodigoDosBlocosArrecadacao(
                  {linha.mid(0, 12), linha.mid(12, 12), linha.mid(24, 12), linha.mid(36, 12)}),
              codigo);
  }
}

// The date limit includes the emission day itself: 31 January counts for a title issued that day
// but not for one issued on 1 February. The code remains valid either way and only loses its due
// date.
TEST(CodigoArrecadacao, DueDateAndLengthEdges) {
  // A due date before the title's emission is no due date.
  const auto antes = DecompoeCodBarArrecadacao(CA10, QDate(2025, 2, 1));
  ASSERT_TRUE(antes.valido());
  EXPECT_FALSE(antes.codigo.DataVencimento.isValid());
  EXPECT_FALSE(TemVencimentoCodBarArrecadacao(CA10, QDate(2025, 2, 1)));
  EXPECT_TRUE(TemVencimentoCodBarArrecadacao(CA10, QDate(2025, 1, 31)));

  // 43 digits are not refused for their length: the check digit decides.
  const auto curto =
      DecompoeCodBarArrecadacao("8265000000123450123202501310000000000000000", Emissao);
  // Modulo 10 weights run from the right, so one trailing zero fewer shifts them all: the digit
  // sum falls from 62 to 55 and the check digit from 8 to 5. The fourth block then has ten digits
  // plus its own, eleven in all.
  ASSERT_TRUE(curto.valido());
  EXPECT_EQ(curto.codigo.linhaDigitavelBloco4, "00000000000");
  // The answer is no although position 20 still starts with 20250131.
  EXPECT_FALSE(TemVencimentoCodBarArrecadacao(curto.codigo.codigoBarra, Emissao));
}

// Changing the third digit to 8 switches the code to modulo 11, where the general digit would be 1
// instead of 8. Cutting the last zero fails as well, because the digit 8 is kept where 43 digits
// need 5. One digit too many is refused for the length.
TEST(CodigoArrecadacao, RefusedCodesWriteNothing) {
  const struct {
    QString codigo;
    QString mensagem;
  } casos[] = {
      {CA10 + "0", MsgQuantidadeCodigoArrecadacao},   {trocaEm(CA10, 4, '9'), MsgDigitoArrecadacao},
      {trocaEm(CA10, 15, '6'), MsgDigitoArrecadacao}, {trocaEm(CA10, 3, '8'), MsgDigitoArrecadacao},
      {CA10.left(43), MsgDigitoArrecadacao},
  };
  for (const auto& c : casos) {
    const auto r = DecompoeCodBarArrecadacao(c.codigo, Emissao);
    EXPECT_EQ(r.mensagem, c.mensagem) << c.codigo.toStdString();
    // A refusal leaves every part of the result blank, so a caller that copies it can't pick up
    // half a code.
    EXPECT_TRUE(r.codigo.codigoBarra.isEmpty());
    EXPECT_TRUE(r.codigo.linhaDigitavel().isEmpty());
    EXPECT_EQ(r.codigo.valor, money::Money{});
  }
}

// A block can be judged only once block 1 is complete, since block 1 says which modulus applies;
// until then the answer is to fill in that one first. An empty block passes even without block 1,
// so the user can leave an edit not yet filled.
TEST(CodigoArrecadacao, BlockChecks) {
  const QString b1 = QStringLiteral("826800000018");
  const QString b2 = QStringLiteral("234501232024");
  const struct {
    QString bloco, bloco1, mensagem;
  } casos[] = {
      {b2, b1, {}},
      {QString(), QString(), {}},
      {b2.left(11), b1, MsgTamanhoBloco},
      {b2 + "4", b1, MsgTamanhoBloco},
      {b2, QString(), MsgBloco1Primeiro},
      {b2, b1.left(11), MsgBloco1Primeiro},
      {trocaEm(b2, 12, '5'), b1, MsgDigitoBloco},
      {trocaEm(b2, 12, 'x'), b1, MsgDigitoBloco},
      // Block 1 names the modulus: under identifier 8 (modulo 11) this block's digit is 5.
      {b2, QStringLiteral("828100000011"), MsgDigitoBloco},
      {QStringLiteral("234501232025"), QStringLiteral("828100000011"), {}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ConfereBlocoArrecadacao(c.bloco, c.bloco1), c.mensagem)
        << c.bloco.toStdString() << " / " << c.bloco1.toStdString();

  // One empty block is enough to give no code at all, rather than a shortened one.
  EXPECT_EQ(CodigoDosBlocosArrecadacao({b1, b2, QStringLiteral("501310000002"), QString()}),
            QString());
  // Cutting the line to 47 leaves the last block short, which gives the size message. Position 30
  // falls in the third block, so these cases show that the blocks after the first are checked too;
  // a blank there keeps the length and fails as a wrong digit.
  const QString linha = QStringLiteral("826800000018234501232024501310000002000000000000");
  EXPECT_EQ(ConfereLinhaArrecadacao(linha.left(47), Emissao).mensagem, MsgTamanhoBloco);
  EXPECT_EQ(ConfereLinhaArrecadacao(trocaEm(linha, 30, '9'), Emissao).mensagem, MsgDigitoBloco);
  EXPECT_EQ(ConfereLinhaArrecadacao(trocaEm(linha, 30, ' '), Emissao).mensagem, MsgDigitoBloco);
}

}  // namespace
