// Registers and helper routines of the stock items: digits of a code, unit conversions
// of a material (stock quantity in the entry unit, purchase factor, default purchase
// unit) and the items' view. Each test builds its own materials (codes from 900001) on
// top of the demo registers.
#include <gtest/gtest.h>

#include <string>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// Material 900001 kept in KG, bought in sacks of 25 kg ('SC') or under the supplier's
// code 'KGS' (an equivalent unit); material 900002 kept in UN, boxes of 12 ('CX').
void materiais(testing_support::TestDatabase& db) {
  // The ON CONFLICT clause covers just the units, which the demo registers may already hold. A
  // material, conversion or equivalence already stored under the same key makes the whole batch
  // fail, so call this once per database. 'KGS' gets an equivalence and no factor, and 'CX'
  // converts for 900002 but not for 900001; the tests below lean on both gaps. A failed
  // ASSERT_TRUE leaves just this helper, and the calling test still goes on.
  ASSERT_TRUE(db.exec(QStringLiteral(
      "INSERT INTO zorva_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES"
      " ('KG', 'Quilograma'), ('UN', 'Unidade'), ('SC', 'Saco'), ('CX', 'Caixa'),"
      " ('KGS', 'Quilograma (fornecedor)') ON CONFLICT DO NOTHING;"
      "INSERT INTO zorva_mat.material (codigo_material, nome_material, codigo_unidade_medida)"
      " VALUES (900001, 'Farelo de soja ensacado', 'KG'), (900002, 'Luva nitrílica', 'UN');"
      "INSERT INTO zorva_mat.conversao_unidade (codigo_material, unidade_medida_conversao,"
      " fator_conversao) VALUES (900001, 'SC', 25), (900002, 'CX', 12);"
      "INSERT INTO zorva_mat.unidade_equivalente (codigo_material, codigo_unidade_medida)"
      " VALUES (900001, 'KGS')")));
}

}  // namespace

TEST(ItemCadastros, SoNumeroKeepsTheDigitsInTheirOrder) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // `texto` is SQL source pasted into the call, quotes included. That is how the last case passes
  // a real NULL while the one before it passes an empty text; both are expected back as null.
  const struct {
    const char *texto, *esperado;
  } casos[] = {
      {"'8471.30.12'", "84713012"},
      {"'12.345.678/0001-90'", "12345678000190"},
      {"'0044 abc'", "0044"},  // leading zeros stay
      {"'abc'", "<null>"},     // no digit: null, as an empty text
      {"''", "<null>"},
      {"NULL", "<null>"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(value(db.conn(), std::string("SELECT zorva.so_numero(") + c.texto + ")"), c.esperado)
        << c.texto;
}

// Runs both routines over the same material and unit. The quantity is divided by the factor and
// kept to four decimals: 1000 KG in sacks of 25 give 40.0000, and 100 gloves in boxes of 12 give
// 8.3333. The closing insert must fail with SQLSTATE 23514, a check violation; 900001 has no 'CX'
// conversion yet, so a duplicate key cannot be what stops it.
TEST(ItemCadastros, ConversionsTurnStockQuantitiesIntoTheEntryUnitAndBack) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  materiais(db);
  const struct {
    const char *material, *quantidade, *unidade;
    // Results are compared as text, so their scale shows which path was taken: a registered
    // conversion yields "40.0000" and "25.000000", while the fallback hands back the quantity as
    // given, "1000", with a plain factor of "1".
    const char *convertida, *fator;
  } casos[] = {
      {"900001", "1000", "'SC'", "40.0000", "25.000000"},
      {"900001", "10", "'SC'", "0.4000", "25.000000"},
      {"900001", "7", "' sc '", "0.2800", "25.000000"},   // case and blanks
      {"900002", "100", "'CX'", "8.3333", "12.000000"},   // 4 decimals
      {"900002", "20", "'CX'", "1.6667", "12.000000"},    // half away from zero
      {"900001", "1000", "'KG'", "1000", "1"},            // the stock unit
      {"900001", "1000", "'KGS'", "1000", "1"},           // an equivalent unit
      {"900001", "1000", "'CX'", "1000", "1"},            // no conversion into it
      {"900001", "1000", "NULL", "1000", "1"},            // no unit
      {"999999", "1000", "'SC'", "1000", "1"},            // unknown material
      {"900001", "NULL", "'SC'", "<null>", "25.000000"},  // no quantity
  };
  for (const auto& c : casos) {
    // The arguments are joined once so that the failure messages of both checks identify the case
    // by its material, quantity and unit.
    const std::string args = std::string(c.material) + ", " + c.quantidade + ", " + c.unidade;
    EXPECT_EQ(
        value(db.conn(), "SELECT pkg_conta_corrente_estoque.quantidade_convertida(" + args + ")"),
        c.convertida)
        << args;
    // The factor depends on the material and unit alone, which is why the case with a null
    // quantity still expects 25.000000 here although its converted quantity is null.
    EXPECT_EQ(value(db.conn(), std::string("SELECT zorva_mat.f_fator_conversao_compra(") +
                                   c.material + ", " + c.unidade + ")"),
              c.fator)
        << args;
  }
  // A factor of 0 (or below) is refused by the register, so neither routine can divide
  // by zero.
  EXPECT_EQ(failure(db.conn(),
                    "INSERT INTO zorva_mat.conversao_unidade (codigo_material,"
                    " unidade_medida_conversao, fator_conversao) VALUES (900001, 'CX', 0)")
                .sqlState,
            "23514");
}

// One invoice item is taken through the choices from the weakest source to the strongest. The
// steps build on each other: each update stays in force for the expectations after it, so moving
// one changes what the later ones prove.
TEST(ItemCadastros, PurchaseUnitComesFromTheSupplierThenTheNFeThenTheStockUnit) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Gives 900001 its stock unit KG, its 'SC' factor and its 'KGS' equivalence, the three facts
  // that decide below which candidate units are usable.
  materiais(db);
  // Invoice 900001 of supplier 1 with an NF-e whose item 1 is material 900001.
  ASSERT_TRUE(db.exec(QStringLiteral(
      "INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa) VALUES (900001, 1);"
      "INSERT INTO zorva_nfe.item_nota (id_item_nota, id_nota_fiscal, numero_item, unidade)"
      " VALUES (900001, 900001, 1, 'CX');"
      "INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa,"
      " sequencial_categoria_entrada, nota_entrada, data_livro, codigo_indice, codigo_fornecedor,"
      " id_nota_fiscal) VALUES (900001, 1, 1, 900001, DATE '2026-03-10', 1, 1, 900001);"
      "INSERT INTO zorva_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada,"
      " id_item_nota, codigo_material) VALUES (900001, 900001, 900001, 900001)")));
  // Queries the database anew on every call, so each expectation sees the updates made just before
  // it. Both arguments are pasted in as SQL numbers.
  const auto unidade = [&](const char* nota, const char* material) {
    return value(db.conn(),
                 std::string("SELECT zorva_mat.f_unidade_compra(") + nota + ", " + material + ")");
  };
  // The NF-e item says 'CX', a unit that 900001 has no conversion for, so the routine falls
  // through to the material's own KG.
  EXPECT_EQ(unidade("900001", "900001"), "KG") << "NF-e unit without a conversion";
  // Lower case on purpose: the unit must match the registered 'SC' regardless of case, and the
  // answer must be the register's spelling rather than the invoice's.
  ASSERT_TRUE(db.exec(
      QStringLiteral("UPDATE zorva_nfe.item_nota SET unidade = 'sc' WHERE id_item_nota = 900001")));
  EXPECT_EQ(unidade("900001", "900001"), "SC") << "the NF-e's unit, as the register writes it";
  // The supplier's row matches the invoice's supplier 1 and the material, but its unit 'CX' does
  // not convert for 900001. An unusable unit is passed over and does not end the search, so the
  // NF-e's 'SC' still answers.
  ASSERT_TRUE(db.exec(QStringLiteral(
      "INSERT INTO zorva_mat.material_fornecedor (codigo_fornecedor, codigo_material_fornecedor,"
      " codigo_material, codigo_unidade_medida) VALUES (1, 'FS-50', 900001, 'CX')")));
  EXPECT_EQ(unidade("900001", "900001"), "SC") << "the supplier's unit without a conversion";
  // 'KGS' has no factor, just an equivalence to the stock unit, and that is enough to make it
  // usable. The NF-e item still says 'sc', so this step shows that the supplier's unit comes first
  // when both qualify.
  ASSERT_TRUE(db.exec(
      QStringLiteral("UPDATE zorva_mat.material_fornecedor SET codigo_unidade_medida = 'KGS'"
                     " WHERE codigo_material_fornecedor = 'FS-50'")));
  EXPECT_EQ(unidade("900001", "900001"), "KGS") << "the supplier's unit wins";
  // The supplier's 'KGS' row is still there, but without an invoice there is no supplier to look
  // it up by, which leaves the stock unit.
  EXPECT_EQ(unidade("0", "900001"), "KG") << "unknown invoice";
  // The last resort is the material's stock unit, so an unknown material leaves nothing to return
  // even with a valid invoice.
  EXPECT_EQ(unidade("900001", "999999"), "<null>") << "unknown material";
}

TEST(ItemCadastros, ItemViewNamesTheCodesAndDerivesTheOriginRate) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  materiais(db);
  // The registers named by the item (the demo may have them already).
  ASSERT_TRUE(db.exec(QStringLiteral(
      "INSERT INTO zorva_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa)"
      " VALUES (9001, 'Depósito de rações', 1);"
      "INSERT INTO zorva_mat.natureza_operacao (codigo_natureza_operacao, descricao, operacao,"
      " tipo_natureza) VALUES (2101, 'Compra para industrialização', 'E', 'FE')"
      " ON CONFLICT (codigo_natureza_operacao) DO UPDATE SET tipo_natureza = 'FE';"
      "INSERT INTO zorva_fis.situacao_tributaria (codigo_situacao_tributaria, descricao,"
      " codigo_tipo_tributacao) VALUES ('000', 'Tributada integralmente', 1)"
      " ON CONFLICT DO NOTHING;"
      "INSERT INTO zorva_fis.base_credito_pis_cofins VALUES (1, 'Aquisição de bens para"
      " revenda') ON CONFLICT DO NOTHING;"
      "INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa,"
      " sequencial_categoria_entrada, nota_entrada, data_livro, codigo_indice, codigo_fornecedor,"
      " total_produtos, descontos, frete) VALUES (900001, 1, 1, 900001, DATE '2026-03-10', 1,"
      " 1, 1000, 20, 35)")));
  // The view derives a rate when the item's own origin rate is null or 0 and both other rates are
  // nonzero: 18 - 6 = 12.0000. The remaining cases each break one condition. An origin rate of 12
  // gives null, not a repeated 12; a difference of 0 gives null, not 18; an internal rate of 0
  // gives null, not -6.
  const struct {
    int item;
    const char *diferencial, *origem, *interno, *esperado;
  } casos[] = {
      {900001, "6", "NULL", "18", "12.0000"},  // derived: internal − difference
      {900002, "6", "0", "18", "12.0000"},
      {900003, "6", "12", "18", "<null>"},  // the item has its own origin rate
      {900004, "0", "NULL", "18", "<null>"},
      {900005, "6", "NULL", "0", "<null>"},
  };
  // The items differ just in their key and three rates and share the invoice and all other codes,
  // so a different result can come only from the rates.
  for (const auto& c : casos)
    ASSERT_TRUE(db.exec(QString::fromStdString(
        "INSERT INTO zorva_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada,"
        " codigo_material, codigo_almoxarifado, codigo_natureza_operacao,"
        " codigo_situacao_tributaria, codigo_base_credito, diferencial_aliquota,"
        " aliquota_estado_origem, aliquota_icms_interno) VALUES (" +
        std::to_string(c.item) + ", 900001, 900001, 9001, 2101, '000', 1, " + c.diferencial + ", " +
        c.origem + ", " + c.interno + ")")));
  // `aliquotaestadoorigem`, without underscores, is the derived column; the item's stored rate is
  // `aliquota_estado_origem`.
  for (const auto& c : casos)
    EXPECT_EQ(value(db.conn(),
                    "SELECT aliquotaestadoorigem FROM zorva_mat.v_item_entrada"
                    " WHERE sequencial_item_entrada = " +
                        std::to_string(c.item)),
              c.esperado)
        << c.item;
  // concat_ws skips nulls, so a name the view fails to find shortens the text instead of leaving
  // an empty place between bars. Descriptions already in the demo registers are kept by the
  // inserts above, so the expected texts must agree with those too.
  EXPECT_EQ(value(db.conn(),
                  "SELECT concat_ws('|', nome_material, utiliza_lote_validade, nome_almoxarifado,"
                  " descricao_natureza_operacao, operacao, tipo_natureza,"
                  " descricao_situacao_tributaria, codigo_tipo_tributacao, descricao_base_credito,"
                  " codigo_empresa, codigo_fornecedor, total_produtos_nota, descontos_nota,"
                  " frete_nota) FROM zorva_mat.v_item_entrada WHERE sequencial_item_entrada = "
                  "900001"),
            "Farelo de soja ensacado|N|Depósito de rações|Compra para industrialização|E|FE|"
            "Tributada integralmente|1|Aquisição de bens para revenda|1|1|1000.00|20.00|35.00");
}

// The demo's stock items carry what the item editor would leave in them: values from
// their bases and rates, totals from goods, IPI and ST, quantities that convert through
// the registers, codes the item checks accept; and every kind of taxation is there.
TEST(ItemCadastros, DemoItemsKeepTheItemEditorsRules) {
  REQUIRE_DATABASE();
  // No materials or items are added in this test, so the rules and the exact list of situations
  // below judge the demo data alone.
  testing_support::TestDatabase db;
  const struct {
    // The condition selects the items that break the rule. A comparison with null is not true and
    // selects nothing, hence the coalesce around optional values such as the ST amount: without
    // it, items with no ST would escape the check of the total. In the DIFAL rule, a base of 1000
    // with rates 12 and 18 gives 73.17 under form 'D' (880 / 0.82 x 0.18 - 120) and 60.00
    // otherwise.
    const char *regra, *violacao;  // a condition on zorva_mat.v_item_entrada i
  } regras[] = {
      {"total = goods + IPI + ST",
       "i.valor_total <> i.valor_mercadoria + i.valor_ipi + coalesce(i.valor_icms_st, 0)"},
      {"ICMS = base x rate less the deferred share",
       "i.valor_icms_nfe <> round(i.base_calculo_icms * i.icms / 100"
       " * (1 - coalesce(i.icms_diferido, 0) / 100), 2)"},
      {"IPI, PIS and COFINS = base x rate",
       "i.valor_ipi_nfe <> round(i.base_calculo_ipi * i.ipi / 100, 2)"
       " OR i.valor_pis_nfe <> round(i.base_calculo_pis * i.aliquota_percentual_pis / 100, 2)"
       " OR i.valor_cofins_nfe <> round(i.base_calculo_cofins * i.aliquota_percentual_cofins / "
       "100, "
       "2)"},
      {"the purchase unit, its factor and the stock quantity agree",
       "i.codigo_unidade_medida <> zorva_mat.f_unidade_compra(i.sequencial_nota_entrada, "
       "i.codigo_material)"
       " OR i.quantidade_und <> i.quantidade_conversao"
       " * zorva_mat.f_fator_conversao_compra(i.codigo_material, i.codigo_unidade_medida)"
       " OR i.quantidade <> pkg_conta_corrente_estoque.quantidade_convertida(i.codigo_material,"
       " i.quantidade_und, i.unidade_entrada)"},
      {"an entry CFOP of the partner's direction",
       "i.operacao <> 'E' OR i.tipo_natureza <> (SELECT CASE WHEN f.uf = e.uf THEN 'DE'"
       " WHEN f.uf = 'EX' THEN 'EI' ELSE 'FE' END FROM zorva_mat.nota_entrada n"
       " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
       " JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
       " WHERE n.sequencial_nota_entrada = i.sequencial_nota_entrada)"},
      {"a known situation of each tax, a classified NCM, the CFOP's credit base and type",
       "i.descricao_situacao_tributaria IS NULL OR i.descricao_situacao_ipi IS NULL"
       " OR i.descricao_situacao_pis_cofins IS NULL OR NOT EXISTS (SELECT 1 FROM"
       " zorva_fis.classificacao_fiscal c WHERE zorva.so_numero(c.codigo_ncm) = i.ncm)"
       " OR NOT EXISTS (SELECT 1 FROM zorva_fis.base_credito_cfop b WHERE "
       "b.codigo_natureza_operacao"
       " = i.codigo_natureza_operacao AND b.codigo_base_credito = i.codigo_base_credito)"
       " OR NOT EXISTS (SELECT 1 FROM zorva_fis.tipo_credito_cfop t WHERE "
       "t.codigo_natureza_operacao"
       " = i.codigo_natureza_operacao AND t.codigo_tipo_credito = i.codigo_tipo_credito)"},
      {"ST only and always under a substitution situation",
       "(SELECT s.substituicao_tributaria FROM zorva_fis.situacao_tributaria s"
       " WHERE s.codigo_situacao_tributaria = i.codigo_situacao_tributaria)"
       " <> CASE WHEN i.valor_icms_st > 0 AND i.base_calculo_icms_st > 0 AND i.aliquota_icms_st > 0"
       " THEN 1 ELSE 0 END"},
      {"a reduction exactly where the situation reduces",
       "(i.reducao_icms > 0) <> (SELECT s.codigo_tipo_reducao > 0 FROM "
       "zorva_fis.situacao_tributaria "
       "s"
       " WHERE s.codigo_situacao_tributaria = i.codigo_situacao_tributaria)"},
      {"DIFAL: the rate difference on the ICMS base by the item's form",
       "i.base_diferencial_aliquota IS NOT NULL AND (i.diferencial_aliquota <> "
       "i.aliquota_icms_interno - i.aliquota_estado_origem"
       " OR i.valor_diferencial_aliquota <> CASE WHEN i.forma_calculo_difal = 'D'"
       " THEN round((i.base_calculo_icms - i.base_calculo_icms * i.aliquota_estado_origem / 100)"
       " / (1 - i.aliquota_icms_interno / 100) * i.aliquota_icms_interno / 100"
       " - i.base_calculo_icms * i.aliquota_estado_origem / 100, 2)"
       " ELSE round(i.base_calculo_icms * i.diferencial_aliquota / 100, 2) END)"},
  };
  for (const auto& r : regras) {
    // The check itself reports just a count of offending items, so the trace is what tells which
    // rule failed.
    SCOPED_TRACE(r.regra);
    // The condition goes in last and unbracketed. Several rules are chains of OR, so anything
    // appended after it with AND would bind to the final term alone.
    EXPECT_EQ(
        value(db.conn(),
              std::string("SELECT count(*) FROM zorva_mat.v_item_entrada i WHERE ") + r.violacao),
        "0");
  }
  // taxed, reduced, exempt, deferred, ST, charged before, DIFAL and imported items
  EXPECT_EQ(value(db.conn(),
                  "SELECT string_agg(DISTINCT codigo_situacao_tributaria, ' ' ORDER BY"
                  " codigo_situacao_tributaria) FROM zorva_mat.item_entrada"),
            "000 010 020 040 051 060 090 100");
  // All four codes must occur for the distinct count to reach 4, and 2556 counts only through an
  // item that has a rate-difference value above zero.
  EXPECT_EQ(value(db.conn(),
                  "SELECT count(DISTINCT codigo_natureza_operacao) FROM zorva_mat.item_entrada"
                  " WHERE codigo_natureza_operacao IN (2556, 3102, 1403, 2403)"
                  " AND (codigo_natureza_operacao <> 2556 OR valor_diferencial_aliquota > 0)"),
            "4");
}
