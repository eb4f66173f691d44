// The slip model, the helper routines, the bar code with its typeable line and 2 of 5
// elements, and the core's look-up of the bank rules with its messages.
#include <gtest/gtest.h>

#include "bank_slips/rules/RegrasBanco.h"
#include "bank_slips/rules/qzCobranca.h"

#include <functional>
#include <utility>

namespace {

using namespace cobranca;

// The code under test takes today's date as an argument instead of reading the clock, so a fixed
// day keeps the expected digits the same whenever the tests run. Nothing here asks for a due date
// after it: the published slip fell due in 2007 and still gets its bar code.
const QDate Hoje(2026, 12, 16);

// The message of the ErroCobranca that `f` raises; empty when it raises none.
QString Mensagem(const std::function<void()>& f) {
  // Only ErroCobranca and what derives from it is caught, ErroConversao among them, as the "1x"
  // case below shows. An exception of another type leaves the helper and fails the test that
  // called it.
  try {
    f();
  } catch (const ErroCobranca& e) {
    return e.mensagem();
  }
  // Reaching this point means that nothing was raised, so a comparison with an expected message
  // fails when the refusal is missing.
  return QString();
}

// The published example of the layout: bank 001, due 2007-12-31, 1,00, free field
// 0500940144816060680935031 (our number 05009401448, agency 1606, beneficiary 06809350,
// wallet 31).
void Publicado(TqzTitulo& t) {
  TqzContaBancaria& c = *t.Cedente.ContaBancaria;
  // The code is given without its zeros on purpose: setCodigo pads it, and the bar code opens with
  // 001.
  c.Banco.setCodigo(QStringLiteral("1"));
  c.CodigoAgencia = QStringLiteral("1606");
  t.Cedente.CodigoCedente = QStringLiteral("6809350");
  // The agreement has six digits, which keeps the title on the free field of the published layout.
  // With seven digits bank 001 lays the field out in another way, as a row of the bank tables
  // shows.
  t.Cedente.CodigoConvenio = QStringLiteral("123456");
  // Ten digits, which the rule pads to the eleven places of the free field: 05009401448. The
  // beneficiary's seven digits are padded to eight in the same way.
  t.NossoNumero = QStringLiteral("5009401448");
  t.Carteira = QStringLiteral("31");
  t.DataVencimento = QDate(2007, 12, 31);
  // Money counts centavos here, so 100 is 1,00 and fills the ten value digits of the bar code as
  // 0000000100.
  t.ValorDocumento = money::Money(100);
}

// ---------------------------------------------------------------------------
// Helper routines

TEST(RotinasCobranca, Formatar) {
  const struct {
    const char* texto;
    // The result has exactly this many characters, cut or filled as needed; a width of 0 gives an
    // empty text.
    int largura;
    // True keeps the text at the left, fills after it and cuts its end, so "7" in three places
    // gives "700". False fills before it and cuts its beginning, so "1" gives "001".
    bool esquerda;
    // The fill goes through the same clean-up as the text, which is why '*' turns into a blank and
    // 'x' into 'X'.
    char16_t preenchimento;
    const char* esperado;
  } casos[] = {
      {"1", 3, false, u'0', "001"},
      {"12345", 3, false, u'0', "345"},  // the rightmost characters stay
      {"João da Silva", 6, true, u' ', "JOAO D"},
      {" abç ", 5, true, u'*', "ABC  "},  // '*' is no fill: a blank instead
      {"Ação", 6, false, u' ', "  ACAO"},
      {"", 3, false, u'0', "000"},
      {"7", 3, true, u'0', "700"},
      {"ab", 4, false, u'x', "XXAB"},  // the fill is upper-cased too
      {"a?b\tc", 5, true, u' ', "A B C"},
      {"ÅÆÐ×ØÑÜ", 7, true, u'0', "     NU"},  // 197, 198, 208, 215, 216 become blanks
      {"\t x \n", 2, false, u'0', "0X"},
      {"12345", 0, false, u'0', ""},
  };
  // The rows also fix the order of the steps. Outer white space goes first, so "\t x \n" gives
  // "0X"; characters without a plain equivalent become blanks only later and are kept, so five of
  // them before "NU" still take up five places.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // The source texts hold accented letters in UTF-8. Read as Latin-1 they would become two
    // characters each, and both the widths and the replacements would be wrong.
    EXPECT_EQ(Formatar(QString::fromUtf8(c.texto), c.largura, c.esquerda, QChar(c.preenchimento)),
              QString::fromUtf8(c.esperado));
  }
}

TEST(RotinasCobranca, CheckDigits) {
  // The three texts are the three fields of the published typeable line without their digits. For
  // 4014481606 the weights 2 and 1 alternate from the right and the digits of each product are
  // added: 3+0+3+1+7+4+8+1+0+4 = 31, and 9 completes it to 40.
  EXPECT_EQ(Modulo10(QStringLiteral("001905009")), QStringLiteral("5"));
  EXPECT_EQ(Modulo10(QStringLiteral("4014481606")), QStringLiteral("9"));
  EXPECT_EQ(Modulo10(QStringLiteral("0680935031")), QStringLiteral("4"));
  // An empty text sums to 0, which needs no complement: the digit is 0 and not 10.
  EXPECT_EQ(Modulo10(QString()), QStringLiteral("0"));
  // 8*2 + 7*3 + ... + 1*9 = 156, remainder 2.
  EXPECT_EQ(Modulo11(QStringLiteral("12345678"), 9, true), QStringLiteral("2"));
  // The last argument chooses between the bare remainder and its complement: the same sum of 156
  // gives 2 with true and 11 - 2 = 9 with false.
  EXPECT_EQ(Modulo11(QStringLiteral("12345678"), 9, false), QStringLiteral("9"));
  EXPECT_EQ(Modulo11(QString(), 9, false), QStringLiteral("0"));            // 11 - 0 is 11
  // 6*2 = 12 leaves 1, and 11 - 1 = 10 does not fit in one digit, so it becomes 0.
  EXPECT_EQ(Modulo11(QStringLiteral("6"), 9, false), QStringLiteral("0"));  // remainder 1
  // The alternative differs from Modulo11 at remainder 0, where it answers 1 instead of 0.
  // Swapping the two routines would go unnoticed for most numbers, so the cases below pin both
  // edges.
  EXPECT_EQ(Modulo11Alternativo(QString()), QStringLiteral("1"));
  EXPECT_EQ(Modulo11Alternativo(QStringLiteral("6")), QStringLiteral("0"));  // remainder 1
  EXPECT_EQ(Modulo11Alternativo(QStringLiteral("0")), QStringLiteral("1"));  // remainder 0
  EXPECT_EQ(Modulo11Alternativo(QStringLiteral("12345678")), QStringLiteral("9"));
  EXPECT_EQ(Modulo11Alternativo(QStringLiteral("12345678"), 9, true), QStringLiteral("2"));
  // 1*0 + 1*1 + 1*9 + 1*7 = 17: the sum modulo 10, not its complement.
  EXPECT_EQ(Modulo10Pesos1973(QStringLiteral("1111")), QStringLiteral("7"));
  // Twenty-one digits are as many as there are weights, so this is the longest text accepted; the
  // next test refuses one digit more.
  EXPECT_EQ(Modulo10Pesos1973(QStringLiteral("123456789012345678901")), QStringLiteral("0"));

  // The bank's own digit, with weights from 2 upwards starting at the right. For 237: 7*2 + 3*3 +
  // 2*4 = 31, remainder 9, digit 2. For 104: 4*2 + 0*3 + 1*4 = 12, remainder 1, and the 10 that
  // results becomes 0.
  const struct {
    const char* banco;
    const char* digito;
  } bancos[] = {{"001", "9"}, {"033", "7"}, {"104", "0"}, {"237", "2"}, {"341", "7"}, {"399", "9"}};
  for (const auto& b : bancos) {
    EXPECT_EQ(Modulo11Base9(QString::fromLatin1(b.banco)), QString::fromLatin1(b.digito))
        << b.banco;
    // The model must give the same digit as the bare routine, so a change in either of them shows
    // here.
    TqzBanco banco;
    banco.setCodigo(QString::fromLatin1(b.banco));
    EXPECT_EQ(banco.Digito(), QString::fromLatin1(b.digito)) << b.banco;
  }
}

TEST(RotinasCobranca, CheckDigitsRefuseWhatIsNotADigit) {
  // The last text is made of Arabic-Indic digits, which Unicode classes as decimal digits. They
  // must be refused as well: only the characters 0 to 9 count, so a general test such as
  // QChar::isDigit would let them through.
  for (const char* texto : {"12a4", "12 4", "-1", "1.2", "١٢"}) {
    const QString t = QString::fromUtf8(texto);
    SCOPED_TRACE(texto);
    EXPECT_THROW(Modulo10(t), ErroConversao);
    EXPECT_THROW(Modulo11(t, 9, false), ErroConversao);
    EXPECT_THROW(Modulo11Base9(t), ErroConversao);
    EXPECT_THROW(Modulo11Alternativo(t), ErroConversao);
    EXPECT_THROW(Modulo10Pesos1973(t), ErroConversao);
  }
  // The message quotes the offending character alone, not the whole text.
  EXPECT_EQ(Mensagem([] { Modulo10(QStringLiteral("1x")); }),
            QStringLiteral("\"x\" não é um dígito"));
  // The weights reach 21 digits.
  EXPECT_THROW(Modulo10Pesos1973(QString(22, u'1')), ErroCobranca);
}

TEST(RotinasCobranca, RemoverZerosEsquerdaAndMasks) {
  // A text of zeros alone ends up empty, not "0", so a caller can test for emptiness to find a
  // number that was never filled in. A letter in front goes with the zeros, while a minus sign
  // stops the removal and keeps the zeros after it.
  EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("000")), QString());
  EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("0012")), QStringLiteral("12"));
  EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("A012")), QStringLiteral("12"));
  EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("0-05")), QStringLiteral("-05"));
  // In the mask a backslash makes the next character a literal, and the last part after the
  // semicolons is the character shown for a missing digit. The fourteen digits here fill every
  // place, so no blank appears.
  EXPECT_EQ(FormatarMascara(QStringLiteral("!##\\.###\\.###\\/####\\-##;0; "),
                            QStringLiteral("11222333000181")),
            QStringLiteral("11.222.333/0001-81"));
  // "!": the characters missing are the first ones.
  EXPECT_EQ(FormatarMascara(QStringLiteral("!###\\.###\\.###\\.###\\-##;0; "),
                            QStringLiteral("12345678901")),
            QStringLiteral("   .123.456.789-01"));
  // Without "!" the places left over are the last ones: 1234 fills four of the five places before
  // the dash, and the other four places show the underscore.
  EXPECT_EQ(FormatarMascara(QStringLiteral("#####\\-###;0;_"), QStringLiteral("1234")),
            QStringLiteral("1234_-___"));
}

TEST(RotinasCobranca, DueFactor) {
  // The factor counts days and has four digits. 2000-07-03 is 1000, and 2007-12-31 lies 2737 days
  // later, so it is 3737. After 9999 on 2025-02-21 the count starts again at 1000 the next day, so
  // one factor can stand for two dates 9000 days apart.
  const struct {
    QDate data;
    const char* fator;
  } casos[] = {
      {QDate(2000, 7, 3), "1000"},  {QDate(2007, 12, 31), "3737"}, {QDate(2025, 2, 21), "9999"},
      {QDate(2025, 2, 22), "1000"}, {QDate(2025, 2, 23), "1001"},  {QDate(2049, 7, 13), "9907"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FatorVencimento(c.data), QString::fromLatin1(c.fator))
        << c.data.toString().toStdString();
  EXPECT_EQ(Mensagem([] { FatorVencimento(QDate()); }),
            QStringLiteral("O título não tem data de vencimento: o código de barras precisa do "
                           "fator de vencimento."));
  // One day earlier the count would be 999, which no longer fills the four places. It is refused
  // instead of being padded.
  EXPECT_EQ(Mensagem([] { FatorVencimento(QDate(2000, 7, 2)); }),
            QStringLiteral("A data de vencimento 02/07/2000 é anterior a 03/07/2000, o primeiro "
                           "dia do fator de vencimento do código de barras."));
  // This day lies 1000 days before the first one accepted, where the count would be 0; it is
  // refused like any other early date.
  EXPECT_THROW(FatorVencimento(QDate(1997, 10, 7)), ErroCobranca);
}

TEST(RotinasCobranca, Interleaved2of5) {
  // 0 is a narrow element and 1 a wide one. Between the start 0000 and the stop 100, digit 1
  // (10001) gives the bars and digit 2 (01001) the spaces, taken in turn: 1001000011.
  EXPECT_EQ(Intercalado2de5(QStringLiteral("12")), QStringLiteral("00001001000011100"));
  // An odd count gets a leading 0.
  EXPECT_EQ(Intercalado2de5(QStringLiteral("1")), Intercalado2de5(QStringLiteral("01")));
  // A character that is no digit does not raise here: the text "Erro" comes back, so a caller that
  // draws the elements has to look for it first.
  EXPECT_EQ(Intercalado2de5(QStringLiteral("12a")), QStringLiteral("Erro"));
  EXPECT_EQ(Intercalado2de5(QStringLiteral("1 2")), QStringLiteral("Erro"));

  const QString e =
      TqzCobCodBar(QStringLiteral("00193373700000001000500940144816060680935031")).Elementos();
  // The 44 digits make 22 pairs of ten elements each; with four for the start and three for the
  // stop that is 4 + 220 + 3 = 227. The later checks mean nothing for another size, so the test
  // stops here if it differs.
  ASSERT_EQ(e.size(), 227);
  EXPECT_TRUE(e.startsWith(QStringLiteral("0000")));
  EXPECT_TRUE(e.endsWith(QStringLiteral("100")));
  // Narrow 1 px, wide 3 px: 405 px; each pair of digits has two wide bars and two wide spaces.
  const qsizetype largos = e.count(u'1');
  // The pairs hold 22*4 = 88 wide elements and the stop one more. 89 wide ones take 267 px and the
  // 138 narrow ones take 138 px, 405 in all.
  EXPECT_EQ(largos * 3 + (e.size() - largos), 405);
}

// ---------------------------------------------------------------------------
// The bar code and the typeable line

TEST(CodigoBarraBoleto, PublishedExample) {
  TqzTitulo t;
  Publicado(t);
  const TqzCobCodBar cb = t.CodigoBarra(Hoje);
  // Read from the left: bank 001, currency 9, general digit 3, factor 3737, value 0000000100 and
  // then the free field of 25, which makes 44 digits.
  EXPECT_EQ(cb.Codigo, QStringLiteral("00193373700000001000500940144816060680935031"));
  // The general digit stands at index 4 but is worked out over the other 43 digits. Their weighted
  // sum, with weights 2 to 9 from the right, is 712; it leaves 8, and 11 - 8 = 3.
  EXPECT_EQ(cb.Codigo.mid(4, 1), QStringLiteral("3"));
  // The line puts the same data in another order. Bank, currency and the first five digits of the
  // free field make the first field, the other twenty digits make two fields of ten, each field
  // gets its Modulo10 digit, and the general digit, factor and value close the line without a
  // digit of their own.
  EXPECT_EQ(cb.LinhaDigitavel(),
            QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"));
  // 47 digits, three dots and four blanks.
  EXPECT_EQ(cb.LinhaDigitavel().size(), 54);
}

TEST(CodigoBarraBoleto, GeneralDigitOfRemaindersZeroAndOneIsOne) {
  // 0,15 leaves remainder 0, 0,03 remainder 1 and 0,06 remainder 10 (whose digit is 1 by
  // the rule itself).
  const struct {
    // Without the value the published code weighs 707. 15 adds 5*3 + 1*4 = 19, and 726 leaves 0; 3
    // adds 9, and 716 leaves 1; 6 adds 18, and 725 leaves 10. All three must show 1 as the fifth
    // digit.
    qint64 centavos;
    const char* codigo;
  } casos[] = {{15, "00191373700000000150500940144816060680935031"},
               {3, "00191373700000000030500940144816060680935031"},
               {6, "00191373700000000060500940144816060680935031"}};
  for (const auto& c : casos) {
    TqzTitulo t;
    Publicado(t);
    t.ValorDocumento = money::Money(c.centavos);
    EXPECT_EQ(t.CodigoBarra(Hoje).Codigo, QString::fromLatin1(c.codigo)) << c.centavos;
  }
}

TEST(CodigoBarraBoleto, LimitsOfTheValueAndTheDueDate) {
  TqzTitulo t;
  Publicado(t);
  t.DataVencimento = QDate(2026, 3, 10);
  // The largest amount that fits the ten value digits, which it fills completely. The due date is
  // day 1381 of the factor, in its second round.
  t.ValorDocumento = money::Money(Q_INT64_C(9999999999));
  EXPECT_EQ(t.CodigoBarra(Hoje).Codigo,
            QStringLiteral("00191138199999999990500940144816060680935031"));
  t.DataVencimento = QDate(2025, 2, 22);
  t.ValorDocumento = money::Money(100);
  EXPECT_EQ(t.CodigoBarra(Hoje).Codigo,
            QStringLiteral("00191100000000001000500940144816060680935031"));

  // One centavo more needs eleven digits. Without the refusal it would push the free field along
  // or lose its first digit, so it has to fail before the code is put together.
  t.ValorDocumento = money::Money(Q_INT64_C(10000000000));
  EXPECT_EQ(Mensagem([&] { t.CodigoBarra(Hoje); }),
            QStringLiteral("O valor do título (100.000.000,00) passa de 99.999.999,99, o maior "
                           "que o código de barras comporta."));
  t.ValorDocumento = money::Money(-1);
  EXPECT_EQ(Mensagem([&] { t.CodigoBarra(Hoje); }),
            QStringLiteral("O valor do título (-0,01) é negativo."));
  // The value is made valid again, so that the two refusals below can come only from the date:
  // first none at all, then one before the factor's first day.
  t.ValorDocumento = money::Money(100);
  t.DataVencimento = QDate();
  EXPECT_THROW(t.CodigoBarra(Hoje), ErroCobranca);
  t.DataVencimento = QDate(1999, 1, 1);
  EXPECT_THROW(t.CodigoBarra(Hoje), ErroCobranca);
}

TEST(CodigoBarraBoleto, OurNumberAndAccountThatDoNotFitAreRefused) {
  TqzTitulo t;
  Publicado(t);
  // Leading zeros are no digits of the number: the same slip.
  t.NossoNumero = QStringLiteral("0000005009401448");
  EXPECT_EQ(t.CodigoBarra(Hoje).Codigo,
            QStringLiteral("00193373700000001000500940144816060680935031"));

  // Twelve digits that count, one more than bank 001 takes. Cutting the number would charge
  // another title, so it is refused.
  t.NossoNumero = QStringLiteral("123456789012");
  const QString longo = QStringLiteral(
      "O nosso número 123456789012 tem mais de 11 dígitos, o máximo que o banco 001 aceita.");
  // The same sentence has to come from all three ways in. The bar code and the digit raise it,
  // while ConferirLarguras returns it, so a caller can check the widths without catching anything.
  EXPECT_EQ(Mensagem([&] { t.CodigoBarra(Hoje); }), longo);
  EXPECT_EQ(Mensagem([&] { t.DigitoNossoNumero(Hoje); }), longo);
  EXPECT_EQ(ConferirLarguras(t, Hoje), longo);

  // Once blanks and leading zeros are dropped nothing is left in these three, so they all count as
  // no number at all and never as number zero.
  for (const char* vazio : {"", "   ", "000"}) {
    t.NossoNumero = QString::fromLatin1(vazio);
    EXPECT_EQ(Mensagem([&] { t.CodigoBarra(Hoje); }),
              QStringLiteral("O título não tem nosso número."))
        << vazio;
  }

  TqzTitulo itau;
  Publicado(itau);
  itau.Cedente.ContaBancaria->Banco.setCodigo(QStringLiteral("341"));
  // The ten digits of the published number are replaced first, so that the account is the only
  // part too long for bank 341.
  itau.NossoNumero = QStringLiteral("12345678");
  itau.Cedente.ContaBancaria->NumeroConta = QStringLiteral("123456");
  EXPECT_EQ(
      Mensagem([&] { itau.CodigoBarra(Hoje); }),
      QStringLiteral("A conta 123456 tem mais de 5 dígitos, o máximo que o banco 341 aceita."));
  // The free field of bank 341 keeps five places for the account. With five digits the same title
  // goes through, which shows that the width alone was refused.
  itau.Cedente.ContaBancaria->NumeroConta = QStringLiteral("12345");
  EXPECT_EQ(itau.CodigoBarra(Hoje).Codigo.size(), 44);
}

TEST(CodigoBarraBoleto, NonDigitsNeverMakeASlip) {
  TqzTitulo t;
  Publicado(t);
  // The letter keeps the number at ten characters, so the free field still comes out 25 long.
  // Counting characters would let it pass; the check must look at the digits as well.
  t.NossoNumero = QStringLiteral("50094A1448");
  EXPECT_EQ(
      Mensagem([&] { t.CodigoBarra(Hoje); }),
      QStringLiteral("O campo livre do código de barras do banco 001 deveria ter 25 dígitos e "
                     "saiu \"050094A144816060680935031\": confira os dados do título."));
  // The digit is calculated straight from the number, so here the conversion error shows itself,
  // not the message about the free field.
  EXPECT_THROW(t.DigitoNossoNumero(Hoje), ErroConversao);

  // A code can also be wrapped directly, without a title, and nothing is checked at that moment. A
  // bad character appears only on use: the line raises, while the elements give their "Erro" text.
  TqzCobCodBar cb(QStringLiteral("0019337370000000100050094014481606068093503X"));
  EXPECT_THROW(cb.LinhaDigitavel(), ErroConversao);
  EXPECT_EQ(cb.Elementos(), QStringLiteral("Erro"));
  // The length is checked before the fields are cut out, so a short code gets its own message.
  EXPECT_EQ(Mensagem([] { TqzCobCodBar(QStringLiteral("0019")).LinhaDigitavel(); }),
            QStringLiteral("O código de barras tem 4 caracteres, e não 44."));
}

TEST(CodigoBarraBoleto, AsbaceKeyOfBank021Only) {
  TqzTitulo t;
  Publicado(t);
  // A key left from an earlier bank must not survive. For a bank other than 021 the call empties
  // it, so the title cannot carry a key that belongs to another slip.
  t.ChaveASBACE = QStringLiteral("antiga");
  // The result is dropped: the call is made for its effect on the title's key.
  t.CodigoBarra(Hoje);
  EXPECT_EQ(t.ChaveASBACE, QString());

  TqzTitulo b;
  Publicado(b);
  b.Cedente.ContaBancaria->Banco.setCodigo(QStringLiteral("21"));
  b.NossoNumero = QStringLiteral("1234567");
  // The account and its digit both go into the key of bank 021, so they are filled in along with a
  // shorter number.
  b.Cedente.ContaBancaria->NumeroConta = QStringLiteral("67890");
  b.Cedente.ContaBancaria->DigitoConta = QStringLiteral("3");
  const TqzCobCodBar cb = b.CodigoBarra(Hoje);
  // The free field starts at index 19, after bank, currency, general digit, factor and value (3 +
  // 1 + 1 + 4 + 10). For this bank the key is the free field itself, which the next check confirms
  // by asking the rule directly.
  EXPECT_EQ(b.ChaveASBACE, cb.Codigo.mid(19));
  EXPECT_EQ(b.ChaveASBACE, RegrasDoBanco(QStringLiteral("021"))->GetCampoLivreCodigoBarra(b, Hoje));

  // A call that fails leaves the key as it was.
  b.ChaveASBACE = QStringLiteral("antiga");
  // Without a due date the bar code cannot be made. The key may therefore be stored only once
  // everything else has succeeded, or a failed call would leave the title half changed.
  b.DataVencimento = QDate();
  EXPECT_THROW(b.CodigoBarra(Hoje), ErroCobranca);
  EXPECT_EQ(b.ChaveASBACE, QStringLiteral("antiga"));
}

// ---------------------------------------------------------------------------
// The look-up of the rules

TEST(RegrasCobranca, MessagesOfTheLookUp) {
  TqzTitulo t;
  Publicado(t);
  t.Cedente.ContaBancaria->Banco.setCodigo(QStringLiteral("999"));
  // The name and the slip are refused in different words for the same unknown bank, so the two
  // look-ups cannot share one message.
  EXPECT_EQ(Mensagem([&] { t.Cedente.ContaBancaria->Banco.Nome(); }),
            QStringLiteral("O banco 999 não está disponível"));
  EXPECT_EQ(Mensagem([&] { t.DigitoNossoNumero(Hoje); }),
            QStringLiteral("Os boletos para o banco 999 não estão disponíveis"));
  EXPECT_EQ(Mensagem([&] { t.CodigoBarra(Hoje); }),
            QStringLiteral("Os boletos para o banco 999 não estão disponíveis"));
  // The slip texts are left as they are.
  QString a = QStringLiteral("a"), n = QStringLiteral("n"), c = QStringLiteral("c"),
          e = QStringLiteral("e"), u = QStringLiteral("u");
  // Unlike the digit and the bar code, the slip texts do not raise when the bank has no rules; the
  // caller's own texts remain. The five different letters joined in order would show any text that
  // was emptied or swapped.
  FormatarBoleto(t, Hoje, a, n, c, e, u);
  EXPECT_EQ(a + n + c + e + u, QStringLiteral("anceu"));

  // An account of bank 229 is looked up under 229 and named 237.
  t.Cedente.ContaBancaria->Banco.setCodigo(QStringLiteral("229"));
  EXPECT_EQ(Mensagem([&] { t.CodigoBarra(Hoje); }),
            QStringLiteral("Os boletos para o banco 237 não estão disponíveis"));
  EXPECT_EQ(Mensagem([&] { t.DigitoNossoNumero(Hoje); }),
            QStringLiteral("Os boletos para o banco 237 não estão disponíveis"));

  // A bank whose rules publish nothing.
  static const TqzRegrasBanco vazio{QStringLiteral("998")};
  // This bank is found but holds no functions, so each message below names the single operation
  // that is missing and not the whole bank. The registration stays in force for the tests that run
  // later in the same program.
  RegistrarRegrasBanco(vazio);
  t.Cedente.ContaBancaria->Banco.setCodigo(QStringLiteral("998"));
  EXPECT_EQ(Mensagem([&] { t.Cedente.ContaBancaria->Banco.Nome(); }),
            QStringLiteral("O nome do banco 998 não está disponível"));
  EXPECT_EQ(
      Mensagem([&] { t.DigitoNossoNumero(Hoje); }),
      QStringLiteral("O cálculo do dígito do nosso número para o banco 998 não está disponível"));
  EXPECT_EQ(Mensagem([&] { t.CodigoBarra(Hoje); }),
            QStringLiteral(
                "A geração de código de barras para títulos do banco 998 não está disponível"));
  FormatarBoleto(t, Hoje, a, n, c, e, u);
  EXPECT_EQ(a + n + c + e + u, QStringLiteral("anceu"));
}

TEST(RegrasCobranca, FreeFieldThatIsNot25DigitsIsRefused) {
  // Not const, because its function is assigned in the next statement, before it is registered.
  static TqzRegrasBanco curto{QStringLiteral("997")};
  curto.GetCampoLivreCodigoBarra = [](const TqzTitulo&, const QDate&) {
    return QStringLiteral("123456789012345678901234");
  };
  RegistrarRegrasBanco(curto);
  TqzTitulo t;
  Publicado(t);
  t.Cedente.ContaBancaria->Banco.setCodigo(QStringLiteral("997"));
  // One digit short. The text is refused and quoted, and not padded, since a zero added at either
  // end would give a slip that looks right but belongs to another title.
  EXPECT_EQ(
      Mensagem([&] { t.CodigoBarra(Hoje); }),
      QStringLiteral("O campo livre do código de barras do banco 997 deveria ter 25 dígitos e "
                     "saiu \"123456789012345678901234\": confira os dados do título."));
}

TEST(RegrasCobranca, TheBanksInTheirOrderAndTheirFiles) {
  const QStringList ordem = {"707", "237", "001", "004", "275", "356", "033", "341", "453",
                             "422", "399", "479", "409", "347", "653", "745", "748", "756",
                             "104", "246", "212", "643", "224", "021", "604", "329", "457"};
  const QStringList classes = ClassesRegistradas();
  // More classes than these 27 may be present, because other tests register banks of their own.
  // Only the first 27 are compared, place by place, so those additions have to come after them.
  ASSERT_GE(classes.size(), ordem.size());
  for (int i = 0; i < ordem.size(); ++i)
    EXPECT_EQ(classes[i], QStringLiteral("TqzBanco") + ordem[i]);
  // The look-up by class takes the exact name, with the three digits of the code, while the one by
  // bank code pads "1" to 001 first.
  EXPECT_EQ(ProcurarRegrasBanco(QStringLiteral("TqzBanco1")), nullptr);
  EXPECT_NE(RegrasDoBanco(QStringLiteral("1")), nullptr);

  TqzCobranca cobranca;
  // A line that must still be there at the end: an operation that clears or adds to the list shows
  // up even when it answers false.
  QStringList linhas = {QStringLiteral("fica")};
  const struct {
    // The code looked up, which need not be the one in the message: 275 answers with the number
    // and name of bank 356.
    const char* banco;
    const char* remessa;  // empty: the operation does nothing and answers false
    const char* retorno;
  } casos[] = {
      {"001",
       "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA",
       "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil "
       "SA"},
      {"212",
       "Geração de arquivo remessa não está disponível para o banco 212 -  Banco Original S/A",
       "Processamento de arquivo retorno não está disponível para o banco 212 -  Banco Original "
       "S/A"},
      {"275", "Geração de arquivo remessa não está disponível para o banco 356 - Banco Real S.A.",
       "Processamento de arquivo retorno não está disponível para o banco 356 - Banco Real S.A."},
      {"347", "Geração de arquivo remessa não está disponível para o banco 347 - SUDAMERIS",
       "Processamento de arquivo remessa não está disponível para o banco 347 - SUDAMERIS"},
      {"604",
       "Geração de arquivo remessa não está disponível para o banco 604 - BANCO INDUSTRIAL DO "
       "BRASIL",
       "Processamento de arquivo remessa não está disponível para o banco 604 - BANCO INDUSTRIAL "
       "DO BRASIL"},
      {"224", "", ""},
      {"237", "", ""},
      {"329", "", ""},
      {"457", "", ""},
      {"707", "", ""},
      {"748", "", ""},
      {"756", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    const TqzRegrasBanco* r = RegrasDoBanco(QString::fromLatin1(c.banco));
    // Calling an empty std::function would throw an error of another type, so the test stops here
    // when either operation is missing.
    ASSERT_TRUE(r && r->GerarRemessa && r->LerRetorno);
    if (*c.remessa) {
      EXPECT_EQ(Mensagem([&] { r->GerarRemessa(cobranca, linhas); }), QString::fromUtf8(c.remessa));
      EXPECT_EQ(Mensagem([&] { r->LerRetorno(cobranca, linhas); }), QString::fromUtf8(c.retorno));
    } else {
      EXPECT_FALSE(r->GerarRemessa(cobranca, linhas));
      EXPECT_FALSE(r->LerRetorno(cobranca, linhas));
    }
    // Checked for both kinds of bank: whether the operation raises or answers false, neither the
    // lines nor the titles may have been touched.
    EXPECT_EQ(linhas, QStringList{QStringLiteral("fica")});
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
  }
  // Bank 399 alone supplies this function, so code that uses it for whatever bank it has must
  // first check that it is there.
  for (const QString& classe : ClassesRegistradas())
    EXPECT_EQ(bool(ProcurarRegrasBanco(classe)->DataJuliano),
              classe == QLatin1String("TqzBanco399"));
  // The day's number within its year: 31 days of January and one of February.
  EXPECT_EQ(RegrasDoBanco(QStringLiteral("399"))->DataJuliano(QDate(2026, 2, 1)), 32);
}

TEST(RegrasCobranca, TheYearOfBradescosCorrespondent422IsTodays) {
  TqzTitulo t;
  Publicado(t);
  TqzContaBancaria& c = *t.Cedente.ContaBancaria;
  c.Banco.setCodigo(QStringLiteral("237"));
  c.BancoCorrespondente = QStringLiteral("422");
  c.CodigoAgencia = QStringLiteral("1234");
  c.NumeroConta = QStringLiteral("67890");
  t.Carteira = QStringLiteral("9");
  t.NossoNumero = QStringLiteral("1234567");
  const TqzRegrasBanco* r = RegrasDoBanco(QStringLiteral("237"));
  // Agency, wallet, the year, our number in eight digits and its digit, account, 0.
  EXPECT_EQ(r->GetCampoLivreCodigoBarra(t, QDate(2031, 1, 2)),
            QStringLiteral("1234093101234567900678900"));
  EXPECT_EQ(r->GetCampoLivreCodigoBarra(t, QDate(2026, 12, 16)),
            QStringLiteral("1234092601234567900678900"));
  QString a, n, cart, e, u;
  FormatarBoleto(t, QDate(2031, 1, 2), a, n, cart, e, u);
  // Only the beginning is compared, because the number's own digit and the check digit follow. The
  // year must stand in the printed text as it does in the free field, or the slip would contradict
  // its bar code.
  EXPECT_TRUE(n.startsWith(QStringLiteral("09/3101234567"))) << n.toStdString();
}

// ---------------------------------------------------------------------------
// The model

TEST(ModeloCobranca, DefaultsAndFixedWidths) {
  TqzTitulo t;
  // A title nobody has filled in already carries these values, so code that builds slips may rely
  // on them; changing one alters each slip that does not set it.
  EXPECT_EQ(t.LocalPagamento, QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
  EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
  EXPECT_EQ(t.EspecieDocumento, edRecibo);
  EXPECT_EQ(t.AceiteDocumento, adNao);
  EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
  EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
  EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
  EXPECT_EQ(t.CobrancaRegistrada, 1);
  EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
  EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
  EXPECT_TRUE(t.OcorrenciaOriginal.isEmpty());
  // There is no default due date. A title left like this gets no bar code, because the factor
  // cannot be worked out.
  EXPECT_FALSE(t.DataVencimento.isValid());
  TqzCobranca c;
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  EXPECT_EQ(c.TipoMovimento, tmRetorno);
  // Ordinals the stored settings and files rely on.
  EXPECT_EQ(int(edDuplicataMercantialIndicacao), 10);
  // A new enumerator placed before one of these would shift its number, and values already stored
  // would then be read as something else.
  EXPECT_EQ(int(edWarrant), 30);
  EXPECT_EQ(int(toRemessaOutrasOcorrencias), 13);
  EXPECT_EQ(int(toRetornoRegistroConfirmado), 14);
  EXPECT_EQ(int(toRetornoOutrasOcorrencias), 70);
  EXPECT_EQ(int(ebBancoNaoReemite), 3);
  EXPECT_EQ(int(tmOutro), 4);

  t.Sacado.Endereco->Estado = QStringLiteral("SPX");
  t.Sacado.Endereco->CEP = QStringLiteral("012345678");
  // These fields have a fixed size, two characters for the state and eight for the postal code,
  // and drop what is too long at the end without an error.
  EXPECT_EQ(QString(t.Sacado.Endereco->Estado), QStringLiteral("SP"));
  EXPECT_EQ(QString(t.Sacado.Endereco->CEP), QStringLiteral("01234567"));

  TqzBanco b;
  // The last three digits decide and 000 means no bank, so "1000" is as empty as "0". The digit is
  // then empty too, not the 0 of a calculation over nothing.
  for (const char* vazio : {"", "0", "000", "1000"}) {
    b.setCodigo(QString::fromLatin1(vazio));
    EXPECT_EQ(b.Codigo(), QString()) << vazio;
    EXPECT_EQ(b.Digito(), QString()) << vazio;
  }
  b.setCodigo(QStringLiteral("1"));
  EXPECT_EQ(b.Codigo(), QStringLiteral("001"));
  // The rightmost three characters stay, the opposite end from the fixed-width fields above.
  b.setCodigo(QStringLiteral("12345"));
  EXPECT_EQ(b.Codigo(), QStringLiteral("345"));
}

TEST(ModeloCobranca, AssignCopiesAndLeavesWhatItShould) {
  TqzTitulo a;
  Publicado(a);
  TqzContaBancaria& ca = *a.Cedente.ContaBancaria;
  // From here the source gets values that differ from those of a new title, the switches included.
  // An omitted copy and an unwanted one can then both be told apart in the target.
  ca.DigitoAgencia = QStringLiteral("5");
  ca.PostoAgencia = QStringLiteral("07");
  ca.NumeroConta = QStringLiteral("123");
  ca.UsoBanco = QStringLiteral("U");
  ca.BancoCorrespondente = QStringLiteral("320");
  ca.CodigoAgenciaCorrespondente = QStringLiteral("1");
  ca.DigitoAgenciaCorrespondente = QStringLiteral("2");
  ca.NumeroContaCorrespondente = QStringLiteral("3");
  ca.DigitoContaCorrespondente = QStringLiteral("4");
  ca.CIP = QStringLiteral("CIP");
  ca.BoletoResponsabilidade = QStringLiteral("S");
  ca.ImprimirDigitoBoleto = 1;
  ca.NossoNumeroRegraPadrao = 1;
  a.Cedente.IdentificacaoEmpresa = QStringLiteral("ID");
  a.Cedente.CodigoEmpresaBanco = QStringLiteral("EMP");
  a.Cedente.Cedente7posicoes = true;
  a.Cedente.Endereco->Cidade = QStringLiteral("Cidade");
  a.Cedente.Endereco->Estado = QStringLiteral("PR");
  a.Sacado.Nome = QStringLiteral("Pagador");
  a.Sacado.TipoInscricao = tiPessoaJuridica;
  a.SacadoAvalista->Nome = QStringLiteral("Avalista");
  a.Instrucoes = QStringList{QStringLiteral("linha 1"), QStringLiteral("linha 2")};
  a.DataProtesto = QDate(2026, 4, 1);
  a.ValorOutrosCreditos = money::Money(7);
  a.Parcela = QStringLiteral("2");
  a.TipoIdentificadorBoleto = 2;
  // A new title has 1 here, so 0 is the value that proves the copy.
  a.CobrancaRegistrada = 0;
  a.GeraObsevacaoPadraoVariaveis = 1;
  a.DataJuliana = QStringLiteral("0321");
  a.ChaveASBACE = QStringLiteral("CHAVE");
  a.EmissaoBoleto = ebBancoEmite;

  TqzTitulo b;
  // The target gets two texts of its own first. Were they empty, a field left alone could not be
  // told from one copied from an empty source.
  b.DataJuliana = QStringLiteral("propria");
  b.ChaveASBACE = QStringLiteral("propria");
  b.Assign(a);
  const TqzContaBancaria& cb = *b.Cedente.ContaBancaria;
  EXPECT_EQ(cb.Banco.Codigo(), QStringLiteral("001"));
  EXPECT_EQ(cb.CodigoAgencia, QStringLiteral("1606"));
  EXPECT_EQ(cb.DigitoAgencia, QStringLiteral("5"));
  EXPECT_EQ(cb.PostoAgencia, QStringLiteral("07"));
  EXPECT_EQ(cb.NumeroConta, QStringLiteral("123"));
  EXPECT_EQ(cb.UsoBanco, QStringLiteral("U"));
  // Left as they were: the correspondent's five fields, CIP and the three slip switches.
  EXPECT_TRUE(cb.BancoCorrespondente.isEmpty());
  EXPECT_TRUE(cb.CodigoAgenciaCorrespondente.isEmpty());
  EXPECT_TRUE(cb.DigitoAgenciaCorrespondente.isEmpty());
  EXPECT_TRUE(cb.NumeroContaCorrespondente.isEmpty());
  EXPECT_TRUE(cb.DigitoContaCorrespondente.isEmpty());
  EXPECT_TRUE(cb.CIP.isEmpty());
  EXPECT_TRUE(cb.BoletoResponsabilidade.isEmpty());
  EXPECT_EQ(cb.ImprimirDigitoBoleto, 0);
  EXPECT_EQ(cb.NossoNumeroRegraPadrao, 0);
  // These two fields of the beneficiary stay behind as well, although its code, its address and
  // the seven-digit switch beside them are copied.
  EXPECT_TRUE(b.Cedente.IdentificacaoEmpresa.isEmpty());
  EXPECT_TRUE(b.Cedente.CodigoEmpresaBanco.isEmpty());
  EXPECT_TRUE(b.Cedente.Cedente7posicoes);
  EXPECT_EQ(b.Cedente.CodigoCedente, QStringLiteral("6809350"));
  EXPECT_EQ(b.Cedente.Endereco->Cidade, QStringLiteral("Cidade"));
  EXPECT_EQ(QString(b.Cedente.Endereco->Estado), QStringLiteral("PR"));
  EXPECT_EQ(b.Sacado.Nome, QStringLiteral("Pagador"));
  EXPECT_EQ(b.Sacado.TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(b.SacadoAvalista->Nome, QStringLiteral("Avalista"));
  EXPECT_EQ(b.Instrucoes, a.Instrucoes);
  EXPECT_EQ(b.DataProtesto, QDate(2026, 4, 1));
  EXPECT_EQ(b.DataVencimento, QDate(2007, 12, 31));
  EXPECT_EQ(b.ValorOutrosCreditos, money::Money(7));
  EXPECT_EQ(b.ValorDocumento, money::Money(100));
  EXPECT_EQ(b.Parcela, QStringLiteral("2"));
  EXPECT_EQ(b.TipoIdentificadorBoleto, 2);
  EXPECT_EQ(b.CobrancaRegistrada, 0);
  EXPECT_EQ(b.GeraObsevacaoPadraoVariaveis, 1);
  EXPECT_EQ(b.EmissaoBoleto, ebBancoEmite);
  // Both texts go with the title they were worked out for, so Assign leaves the target's own in
  // place.
  EXPECT_EQ(b.DataJuliana, QStringLiteral("propria"));
  EXPECT_EQ(b.ChaveASBACE, QStringLiteral("propria"));

  // The instruction lines are a copy.
  a.Instrucoes << QStringLiteral("linha 3");
  // A line added to the source afterwards must not reach the target, which keeps its two.
  EXPECT_EQ(b.Instrucoes.size(), 2);
}

// A person's address and account, and a title's guarantor, are made on the first write:
// reading one never made gives the values of a new one, and Assign from one never made
// empties what Assign copies (and leaves the rest) exactly as from a new one.
TEST(ModeloCobranca, PartsMadeOnFirstWrite) {
  TqzTitulo fonte;  // its payer's address and account never written
  // Reading through a const reference matters: the same arrow on a title that can be changed
  // counts as a write and would make the part, and the checks of feita below would then fail.
  const TqzTitulo& lida = fonte;
  EXPECT_TRUE(lida.Sacado.Endereco->Rua.isEmpty());
  EXPECT_TRUE(lida.Sacado.ContaBancaria->Banco.Codigo().isEmpty());
  EXPECT_EQ(lida.Sacado.ContaBancaria->ImprimirDigitoBoleto, 0);
  EXPECT_FALSE(fonte.Sacado.Endereco.feita());
  EXPECT_FALSE(fonte.Sacado.ContaBancaria.feita());

  TqzTitulo destino;
  // The target's parts are made and filled first, so that the copy has something to empty.
  destino.Sacado.Endereco->Rua = QStringLiteral("Rua A");
  destino.Sacado.Endereco->Estado = QStringLiteral("GO");
  destino.Sacado.ContaBancaria->Banco.setCodigo(QStringLiteral("341"));
  destino.Sacado.ContaBancaria->NumeroConta = QStringLiteral("12345");
  destino.Sacado.ContaBancaria->CIP = QStringLiteral("CIP");
  destino.Sacado.ContaBancaria->ImprimirDigitoBoleto = 1;
  destino.Assign(fonte);
  // The target is read through const for the same reason: the checks should see what Assign left,
  // not a part made by looking at it.
  const TqzTitulo& copiada = destino;
  EXPECT_TRUE(copiada.Sacado.Endereco->Rua.isEmpty());
  EXPECT_TRUE(QString(copiada.Sacado.Endereco->Estado).isEmpty());
  EXPECT_TRUE(copiada.Sacado.ContaBancaria->Banco.Codigo().isEmpty());
  EXPECT_TRUE(copiada.Sacado.ContaBancaria->NumeroConta.isEmpty());
  EXPECT_EQ(copiada.Sacado.ContaBancaria->CIP, QStringLiteral("CIP"));  // left as it was
  // The switch and CIP keep their values, so Assign from a part never made must not simply throw
  // the target's part away.
  EXPECT_EQ(copiada.Sacado.ContaBancaria->ImprimirDigitoBoleto, 1);
  // Nothing was made in the source, nor in a copy of it.
  TqzTitulo nova;
  nova.Assign(fonte);
  EXPECT_FALSE(fonte.Sacado.Endereco.feita());
  // Copying a guarantor that does not exist makes none in the target either.
  EXPECT_FALSE(nova.SacadoAvalista.feita());
  EXPECT_TRUE(std::as_const(nova).SacadoAvalista->Nome.isEmpty());

  // Written in the source, copied into a title that never had them.
  fonte.SacadoAvalista->Endereco->Cidade = QStringLiteral("Goiânia");
  // Writing through the guarantor makes it and then its own account: parts inside parts appear
  // step by step in the same way.
  fonte.SacadoAvalista->ContaBancaria->DigitoConta = QStringLiteral("7");
  nova.Assign(fonte);
  EXPECT_EQ(std::as_const(nova).SacadoAvalista->Endereco->Cidade, QStringLiteral("Goiânia"));
  EXPECT_EQ(std::as_const(nova).SacadoAvalista->ContaBancaria->DigitoConta, QStringLiteral("7"));
  // The shared empty part a read gives is still empty.
  const TqzTitulo outra;
  // If a write had landed in the shared part instead of in one of the title's own, the city would
  // show up in this unrelated title.
  EXPECT_TRUE(outra.Sacado.Endereco->Cidade.isEmpty());
}

// A title of a class of its own, for FindInstanceOf.
struct TituloDerivado : TqzTitulo {};

TEST(ModeloCobranca, TitleListOwnsItsTitles) {
  TqzTituloList lista;
  TqzTitulo t;
  t.NossoNumero = QStringLiteral("1");
  // Add answers with the position of the new title.
  EXPECT_EQ(lista.Add(t), 0);
  t.NossoNumero = QStringLiteral("2");  // the list keeps its own copy
  EXPECT_EQ(lista[0].NossoNumero, QStringLiteral("1"));
  // The search compares the object's address and not its contents. The list holds a copy, so the
  // title that was passed in is not found.
  EXPECT_EQ(lista.IndexOf(&t), -1);

  auto derivado = std::make_unique<TituloDerivado>();
  // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. It
  // serves only to find the title; the list owns it.
  TqzTitulo* d = derivado.get();
  lista.Insert(0, std::move(derivado));
  EXPECT_EQ(lista.Count(), 2);
  EXPECT_EQ(lista.IndexOf(d), 0);
  // With true only titles of exactly this class count; with false those derived from it do too.
  // The second argument is the position where the search starts.
  EXPECT_EQ(lista.FindInstanceOf<TituloDerivado>(true), 0);
  EXPECT_EQ(lista.FindInstanceOf<TituloDerivado>(true, 1), -1);
  // The derived title at position 0 is passed over, so the plain one at 1 is the first of its
  // exact class.
  EXPECT_EQ(lista.FindInstanceOf<TqzTitulo>(true), 1);
  EXPECT_EQ(lista.FindInstanceOf<TqzTitulo>(false), 0);
  // Starting right behind the last title is allowed and finds nothing, so a loop can go on from
  // the last match plus one without checking the end.
  EXPECT_EQ(lista.FindInstanceOf<TqzTitulo>(false, lista.Count()), -1);

  auto novo = std::make_unique<TqzTitulo>();
  novo->NossoNumero = QStringLiteral("3");
  lista.SetItem(0, std::move(novo));  // frees the derived title
  EXPECT_EQ(lista[0].NossoNumero, QStringLiteral("3"));
  EXPECT_EQ(lista.FindInstanceOf<TituloDerivado>(false), -1);

  TqzTitulo* primeiro = &lista[0];
  EXPECT_EQ(lista.Remove(primeiro), 0);
  EXPECT_EQ(lista.Count(), 1);
  // The title has left the list, so the old pointer may no longer be followed. It is good only for
  // comparison, and not finding it gives -1 instead of an error.
  EXPECT_EQ(lista.Remove(primeiro), -1);
  // Positions are different: one outside the list raises, both when reading and when inserting.
  EXPECT_THROW(lista.GetItem(1), std::out_of_range);
  EXPECT_THROW(lista.Insert(3, std::make_unique<TqzTitulo>()), std::out_of_range);
}

}  // namespace
