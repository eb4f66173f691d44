/*
 * Exercises the writing of remittance files at three levels: GerarRemessa, which goes from a
 * collection to the file named in it, and the bank 341 functions that return the records as lines
 * or as one block of bytes. Results are compared with golden files, with fixed columns of single
 * records and with exact error messages. The refusal tests put a known file at the target path
 * first, since the rule they protect is that a failed remittance changes nothing on disk.
 */
#include "bank_slips/rules/RemessaCobranca.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/bank_slips/arquivos/CenarioArquivos.h"

using namespace cobranca;
using namespace cenario;

namespace {

// googletest builds a new fixture for each test, so each one starts with an empty directory, and
// QTemporaryDir removes it with its files at the end.
class RemessaItau : public ::testing::Test {
 protected:
  QTemporaryDir dir;
};

}  // namespace

TEST_F(RemessaItau, GoldenFilesOfBothBanksWrittenByteForByte) {
  for (const QString& banco : {QStringLiteral("341"), QStringLiteral("653")}) {
    TqzCobranca c;
    colecao(c, banco, dir.filePath("remessa" + banco + ".txt"));
    // Starts from a value that is not a remittance, so the tmRemessa expected below can only have
    // been set by GerarRemessa. A test remittance, further down, must keep its own type.
    c.TipoMovimento = tmOutro;
    ASSERT_TRUE(GerarRemessa(c)) << banco.toStdString();
    EXPECT_EQ(conteudo(c.NomeArquivo), golden("remessa" + banco + ".txt")) << banco.toStdString();
    EXPECT_EQ(c.TipoMovimento, tmRemessa);
  }
  TqzCobranca teste;
  colecao(teste, "341", dir.filePath("teste.txt"));
  teste.TipoMovimento = tmRemessaTeste;
  ASSERT_TRUE(GerarRemessa(teste));
  EXPECT_EQ(teste.TipoMovimento, tmRemessaTeste);
}

TEST_F(RemessaItau, MovementAndSpeciesCodesOfEachMember) {
  const std::pair<TTipoOcorrencia, const char*> movimentos[] = {
      {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
      {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
      {toRemessaAlterarVencimento, "06"},  {toRemessaAlterarNumeroControle, "08"},
      {toRemessaProtestar, "09"},          {toRemessaCancelarInstrucaoProtesto, "18"},
      {toRemessaDispensarJuros, "47"}};
  const std::pair<TEspecieDocumento, const char*> especies[] = {
      {edDuplicataMercantil, "01"},
      {edDuplicataMercantialIndicacao, "01"},
      {edNotaPromissoria, "02"},
      {edNotaPromissoriaRural, "02"},
      {edNotaSeguro, "03"},
      {edMensalidadeEscolar, "04"},
      {edRecibo, "05"},
      {edContrato, "06"},
      {edCosseguros, "07"},
      {edDuplicataServico, "08"},
      {edDuplicataServicoIndicacao, "08"},
      {edLetraCambio, "09"},
      {edNotaDebito, "13"},
      {edCheque, "99"},
      {edFatura, "99"}};
  // Only the lines are made here, so the collection needs no file name.
  TqzCobranca c;
  for (const auto& [m, _] : movimentos) {
    TqzTitulo t;
    preencher(t, 0, "341");
    t.TipoOcorrencia = m;
    c.Titulos.Add(t);
  }
  for (const auto& [e, _] : especies) {
    TqzTitulo t;
    preencher(t, 0, "341");
    t.EspecieDocumento = e;
    c.Titulos.Add(t);
  }
  QStringList linhas;
  ASSERT_TRUE(arquivos::GerarRemessa341(c, linhas));
  int i = 1;
  for (const auto& [m, codigo] : movimentos) EXPECT_EQ(linhas[i++].mid(108, 2), codigo) << m;
  for (const auto& [e, codigo] : especies) EXPECT_EQ(linhas[i++].mid(147, 2), codigo) << e;
  // The last record carries its own number: 24 titles plus header and trailer give 000026.
  EXPECT_EQ(linhas.last().right(6), QString::number(c.Titulos.Count() + 2).rightJustified(6, u'0'));
}

TEST_F(RemessaItau, RefusedRemittanceLeavesTheOldFileAsItWas) {
  const QString caminho = dir.filePath("remessa.txt");
  grava(caminho, "anterior\r\n");
  // Each case spoils the second title only, so the first is still valid when the refusal comes.
  // The limits are passed by the least possible: 9 characters where 8 fit, 26 where 25 fit, and
  // 10000000000000 cents, which has 14 digits where 13 fit.
  struct Caso {
    std::function<void(TqzTitulo&)> muda;
    QString erro;
  } casos[] = {
      {[](TqzTitulo& t) { t.Cedente.ContaBancaria->Banco.setCodigo("104"); },
       "Titulo não pertence ao banco 341 - Banco Itaú S.A."},
      {[](TqzTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; },
       "Ocorrência inválida em remessa - Nosso número: 87654321 / Seu número: NF000124-2"},
      {[](TqzTitulo& t) { t.NossoNumero = "123456789"; },
       "O título de nosso número 123456789 não pode ir para o arquivo: o nosso número "
       "\"123456789\" "
       "tem mais de 8 caracteres."},
      {[](TqzTitulo& t) { t.ValorDocumento = money::Money(Q_INT64_C(10000000000000)); },
       "O título de nosso número 87654321 não pode ir para o arquivo: o valor do documento "
       "\"100.000.000.000,00\" tem mais de 13 caracteres."},
      {[](TqzTitulo& t) { t.ValorAbatimento = money::Money(-1); },
       "O título de nosso número 87654321 não pode ir para o arquivo: o valor do abatimento "
       "(-0,01) é "
       "negativo."},
      {[](TqzTitulo& t) { t.SeuNumero = QString(26, u'7'); },
       "O título de nosso número 87654321 não pode ir para o arquivo: o seu número \"" +
           QString(26, u'7') + "\" tem mais de 25 caracteres."},
  };
  for (const Caso& k : casos) {
    TqzCobranca c;
    colecao(c, "341", caminho);
    k.muda(c.Titulos[1]);
    EXPECT_EQ(erroDe([&] { GerarRemessa(c); }), k.erro);
    EXPECT_EQ(conteudo(caminho), QByteArray("anterior\r\n"));
  }
  // A leftover temporary file would show up in this listing.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"remessa.txt"});

  // The free texts keep their first characters, as the layout asks.
  TqzCobranca c;
  colecao(c, "341", caminho);
  c.Titulos[0].Sacado.Nome = QStringLiteral("Comércio de Materiais de Construção Goiás Ltda");
  ASSERT_TRUE(GerarRemessa(c));
  // A record takes 400 characters plus CRLF, so the first detail starts at offset 402, and offset
  // 234 inside it is position 235. Latin-1 keeps one character per byte, which makes the offsets
  // valid.
  EXPECT_EQ(QString::fromLatin1(conteudo(caminho)).mid(402 + 234, 30),
            "COMERCIO DE MATERIAIS DE CONST");
}

// A remittance of many blocks is written to its file as it is made: the file holds the
// same bytes as the remittance made in memory, and a title refused after blocks were
// written leaves the old file as it was.
TEST_F(RemessaItau, ARemittanceOfManyBlocksIsTheSameBytesOrNoFile) {
  const QString caminho = dir.filePath("grande.txt");
  TqzCobranca c;
  colecao(c, "341", caminho);
  while (c.Titulos.Count() < 2000) {
    TqzTitulo t;
    preencher(t, c.Titulos.Count(), "341");
    c.Titulos.Add(t);
  }
  QByteArray emMemoria;
  ASSERT_TRUE(arquivos::GerarArquivoRemessa341(c, emMemoria));
  // Guards the size the test depends on: 2,002 records of 402 bytes make 804,804, just above the
  // 786,432 required.
  ASSERT_GT(emMemoria.size(), 3 * 256 * 1024);
  ASSERT_TRUE(GerarRemessa(c));
  EXPECT_EQ(conteudo(caminho), emMemoria);

  grava(caminho, "anterior\r\n");
  // The record of this title would start after 1,901 x 402 = 764,202 bytes, so the refusal comes
  // late in the writing.
  c.Titulos[1900].Cedente.ContaBancaria->Banco.setCodigo("104");
  EXPECT_EQ(erroDe([&] { GerarRemessa(c); }), "Titulo não pertence ao banco 341 - Banco Itaú S.A.");
  EXPECT_EQ(conteudo(caminho), QByteArray("anterior\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"grande.txt"});
}

TEST_F(RemessaItau, CollectionRefusesWhatNoBankCanWrite) {
  TqzCobranca vazia;
  vazia.NomeArquivo = dir.filePath("x.txt");
  EXPECT_EQ(erroDe([&] { GerarRemessa(vazia); }),
            "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
  TqzCobranca c;
  colecao(c, "999", dir.filePath("x.txt"));
  EXPECT_EQ(erroDe([&] { GerarRemessa(c); }),
            "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");
  TqzCobranca bb;
  colecao(bb, "001", dir.filePath("x.txt"));
  EXPECT_EQ(erroDe([&] { GerarRemessa(bb); }),
            "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA");
  // All three refusals used this same path, so one check covers them.
  EXPECT_FALSE(QFile::exists(dir.filePath("x.txt")));
}
