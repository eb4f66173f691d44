// Stored routines of the invoice header editor: totals, apportionment of the header
// values over the items, tax-line consistency, the chart of accounts, distribution
// tables and the supplies flag. Each test builds its own small invoice (keys from
// 900001) on top of the demo registers and calls the routines as the application does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// An invoice of company 1 (category 1 goods, 5 freight/services) with the header
// values given; its items are added with item().
void nota(testing_support::TestDatabase& db, int key, const std::string& descontos = "0",
          const std::string& frete = "0", const std::string& despesas = "0", int categoria = 1,
          const std::string& total = "0") {
  // Both total_produtos and valor_total take the one total given, so a figure typed here stays
  // recognisable until a routine replaces it. Amounts are spliced in as SQL text. A failed
  // ASSERT_TRUE only leaves this helper, and the calling test runs on.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      "INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa,"
      " sequencial_categoria_entrada, nota_entrada, data_livro, codigo_indice, descontos, frete,"
      " despesas_acessorias, total_produtos, valor_total) VALUES (" +
      std::to_string(key) + ", 1, " + std::to_string(categoria) + ", " + std::to_string(key) +
      ", DATE '2026-03-10', 1, " + descontos + ", " + frete + ", " + despesas + ", " + total +
      ", " + total + ")")));
}

// The amounts are SQL text, so a caller can tell "NULL" (the document gave no value) from "0" (it
// gave zero). valor_ipi_nfe and valor_icms_st are NULL unless the case sets them. The invoice
// notaKey should be inserted first with nota().
void item(testing_support::TestDatabase& db, int itemKey, int notaKey,
          const std::string& mercadoria, const std::string& ipi = "0",
          const std::string& ipiNfe = "NULL", const std::string& st = "NULL",
          const std::string& extra = "") {
  // Every item gets CFOP 1102 and starts with its three manual-tax flags at 1, so that the
  // apportionment test can see them go back to 0.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      "INSERT INTO zorva_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada,"
      " valor_mercadoria, valor_ipi, valor_ipi_nfe, valor_icms_st, codigo_natureza_operacao,"
      " tributacao_alterada_manual, liberado_valor_icms_nfe, liberado_valor_pis_nfe) VALUES (" +
      std::to_string(itemKey) + ", " + std::to_string(notaKey) + ", " + mercadoria + ", " + ipi +
      ", " + ipiNfe + ", " + st + ", 1102, 1, 1, 1)" + extra)));
}

// Reads the five header totals as one text in the order products, services, IPI, ST, invoice
// total. The numbers keep the decimals of their columns, so expected texts must say 0.00 and not
// 0. One null column would make the whole text null, since || with null gives null.
std::string totais(PGconn* c, int key) {
  return value(
      c,
      "SELECT total_produtos || '|' || valor_servico || '|' || valor_ipi || '|' || "
      "substituicao_icms"
      " || '|' || valor_total FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " +
          std::to_string(key));
}

}  // namespace

// Calls atualiza_nota_entrada on invoices whose totals were typed as 999.00 and compares the
// stored result. The expected total is products + services + IPI + ST + freight + expenses -
// discounts. In the first case that is 150.00 + 10.00 + 7.50 + 20 + 3 - 5 = 185.50.
TEST(NotaEntradaRotinas, AtualizaNotaEntradaRecomputesTotalsFromTheStockItems) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Fields are SQL text in the order in which item() takes them. ipiNfe is the IPI of the document
  // and replaces ipi when not null: 8.10 against 8.00 gives a total of 88.10 in the second case.
  struct Item {
    const char *mercadoria, *ipi, *ipiNfe, *st;
  };
  // The last case has no items, and its freight of 15 must not be added either: the typed 999.00
  // stays as the total.
  const struct {
    const char* caso;
    int categoria;
    const char *descontos, *frete, *despesas;
    std::vector<Item> itens;
    const char* esperado;  // total_produtos|valor_servico|valor_ipi|substituicao_icms|valor_total
  } casos[] = {
      {"goods, IPI and ST",
       1,
       "5",
       "20",
       "3",
       {{"100.00", "10.00", "NULL", "NULL"}, {"50.00", "0", "NULL", "7.50"}},
       "150.00|0.00|10.00|7.50|185.50"},
      {"the document's IPI wins over the computed one",
       1,
       "0",
       "0",
       "0",
       {{"80.00", "8.00", "8.10", "NULL"}},
       "80.00|0.00|8.10|0.00|88.10"},
      {"freight/services category: items are services",
       5,
       "0",
       "0",
       "0",
       {{"300.00", "0", "NULL", "NULL"}},
       "0.00|300.00|0.00|0.00|300.00"},
      {"without stock items the typed totals stay",
       1,
       "0",
       "15",
       "0",
       {},
       "999.00|0.00|0.00|0.00|999.00"},
  };
  // All cases share one database, so both counters run on through the whole table and no case
  // meets the rows of another.
  int key = 900001, itemKey = 900001;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // 999.00 matches no sum of the items, so it can only survive where the routine left the header
    // alone.
    nota(db, key, c.descontos, c.frete, c.despesas, c.categoria, "999.00");
    for (const auto& i : c.itens) item(db, itemKey++, key, i.mercadoria, i.ipi, i.ipiNfe, i.st);
    // The session belongs to joao, who may not edit invoice headers himself (see the last test of
    // this file). The routine must still write the totals for him.
    Conn s = appSession(db, "joao");
    call(s.get(), "zorva_mat.atualiza_nota_entrada", std::to_string(key));
    EXPECT_EQ(totais(s.get(), key), c.esperado);
    // running it again changes nothing
    call(s.get(), "zorva_mat.atualiza_nota_entrada", std::to_string(key));
    EXPECT_EQ(totais(s.get(), key), c.esperado);
    ++key;
  }
  Conn s = appSession(db, "joao");
  call(s.get(), "zorva_mat.atualiza_nota_entrada", "0");  // unknown key: nothing, no error
}

// Each header value is split over the items in proportion to valor_mercadoria and rounded to cents
// per item. What the rounding leaves over or takes too much is settled on the largest item, the
// lowest key winning a tie, so the parts add up to the header value exactly.
TEST(NotaEntradaRotinas, GeraRateioItensSpreadsHeaderValuesAndWithdrawsManualTaxes) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // In the second case the discount of 0.05 over 10, 40, 20 and 30 rounds to 0.01, 0.02, 0.01 and
  // 0.02, one cent too much. The largest item gives it back and ends at 0.01. With no goods value
  // there is no proportion to use, so the first item takes all 9.99.
  const struct {
    const char* caso;
    const char *descontos, *frete, *despesas;
    std::vector<const char*> mercadorias;
    const char* esperado;  // per item, by key: desconto_nota/valor_frete/despesas_acessorias
  } casos[] = {
      {"equal items: the cent left goes to the first",
       "10.00",
       "0",
       "0",
       {"100.00", "100.00", "100.00"},
       "3.34/0.00/0.00 3.33/0.00/0.00 3.33/0.00/0.00"},
      {"the rounding difference goes to the largest item",
       "0.05",
       "1.00",
       "0.10",
       {"10.00", "40.00", "20.00", "30.00"},
       "0.01/0.10/0.01 0.01/0.40/0.04 0.01/0.20/0.02 0.02/0.30/0.03"},
      {"values back to zero clear the parts",
       "0",
       "0",
       "0",
       {"70.00", "30.00"},
       "0.00/0.00/0.00 0.00/0.00/0.00"},
      {"no goods value: everything on the first item",
       "9.99",
       "0",
       "0",
       {"0", "0"},
       "9.99/0.00/0.00 0.00/0.00/0.00"},
  };
  int key = 900001, itemKey = 900001;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The total is left at its default of 0, so the header total checked after the loop can only
    // come from the routine.
    nota(db, key, c.descontos, c.frete, c.despesas);
    for (const char* m : c.mercadorias) item(db, itemKey++, key, m);
    // a part left from an earlier apportionment is overwritten
    db.exec(QString("UPDATE zorva_mat.item_entrada SET desconto_nota = 77 WHERE "
                    "sequencial_nota_entrada = %1")
                .arg(key));
    Conn s = appSession(db, "maria");
    call(s.get(), "pkg_tributacao_entrada.gera_rateio_itens", std::to_string(key));
    const std::string k = std::to_string(key);
    // The parts are joined in key order, which is the order in which the case lists its goods
    // values. They must replace the 77 written above, even where the new discount is zero.
    EXPECT_EQ(value(s.get(),
                    "SELECT string_agg(desconto_nota || '/' || valor_frete || '/' || "
                    "despesas_acessorias, ' '"
                    " ORDER BY sequencial_item_entrada) FROM zorva_mat.item_entrada"
                    " WHERE sequencial_nota_entrada = " +
                        k),
              c.esperado);
    // item() set all three flags to 1, so a count of 0 shows that the routine withdrew them from
    // each item of the invoice. A comparison with null is not true in SQL, hence the separate IS
    // NULL test for tributacao_alterada_manual.
    EXPECT_EQ(
        value(s.get(),
              "SELECT count(*) FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = " + k +
                  " AND (tributacao_alterada_manual <> 0 OR liberado_valor_icms_nfe <> 0"
                  "      OR liberado_valor_pis_nfe <> 0 OR tributacao_alterada_manual IS NULL)"),
        "0");
    // Keys follow the order of the table, so the invoice 900002 read after the loop is the second
    // case: 100.00 - 0.05 + 1.00 + 0.10 = 101.05.
    ++key;
  }
  // The header total follows the items after the apportionment.
  EXPECT_EQ(totais(db.conn(), 900002), "100.00|0.00|0.00|0.00|101.05");
  Conn s = appSession(db, "joao");
  call(s.get(), "pkg_tributacao_entrada.gera_rateio_itens", "0");  // unknown invoice: nothing
}

// validar_nota_imposto is held to two rules: a taxed line must have base x rate as its value, and
// the lines of each tax must match the items in base and value. It raises an error with the
// figures of the mismatch and passes silently otherwise.
TEST(NotaEntradaRotinas, ValidarNotaImpostoRefusesLinesThatDisagreeWithBaseRateOrItems) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Two stock items of CFOP 1102 that credit their taxes: ICMS 18% on 100.00 + 50.00,
  // IPI 10% on 100.00, PIS 1.65% each (1.65 + 0.83 = 2.48, while 150 x 1.65% = 2.475
  // rounds to 2.48 too).
  const char* fixture = R"sql(
    INSERT INTO zorva_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao)
    VALUES ('000', 'Tributada integralmente', 1)
    ON CONFLICT (codigo_situacao_tributaria) DO UPDATE SET codigo_tipo_tributacao = 1;
    UPDATE zorva.config_zorva SET recupera_ipi = 1;
    UPDATE zorva_mat.item_entrada SET codigo_situacao_tributaria = '000', credita_icms = 1,
           situacao_tributaria_ipi = '00', credita_ipi = 1, situacao_tributaria_pis = '50', credita_pis = 1,
           valor_icms_nfe = CASE sequencial_item_entrada WHEN 900001 THEN 18.00 ELSE 9.00 END,
           base_calculo_ipi = CASE sequencial_item_entrada WHEN 900001 THEN 100.00 END,
           base_calculo_pis = valor_mercadoria,
           valor_pis_nfe = CASE sequencial_item_entrada WHEN 900001 THEN 1.65 ELSE 0.83 END
     WHERE sequencial_nota_entrada = 900001;
    INSERT INTO zorva_mat.tributacao_entrada
      (sequencial_tributacao_entrada, sequencial_nota_entrada, codigo_tipo_imposto, codigo_tipo_tributacao,
       codigo_natureza_operacao, base_calculo, aliquota, imposto_creditado)
    VALUES (900001, 900001, 1, 1, 1102, 150.00, 18, 27.00),
           (900002, 900001, 2, 1, 1102, 100.00, 10, 10.00),
           (900003, 900001, 3, 1, 1102, 150.00, 1.65, 2.48);
  )sql";
  // Each case breaks one rule and leaves the other figures alone. With two items the tolerance is
  // 0.02, so ICMS of 27.02 passes against 27.00, and the item moves to 9.02 to keep the sums
  // equal. IPI of 12.00 on 120.00 is right as a line but the items hold 10.00. The line of type 3
  // passes with value 0 although 40 x 18% would be 7.20. ICMS ST exists on an item only, so a tax
  // without lines must be compared as well, as 0,00.
  const struct {
    const char* caso;
    const char* mudanca;   // applied to the consistent invoice, undone afterwards
    const char* mensagem;  // "" passes
  } casos[] = {
      {"consistent lines", "", ""},
      {"one cent per summarised item is rounding",
       "UPDATE zorva_mat.tributacao_entrada SET imposto_creditado = 27.02 WHERE "
       "sequencial_tributacao_entrada = 900001;"
       "UPDATE zorva_mat.item_entrada SET valor_icms_nfe = 9.02 WHERE sequencial_item_entrada = "
       "900002",
       ""},
      {"value off base x rate",
       "UPDATE zorva_mat.tributacao_entrada SET imposto_creditado = 25.00 WHERE "
       "sequencial_tributacao_entrada = 900001",
       "Tributação inconsistente: ICMS Tributado (CFOP 1102) com base 150,00 e alíquota 18,0000% "
       "deve ter valor 27,00, "
       "mas está com 25,00. Corrija a tributação da nota."},
      {"rate changed without the value",
       "UPDATE zorva_mat.tributacao_entrada SET aliquota = 5 WHERE sequencial_tributacao_entrada = "
       "900002",
       "Tributação inconsistente: IPI Tributado (CFOP 1102) com base 100,00 e alíquota 5,0000% "
       "deve ter valor 5,00, "
       "mas está com 10,00. Corrija a tributação da nota."},
      {"exempt and other lines carry no rate rule",
       "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto, "
       "codigo_tipo_tributacao,"
       " codigo_natureza_operacao, base_calculo, aliquota, imposto_creditado) VALUES (900001, 1, "
       "3, 1102, 40, 18, 0)",
       ""},
      {"lines consistent in themselves but not with the items",
       "UPDATE zorva_mat.tributacao_entrada SET base_calculo = 120.00, imposto_creditado = 12.00"
       " WHERE sequencial_tributacao_entrada = 900002",
       "Tributação inconsistente: o valor de IPI das linhas de impostos (12,00) não confere com a "
       "soma dos itens "
       "da nota (10,00). Corrija a tributação da nota."},
      {"base of the items differs",
       "UPDATE zorva_mat.item_entrada SET base_calculo_pis = 60 WHERE sequencial_item_entrada = "
       "900002",
       "Tributação inconsistente: a base de cálculo de PIS das linhas de impostos (150,00) não "
       "confere com a soma dos "
       "itens da nota (160,00). Corrija a tributação da nota."},
      {"an item's value without a tax line",
       "UPDATE zorva_mat.item_entrada SET valor_icms_st = 4.50 WHERE sequencial_item_entrada = "
       "900001",
       "Tributação inconsistente: o valor de ICMS Substituição Tributária das linhas de impostos "
       "(0,00) não confere "
       "com a soma dos itens da nota (4,50). Corrija a tributação da nota."},
  };
  // The invoice and its items must exist before the fixture runs: its UPDATE fills the tax columns
  // of rows already there, and its tax lines refer to invoice 900001.
  nota(db, 900001);
  // The item keys matter here, because the fixture picks the values of each item by key. Only
  // 900001 gets an IPI base; the CASE has no ELSE, so that of 900002 becomes null.
  item(db, 900001, 900001, "100.00", "10.00");
  item(db, 900002, 900001, "50.00");
  ASSERT_TRUE(db.exec(fixture));
  Conn s = appSession(db, "maria");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Each case runs in a transaction that is rolled back at its end, so the next one starts again
    // from the consistent invoice.
    query(s.get(), "BEGIN");
    if (*c.mudanca) query(s.get(), c.mudanca);
    if (*c.mensagem) {
      // In PostgreSQL an error makes the rest of the transaction unusable. Going back to this
      // savepoint lets mensagem_erro be called afterwards within the same transaction.
      query(s.get(), "SAVEPOINT v");
      const Failure f = failure(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(900001)");
      // P0001 is the state of an error raised by a routine with RAISE EXCEPTION. It tells the
      // intended refusal from a failure of the SQL itself, such as a constraint.
      EXPECT_EQ(f.sqlState, "P0001");
      EXPECT_EQ(f.primary, c.mensagem);
      query(s.get(), "ROLLBACK TO v");
      // the error window shows the message as raised
      EXPECT_EQ(call(s.get(), "pkg_erro.mensagem_erro", f.full), c.mensagem);
    } else {
      // The routine shows agreement by not raising an error, so there is no result to compare.
      query(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(900001)");
    }
    // Also undoes the change of a case that was refused, since the savepoint was set after it.
    query(s.get(), "ROLLBACK");
  }
}

// possui_filhos returns the number of direct children and not a yes or no: account 900001 has five
// accounts below it but answers 2. A leaf, an unknown code and null give 0.
TEST(NotaEntradaRotinas, PossuiFilhosTellsLeavesFromGroups) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // The tree is 93 with the children 931 and 932; 931 holds 9311 and 9312, and 932 holds 9321. The
  // tests use the keys 900001 to 900006, not these account numbers.
  ASSERT_TRUE(db.exec(R"sql(
    INSERT INTO zorva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, codigo_conta_contabil_pai)
    VALUES (900001, 1, 93, 'DESPESAS', NULL),
           (900002, 1, 931, 'DESPESAS ADMINISTRATIVAS', 900001),
           (900003, 1, 9311, 'MATERIAL DE ESCRITÓRIO', 900002),
           (900004, 1, 9312, 'ENERGIA ELÉTRICA', 900002),
           (900005, 1, 932, 'DESPESAS COMERCIAIS', 900001),
           (900006, 1, 9321, 'FRETES SOBRE VENDAS', 900005);
  )sql"));
  // The last code belongs to no account of the fixture and must answer like a leaf, without an
  // error.
  const struct {
    const char* conta;
    const char* filhos;
  } casos[] = {
      {"900001", "2"}, {"900002", "2"}, {"900003", "0"}, {"900006", "0"}, {"123456789", "0"}};
  Conn s = appSession(db, "ana");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.conta);
    EXPECT_EQ(call(s.get(), "pkg_conta_contabil.possui_filhos", c.conta), c.filhos);
  }
  EXPECT_EQ(value(s.get(), "SELECT pkg_conta_contabil.possui_filhos(NULL)"), "0");
  // an account moved to another parent changes both answers
  ASSERT_TRUE(
      db.exec("UPDATE zorva_fis.conta_contabil SET codigo_conta_contabil_pai = 900005"
              " WHERE codigo_conta_contabil = 900004"));
  // Account 900004 left 900002, which goes from 2 children to 1, and joined 900005, which goes
  // from 1 to 2. This session already asked about 900002 before the move, so the answer must be
  // counted anew on each call.
  EXPECT_EQ(call(s.get(), "pkg_conta_contabil.possui_filhos", "900002"), "1");
  EXPECT_EQ(call(s.get(), "pkg_conta_contabil.possui_filhos", "900005"), "2");
}

// incluir_nota_entrada_custo takes the invoice total, subtracts the manual lines (origin M) and
// spreads the rest by the percentages of the table as lines of origin T. Earlier T lines are
// replaced and M lines are never touched. Example: 1000.00 - 100.00 leaves 900.00, and 50/25/25%
// give 450.00, 225.00 and 225.00.
TEST(NotaEntradaRotinas, IncluirNotaEntradaCustoDistributesTheRemainderByTheTable) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Tables 900001 and 900002 are usable: one belongs to company 1, the other has no company and so
  // serves any. The other four each have one reason for refusal: inactive, percentages adding up
  // to 60, company 2, and no items.
  ASSERT_TRUE(db.exec(R"sql(
    INSERT INTO zorva_ger.empenho (codigo_empenho, descricao) VALUES (900001, 'A'), (900002, 'B'), (900003, 'C');
    INSERT INTO zorva_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (900001, 'X');
    INSERT INTO zorva_ger.tabela_rateio (id_tabela_rateio, descricao, codigo_empresa, ativa) VALUES
      (900001, 'METADE E QUARTOS', 1, 1), (900002, 'TERÇOS', NULL, 1), (900003, 'INATIVA', NULL, 0),
      (900004, 'INCOMPLETA', NULL, 1), (900005, 'OUTRA EMPRESA', 2, 1), (900006, 'VAZIA', NULL, 1);
    INSERT INTO zorva_ger.tabela_rateio_item (id_tabela_rateio_item, id_tabela_rateio, codigo_empenho, codigo_objeto_custo, percentual) VALUES
      (900001, 900001, 900001, 900001, 50), (900002, 900001, 900002, NULL, 25), (900003, 900001, 900003, NULL, 25),
      (900004, 900002, 900001, NULL, 33.33), (900005, 900002, 900002, NULL, 33.34), (900006, 900002, 900003, NULL, 33.33),
      (900007, 900003, 900001, NULL, 100), (900008, 900004, 900001, NULL, 60), (900009, 900005, 900001, NULL, 100);
  )sql"));
  // The distribution works from the stored valor_total, so the total is typed here and no stock
  // items are needed.
  nota(db, 900001, "0", "0", "0", 1, "1000.00");
  nota(db, 900002, "0", "0", "0", 1, "10.00");
  ASSERT_TRUE(
      db.exec("INSERT INTO zorva_mat.nota_entrada_custo (sequencial_nota_entrada, codigo_empenho, "
              "valor, origem)"
              " VALUES (900001, 900003, 100.00, 'M')"));
  // The text ends with the equals sign so that the invoice key can be appended. A missing cost
  // object is shown as "-", since a null would drop the line from the aggregate. Sorting by origin
  // puts the manual line first, then the table's lines by their id.
  const char* linhas =
      "SELECT string_agg(origem || ':' || codigo_empenho || ':' || "
      "coalesce(codigo_objeto_custo::text, '-') || ':' || valor,"
      " ' ' ORDER BY origem, id_nota_entrada_custo) FROM zorva_mat.nota_entrada_custo WHERE "
      "sequencial_nota_entrada = ";
  Conn s = appSession(db, "maria");
  // The cases build on each other and must keep this order: the second and third find the T lines
  // of the case before. In the last one 33.33, 33.34 and 33.33% of 10.00 all round to 3.33, and
  // the missing cent goes to the share of 33.34%.
  const struct {
    const char *caso, *tabela, *nota, *linhas;
  } casos[] = {
      {"the remainder after the manual line", "900001", "900001",
       "M:900003:-:100.00 T:900001:900001:450.00 T:900002:-:225.00 T:900003:-:225.00"},
      {"applied again: its own lines are replaced", "900001", "900001",
       "M:900003:-:100.00 T:900001:900001:450.00 T:900002:-:225.00 T:900003:-:225.00"},
      {"another table replaces the first one", "900002", "900001",
       "M:900003:-:100.00 T:900001:-:299.97 T:900002:-:300.06 T:900003:-:299.97"},
      {"the cent of rounding goes to the largest share", "900002", "900002",
       "T:900001:-:3.33 T:900002:-:3.34 T:900003:-:3.33"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    query(s.get(), std::string("SELECT pkg_tabela_rateio_item.incluir_nota_entrada_custo(") +
                       c.tabela + ", " + c.nota + ")");
    EXPECT_EQ(value(s.get(), linhas + std::string(c.nota)), c.linhas);
  }
  // One case for each refusal, with the full message. Apart from the unknown invoice, all use
  // invoice 900001, which still has a balance to distribute, so the table is the only reason to
  // refuse.
  const struct {
    const char *tabela, *nota, *mensagem;
  } erros[] = {
      {"900099", "900001", "Tabela de rateio 900099 não cadastrada!"},
      {"900003", "900001", "A tabela de rateio 900003 - INATIVA está inativa!"},
      {"900004", "900001",
       "Os percentuais da tabela de rateio 900004 - INCOMPLETA somam 60,0000%, e devem somar "
       "100%!"},
      {"900005", "900001",
       "A tabela de rateio 900005 - OUTRA EMPRESA pertence a outra empresa (2) e não pode ser "
       "usada nesta nota!"},
      {"900006", "900001", "A tabela de rateio 900006 - VAZIA não possui itens!"},
      {"900001", "900099", "Nota de entrada 900099 não encontrada!"},
  };
  for (const auto& e : erros) {
    SCOPED_TRACE(e.mensagem);
    // No transaction is open here, so a failed call undoes only itself and the session can go on
    // with the next case.
    const Failure f =
        failure(s.get(), std::string("SELECT pkg_tabela_rateio_item.incluir_nota_entrada_custo(") +
                             e.tabela + ", " + e.nota + ")");
    EXPECT_EQ(f.primary, e.mensagem);
  }
  // Nothing left: the manual lines already cover the invoice; the lines stay as they were.
  ASSERT_TRUE(db.exec(
      "UPDATE zorva_mat.nota_entrada_custo SET valor = 10.00 WHERE sequencial_nota_entrada = 900002"
      " AND origem = 'T'; UPDATE zorva_mat.nota_entrada_custo SET origem = 'M'"
      " WHERE sequencial_nota_entrada = 900002"));
  // The lines of invoice 900002 were first set to 10.00 each and then turned into manual ones.
  // Three of them make 30.00 against a total of 10.00, so nothing remains for the table.
  EXPECT_EQ(
      failure(s.get(), "SELECT pkg_tabela_rateio_item.incluir_nota_entrada_custo(900001, 900002)")
          .primary,
      "Não há saldo a ser distribuído na nota: valor da nota 10,00, já distribuído 30,00!");
  EXPECT_EQ(value(s.get(), linhas + std::string("900002")),
            "M:900001:-:10.00 M:900002:-:10.00 M:900003:-:10.00");
}

// The supplies flag is a setting of the database session: set_nota_suprimento writes it and
// pkg_zorva.get_nota_suprimento reads it back.
TEST(NotaEntradaRotinas, SetNotaSuprimentoIsPerSession) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Both sessions log in as the same user, so a flag kept per user and not per session would show
  // up in the second one.
  Conn a = appSession(db, "maria");
  Conn b = appSession(db, "maria");
  const char* flag = "SELECT pkg_zorva.get_nota_suprimento()";
  // Null counts as off. The table ends with 1 on purpose: the last check of the test expects
  // session a to have the flag still on.
  const struct {
    const char *definido, *esperado;
  } casos[] = {{"1", "1"}, {"0", "0"}, {"NULL", "0"}, {"1", "1"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.definido);
    query(a.get(), std::string("SELECT pkg_nota_entrada.set_nota_suprimento(") + c.definido + ")");
    // The flag is read in both sessions after each change: a must follow, and b must stay at 0.
    EXPECT_EQ(value(a.get(), flag), c.esperado);
    EXPECT_EQ(value(b.get(), flag), "0");
  }
  // a rollback of the transaction that set it undoes it, as for any session setting
  query(b.get(), "BEGIN");
  query(b.get(), "SELECT pkg_nota_entrada.set_nota_suprimento(1)");
  query(b.get(), "ROLLBACK");
  EXPECT_EQ(value(b.get(), flag), "0");
  // The rollback in session b must not reach the value that session a set earlier.
  EXPECT_EQ(value(a.get(), flag), "1");
}

// A change of an invoice header needs the update right of the invoice list, whatever
// window the session recorded as current; the recalculation of the totals is not the
// user's change and runs for anyone.
TEST(NotaEntradaRotinas, UpdatingAnInvoiceNeedsTheListsUpdateRight) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // The typed total of 10.00 differs from the item's 25.00, so the recalculation at the end of the
  // test has something to change.
  nota(db, 900001, "0", "0", "0", 1, "10.00");
  item(db, 900001, 900001, "25.00");
  const std::string atualiza =
      "UPDATE zorva_mat.nota_entrada SET observacoes = 'alterada'"
      " WHERE sequencial_nota_entrada = 900001";
  // The right is looked up for the user and the invoice list, not for the window: joao is refused
  // with no window, with the detail window and with an unrelated one. ana passes because a user
  // without any rights rows is not restricted.
  const struct {
    const char* usuario;
    const char* janela;  // recorded as the session's current window (none when null)
    bool permitido;
  } casos[] = {
      {"joao", nullptr, false},           {"joao", "TF_NotasEntradaDetalhe", false},
      {"joao", "TF_Titulo_Pagar", false},                          // a window without rows of his
      {"maria", "TF_NotasEntrada", true}, {"ana", nullptr, true},  // no rights rows: allowed
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.usuario) + " " + (c.janela ? c.janela : "-"));
    // The reset goes through db and not through the user's session, as joao would be refused here.
    // Without it the text written by an allowed case would remain for the next one.
    ASSERT_TRUE(
        db.exec("UPDATE zorva_mat.nota_entrada SET observacoes = NULL WHERE "
                "sequencial_nota_entrada = 900001"));
    Conn s = appSession(db, c.usuario);
    // Without this call the session has no current window recorded, which is a case of its own.
    if (c.janela) query(s.get(), std::string("SELECT pkg_zorva.set_form('") + c.janela + "')");
    if (c.permitido) {
      query(s.get(), atualiza);
    } else {
      const Failure f = failure(s.get(), atualiza);
      EXPECT_EQ(f.sqlState, "P0001");
      // The name is fixed in the text because joao is the user of all refused cases. The message
      // shows it in capitals.
      EXPECT_EQ(f.primary, "Usuário JOAO sem permissão para alterar notas de entrada!");
    }
    // Read over another connection than the one that made the change, so it sees what was
    // committed. After a refusal the column must still be null, shown as "-".
    EXPECT_EQ(value(db.conn(),
                    "SELECT coalesce(observacoes, '-') FROM zorva_mat.nota_entrada"
                    " WHERE sequencial_nota_entrada = 900001"),
              c.permitido ? "alterada" : "-");
  }
  // The totals follow the items also when the recalculation runs in JOAO's session.
  Conn s = appSession(db, "joao");
  call(s.get(), "zorva_mat.atualiza_nota_entrada", "900001");
  // 25.00 is the item's value and replaces the typed 10.00, although joao was refused each update
  // of the same invoice above.
  EXPECT_EQ(totais(db.conn(), 900001), "25.00|0.00|0.00|0.00|25.00");
}
