// The CT-e outputs: the XML exported whole into the chosen folder or not at all, the
// e-mail through the manager to the taker's billing addresses, and the DACTE printed and
// previewed through the manager.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "edocs_other/cte/SaidasCTe.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

using teste::CenarioCTe;

namespace {

int pedidos(const CenarioCTe& c, const std::string& inicio) { return c.contar(inicio); }

TEST(ExportaXmlCTe, GravaOXmlDoManagerNaPasta) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  QTemporaryDir pasta;
  c.janela.marcados = {7001};
  c.edoc.respostas = {true};
  cte::exportarXmlCTeFacade(c.janela, [&] { return pasta.path(); });
  QFile f(QDir(pasta.path()).filePath(teste::kChave7001 + QStringLiteral(".xml")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains(teste::kChave7001.toUtf8()));
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/xml?Grupo="), 1);
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join('\n').toStdString();
  EXPECT_TRUE(c.edoc.textoLog().contains(QStringLiteral("Xml gerado com Sucesso no caminho: ") +
                                         pasta.path()));
  // Nothing else was left in the folder (no temporary file).
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
}

TEST(ExportaXmlCTe, RecusaCTeEmDigitacaoSemPedido) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  c.janela.marcados = {7001, 7002};
  bool perguntouPasta = false;
  cte::exportarXmlCTeFacade(c.janela, [&] {
    perguntouPasta = true;
    return QString();
  });
  EXPECT_FALSE(perguntouPasta);
  EXPECT_EQ(c.edoc.avisos,
            QStringList{QStringLiteral(
                "A(s) CTe(s) 7001,7002 selecionada(s) não podem ser exportadas! Somente é "
                "permitido exportar XML de CTes Autorizadas ou Canceladas! ")});
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/xml"), 0);
}

TEST(ExportaXmlCTe, DestinosRuinsDaoMensagemESemArquivo) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  QTemporaryDir base;
  QFile arquivo(QDir(base.path()).filePath(QStringLiteral("um_arquivo")));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.close();
  const struct {
    const char* nome;
    QString chave, pasta, trecho;
  } casos[] = {
      {"pasta que não existe", teste::kChave7001, base.path() + QStringLiteral("/falta"),
       QStringLiteral("não existe")},
      {"um arquivo no lugar da pasta", teste::kChave7001, arquivo.fileName(),
       QStringLiteral("não existe")},
      {"pasta sem escrita", teste::kChave7001, QStringLiteral("/proc"), QStringLiteral("/proc")},
      {"chave com ../", QStringLiteral("../../etc/passwd"), base.path(),
       QStringLiteral("Chave de acesso inválida")},
      {"chave com quebra de linha", teste::kChave7001 + QStringLiteral("\nX"), base.path(),
       QStringLiteral("Chave de acesso inválida")},
  };
  for (const auto& k : casos) {
    c.edoc.erros.clear();
    EXPECT_THROW(cte::exportarXmlCTe(c.janela, k.chave, k.pasta), std::exception) << k.nome;
    ASSERT_EQ(c.edoc.erros.size(), 1) << k.nome;
    EXPECT_TRUE(c.edoc.erros[0].startsWith(QStringLiteral("Problemas ao exportar XML!\r")))
        << k.nome;
    EXPECT_TRUE(c.edoc.erros[0].contains(k.trecho))
        << k.nome << ": " << c.edoc.erros[0].toStdString();
  }
  // Only the one file made by the test stands in the base folder.
  EXPECT_EQ(QDir(base.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

TEST(EmailCTe, EnviadoAoTomadorSemOK) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  c.janela.marcados = {7001};
  cte::reenviarEmailCTeFacade(c.janela);
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join('\n').toStdString();
  ASSERT_EQ(pedidos(c, "POST /ManagerAPIWeb/cte/email"), 1);
  std::string corpo;
  for (const fake::Requisicao& r : c.fake.requisicoes())
    if (r.alvo == "/ManagerAPIWeb/cte/email") corpo = fake::respostas::decodificar(r.corpo);
  EXPECT_NE(corpo.find("EmailDestinatario=faturamento@valedoaraguaia.coop.br"), std::string::npos);
  EXPECT_NE(corpo.find("Assunto=Envio de Conhecimento Transporte Eletrônico CT-e: 7001"),
            std::string::npos);
  EXPECT_TRUE(c.edoc.textoLog().contains(
      QStringLiteral("Email enviado com sucesso! CTe: 7001 ! Destinatário :Cooperativa Vale")))
      << c.edoc.textoLog().toStdString();
}

TEST(EmailCTe, TomadorSemEmailNaoPede) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  // 7001's taker is its recipient (entity 9001, without a billing address).
  c.db.exec(
      QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A', tomador_papel = 3"
                     " WHERE id_cte = 7001"));
  c.janela.marcados = {7001};
  cte::reenviarEmailCTeFacade(c.janela);
  EXPECT_EQ(pedidos(c, "POST /ManagerAPIWeb/cte/email"), 0);
  EXPECT_EQ(c.vermelhas(),
            QStringList{QStringLiteral("Não existe email cadastrado para destinatário: Frigorífico "
                                       "Rio Claro, cte :7001")});
}

const std::string kImprime7001 =
    "GET /ManagerAPIWeb/cte/imprime?ChaveNota=" + teste::kChave7001.toStdString() +
    "&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1";

TEST(DacteCTe, ImpressoPeloManagerSoQuandoAutorizadoOuEmContingencia) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  // 7001 authorised; 7002 in typing in normal emission stays out.
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  c.janela.marcados = {7001, 7002};
  cte::imprimeCTe(c.janela);
  EXPECT_EQ(pedidos(c, kImprime7001), 1);
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/imprime"), 1);
  EXPECT_EQ(c.edoc.avisos,
            QStringList{QStringLiteral(
                "Os Documentos 7002 não serão impressos pois não se encontram Autorizados, "
                "Cancelados ou Denegados!\rOS outros Documentos Selecionados foram impressos!")});
  EXPECT_EQ(c.edoc.habilitacoes.last(), qMakePair(true, false));

  // 7002 issued in FS-DA prints before its authorisation: both go, no refusal.
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET forma_emissao = 5 WHERE id_cte = 7002"));
  cte::imprimeCTe(c.janela);
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/imprime"), 3);
  EXPECT_EQ(c.edoc.informacoes,
            QStringList{QStringLiteral("Documentos impressos na impressora padrão!")});

  // Nothing printable: only the refusal.
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'D', forma_emissao = 1"));
  cte::imprimeCTe(c.janela);
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/imprime"), 3);
  EXPECT_EQ(c.edoc.avisos.last(),
            QStringLiteral("Os Documentos 7001, 7002 não serão impressos pois não se encontram "
                           "Autorizados, Cancelados ou Denegados!"));
}

TEST(DacteCTe, PreviewBaixaOPdfDoManagerEConfereOsOutros) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  QTemporaryDir pasta;
  c.janela.pasta = pasta.path();
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  c.janela.marcados = {7001, 7002};
  cte::previewCTe(c.janela);
  ASSERT_EQ(c.janela.pdfsAbertos.size(), 1);
  const QString arquivo = QDir(pasta.path()).filePath(teste::kChave7001 + QStringLiteral(".pdf"));
  EXPECT_EQ(c.janela.pdfsAbertos[0].first, QStringList{arquivo});
  EXPECT_TRUE(c.janela.pdfsAbertos[0].second.contains(
      QRegularExpression(QStringLiteral("^Dactes\\d{14}\\.pdf$"))))
      << c.janela.pdfsAbertos[0].second.toStdString();
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/imprime?ChaveNota=" +
                           teste::kChave7001.toStdString() + "&url=1"),
            1);
  // 7002 (typing) gets its conference copy.
  EXPECT_EQ(c.janela.conferencias, (QList<QList<double>>{{7002}}));
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join('\n').toStdString();
}

TEST(DacteCTe, PreviewComPdfRecusadoDizNoLogESegue) {
  REQUIRE_DATABASE();
  // The manager answers an address of another server, and then a page that is not a PDF.
  for (const std::string& endereco : {std::string("http://example.com/dacte.pdf"), std::string()}) {
    CenarioCTe c;
    const std::string proprio = "http://127.0.0.1:" + std::to_string(c.fake.porta());
    c.fake.responder([&](const fake::Requisicao& r) -> fake::Resposta {
      if (r.alvo.rfind("/ManagerAPIWeb/cte/imprime?", 0) == 0)
        return {200, "text/plain", endereco.empty() ? proprio + "/pagina" : endereco};
      return {200, "text/html", "<html>erro</html>"};
    });
    QTemporaryDir pasta;
    c.janela.pasta = pasta.path();
    c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A'"));
    c.janela.marcados = {7001, 7002};
    cte::previewCTe(c.janela);
    EXPECT_TRUE(c.janela.pdfsAbertos.isEmpty());
    EXPECT_EQ(c.vermelhas().size(), 2) << c.vermelhas().join('\n').toStdString();
    EXPECT_TRUE(c.vermelhas().value(0).startsWith(QStringLiteral("CTe 7001: ")));
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
  }
}

}  // namespace
