// The tax lines of an invoice's stock items (pkg_tributacao_entrada.gera_tributacao_item):
// each rule as a small invoice of one or two items (keys from 900100), the lines it must
// give, and the two properties every generation keeps: the tax check accepts the lines
// in the same transaction, and for ICMS and IPI the lines split the items' accounting
// value exactly (the entry book). Then replacement, observations, other kinds, and the
// whole demo data set regenerated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// Situations the cases use, with their taxation types pinned (origin digit 1, so that
// they do not depend on the demo's own rows): 100/110/120 taxed (110 with ST), 151
// taxed with a partial deferral, 140 exempt, 160 charged before (other); PIS/COFINS 60
// a presumed credit open to natural persons.
const char* const kSituacoes = R"sql(
  INSERT INTO zorva_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao, diferimento)
  VALUES ('100', 'Tributada integralmente', 1, 0), ('110', 'Tributada com ST', 1, 0),
         ('120', 'Com redução de base', 1, 0), ('151', 'Diferimento parcial', 1, 1),
         ('140', 'Isenta', 2, 0), ('160', 'ICMS cobrado anteriormente por ST', 3, 0)
  ON CONFLICT (codigo_situacao_tributaria) DO UPDATE
    SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao, diferimento = EXCLUDED.diferimento;
  INSERT INTO zorva_fis.situacao_tributaria_ipi (codigo_situacao_ipi, descricao, operacao, codigo_tipo_tributacao)
  VALUES ('00', 'Entrada com recuperação de crédito', 'E', 1), ('02', 'Entrada isenta', 'E', 2),
         ('03', 'Entrada não tributada', 'E', 3)
  ON CONFLICT (codigo_situacao_ipi) DO UPDATE SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao;
  INSERT INTO zorva_fis.situacao_tributaria_pis_cofins
    (codigo_situacao_pis_cofins, descricao, operacao, codigo_tipo_tributacao, permite_pessoa_fisica)
  VALUES ('50', 'Operação com direito a crédito', 'E', 1, 0),
         ('60', 'Crédito presumido', 'E', 1, 1),
         ('70', 'Operação de aquisição sem direito a crédito', 'E', 3, 1),
         ('98', 'Outras operações de entrada', 'E', 3, 1)
  ON CONFLICT (codigo_situacao_pis_cofins) DO UPDATE
    SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao,
        permite_pessoa_fisica = EXCLUDED.permite_pessoa_fisica;
  INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, cgc, tipo_entidade)
  VALUES (900001, 'Sítio Boa Esperança (produtor)', '52998224725', 'F'),
         (900002, 'Atacado Paraná Ltda', '11222333000181', 'J');
)sql";

// An invoice of company 1 (category 1 goods, 5 freight) of the supplier given.
std::string nota(int key, int categoria = 1, int fornecedor = 900002) {
  // The key doubles as the invoice number, and the book date is fixed. The statement ends in a
  // semicolon, so callers can join the result with item() and other SQL into one script.
  return "INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa,"
         " sequencial_categoria_entrada, nota_entrada, data_livro, codigo_indice, "
         "codigo_fornecedor)"
         " VALUES (" +
         std::to_string(key) + ", 1, " + std::to_string(categoria) + ", " + std::to_string(key) +
         ", DATE '2026-03-10', 1, " + std::to_string(fornecedor) + ");";
}

// A stock item of goods 1000.00, CFOP 1102 and nothing else, then the assignments given.
std::string item(int key, int notaKey, const std::string& colunas = "") {
  // The row goes in with its defaults first and the assignments follow as an UPDATE. That lets a
  // case override even the columns set here: "codigo_natureza_operacao = 1556" replaces 1102, and
  // "valor_mercadoria = 333.33" replaces 1000.00. Naming such a column twice in one INSERT would
  // be an error.
  std::string sql =
      "INSERT INTO zorva_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada,"
      " valor_mercadoria, codigo_natureza_operacao) VALUES (" +
      std::to_string(key) + ", " + std::to_string(notaKey) + ", 1000.00, 1102);";
  // With nothing to assign, the UPDATE would read "SET  WHERE" and fail to parse, so it is left
  // out.
  if (!colunas.empty())
    sql += "UPDATE zorva_mat.item_entrada SET " + colunas +
           " WHERE sequencial_item_entrada = " + std::to_string(key) + ";";
  return sql;
}

// The invoice's lines as "kind|type|CFOP|base|rate|value|corresponding rate|reduction",
// in a fixed order; "-" for null.
std::vector<std::string> linhas(PGconn* c, int key, const std::string& filtro = "") {
  // Callers compare the whole vector, so a line too many fails a test just as a missing one does.
  // The kind sorts as a number, which puts 11 after 2 in the expected lists.
  std::vector<std::string> out;
  // concat_ws skips nulls, which would shift the later fields to the left; the nullable columns
  // therefore become "-" first. The filter is pasted straight after the key, so it has to begin
  // with " AND ".
  for (const auto& r :
       query(c,
             "SELECT concat_ws('|', codigo_tipo_imposto, codigo_tipo_tributacao,"
             " coalesce(codigo_natureza_operacao::text, '-'), base_calculo, aliquota,"
             " imposto_creditado, coalesce(aliquota_icms_corresp::text, '-'),"
             " coalesce(reducao_base_icms::text, '-'))"
             " FROM zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = " +
                 std::to_string(key) + filtro +
                 " ORDER BY codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao,"
                 " aliquota"))
    out.push_back(r[0]);
  return out;
}

// For ICMS and IPI: the bases of type 1 plus the amounts of types 2 and 3 against the
// items' accounting value, as "ICMS a=b IPI c=d".
std::string livro(PGconn* c, const std::string& notas) {
  // The accounting value is goods + IPI + ST + freight + expenses - discount, with valor_ipi_nfe
  // taking precedence over valor_ipi. Types 4 and 5 stay out of the sum because their bases
  // overlap amounts already counted: in the ST case 1000 + 132 gives 1132, and the 1400 of the
  // type 5 line is not added. The ")" before each closing sql" ends the C++ literal, so the SQL
  // parenthesis is closed at the start of the next piece.
  return value(c, R"sql(
    WITH vc AS (
      SELECT coalesce(sum(i.valor_mercadoria + coalesce(i.valor_ipi_nfe, i.valor_ipi)
                          + coalesce(i.valor_icms_st, 0) + i.valor_frete + i.despesas_acessorias
                          - i.desconto_nota), 0) AS vc
        FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada IN ()sql" +
                      notas + R"sql()),
    l AS (
      SELECT coalesce(sum(t.base_calculo) FILTER (WHERE t.codigo_tipo_imposto = 1), 0) AS icms,
             coalesce(sum(t.base_calculo) FILTER (WHERE t.codigo_tipo_imposto = 2), 0) AS ipi
        FROM zorva_mat.tributacao_entrada t
       WHERE t.sequencial_nota_entrada IN ()sql" +
                      notas + R"sql() AND t.codigo_tipo_tributacao IN (1, 2, 3))
    SELECT 'ICMS ' || l.icms || '=' || vc.vc || ' IPI ' || l.ipi || '=' || vc.vc FROM vc, l)sql");
}

// Both taxes must reach the same figure on both sides. The comparison is of text, so the value
// needs the two decimals the database prints: "1100.00", not "1100".
std::string livroEsperado(const std::string& vc) {
  return "ICMS " + vc + "=" + vc + " IPI " + vc + "=" + vc;
}

// The parenthesis is left open: callers append the invoice key, or NULL, and the closing one.
const std::string kGera = "SELECT pkg_tributacao_entrada.gera_tributacao_item(";

}  // namespace

// Each case stores its invoice, generates the lines in a transaction, compares them exactly,
// checks the split and rolls back. For the reduced base: 1000 + 50 - 20 = 1030, of which 40 %
// (412) is exempt and 618 is taxed, 618 x 12 % = 74.16. For the deferral: 33.33 % of 1000 is
// 333.30 other, and 666.70 x 12 % = 80.00. In the grouped case two items of 333.33 share CFOP and
// rate and become one line of 666.66 with 60 + 60 = 120.
TEST(TributacaoItem, EachRuleGivesItsLines) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kSituacoes));
  // Consistent in itself: 1000 x 18 % = 180. It has no leading comma, so it can open an assignment
  // list.
  const std::string icms100 =
      "codigo_situacao_tributaria = '100', credita_icms = 1, icms = 18, base_calculo_icms = "
      "1000, valor_icms_nfe = 180";
  // It begins with a comma and therefore has to follow another assignment. credita_ipi is left out
  // on purpose: the case with the unticked box depends on its absence, and the others add it.
  const std::string ipi00 =
      ", situacao_tributaria_ipi = '00', ipi = 10, base_calculo_ipi = 1000, valor_ipi = 100";
  // The amounts follow the rates: 1000 x 1.65 % = 16.50 and 1000 x 7.6 % = 76.00. The credit boxes
  // are left to each case, since the same figures must give type 1 when ticked and type 3 when
  // not.
  const std::string pis50 =
      "situacao_tributaria_pis = '50', situacao_tributaria_cofins = '50', base_calculo_pis = "
      "1000, base_calculo_cofins = 1000, aliquota_percentual_pis = 1.65, "
      "aliquota_percentual_cofins "
      "= 7.6, valor_pis_nfe = 16.50, valor_cofins_nfe = 76.00";
  // An invoice is described by its category, its supplier and the company's IPI setting, because
  // each of them can change the lines that the same item gives. Supplier 900001 is the natural
  // person and 900002 the company.
  const struct {
    const char* caso;
    // recuperaIpi is written to the configuration before each case. A credited IPI gives a type 1
    // line only if both this setting and the item's own box are on; otherwise its whole value,
    // 1100.00 in the first cases, is type 3.
    int categoria, fornecedor, recuperaIpi;
    std::vector<std::string> itens;  // assignments of each item (goods 1000.00, CFOP 1102)
    // It is what the type 1, 2 and 3 bases must add up to, for ICMS and for IPI separately. With
    // IPI of 100 on goods of 1000 it is 1100.00, and the ICMS lines reach it as 1000 taxed plus
    // 100 other.
    const char* vc;                  // the items' accounting value
    // Must be written in the order linhas() sorts by: kind, type, CFOP, rate.
    std::vector<std::string> esperado;
  } casos[] = {
      {"taxed with credit, IPI recovered",
       1,
       900002,
       1,
       {icms100 + ipi00 + ", credita_ipi = 1"},
       "1100.00",
       {"1|1|1102|1000.00|18.0000|180.00|18.0000|-", "1|3|1102|100.00|0.0000|0.00|-|-",
        "2|1|1102|1000.00|10.0000|100.00|-|-", "2|3|1102|100.00|0.0000|0.00|-|-"}},
      {"IPI credited but the company does not recover it",
       1,
       900002,
       0,
       {icms100 + ipi00 + ", credita_ipi = 1"},
       "1100.00",
       {"1|1|1102|1000.00|18.0000|180.00|18.0000|-", "1|3|1102|100.00|0.0000|0.00|-|-",
        "2|3|1102|1100.00|0.0000|0.00|-|-"}},
      {"IPI recovered by the company but the item's box unticked",
       1,
       900002,
       1,
       {icms100 + ipi00},
       "1100.00",
       {"1|1|1102|1000.00|18.0000|180.00|18.0000|-", "1|3|1102|100.00|0.0000|0.00|-|-",
        "2|3|1102|1100.00|0.0000|0.00|-|-"}},
      {"IPI exempt situation",
       1,
       900002,
       1,
       {"situacao_tributaria_ipi = '02', credita_ipi = 1"},
       "1000.00",
       {"1|3|1102|1000.00|0.0000|0.00|-|-", "2|2|1102|1000.00|0.0000|0.00|-|-"}},
      {"reduced base: the removed part is exempt (freight in, discount out)",
       1,
       900002,
       1,
       {"codigo_situacao_tributaria = '120', credita_icms = 1, icms = 12, reducao_icms = 40,"
        " valor_frete = 50, desconto_nota = 20, base_calculo_icms = 618.00, valor_icms_nfe = "
        "74.16"},
       "1030.00",
       {"1|1|1102|618.00|12.0000|74.16|12.0000|40.0000", "1|2|1102|412.00|0.0000|0.00|-|-",
        "2|3|1102|1030.00|0.0000|0.00|-|-"}},
      {"deferral: the deferred share of the base is other",
       1,
       900002,
       1,
       {"codigo_situacao_tributaria = '151', credita_icms = 1, icms = 12, icms_diferido = 33.33,"
        " base_calculo_icms = 1000, valor_icms_nfe = 80.00"},
       "1000.00",
       {"1|1|1102|666.70|12.0000|80.00|12.0000|-", "1|3|1102|333.30|0.0000|0.00|-|-",
        "2|3|1102|1000.00|0.0000|0.00|-|-"}},
      {"exempt CST 40, even with the box ticked",
       1,
       900002,
       1,
       {"codigo_situacao_tributaria = '140', credita_icms = 1, icms = 18"},
       "1000.00",
       {"1|2|1102|1000.00|0.0000|0.00|-|-", "2|3|1102|1000.00|0.0000|0.00|-|-"}},
      {"CST 60: other",
       1,
       900002,
       1,
       {"codigo_situacao_tributaria = '160', credita_icms = 1"},
       "1000.00",
       {"1|3|1102|1000.00|0.0000|0.00|-|-", "2|3|1102|1000.00|0.0000|0.00|-|-"}},
      {"taxed, use and consumption without credit",
       3,
       900002,
       1,
       {"codigo_natureza_operacao = 1556, codigo_situacao_tributaria = '100', credita_icms = 0,"
        " icms = 18, base_calculo_icms = 1000, valor_icms_nfe = 180"},
       "1000.00",
       {"1|3|1556|1000.00|0.0000|0.00|-|-", "2|3|1556|1000.00|0.0000|0.00|-|-"}},
      {"ICMS ST: its own line, never a credit, inside the accounting value",
       2,
       900002,
       1,
       {"codigo_situacao_tributaria = '110', credita_icms = 1, icms = 12, base_calculo_icms = "
        "1000, valor_icms_nfe = 120, base_calculo_icms_st = 1400, aliquota_icms_st = 18,"
        " valor_icms_st = 132"},
       "1132.00",
       {"1|1|1102|1000.00|12.0000|120.00|12.0000|-", "1|3|1102|132.00|0.0000|0.00|-|-",
        "1|5|1102|1400.00|18.0000|132.00|12.0000|-", "2|3|1102|1132.00|0.0000|0.00|-|-"}},
      {"DIFAL of an interstate purchase for consumption",
       3,
       900002,
       1,
       {"codigo_natureza_operacao = 2556, codigo_situacao_tributaria = '100', icms = 12,"
        " base_calculo_icms = 1000, valor_icms_nfe = 120, forma_calculo_difal = 'D',"
        " aliquota_estado_origem = 12, aliquota_icms_interno = 18, diferencial_aliquota = 6,"
        " base_diferencial_aliquota = 1073.17, valor_diferencial_aliquota = 73.17"},
       "1000.00",
       {"1|3|2556|1000.00|0.0000|0.00|-|-", "1|4|2556|1073.17|6.0000|73.17|18.0000|-",
        "2|3|2556|1000.00|0.0000|0.00|-|-"}},
      {"PIS/COFINS 50 with credit",
       1,
       900002,
       1,
       {pis50 + ", credita_pis = 1, credita_cofins = 1"},
       "1000.00",
       {"1|3|1102|1000.00|0.0000|0.00|-|-", "2|3|1102|1000.00|0.0000|0.00|-|-",
        "3|1|1102|1000.00|1.6500|16.50|-|-", "4|1|1102|1000.00|7.6000|76.00|-|-"}},
      {"PIS/COFINS 50 with the boxes unticked",
       1,
       900002,
       1,
       {pis50 + ", credita_pis = 0, credita_cofins = 0"},
       "1000.00",
       {"1|3|1102|1000.00|0.0000|0.00|-|-", "2|3|1102|1000.00|0.0000|0.00|-|-",
        "3|3|1102|1000.00|0.0000|0.00|-|-", "4|3|1102|1000.00|0.0000|0.00|-|-"}},
      {"PIS/COFINS 70: exempt",
       1,
       900002,
       1,
       {"situacao_tributaria_pis = '70', situacao_tributaria_cofins = '70', base_calculo_pis = "
        "1000, base_calculo_cofins = 1000, credita_pis = 1, credita_cofins = 1"},
       "1000.00",
       {"1|3|1102|1000.00|0.0000|0.00|-|-", "2|3|1102|1000.00|0.0000|0.00|-|-",
        "3|2|1102|1000.00|0.0000|0.00|-|-", "4|2|1102|1000.00|0.0000|0.00|-|-"}},
      {"PIS/COFINS 98: other",
       1,
       900002,
       1,
       {"situacao_tributaria_pis = '98', situacao_tributaria_cofins = '98', base_calculo_pis = "
        "1000, base_calculo_cofins = 1000, credita_pis = 1, credita_cofins = 1"},
       "1000.00",
       {"1|3|1102|1000.00|0.0000|0.00|-|-", "2|3|1102|1000.00|0.0000|0.00|-|-",
        "3|3|1102|1000.00|0.0000|0.00|-|-", "4|3|1102|1000.00|0.0000|0.00|-|-"}},
      {"natural person: no PIS/COFINS credit",
       1,
       900001,
       1,
       {pis50 + ", credita_pis = 1, credita_cofins = 1"},
       "1000.00",
       {"1|3|1102|1000.00|0.0000|0.00|-|-", "2|3|1102|1000.00|0.0000|0.00|-|-",
        "3|3|1102|1000.00|0.0000|0.00|-|-", "4|3|1102|1000.00|0.0000|0.00|-|-"}},
      {"natural person: the presumed credit stays",
       1,
       900001,
       1,
       {"situacao_tributaria_pis = '60', situacao_tributaria_cofins = '60', base_calculo_pis = "
        "1000, base_calculo_cofins = 1000, aliquota_percentual_pis = 0.99, "
        "aliquota_percentual_cofins = 4.56, valor_pis_nfe = 9.90, valor_cofins_nfe = 45.60,"
        " credita_pis = 1, credita_cofins = 1"},
       "1000.00",
       {"1|3|1102|1000.00|0.0000|0.00|-|-", "2|3|1102|1000.00|0.0000|0.00|-|-",
        "3|1|1102|1000.00|0.9900|9.90|-|-", "4|1|1102|1000.00|4.5600|45.60|-|-"}},
      {"ISS of a service item",
       1,
       900002,
       1,
       {"codigo_natureza_operacao = 1949, base_calculo_iss = 1000, aliquota_iss = 5, valor_iss = "
        "50"},
       "1000.00",
       {"1|3|1949|1000.00|0.0000|0.00|-|-", "2|3|1949|1000.00|0.0000|0.00|-|-",
        "11|1|1949|1000.00|5.0000|50.00|-|-"}},
      {"no ISS line on a freight invoice",
       5,
       900002,
       1,
       {"codigo_natureza_operacao = 1353, base_calculo_iss = 1000, aliquota_iss = 5, valor_iss = "
        "50"},
       "1000.00",
       {"1|3|1353|1000.00|0.0000|0.00|-|-", "2|3|1353|1000.00|0.0000|0.00|-|-"}},
      {"grouped by CFOP and rate, the items' cents summed",
       1,
       900002,
       1,
       {"codigo_situacao_tributaria = '100', credita_icms = 1, icms = 18, valor_mercadoria = "
        "333.33, base_calculo_icms = 333.33, valor_icms_nfe = 60.00",
        "codigo_situacao_tributaria = '100', credita_icms = 1, icms = 18, valor_mercadoria = "
        "333.33, base_calculo_icms = 333.33, valor_icms_nfe = 60.00",
        "codigo_situacao_tributaria = '100', credita_icms = 1, icms = 12, reducao_icms = 10, "
        "base_calculo_icms = 900, valor_icms_nfe = 108",
        icms100 + ", codigo_natureza_operacao = 1101"},
       "2666.66",
       {"1|1|1101|1000.00|18.0000|180.00|18.0000|-",
        "1|1|1102|900.00|12.0000|108.00|12.0000|10.0000",
        "1|1|1102|666.66|18.0000|120.00|18.0000|-", "1|2|1102|100.00|0.0000|0.00|-|-",
        "2|3|1101|1000.00|0.0000|0.00|-|-", "2|3|1102|1666.66|0.0000|0.00|-|-"}},
  };
  // A session of its own beside the connection db.exec uses. It sees a case's fixture because that
  // is stored before this session's BEGIN.
  Conn s = appSession(db, "joao");
  // Raised before use, so the first invoice is 900101.
  int key = 900100;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ++key;
    std::string fixture =
        nota(key, c.categoria, c.fornecedor) +
        "UPDATE zorva.config_zorva SET recupera_ipi = " + std::to_string(c.recuperaIpi) + ";";
    // Items are numbered from the invoice key: 900101 gives 9001011, 9001012 and so on. An invoice
    // has room for ten before the numbers run into those of the next one.
    int itemKey = key * 10;
    for (const auto& i : c.itens) fixture += item(++itemKey, key, i);
    ASSERT_TRUE(db.exec(QString::fromStdString(fixture)));
    query(s.get(), "BEGIN");
    query(s.get(), kGera + std::to_string(key) + ")");
    // The exact list also proves absences, such as the missing kind 11 line on the freight invoice
    // or the missing type 1 line for an exempt situation with its box ticked.
    EXPECT_EQ(linhas(s.get(), key), c.esperado);
    // Catches an amount lost or counted twice even where a case's expected lines were written
    // wrongly, since this side is computed from the items.
    EXPECT_EQ(livro(s.get(), std::to_string(key)), livroEsperado(c.vc));
    // The check the header runs accepts the lines in the same transaction.
    query(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(" + std::to_string(key) + ")");
    // Takes back what this session wrote; the invoice and its items stay stored, which is why each
    // case needs fresh keys.
    query(s.get(), "ROLLBACK");
  }
}

// One invoice goes through successive generations, and each step depends on the state the one
// before left. Two identical items are used so that a change to one of them shows up as a new sum
// on their shared line.
TEST(TributacaoItem, ReplacesItsOwnLinesKeepingObservationsAndOtherKinds) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kSituacoes));
  // Used for both items, so the grouped ICMS line starts at 2000 with 180 + 180 = 360.
  const std::string tributado =
      "codigo_situacao_tributaria = '100', credita_icms = 1, icms = 18, base_calculo_icms = "
      "1000, valor_icms_nfe = 180";
  ASSERT_TRUE(db.exec(QString::fromStdString(
      nota(900201) + item(900201, 900201, tributado) + item(900202, 900201, tributado) +
      // an IRRF line typed by the user, and a stale ICMS line of a CFOP no item has
      "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto,"
      " codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota,"
      " imposto_creditado, imposto_calculado, origem, observacoes) VALUES"
      " (900201, 20, 1, 1102, 2000, 1.5, 30, 0, 'M', 'IRRF do serviço'),"
      " (900201, 1, 1, 1949, 10, 18, 1.80, 1, 'A', 'linha antiga');")));
  // The row key is part of the text, so comparing two results shows whether rows were kept or
  // deleted and inserted again with the same figures. Source and observation are included too,
  // which linhas() leaves out.
  const std::string todas =
      "SELECT string_agg(concat_ws('|', sequencial_tributacao_entrada, codigo_tipo_imposto,"
      " codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota, "
      "imposto_creditado,"
      " origem, observacoes), ' / ' ORDER BY sequencial_tributacao_entrada)"
      " FROM zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = 900201";
  Conn s = appSession(db, "maria");

  // Never commits: the caller's rollback takes the lines back.
  const std::string antes = value(s.get(), todas);
  // The explicit transaction is the point here: had the routine committed by itself, the ROLLBACK
  // would leave the new lines in place and the comparison with the earlier text would fail.
  query(s.get(), "BEGIN");
  query(s.get(), kGera + "900201)");
  query(s.get(), "ROLLBACK");
  EXPECT_EQ(value(s.get(), todas), antes);

  // Outside a transaction block this time, so the result is kept for the steps that follow.
  query(s.get(), kGera + "900201)");
  // The stale line of CFOP 1949 is gone, the two items are one line of 2000 x 18 % = 360, and the
  // user's kind 20 line stands as typed.
  EXPECT_EQ(linhas(s.get(), 900201),
            (std::vector<std::string>{"1|1|1102|2000.00|18.0000|360.00|18.0000|-",
                                      "2|3|1102|2000.00|0.0000|0.00|-|-",
                                      "20|1|1102|2000.00|1.5000|30.00|-|-"}));
  // The user's observation on the ICMS line (the only column the window writes).
  query(s.get(),
        "UPDATE zorva_mat.tributacao_entrada SET observacoes = 'Crédito conferido'"
        " WHERE sequencial_nota_entrada = 900201 AND codigo_tipo_imposto = 1");
  // Taken after the observation was written, so the repeated generation below must preserve that
  // text as well as the figures and keys.
  const std::string gerada = value(s.get(), todas);
  EXPECT_NE(gerada.find("IRRF do serviço"), std::string::npos);
  EXPECT_EQ(gerada.find("linha antiga"), std::string::npos);

  // Twice in a row: the same rows, keys included.
  query(s.get(), kGera + "900201)");
  // Rows that were deleted and inserted again would get new keys and fail here, although their
  // figures would be equal.
  EXPECT_EQ(value(s.get(), todas), gerada);

  // A changed value is written over its line, which keeps its key and observation.
  const std::string chaveIcms =
      value(s.get(),
            "SELECT sequencial_tributacao_entrada FROM zorva_mat.tributacao_entrada WHERE"
            " sequencial_nota_entrada = 900201 AND codigo_tipo_imposto = 1");
  // Only the second item changes, and the line must show the new sums: 1000 + 500 = 1500 and 180 +
  // 90 = 270.
  query(s.get(),
        "UPDATE zorva_mat.item_entrada SET valor_mercadoria = 500, base_calculo_icms = 500,"
        " valor_icms_nfe = 90 WHERE sequencial_item_entrada = 900202");
  query(s.get(), kGera + "900201)");
  // Joined with the key read before the change, so one comparison covers that the row is the same,
  // that its figures are new and that the observation survived.
  EXPECT_EQ(value(s.get(),
                  "SELECT sequencial_tributacao_entrada || '|' || base_calculo || '|' ||"
                  " imposto_creditado || '|' || observacoes FROM zorva_mat.tributacao_entrada"
                  " WHERE sequencial_nota_entrada = 900201 AND codigo_tipo_imposto = 1"),
            chaveIcms + "|1500.00|270.00|Crédito conferido");

  // Another rate is another line: the old one goes with its observation.
  query(s.get(),
        "UPDATE zorva_mat.item_entrada SET icms = 12, valor_icms_nfe = CASE"
        " sequencial_item_entrada WHEN 900201 THEN 120 ELSE 60 END"
        " WHERE sequencial_nota_entrada = 900201");
  // The rate is part of what identifies a line, so 18 % to 12 % is not an update. The new line
  // carries 120 + 60 = 180 on a base of 1500, and "-" shows that it took over no observation.
  query(s.get(), kGera + "900201)");
  EXPECT_EQ(value(s.get(),
                  "SELECT aliquota || '|' || imposto_creditado || '|' ||"
                  " coalesce(observacoes, '-') FROM zorva_mat.tributacao_entrada"
                  " WHERE sequencial_nota_entrada = 900201 AND codigo_tipo_imposto = 1"),
            "12.0000|180.00|-");
  // The source 'M' is still there as well: four generations that changed the ICMS line have not
  // touched the typed one.
  EXPECT_NE(value(s.get(), todas).find("20|1|1102|2000.00|1.5000|30.00|M|IRRF do serviço"),
            std::string::npos);
}

// A freight invoice generates no ISS: the ISS the user types in among its other taxes
// survives the regeneration and the tax check. On any other invoice ISS is the routine's,
// and a line of it the items do not give goes.
TEST(TributacaoItem, IssTypedOnAFreightInvoiceStays) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kSituacoes));
  // The two cases differ only in the category. Both start with an item that carries ISS of 5 %
  // (50.00) and a typed ISS line of 2 % (20.00), so the surviving line tells which source won.
  const struct {
    const char* caso;
    int categoria;
    std::vector<std::string> esperado;
  } casos[] = {
      {"freight invoice",
       5,
       {"1|3|1353|1000.00|0.0000|0.00|-|-", "2|3|1353|1000.00|0.0000|0.00|-|-",
        "11|1|1353|1000.00|2.0000|20.00|-|-"}},
      {"goods invoice",
       1,
       {"1|3|1353|1000.00|0.0000|0.00|-|-", "2|3|1353|1000.00|0.0000|0.00|-|-",
        "11|1|1353|1000.00|5.0000|50.00|-|-"}},
  };
  int key = 900250;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ++key;
    const std::string k = std::to_string(key);
    // The item's ISS and the typed line disagree deliberately; with equal figures the test could
    // not tell a kept line from a generated one.
    ASSERT_TRUE(db.exec(QString::fromStdString(
        nota(key, c.categoria) +
        item(key, key,
             "codigo_natureza_operacao = 1353, base_calculo_iss = 1000, aliquota_iss = 5,"
             " valor_iss = 50") +
        // the ISS of the freight service, as the other taxes' editor stores it
        "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada,"
        " codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo,"
        " aliquota, imposto_creditado, destacado, imposto_calculado, origem) VALUES (" +
        k + ", 11, 1, 1353, 1000, 2, 20, 1, 0, 'M');")));
    Conn s = appSession(db, "joao");
    query(s.get(), kGera + k + ")");
    EXPECT_EQ(linhas(s.get(), key), c.esperado);
    // The second run starts from lines the routine has already dealt with, and it must neither add
    // the item's ISS beside the typed line nor drop what the first run left.
    query(s.get(), kGera + k + ")");
    EXPECT_EQ(linhas(s.get(), key), c.esperado);
    query(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(" + k + ")");
  }
}

// An invoice whose category becomes freight after its lines were generated: the ISS line
// the routine wrote goes at the next generation, the one the user types in stays, and so
// does a generated line whose value the user changed (it is the user's now).
TEST(TributacaoItem, IssGeneratedBeforeTheInvoiceBecameFreightGoes) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kSituacoes));
  // Each case begins with the same generated line and differs in what happens to ISS after the
  // category changes. The changed line counts as the user's through imposto_calculado = 0, not
  // through a new source; its figures are 900 x 5 % = 45.
  const struct {
    const char* caso;
    // ":k" stands for the invoice key and is replaced before the statement runs.
    const char* depois;  // what the user does once the invoice is a freight one
    // Empty when no ISS line may be left.
    std::string iss;     // the ISS line left
  } casos[] = {
      {"typed line beside the generated one",
       "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto,"
       " codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota,"
       " imposto_creditado, destacado, imposto_calculado, origem) VALUES (:k, 11, 1, 1353, 1000,"
       " 2, 20, 1, 0, 'M')",
       "11|1|1353|1000.00|2.0000|20.00|-|-"},
      {"generated line changed by the user",
       "UPDATE zorva_mat.tributacao_entrada SET base_calculo = 900, imposto_creditado = 45,"
       " imposto_calculado = 0"
       " WHERE sequencial_nota_entrada = :k AND codigo_tipo_imposto = 11",
       "11|1|1353|900.00|5.0000|45.00|-|-"},
      {"nothing typed", "SELECT 1", ""},
  };
  int key = 900270;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ++key;
    const std::string k = std::to_string(key);
    // Category 1 at first, so that the routine does write an ISS line from the item.
    ASSERT_TRUE(db.exec(QString::fromStdString(
        nota(key, 1) + item(key, key,
                            "codigo_natureza_operacao = 1353, base_calculo_iss = 1000,"
                            " aliquota_iss = 5, valor_iss = 50"))));
    Conn s = appSession(db, "joao");
    query(s.get(), kGera + k + ")");
    // A precondition, hence ASSERT: without a generated line of source 'A' there would be nothing
    // to remove later, and the case with nothing typed would pass without testing anything.
    ASSERT_EQ(linhas(s.get(), key, " AND codigo_tipo_imposto = 11 AND origem = 'A'"),
              std::vector<std::string>{"11|1|1353|1000.00|5.0000|50.00|-|-"});
    // The category is changed first and the user's action follows, as it would on an invoice that
    // is already a freight one. No generation runs in between, so the old ISS line is still there
    // for the UPDATE case to alter.
    ASSERT_TRUE(db.exec(
        QString::fromStdString("UPDATE zorva_mat.nota_entrada SET sequencial_categoria_entrada = "
                               "5 WHERE sequencial_nota_entrada = " +
                               k + ";") +
        QString::fromUtf8(c.depois).replace(QStringLiteral(":k"), QString::fromStdString(k))));
    std::vector<std::string> esperado{"1|3|1353|1000.00|0.0000|0.00|-|-",
                                      "2|3|1353|1000.00|0.0000|0.00|-|-"};
    // Appended at the end because kind 11 sorts after 1 and 2.
    if (!c.iss.empty()) esperado.push_back(c.iss);
    // The first pass removes the generated line; the second shows that the result is stable once
    // that line is gone.
    for (int vez = 0; vez < 2; ++vez) {
      query(s.get(), kGera + k + ")");
      EXPECT_EQ(linhas(s.get(), key), esperado);
    }
    query(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(" + k + ")");
  }
}

// The bill's line is 350 x 17 % = 59.50 with no stock item behind it. A routine that simply
// deleted the lines its items do not give would wipe it, so an invoice without stock items has to
// be left alone.
TEST(TributacaoItem, InvoiceWithoutStockItemsOrUnknownChangesNothing) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // An electricity bill: its ICMS line belongs to the header, not to stock items.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      nota(900301, 4) +
      "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto,"
      " codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota,"
      " imposto_creditado) VALUES (900301, 1, 1, 1252, 350, 17, 59.50);")));
  Conn s = appSession(db, "joao");
  query(s.get(), kGera + "900301)");
  EXPECT_EQ(linhas(s.get(), 900301),
            (std::vector<std::string>{"1|1|1252|350.00|17.0000|59.50|-|-"}));
  query(s.get(), kGera + "0)");
  query(s.get(), kGera + "NULL)");
}

// The entry book over the whole demo: every invoice with stock items regenerated, its
// ICMS and IPI lines split the items' accounting value, and for invoices of stock items
// only that value is the invoice's total; the tax check accepts every one.
TEST(TributacaoItem, DemoInvoicesRegeneratedKeepTheEntryBook) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn s = appSession(db, "joao");
  // Guards against a hollow pass: with few or no stock items in the demo, the queries below would
  // find no differences. "t" is how the database prints true.
  ASSERT_EQ(value(s.get(),
                  "SELECT count(*) > 100 FROM (SELECT DISTINCT sequencial_nota_entrada"
                  " FROM zorva_mat.item_entrada) x"),
            "t");
  // The function is called inside count() so that it runs once for each selected invoice within a
  // single statement. The count itself is not used.
  query(s.get(),
        "SELECT count(pkg_tributacao_entrada.gera_tributacao_item(n.sequencial_nota_entrada))"
        " FROM zorva_mat.nota_entrada n WHERE EXISTS (SELECT 1 FROM zorva_mat.item_entrada i"
        " WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada)");
  // Returns only the differences, at most ten. The cross join asks for both taxes on each invoice,
  // so a missing one appears as "none", and IS DISTINCT FROM keeps that row where a plain <> with
  // null would drop it. The second half compares the invoice total, leaving out invoices with
  // items of the two other tables or with a customer return, whose total need not come from stock
  // items alone.
  const Rows fora = query(s.get(), R"sql(
    WITH vc AS (
      SELECT i.sequencial_nota_entrada AS nota,
             sum(i.valor_mercadoria + coalesce(i.valor_ipi_nfe, i.valor_ipi) + coalesce(i.valor_icms_st, 0)
                 + i.valor_frete + i.despesas_acessorias - i.desconto_nota) AS vc
        FROM zorva_mat.item_entrada i GROUP BY 1),
    livro AS (
      SELECT t.sequencial_nota_entrada AS nota, t.codigo_tipo_imposto AS imposto, sum(t.base_calculo) AS soma
        FROM zorva_mat.tributacao_entrada t
       WHERE t.codigo_tipo_imposto IN (1, 2) AND t.codigo_tipo_tributacao IN (1, 2, 3)
       GROUP BY 1, 2)
    SELECT v.nota || ' ' || k.nome || ' ' || coalesce(l.soma::text, 'none') || ' <> ' || v.vc
      FROM vc v
     CROSS JOIN (VALUES (1, 'ICMS'), (2, 'IPI')) k (imposto, nome)
      LEFT JOIN livro l ON l.nota = v.nota AND l.imposto = k.imposto
     WHERE l.soma IS DISTINCT FROM v.vc
    UNION ALL
    SELECT v.nota || ' total ' || n.valor_total || ' <> ' || v.vc
      FROM vc v JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = v.nota
     WHERE n.valor_total <> v.vc
       AND NOT EXISTS (SELECT 1 FROM zorva_pec.item_especie_nota e WHERE e.sequencial_nota_entrada = v.nota)
       AND NOT EXISTS (SELECT 1 FROM zorva_pec.item_descricao_nota e WHERE e.sequencial_nota_entrada = v.nota)
       AND NOT EXISTS (SELECT 1 FROM zorva_ven.devolucao_cliente d WHERE d.sequencial_nota_entrada = v.nota)
     ORDER BY 1 LIMIT 10)sql");
  // The message is built only on failure, so fora[0][0] is not read when there are no rows.
  EXPECT_TRUE(fora.empty()) << fora.size() << " off, first: " << fora[0][0];
  // A DO block returns no rows, so the result travels through a session setting that the SELECT
  // after it reads. The inner block with its own exception handler lets the loop go on after a
  // refusal; errors other than raise_exception still end it. The text is the number refused and
  // the first refusal's message, and just "0" when there are none.
  const std::string recusadas = value(s.get(), R"sql(
    DO $$
    DECLARE r record; n integer := 0; primeira text;
    BEGIN
      FOR r IN SELECT DISTINCT sequencial_nota_entrada AS nota FROM zorva_mat.item_entrada ORDER BY 1 LOOP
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
  EXPECT_EQ(recusadas, "0");
}

// Lines left behind by a change of the items are refused by the tax check with the
// figures of both sides, until the lines are generated again.
TEST(TributacaoItem, TaxCheckRefusesLinesTheItemsNoLongerGive) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kSituacoes));
  // The figures agree at the start: 1000 x 12 % = 120 of ICMS, and (18 - 12) % of 1000 = 60 of
  // DIFAL. Each change below then upsets exactly one of these two amounts.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      nota(900401, 3) +
      item(900401, 900401,
           "codigo_natureza_operacao = 2556, codigo_situacao_tributaria = '100', icms = 12,"
           " base_calculo_icms = 1000, valor_icms_nfe = 120, credita_icms = 1,"
           " forma_calculo_difal = 'U', aliquota_estado_origem = 12, aliquota_icms_interno = 18,"
           " diferencial_aliquota = 6, base_diferencial_aliquota = 1000,"
           " valor_diferencial_aliquota = 60"))));
  // The message is compared in full, so it fixes both figures and their order: first what the
  // lines hold, then what the items give. For the withdrawn credit that is 120,00 against 0,00.
  const struct {
    const char* caso;
    const char* mudanca;
    const char* mensagem;
  } casos[] = {
      {"the DIFAL value changed",
       "UPDATE zorva_mat.item_entrada SET valor_diferencial_aliquota = 73.17",
       "Tributação inconsistente: o valor de ICMS Diferencial de Alíquota das linhas de impostos "
       "(60,00) não confere com a soma dos itens da nota (73,17). Corrija a tributação da nota."},
      {"the ICMS credit withdrawn", "UPDATE zorva_mat.item_entrada SET credita_icms = 0",
       "Tributação inconsistente: o valor de ICMS das linhas de impostos (120,00) não confere com "
       "a soma dos itens da nota (0,00). Corrija a tributação da nota."},
  };
  Conn s = appSession(db, "maria");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The changes have no WHERE and reach the demo's items too. The transaction confines them to
    // one case, and the next one starts from the original figures.
    query(s.get(), "BEGIN");
    query(s.get(), kGera + "900401)");
    query(s.get(), c.mudanca);
    // A refused check leaves the transaction aborted, and the database then rejects further
    // statements. Returning to this savepoint clears the error yet keeps the changed item, which
    // the second half of the case needs.
    query(s.get(), "SAVEPOINT v");
    const Failure f = failure(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(900401)");
    EXPECT_EQ(f.primary, c.mensagem);
    query(s.get(), "ROLLBACK TO v");
    // The item is still changed here, so the check can pass only because the lines were written
    // again from it.
    query(s.get(), kGera + "900401)");
    query(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(900401)");
    query(s.get(), "ROLLBACK");
  }
}

// The tax check compares a taxed line with what the items give it, so the values the
// item editor lets stand apart from base x rate pass: an ICMS value released by hand and
// the ICMS left after a special regime's relief, on stock and on description items. A
// line changed behind the items is still refused.
TEST(TributacaoItem, TaxCheckAcceptsReleasedAndRelievedValues) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kSituacoes));
  // The amount is left to each case, since it is what departs from 1000 x 18 % = 180: 150 when
  // released by hand, or 180 - 63 = 117 where the relief is 35 % of 180.
  const std::string icms =
      "codigo_situacao_tributaria = '100', credita_icms = 1, icms = 18, base_calculo_icms = 1000";
  // In the case with two items the line holds 180 + 90 = 270, while its base times its rate would
  // be 2000 x 18 % = 360. Only a comparison with the items' own amounts can accept it.
  const struct {
    const char* caso;
    int nota;
    std::string itens;  // the invoice's items
    // A whole statement rather than a key, because description items have their lines written by a
    // different routine.
    std::string gera;   // the routine that writes its lines
  } casos[] = {
      {"ICMS value released by hand", 900451,
       item(900451, 900451, icms + ", valor_icms_nfe = 150, liberado_valor_icms_nfe = 1"),
       kGera + "900451)"},
      {"relief of a special regime", 900452,
       item(900452, 900452,
            icms + ", valor_icms_nfe = 117, aliquota_desoneracao = 35, valor_desoneracao = 63"),
       kGera + "900452)"},
      {"two items, one released", 900453,
       item(900453, 900453, icms + ", valor_icms_nfe = 180") +
           item(900454, 900453, icms + ", valor_icms_nfe = 90, liberado_valor_icms_nfe = 1"),
       kGera + "900453)"},
      {"description item with its own ICMS value", 900455,
       "INSERT INTO zorva_pec.item_descricao_nota (sequencial_nota_entrada, descricao, quantidade,"
       " valor_unitario, valor_total_item, codigo_natureza_operacao, codigo_situacao_tributaria,"
       " aliquota_icms, valor_icms_nfe) VALUES (900455, 'Serviço', 1, 1000, 1000, 1102, '100',"
       " 18, 150);",
       "SELECT pkg_tributacao_entrada.gera_trib_gado_avulsa(900455, 1)"},
  };
  Conn s = appSession(db, "maria");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string k = std::to_string(c.nota);
    ASSERT_TRUE(db.exec(QString::fromStdString(nota(c.nota) + c.itens)));
    // Run outside a transaction block, so the lines stay when the alteration below is rolled back.
    query(s.get(), c.gera);
    query(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(" + k + ")");
    // Now the reverse: 5.00 is added to the taxed line while the items stay as they are, for
    // instance 150 to 155. A released or relieved value must not turn the comparison off.
    query(s.get(), "BEGIN");
    query(s.get(),
          "UPDATE zorva_mat.tributacao_entrada SET imposto_creditado = imposto_creditado + 5"
          " WHERE codigo_tipo_imposto = 1 AND codigo_tipo_tributacao = 1"
          " AND sequencial_nota_entrada = " +
              k);
    const Failure f = failure(s.get(), "SELECT pkg_nota_entrada.validar_nota_imposto(" + k + ")");
    // Only the start of the message is looked for, because the figures after it differ from case
    // to case.
    EXPECT_NE(f.primary.find("Tributação inconsistente: ICMS Tributado (CFOP 1102)"),
              std::string::npos)
        << f.primary;
    // No savepoint is needed as in the test before: nothing else runs after the refusal, and
    // ROLLBACK is accepted in an aborted transaction.
    query(s.get(), "ROLLBACK");
  }
}

// Whatever writes an item, its lines follow: an item changed in one column the lines read
// gives the parts of the same item inserted with that value at once (each change alters
// them), an item moved to another invoice takes its parts along, and a renumbered or
// deleted item leaves none behind.
TEST(TributacaoItem, EveryWriteOfAnItemReachesItsLines) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kSituacoes));
  // With this setting off, IPI would be a single type 3 line at rate zero, and changing the IPI
  // rate, its base or its credit box would alter nothing.
  ASSERT_TRUE(db.exec("UPDATE zorva.config_zorva SET recupera_ipi = 1"));
  // Each tax is filled in and each credit box ticked, so that a change to any one column has a
  // line to show up in. The amounts agree: 900 x 18 % = 162, and 1200 x 18 % - 162 = 54 for ST.
  // PIS and COFINS take their rates from aliquota_pis and aliquota_cofins, which leaves the
  // aliquota_percentual columns for the changes to set.
  const std::string base =
      "codigo_situacao_tributaria = '100', credita_icms = 1, icms = 18, reducao_icms = 10,"
      " base_calculo_icms = 900, valor_icms_nfe = 162, icms_diferido = 20,"
      " base_calculo_icms_st = 1200, aliquota_icms_st = 18, valor_icms_st = 54,"
      " situacao_tributaria_ipi = '00', credita_ipi = 1, ipi = 10, base_calculo_ipi = 1000,"
      " valor_ipi = 100, situacao_tributaria_pis = '50', credita_pis = 1, base_calculo_pis = 1000,"
      " aliquota_pis = 1.65, valor_pis_nfe = 16.50, situacao_tributaria_cofins = '50',"
      " credita_cofins = 1, base_calculo_cofins = 1000, aliquota_cofins = 7.6,"
      " valor_cofins_nfe = 76, base_calculo_iss = 1000, aliquota_iss = 5, valor_iss = 50,"
      " diferencial_aliquota = 6, aliquota_icms_interno = 18, base_diferencial_aliquota = 1000,"
      " valor_diferencial_aliquota = 60, valor_frete = 10, despesas_acessorias = 5,"
      " desconto_nota = 2";
  // One column at a time, each with a value other than the one in base. A column newly read by the
  // lines needs an entry here to be covered.
  const char* const mudancas[] = {
      "valor_mercadoria = 1500",
      "valor_frete = 20",
      "despesas_acessorias = 8",
      "desconto_nota = 4",
      "codigo_natureza_operacao = 2102",
      "codigo_situacao_tributaria = '140'",
      "icms = 12",
      "reducao_icms = 20",
      "base_calculo_icms = 800",
      "valor_icms_nfe = 150",
      "credita_icms = 0",
      "icms_diferido = 30",
      "base_calculo_icms_st = 1300",
      "aliquota_icms_st = 17",
      "valor_icms_st = 60",
      "ipi = 5",
      "situacao_tributaria_ipi = '02'",
      "base_calculo_ipi = 900",
      "valor_ipi = 90",
      "valor_ipi_nfe = 95",
      "credita_ipi = 0",
      "situacao_tributaria_pis = '70'",
      "situacao_tributaria_cofins = '70'",
      "base_calculo_pis = 900",
      "base_calculo_cofins = 900",
      "aliquota_pis = 2",
      "aliquota_cofins = 8",
      "aliquota_percentual_pis = 1.1",
      "aliquota_percentual_cofins = 5",
      "valor_pis_nfe = 15",
      "valor_cofins_nfe = 70",
      "credita_pis = 0",
      "credita_cofins = 0",
      "base_calculo_iss = 900",
      "aliquota_iss = 3",
      "valor_iss = 45",
      "diferencial_aliquota = 5",
      "aliquota_icms_interno = 17",
      "base_diferencial_aliquota = 900",
      "valor_diferencial_aliquota = 50",
  };
  // Reads the parts of an invoice: the argument is the invoice key, despite the function's name,
  // as the move to another invoice below shows. Sorting the texts makes the result independent of
  // row order, and an invoice without parts gives an empty string instead of null.
  const auto partes = [&](int key) {
    return value(
        db.conn(),
        "SELECT coalesce(string_agg(l, ';' ORDER BY l), '') FROM (SELECT concat_ws('|',"
        " codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, aliquota,"
        " coalesce(aliquota_icms_corresp::text, '-'), coalesce(reducao_base_icms::text, '-'),"
        " base_calculo, coalesce(imposto_creditado::text, '-')) AS l"
        " FROM pkg_tributacao_entrada.partes_item(" +
            std::to_string(key) + ")) p");
  };
  const auto exec = [&](const std::string& sql) { return db.exec(QString::fromStdString(sql)); };
  // Each change takes two keys, the first pair being 900802 and 900803. The pairs have to stay
  // below 900900, which the last part of the test uses.
  int a = 900800;
  for (const char* m : mudancas) {
    SCOPED_TRACE(m);
    a += 2;
    const std::string ka = std::to_string(a), kb = std::to_string(a + 1);
    // The item has the same number as its invoice. The second invoice stays empty until the copy
    // is inserted into it.
    ASSERT_TRUE(exec(nota(a) + item(a, a, base) + nota(a + 1)));
    const std::string antes = partes(a);
    ASSERT_TRUE(exec(std::string("UPDATE zorva_mat.item_entrada SET ") + m +
                     " WHERE sequencial_item_entrada = " + ka));
    // the same item inserted at once, with the value changed from the start
    ASSERT_TRUE(exec(
        "CREATE TEMP TABLE copia AS SELECT * FROM zorva_mat.item_entrada"
        " WHERE sequencial_item_entrada = " +
        ka + "; UPDATE copia SET sequencial_item_entrada = " + kb + ", sequencial_nota_entrada = " +
        kb + "; INSERT INTO zorva_mat.item_entrada SELECT * FROM copia; DROP TABLE copia"));
    // Proves that the column matters at all; without this, a change that had no effect would
    // satisfy the comparison below on two equal, stale results.
    EXPECT_NE(partes(a), antes);
    // The updated item and the freshly inserted one hold the same values, so a difference means
    // that the update path missed something the insert path computes.
    EXPECT_EQ(partes(a), partes(a + 1));
  }

  // From here on it is the item's keys that change rather than its values; 900901 is an empty
  // invoice to move it to.
  ASSERT_TRUE(exec(nota(900900) + item(900900, 900900, base) + nota(900901)));
  const std::string proprias = partes(900900);
  // Were this empty, the later comparisons would hold between two empty strings and prove nothing.
  ASSERT_FALSE(proprias.empty());
  ASSERT_TRUE(
      exec("UPDATE zorva_mat.item_entrada SET sequencial_nota_entrada = 900901"
           " WHERE sequencial_item_entrada = 900900"));
  // Both sides are checked, since parts copied to the new invoice but left on the old one would
  // count the item twice.
  EXPECT_EQ(partes(900900), "");
  EXPECT_EQ(partes(900901), proprias);
  ASSERT_TRUE(
      exec("UPDATE zorva_mat.item_entrada SET sequencial_item_entrada = 900902"
           " WHERE sequencial_item_entrada = 900900"));
  // Equal text means that the parts followed the new number once: parts kept under the old number
  // as well would appear twice in the list.
  EXPECT_EQ(partes(900901), proprias);
  ASSERT_TRUE(exec("DELETE FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = 900902"));
  // The delete uses the new number, so parts still tied to 900900 would remain and show up here.
  EXPECT_EQ(partes(900901), "");
}
