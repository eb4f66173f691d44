// The tax lines of an invoice's livestock, description, service and customer-return items
// (pkg_tributacao_entrada.gera_tributacao_resumida and gera_trib_gado_avulsa): each kind
// of invoice as a small invoice (keys from 910000) with the lines it must give and the
// entry-book split of its accounting value; then replacement, observations and the lines
// of other kinds; then the cattle's presumed credit and withholdings from the company's
// rate rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// Situations with their taxation types pinned (origin digit 1: not the demo's own
// rows), two suppliers, the IPI recovered by the company.
const char* const kCadastros = R"sql(
  INSERT INTO zorva_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao, diferimento)
  VALUES ('100', 'Tributada integralmente', 1, 0), ('110', 'Tributada com ST', 1, 0),
         ('151', 'Diferimento', 1, 1), ('190', 'Outras', 3, 0)
  ON CONFLICT (codigo_situacao_tributaria) DO UPDATE
    SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao, diferimento = EXCLUDED.diferimento;
  INSERT INTO zorva_fis.situacao_tributaria_ipi (codigo_situacao_ipi, descricao, operacao, codigo_tipo_tributacao)
  VALUES ('00', 'Entrada com recuperação de crédito', 'E', 1), ('03', 'Entrada não tributada', 'E', 3)
  ON CONFLICT (codigo_situacao_ipi) DO UPDATE SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao;
  INSERT INTO zorva_fis.situacao_tributaria_pis_cofins
    (codigo_situacao_pis_cofins, descricao, operacao, codigo_tipo_tributacao, permite_pessoa_fisica)
  VALUES ('50', 'Operação com direito a crédito', 'E', 1, 0),
         ('73', 'Operação de aquisição a alíquota zero', 'E', 2, 1),
         ('98', 'Outras operações de entrada', 'E', 3, 1)
  ON CONFLICT (codigo_situacao_pis_cofins) DO UPDATE
    SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao,
        permite_pessoa_fisica = EXCLUDED.permite_pessoa_fisica;
  INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, cgc, tipo_entidade)
  VALUES (910001, 'Fazenda Santa Rita (produtor)', '52998224725', 'F'),
         (910002, 'Serviços Paraná Ltda', '11222333000181', 'J');
  UPDATE zorva.config_zorva SET recupera_ipi = 1;
)sql";

// Builds the header insert and ends it with a semicolon, so that item builders can be appended and
// run in the same exec. The issue date 2026-03-09 counts beyond this row: the cattle test expects
// the withholding rates in force on that day, so moving it changes which rate row applies.
std::string nota(int key, int fornecedor, int empresa = 1) {
  return "INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa,"
         " sequencial_categoria_entrada, nota_entrada, data_emissao, data_livro, codigo_indice,"
         " codigo_fornecedor) VALUES (" +
         std::to_string(key) + ", " + std::to_string(empresa) + ", 1, " + std::to_string(key) +
         ", DATE '2026-03-09', DATE '2026-03-10', 1, " + std::to_string(fornecedor) + ");";
}

// Inserts one livestock item of 10 x 3000 = 30000 and sets its tax columns in a second statement.
// The colunas text is the SET list as it stands, so it cannot be empty and may overwrite what the
// insert gave. The update goes by invoice key, so two items on one invoice would receive the same
// values.
std::string especie(int key, const std::string& colunas) {
  return "INSERT INTO zorva_pec.item_especie_nota (sequencial_nota_entrada, id_especie_gado,"
         " quantidade, valor_unitario, valor_total, codigo_natureza_operacao) VALUES (" +
         std::to_string(key) + ", 1, 10, 3000, 30000, 1102);" +
         "UPDATE zorva_pec.item_especie_nota SET " + colunas +
         " WHERE sequencial_nota_entrada = " + std::to_string(key) + ";";
}

// Quantity is 1, so the same text serves as unit value and item total. The update may replace
// inserted values: the ISS tests pass codigo_natureza_operacao = 1353, which takes the place of
// 1102 and shows up in the lines they expect.
std::string descricao(int key, const std::string& total, const std::string& colunas) {
  return "INSERT INTO zorva_pec.item_descricao_nota (sequencial_nota_entrada, descricao,"
         " quantidade, valor_unitario, valor_total_item, codigo_natureza_operacao) VALUES (" +
         std::to_string(key) + ", 'Item " + std::to_string(key) + "', 1, " + total + ", " + total +
         ", 1102);" + "UPDATE zorva_pec.item_descricao_nota SET " + colunas +
         " WHERE sequencial_nota_entrada = " + std::to_string(key) + ";";
}

// A customer return received through the invoice, of one item of 10 x 50.00.
std::string devolucao(int key, const std::string& colunas) {
  // One number serves as key of the return, of its note and of the invoice, which links the three
  // rows without reading back a generated id.
  const std::string k = std::to_string(key);
  return "INSERT INTO zorva_ven.devolucao_cliente (id_devolucao_cliente, sequencial_nota_entrada,"
         " codigo_cliente, data_devolucao) SELECT " +
         k + ", " + k + ", min(codigo_cliente), DATE '2026-03-09' FROM zorva_fin.cliente;" +
         "INSERT INTO zorva_ven.devolucao_cliente_nota (id_devolucao_cliente_nota,"
         " id_devolucao_cliente, numero_nota_saida) VALUES (" +
         k + ", " + k + ", 1);" +
         "INSERT INTO zorva_ven.devolucao_cliente_item (id_devolucao_cliente_nota, quantidade,"
         " valor_unitario, codigo_natureza_operacao) VALUES (" +
         k + ", 10, 50, 1202);" + "UPDATE zorva_ven.devolucao_cliente_item SET " + colunas +
         " WHERE id_devolucao_cliente_nota = " + k + ";";
}

// The invoice's lines as "kind|type|CFOP|base|rate|value|corresponding rate", in order.
std::vector<std::string> linhas(PGconn* c, int key) {
  std::vector<std::string> out;
  // The coalesce to '-' keeps the number of fields fixed, because concat_ws leaves out nulls and a
  // missing CFOP would shift the figures after it. The order does not cover the base, so lines
  // alike in tax, type, CFOP and rate would come in no fixed order.
  for (const auto& r :
       query(c,
             "SELECT concat_ws('|', codigo_tipo_imposto, codigo_tipo_tributacao,"
             " coalesce(codigo_natureza_operacao::text, '-'), base_calculo, aliquota,"
             " imposto_creditado, coalesce(aliquota_icms_corresp::text, '-'))"
             " FROM zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = " +
                 std::to_string(key) +
                 " ORDER BY codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao,"
                 " aliquota"))
    out.push_back(r[0]);
  return out;
}

// For ICMS and IPI: the bases of type 1 plus the amounts of types 2 and 3, as
// "ICMS a IPI b".
std::string livro(PGconn* c, int key) {
  // An invoice without lines of one tax needs the coalesce to 0: sum gives null there, and null
  // joined by || would turn the whole text into null. Type 5 is left out by the IN list. In the
  // return with ST the ICMS bases are 500, 43 and 600, and without the 600 of type 5 they give
  // 543.00.
  return value(c,
               "SELECT 'ICMS ' || coalesce(sum(base_calculo) FILTER (WHERE codigo_tipo_imposto = "
               "1), 0) || ' IPI ' || coalesce(sum(base_calculo) FILTER (WHERE codigo_tipo_imposto "
               "= 2), 0) FROM zorva_mat.tributacao_entrada WHERE codigo_tipo_tributacao IN (1, 2, "
               "3) AND sequencial_nota_entrada = " +
                   std::to_string(key));
}

const std::string kResumida = "SELECT pkg_tributacao_entrada.gera_tributacao_resumida(";
// Takes the key and then the company, which has to be the invoice's own: the cattle test shows the
// call refused for company 12.
const std::string kAvulsa = "SELECT pkg_tributacao_entrada.gera_trib_gado_avulsa(";

}  // namespace

TEST(TributacaoResumida, EachKindOfInvoiceSplitsItsAccountingValue) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kCadastros));
  // Worked figures: the item with IPI is worth 1000 + 100 = 1100.00, and both taxes have 1000.00
  // as type 1 and the other 100.00 as type 3. With the base reduced by 40 %, 600.00 are taxed at
  // 12 %, giving 72.00, and 400.00 go to type 2. The return with ST comes to 500 + 18 + 20 of
  // freight + 5 of insurance = 543.00, with 500.00 taxed by ICMS and 43.00 under type 3.
  const struct {
    const char* caso;
    int key;
    std::string itens;
    const char* vc;  // the items' accounting value
    // Listed in the order linhas sorts them, which is numeric by tax: in the service case tax 11
    // stands after 3, where a text order would put it before 2.
    std::vector<std::string> esperado;
  } casos[] = {
      {"cattle with the ICMS deferred, PIS/COFINS at rate zero",
       910101,
       nota(910101, 910001) +
           especie(910101,
                   "codigo_situacao_tributaria = '151', aliquota_icms = 12, base_calculo_icms = "
                   "30000, icms_diferido = 100, valor_icms_nfe = 0, situacao_tributaria_pis = "
                   "'73', situacao_tributaria_cofins = '73', base_calculo_pis = 30000"),
       "30000.00",
       {"1|3|1102|30000.00|0.0000|0.00|-", "2|3|1102|30000.00|0.0000|0.00|-",
        "3|2|1102|30000.00|0.0000|0.00|-", "4|2|1102|30000.00|0.0000|0.00|-"}},
      {"description item with ICMS, recovered IPI and PIS/COFINS credit",
       910102,
       nota(910102, 910002) +
           descricao(910102, "1000",
                     "codigo_situacao_tributaria = '100', aliquota_icms = 18, valor_icms_nfe = "
                     "180, situacao_tributaria_ipi = '00', aliquota_ipi = 10, valor_ipi = 100, "
                     "situacao_tributaria_pis = '50', situacao_tributaria_cofins = '50', "
                     "base_calculo_pis = 1000, base_calculo_cofins = 1000, "
                     "aliquota_percentual_pis = 1.65, aliquota_percentual_cofins = 7.6, "
                     "valor_pis_nfe = 16.50, valor_cofins_nfe = 76.00"),
       "1100.00",
       {"1|1|1102|1000.00|18.0000|180.00|18.0000", "1|3|1102|100.00|0.0000|0.00|-",
        "2|1|1102|1000.00|10.0000|100.00|-", "2|3|1102|100.00|0.0000|0.00|-",
        "3|1|1102|1000.00|1.6500|16.50|-", "4|1|1102|1000.00|7.6000|76.00|-"}},
      {"description item with a reduced ICMS base",
       910103,
       nota(910103, 910002) +
           descricao(910103, "1000",
                     "codigo_situacao_tributaria = '100', aliquota_icms = 12, reducao_icms = 40, "
                     "valor_icms_nfe = 72"),
       "1000.00",
       {"1|1|1102|600.00|12.0000|72.00|12.0000", "1|2|1102|400.00|0.0000|0.00|-",
        "2|3|1102|1000.00|0.0000|0.00|-"}},
      {"service with ISS",
       910104,
       nota(910104, 910002) +
           descricao(910104, "500",
                     "codigo_situacao_tributaria = '190', situacao_tributaria_pis = '98', "
                     "base_calculo_pis = 500, base_calculo_iss = 500, aliquota_iss = 5, "
                     "valor_iss = 25"),
       "500.00",
       {"1|3|1102|500.00|0.0000|0.00|-", "2|3|1102|500.00|0.0000|0.00|-",
        "3|3|1102|500.00|0.0000|0.00|-", "11|1|1102|500.00|5.0000|25.00|-"}},
      {"customer return with ST, freight and insurance",
       910105,
       nota(910105, 910002) +
           devolucao(910105,
                     "situacao_tributaria_icms = '110', aliquota_icms_nfe = 12, "
                     "base_calculo_icms = 500, valor_icms_nfe = 60, base_calculo_icms_st = 600, "
                     "aliquota_icms_st = 18, valor_icms_st = 18, situacao_tributaria_ipi = '03', "
                     "valor_frete = 20, valor_seguro = 5"),
       "543.00",
       {"1|1|1202|500.00|12.0000|60.00|12.0000", "1|3|1202|43.00|0.0000|0.00|-",
        "1|5|1202|600.00|18.0000|18.00|12.0000", "2|3|1202|543.00|0.0000|0.00|-"}},
      // The goods as the return's totals take them: 12.5 kg at 50.00, not 10 units.
      {"customer return of a product sold by the kilogram",
       910106,
       nota(910106, 910002) +
           "INSERT INTO zorva_mat.unidade_medida VALUES ('KG', 'Quilograma') ON CONFLICT DO "
           "NOTHING; INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, "
           "descricao, codigo_unidade_medida) VALUES (910106, 'P910106', 'Carne', 'KG');" +
           devolucao(910106,
                     "sequencial_produto = 910106, peso = 12.5, situacao_tributaria_icms = '190', "
                     "situacao_tributaria_ipi = '03'"),
       "625.00",
       {"1|3|1202|625.00|0.0000|0.00|-", "2|3|1202|625.00|0.0000|0.00|-"}},
      // The relief granted on an exempt item is the return's discount: out of its total.
      {"customer return with the ICMS relief of an exempt item",
       910107,
       nota(910107, 910002) +
           devolucao(910107,
                     "situacao_tributaria_icms = '190', situacao_tributaria_ipi = '03',"
                     " valor_desconto_icms_isento = 35"),
       "465.00",
       {"1|3|1202|465.00|0.0000|0.00|-", "2|3|1202|465.00|0.0000|0.00|-"}},
  };
  Conn s = appSession(db, "joao");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_TRUE(db.exec(QString::fromStdString(c.itens)));
    query(s.get(), kResumida + std::to_string(c.key) + ")");
    EXPECT_EQ(linhas(s.get(), c.key), c.esperado);
    // Holds the cases to one rule apart from their listed lines: for ICMS and for IPI, types 1, 2
    // and 3 together give the full accounting value. The cattle invoice has neither tax charged
    // and still needs a type 3 line of 30000.00 under both. A case whose expected lines break the
    // rule fails here even if the routine agrees with them.
    EXPECT_EQ(livro(s.get(), c.key), std::string("ICMS ") + c.vc + " IPI " + c.vc);
  }
}

// A second run leaves the same rows; a line that stays keeps its key and observation,
// a line the items no longer give goes, and lines of other kinds stay as they were.
TEST(TributacaoResumida, ReplacesOnlyItsOwnLines) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kCadastros));
  // Three earlier lines meet an item of 1000 at 18 %. The ICMS line is stale, 900 x 18 % = 162,
  // and must become 1000 and 180. The type 2 line of 100 has no source, since the item has no
  // reduced base, and must go. The typed line of tax 20 is not something the item generates and
  // must stay at 1000 x 1.5 % = 15.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      nota(910201, 910002) +
      descricao(910201, "1000",
                "codigo_situacao_tributaria = '100', aliquota_icms = 18, valor_icms_nfe = 180") +
      "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto,"
      " codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota,"
      " imposto_creditado, imposto_calculado, origem, observacoes) VALUES"
      " (910201, 1, 1, 1102, 900, 18, 162, 1, 'A', 'Conferido com o DANFE'),"
      " (910201, 1, 2, 1102, 100, 0, 0, 1, 'A', NULL),"
      " (910201, 20, 1, 1102, 1000, 1.5, 15, 0, 'M', 'IRRF')")));
  const std::string chave =
      "SELECT sequencial_tributacao_entrada FROM zorva_mat.tributacao_entrada"
      " WHERE sequencial_nota_entrada = 910201 AND codigo_tipo_imposto = 1 AND"
      " codigo_tipo_tributacao = 1";
  Conn s = appSession(db, "joao");
  // Read before the first run; afterwards a line deleted and inserted again could not be told from
  // one updated in place.
  const std::string antes = value(s.get(), chave);
  query(s.get(), kResumida + "910201)");
  const std::vector<std::string> primeira = linhas(s.get(), 910201);
  query(s.get(), kResumida + "910201)");
  EXPECT_EQ(linhas(s.get(), 910201), primeira);
  EXPECT_EQ(primeira, (std::vector<std::string>{"1|1|1102|1000.00|18.0000|180.00|18.0000",
                                                "2|3|1102|1000.00|0.0000|0.00|-",
                                                "20|1|1102|1000.00|1.5000|15.00|-"}));
  // An equal key means that the row itself survived both runs, which equal figures alone would not
  // prove.
  EXPECT_EQ(value(s.get(), chave), antes);
  // The observation has to outlive the change of base from 900 to 1000 on its row. The origem
  // closing each entry shows that the kept lines do not switch between 'A' and 'M'.
  EXPECT_EQ(value(s.get(),
                  "SELECT string_agg(codigo_tipo_imposto || ' ' || observacoes || ' ' || origem,"
                  " ', ' ORDER BY codigo_tipo_imposto) FROM zorva_mat.tributacao_entrada"
                  " WHERE sequencial_nota_entrada = 910201 AND observacoes IS NOT NULL"),
            "1 Conferido com o DANFE A, 20 IRRF M");
}

// A freight invoice generates no ISS from its description items: the hook of their
// editor and the summary routine keep the ISS the user typed in among the other taxes
// and write none of their own. Elsewhere ISS is theirs.
TEST(TributacaoResumida, IssTypedOnAFreightInvoiceStays) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kCadastros));
  // Both cases have the same item and the same typed line and differ in category alone. The item's
  // ISS is 1000 x 5 % = 50.00 and the typed one 1000 x 2 % = 20.00, so the rate tells whose line
  // remains. In category 1 the item's line takes the place of the typed one, although that carries
  // origem 'M'.
  const struct {
    const char* caso;
    int categoria;
    std::vector<std::string> esperado;
  } casos[] = {
      {"freight invoice",
       5,
       {"1|3|1353|1000.00|0.0000|0.00|-", "2|3|1353|1000.00|0.0000|0.00|-",
        "11|1|1353|1000.00|2.0000|20.00|-"}},
      {"service invoice",
       1,
       {"1|3|1353|1000.00|0.0000|0.00|-", "2|3|1353|1000.00|0.0000|0.00|-",
        "11|1|1353|1000.00|5.0000|50.00|-"}},
  };
  int key = 910250;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ++key;
    const std::string k = std::to_string(key);
    ASSERT_TRUE(db.exec(QString::fromStdString(
        nota(key, 910002) + "UPDATE zorva_mat.nota_entrada SET sequencial_categoria_entrada = " +
        std::to_string(c.categoria) + " WHERE sequencial_nota_entrada = " + k + ";" +
        descricao(key, "1000",
                  "codigo_natureza_operacao = 1353, base_calculo_iss = 1000, aliquota_iss = 5,"
                  " valor_iss = 50") +
        "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada,"
        " codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo,"
        " aliquota, imposto_creditado, destacado, imposto_calculado, origem) VALUES (" +
        k + ", 11, 1, 1353, 1000, 2, 20, 1, 0, 'M');")));
    Conn s = appSession(db, "joao");
    // The routines run one after the other with no reset, so the second starts from what the first
    // left and has to reach the same lines.
    for (const std::string& rotina : {kAvulsa + k + ", 1)", kResumida + k + ")"}) {
      SCOPED_TRACE(rotina);
      query(s.get(), rotina);
      EXPECT_EQ(linhas(s.get(), key), c.esperado);
    }
    // There is no value to compare: this check refuses an invoice by raising an exception, as the
    // last test of the file shows when it catches them.
    query(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(" + k + ")");
  }
}

// An invoice of description items whose category becomes freight after its lines were
// written: the summary routine removes the ISS line it wrote and keeps the typed one.
TEST(TributacaoResumida, IssWrittenBeforeTheInvoiceBecameFreightGoes) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kCadastros));
  const std::string k = "910270";
  ASSERT_TRUE(db.exec(QString::fromStdString(
      nota(910270, 910002) +
      descricao(910270, "1000",
                "codigo_natureza_operacao = 1353, base_calculo_iss = 1000, aliquota_iss = 5,"
                " valor_iss = 50"))));
  Conn s = appSession(db, "joao");
  query(s.get(), kResumida + k + ")");
  // An ASSERT, because the rest of the test means nothing unless the routine has first written its
  // own ISS line of 50.00.
  ASSERT_EQ(
      linhas(s.get(), 910270),
      (std::vector<std::string>{"1|3|1353|1000.00|0.0000|0.00|-", "2|3|1353|1000.00|0.0000|0.00|-",
                                "11|1|1353|1000.00|5.0000|50.00|-"}));
  // Now two ISS lines stand side by side, equal in type, CFOP and base: the routine's at 5 % and
  // the typed one at 2 %. The item keeps its ISS columns, so the new category is the sole reason
  // for the next run to give no line for it.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      "UPDATE zorva_mat.nota_entrada SET sequencial_categoria_entrada = 5"
      " WHERE sequencial_nota_entrada = " +
      k +
      ";"
      "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada,"
      " codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo,"
      " aliquota, imposto_creditado, destacado, imposto_calculado, origem) VALUES (" +
      k + ", 11, 1, 1353, 1000, 2, 20, 1, 0, 'M');")));
  query(s.get(), kResumida + k + ")");
  EXPECT_EQ(
      linhas(s.get(), 910270),
      (std::vector<std::string>{"1|3|1353|1000.00|0.0000|0.00|-", "2|3|1353|1000.00|0.0000|0.00|-",
                                "11|1|1353|1000.00|2.0000|20.00|-"}));
  query(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(" + k + ")");
}

// Cattle from a natural person: the presumed credit and the buyer's withholdings come
// from the rate rows valid at the issue date; typed withholdings stay; the lines are
// the same on a second run, and gera_tributacao_resumida leaves the withholdings alone.
// A company supplier gets neither; an invoice of another company is refused.
TEST(TributacaoResumida, CattleFromNaturalPersonsCarryCreditAndWithholdings) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kCadastros));
  // The rates are emptied first, so that just these rows apply. Tax 23 has three starting dates:
  // 2010 at 2.1, 2018 at 1.2 and April 2026 at 1.5. For an issue date of 2026-03-09 the last has
  // not begun and the 2018 row has replaced the first, hence 10000 x 1.2 % = 120.00. Tax 26 is
  // registered without a rate row, and no line of it is expected.
  ASSERT_TRUE(db.exec(QStringLiteral(R"sql(
    INSERT INTO zorva_fis.tipo_imposto (codigo_tipo_imposto, descricao, entrada, retencao_fonte)
    VALUES (25, 'RAT', 1, 1), (26, 'SENAR', 1, 1) ON CONFLICT DO NOTHING;
    DELETE FROM zorva_pec.aliquota_compra_gado;
    INSERT INTO zorva_pec.aliquota_compra_gado
      (codigo_empresa, codigo_tipo_imposto, vigencia_inicial, finalidade, aliquota)
    VALUES (1, 3, DATE '2020-01-01', 'C', 0.66), (1, 4, DATE '2020-01-01', 'C', 3.04),
           (1, 23, DATE '2010-01-01', 'R', 2.1), (1, 23, DATE '2018-01-01', 'R', 1.2),
           (1, 23, DATE '2026-04-01', 'R', 1.5), (1, 25, DATE '2018-01-01', 'R', 0.1);
  )sql")));
  const std::string gado =
      "codigo_situacao_tributaria = '190', ncm = '01022990', cred_presumido_piscofins = 1,"
      " situacao_tributaria_pis = '73', situacao_tributaria_cofins = '73', base_calculo_pis = "
      "10000, base_calculo_cofins = 10000";
  // Both invoices carry the same item, so a difference in their lines comes from the supplier. The
  // typed withholding, 500 x 2.1 % = 10.50, shares tax 23 with the one to be generated; a routine
  // that cleared the whole tax before writing would lose it.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      nota(910301, 910001) + descricao(910301, "10000", gado) + nota(910302, 910002) +
      descricao(910302, "10000", gado) +
      "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto,"
      " codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota,"
      " imposto_creditado, imposto_calculado, origem) VALUES"
      " (910301, 23, 1, 1102, 500, 2.1, 10.5, 0, 'M')")));
  Conn s = appSession(db, "joao");
  // From the rate rows, 10000 gives 66.00 at 0.66 % for tax 3, 304.00 at 3.04 % for tax 4 and
  // 10.00 at 0.1 % for tax 25. The generated line of tax 23 precedes the typed one because linhas
  // sorts by rate last and 1.2 comes before 2.1.
  const std::vector<std::string> esperado{
      "1|3|1102|10000.00|0.0000|0.00|-",    "2|3|1102|10000.00|0.0000|0.00|-",
      "3|1|1102|10000.00|0.6600|66.00|-",   "4|1|1102|10000.00|3.0400|304.00|-",
      "23|1|1102|10000.00|1.2000|120.00|-", "23|1|1102|500.00|2.1000|10.50|-",
      "25|1|1102|10000.00|0.1000|10.00|-"};
  query(s.get(), kAvulsa + "910301, 1)");
  EXPECT_EQ(linhas(s.get(), 910301), esperado);
  query(s.get(), kAvulsa + "910301, 1)");
  // Runs on top of the other routine's result and must keep the presumed credit as well: taxes 3
  // and 4 stay of type 1.
  query(s.get(), kResumida + "910301)");
  EXPECT_EQ(linhas(s.get(), 910301), esperado);

  // For a company the same item falls back to its situation 73: taxes 3 and 4 are of type 2 at
  // rate zero, and taxes 23 and 25 give no line.
  query(s.get(), kAvulsa + "910302, 1)");
  EXPECT_EQ(linhas(s.get(), 910302),
            (std::vector<std::string>{
                "1|3|1102|10000.00|0.0000|0.00|-", "2|3|1102|10000.00|0.0000|0.00|-",
                "3|2|1102|10000.00|0.0000|0.00|-", "4|2|1102|10000.00|0.0000|0.00|-"}));

  const Failure f = failure(s.get(), kAvulsa + "910301, 12)");
  EXPECT_EQ(f.primary, "A nota de entrada 910301 não pertence à empresa 12.");
  // A refused call must leave the seven lines as they were.
  EXPECT_EQ(linhas(s.get(), 910301), esperado);
}

// The demo's livestock, description and customer-return invoices carry the lines of
// their routines: the entry book holds for each (and a return's accounting value is its
// invoice's total), the services have their ISS, the cattle from natural persons their
// withholdings, and generating again changes nothing.
TEST(TributacaoResumida, DemoInvoicesCarryTheirLines) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn s = appSession(db, "joao");
  // Puts the lines into one text for a comparison before and after. A join in place of EXISTS
  // would repeat a line for each item of its invoice. The base is part of the order, unlike in
  // linhas, so that equal data gives equal text.
  const char* const linhasDemo =
      "SELECT string_agg(concat_ws('|', sequencial_nota_entrada, codigo_tipo_imposto,"
      " codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota,"
      " imposto_creditado, origem), ',' ORDER BY sequencial_nota_entrada, codigo_tipo_imposto,"
      " codigo_tipo_tributacao, codigo_natureza_operacao, aliquota, base_calculo)"
      " FROM zorva_mat.tributacao_entrada t WHERE EXISTS (SELECT 1 FROM"
      " zorva_pec.item_especie_nota e WHERE e.sequencial_nota_entrada = t.sequencial_nota_entrada"
      " UNION ALL SELECT 1 FROM zorva_pec.item_descricao_nota d"
      " WHERE d.sequencial_nota_entrada = t.sequencial_nota_entrada"
      " UNION ALL SELECT 1 FROM zorva_ven.devolucao_cliente r"
      " WHERE r.sequencial_nota_entrada = t.sequencial_nota_entrada)";
  const std::string antes = value(s.get(), linhasDemo);
  // Gives one row for each disagreement, so an empty result is a pass. The accounting value is
  // worked out again from the items, using weight in place of quantity for a return's KG product
  // with a weight above zero. The cross join asks for both taxes on each invoice; a tax without
  // lines comes out as 'none', because IS DISTINCT FROM catches the null that <> would let pass.
  const Rows fora = query(s.get(), R"sql(
    WITH vc AS (
      SELECT nota, sum(vc) AS vc FROM (
        SELECT e.sequencial_nota_entrada AS nota,
               e.valor_total + coalesce(e.valor_ipi_nfe, 0) + coalesce(e.valor_icms_st, 0) AS vc
          FROM zorva_pec.item_especie_nota e
        UNION ALL
        SELECT d.sequencial_nota_entrada, d.valor_total_item + coalesce(d.valor_ipi, 0)
          FROM zorva_pec.item_descricao_nota d
        UNION ALL
        SELECT c.sequencial_nota_entrada,
               round(r.valor_unitario * CASE WHEN p.codigo_unidade_medida = 'KG' AND coalesce(r.peso, 0) > 0
                                             THEN r.peso ELSE r.quantidade END, 2)
               + coalesce(r.valor_ipi_nfe, 0) + coalesce(r.valor_icms_st, 0) + coalesce(r.valor_frete, 0)
               + coalesce(r.valor_seguro, 0) - coalesce(round(r.valor_desconto_icms_isento, 2), 0)
          FROM zorva_ven.devolucao_cliente c
          JOIN zorva_ven.devolucao_cliente_nota dn ON dn.id_devolucao_cliente = c.id_devolucao_cliente
          JOIN zorva_ven.devolucao_cliente_item r ON r.id_devolucao_cliente_nota = dn.id_devolucao_cliente_nota
          LEFT JOIN zorva_ven.produto p ON p.sequencial_produto = r.sequencial_produto
         WHERE c.sequencial_nota_entrada IS NOT NULL) x
       GROUP BY nota),
    livro AS (
      SELECT t.sequencial_nota_entrada AS nota, t.codigo_tipo_imposto AS imposto, sum(t.base_calculo) AS soma
        FROM zorva_mat.tributacao_entrada t
       WHERE t.codigo_tipo_imposto IN (1, 2) AND t.codigo_tipo_tributacao IN (1, 2, 3)
       GROUP BY 1, 2)
    SELECT v.nota || ' ' || k.imposto || ' ' || coalesce(l.soma::text, 'none') || ' <> ' || v.vc
      FROM vc v CROSS JOIN (VALUES (1), (2)) k (imposto)
      LEFT JOIN livro l ON l.nota = v.nota AND l.imposto = k.imposto
     WHERE l.soma IS DISTINCT FROM v.vc
    UNION ALL
    SELECT v.nota || ' total ' || n.valor_total || ' <> ' || v.vc
      FROM vc v JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = v.nota
     WHERE n.valor_total <> v.vc
       AND EXISTS (SELECT 1 FROM zorva_ven.devolucao_cliente d WHERE d.sequencial_nota_entrada = v.nota))sql");
  EXPECT_TRUE(fora.empty()) << fora.size() << " off, first: " << fora[0][0];
  // The comparison above would pass trivially on a demo without returns, so this asks for more
  // than 300 that have a line of tax 2.
  EXPECT_EQ(value(s.get(),
                  "SELECT count(*) > 300 FROM zorva_ven.devolucao_cliente c WHERE EXISTS (SELECT 1"
                  " FROM zorva_mat.tributacao_entrada t WHERE t.sequencial_nota_entrada ="
                  " c.sequencial_nota_entrada AND t.codigo_tipo_imposto = 2)"),
            "t");
  // DISTINCT is needed because the join repeats an ISS line for each description item of its
  // invoice. The exact 3 depends on the demo data and has to follow it.
  EXPECT_EQ(
      value(s.get(),
            "SELECT count(DISTINCT t.sequencial_nota_entrada) FROM zorva_mat.tributacao_entrada"
            " t JOIN zorva_pec.item_descricao_nota d USING (sequencial_nota_entrada)"
            " WHERE t.codigo_tipo_imposto = 11 AND t.imposto_creditado > 0"),
      "3");
  // Asking for origem 'A' leaves out typed withholdings, which would satisfy the check without the
  // routine having written a line.
  EXPECT_NE(
      value(s.get(),
            "SELECT count(*) FROM zorva_mat.tributacao_entrada t JOIN zorva_mat.nota_entrada n"
            " USING (sequencial_nota_entrada) JOIN zorva_pec.item_especie_nota e USING"
            " (sequencial_nota_entrada) WHERE t.codigo_tipo_imposto = 23 AND t.origem = 'A'"),
      "0");
  // Each invoice goes in with its own company, since another one is refused. The count brings the
  // calls back as a single row.
  query(s.get(),
        "SELECT count(pkg_tributacao_entrada.gera_trib_gado_avulsa(n.sequencial_nota_entrada,"
        " n.codigo_empresa)) FROM zorva_mat.nota_entrada n WHERE EXISTS (SELECT 1 FROM"
        " zorva_pec.item_especie_nota e WHERE e.sequencial_nota_entrada = n.sequencial_nota_entrada"
        " UNION ALL SELECT 1 FROM zorva_pec.item_descricao_nota d"
        " WHERE d.sequencial_nota_entrada = n.sequencial_nota_entrada)");
  query(s.get(),
        "SELECT count(pkg_tributacao_entrada.gera_tributacao_resumida(d.sequencial_nota_entrada))"
        " FROM zorva_ven.devolucao_cliente d WHERE d.sequencial_nota_entrada IS NOT NULL");
  // Besides a harmless repeat, equality says that the stored demo lines are what the routines give
  // now. After a change to their rules the demo's lines have to be generated again for this to
  // pass.
  EXPECT_EQ(value(s.get(), linhasDemo), antes);
  // The tax check the header runs on closing accepts every one of them.
  const std::string recusadas = value(s.get(), R"sql(
    DO $$
    DECLARE r record; n integer := 0; primeira text;
    BEGIN
      FOR r IN SELECT sequencial_nota_entrada AS nota FROM zorva_pec.item_especie_nota
               UNION SELECT sequencial_nota_entrada FROM zorva_pec.item_descricao_nota
               UNION SELECT sequencial_nota_entrada FROM zorva_ven.devolucao_cliente
                      WHERE sequencial_nota_entrada IS NOT NULL
               ORDER BY 1 LOOP
        BEGIN
          PERFORM pkg_nota_entrada.validar_nota_imposto(r.nota);
        EXCEPTION WHEN raise_exception THEN
          n := n + 1;
          primeira := coalesce(primeira, r.nota || ': ' || SQLERRM);
        END;
      END LOOP;
      PERFORM set_config('zorva.teste_recusadas', n || coalesce(' ' || primeira, ''), false);
    END $$;
    SELECT current_setting('zorva.teste_recusadas'))sql");
  // A DO block returns no rows, so the script leaves its result in a setting that the last
  // statement reads. The text is the number of refusals, followed by the key and message of the
  // first one, so a plain 0 means none. The inner block catches a refusal and lets the loop go on;
  // an error of another kind ends the script.
  EXPECT_EQ(recusadas, "0");
}
