/*
 * Checks how bank 104's remittances are written and its returns read, in the 240- and 400-column
 * layouts, against golden bytes, code tables and hand-built records. The helpers in the unnamed
 * namespace build single return records; the tests put them together into whole returns and feed
 * them to the reader, either from a file on disk through LerRetorno or as a list of lines through
 * arquivos::LerRetorno104. Columns in the helpers count from 1 while mid() and replace() count
 * from 0, so column 16 in a helper is index 15 in a check.
 */
#include "bank_slips/rules/ArquivosCaixa.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "bank_slips/rules/RemessaCobranca.h"
#include "tests/bank_slips/arquivos/CenarioArquivos.h"

using namespace cobranca;
using namespace cenario;

namespace {

// GoogleTest builds a new fixture object for each test, so the tests don't see one another's
// files, and QTemporaryDir removes the directory when the fixture is destroyed.
class ArquivosCaixa : public ::testing::Test {
 protected:
  QTemporaryDir dir;
};

// The defaults make a header the reader accepts. The bank at 1, the record type at 8 and the "2"
// at 143 are each spoiled in turn by the bad-return cases. The file's number and date aren't here
// but in the batch header.
QString cabecalho240(const QString& banco = "104", const QString& tipo = "0") {
  return registro(240, {{1, banco},
                        {4, "0000"},
                        {8, tipo},
                        {18, "2"},
                        {19, "12345678000195"},
                        {33, "0000000000123456"},
                        {53, "01234"},
                        {58, "5"},
                        {59, "000000012345"},
                        {71, "6"},
                        {73, "COMERCIO ZORVA LTDA"},
                        {143, "2"}});
}
// In this layout the file data comes from the batch header: "00000042" at 184 becomes
// NumeroArquivo 42 and "15012026" at 192 becomes 15 January 2026. "T01" at 9 marks a return batch,
// and "R01" in its place is refused.
QString lote240(const QString& servico = "T01") {
  return registro(
      240, {{1, "104"}, {4, "0001"}, {8, "1"}, {9, servico}, {184, "00000042"}, {192, "15012026"}});
}
// The first text fills columns 1 to 13, so the segment letter lands at 14. `nn` needs 17
// characters to fill columns 41 to 57. Amounts are 15 digits with no separator: "000000000123456"
// is read as Money(123456).
QString t240(const QString& ocorrencia, const QString& nn = "14000000000000123") {
  return registro(240, {{1, "1040001300001"},
                        {14, "T"},
                        {16, ocorrencia},
                        {41, nn},
                        {59, "NF000123-1"},
                        {74, "20122026"},
                        {82, "000000000123456"},
                        {133, "1"},
                        {134, "000012345678909"},
                        {149, "JOSE DA SILVA"},
                        {199, "000000000000250"},
                        {214, "A1B2"}});
}
// The six amounts all differ (41, 1000, 500, 10, 3 and 7), so one read from another's columns
// fails its check. The record has no title number: a U belongs to the T before it.
QString u240() {
  return registro(240, {{1, "1040001300002"},
                        {14, "U"},
                        {18, "000000000000041"},
                        {33, "000000000001000"},
                        {48, "000000000000500"},
                        {63, "000000000000010"},
                        {108, "000000000000003"},
                        {123, "000000000000007"},
                        {146, "21122026"}});
}
// 0 gives the batch trailer, with "5" in column 8, and any other value the file trailer, with "9".
// The reader requires the file trailer to come last.
QString trailers240(int i) {
  return i == 0 ? registro(240, {{1, "10400015"}}) : registro(240, {{1, "10499999"}});
}

// Here the file header carries the file data itself: "150126" at 95 is day, month and two-digit
// year, read as 2026, and "00042" at 390 is the file number.
QString cabecalho400() {
  return registro(400, {{1, "02RETORNO01COBRANCA"},
                        {47, "COMERCIO ZORVA LTDA"},
                        {77, "104"},
                        {95, "150126"},
                        {390, "00042"},
                        {395, "000001"}});
}
// Amounts have 13 digits here, not 15, and dates have six: "0000000123456" at 153 is Money(123456)
// and "201226" at 294 is 20 December 2026. An empty `motivo` replaces nothing, so its columns stay
// blank.
QString detalhe400(const QString& ocorrencia, const QString& motivo = "") {
  return registro(400, {{1, "1"},
                        {2, "02"},
                        {4, "12345678000195"},
                        {18, "1234"},
                        {22, "00000012345"},
                        {33, "6"},
                        {38, "NF000123-1"},
                        {63, "1400000123"},
                        {80, motivo},
                        {107, "01"},
                        {109, ocorrencia},
                        {153, "0000000123456"},
                        {176, "0000000000250"},
                        {215, "0000000000010"},
                        {228, "0000000000500"},
                        {241, "0000000001000"},
                        {267, "0000000000041"},
                        {280, "0000000000007"},
                        {294, "201226"},
                        {325, "JOSE DA SILVA"}});
}
QString trailer400() { return registro(400, {{1, "9"}}); }

}  // namespace

// The files are compared byte for byte, so one shifted column or a different line ending is enough
// to fail.
TEST_F(ArquivosCaixa, GoldenRemittancesOfBothLayouts) {
  TqzCobranca c240;
  colecao(c240, "104", dir.filePath("remessa240.txt"));
  c240.LayoutArquivo = laCNAB240;
  // the slip's 17-digit numbers: wallet and emission "14" and the 15-digit sequence
  c240.Titulos[0].NossoNumero = "14000000000000123";
  c240.Titulos[1].NossoNumero = "14000000000000124";
  ASSERT_TRUE(GerarRemessa(c240));
  EXPECT_EQ(conteudo(c240.NomeArquivo), golden("remessa104_240.txt"));

  TqzCobranca c400;
  colecao(c400, "104", dir.filePath("remessa400.txt"));
  c400.LayoutArquivo = laCNAB400;
  // The second title of colecao asks for toRemessaBaixar, which this bank's 400-column layout
  // refuses, so it becomes a registration before the file is written.
  c400.Titulos[1].TipoOcorrencia = toRemessaRegistrar;
  ASSERT_TRUE(GerarRemessa(c400));
  EXPECT_EQ(conteudo(c400.NomeArquivo), golden("remessa104_400.txt"));

  // A test remittance says so in the file header; no layout writes no file.
  TqzCobranca teste;
  colecao(teste, "104", dir.filePath("teste.txt"));
  teste.LayoutArquivo = laCNAB240;
  teste.TipoMovimento = tmRemessaTeste;
  QStringList linhas;
  // This call fills `linhas` and writes no file, so the last check of the test can still expect
  // none at teste.NomeArquivo.
  ASSERT_TRUE(arquivos::GerarRemessa104(teste, linhas));
  // Index 191 is column 192. The 13 characters of the mark are padded with seven blanks to 20.
  EXPECT_EQ(linhas[0].mid(191, 20), "REMESSA-TESTE       ");
  teste.LayoutArquivo = laOutro;
  // A layout with no writer is reported by a false return, not by an ErroCobranca.
  EXPECT_FALSE(GerarRemessa(teste));
  EXPECT_FALSE(QFile::exists(teste.NomeArquivo));
}

// Each table row becomes one title that differs from the base title in one field: 11 + 24 + 4 = 39
// titles. The checks walk the output in the same order, so the tables must be added and checked in
// the same sequence.
TEST_F(ArquivosCaixa, Cnab240CodesOfEachMemberAndBatchCounts) {
  // The last two movements share "31", so the code alone doesn't lead back to one member.
  const std::pair<TTipoOcorrencia, const char*> movimentos[] = {
      {toRemessaRegistrar, "01"},
      {toRemessaBaixar, "02"},
      {toRemessaConcederAbatimento, "04"},
      {toRemessaCancelarAbatimento, "05"},
      {toRemessaAlterarVencimento, "06"},
      {toRemessaConcederDesconto, "07"},
      {toRemessaCancelarDesconto, "08"},
      {toRemessaProtestar, "09"},
      {toRemessaCancelarInstrucaoProtesto, "10"},
      {toRemessaDispensarJuros, "31"},
      {toRemessaAlterarNomeEnderecoSacado, "31"}};
  // Codes run from "01" to "22" without repeats; the last two members share "99".
  const std::pair<TEspecieDocumento, const char*> especies[] = {
      {edCheque, "01"},
      {edDuplicataMercantil, "02"},
      {edDuplicataMercantialIndicacao, "03"},
      {edDuplicataServico, "04"},
      {edDuplicataServicoIndicacao, "05"},
      {edDuplicataRural, "06"},
      {edLetraCambio, "07"},
      {edNotaCreditoComercial, "08"},
      {edNotaCreditoExportacao, "09"},
      {edNotaCreditoIndustrial, "10"},
      {edNotaCreditoRural, "11"},
      {edNotaPromissoria, "12"},
      {edNotaPromissoriaRural, "13"},
      {edTriplicataMercantil, "14"},
      {edTriplicataServico, "15"},
      {edNotaSeguro, "16"},
      {edRecibo, "17"},
      {edFatura, "18"},
      {edNotaDebito, "19"},
      {edApoliceSeguro, "20"},
      {edMensalidadeEscolar, "21"},
      {edParcelaConsorcio, "22"},
      {edContrato, "99"},
      {edWarrant, "99"}};
  const std::pair<TEmissaoBoleto, const char*> emissoes[] = {{ebBancoEmite, "11"},
                                                             {ebClienteEmite, "22"},
                                                             {ebBancoReemite, "41"},
                                                             {ebBancoNaoReemite, "52"}};
  TqzCobranca c;
  c.LayoutArquivo = laCNAB240;
  // `muda` runs after preencher, so its change wins over the base value.
  auto novo = [&](auto muda) {
    TqzTitulo t;
    preencher(t, 0, "104");
    muda(t);
    c.Titulos.Add(t);
  };
  // The init capture copies the table's value into the lambda, because C++17 doesn't let a lambda
  // capture a structured binding by name.
  for (const auto& [m, _] : movimentos) novo([m = m](TqzTitulo& t) { t.TipoOcorrencia = m; });
  for (const auto& [e, _] : especies) novo([e = e](TqzTitulo& t) { t.EspecieDocumento = e; });
  for (const auto& [e, _] : emissoes) novo([e = e](TqzTitulo& t) { t.EmissaoBoleto = e; });
  QStringList l;
  ASSERT_TRUE(arquivos::GerarRemessa104(c, l));
  const int n = c.Titulos.Count();
  // Each title gives a segment P and a segment Q. The other four records are the file header,
  // batch header, batch trailer and file trailer, so 39 titles make 2 * 39 + 4 = 82 records.
  ASSERT_EQ(l.size(), 2 * n + 4);
  // Records 0 and 1 are the headers, so the first P is at 2. `i` moves two records per title and
  // carries on from one table into the next.
  int i = 2;
  for (const auto& [m, codigo] : movimentos) {
    EXPECT_EQ(l[i].mid(15, 2), codigo) << m;
    // The movement code is expected in the Q as well as in the P; the document kind and the
    // emission below are checked in the P alone.
    EXPECT_EQ(l[i + 1].mid(15, 2), codigo) << m;
    i += 2;
  }
  for (const auto& [e, codigo] : especies) {
    EXPECT_EQ(l[i].mid(106, 2), codigo) << e;
    i += 2;
  }
  for (const auto& [e, codigo] : emissoes) {
    EXPECT_EQ(l[i].mid(60, 2), codigo) << e;
    i += 2;
  }
  for (int k = 0; k < n; ++k) {
    // The sequence counts segments, not titles: the first title has "00001P" and "00002Q", the
    // 39th has "00077P" and "00078Q".
    EXPECT_EQ(l[2 + 2 * k].mid(8, 6), QString::number(2 * k + 1).rightJustified(5, u'0') + "P");
    EXPECT_EQ(l[3 + 2 * k].mid(8, 6), QString::number(2 * k + 2).rightJustified(5, u'0') + "Q");
  }
  // The batch trailer counts itself and the batch header along with the 78 segments, which gives
  // "000080".
  EXPECT_EQ(l[2 * n + 2].mid(17, 6), QString::number(2 * n + 2).rightJustified(6, u'0'));
  // the batch's titles (all of simple collection): their count and their total
  EXPECT_EQ(l[2 * n + 2].mid(23, 6), QString::number(n).rightJustified(6, u'0'));
  // 39 titles of 123456 add up to 4814784, padded with zeros to 17 digits. A new amount in
  // preencher's first title has to be carried over to this line.
  EXPECT_EQ(l[2 * n + 2].mid(29, 17), QString::number(qint64(n) * 123456).rightJustified(17, u'0'));
  // The file trailer counts all the records of the file, 82, two more than the batch trailer.
  EXPECT_EQ(l[2 * n + 3].mid(23, 6), QString::number(2 * n + 4).rightJustified(6, u'0'));
}

// In each case the first title is good and the second is spoiled in one way. The refusal has to
// stop the whole file, so nothing may reach the disk, not even the good title.
TEST_F(ArquivosCaixa, RemittancesRefuseWhatTheBankWouldReadWrong) {
  // Several refusals are about column widths: 120 days of protest need three digits where two fit,
  // 1000 days need four where three fit, and "NF0001234567" has 12 characters for 11. The
  // 400-column layout takes an our number of at most 10, so the 11 digits of the last case are
  // refused.
  struct Caso {
    TLayoutArquivo layout;
    std::function<void(TqzTitulo&)> muda;
    QString erro;
  } casos[] = {
      {laCNAB240, [](TqzTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(120); },
       "O título de nosso número 1400000124 não pode ir para o arquivo: o prazo de protesto em "
       "dias "
       "\"120\" tem mais de 2 caracteres."},
      {laCNAB240, [](TqzTitulo& t) { t.DataBaixa = t.DataVencimento.addDays(1000); },
       "O título de nosso número 1400000124 não pode ir para o arquivo: o prazo de baixa em dias "
       "\"1000\" tem mais de 3 caracteres."},
      {laCNAB240, [](TqzTitulo& t) { t.Cedente.ContaBancaria->Banco.setCodigo("341"); },
       "O título (Nosso Número: 1400000124) não pertence ao banco 104 (Caixa Econ. Federal)"},
      {laCNAB240, [](TqzTitulo& t) { t.TipoOcorrencia = toRemessaDebitarEmConta; },
       "Ocorrência inválida em remessa - Nosso número: 1400000124 / Seu número: NF000124-2"},
      {laCNAB240, [](TqzTitulo& t) { t.SeuNumero = "NF0001234567"; },
       "O título de nosso número 1400000124 não pode ir para o arquivo: o seu número "
       "\"NF0001234567\" "
       "tem mais de 11 caracteres."},
      {laCNAB400, [](TqzTitulo& t) { t.Cedente.ContaBancaria->Banco.setCodigo("341"); },
       "Titulo não pertence ao banco 104 - Caixa Econ. Federal"},
      {laCNAB400, [](TqzTitulo& t) { t.TipoOcorrencia = toRemessaBaixar; },
       "Ocorrência inválida em remessa - Nosso número: 1400000124 / Seu número: NF000124-2"},
      {laCNAB400, [](TqzTitulo& t) { t.NossoNumero = "14000001245"; },
       "O título de nosso número 14000001245 não pode ir para o arquivo: o nosso número "
       "\"14000001245\" "
       "tem mais de 10 caracteres."},
  };
  // The cases share one path, so a file left by one of them would also fail those after it.
  const QString caminho = dir.filePath("remessa.txt");
  for (const Caso& k : casos) {
    TqzCobranca c;
    colecao(c, "104", caminho);
    c.LayoutArquivo = k.layout;
    // Gives the second title an occurrence its layout accepts; otherwise the 400-column refusal of
    // toRemessaBaixar could come up in place of the error under test. `muda` has to run
    // afterwards, since two of the cases set the occurrence themselves.
    c.Titulos[1].TipoOcorrencia = k.layout == laCNAB400 ? toRemessaRegistrar : toRemessaBaixar;
    k.muda(c.Titulos[1]);
    EXPECT_EQ(erroDe([&] { GerarRemessa(c); }), k.erro);
    EXPECT_FALSE(QFile::exists(caminho));
  }
  TqzCobranca vazia;
  vazia.LayoutArquivo = laCNAB240;
  // The list starts with a line in it, so finding it empty afterwards proves that the writer
  // cleared it and didn't just leave it alone.
  QStringList l{"x"};
  EXPECT_EQ(erroDe([&] { arquivos::GerarRemessa104(vazia, l); }),
            "Não há títulos para gerar remessa");
  EXPECT_TRUE(l.isEmpty());
}

// Each segment T starts a title and a U completes the one before it. The input has a T with its U,
// a "Y" record that adds no title, and then T records that follow one another with no U between
// them.
TEST_F(ArquivosCaixa, Cnab240ReturnOneTitlePerSegmentTAndItsU) {
  // Several codes can lead to one member, as 3 and 30 do for a refusal or 6 and 17 for a payment.
  // Codes 1 and 99 become toRetornoOutrasOcorrencias and don't fail the file.
  const std::pair<int, TTipoOcorrencia> ocorrencias[] = {
      {2, toRetornoRegistroConfirmado},
      {3, toRetornoRegistroRecusado},
      {30, toRetornoRegistroRecusado},
      {6, toRetornoLiquidado},
      {17, toRetornoLiquidado},
      {9, toRetornoBaixado},
      {12, toRetornoRecebimentoInstrucaoConcederAbatimento},
      {13, toRetornoRecebimentoInstrucaoCancelarAbatimento},
      {14, toRetornoRecebimentoInstrucaoAlterarVencimento},
      {19, toRetornoRecebimentoInstrucaoProtestar},
      {20, toRetornoRecebimentoInstrucaoSustarProtesto},
      {23, toRetornoEncaminhadoACartorio},
      {24, toRetornoRetiradoDeCartorio},
      {25, toRetornoProtestado},
      {26, toRetornoComandoRecusado},
      {27, toRetornoRecebimentoInstrucaoAlterarDados},
      {28, toRetornoDebitoTarifas},
      {36, toRetornoRecebimentoInstrucaoConcederDesconto},
      {37, toRetornoRecebimentoInstrucaoCancelarDesconto},
      {43, toRetornoProtestoOuSustacaoEstornado},
      {44, toRetornoBaixaOuLiquidacaoEstornada},
      {45, toRetornoDadosAlterados},
      {1, toRetornoOutrasOcorrencias},
      {99, toRetornoOutrasOcorrencias}};
  QStringList linhas{cabecalho240(),
                     lote240(),
                     t240("06"),
                     u240(),
                     registro(240, {{14, "Y"}}),
                     t240("02", "14000000000000124")};
  for (const auto& [codigo, _] : ocorrencias)
    linhas << t240(QString::number(codigo).rightJustified(2, u'0'));
  linhas << trailers240(0) << trailers240(1);

  TqzCobranca c;
  c.NomeArquivo = dir.filePath("retorno.ret");
  // Latin-1 writes one byte per character, so columns on disk match those in the strings. The line
  // break after the last record must not be taken for one more record.
  grava(c.NomeArquivo, (linhas.join("\r\n") + "\r\n").toLatin1());
  ASSERT_TRUE(LerRetorno(c));
  EXPECT_EQ(c.LayoutArquivo, laCNAB240);
  // The record has a date and no time, so midnight UTC is expected. Midnight in local time would
  // be another instant on a machine outside UTC.
  EXPECT_EQ(c.DataArquivo, QDateTime(QDate(2026, 1, 15), QTime(0, 0), Qt::UTC));
  EXPECT_EQ(c.NumeroArquivo, 42);
  // The two titles written by hand and the 24 of the table make 26.
  ASSERT_EQ(c.Titulos.Count(), 2 + int(std::size(ocorrencias)));
  const TqzTitulo& t = c.Titulos[0];
  EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
  // Codes and account numbers stay text and keep their leading zeros, while the amounts further
  // down become numbers.
  EXPECT_EQ(t.Cedente.CodigoCedente, "0000000000123456");
  EXPECT_EQ(t.Cedente.ContaBancaria->Banco.Codigo(), "104");
  EXPECT_EQ(t.Cedente.ContaBancaria->CodigoAgencia, "01234");
  EXPECT_EQ(t.Cedente.ContaBancaria->DigitoAgencia, "5");
  EXPECT_EQ(t.Cedente.ContaBancaria->NumeroConta, "000000012345");
  EXPECT_EQ(t.Cedente.ContaBancaria->DigitoConta, "6");
  EXPECT_EQ(t.Cedente.Nome, "COMERCIO ZORVA LTDA");
  EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(t.NossoNumero, "14000000000000123");
  EXPECT_EQ(t.SeuNumero, "NF000123-1");
  EXPECT_EQ(t.DataVencimento, QDate(2026, 12, 20));
  EXPECT_EQ(t.ValorDocumento, money::Money(123456));
  EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
  EXPECT_EQ(t.Sacado.NumeroCPFCGC, "000012345678909");
  EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA");
  EXPECT_EQ(t.ValorDespesaCobranca, money::Money(250));
  EXPECT_EQ(t.MotivoRejeicaoComando, "A1B2");
  EXPECT_EQ(t.ValorMoraJuros, money::Money(41));
  EXPECT_EQ(t.ValorDesconto, money::Money(1000));
  EXPECT_EQ(t.ValorAbatimento, money::Money(500));
  EXPECT_EQ(t.ValorIOF, money::Money(10));
  EXPECT_EQ(t.ValorOutrasDespesas, money::Money(3));
  EXPECT_EQ(t.ValorOutrosCreditos, money::Money(7));
  EXPECT_EQ(t.DataCredito, QDate(2026, 12, 21));
  // A segment T without its U: nothing of the title before it.
  const TqzTitulo& s = c.Titulos[1];
  EXPECT_EQ(s.NossoNumero, "14000000000000124");
  EXPECT_EQ(s.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(s.ValorMoraJuros, money::Money());
  EXPECT_FALSE(s.DataCredito.isValid());
  // The table's titles come after the two written by hand, in the order of its rows.
  int i = 2;
  for (const auto& [codigo, membro] : ocorrencias)
    EXPECT_EQ(c.Titulos[i++].TipoOcorrencia, membro) << codigo;
}

// No layout is set before the call: the reader has to settle on laCNAB400 from the lines it is
// given.
TEST_F(ArquivosCaixa, Cnab400ReturnOccurrencesAndFields) {
  // The codes differ in meaning from those of the 240-column layout, so the two tables can't be
  // merged: 6 is a payment there and changed data here, and 99 is another occurrence there and a
  // refusal here.
  const std::pair<int, TTipoOcorrencia> ocorrencias[] = {{1, toRetornoRegistroConfirmado},
                                                         {2, toRetornoBaixado},
                                                         {23, toRetornoBaixado},
                                                         {24, toRetornoBaixado},
                                                         {3, toRetornoAbatimentoConcedido},
                                                         {4, toRetornoAbatimentoCancelado},
                                                         {5, toRetornoVencimentoAlterado},
                                                         {6, toRetornoDadosAlterados},
                                                         {12, toRetornoDadosAlterados},
                                                         {30, toRetornoDadosAlterados},
                                                         {20, toRetornoTituloEmSer},
                                                         {21, toRetornoLiquidado},
                                                         {22, toRetornoLiquidado},
                                                         {25, toRetornoProtestado},
                                                         {26, toRetornoEncaminhadoACartorio},
                                                         {27, toRetornoProtestoSustado},
                                                         {28, toRetornoProtestoOuSustacaoEstornado},
                                                         {29, toRetornoProtestoOuSustacaoEstornado},
                                                         {31, toRetornoDebitoTarifas},
                                                         {32, toRetornoDebitoTarifas},
                                                         {33, toRetornoBaixaOuLiquidacaoEstornada},
                                                         {99, toRetornoRegistroRecusado},
                                                         {13, toRetornoOutrasOcorrencias},
                                                         {50, toRetornoOutrasOcorrencias}};
  QStringList linhas{cabecalho400()};
  for (const auto& [codigo, _] : ocorrencias)
    linhas << detalhe400(QString::number(codigo).rightJustified(2, u'0'),
                         codigo == 99 ? "A07" : "");
  linhas << trailer400();
  TqzCobranca c;
  ASSERT_TRUE(arquivos::LerRetorno104(c, linhas));
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  EXPECT_EQ(c.DataArquivo, QDateTime(QDate(2026, 1, 15), QTime(0, 0), Qt::UTC));
  EXPECT_EQ(c.NumeroArquivo, 42);
  ASSERT_EQ(c.Titulos.Count(), int(std::size(ocorrencias)));
  int i = 0;
  for (const auto& [codigo, membro] : ocorrencias)
    EXPECT_EQ(c.Titulos[i++].TipoOcorrencia, membro) << codigo;
  const TqzTitulo& t = c.Titulos[0];
  // the reason is the reason, apart from the occurrence: none for a confirmed title, the
  // bank's for a refused one
  EXPECT_EQ(t.MotivoRejeicaoComando, "");
  // Index 21 is the row of code 99, the one given a reason. A row added above it moves this index,
  // and `t` likewise counts on code 1 staying first.
  EXPECT_EQ(c.Titulos[21].TipoOcorrencia, toRetornoRegistroRecusado);
  EXPECT_EQ(c.Titulos[21].MotivoRejeicaoComando, "A07");
  EXPECT_EQ(t.Cedente.ContaBancaria->Banco.Codigo(), "104");
  EXPECT_EQ(t.Cedente.Nome, "COMERCIO ZORVA LTDA");
  EXPECT_EQ(t.Cedente.ContaBancaria->NumeroConta, "00000012345");
  EXPECT_EQ(t.NossoNumero, "1400000123");
  EXPECT_EQ(t.Carteira, "01");
  EXPECT_EQ(t.ValorDocumento, money::Money(123456));
  EXPECT_EQ(t.ValorOutrosCreditos, money::Money(7));
  EXPECT_EQ(t.DataCredito, QDate(2026, 12, 20));
  EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA");
}

// The cases cover record length, file and batch headers, a non-numeric field, a short record and a
// missing trailer.
TEST_F(ArquivosCaixa, BadReturnsApplyNothingAndSayWhy) {
  const QStringList bom{cabecalho240(), lote240(),      t240("06"),
                        u240(),         trailers240(0), trailers240(1)};
  auto com = [&](int i, const QString& linha) {
    QStringList l = bom;
    l[i] = linha;
    return l;
  };
  // `layout` is what the collection must hold after the failure: laOutro for records of 239 or 401
  // characters, laCNAB400 for an empty return, and otherwise the layout of the first record.
  struct Caso {
    QStringList linhas;
    QString erro;
    TLayoutArquivo layout;
  } casos[] = {
      {{QString(239, u'1'), QString(239, u'1'), QString(239, u'1')},
       "Tamanho de registro inválido: 239",
       laOutro},
      {{QString(401, u'1'), QString(401, u'1')}, "Tamanho de registro inválido: 401", laOutro},
      {{}, "O retorno está vazio. Não há dados para processar", laCNAB400},
      {com(0, cabecalho240("237")),
       "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal", laCNAB240},
      {com(0, cabecalho240("104", "1")),
       "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout "
       "CNAB240",
       laCNAB240},
      {com(0, cabecalho240().replace(142, 1, u'1')),
       "retorno.ret não é um arquivo de retorno de cobrança com layout CNAB240", laCNAB240},
      {com(1, lote240("R01")), "Este não é um lote de retorno de cobrança", laCNAB240},
      {com(3, u240().replace(17, 1, u'x')),
       "Linha 4 do arquivo: valor não numérico \"x00000000000041\" nas posições 18 a 32",
       laCNAB240},
      {com(5, trailers240(1).left(120)),
       "Linha 6 do arquivo: tamanho de registro inválido: 120 caracteres, e o layout tem 240",
       laCNAB240},
      {QStringList(bom.begin(), bom.end() - 1),
       "Linha 5 do arquivo: o último registro não é o trailer do arquivo; o arquivo está "
       "incompleto",
       laCNAB240},
      {{cabecalho400(), detalhe400("0X"), trailer400()},
       "Linha 2 do arquivo: valor não numérico \"0X\" nas posições 109 a 110",
       laCNAB400},
      {{cabecalho400().replace(76, 3, "341"), trailer400()},
       "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal",
       laCNAB400},
      {{cabecalho400().replace(0, 2, "01"), trailer400()},
       "retorno.ret não é um arquivo de retorno de cobrança com layout CNAB400",
       laCNAB400},
  };
  for (const Caso& k : casos) {
    TqzCobranca c;
    // The lines are passed in as a list, so no file of this name is needed; some of the messages
    // quote it.
    c.NomeArquivo = "retorno.ret";
    // The title added beforehand makes the zero count below prove that old titles are dropped as
    // well as new ones held back.
    c.Titulos.Add(TqzTitulo());
    EXPECT_EQ(erroDe([&] { arquivos::LerRetorno104(c, k.linhas); }), k.erro);
    EXPECT_EQ(c.Titulos.Count(), 0);
    // In the non-numeric 240-column case a batch header with number 42 comes before the bad
    // record, so 0 shows that file data isn't kept from a failed return either.
    EXPECT_EQ(c.NumeroArquivo, 0);
    EXPECT_EQ(c.LayoutArquivo, k.layout) << k.erro.toStdString();
  }
}
