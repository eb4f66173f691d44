// The manager's operations that change a document are refused to a user who may only
// view incoming invoices (no update right on the invoice list): nothing reaches the
// manager and the document stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include "tests/edocs/CenarioEdoc.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/rules/OperacoesNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"

using teste::CenarioEdoc;

namespace {

struct DialogoTeste : edocs::DialogoCancelamento {
  int vezes = 0;
  void executar(const QList<edocs::NFeSelecionada>&, const QString&,
                edocs::DadosCancelamento& d) override {
    ++vezes;
    d.dadosCancelamento(QStringLiteral("Valores digitados com erro no pedido"), QStringLiteral("D"),
                        0, 0, 0, true);
  }
};

void negarAlteracao(CenarioEdoc& c, int noUpdate) {
  ASSERT_TRUE(c.db.exec(QStringLiteral("INSERT INTO zorva.usuario_form_direito (usuario, form,"
                                       " no_insert, no_update, no_delete) VALUES (zorva.usuario(),"
                                       " 'TF_NOTASENTRADA', 0, %1, 1)")
                            .arg(noUpdate)));
}

}  // namespace

TEST(DireitosEdoc, SomenteConsultaNaoAlteraDocumentos) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    const char* condicao;
    std::function<void(CenarioEdoc&)> operacao;
  };
  DialogoTeste dialogo;
  const Caso casos[] = {
      {"envio", "situacao = 'D' AND forma_emissao = 1",
       [](CenarioEdoc& c) { edocs::btnEnviaClick(c.janela); }},
      {"resolve", "situacao = 'P' AND forma_emissao = 1",
       [](CenarioEdoc& c) { edocs::btnResolveClick(c.janela); }},
      {"cancelamento", "situacao = 'A' AND chave_acesso IS NOT NULL",
       [&](CenarioEdoc& c) { edocs::btnCancelaClick(c.janela, dialogo, {}); }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioEdoc c;
    c.fake.simularManager();
    c.janela.selecao = c.notas(k.condicao, 1);
    ASSERT_EQ(c.janela.selecao.size(), 1);
    const double id = c.janela.selecao[0].id_nota_fiscal;
    const QString antes = c.coluna(id, "situacao");
    negarAlteracao(c, 1);
    // The window the session was on stays its current one.
    c.sessao.exec(QStringLiteral("SELECT pkg_zorva.set_form('TF_EDOC')"));

    k.operacao(c);
    EXPECT_EQ(c.janela.avisos, QStringList{edocs::recusaSomenteConsulta()});
    EXPECT_TRUE(c.pedidos().empty());
    EXPECT_EQ(c.coluna(id, "situacao"), antes);
    EXPECT_EQ(c.sessao.exec(QStringLiteral("SELECT pkg_zorva.get_form()")).text(0, 0), "TF_EDOC");
  }
  EXPECT_EQ(dialogo.vezes, 0);

  // The update right given: the same user sends.
  CenarioEdoc c;
  c.fake.simularManager();
  c.janela.selecao = c.notas("situacao = 'D' AND forma_emissao = 1", 1);
  ASSERT_EQ(c.janela.selecao.size(), 1);
  negarAlteracao(c, 0);
  edocs::btnEnviaClick(c.janela);
  EXPECT_TRUE(c.janela.avisos.isEmpty()) << c.janela.avisos.join(u'\n').toStdString();
  EXPECT_EQ(c.coluna(c.janela.selecao[0].id_nota_fiscal, "situacao"), "A");
}
