/*
 * Checks the text that Relatorio builds from a remittance collection, line by line. The collection
 * holds a well-filled title and a sparse one, and the expected list shows which lines each of them
 * earns. The full report is compared first, because the test then gives the second title an
 * unknown bank code, which makes the same call fail.
 */
#include "bank_slips/rules/RemessaCobranca.h"

#include <gtest/gtest.h>

#include "tests/bank_slips/arquivos/CenarioArquivos.h"

using namespace cobranca;
using namespace cenario;

TEST(RelatorioCobranca, LinesOfTheFileAndOfEachTitleAsTheirDataAsk) {
  TqzCobranca c;
  c.NomeArquivo = "/tmp/retorno.ret";
  c.NumeroArquivo = 7;
  c.DataArquivo = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7));
  c.LayoutArquivo = laCNAB240;
  c.TipoMovimento = tmRemessaTeste;
  TqzTitulo a;
  preencher(a, 0, "341");
  a.DataCredito = QDate(2026, 12, 22);
  // Money counts cents, so 250 prints as 2,50. The expected credit value agrees with it: 1.234,56
  // - 10,00 of discount - 2,50 of expense + 0,41 of interest = 1.222,47.
  a.ValorDespesaCobranca = money::Money(250);
  c.Titulos.Add(a);
  TqzTitulo b;
  b.TipoOcorrencia = toRetornoLiquidadoParcialmente;
  b.MotivoRejeicaoComando = "A1";
  b.NossoNumero = "1400000124";
  b.Cedente.Nome = "Comércio Zorva Ltda";
  // With tiOutro the number is expected as typed, 123, while the tiPessoaJuridica payer below gets
  // its 14 digits punctuated as a CNPJ.
  b.Cedente.TipoInscricao = tiOutro;
  b.Cedente.NumeroCPFCGC = "123";
  b.Cedente.ContaBancaria->Banco.setCodigo("104");
  // The spaces around the branch must not reach the report, and an account without a digit still
  // prints its hyphen, as 12345-.
  b.Cedente.ContaBancaria->CodigoAgencia = " 1234 ";
  b.Cedente.ContaBancaria->NumeroConta = "12345";
  b.ValorDocumento = money::Money(9990);
  b.ValorDesconto = money::Money(100);
  b.ValorMoraJuros = money::Money(50);
  b.ValorOutrosCreditos = money::Money(7);
  b.ValorIOF = money::Money(3);
  b.DataAbatimento = QDate(2027, 1, 2);
  b.Sacado.TipoInscricao = tiPessoaJuridica;
  b.Sacado.Nome = "Distribuidora Ação Ltda";
  b.Sacado.NumeroCPFCGC = "11222333000181";
  // Instructions that are all blank must drop the whole block, heading included.
  b.Instrucoes = QStringList{"  ", ""};
  c.Titulos.Add(b);
  // A title's copy keeps its account's own print settings, so the list's one is set.
  c.Titulos[1].Cedente.ContaBancaria->ImprimirDigitoBoleto = 1;

  const QString iguais(80, u'='), tracos(80, u'-');
  const QStringList esperado{
      iguais,
      "",
      "Nome do arquivo  : /tmp/retorno.ret",
      "Número do arquivo: 7",
      "Data do arquivo  : 16/12/2026 09:05:07",
      "Layout do arquivo: CNAB240",
      "Tipo de movimento: Remessa - Teste",
      "",
      iguais,
      "",
      "Tipo ocorrência  : Registrar o título no banco",
      "Seu número       : NF000123-1",
      "Nosso número     : 12345678",
      "Carteira         : 109",
      "Número documento : 000123-1",
      "Data documento   : 01/12/2026",
      "Data vencimento  : 20/12/2026",
      "Data crédito     : 22/12/2026",
      "Valor documento  : 1.234,56",
      "Despesa cobrança : 2,50",
      "Desconto até     : 10/12/2026",
      "Vr. desconto/dia : 10,00",
      "Juros a partir de: 21/12/2026",
      "Valor juros/dia  : 0,41",
      "Valor do crédito : 1.222,47",
      "Protestar em     : 03/02/2027",
      "CEDENTE",
      " Nome / CNPJ     : Comércio Zorva Ltda / 12.345.678/0001-95",
      " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 1234 / 12345-6",
      " Código cedente  : 123456-",
      "SACADO",
      " Nome / CPF      : José da Silva /    .123.456.789-09",
      " Endereço        : Rua das Flores 100 Ap 12 - Centro - Goiânia - GO - 74000-000",
      "<INSTRUÇÕES>     :",
      "Não receber após o vencimento\nCobrar juros",
      "",
      tracos,
      "",
      "Tipo ocorrência  : Outra ocorrência não identificada",
      "Motivo rejeição  : A1",
      "Nosso número     : 1400000124-4",
      "Valor documento  : 99,90",
      "Abatimento até   : 02/01/2027",
      "Valor desconto   : 1,00",
      "Valor mora/juros : 0,50",
      "Outros acréscimos: 0,07",
      "Valor IOF        : 0,03",
      "CEDENTE",
      " Nome / Inscrição: Comércio Zorva Ltda / 123",
      " Banco/Ag./Conta : 104-0 - Caixa Econ. Federal / 1234 / 12345-",
      "SACADO",
      " Nome / CNPJ     : Distribuidora Ação Ltda / 11.222.333/0001-81",
      "",
      tracos,
  };
  const QStringList r = Relatorio(c);
  EXPECT_EQ(r, esperado);
  // The comparison above catches missing or extra lines; this loop gives the index of each line
  // that differs, and std::min keeps it inside the shorter list.
  for (int i = 0; i < std::min(r.size(), esperado.size()); ++i) EXPECT_EQ(r[i], esperado[i]) << i;

  // A bank the library does not know makes the report fail with the library's message.
  c.Titulos[1].Cedente.ContaBancaria->Banco.setCodigo("998");
  // Back to 0, so the expected message does not depend on the print setting used for the first
  // report.
  c.Titulos[1].Cedente.ContaBancaria->ImprimirDigitoBoleto = 0;
  EXPECT_EQ(erroDe([&] { Relatorio(c); }), "O banco 998 não está disponível");
}
