// The rows of zorva_mat.item_entrada_tributacao that the items' statement triggers write:
// whatever a statement does to many items at once (insert, update, renumber, upsert,
// delete), the rows it leaves are those the same writes leave done one item at a time.
// Two sides of the same sixteen model items (keys from 901000 and from 902000), each step
// one statement over all items on the first side and one statement per item on the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// The model items, one per n, mixing every branch of the rows: situations known and
// unknown, base reductions of 0, 33.33 and 100 %, deferrals below and above 100 %, ST and
// DIFAL values zero, null and set, the NF-e's IPI value or the item's, PIS/COFINS rates as
// percentages or not, a COFINS situation taken from PIS, ISS on some.
const char* const kModelo = R"sql(
  CREATE TEMP TABLE modelo AS
  SELECT n,
         round(100 + n * 37.13, 2) AS valor_mercadoria,
         CASE WHEN n % 3 = 0 THEN 5.5 ELSE 0 END AS valor_frete,
         CASE WHEN n % 4 = 0 THEN 2.25 ELSE 0 END AS despesas_acessorias,
         CASE WHEN n % 5 = 0 THEN 1.1 ELSE 0 END AS desconto_nota,
         (ARRAY[1102, 2102])[n % 2 + 1] AS codigo_natureza_operacao,
         (ARRAY['100', '120', '140', '151', NULL])[n % 5 + 1] AS codigo_situacao_tributaria,
         (ARRAY[7, 12, 18])[n % 3 + 1] AS icms,
         (ARRAY[0, 33.33, 100, 0])[n % 4 + 1] AS reducao_icms,
         CASE WHEN n % 6 <> 5 THEN 100 + n * 30 END AS base_calculo_icms,
         CASE WHEN n % 6 <> 5 THEN round((100 + n * 30) * 0.12, 2) END AS valor_icms_nfe,
         n % 2 AS credita_icms,
         CASE WHEN n % 4 = 3 THEN 40 WHEN n % 7 = 0 THEN 150 END AS icms_diferido,
         CASE WHEN n % 3 <> 2 THEN n * 50 END AS base_calculo_icms_st,
         CASE WHEN n % 3 <> 2 THEN 18 END AS aliquota_icms_st,
         CASE WHEN n % 3 = 0 THEN round(n * 1.7, 2) WHEN n % 3 = 1 THEN 0 END AS valor_icms_st,
         CASE WHEN n % 2 = 0 THEN 10 ELSE 0 END AS ipi,
         (ARRAY['00', '02', '03', NULL])[n % 4 + 1] AS situacao_tributaria_ipi,
         CASE WHEN n % 2 = 0 THEN 100 + n * 37 END AS base_calculo_ipi,
         CASE WHEN n % 2 = 0 THEN round((100 + n * 37) * 0.1, 2) ELSE 0 END AS valor_ipi,
         CASE WHEN n % 4 = 2 THEN round((100 + n * 37) * 0.1, 2) + 0.01 END AS valor_ipi_nfe,
         (n + 1) % 2 AS credita_ipi,
         (ARRAY['50', '70', '98', NULL])[n % 4 + 1] AS situacao_tributaria_pis,
         CASE WHEN n % 3 = 0 THEN NULL ELSE (ARRAY['50', '70', '60'])[n % 3 + 1] END
           AS situacao_tributaria_cofins,
         100 + n * 37 AS base_calculo_pis,
         CASE WHEN n % 5 <> 1 THEN 100 + n * 37 END AS base_calculo_cofins,
         CASE WHEN n % 2 = 0 THEN 1.65 END AS aliquota_pis,
         CASE WHEN n % 2 = 0 THEN 7.6 END AS aliquota_cofins,
         CASE WHEN n % 3 = 1 THEN 1.65 END AS aliquota_percentual_pis,
         CASE WHEN n % 3 = 1 THEN 7.6 END AS aliquota_percentual_cofins,
         round((100 + n * 37) * 0.0165, 2) AS valor_pis_nfe,
         round((100 + n * 37) * 0.076, 2) AS valor_cofins_nfe,
         n % 2 AS credita_pis,
         (n / 2) % 2 AS credita_cofins,
         CASE WHEN n % 5 = 2 THEN 100 + n * 37 END AS base_calculo_iss,
         CASE WHEN n % 5 IN (2, 3) THEN 5 END AS aliquota_iss,
         CASE WHEN n % 5 = 2 THEN round((100 + n * 37) * 0.05, 2) END AS valor_iss,
         CASE WHEN n % 6 IN (1, 4) THEN 6 END AS diferencial_aliquota,
         CASE WHEN n % 6 IN (1, 4) THEN 18 END AS aliquota_icms_interno,
         CASE WHEN n % 6 IN (1, 2) THEN 100 + n * 37 END AS base_diferencial_aliquota,
         CASE WHEN n % 6 = 1 THEN round((100 + n * 37) * 0.06, 2) ELSE 0 END
           AS valor_diferencial_aliquota
    FROM generate_series(1, 16) n
)sql";

const char* const kColunas =
    "valor_mercadoria, valor_frete, despesas_acessorias, desconto_nota,"
    " codigo_natureza_operacao, codigo_situacao_tributaria, icms, reducao_icms,"
    " base_calculo_icms, valor_icms_nfe, credita_icms, icms_diferido, base_calculo_icms_st,"
    " aliquota_icms_st, valor_icms_st, ipi, situacao_tributaria_ipi, base_calculo_ipi,"
    " valor_ipi, valor_ipi_nfe, credita_ipi, situacao_tributaria_pis,"
    " situacao_tributaria_cofins, base_calculo_pis, base_calculo_cofins, aliquota_pis,"
    " aliquota_cofins, aliquota_percentual_pis, aliquota_percentual_cofins, valor_pis_nfe,"
    " valor_cofins_nfe, credita_pis, credita_cofins, base_calculo_iss, aliquota_iss,"
    " valor_iss, diferencial_aliquota, aliquota_icms_interno, base_diferencial_aliquota,"
    " valor_diferencial_aliquota";

std::string substitui(std::string s, const std::string& de, const std::string& para) {
  for (size_t at = s.find(de); at != std::string::npos; at = s.find(de, at + para.size()))
    s.replace(at, de.size(), para);
  return s;
}

// A step: its statement, where "@" is the side's base key (its invoices are @ and @ + 1,
// its items @ + n) and "{f}" the filter that picks the item of one row-by-row statement
// ("true" in the statement over all items); `chave` is what that filter compares with n.
struct Passo {
  const char* caso;
  std::string sql;
  std::string chave;
};

const std::string kItemDoLado = "sequencial_item_entrada - @";

}  // namespace

TEST(ItemEntradaTributacao, StatementsOverManyItemsLeaveTheRowsOfOneAtATime) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  constexpr int kMuitos = 901000, kUm = 902000;
  std::string notas;
  for (const int n : {kMuitos, kMuitos + 1, kUm, kUm + 1})
    notas +=
        "INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa,"
        " sequencial_categoria_entrada, nota_entrada, data_livro, codigo_indice) VALUES (" +
        std::to_string(n) + ", 1, 1, " + std::to_string(n) + ", DATE '2026-03-10', 1);";
  ASSERT_TRUE(db.exec(QString::fromStdString(notas)));
  Conn s = appSession(db, "maria");
  query(s.get(), kModelo);

  const std::string inclui = std::string(
                                 "INSERT INTO zorva_mat.item_entrada (sequencial_item_entrada,"
                                 " sequencial_nota_entrada, ") +
                             kColunas + ") SELECT @ + n, @, " + kColunas + " FROM modelo";
  const std::string doLado = " WHERE sequencial_item_entrada BETWEEN @ + 1 AND @ + 999 AND {f}";
  const Passo passos[] = {
      {"twelve items inserted", inclui + " WHERE n <= 12 AND {f}", "n"},
      {"values changed differently in each item, some moved to the other invoice",
       "UPDATE zorva_mat.item_entrada SET"
       " valor_mercadoria = valor_mercadoria + (sequencial_item_entrada - @) * 3,"
       " icms = CASE WHEN (sequencial_item_entrada - @) % 2 = 0 THEN 12 ELSE icms END,"
       " valor_icms_st = CASE WHEN (sequencial_item_entrada - @) % 3 = 0 THEN 0"
       " ELSE valor_icms_st END,"
       " valor_ipi_nfe = CASE WHEN (sequencial_item_entrada - @) % 4 = 1 THEN valor_ipi + 1 END,"
       " situacao_tributaria_cofins = CASE WHEN (sequencial_item_entrada - @) % 3 = 1 THEN '98'"
       " ELSE situacao_tributaria_cofins END,"
       " sequencial_nota_entrada = CASE WHEN (sequencial_item_entrada - @) % 5 = 0 THEN @ + 1"
       " ELSE sequencial_nota_entrada END" +
           doLado,
       kItemDoLado},
      {"other columns only, and a column set to its own value",
       "UPDATE zorva_mat.item_entrada SET quantidade_conferida = quantidade_conferida + 1,"
       " valor_total = valor_mercadoria" +
           doLado + "; UPDATE zorva_mat.item_entrada SET valor_mercadoria = valor_mercadoria" +
           doLado,
       kItemDoLado},
      {"items renumbered, one value changed with them",
       "UPDATE zorva_mat.item_entrada SET sequencial_item_entrada = sequencial_item_entrada + 100,"
       " valor_frete = valor_frete + 1" +
           doLado + " AND (sequencial_item_entrada - @) % 4 = 0",
       kItemDoLado},
      {"one statement inserting new items and updating those already there",
       inclui +
           " WHERE n BETWEEN 9 AND 16 AND {f} ON CONFLICT (sequencial_item_entrada) DO UPDATE"
           " SET valor_mercadoria = EXCLUDED.valor_mercadoria + 1,"
           " reducao_icms = EXCLUDED.reducao_icms, credita_icms = 1 - item_entrada.credita_icms",
       "n"},
      {"items deleted",
       "DELETE FROM zorva_mat.item_entrada" + doLado + " AND (sequencial_item_entrada - @) % 3 = 0",
       kItemDoLado},
  };

  // The side's rows as text, each after its item's and invoice's place in the side, and
  // the items left without a row.
  const auto linhas = [&](int lado) {
    const std::string b = std::to_string(lado);
    return value(s.get(),
                 "SELECT coalesce(string_agg((t.sequencial_item_entrada - " + b +
                     ") || ' ' ||"
                     " (t.sequencial_nota_entrada - " +
                     b +
                     ") || ' ' || (to_jsonb(t)"
                     " - 'sequencial_item_entrada' - 'sequencial_nota_entrada')::text, E'\\n'"
                     " ORDER BY t.sequencial_item_entrada), '')"
                     " FROM zorva_mat.item_entrada_tributacao t"
                     " WHERE t.sequencial_item_entrada BETWEEN " +
                     b + " + 1 AND " + b + " + 999") +
           "\nwithout a row: " +
           value(s.get(),
                 "SELECT count(*) FROM zorva_mat.item_entrada i"
                 " WHERE i.sequencial_item_entrada BETWEEN " +
                     b + " + 1 AND " + b +
                     " + 999 AND NOT EXISTS (SELECT 1 FROM"
                     " zorva_mat.item_entrada_tributacao t WHERE"
                     " t.sequencial_item_entrada = i.sequencial_item_entrada)");
  };
  const auto itens = [&](int lado) {
    const std::string b = std::to_string(lado);
    return value(s.get(),
                 "SELECT count(*) FROM zorva_mat.item_entrada WHERE"
                 " sequencial_item_entrada BETWEEN " +
                     b + " + 1 AND " + b + " + 999");
  };

  const char* const contagens[] = {"12", "12", "12", "12", "17", "11"};
  int p = 0;
  for (const Passo& passo : passos) {
    SCOPED_TRACE(passo.caso);
    query(s.get(), substitui(substitui(passo.sql, "@", std::to_string(kMuitos)), "{f}", "true"));
    const std::string b = std::to_string(kUm);
    // one statement per item: the model's n for inserts, the side's items for the rest
    std::vector<std::string> ns;
    for (const auto& r :
         query(s.get(), passo.chave == "n" ? std::string("SELECT n FROM modelo ORDER BY n")
                                           : "SELECT sequencial_item_entrada - " + b +
                                                 " FROM zorva_mat.item_entrada WHERE"
                                                 " sequencial_item_entrada BETWEEN " +
                                                 b + " + 1 AND " + b + " + 999 ORDER BY 1"))
      ns.push_back(r[0]);
    for (const std::string& n : ns)
      query(s.get(),
            substitui(substitui(passo.sql, "{f}", substitui(passo.chave, "@", b) + " = " + n), "@",
                      b));
    EXPECT_EQ(itens(kMuitos), contagens[p]);
    EXPECT_EQ(itens(kUm), contagens[p]);
    const std::string muitos = linhas(kMuitos);
    EXPECT_NE(muitos.find("without a row: 0"), std::string::npos) << muitos;
    EXPECT_EQ(muitos, linhas(kUm));
    ++p;
  }
}
