// The CT-e and trip pages' own decisions: the action buttons by the last ticked CT-e,
// the manifest a trip travels on, and the undo of the billing of a trip's CT-e, each
// CT-e committed on its own.
#include <gtest/gtest.h>

#include <memory>

#include "edocs_other/cte/PaginasCTe.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

namespace {

cte::CTeSelecionado cte(const char* especie, int foraSistema = 0) {
  cte::CTeSelecionado c;
  c.especie = QString::fromLatin1(especie);
  c.documento_emitido_fora_sistema = foraSistema;
  return c;
}

TEST(BotoesCTe, SeguemOUltimoMarcado) {
  struct Caso {
    QList<cte::CTeSelecionado> selecao;
    cte::BotoesCTe::Estado estado;
    bool cancela;
  } casos[] = {
      {{}, cte::BotoesCTe::Nenhum, false},
      {{cte("CTE")}, cte::BotoesCTe::Todos, false},
      {{cte("CTe")}, cte::BotoesCTe::Todos, false},
      {{cte("CTE"), cte("CT")}, cte::BotoesCTe::SoImpressao, false},
      {{cte("CT"), cte("CTE")}, cte::BotoesCTe::Todos, false},
      {{cte("NFS")}, cte::BotoesCTe::Nenhum, false},
      {{cte("CT", 1)}, cte::BotoesCTe::SoImpressao, true},
      {{cte("CT", 1), cte("CTE")}, cte::BotoesCTe::Todos, false},
  };
  for (const Caso& c : casos) {
    const cte::BotoesCTe b = cte::botoesPelaSelecao(c.selecao);
    EXPECT_EQ(b.estado, c.estado) << c.selecao.size();
    EXPECT_EQ(b.cancela, c.cancela) << c.selecao.size();
  }
}

class DesfazerFaturamentoCTe : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    p_ = std::make_unique<teste::CenarioCTe>();
    teste::CenarioCTe& c = *p_;
    // 7001 and 7002 travel on trip 1 of the demo with a receivable title each; 7002's was
    // partly received. The trip page lists trip 1.
    c.db.exec(QStringLiteral(R"(
INSERT INTO zorva_fis.cte_viagem_pedido (id_cte_viagem, id_cte) VALUES (1, 7001), (1, 7002);
INSERT INTO zorva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo,
  valor, valor_recebido) VALUES (97001, 1, 'CT7001', 1234.5, 0), (97002, 1, 'CT7002', 800, 100);
INSERT INTO zorva_fis.cte_titulo_receber (id_cte, sequencial_titulo_receber)
VALUES (7001, 97001), (7002, 97002);
DELETE FROM zorva.clausula_in WHERE chave = 14;
INSERT INTO zorva.clausula_in (chave, numero) VALUES (14, 1);
)"));
  }
  QString estado() {
    return p_->db.scalar(QStringLiteral(
        "SELECT string_agg(c.id_cte || ':' || c.fechado || ':' ||"
        "       (SELECT count(*) FROM zorva_fis.cte_titulo_receber t WHERE t.id_cte = c.id_cte),"
        "       ',' ORDER BY c.id_cte) FROM zorva_fis.cte c WHERE c.id_cte IN (7001, 7002)"));
  }
  std::unique_ptr<teste::CenarioCTe> p_;
};

TEST_F(DesfazerFaturamentoCTe, CadaCTeFicaDesfeitoAteAFalha) {
  teste::CenarioCTe& c = *p_;
  EXPECT_THROW(cte::desfazerFaturamentoCTe(c.sessao, c.selecao({7001, 7002}), false),
               std::exception);
  // 7001 undone and committed (its title gone), 7002 refused with its title kept.
  EXPECT_EQ(estado(), QStringLiteral("7001:0:0,7002:1:1"));
  EXPECT_EQ(
      c.db.scalar(QStringLiteral(
          "SELECT count(*) FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber = 97001")),
      QStringLiteral("0"));
}

// The check before the question: something ticked, every CT-e in typing or imported from
// another company (whatever its situation).
TEST_F(DesfazerFaturamentoCTe, RecusasAntesDeQualquerMudanca) {
  teste::CenarioCTe& c = *p_;
  const auto semSelecao = edocs::Recusa::aviso(QStringLiteral("Selecione um CTe para prosseguir!"));
  const auto soDigitacao = edocs::Recusa::aviso(
      QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"));
  const struct {
    const char* nome;
    const char* ajuste;
    QList<double> ids;
    edocs::Verificacao esperada;
  } casos[] = {
      {"nada marcado", "SELECT 1", {}, semSelecao},
      {"um autorizado",
       "UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7002",
       {7001, 7002},
       soDigitacao},
      {"autorizado, importado de outra empresa",
       "UPDATE zorva_fis.cte SET cte_importado_terceiro = 1 WHERE id_cte = 7002",
       {7001, 7002},
       {}},
      {"em digitação", "SELECT 1", {7001}, {}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    ASSERT_TRUE(c.db.exec(QString::fromUtf8(k.ajuste)));
    EXPECT_EQ(cte::verificaSelecaoFaturamentoCTe(c.selecao(k.ids)), k.esperada);
  }
  EXPECT_EQ(estado(), QStringLiteral("7001:1:1,7002:1:1"));
}

TEST_F(DesfazerFaturamentoCTe, Concluido) {
  teste::CenarioCTe& c = *p_;
  cte::desfazerFaturamentoCTe(c.sessao, c.selecao({7001}), false);
  EXPECT_EQ(estado(), QStringLiteral("7001:0:0,7002:1:1"));
  EXPECT_EQ(cte::faturamentoDesfeitoCTe(),
            edocs::Recusa::informacao(QStringLiteral("Processamento Concluído!")));
}

TEST(ViagemMDFe, ManifestoDaViagemOuDoRomaneio) {
  REQUIRE_DATABASE();
  teste::CenarioCTe c;
  // The demo's trip 1 carries 902, which manifest 951 carries; a trip without CT-e on a
  // manifest and romaneio 0 have none.
  c.db.exec(QStringLiteral(
      "INSERT INTO zorva_fis.cte_viagem (id_cte_viagem, descricao) VALUES (2, 'x')"));
  EXPECT_TRUE(cte::possuiMDFeRomaneioViagem(c.sessao, 0, 1));
  EXPECT_FALSE(cte::possuiMDFeRomaneioViagem(c.sessao, 0, 2));
  EXPECT_FALSE(cte::possuiMDFeRomaneioViagem(c.sessao, 0, 0));
}

}  // namespace
