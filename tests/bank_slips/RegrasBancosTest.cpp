// The rules of every bank against vectors worked out twice: by hand from the rule tables
// and FEBRABAN's layout, and again with a separate calculation. Each row is one title: the
// fixture's representative title, changed where the row says (the branches of the rules).
#include <gtest/gtest.h>

#include "bank_slips/rules/RegrasBanco.h"
#include "bank_slips/rules/qzCobranca.h"
#include "frame/routines/Rotinas.h"
#include "payment_modality/rules/CodigoBarras.h"

#include <functional>

namespace {

using namespace cobranca;

// The year reaches the results: the rows of bank 237 with correspondent 422 print 26 after the
// wallet and carry it in the free field. Another year here means working those rows out again.
const QDate Hoje(2026, 12, 16);

// Gives the account for writing, so that the rows below can each change a field of it in a short
// lambda.
TqzContaBancaria& Conta(TqzTitulo& t) { return *t.Cedente.ContaBancaria; }

// The representative title: every field a rule reads holds a value that fits every
// bank's widths (the agency of four digits, the account of five, our number of seven).
void Representativo(TqzTitulo& t, const QString& banco) {
  TqzContaBancaria& c = Conta(t);
  c.Banco.setCodigo(banco);
  c.CodigoAgencia = QStringLiteral("1234");
  // Printed beside the agency by some banks only, as in "1234-5/00054321-6" of bank 001 against
  // "1234/0054321" of bank 033.
  c.DigitoAgencia = QStringLiteral("5");
  // Bank 748 is where it can be seen: "1234.07.54321" in the text, and 1234 07 54321 in a row
  // inside the free field.
  c.PostoAgencia = QStringLiteral("07");
  c.NumeroConta = QStringLiteral("67890");
  c.DigitoConta = QStringLiteral("3");
  c.UsoBanco = QStringLiteral(" 12 ");  // blanks show where it is trimmed, kept raw or filled
  c.CodigoAgenciaCorrespondente = QStringLiteral("45");
  // Shows in the text of bank 453, between the agency and the account: "0234 01.0067890-3".
  c.TipoConta = QStringLiteral("01");
  // The contract's type, number and digit are what bank 453 puts after the agency in its free
  // field, as 12 3456789 1, in place of the account.
  c.TipoContrato = QStringLiteral("12");
  c.NumeroContrato = QStringLiteral("3456789");
  c.DigitoContrato = QStringLiteral("1");
  c.ImprimirDigitoBoleto = 1;
  // Off here. Two rows of bank 237 switch it on and get other texts, with the same digit and the
  // same free field.
  c.NossoNumeroRegraPadrao = 0;
  // Five digits, so that padding is visible: banks fill it to different widths, from "54321" for
  // 341 to "000054321" for 653. A longer code would hide those differences.
  t.Cedente.CodigoCedente = QStringLiteral("54321");
  t.Cedente.DigitoCodigoCedente = QStringLiteral("6");
  // Six digits on purpose: a seventh changes how bank 001 builds its number and its free field,
  // which has a row of its own.
  t.Cedente.CodigoConvenio = QStringLiteral("123456");
  // Bank 653 uses it whole: its free field is 3, 0000, 01234567, 87654321 and 0000.
  t.Cedente.CodigoEmpresaBanco = QStringLiteral("87654321");
  t.NossoNumero = QStringLiteral("1234567");
  t.Carteira = QStringLiteral("9");
  // 381 days after 2025-02-22, when the factor started again at 1000, so each bar code below
  // carries 1381.
  t.DataVencimento = QDate(2026, 3, 10);
  // 1.234,56 in centavos. Together with the factor it gives the 13810000123456 that closes each
  // typeable line, since no row changes the date or the value.
  t.ValorDocumento = money::Money(123456);
  // Agrees with the due date: 10 March is day 069, and 6 is the last digit of 2026. It is found
  // again as 0696 in the free field of the unregistered row of bank 399.
  t.DataJuliana = QStringLiteral("0696");
  // Bank 756 ends its free field with it in three places: 100 for this value and 120 for the row
  // with "12".
  t.Parcela = QStringLiteral("1");
  t.EspecieDocumento = edDuplicataMercantil;
  // Registered, the usual case. Banks 399 and 748 have rows that set it to 0 and get another free
  // field.
  t.CobrancaRegistrada = 1;
}

// The five texts stand in the order in which FormatarBoleto takes them after the date, so a row
// can be read straight against the call.
struct Textos {
  const char* agenciaCodigo;
  // The number as printed, which may differ in width from the one in the bar code. Bank 104 prints
  // seventeen digits and its check digit.
  const char* nossoNumero;
  const char* carteira;
  // Empty means that the rule cleared the text, which is not the same as "KEPT". Bank 745 leaves
  // the caller's text for an invoice, while bank 104 clears it for an unlisted kind.
  const char* especie;
  const char* uso;
};

// One row of the table. The same prepared title has to give all these results, so a change in a
// rule that touches the number usually shows in the digit, the free field, a text, the code and
// the line together.
struct CasoBanco {
  // Names the row in the messages of a failure. It may be free text, so the bank is kept apart in
  // the next field.
  const char* caso;
  const char* banco;
  // Runs after the representative values are set and may replace them; an empty lambda leaves the
  // title as it is.
  std::function<void(TqzTitulo&)> preparar;
  const char* nome;
  // Text and not a number, because bank 021 has two digits and banks 237 and 329 can give a
  // letter. For 237 with number 2 the wallet 09 weighs 9*7 = 63 and the number 2*2 = 4; 67 leaves
  // 1, which is written P. With number 7 the sum is 77, remainder 0, digit 0.
  const char* digito;
  // The 25 digits each bank lays out for itself. For bank 001: number 00001234567, agency 1234,
  // beneficiary 00054321 and wallet 09.
  const char* campoLivre;
  Textos textos;  // "KEPT": the text stays as the caller passed it
  // Its last 25 digits must be the free field of the same row, and its fifth is the general digit,
  // so changing the one means working out the other again.
  const char* codigoBarra;
  // Three of its digits are calculated over the fields, so it cannot be corrected by copying the
  // changed part of the bar code alone.
  const char* linha;
};

// The first 27 rows give each bank once with the representative title. Only 453 alters it there,
// to an agency of three digits, which it pads to 0234. The rows after them take the branches of
// single rules: another number, beneficiary, correspondent, kind or switch. A new branch needs a
// row, and a new bank a row with its code, or the last test fails.
const CasoBanco Casos[] = {
    {"001",
     "001",
     [](TqzTitulo& t) {},
     "Banco do Brasil SA",
     "9",
     "0000123456712340005432109",
     {"1234-5/00054321-6", "00001234567-9", "09", "DM", "12"},
     "00193138100001234560000123456712340005432109",
     "00190.00017 23456.712340 00054.321096 3 13810000123456"},
    {"004",
     "004",
     [](TqzTitulo& t) {},
     "BANCO DO NORDESTE",
     "9",
     "1234006789031234567909000",
     {"1234-5/0054321-6", "1234567-9", "09", "DM", "12"},
     "00499138100001234561234006789031234567909000",
     "00491.23409 06789.031231 45679.090006 9 13810000123456"},
    {"021",
     "021",
     [](TqzTitulo& t) {},
     "BANESTES",
     "97",
     "0123456700000678903402177",
     {"1234/00000054321-6", "01234567-97", "09", "DM", "12"},
     "02196138100001234560123456700000678903402177",
     "02190.12341 56700.000674 89034.021777 6 13810000123456"},
    {"033",
     "033",
     [](TqzTitulo& t) {},
     "Santander",
     "9",
     "9005432100000123456790009",
     {"1234/0054321", "1234567-9", "009", "DM", "12"},
     "03394138100001234569005432100000123456790009",
     "03399.00540 32100.000127 34567.900096 4 13810000123456"},
    {"104",
     "104",
     [](TqzTitulo& t) {},
     "Caixa Econ. Federal",
     "9",
     "0543216000000000012345671",
     {"1234/054321-6", "00000000001234567-9", "9 ", "DM", "12"},
     "10497138100001234560543216000000000012345671",
     "10490.54321 16000.000006 00123.456717 7 13810000123456"},
    {"212",
     "212",
     [](TqzTitulo& t) {},
     " Banco Original S/A",
     "1",
     "1234009012345600012345671",
     {"01234/000543216", "12345/009/0001234567-1", "009", "DM", "12"},
     "21292138100001234561234009012345600012345671",
     "21291.23408 09012.345600 00123.456717 2 13810000123456"},
    {"224",
     "224",
     [](TqzTitulo& t) {},
     "BANCO FIBRA",
     "1",
     "1234009012345600012345671",
     {"1234/0000543216", "1234/009/0001234567-1", "009", "DM", " 12 "},
     "22496138100001234561234009012345600012345671",
     "22491.23403 09012.345600 00123.456717 6 13810000123456"},
    {"237",
     "237",
     [](TqzTitulo& t) {},
     "BRADESCO S.A.",
     "7",
     "1234090000123456700678900",
     {"1234-5/0054321-6", "09/00001234567-7", "09", "DM", " 12 "},
     "23791138100001234561234090000123456700678900",
     "23791.23405 90000.123456 67006.789001 1 13810000123456"},
    {"246",
     "246",
     [](TqzTitulo& t) {},
     "ABC do Brasil",
     "1",
     "1234009012345600012345671",
     {"01234/000543216", "12345/009/0001234567-1", "009", "DM", "12"},
     "24697138100001234561234009012345600012345671",
     "24691.23406 09012.345600 00123.456717 7 13810000123456"},
    {"275",
     "275",
     [](TqzTitulo& t) {},
     "Banco Real S.A.",
     "9",
     "1234006789030000001234567",
     {"1234/0067890-3", "000000001234567-9", "9", "", "12"},
     "27592138100001234561234006789030000001234567",
     "27591.23405 06789.030001 00012.345674 2 13810000123456"},
    {"329",
     "329",
     [](TqzTitulo& t) {},
     "QI SCD",
     "7",
     "1234090000123456700678900",
     {"1234/0054321-6", "00001234567-7", "009", "DM", "0000012"},
     "32997138100001234561234090000123456700678900",
     "32991.23400 90000.123456 67006.789001 7 13810000123456"},
    {"341",
     "341",
     [](TqzTitulo& t) {},
     "Banco Itaú S.A.",
     "1",
     "0090123456711234678900000",
     {"1234/54321-6", "009/01234567-1", "009", "DM", "12"},
     "34192138100001234560090123456711234678900000",
     "34190.09018 23456.711235 46789.000000 2 13810000123456"},
    {"347",
     "347",
     [](TqzTitulo& t) {},
     "SUDAMERIS",
     "0",
     "1234005432100000001234567",
     {"1234.0054321.0", "0000001234567", "9 ", "01", "12"},
     "34793138100001234561234005432100000001234567",
     "34791.23402 05432.100005 00012.345674 3 13810000123456"},
    {"356",
     "356",
     [](TqzTitulo& t) {},
     "Banco Real ABN AMRO",
     "9",
     "1234006789090000001234567",
     {"1234/0067890-9", "1234567", "09", "DM", "12"},
     "35694138100001234561234006789090000001234567",
     "35691.23403 06789.090005 00012.345674 4 13810000123456"},
    {"399",
     "399",
     [](TqzTitulo& t) {},
     "HSBC",
     "4",
     "0001234567412346789003001",
     {"1234/67890-03", "0001234567-4", "KEPT", "", "12"},
     "39994138100001234560001234567412346789003001",
     "39990.00122 34567.412340 67890.030017 4 13810000123456"},
    {"409",
     "409",
     [](TqzTitulo& t) {},
     "UNIBANCO",
     "9",
     "0426031012345000123456792",
     {"1234-5/054321-6", "1/00012345679/2", "9  ", "DM", "12"},
     "40993138100001234560426031012345000123456792",
     "40990.42600 31012.345000 01234.567921 3 13810000123456"},
    {"422",
     "422",
     [](TqzTitulo& t) {},
     "Banco Safra",
     "9",
     "7012340006789060123456792",
     {"01234/00054321-6", "01234567-9", "09", "DM", "12"},
     "42297138100001234567012340006789060123456792",
     "42297.01232 40006.789065 01234.567921 7 13810000123456"},
    {"453",
     "453",
     [](TqzTitulo& t) { Conta(t).CodigoAgencia = QStringLiteral("234"); },
     "BANCO RURAL",
     "1",
     "0234123456789112345671000",
     {"0234 01.0067890-3", "1234567-1", "CV", "DM", "0000000012"},
     "45391138100001234560234123456789112345671000",
     "45390.23418 23456.789116 23456.710005 1 13810000123456"},
    {"457",
     "457",
     [](TqzTitulo& t) {},
     "UY3",
     "7",
     "1234090000123456700678900",
     {"1234-5/0054321-6", "09/00001234567-7", "09", "DM", " 12 "},
     "45799138100001234561234090000123456700678900",
     "45791.23409 90000.123456 67006.789001 9 13810000123456"},
    {"479",
     "479",
     [](TqzTitulo& t) {},
     "Bank Boston",
     "9",
     "0000543210000000123456798",
     {"1234/54321", "       1234567-9", "9  ", "DM", "12"},
     "47995138100001234560000543210000000123456798",
     "47990.00056 43210.000006 01234.567988 5 13810000123456"},
    {"604",
     "604",
     [](TqzTitulo& t) {},
     "BANCO INDUSTRIAL DO BRASIL",
     "1",
     "1234009012345600012345671",
     {"12345/000543216", "12345/009/0001234567-1", "009", "DM", "12"},
     "60497138100001234561234009012345600012345671",
     "60491.23406 09012.345600 00123.456717 7 13810000123456"},
    {"643",
     "643",
     [](TqzTitulo& t) {},
     "Banco Pine S/A",
     "1",
     "1234009012345600012345671",
     {"1234/0054321", "1234/009/00012345671", "009", "DM", " 12 "},
     "64398138100001234561234009012345600012345671",
     "64391.23404 09012.345600 00123.456717 8 13810000123456"},
    {"653",
     "653",
     [](TqzTitulo& t) {},
     "Banco Indusval S. A. - Voiter",
     "4",
     "3000001234567876543210000",
     {"1234/000054321-6", "01234567", "009", "DM", "12"},
     "65397138100001234563000001234567876543210000",
     "65393.00001 01234.567871 65432.100009 7 13810000123456"},
    {"707",
     "707",
     [](TqzTitulo& t) {},
     "DAYCOVAL",
     "1",
     "1234009012345600012345671",
     {"1234-5/0054321-6", "12345/009/0001234567-1", "009", "DM", " 12 "},
     "70798138100001234561234009012345600012345671",
     "70791.23407 09012.345600 00123.456717 8 13810000123456"},
    {"745",
     "745",
     [](TqzTitulo& t) {},
     "CITIBANK",
     "9",
     "3009000123456000012345679",
     {"1234/000123456", "0001234567-9", "KEPT", "DM", "12"},
     "74597138100001234563009000123456000012345679",
     "74593.00906 00123.456006 00123.456790 7 13810000123456"},
    {"748",
     "748",
     [](TqzTitulo& t) {},
     "SICREDI",
     "3",
     "1901234567312340754321105",
     {"1234.07.54321", "12/034567-3", "009", "DM", "0000012"},
     "74892138100001234561901234567312340754321105",
     "74891.90129 34567.312342 07543.211051 2 13810000123456"},
    {"756",
     "756",
     [](TqzTitulo& t) {},
     "SICOOB",
     "2",
     "9123409054321612345672100",
     {"1234/0543216", "1234567-2", "9", "DM", "12"},
     "75699138100001234569123409054321612345672100",
     "75699.12343 09054.321618 23456.721002 9 13810000123456"},
    {"001 convênio de 7",
     "001",
     [](TqzTitulo& t) {
       // The seventh digit selects the other layout: six zeros, the number in seventeen places and
       // the wallet, without agency or beneficiary.
       t.Cedente.CodigoConvenio = QStringLiteral("1234567");
       // Ten digits, printed as 00000001234567890. Their weighted sum is 231, which is 21 times
       // 11, so this row also covers remainder 0 with its digit 0.
       t.NossoNumero = QStringLiteral("1234567890");
     },
     "Banco do Brasil SA",
     "0",
     "0000000000000123456789009",
     {"1234-5/00054321-6", "00000001234567890-0", "09", "DM", "12"},
     "00194138100001234560000000000000123456789009",
     "00190.00009 00000.000125 34567.890099 4 13810000123456"},
    {"001 sem dígito impresso",
     "001",
     [](TqzTitulo& t) { Conta(t).ImprimirDigitoBoleto = 0; },
     "Banco do Brasil SA",
     "9",
     "0000123456712340005432109",
     {"1234-5/00054321-6", "00001234567", "09", "DM", "12"},
     "00193138100001234560000123456712340005432109",
     "00190.00017 23456.712340 00054.321096 3 13810000123456"},
    {"033 nosso número de 9, cedente de 9 com zeros",
     "033",
     [](TqzTitulo& t) {
       // Nine digits are filled to twelve, 000123456789. The sum 202 leaves 4 and the digit is 7,
       // and the free field takes number and digit together as thirteen.
       t.NossoNumero = QStringLiteral("123456789");
       // Nine places with two zeros in front: the free field takes the seven digits 1234567, while
       // the text prints all nine.
       t.Cedente.CodigoCedente = QStringLiteral("001234567");
     },
     "Santander",
     "7",
     "9123456700012345678970009",
     {"1234/001234567", "000123456789-7", "009", "DM", "12"},
     "03399138100001234569123456700012345678970009",
     "03399.12347 56700.012349 56789.700095 9 13810000123456"},
    {"104 cedente de 7",
     "104",
     [](TqzTitulo& t) {
       // The switch, and not the length of the code alone, is set here to ask for the layout with
       // a beneficiary of seven digits.
       t.Cedente.Cedente7posicoes = true;
       t.Cedente.CodigoCedente = QStringLiteral("1234567");
       // The seventeen digits are spread over the free field: 1234567, then 000, the first digit
       // 1, 000, the second digit 4, and the last nine 000123456. The final 6 is the check digit
       // of the 24 before it: their sum of 236 leaves 5.
       t.NossoNumero = QStringLiteral("14000000000123456");
     },
     "Caixa Econ. Federal",
     "6",
     "1234567000100040001234566",
     {"1234/1234567-6", "14000000000123456-6", "9 ", "DM", "12"},
     "10495138100001234561234567000100040001234566",
     "10491.23456 67000.100049 00012.345666 5 13810000123456"},
    {"104 fatura",
     "104",
     [](TqzTitulo& t) { t.EspecieDocumento = edFatura; },
     "Caixa Econ. Federal",
     "9",
     "0543216000000000012345671",
     {"1234/054321-6", "00000000001234567-9", "9 ", "FAT", "12"},
     "10497138100001234560543216000000000012345671",
     "10490.54321 16000.000006 00123.456717 7 13810000123456"},
    {"104 outros",
     "104",
     [](TqzTitulo& t) { t.EspecieDocumento = edOutros; },
     "Caixa Econ. Federal",
     "9",
     "0543216000000000012345671",
     {"1234/054321-6", "00000000001234567-9", "9 ", "", "12"},
     "10497138100001234560543216000000000012345671",
     "10490.54321 16000.000006 00123.456717 7 13810000123456"},
    {"237 resto 1: P",
     "237",
     [](TqzTitulo& t) { t.NossoNumero = QStringLiteral("2"); },
     "BRADESCO S.A.",
     "P",
     "1234090000000000200678900",
     {"1234-5/0054321-6", "09/00000000002-P", "09", "DM", " 12 "},
     "23791138100001234561234090000000000200678900",
     "23791.23405 90000.000001 02006.789008 1 13810000123456"},
    {"237 resto 0",
     "237",
     [](TqzTitulo& t) { t.NossoNumero = QStringLiteral("7"); },
     "BRADESCO S.A.",
     "0",
     "1234090000000000700678900",
     {"1234-5/0054321-6", "09/00000000007-0", "09", "DM", " 12 "},
     "23791138100001234561234090000000000700678900",
     "23791.23405 90000.000001 07006.789007 1 13810000123456"},
    {"237 regra padrão",
     "237",
     [](TqzTitulo& t) { Conta(t).NossoNumeroRegraPadrao = 1; },
     "BRADESCO S.A.",
     "7",
     "1234090000123456700678900",
     {"1234-5/0054321-6", "009/1234/1234567-7", "009", "DM", "0000012"},
     "23791138100001234561234090000123456700678900",
     "23791.23405 90000.123456 67006.789001 1 13810000123456"},
    {"237 regra padrão, uso em branco",
     "237",
     [](TqzTitulo& t) {
       // The switch alters what is printed: the number becomes wallet, agency and number,
       // "009/1234/1234567-7", and the wallet gets three places. The digit and the bar code stay
       // those of the plain row.
       Conta(t).NossoNumeroRegraPadrao = 1;
       // Blanks count as nothing filled in, so the caller's text is kept, whereas " 12 " in the
       // row above is trimmed and filled to 0000012.
       Conta(t).UsoBanco = QStringLiteral("  ");
     },
     "BRADESCO S.A.",
     "7",
     "1234090000123456700678900",
     {"1234-5/0054321-6", "009/1234/1234567-7", "009", "DM", "KEPT"},
     "23791138100001234561234090000123456700678900",
     "23791.23405 90000.123456 67006.789001 1 13810000123456"},
    {"237 correspondente 320",
     "237",
     [](TqzTitulo& t) { Conta(t).BancoCorrespondente = QStringLiteral("320"); },
     "BRADESCO S.A.",
     "2",
     "1234090000123456700678900",
     {"1234-5/0054321-6", "09/00001234567-2", "09", "DM", " 12 "},
     "23791138100001234561234090000123456700678900",
     "23791.23405 90000.123456 67006.789001 1 13810000123456"},
    {"237 correspondente 422",
     "237",
     [](TqzTitulo& t) { Conta(t).BancoCorrespondente = QStringLiteral("422"); },
     "BRADESCO S.A.",
     "8",
     "1234092601234567900678900",
     {"1234-5/0054321-6", "09/26012345679-8", "09", "DM", "12"},
     "23796138100001234561234092601234567900678900",
     "23791.23405 92601.234567 79006.789006 6 13810000123456"},
    {"237 correspondente 422, uso em branco",
     "237",
     [](TqzTitulo& t) {
       // The number becomes the year 26, eight digits and their own digit 9. The printed digit 8
       // covers wallet and number together: the sum 245 leaves 3.
       Conta(t).BancoCorrespondente = QStringLiteral("422");
       // With this correspondent an empty field is replaced by CIP130. Other rows of bank 237
       // leave or print what they were given, so the two conditions have to be tested together.
       Conta(t).UsoBanco = QStringLiteral("");
     },
     "BRADESCO S.A.",
     "8",
     "1234092601234567900678900",
     {"1234-5/0054321-6", "09/26012345679-8", "09", "DM", "CIP130"},
     "23796138100001234561234092601234567900678900",
     "23791.23405 92601.234567 79006.789006 6 13810000123456"},
    {"237 correspondente 229",
     "237",
     [](TqzTitulo& t) { Conta(t).BancoCorrespondente = QStringLiteral("229"); },
     "BRADESCO S.A.",
     "7",
     "1234090000123456700543210",
     {"1234-5/0054321-6", "09/00001234567-7", "09", "DM", " 12 "},
     "23791138100001234561234090000123456700543210",
     "23791.23405 90000.123456 67005.432108 1 13810000123456"},
    {"237 correspondente 707",
     "237",
     [](TqzTitulo& t) { Conta(t).BancoCorrespondente = QStringLiteral("707"); },
     "BRADESCO S.A.",
     "7",
     "1234090000123456700543210",
     {"1234-5/0054321-6", "09/00001234567-7", "09", "DM", " 12 "},
     "23791138100001234561234090000123456700543210",
     "23791.23405 90000.123456 67005.432108 1 13810000123456"},
    {"237 cedente de 8",
     "237",
     [](TqzTitulo& t) { t.Cedente.CodigoCedente = QStringLiteral("12345678"); },
     "BRADESCO S.A.",
     "7",
     "1234090000123456700678900",
     {"1234-5/12345678-6", "09/00001234567-7", "09", "DM", " 12 "},
     "23791138100001234561234090000123456700678900",
     "23791.23405 90000.123456 67006.789001 1 13810000123456"},
    {"021 chave com resto 1",
     "021",
     [](TqzTitulo& t) { t.NossoNumero = QStringLiteral("2"); },
     "BANESTES",
     "72",
     "0000000200000678903402178",
     {"1234/00000054321-6", "00000002-72", "09", "DM", "12"},
     "02196138100001234560000000200000678903402178",
     "02190.00007 00200.000677 89034.021785 6 13810000123456"},
    {"021 chave com resto 1, 9 vira 0",
     "021",
     [](TqzTitulo& t) { t.NossoNumero = QStringLiteral("33"); },
     "BANESTES",
     "79",
     "0000003300000678903402106",
     {"1234/00000054321-6", "00000033-79", "09", "DM", "12"},
     "02195138100001234560000003300000678903402106",
     "02190.00007 03300.000670 89034.021066 5 13810000123456"},
    {"329 resto 1: P",
     "329",
     [](TqzTitulo& t) { t.NossoNumero = QStringLiteral("2"); },
     "QI SCD",
     "P",
     "1234090000000000200678900",
     {"1234/0054321-6", "00000000002-P", "009", "DM", "0000012"},
     "32995138100001234561234090000000000200678900",
     "32991.23400 90000.000001 02006.789008 5 13810000123456"},
    {"399 registrada, correspondente 637",
     "399",
     [](TqzTitulo& t) { Conta(t).BancoCorrespondente = QStringLiteral("637"); },
     "HSBC",
     "4",
     "0001234567412340678903001",
     {"1234/067890-3", "0001234567-4", "KEPT", "", "12"},
     "39991138100001234560001234567412340678903001",
     "39990.00122 34567.412340 06789.030019 1 13810000123456"},
    {"399 registrada, 637 com dígito de 2",
     "399",
     [](TqzTitulo& t) {
       // The correspondent alone is not enough to change the layout: the length of the account's
       // digit decides as well, as this row and the one before it show.
       Conta(t).BancoCorrespondente = QStringLiteral("637");
       // Two digits leave the account its five places, 67890 and 12. With the single digit 3 the
       // account takes six, 067890 and 3, so agency, account and digit fill eleven places either
       // way.
       Conta(t).DigitoConta = QStringLiteral("12");
     },
     "HSBC",
     "4",
     "0001234567412346789012001",
     {"1234/67890-12", "0001234567-4", "KEPT", "", "12"},
     "39993138100001234560001234567412346789012001",
     "39990.00122 34567.412340 67890.120016 3 13810000123456"},
    {"399 sem registro",
     "399",
     [](TqzTitulo& t) {
       // Without registration the rule lays out beneficiary, number, the day of the year and a
       // closing 2. Four of the slip texts stay the caller's, and the kind is cleared.
       t.CobrancaRegistrada = 0;
       // Thirteen digits, of which the last three do not enter the free field: it holds
       // 0001234567890.
       t.NossoNumero = QStringLiteral("1234567890123");
       // Seven digits open the free field here, in the place where a registered slip has its
       // number.
       t.Cedente.CodigoCedente = QStringLiteral("7654321");
     },
     "HSBC",
     "0",
     "7654321000123456789006962",
     {"KEPT", "KEPT", "KEPT", "", "KEPT"},
     "39996138100001234567654321000123456789006962",
     "39997.65435 21000.123451 67890.069627 6 13810000123456"},
    {"422 resto 0",
     "422",
     [](TqzTitulo& t) { t.NossoNumero = QStringLiteral("14"); },
     "Banco Safra",
     "1",
     "7012340006789060000001412",
     {"01234/00054321-6", "00000014-1", "09", "DM", "12"},
     "42295138100001234567012340006789060000001412",
     "42297.01232 40006.789065 00000.014126 5 13810000123456"},
    {"422 resto 1",
     "422",
     [](TqzTitulo& t) { t.NossoNumero = QStringLiteral("6"); },
     "Banco Safra",
     "0",
     "7012340006789060000000602",
     {"01234/00054321-6", "00000006-0", "09", "DM", "12"},
     "42295138100001234567012340006789060000000602",
     "42297.01232 40006.789065 00000.006023 5 13810000123456"},
    {"347 recibo",
     "347",
     [](TqzTitulo& t) { t.EspecieDocumento = edRecibo; },
     "SUDAMERIS",
     "0",
     "1234005432100000001234567",
     {"1234.0054321.0", "0000001234567", "9 ", "05", "12"},
     "34793138100001234561234005432100000001234567",
     "34791.23402 05432.100005 00012.345674 3 13810000123456"},
    {"347 fatura",
     "347",
     [](TqzTitulo& t) { t.EspecieDocumento = edFatura; },
     "SUDAMERIS",
     "0",
     "1234005432100000001234567",
     {"1234.0054321.0", "0000001234567", "9 ", "", "12"},
     "34793138100001234561234005432100000001234567",
     "34791.23402 05432.100005 00012.345674 3 13810000123456"},
    {"745 DMI",
     "745",
     [](TqzTitulo& t) { t.EspecieDocumento = edDuplicataMercantialIndicacao; },
     "CITIBANK",
     "9",
     "3009000123456000012345679",
     {"1234/000123456", "0001234567-9", "KEPT", "DMI", "12"},
     "74597138100001234563009000123456000012345679",
     "74593.00906 00123.456006 00123.456790 7 13810000123456"},
    {"745 fatura",
     "745",
     [](TqzTitulo& t) { t.EspecieDocumento = edFatura; },
     "CITIBANK",
     "9",
     "3009000123456000012345679",
     {"1234/000123456", "0001234567-9", "KEPT", "KEPT", "12"},
     "74597138100001234563009000123456000012345679",
     "74593.00906 00123.456006 00123.456790 7 13810000123456"},
    {"748 sem código do cedente",
     "748",
     [](TqzTitulo& t) { t.Cedente.CodigoCedente = QStringLiteral("0"); },
     "SICREDI",
     "9",
     "1901234567912340767890105",
     {"1234.07.00000", "12/034567-9", "009", "DM", "0000012"},
     "74893138100001234561901234567912340767890105",
     "74891.90129 34567.912349 07678.901054 3 13810000123456"},
    {"748 sem registro",
     "748",
     [](TqzTitulo& t) { t.CobrancaRegistrada = 0; },
     "SICREDI",
     "3",
     "3901234567312340754321109",
     {"1234.07.54321", "12/034567-3", "009", "DM", "0000012"},
     "74891138100001234563901234567312340754321109",
     "74893.90125 34567.312342 07543.211093 1 13810000123456"},
    {"756 sem dígito impresso",
     "756",
     [](TqzTitulo& t) { Conta(t).ImprimirDigitoBoleto = 0; },
     "SICOOB",
     "2",
     "9123409054321612345672100",
     {"1234/0543216", "1234567", "9", "DM", "12"},
     "75699138100001234569123409054321612345672100",
     "75699.12343 09054.321618 23456.721002 9 13810000123456"},
    {"756 parcela 12",
     "756",
     [](TqzTitulo& t) { t.Parcela = QStringLiteral("12"); },
     "SICOOB",
     "2",
     "9123409054321612345672120",
     {"1234/0543216", "1234567-2", "9", "DM", "12"},
     "75693138100001234569123409054321612345672120",
     "75699.12343 09054.321618 23456.721200 3 13810000123456"},
};

// Takes one row through every public way to its results: name, digit, free field, slip texts, bar
// code and typeable line. The checks are mostly EXPECT, so one run shows all that a changed rule
// affects. An ErroCobranca is left to the caller, which reports it.
void ConfereCaso(const CasoBanco& c) {
  TqzTitulo t;
  // Has to come before the row's own change, which it would otherwise overwrite.
  Representativo(t, QString::fromLatin1(c.banco));
  c.preparar(t);
  const TqzRegrasBanco* r = RegrasDoBanco(QString::fromLatin1(c.banco));
  // Stops this row only, since an ASSERT returns from the function it stands in; the rows after it
  // are still checked.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(t.Cedente.ContaBancaria->Banco.Nome(), QString::fromUtf8(c.nome));
  EXPECT_EQ(t.DigitoNossoNumero(Hoje), QString::fromLatin1(c.digito));
  // Asked from the rule itself, before the bar code is made, so a wrong free field can be told
  // from a fault in putting the code together.
  EXPECT_EQ(r->GetCampoLivreCodigoBarra(t, Hoje), QString::fromLatin1(c.campoLivre));

  const QString kept = QStringLiteral("KEPT");
  // A word that no rule produces marks a text the bank did not write. An empty start would look
  // the same as a text the rule had cleared.
  QString ag = kept, nn = kept, carteira = kept, especie = kept, uso = kept;
  FormatarBoleto(t, Hoje, ag, nn, carteira, especie, uso);
  // Expected texts are read as UTF-8 here and for the name, which has accents; the digits need no
  // more than Latin-1.
  EXPECT_EQ(ag, QString::fromUtf8(c.textos.agenciaCodigo));
  EXPECT_EQ(nn, QString::fromUtf8(c.textos.nossoNumero));
  EXPECT_EQ(carteira, QString::fromUtf8(c.textos.carteira));
  EXPECT_EQ(especie, QString::fromUtf8(c.textos.especie));
  EXPECT_EQ(uso, QString::fromUtf8(c.textos.uso));

  // Made after the texts from the same title, so calls that come earlier must not have changed
  // what the bar code reads.
  const TqzCobCodBar cb = t.CodigoBarra(Hoje);
  EXPECT_EQ(cb.Codigo, QString::fromLatin1(c.codigoBarra));
  const QString linha = cb.LinhaDigitavel();
  EXPECT_EQ(linha, QString::fromLatin1(c.linha));

  // What a payer types back: the frame's checks accept the code and the line, and the
  // line (without its dots and blanks) gives the same bar code again.
  QString digitos = linha;
  // Leaves the 47 digits in a row, the form in which the checks below take the line.
  digitos.remove(u'.').remove(u' ');
  // These checks come from other modules and not from the slip rules, so an error in the general
  // digit or in a field's digit cannot confirm itself.
  EXPECT_TRUE(ValidaCodigoBarras(cb.Codigo));
  EXPECT_TRUE(ValidaLinhaDigitavel(digitos));
  EXPECT_TRUE(titulos::ConfereLinhaDigitavel(digitos).valido());
  // Both directions are tried: the line has to give back the 44 digits, and the code the 47, so
  // nothing is lost when the fields are put in the other order.
  EXPECT_EQ(titulos::LinhaDigitavelParaCodigoBarras(digitos), cb.Codigo);
  EXPECT_EQ(titulos::CodigoBarrasParaLinhaDigitavel(cb.Codigo), digitos);
}

TEST(RegrasBancos, EveryBankByItsTable) {
  for (const CasoBanco& c : Casos) {
    // The trace stands in the body of the loop and ends with it, so each failure names its own
    // row.
    SCOPED_TRACE(c.caso);
    // A title the rules refuse would otherwise end the whole test at its first row. Here the
    // message is reported as a failure and the loop goes on with the next bank.
    try {
      ConfereCaso(c);
    } catch (const ErroCobranca& e) {
      ADD_FAILURE() << e.mensagem().toStdString();
    }
  }
}

// Guards the table itself: the test above passes for a bank that nobody wrote a row for, and this
// one does not.
TEST(RegrasBancos, EveryBankHasARow) {
  QStringList comLinha;
  // The names are built from the bank code and not from the row's title, so the rows for branches
  // only repeat a name, which does no harm.
  for (const CasoBanco& c : Casos)
    comLinha << QStringLiteral("TqzBanco") + QString::fromLatin1(c.banco);
  const QStringList classes = ClassesRegistradas();
  // Stops when fewer are registered, because mid would then simply return a shorter list and the
  // missing banks would go unnoticed.
  ASSERT_GE(classes.size(), 27);
  // Only the first 27 need a row; banks registered after them, such as those a test adds for
  // itself, are left out.
  for (const QString& classe : classes.mid(0, 27))
    EXPECT_TRUE(comLinha.contains(classe)) << classe.toStdString();
}

}  // namespace
