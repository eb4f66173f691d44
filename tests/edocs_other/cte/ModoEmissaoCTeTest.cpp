// The CT-e modes, the status answer and its cool-down, the manager's configuration.
#include <gtest/gtest.h>

#include "edocs_other/cte/ModoEmissaoCTe.h"
#include "edocs_other/cte/OperacoesCTe.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

// Indices 0 to 3 give the codes 1, 5, 7 and 8. An index outside that range, here -1 and 4, falls
// back to normal emission with code 1.
TEST(ModoEmissaoCTe, CodigoEDescricaoDoModoEscolhido) {
  const struct {
    int indice, codigo;
    const char* descricao;
  } casos[] = {{-1, 1, "Normal"}, {0, 1, "Normal"}, {1, 5, "FS-DA"},
               {2, 7, "SVC-RS"},  {3, 8, "SVC-SP"}, {4, 1, "Normal"}};
  for (const auto& c : casos) {
    const cte::FormaEmissaoCTe f = cte::formaEmissaoSelecionadaCTe(c.indice);
    EXPECT_EQ(f.codigo, c.codigo) << c.indice;
    EXPECT_EQ(f.descricao, QLatin1String(c.descricao)) << c.indice;
  }
  // The mode word is the description without its hyphen.
  EXPECT_EQ(cte::palavraModoCTe(QStringLiteral("SVC-RS")), QStringLiteral("SVCRS"));
}

TEST(ModoEmissaoCTe, RespostaDeStatus) {
  // The fake answer spells the mode "FSDA", which must be matched to index 1, whose description is
  // "FS-DA".
  const QString fsda = QString::fromStdString(fake::respostas::status("Homologação", "FSDA"));
  const cte::StatusCTe s = cte::interpretarStatusCTe(fsda);
  ASSERT_TRUE(s.valido) << s.erro.toStdString();
  EXPECT_EQ(s.indiceModo, 1);
  EXPECT_EQ(s.ambiente, QStringLiteral("Homologação"));
  EXPECT_EQ(s.sefaz, QStringLiteral("Servico em operacao"));
  EXPECT_EQ(cte::interpretarStatusCTe(
                QString::fromStdString(fake::respostas::status("Produção", "Normal")))
                .indiceModo,
            0);
  // a word written otherwise leaves the combo as it is
  EXPECT_EQ(
      cte::interpretarStatusCTe(QString::fromStdString(fake::respostas::status("Produção", "EPEC")))
          .indiceModo,
      -1);
  // The last case has an environment but no mode, so half an answer is refused like an empty one
  // or an HTML page. Each refusal must bring an error text.
  for (const char* ruim : {"", "<html><body>502 Bad Gateway</body></html>", "AMBIENTE=Produção"}) {
    const cte::StatusCTe r = cte::interpretarStatusCTe(QString::fromUtf8(ruim));
    EXPECT_FALSE(r.valido) << ruim;
    EXPECT_FALSE(r.erro.isEmpty()) << ruim;
  }
}

TEST(ModoEmissaoCTe, ConfiguracaoDoManager) {
  // NORMAL comes back unchanged, while FSDA is reported as CONTINGENCIA. AMBIENTE=2 reads as
  // Homologação and 1 as Produção.
  EXPECT_EQ(cte::retornaModoCTe(QStringLiteral("NumeroAutomatico=0\r\nModoOperacao=NORMAL")).modo,
            QStringLiteral("NORMAL"));
  const cte::ModoManagerCTe m =
      cte::retornaModoCTe(QStringLiteral("AMBIENTE=2\r\nModoOperacao=FSDA\r\n"));
  EXPECT_EQ(m.modo, QStringLiteral("CONTINGENCIA"));
  EXPECT_EQ(m.ambiente, QStringLiteral("Homologação"));
  // Pairs may also be separated by a semicolon and come in another order.
  EXPECT_EQ(cte::retornaModoCTe(QStringLiteral("MODOOPERACAO=FSDA;AMBIENTE=1")).ambiente,
            QStringLiteral("Produção"));
}

TEST(ModoEmissaoCTe, StatusNaoRepeteDuranteAEspera) {
  REQUIRE_DATABASE();
  teste::CenarioCTe c;
  c.fake.quando("GET", "/ManagerAPIWeb/cte/status",
                {200, "text/plain; charset=utf-8", fake::respostas::status("Homologação", "FSDA")});
  cte::consultarStatusServicoCTe(c.execucao(), c.janela);
  EXPECT_EQ(c.janela.indiceModo, 1);
  EXPECT_TRUE(c.janela.motivoVisivel);
  EXPECT_FALSE(c.janela.status);  // the cool-down runs
  EXPECT_EQ(c.janela.esperas, 1);
  // With the status flag still false this call returns without a request, so the count stays at 1.
  cte::consultarStatusServicoCTe(c.execucao(), c.janela);
  EXPECT_EQ(c.contar("GET /ManagerAPIWeb/cte/status"), 1);

  // a failed request is raised and leaves the button disabled
  c.janela.status = true;
  // The flag was set back by hand to end the wait; otherwise the next call would send nothing and
  // raise nothing.
  c.fake.limpar();
  // The HTTP code is 200, so it is the body that makes the consultation fail.
  c.fake.responder([](const fake::Requisicao&) {
    return fake::Resposta{200, "text/html", "<html>Manutencao</html>"};
  });
  EXPECT_THROW(cte::consultarStatusServicoCTe(c.execucao(), c.janela), std::exception);
  EXPECT_FALSE(c.janela.status);
}
