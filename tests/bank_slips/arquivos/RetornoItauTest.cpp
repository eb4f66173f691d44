/*
 * Tests the reading of return files by building them from fixed-position records. The helpers
 * cabecalho, detalhe and trailer make single records, arquivo joins them into bytes, and the
 * fixture's ler writes those bytes to disk and runs LerRetorno on its collection. The checks then
 * look at that collection, or at the message of the error. Because the collection lives through a
 * whole test, several tests also show what a new reading does to the titles left by an earlier
 * one. A few checks call a bank's reader directly with lines, without going through a file.
 */
#include "bank_slips/rules/RemessaCobranca.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <utility>

#include "tests/bank_slips/arquivos/CenarioArquivos.h"

using namespace cobranca;
using namespace cenario;

namespace {

// Keys are positions counted from 1. The date is day, month and two-digit year, so 150126 is 15
// January 2026, and 00042 is read back as file number 42. Bank and date are parameters because
// tests vary them to reach the bank and year rules.
QString cabecalho(const QString& banco = "341", const QString& data = "150126") {
  return registro(400, {{1, "02RETORNO01COBRANCA"},
                        {47, "COMERCIO ZORVA LTDA"},
                        {77, banco},
                        {80, "BANCO ITAU SA"},
                        {95, data},
                        {109, "00042"},
                        {395, "000001"}});
}

// The defaults form a valid settled title, and the parameters are the fields that tests spoil or
// vary. Amounts are 13 digits in cents, so 0000000123456 is 1.234,56. Every detail carries the
// same record number 000002, and files with several details are still expected to be read.
QString detalhe(const QString& ocorrencia = "06", const QString& especie = "01",
                const QString& credito = "201226", const QString& valor = "0000000123456") {
  return registro(400, {{1, "1"},
                        {2, "02"},
                        {4, "12345678000195"},
                        {18, "1234"},
                        {24, "12345"},
                        {29, "6"},
                        {38, "NF000123-1"},
                        {63, "12345678"},
                        {83, "109"},
                        {109, ocorrencia},
                        {153, valor},
                        {174, especie},
                        {176, "0000000000250"},
                        {215, "0000000000010"},
                        {228, "0000000000500"},
                        {241, "0000000001000"},
                        {267, "0000000000041"},
                        {280, "0000000000007"},
                        {296, credito},
                        {325, "JOSE DA SILVA"},
                        {395, "000002"}});
}

QString trailer() { return registro(400, {{1, "9"}, {395, "000099"}}); }

// Every line gets the ending, the last one included. Latin-1 gives one byte per character, which
// keeps each field at its position.
QByteArray arquivo(const QStringList& linhas, const char* fim = "\r\n") {
  QByteArray b;
  for (const QString& l : linhas) b += l.toLatin1() + fim;
  return b;
}

class RetornoItau : public ::testing::Test {
 protected:
  // Reads the bytes as a return file through the collection.
  bool ler(const QByteArray& bytes) {
    c.NomeArquivo = dir.filePath("retorno.ret");
    grava(c.NomeArquivo, bytes);
    return LerRetorno(c);
  }
  QTemporaryDir dir;
  // Kept between calls of ler in the same test, so what one reading leaves behind is still there
  // when the next begins.
  TqzCobranca c;
};

}  // namespace

TEST_F(RetornoItau, ReadsTheFileDataAndEveryFieldOfEachDetail) {
  for (const char* fim : {"\r\n", "\n"}) {
    TqzCobranca antes;
    // The second detail has a blank species and an all-zero credit date: they must give edOutros
    // and an invalid date, not an error.
    ASSERT_TRUE(
        ler(arquivo({cabecalho(), detalhe(), detalhe("02", "  ", "000000"), trailer()}, fim)));
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
    EXPECT_EQ(c.DataArquivo, QDateTime(QDate(2026, 1, 15), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(c.NumeroArquivo, 42);
    // Still 2 on the second pass of the loop, so a reading replaces the earlier titles instead of
    // adding to them.
    ASSERT_EQ(c.Titulos.Count(), 2);
    const TqzTitulo& t = c.Titulos[0];
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
    // The name comes from the header record, as the detail has none, so each title must receive it
    // from there.
    EXPECT_EQ(t.Cedente.Nome, "COMERCIO ZORVA LTDA");
    EXPECT_EQ(t.Cedente.ContaBancaria->Banco.Codigo(), "341");
    EXPECT_EQ(t.Cedente.ContaBancaria->CodigoAgencia, "1234");
    EXPECT_EQ(t.Cedente.ContaBancaria->NumeroConta, "12345");
    EXPECT_EQ(t.Cedente.ContaBancaria->DigitoConta, "6");
    // The detail has no separate field for this code: it is expected to equal the account number
    // and digit.
    EXPECT_EQ(t.Cedente.CodigoCedente, "12345");
    EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "6");
    EXPECT_EQ(t.SeuNumero, "NF000123-1");
    EXPECT_EQ(t.NossoNumero, "12345678");
    EXPECT_EQ(t.Carteira, "109");
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(t.ValorDocumento, money::Money(123456));
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(t.ValorDespesaCobranca, money::Money(250));
    EXPECT_EQ(t.ValorIOF, money::Money(10));
    EXPECT_EQ(t.ValorAbatimento, money::Money(500));
    EXPECT_EQ(t.ValorDesconto, money::Money(1000));
    EXPECT_EQ(t.ValorMoraJuros, money::Money(41));
    EXPECT_EQ(t.ValorOutrosCreditos, money::Money(7));
    EXPECT_EQ(t.DataCredito, QDate(2026, 12, 20));
    EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
    EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA");
    const TqzTitulo& u = c.Titulos[1];
    EXPECT_EQ(u.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(u.EspecieDocumento, edOutros);
    EXPECT_FALSE(u.DataCredito.isValid());
  }
}

// Details of one account give their titles the same account; a detail of another
// account, and any title whose account is written afterwards, hold their own.
TEST_F(RetornoItau, EachTitleHasTheAccountOfItsDetail) {
  QString outraConta = detalhe();
  outraConta.replace(23, 6, QStringLiteral("543217"));  // positions 24-29: account and digit
  QString outraAgencia = detalhe();
  outraAgencia.replace(17, 4, QStringLiteral("4321"));  // positions 18-21
  // The first account comes back after the two different ones, so the last title shows that a
  // change of account is not carried into later details.
  ASSERT_TRUE(ler(arquivo(
      {cabecalho(), detalhe(), detalhe(), outraConta, outraAgencia, detalhe(), trailer()})));
  ASSERT_EQ(c.Titulos.Count(), 5);
  // as_const makes these checks read through const access, so that looking at an account is not
  // mistaken for the non-const access used by the writes below.
  const auto conta = [&](int i) -> const TqzContaBancaria& {
    return *std::as_const(c.Titulos[i]).Cedente.ContaBancaria;
  };
  const struct {
    const char *agencia, *numero, *digito;
  } esperadas[] = {{"1234", "12345", "6"},
                   {"1234", "12345", "6"},
                   {"1234", "54321", "7"},
                   {"4321", "12345", "6"},
                   {"1234", "12345", "6"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(conta(i).Banco.Codigo(), "341") << i;
    EXPECT_EQ(conta(i).CodigoAgencia, esperadas[i].agencia) << i;
    EXPECT_EQ(conta(i).NumeroConta, esperadas[i].numero) << i;
    EXPECT_EQ(conta(i).DigitoConta, esperadas[i].digito) << i;
    EXPECT_EQ(c.Titulos[i].Cedente.CodigoCedente, esperadas[i].numero) << i;
    EXPECT_EQ(c.Titulos[i].Cedente.DigitoCodigoCedente, esperadas[i].digito) << i;
  }

  // Written in one title, the account changes in that title alone.
  c.Titulos[0].Cedente.ContaBancaria->CodigoAgencia = QStringLiteral("9999");
  // Titles 0, 1 and 4 were read with the same account. Each of the first two is written in a
  // different field, and the checks confirm that neither write shows in the other or in title 4.
  c.Titulos[1].Cedente.ContaBancaria->CIP = QStringLiteral("CIP");
  EXPECT_EQ(conta(0).CodigoAgencia, "9999");
  EXPECT_TRUE(conta(0).CIP.isEmpty());
  EXPECT_EQ(conta(1).CodigoAgencia, "1234");
  EXPECT_EQ(conta(1).CIP, "CIP");
  EXPECT_TRUE(conta(4).CIP.isEmpty());
  // A title copied from one read holds the account read, not the account of the copy's source.
  TqzTitulo copia;
  copia.Assign(c.Titulos[4]);
  copia.Cedente.ContaBancaria->NumeroConta = QStringLiteral("1");
  EXPECT_EQ(conta(4).NumeroConta, "12345");
}

TEST_F(RetornoItau, OccurrenceSpeciesAndYearsAsTheBankWritesThem) {
  // Several codes lead to one member, such as 6 and 8 for a settled title. The last four have no
  // meaning of their own here and must fall into toRetornoOutrasOcorrencias; 57 lies just past 56,
  // which is still a tariff.
  const std::pair<int, TTipoOcorrencia> ocorrencias[] = {
      {2, toRetornoRegistroConfirmado},
      {3, toRetornoRegistroRecusado},
      {6, toRetornoLiquidado},
      {8, toRetornoLiquidado},
      {9, toRetornoBaixado},
      {11, toRetornoTituloEmSer},
      {12, toRetornoAbatimentoConcedido},
      {13, toRetornoAbatimentoCancelado},
      {14, toRetornoVencimentoAlterado},
      {16, toRetornoComandoRecusado},
      {17, toRetornoComandoRecusado},
      {19, toRetornoRecebimentoInstrucaoProtestar},
      {20, toRetornoRecebimentoInstrucaoSustarProtesto},
      {23, toRetornoEncaminhadoACartorio},
      {32, toRetornoProtestado},
      {34, toRetornoDespesasProtesto},
      {45, toRetornoDespesasProtesto},
      {35, toRetornoDespesasSustacaoProtesto},
      {46, toRetornoDespesasSustacaoProtesto},
      {26, toRetornoDebitoTarifas},
      {30, toRetornoDebitoTarifas},
      {33, toRetornoDebitoTarifas},
      {36, toRetornoDebitoTarifas},
      {44, toRetornoDebitoTarifas},
      {48, toRetornoDebitoTarifas},
      {51, toRetornoDebitoTarifas},
      {56, toRetornoDebitoTarifas},
      {1, toRetornoOutrasOcorrencias},
      {31, toRetornoOutrasOcorrencias},
      {47, toRetornoOutrasOcorrencias},
      {57, toRetornoOutrasOcorrencias}};
  const std::pair<const char*, TEspecieDocumento> especies[] = {
      {"02", edNotaPromissoria},  {"03", edNotaSeguro},  {"04", edMensalidadeEscolar},
      {"05", edRecibo},           {"06", edContrato},    {"07", edCosseguros},
      {"08", edDuplicataServico}, {"09", edLetraCambio}, {"13", edNotaDebito},
      {"10", edOutros},           {"  ", edOutros}};
  // The two dates sit on either side of the century limit: year 69 here must become 2069, and year
  // 70 in the details below must become 1970.
  QStringList linhas{cabecalho("341", "010169")};
  for (const auto& [codigo, _] : ocorrencias)
    linhas << detalhe(QString::number(codigo).rightJustified(2, u'0'), "01", "311270");
  // A record that is no detail, in the middle: skipped.
  linhas << registro(400, {{1, "4"}, {109, "06"}});
  for (const auto& [codigo, _] : especies) linhas << detalhe("06", codigo);
  linhas << trailer();
  ASSERT_TRUE(ler(arquivo(linhas)));
  EXPECT_EQ(c.DataArquivo, QDateTime(QDate(2069, 1, 1), QTime(0, 0), Qt::UTC));
  // 31 occurrences and 11 species make 42 titles. The record of type 4 has a valid occurrence
  // code, so it would raise the count to 43 if it were taken for a detail.
  ASSERT_EQ(c.Titulos.Count(), int(std::size(ocorrencias) + std::size(especies)));
  int i = 0;
  // Titles keep the order of the records, so one index runs through both tables. It advances only
  // in the second check, after both have looked at the same title.
  for (const auto& [codigo, membro] : ocorrencias) {
    EXPECT_EQ(c.Titulos[i].TipoOcorrencia, membro) << codigo;
    EXPECT_EQ(c.Titulos[i++].DataCredito, QDate(1970, 12, 31));
  }
  for (const auto& [codigo, membro] : especies)
    EXPECT_EQ(c.Titulos[i++].EspecieDocumento, membro) << codigo;
}

TEST_F(RetornoItau, BadFilesApplyNothingAndSayWhy) {
  const QString caminho = dir.filePath("retorno.ret");
  // The cases also fix which complaint wins. The first file has both a remittance header and an
  // unknown bank, and the header is what gets reported. Bad fields are named by line and by
  // position counted from 1: an amount starting at 153 with 13 digits ends at 165. Where the third
  // line is the bad one, the good detail before it must not survive either.
  struct Caso {
    QByteArray bytes;
    QString erro;
  } casos[] = {
      {arquivo({registro(400, {{1, "02REMESSA01COBRANCA"}, {77, "999"}}), detalhe(), trailer()}),
       caminho + " não é um arquivo de retorno de cobrança com layout CNAB400"},
      {arquivo({registro(240, {{1, "999"}, {143, "1"}}), registro(240, {}), registro(240, {})}),
       caminho + " não é um arquivo de retorno de cobrança com layout CNAB240"},
      {arquivo({cabecalho().left(399), detalhe(), trailer()}),
       caminho + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"},
      {arquivo({cabecalho("999"), detalhe(), trailer()}),
       "Processamento de arquivos remessa / retorno para o banco 999 não está disponível"},
      {arquivo({cabecalho(), detalhe(), detalhe(), trailer().left(150)}),
       "Linha 4 do arquivo: tamanho de registro inválido: 150 caracteres, e o layout tem 400"},
      {arquivo({cabecalho(), detalhe(), detalhe()}),
       "Linha 3 do arquivo: o último registro não é o trailer do arquivo; o arquivo está "
       "incompleto"},
      {arquivo({cabecalho(), detalhe(), detalhe("06", "01", "201226", "00000001234X6"), trailer()}),
       "Linha 3 do arquivo: valor não numérico \"00000001234X6\" nas posições 153 a 165"},
      {arquivo({cabecalho(), detalhe("0A"), trailer()}),
       "Linha 2 do arquivo: valor não numérico \"0A\" nas posições 109 a 110"},
      {arquivo({cabecalho(), detalhe("06", "01", "310226"), trailer()}),
       "Linha 2 do arquivo: data inválida \"310226\" nas posições 296 a 301"},
      // a NUL inside a field is quoted as an escape
      {arquivo({cabecalho(), detalhe("06", "01", "201226", QString("00000001234") + QChar(0) + "6"),
                trailer()}),
       "Linha 2 do arquivo: valor não numérico \"00000001234\\06\" nas posições 153 a 165"},
      // records ended by CR alone: one line to the reader, refused where the first CR is
      {arquivo({cabecalho(), detalhe(), trailer()}, "\r"),
       "Linha 1 do arquivo: retorno de carro (CR) sem avanço de linha na posição 401; os "
       "registros de um arquivo de retorno terminam em CRLF ou LF"},
      {arquivo({cabecalho(), detalhe() + "\r" + detalhe(), trailer()}),
       "Linha 2 do arquivo: retorno de carro (CR) sem avanço de linha na posição 401; os "
       "registros de um arquivo de retorno terminam em CRLF ou LF"},
      // one line of 100 MB
      {QByteArray(100 * 1024 * 1024, '1'),
       "Linha 1 do arquivo: registro de 104857600 caracteres, além das 400 posições do maior "
       "layout (posições 401 a 104857600)"},
  };
  for (const Caso& k : casos) {
    // The header would give file number 42, so finding 5 afterwards shows that nothing from the
    // file was applied. The title added here must be gone, however: a failed reading still empties
    // the list.
    c.NumeroArquivo = 5;
    c.Titulos.Add(TqzTitulo());
    EXPECT_EQ(erroDe([&] { ler(k.bytes); }), k.erro);
    EXPECT_EQ(c.Titulos.Count(), 0);
    EXPECT_EQ(c.NumeroArquivo, 5);
  }
  // No file of this name is ever written, so the failure is about the missing file and not its
  // content.
  c.NomeArquivo = dir.filePath("nada.ret");
  EXPECT_EQ(erroDe([&] { LerRetorno(c); }), "O arquivo " + c.NomeArquivo + " não foi localizado");
}

TEST_F(RetornoItau, ShortFilesAndTheBanksOwnChecks) {
  // Files with no detail are not errors: the reading returns false and throws nothing, yet the
  // title added before it is removed. Blank lines after the trailer change nothing.
  for (const QByteArray& curto :
       {QByteArray(), arquivo({cabecalho()}), arquivo({cabecalho(), trailer()}),
        arquivo({cabecalho(), trailer()}) + "\r\n\r\n"}) {
    c.Titulos.Add(TqzTitulo());
    EXPECT_FALSE(ler(curto));
    EXPECT_EQ(c.Titulos.Count(), 0);
  }
  // A bank whose reader reads nothing (237) does not report the file as read.
  EXPECT_FALSE(ler(arquivo({cabecalho("237"), detalhe(), trailer()})));
  // The layout is expected to be recorded even though the reading returned false.
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  // From here on the readers receive their lines directly, and this name serves only to be quoted
  // in a message.
  c.NomeArquivo = "retorno.ret";
  EXPECT_EQ(erroDe([&] { arquivos::LerRetorno341(c, {}); }),
            "O retorno está vazio. Não há dados para processar");
  EXPECT_EQ(erroDe([&] {
              arquivos::LerRetorno653(c, {cabecalho("341"), detalhe(), trailer()});
            }),
            "Este não é um retorno de cobrança do banco 653 - Banco Indusval S. A. - Voiter");
  EXPECT_EQ(erroDe([&] {
              // This header also lacks a bank code, yet the expected message is about the kind of
              // file.
              arquivos::LerRetorno341(c, {registro(400, {{1, "02RETORNO01COBRANCX"}}), trailer()});
            }),
            "retorno.ret não é um arquivo de retorno de cobrança");
  // The same detail is accepted once the header names the reader's own bank, so the refusal above
  // came from the header alone.
  EXPECT_TRUE(arquivos::LerRetorno653(c, {cabecalho("653"), detalhe(), trailer()}));
  EXPECT_EQ(c.Titulos.Count(), 1);
}
