// The check of a distribution table that both of its callers make before they apply it:
// the invoice's (incluir_nota_entrada_custo) and the payable title's
// (incluir_custo_titulo_pagar). Each table of the fixture is applied through both, to a
// document of company 1, and both must accept or refuse it alike, with the same words
// but for the document each names.
#include <gtest/gtest.h>

#include <string>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

const char* kFixture = R"sql(
INSERT INTO zorva_ger.empenho (codigo_empenho, descricao) VALUES (900001, 'A'), (900002, 'B');
INSERT INTO zorva_ger.tabela_rateio (id_tabela_rateio, descricao, codigo_empresa, ativa) VALUES
  (900001, 'DA EMPRESA', 1, 1), (900002, 'DE TODAS', NULL, 1), (900003, 'INATIVA', NULL, 0),
  (900004, 'INCOMPLETA', NULL, 1), (900005, 'OUTRA EMPRESA', 2, 1), (900006, 'VAZIA', NULL, 1),
  (900007, 'PASSA DE CEM', 1, 1), (900008, 'INATIVA E VAZIA', 2, 0);
INSERT INTO zorva_ger.tabela_rateio_item (id_tabela_rateio_item, id_tabela_rateio, codigo_empenho, percentual) VALUES
  (900001, 900001, 900001, 60), (900002, 900001, 900002, 40),
  (900003, 900002, 900001, 100), (900004, 900003, 900001, 100),
  (900005, 900004, 900001, 99.99), (900006, 900005, 900001, 100),
  (900007, 900007, 900001, 70), (900008, 900007, 900002, 30.5);
INSERT INTO zorva_ven.entidade (id_entidade, nome, ativa) VALUES (99001, 'Entidade do Teste', 1);
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade, ativo) VALUES
  (990001, 'Fornecedor do Teste', 99001, 1);
INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada,
  nota_entrada, data_livro, codigo_indice, total_produtos, valor_total) VALUES
  (900001, 1, 1, 900001, DATE '2026-03-10', 1, 100, 100);
INSERT INTO zorva_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_especie_titulo, codigo_empresa,
  codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento, valor) VALUES
  (900001, 1, 1, 1, 990001, 'D', 1, DATE '2026-03-10', DATE '2026-04-10', 100);
)sql";

}  // namespace

TEST(TabelaRateio, InvoiceAndTitleAcceptAndRefuseTheSameTables) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  Conn s = appSession(db, "maria");
  // In a refusal %D stands for the caller's document ("nesta nota", "neste título") and %N
  // for the refusal of a document not found; an empty refusal: the table is applied.
  const struct {
    const char *tabela, *documento, *mensagem;
  } casos[] = {
      {"900001", "900001", ""},
      {"900002", "900001", ""},
      {"900099", "900001", "Tabela de rateio 900099 não cadastrada!"},
      {"NULL", "900001", "Tabela de rateio (vazia) não cadastrada!"},
      {"900003", "900001", "A tabela de rateio 900003 - INATIVA está inativa!"},
      {"900004", "900001",
       "Os percentuais da tabela de rateio 900004 - INCOMPLETA somam 99,9900%, e devem somar "
       "100%!"},
      {"900007", "900001",
       "Os percentuais da tabela de rateio 900007 - PASSA DE CEM somam 100,5000%, e devem somar "
       "100%!"},
      {"900005", "900001",
       "A tabela de rateio 900005 - OUTRA EMPRESA pertence a outra empresa (2) e não pode ser "
       "usada %D!"},
      {"900006", "900001", "A tabela de rateio 900006 - VAZIA não possui itens!"},
      // Faults together: the table's state first, then the document, then the rest.
      {"900008", "900001", "A tabela de rateio 900008 - INATIVA E VAZIA está inativa!"},
      {"900099", "900099", "Tabela de rateio 900099 não cadastrada!"},
      {"900005", "900099", "%N"},
      {"900006", "900099", "%N"},
  };
  const struct {
    const char *rotina, *ausente, *onde, *linhas;
  } chamadores[] = {
      {"pkg_tabela_rateio_item.incluir_nota_entrada_custo",
       "Nota de entrada 900099 não encontrada!", "nesta nota",
       "SELECT count(*) FROM zorva_mat.nota_entrada_custo WHERE sequencial_nota_entrada = 900001"},
      {"pkg_tabela_rateio_item.incluir_custo_titulo_pagar", "Título a pagar 900099 não encontrado!",
       "neste título",
       "SELECT count(*) FROM zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 900001"},
  };
  for (const auto& ch : chamadores) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(ch.rotina) + "(" + c.tabela + ", " + c.documento + ")");
      const std::string sql =
          std::string("SELECT ") + ch.rotina + "(" + c.tabela + ", " + c.documento + ")";
      std::string esperada = c.mensagem;
      if (esperada == "%N") esperada = ch.ausente;
      if (const auto p = esperada.find("%D"); p != std::string::npos)
        esperada.replace(p, 2, ch.onde);
      const std::string antes = value(s.get(), ch.linhas);
      if (esperada.empty()) {
        query(s.get(), sql);
        EXPECT_NE(value(s.get(), ch.linhas), "0");
      } else {
        EXPECT_EQ(failure(s.get(), sql).primary, esperada);
        EXPECT_EQ(value(s.get(), ch.linhas), antes);  // nothing written
      }
    }
  }
}
