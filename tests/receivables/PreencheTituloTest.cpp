// A slip title filled from a row of the slip query: the bank-specific beneficiary rules,
// the rebate kept off the slip when the observation carries it, the updated-value option,
// and a fresh title for every row.
#include <gtest/gtest.h>

#include "receivables/rules/PreencheTitulo.h"

using namespace recebiveis;

namespace {

// A row of the demo's first title on Banco do Brasil, covenant of seven digits.
LinhaBoleto Linha(int banco = 1) {
  LinhaBoleto l;
  l.define(QStringLiteral("codigo_banco"), banco);
  l.define(QStringLiteral("local_pagamento"),
           QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
  l.define(QStringLiteral("data_vencimento"), QDate(2026, 4, 9));
  l.define(QStringLiteral("data_emissao"), QDate(2026, 3, 10));
  l.define(QStringLiteral("numero_titulo"), QStringLiteral("8103/1"));
  l.define(QStringLiteral("valor"), 1234.5);
  l.define(QStringLiteral("valor_desconto"), 24.69);
  l.define(QStringLiteral("data_desconto"), QDate(2026, 4, 4));
  l.define(QStringLiteral("mora_diaria"), 0.41);
  l.define(QStringLiteral("multa"), 2.0);
  l.define(QStringLiteral("desconto_abatimento"), 10.0);
  l.define(QStringLiteral("tipo_identificador_boleto"), 4);
  l.define(QStringLiteral("cobranca_registrada"), 1);
  l.define(QStringLiteral("carteira"), QStringLiteral("17"));
  l.define(QStringLiteral("codigo_cedente"), QStringLiteral("45678"));
  l.define(QStringLiteral("digito_cedente"), QStringLiteral("9"));
  l.define(QStringLiteral("codigo_empresa_banco"), QStringLiteral("1234567"));
  l.define(QStringLiteral("conta_corrente_default"), QStringLiteral("10245"));
  l.define(QStringLiteral("nome_cliente"), QStringLiteral("Carlos dos Santos Costa"));
  l.define(QStringLiteral("tipo_inscricao"), QStringLiteral("F"));
  l.define(QStringLiteral("cnpj_cliente"), QStringLiteral("05049694981"));
  l.define(QStringLiteral("especie_boleto"), QStringLiteral("DM "));
  return l;
}

ContextoPreenchimento Contexto(int banco = 1) {
  ContextoPreenchimento c;
  c.codigoBanco = banco;
  c.numeroBoletoTitulo = QStringLiteral("1001");
  c.agora = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
  c.agencia.codigoAgenciaDefault = QStringLiteral("3344");
  c.agencia.digitoAgenciaDefault = QStringLiteral("5");
  return c;
}

}  // namespace

TEST(PreencheTitulo, TheBanksBeneficiaryRules) {
  struct Caso {
    int banco;
    const char* codigo;
    const char* codigoEsperado;
    const char* bancoEsperado;
    bool sete;
  } casos[] = {
      {1, "45678", "000045678", "001", false},
      {33, "1234567", "1234567", "033", false},     // seven digits stay seven
      {33, "12345678", "012345678", "033", false},  // eight become nine
      {107, "45678", "000045678", "237", false},    // printed as Bradesco
      {741, "45678", "000045678", "237", false},
      {104, "1234567", "001234567", "104", true},
  };
  for (const Caso& k : casos) {
    LinhaBoleto l = Linha(k.banco);
    l.define(QStringLiteral("codigo_cedente"), QString::fromLatin1(k.codigo));
    auto t = NovoTitulo();
    try {
      PreencheTitulo(*t, l, Contexto(k.banco));
    } catch (const cobranca::ErroCobranca&) {
      // some banks refuse this bar code; the fill before it is what is checked here
    }
    EXPECT_EQ(t->Cedente.CodigoCedente, QString::fromLatin1(k.codigoEsperado)) << k.banco;
    EXPECT_EQ(t->Cedente.ContaBancaria->Banco.Codigo(), QString::fromLatin1(k.bancoEsperado))
        << k.banco;
    EXPECT_EQ(t->Cedente.Cedente7posicoes, k.sete) << k.banco;
  }
}

TEST(PreencheTitulo, ValuesTextsAndTheRebateOfTheObservation) {
  ContextoPreenchimento c = Contexto();
  c.parametros.descontoAbatimentoBoleto = 1;
  auto t = NovoTitulo();
  TextosGuardados g = PreencheTitulo(*t, Linha(), c);
  EXPECT_EQ(t->DescontoAbatimento, money::Money::fromCents(1000));
  EXPECT_EQ(t->ValorDesconto, money::Money::fromCents(2469));
  EXPECT_EQ(t->ValorMoraJuros, money::Money::fromCents(41));
  EXPECT_EQ(t->EspecieDocumento, cobranca::edDuplicataMercantil);
  EXPECT_EQ(t->NumeroDocumento, QStringLiteral("8103-1"));
  EXPECT_EQ(g.linhaDigitavel.size(), 54);
  EXPECT_EQ(g.linhas, QStringList(8, QString()));

  // the rebate written in the observation is not also given on the slip
  c.observacao.observacao =
      QStringLiteral("Abatimento de R$ <valor abatimento>. Após 1.234,50 dias protestar");
  t = NovoTitulo();
  g = PreencheTitulo(*t, Linha(), c);
  EXPECT_EQ(t->DescontoAbatimento, money::Money());
  EXPECT_TRUE(g.valorAbatimento);
  EXPECT_EQ(g.linhas.mid(0, 3),
            QStringList({"Abatimento de R$ 10,00.",
                         QString::fromUtf8("Após 1.234,50 dias protestar"), ""}));
  EXPECT_EQ(g.observacaoBruta, *c.observacao.observacao);

  // the updated value: no discount, rebate nor interest, and its two lines
  c.observacao.observacao.reset();
  c.opcaoValor = 2;
  t = NovoTitulo();
  g = PreencheTitulo(*t, Linha(), c);
  EXPECT_EQ(t->ValorDesconto, money::Money());
  EXPECT_EQ(t->ValorMoraJuros, money::Money());
  EXPECT_EQ(g.linhas[0].left(20), QStringLiteral("ESTE BOLETO DESTINA-"));
  EXPECT_EQ(g.linhas[1].left(20), QStringLiteral("VALOR COBRADO ATUALI"));
}

TEST(PreencheTitulo, EveryTitleStartsFromAFreshObject) {
  LinhaBoleto com = Linha();
  com.define(QStringLiteral("imprime_sacador_avalista"), 1);
  com.define(QStringLiteral("sacador_avalista"), QStringLiteral("Avalista Ltda."));
  com.define(QStringLiteral("sacador_avalista_cnpj"), QStringLiteral("23456789000195"));
  auto t = NovoTitulo();
  PreencheTitulo(*t, com, Contexto());
  EXPECT_EQ(t->SacadoAvalista->Nome, QStringLiteral("Avalista Ltda."));
  // the next title has no guarantor and no species of its own
  LinhaBoleto sem = Linha();
  sem.define(QStringLiteral("especie_boleto"), QVariant());
  t = NovoTitulo();
  PreencheTitulo(*t, sem, Contexto());
  EXPECT_EQ(t->SacadoAvalista->Nome, QString());
  EXPECT_EQ(t->EspecieDocumento, cobranca::edRecibo);
}
