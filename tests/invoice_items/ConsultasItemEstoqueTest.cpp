// The stock-item editor's reads and decisions that need the database, without a
// window: the cost split against the item's value, the PIS/COFINS rates a situation
// brings, and the CFOP's credit set-up.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QLocale>
#include <memory>

#include "frame/U_Datamodule_Library.h"
#include "invoice_items/rules/ConsultasItemEstoque.h"
#include "platform/data/Session.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// Checks functions of item_estoque by writing rows straight into a database and then asking the
// function for its answer. For each fixture test, SetUp opens a TestDatabase and loads the module
// with its connection; the test prepares rows through db and passes sessao() to the functions that
// query. The tests with case tables rewrite the rows a case depends on or build a fresh input, so
// the order of cases does not matter. Expected values are computed in the test or read back from
// the tables, which ties them to the demo data. The quantity rule at the end needs no database and
// stands outside the fixture.
class ConsultasItemEstoque : public ::testing::Test {
 public:
  // The order is fixed: the module is loaded with db's connection, so the TestDatabase has to
  // exist first.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
  }
  // GoogleTest calls TearDown even when SetUp stops early. A null db then means the module was not
  // loaded and there is nothing to unload. Otherwise the module is released here, while db and its
  // connection still exist, because members are destroyed after TearDown.
  void TearDown() override {
    if (!db) return;
    DescarregaModulo();
  }
  // Goes through the global DataModule_Library, so it can be called between SetUp and TearDown and
  // not outside them.
  data::Session& sessao() { return *DataModule_Library->Database1; }
  // A value that does not convert to a number comes back as 0 and does not fail the test, so a
  // caller that depends on a real amount has to check it, as the split test does with the goods
  // value.
  double numero(const QString& sql) { return db->scalar(sql).toDouble(); }

  std::unique_ptr<TestDatabase> db;
  QStringList erros;
};

// Item 31 (invoice 3 of the demo): what its split must reach, and the entry its
// window would hand over.
item_estoque::EntradaRateio Item31(ConsultasItemEstoque& t) {
  // Column and table names cannot be bound as parameters, so they are put into the SQL text; they
  // come from the literals below. The two-argument arg() replaces both markers in one pass.
  auto n = [&t](const char* coluna, const char* tabela) {
    return t.numero(QStringLiteral("SELECT %1 FROM %2 WHERE sequencial_item_entrada = 31")
                        .arg(QLatin1String(coluna), QLatin1String(tabela)));
  };
  item_estoque::EntradaRateio e;
  e.valorMercadoria = n("valor_mercadoria", "zorva_mat.item_entrada");
  e.valorTotal = n("valor_total", "zorva_mat.item_entrada");
  e.descontoNota = n("desconto_nota", "zorva_mat.item_entrada");
  e.frete = n("valor_frete", "zorva_mat.item_entrada");
  e.despesas = n("despesas_acessorias", "zorva_mat.item_entrada");
  // Two fields with close names differ in level: descontoNota above is the item's own
  // desconto_nota column, while descontosNota is the discount on the whole invoice. The test uses
  // the second only to decide whether the first is deducted.
  e.descontosNota =
      t.numero(QStringLiteral("SELECT descontos FROM zorva_mat.nota_entrada"
                              " WHERE sequencial_nota_entrada = 3"));
  e.totalProdutosNota =
      t.numero(QStringLiteral("SELECT total_produtos FROM zorva_mat.nota_entrada"
                              " WHERE sequencial_nota_entrada = 3"));
  e.valorServicoNota =
      t.numero(QStringLiteral("SELECT valor_servico FROM zorva_mat.nota_entrada"
                              " WHERE sequencial_nota_entrada = 3"));
  e.notaEntrada = 3;
  e.material = n("codigo_material", "zorva_mat.item_entrada");
  e.almoxarifado = n("codigo_almoxarifado", "zorva_mat.item_entrada");
  return e;
}

// The amount to split is worked out here from the item's figures, and the stored lines are set
// relative to it. An empty string means the split is accepted; otherwise the full message is
// compared, including both amounts and the line break.
TEST_F(ConsultasItemEstoque, VerificaRateioComparaAsLinhasGravadasComOValorDoItem) {
  const item_estoque::EntradaRateio base = Item31(*this);
  // With no goods value the rule accepts whatever is stored, as the last case shows, so the two
  // refusal cases would prove nothing about an item without one.
  ASSERT_GT(base.valorMercadoria, 0);
  // For example, a total of 100.00 with an item discount of 10.00, freight of 5.00 and expenses of
  // 2.00 gives 100 - 10 + 5 + 2 = 97.00.
  double aRatear = base.valorTotal;
  // The item's discount counts only when the invoice has a discount and its goods plus services
  // come to more than zero; otherwise the total stays whole.
  if (base.descontosNota > 0 && base.totalProdutosNota + base.valorServicoNota > 0)
    aRatear -= base.descontoNota;
  aRatear += base.frete + base.despesas;
  // The message shows amounts in Brazilian format, so 1234.5 must appear as 1.234,50. The same
  // locale and two decimals are used for the short total in the case table.
  const QString valor = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(aRatear, 'f', 2);

  const struct {
    const char* caso;
    // The negative value is a marker and not an amount: -1 skips the insert, whereas 0 would store
    // a line worth zero.
    double linhas;  // the stored split lines of the item; < 0: none
    bool semMercadoria;
    QString esperado;
  } casos[] = {
      {"exact", aRatear, false, QString()},
      {"one line a cent short", aRatear - 0.01, false,
       QStringLiteral("O total do rateio custo ( ") +
           QLocale(QLocale::Portuguese, QLocale::Brazil).toString(aRatear - 0.01, 'f', 2) +
           QStringLiteral(" ) não confere com o \nvalor da nota ( ") + valor +
           QStringLiteral(" ) !")},
      {"no lines", -1, false,
       QStringLiteral("O total do rateio custo ( 0,00 ) não confere com o \nvalor da nota ( ") +
           valor + QStringLiteral(" ) !")},
      {"no goods value: nothing to split", -1, true, QString()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Clears the lines of the whole invoice, so a case never sees the line inserted by the one
    // before it.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "DELETE FROM zorva_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = 3")));
    if (c.linhas >= 0) {
      // Material and warehouse are copied from the item's row so that the line agrees with the
      // entry Item31 built. The value is written with two decimals, which keeps the one-cent
      // difference of the second case exact in the table.
      ASSERT_TRUE(db->exec(
          QStringLiteral("INSERT INTO zorva_mat.objeto_custo_item_entrada (sequencial_item_entrada,"
                         " sequencial_nota_entrada, codigo_material, codigo_almoxarifado, "
                         "codigo_empenho, valor)"
                         " SELECT 31, 3, codigo_material, codigo_almoxarifado, 3101, %1"
                         "   FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = 31")
              .arg(c.linhas, 0, 'f', 2)));
    }
    // A fresh copy for each case keeps the zeroed goods value from leaking into later ones. Only
    // that field changes, so the empty answer comes from the goods value and not from the total,
    // freight or expenses.
    item_estoque::EntradaRateio e = base;
    if (c.semMercadoria) e.valorMercadoria = 0;
    EXPECT_EQ(item_estoque::VerificaRateio(sessao(), e), c.esperado);
  }
}

// A supplier of a given person type, a CFOP and a classification of the NCM
// "1234.56.78" with rows in the legal-person and the natural-person tables.
TEST_F(ConsultasItemEstoque, DecideSituacaoPisCofinsPelaClassificacaoOuPelaSituacao) {
  // The join picks a supplier that has an entity row, because the loop below changes that entity's
  // type to make the supplier a company or a person.
  const QString fornecedor =
      db->scalar(QStringLiteral("SELECT min(f.codigo_fornecedor) FROM zorva_mat.fornecedor f"
                                "  JOIN zorva_ven.entidade e ON e.id_entidade = f.id_entidade"));
  const QString cfop = db->scalar(
      QStringLiteral("SELECT min(codigo_natureza_operacao) FROM zorva_mat.natureza_operacao"));
  // min() over no rows gives null, so these checks stop the test before an empty code is put into
  // the SQL below.
  ASSERT_FALSE(fornecedor.isEmpty());
  ASSERT_FALSE(cfop.isEmpty());
  // The four default rates differ from one another and from the classification rates used later,
  // so the rates returned identify where they came from.
  ASSERT_TRUE(db->exec(
      QStringLiteral("UPDATE zorva_fis.situacao_tributaria_pis_cofins"
                     "   SET aliq_pis_nao_cumulativo = 1.65, aliq_cofins_nao_cumulativo = 7.6,"
                     "       aliq_pis_cumulativo = 0.65, aliq_cofins_cumulativo = 3,"
                     "       possui_excecao_base_pis_cofins = 1, deduz_icms_base_pis = 1,"
                     "       codigo_tipo_tributacao = 1, incide_custo_medio = 1"
                     " WHERE codigo_situacao_pis_cofins = '50';"
                     "INSERT INTO zorva_fis.classificacao_fiscal (codigo_ncm, descricao)"
                     " VALUES ('1234.56.78', 'Teste');")));
  // currval gives the last number the sequence handed out in this database session, so it must run
  // on the connection that made the insert and after it.
  const QString classificacao =
      db->scalar(QStringLiteral("SELECT currval('zorva_fis.seq_classificacao_fiscal')"));

  const struct {
    const char* caso;
    const char* pessoa;  // the supplier's entity type
    int regime;          // the company's incidencia_trib_pis_cofins
    bool linhaJuridica, linhaFisica;
    const char* situacao;
    bool mudou;
    bool escolhe;
    tributacao::OrigemAliquotasPisCofins origem = tributacao::OrigemAliquotasPisCofins::Padrao;
    double pis = 0, cofins = 0;  // the rates written; 0 and 0: none
  } casos[] = {
      {"company: the legal-person row", "J", 1, true, true, "50", true, true,
       tributacao::OrigemAliquotasPisCofins::Classificacao, 2.1, 9.9},
      {"person: the natural-person row", "F", 1, true, true, "50", true, true,
       tributacao::OrigemAliquotasPisCofins::Classificacao, 3, 11},
      {"person without a row of its table: the non-cumulative defaults", "F", 1, true, false, "50",
       true, true, tributacao::OrigemAliquotasPisCofins::Padrao, 1.65, 7.6},
      {"cumulative company: the cumulative defaults", "J", 2, false, false, "50", true, true,
       tributacao::OrigemAliquotasPisCofins::Padrao, 0.65, 3},
      {"same situation: no rates, the flags still", "J", 1, true, false, "50", false, true,
       tributacao::OrigemAliquotasPisCofins::Classificacao, 0, 0},
      {"unknown situation: nothing", "J", 1, false, false, "ZZ", true, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Sets the supplier type and company regime again and removes the classification rows of both
    // tables, so each case starts from its own set-up. The first arg() fills %1 and %2, the next
    // %3, and the last both places of %4.
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "UPDATE zorva_ven.entidade SET tipo_entidade = '%1' WHERE id_entidade ="
            " (SELECT id_entidade FROM zorva_mat.fornecedor WHERE codigo_fornecedor = %2);"
            "UPDATE zorva_fis.empresa SET incidencia_trib_pis_cofins = %3 WHERE codigo_empresa = 1;"
            "DELETE FROM zorva_fis.classificacao_fiscal_pc WHERE id_classificacao_fiscal = %4;"
            "DELETE FROM zorva_fis.classificacao_fiscal_pc_fisica WHERE id_classificacao_fiscal = "
            "%4;")
            .arg(QLatin1String(c.pessoa), fornecedor)
            .arg(c.regime)
            .arg(classificacao)));
    // ASSERT_TRUE needs a function that returns nothing, which this lambda satisfies. The row is
    // stored for situation 50, so the ZZ case could not match it.
    auto linha = [&](const char* tabela, double pis, double cofins) {
      ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO %1 (id_classificacao_fiscal,"
                                          " codigo_natureza_operacao, codigo_situacao_pis_cofins,"
                                          " aliquota_pis, aliquota_cofins)"
                                          " VALUES (%2, %3, '50', %4, %5)")
                               .arg(QLatin1String(tabela), classificacao, cfop)
                               .arg(pis)
                               .arg(cofins)));
    };
    if (c.linhaJuridica) linha("zorva_fis.classificacao_fiscal_pc", 2.1, 9.9);
    if (c.linhaFisica) linha("zorva_fis.classificacao_fiscal_pc_fisica", 3, 11);

    item_estoque::EntradaSituacaoPisCofins e;
    e.situacao = QString::fromLatin1(c.situacao);
    e.fornecedor = fornecedor.toDouble();
    // The digits are given without dots while the table holds 1234.56.78, so the cases that expect
    // the classification's rates also prove that the two forms are matched.
    e.ncm = QStringLiteral("12345678");
    e.cfop = cfop;
    e.empresa = 1;
    e.mudou = c.mudou;
    const auto r = item_estoque::DecideSituacaoPisCofins(sessao(), e);
    ASSERT_EQ(r.has_value(), c.escolhe);
    if (!r) continue;
    EXPECT_EQ(r->origem, c.origem);
    // A zero pis in the table means no rates are expected. The unchanged situation is such a case:
    // the origin is still Classificacao, yet there is nothing to write.
    ASSERT_EQ(r->aliquotas.has_value(), c.pis != 0);
    if (r->aliquotas) {
      EXPECT_EQ(r->aliquotas->pis, money::Rate::fromDouble(c.pis));
      EXPECT_EQ(r->aliquotas->cofins, money::Rate::fromDouble(c.cofins));
    }
    // The flags are the situation's on either path.
    ASSERT_TRUE(r->flags.has_value());
    EXPECT_TRUE(r->flags->possuiExcecao);
    EXPECT_TRUE(r->flags->deduzIcmsPis);
    // The update above turned on the ICMS deduction for PIS and left the COFINS one alone, so
    // differing answers show that the two flags are read separately.
    EXPECT_FALSE(r->flags->deduzIcmsCofins);
  }
}

// Moves one CFOP through three states, no set-up, a base, then a base and a type, calling the
// function again after each change.
TEST_F(ConsultasItemEstoque, LeCreditoCfopTomaOPrimeiroDeCadaCadastro) {
  const QString cfop = db->scalar(
      QStringLiteral("SELECT min(codigo_natureza_operacao) FROM zorva_mat.natureza_operacao"));
  const QString base = db->scalar(
      QStringLiteral("SELECT min(codigo_credito) FROM zorva_fis.base_credito_pis_cofins"));
  const QString tipo = db->scalar(
      QStringLiteral("SELECT min(codigo_credito) FROM zorva_fis.tipo_credito_pis_cofins"));
  ASSERT_FALSE(cfop.isEmpty());
  ASSERT_FALSE(base.isEmpty());
  ASSERT_FALSE(tipo.isEmpty());
  ASSERT_TRUE(db->exec(
      QStringLiteral("DELETE FROM zorva_fis.base_credito_cfop WHERE codigo_natureza_operacao = %1;"
                     "DELETE FROM zorva_fis.tipo_credito_cfop WHERE codigo_natureza_operacao = %1;")
          .arg(cfop)));
  // No set-up, then only a base, then a base and a type; a CFOP that does not exist.
  EXPECT_FALSE(item_estoque::LeCreditoCfop(sessao(), cfop.toDouble()).has_value());
  // No columns are named, so the values follow the table's column order: the credit code first,
  // then the CFOP.
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_fis.base_credito_cfop VALUES (%1, %2)").arg(base, cfop)));
  auto c = item_estoque::LeCreditoCfop(sessao(), cfop.toDouble());
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->base.toString(), base);
  EXPECT_FALSE(c->descricaoBase.isNull());
  // A base alone is enough for a result; the type stays null and does not make the whole answer
  // empty.
  EXPECT_TRUE(c->tipo.isNull());
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_fis.tipo_credito_cfop VALUES (%1, %2)").arg(tipo, cfop)));
  c = item_estoque::LeCreditoCfop(sessao(), cfop.toDouble());
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->tipo.toString(), tipo);
  EXPECT_FALSE(c->descricaoTipo.isNull());
  EXPECT_FALSE(item_estoque::LeCreditoCfop(sessao(), 9999).has_value());
}

// The code fields' exits: what they write, and what they refuse and clear.
TEST_F(ConsultasItemEstoque, SaidasDeCodigo) {
  const QString naoLocalizada =
      QStringLiteral("Atenção! Nota Remessa não localizada. Por favor verifique.");
  const QString almoxarifado =
      QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema !");
  // Read from the database, so the expected name follows the demo data. It is held as a QVariant
  // to compare directly with the column value in the result.
  const QVariant nome = db->scalar(
      QStringLiteral("SELECT nome FROM zorva_mat.v_almoxarifado WHERE codigo_almoxarifado = 11"));
  ASSERT_FALSE(nome.toString().isEmpty());
  // The exits are called while this table is being built, and the loop only compares their
  // results. Blank remittance text is accepted and writes a null sequence, while text that is no
  // number is refused like a number that is not found. The refusals differ in aviso: true for a
  // remittance, false for a warehouse.
  const struct {
    const char* caso;
    item_estoque::SaidaCodigo saida;
    QList<QPair<QString, QVariant>> colunas;
    QString recusa;
    bool aviso;
    QStringList limpa;
  } casos[] = {
      {"no warehouse", item_estoque::SaidaAlmoxarifado(QVariant()), {}, {}, false, {}},
      {"warehouse 0", item_estoque::SaidaAlmoxarifado(0), {}, {}, false, {}},
      {"an active warehouse",
       item_estoque::SaidaAlmoxarifado(11),
       {{QStringLiteral("NOME_ALMOXARIFADO"), nome}},
       {},
       false,
       {}},
      {"an unknown warehouse",
       item_estoque::SaidaAlmoxarifado(9999),
       {},
       almoxarifado,
       false,
       {QStringLiteral("CODIGO_ALMOXARIFADO")}},
      {"no remittance",
       item_estoque::SaidaNotaRemessa(sessao(), QStringLiteral("  "), 1, 114),
       {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), QVariant()}},
       {},
       false,
       {}},
      {"a remittance number that is not a number",
       item_estoque::SaidaNotaRemessa(sessao(), QStringLiteral("12a"), 1, 114),
       {},
       naoLocalizada,
       true,
       {QStringLiteral("SEQUENCIAL_NOTA_SAIDA")}},
      {"a remittance that is not there",
       item_estoque::SaidaNotaRemessa(sessao(), QStringLiteral("987654"), 1, 114),
       {},
       naoLocalizada,
       true,
       {QStringLiteral("SEQUENCIAL_NOTA_SAIDA")}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(c.saida.colunas, c.colunas);
    EXPECT_EQ(c.saida.recusa, c.recusa);
    EXPECT_EQ(c.saida.aviso, c.aviso);
    EXPECT_EQ(c.saida.limpa, c.limpa);
  }
}

// Zero and negative quantities are refused for type M and for an empty type, but accepted for S.
// The 0.001 case shows that a small fraction above zero is enough.
TEST(RecusaQuantidadeEstoque, SoUmServicoFicaSemQuantidade) {
  const QString recusa = QStringLiteral("Quantidade de estoque deve ser maior que ZERO !");
  const struct {
    double quantidade;
    const char* tipo;
    QString esperado;
  } casos[] = {
      {0, "M", recusa},    {-1, "", recusa},     {0.001, "M", QString()},
      {0, "S", QString()}, {-2, "S", QString()},
  };
  for (const auto& c : casos) {
    // to_string writes six decimals, so the third case is traced as 0.001000M.
    SCOPED_TRACE(std::to_string(c.quantidade) + c.tipo);
    EXPECT_EQ(item_estoque::RecusaQuantidadeEstoque(c.quantidade, QString::fromLatin1(c.tipo)),
              c.esperado);
  }
}

}  // namespace
