// The CT-e outputs: the XML exported whole into the chosen folder or not at all, the
// e-mail through the manager to the taker's billing addresses, and the DACTE printed and
// previewed through the manager.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/cte/SaidasCTe.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

using teste::CenarioCTe;

namespace {

// The text is the method, a space and the start of the target, so a longer text narrows the count
// down to one exact set of parameters.
int pedidos(const CenarioCTe& c, const std::string& inicio) { return c.contar(inicio); }

// The texts of the messages of one kind, in order.
QStringList textos(const QList<edocs::Recusa>& mensagens, edocs::IconeMensagem icone) {
  // An empty result means no message of that kind, which the print tests use to tell success from
  // failure.
  QStringList t;
  for (const edocs::Recusa& m : mensagens)
    if (m.icone == icone) t << m.texto;
  return t;
}
constexpr auto kAviso = edocs::IconeMensagem::Aviso;
constexpr auto kErro = edocs::IconeMensagem::Erro;
constexpr auto kInformacao = edocs::IconeMensagem::Informacao;

TEST(ExportaXmlCTe, GravaOXmlDoManagerNaPasta) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  // The export accepts only authorised or cancelled CT-e, so 7001 must leave typing first.
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  QTemporaryDir pasta;
  // An empty Verificacao means accepted, both for the check and for the run after it.
  ASSERT_EQ(cte::verificaSelecaoExportaXMLCTe(c.selecao({7001})), edocs::Verificacao());
  EXPECT_EQ(cte::exportarXmlSelecaoCTe(c.execucao(), c.selecao({7001}), pasta.path()),
            edocs::Verificacao());
  // The file is named after the access key.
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

// The checks of the export, the e-mail, the printing and the observations.
TEST(ExportaXmlCTe, RecusaCTeEmDigitacaoSemPedido) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'C' WHERE id_cte = 7002"));
  const auto aviso = [](const char* t) { return edocs::Recusa::aviso(QString::fromUtf8(t)); };
  // 7001 is in typing and 7002 cancelled, so the refusals of export and e-mail must name 7001
  // alone.
  const QList<cte::CTeSelecionado> digitacao = c.selecao({7001, 7002});
  const QList<cte::CTeSelecionado> cancelado = c.selecao({7002});
  // The checks run while this table is being filled, and the loop only compares. The same pair is
  // refused for the observations for the opposite reason: there it is the cancelled 7002 that does
  // not fit.
  const struct {
    const char* nome;
    edocs::Verificacao obtida, esperada;
  } casos[] = {
      {"exporta, um em digitação", cte::verificaSelecaoExportaXMLCTe(digitacao),
       aviso("A(s) CTe(s) 7001 selecionada(s) não podem ser exportadas! Somente é "
             "permitido exportar XML de CTes Autorizadas ou Canceladas! ")},
      {"exporta, nenhum", cte::verificaSelecaoExportaXMLCTe({}),
       aviso("Atenção! Selecione uma CTe para prosseguir! ")},
      {"exporta, um cancelado", cte::verificaSelecaoExportaXMLCTe(cancelado), {}},
      {"email, um em digitação", cte::verificaSelecaoReenviarEmailCTe(digitacao),
       aviso("Para a(s) cte(s) 7001 selecionada(s) não é permitido envio de email! Somente é "
             "permitido enviar e-mail de CTes Autorizadas ou Canceladas! ")},
      {"email, nenhum", cte::verificaSelecaoReenviarEmailCTe({}),
       aviso("Atenção! Selecione uma CTe para prosseguir! ")},
      {"email, um cancelado", cte::verificaSelecaoReenviarEmailCTe(cancelado), {}},
      {"observações, nenhum", cte::verificaSelecaoObservacoesCTe({}),
       aviso("Selecione um conhecimento para prosseguir!")},
      {"observações, um cancelado", cte::verificaSelecaoObservacoesCTe(digitacao),
       aviso("Somente é permitido alterar observações de conhecimento de transporte em "
             "digitaçao!")},
      {"observações, em digitação", cte::verificaSelecaoObservacoesCTe(c.selecao({7001})), {}},
      {"impressão, nenhum", cte::verificaSelecaoImpressaoCTe({}),
       aviso("Nenhum Documento Selecionado para ser Impresso!")},
      {"impressão, em digitação", cte::verificaSelecaoImpressaoCTe(digitacao), {}},
  };
  for (const auto& k : casos) EXPECT_EQ(k.obtida, k.esperada) << k.nome;
  // The checks decide from the selection alone, without asking the manager for any XML.
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/xml"), 0);
}

TEST(ExportaXmlCTe, DestinosRuinsDaoMensagemESemArquivo) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  QTemporaryDir base;
  // A regular file put where a folder is expected: the path exists, yet it must be answered as a
  // missing folder.
  QFile arquivo(QDir(base.path()).filePath(QStringLiteral("um_arquivo")));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.close();
  // /proc is a directory in which no file can be created, not even by root, so that case holds
  // whatever user runs the tests. The key becomes the file name, so one containing "../" would
  // lead out of the chosen folder.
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
    // The single export raises its failure; the run over a selection below turns the same failure
    // into a message and does not raise it.
    EXPECT_THROW(cte::exportarXmlCTe(c.execucao(), k.chave, k.pasta), std::exception) << k.nome;
    // The run over a selection says it in the error box and in red.
    cte::CTeSelecionado sel = c.selecao({7001}).value(0);
    // Only the key is replaced, so the rest of the selected row stays valid and the failure comes
    // from the case itself.
    sel.chave_acesso = k.chave;
    // Clears the log of the previous case, since the red lines are compared as a whole below.
    c.edoc.linhas.clear();
    const edocs::Verificacao erro = cte::exportarXmlSelecaoCTe(c.execucao(), {sel}, k.pasta);
    ASSERT_TRUE(erro.has_value()) << k.nome;
    EXPECT_EQ(erro->icone, kErro);
    EXPECT_TRUE(erro->texto.startsWith(QStringLiteral("Problemas ao exportar XML!\r"))) << k.nome;
    EXPECT_TRUE(erro->texto.contains(k.trecho)) << k.nome << ": " << erro->texto.toStdString();
    // The log gets a red line with a single blank and then the very text of the error box.
    EXPECT_EQ(c.vermelhas(), (QStringList{QStringLiteral(" "), erro->texto})) << k.nome;
  }
  // Only the one file made by the test stands in the base folder.
  EXPECT_EQ(QDir(base.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

// What a hostile or broken peer may answer in place of a document.
struct RespostaRuim {
  const char* nome;
  fake::Resposta resposta;
};

std::vector<RespostaRuim> respostasRuins(const std::string& outroDocumento) {
  // 1,024 bytes repeated 524,288 times make 536,870,912 bytes, so a reader that waits for the end
  // of the body would take in all of it.
  fake::Resposta enorme{200, "text/plain", std::string(1024, '<')};
  enorme.repeticoes = 512 * 1024;  // 512 MiB, never held
  // Two bodies contain zero bytes and are therefore built with an explicit length; the plain
  // string constructor would stop at the first zero. "truncada" is the first half of the document
  // handed in by the caller.
  return {
      {"lixo", {200, "application/octet-stream", std::string("\x01\x9f\x00\x02zz|\x10", 8)}},
      {"html 200", {200, "text/html", "<html><body><h1>Bem-vindo</h1></body></html>"}},
      {"html 500", {500, "text/html", "<html><body>Internal Server Error</body></html>"}},
      {"vazia", {200, "text/plain", ""}},
      {"nulos", {200, "text/plain", std::string(16, '\0')}},
      {"truncada", {200, "text/xml", outroDocumento.substr(0, outroDocumento.size() / 2)}},
      {"enorme", enorme},
  };
}

TEST(ExportaXmlCTe, SoOXmlDoCTePedidoEGravado) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  const std::string chave = teste::kChave7001.toStdString();
  // As long as a real access key, 44 digits, but not the one asked for, so only comparing the keys
  // can tell the documents apart.
  const std::string outra(44, '9');
  const std::string doOutro =
      "<cteProc versao=\"4.00\"><CTe><infCte Id=\"CTe" + outra + "\"/></CTe></cteProc>";
  auto casos = respostasRuins(doOutro);
  casos.push_back({"outro cte", {200, "text/xml", doOutro}});
  // The opposite case: the key is the right one but the document is an NF-e, so finding the key in
  // the answer is not enough.
  casos.push_back(
      {"uma nf-e",
       {200, "text/xml", "<nfeProc><NFe><infNFe Id=\"NFe" + chave + "\"/></NFe></nfeProc>"}});
  QTemporaryDir pasta;
  for (const RespostaRuim& k : casos) {
    SCOPED_TRACE(k.nome);
    // The answer is captured by reference; each turn of the loop installs its own before making
    // the request.
    c.fake.responder([&](const fake::Requisicao&) { return k.resposta; });
    // A try block is used instead of EXPECT_THROW because the message is checked too. ADD_FAILURE
    // is reached only when nothing was raised.
    try {
      cte::exportarXmlCTe(c.execucao(), teste::kChave7001, pasta.path());
      ADD_FAILURE() << "exported";
    } catch (const std::exception& e) {
      EXPECT_TRUE(
          edocs::mensagemErro(e).startsWith(QStringLiteral("Problemas ao exportar XML!\r")));
    }
    // Hidden files are listed as well, so a temporary file left by a failed export would be
    // noticed.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
  // The one it asked for, processed, is kept whole.
  const std::string bom =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc versao=\"4.00\"><CTe><infCte Id=\"CTe" +
      chave + "\"/></CTe><protCTe><infProt><chCTe>" + chave +
      "</chCTe></infProt></protCTe></cteProc>";
  c.fake.responder([&](const fake::Requisicao&) { return fake::Resposta{200, "text/xml", bom}; });
  // The same folder is used after all the failures, and the file must equal the answer byte for
  // byte, including the XML declaration.
  cte::exportarXmlCTe(c.execucao(), teste::kChave7001, pasta.path());
  QFile f(QDir(pasta.path()).filePath(teste::kChave7001 + QStringLiteral(".xml")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), bom);
}

TEST(DacteCTe, ImpressoSoComAConfirmacaoDoManager) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  const QList<cte::CTeSelecionado> selecao = c.selecao({7001});
  // Half of these 28 characters is "<html><body>OK", so the truncated answer ends in OK and still
  // must not count as a confirmation.
  auto casos = respostasRuins("<html><body>OK</body></html>");
  casos.push_back({"outra palavra", {200, "text/plain", "ERRO|impressora offline"}});
  // A first line that says OK is not enough when another line follows it.
  casos.push_back({"duas linhas", {200, "text/plain", "OK\r\nSet-Cookie: x"}});
  for (const RespostaRuim& k : casos) {
    SCOPED_TRACE(k.nome);
    c.fake.responder([&](const fake::Requisicao&) { return k.resposta; });
    // A failed print is not raised: it comes back as one error message, with no information
    // message beside it.
    const QList<edocs::Recusa> m = cte::imprimeCTe(c.execucao(), selecao);
    EXPECT_TRUE(textos(m, kInformacao).isEmpty()) << textos(m, kInformacao).join('|').toStdString();
    const QStringList erros = textos(m, kErro);
    ASSERT_EQ(erros.size(), 1);
    // The heading is followed by the CT-e number and the reason, so the user can see which
    // document failed.
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("Os Documentos não foram impressos:\r7001: ")))
        << erros[0].toStdString();
    // Zero bytes in an answer must not be carried into the text shown to the user.
    EXPECT_FALSE(erros[0].contains(QChar(0)));
  }
  // The word counts in either case, with blanks or a line end around it, and alone or before a
  // "|". With "ERRO|impressora offline" above, the part before the bar is the one that decides.
  for (const char* confirma : {"OK", "ok|Impresso", " OK \r\n"}) {
    SCOPED_TRACE(confirma);
    c.fake.responder([&](const fake::Requisicao&) {
      return fake::Resposta{200, "text/plain", confirma};
    });
    const QList<edocs::Recusa> m = cte::imprimeCTe(c.execucao(), selecao);
    EXPECT_TRUE(textos(m, kErro).isEmpty()) << textos(m, kErro).join('|').toStdString();
    EXPECT_EQ(textos(m, kInformacao),
              QStringList{QStringLiteral("Documentos impressos na impressora padrão!")});
  }
}

TEST(EmailCTe, EnviadoAoTomadorSemOK) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  cte::gerenciaReenvioEmailsCte(c.execucao(), c.selecao({7001}));
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join('\n').toStdString();
  ASSERT_EQ(pedidos(c, "POST /ManagerAPIWeb/cte/email"), 1);
  // The body travels encoded, so it is decoded before the fields are searched. The count checked
  // just before ensures that there is exactly one such request to find.
  std::string corpo;
  for (const fake::Requisicao& r : c.fake.requisicoes())
    if (r.alvo == "/ManagerAPIWeb/cte/email") corpo = fake::respostas::decodificar(r.corpo);
  // The address is the billing one of the taker, and the subject carries the number of the CT-e.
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
  // A missing address is not raised either; the run goes on and reports it in the log.
  cte::gerenciaReenvioEmailsCte(c.execucao(), c.selecao({7001}));
  EXPECT_EQ(pedidos(c, "POST /ManagerAPIWeb/cte/email"), 0);
  // Comparing the whole list also shows that this is the only red line; it names the recipient and
  // the CT-e so that the register can be completed.
  EXPECT_EQ(c.vermelhas(),
            QStringList{QStringLiteral("Não existe email cadastrado para destinatário: Frigorífico "
                                       "Rio Claro, cte :7001")});
}

// The whole query is fixed here, including the empty printer name and one copy. The preview uses
// the same path with "&url=1", in lower case, so the two do not match each other.
const std::string kImprime7001 =
    "GET /ManagerAPIWeb/cte/imprime?ChaveNota=" + teste::kChave7001.toStdString() +
    "&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1";

TEST(DacteCTe, ImpressoPeloManagerSoQuandoAutorizadoOuEmContingencia) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  // 7001 authorised; 7002 in typing in normal emission stays out.
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  // With a mixed selection the run prints what it can and returns a single warning, which names
  // the document left out and says that the others were printed.
  EXPECT_EQ(cte::imprimeCTe(c.execucao(), c.selecao({7001, 7002})),
            QList<edocs::Recusa>{edocs::Recusa::aviso(QStringLiteral(
                "Os Documentos 7002 não serão impressos pois não se encontram Autorizados, "
                "Cancelados ou Denegados!\rOS outros Documentos Selecionados foram impressos!"))});
  EXPECT_EQ(pedidos(c, kImprime7001), 1);
  // One request in total, and one that matches 7001 in full, so nothing was sent for 7002.
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/imprime"), 1);

  // 7002 issued in FS-DA prints before its authorisation: both go, no refusal.
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET forma_emissao = 5 WHERE id_cte = 7002"));
  // Emission form 5 is FS-DA, so 7002 now prints although it is still in typing.
  EXPECT_EQ(cte::imprimeCTe(c.execucao(), c.selecao({7001, 7002})),
            QList<edocs::Recusa>{edocs::Recusa::informacao(
                QStringLiteral("Documentos impressos na impressora padrão!"))});
  // The counts add up over the test: one request from the first run and two from this one make 3.
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/imprime"), 3);

  // Nothing printable: only the refusal.
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'D', forma_emissao = 1"));
  // The update has no WHERE, so both are back in typing and 7002 loses its FS-DA form. The warning
  // then lacks the closing sentence about the others.
  EXPECT_EQ(cte::imprimeCTe(c.execucao(), c.selecao({7001, 7002})),
            QList<edocs::Recusa>{edocs::Recusa::aviso(
                QStringLiteral("Os Documentos 7001, 7002 não serão impressos pois não se "
                               "encontram Autorizados, Cancelados ou Denegados!"))});
  // Still 3, so no request went out.
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/imprime"), 3);
}

TEST(DacteCTe, PreviewBaixaOPdfDoManagerEConfereOsOutros) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  QTemporaryDir pasta;
  c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001"));
  // The selection is split: the authorised 7001 is downloaded as a PDF, and the other is returned
  // by id in conferencia.
  const cte::PreviewCTe p = cte::previewCTe(c.execucao(), c.selecao({7001, 7002}), pasta.path());
  const QString arquivo = QDir(pasta.path()).filePath(teste::kChave7001 + QStringLiteral(".pdf"));
  EXPECT_EQ(p.arquivos, QStringList{arquivo});
  // The name ends in 14 digits that change from run to run, so only its pattern is checked.
  EXPECT_TRUE(p.nome.contains(QRegularExpression(QStringLiteral("^Dactes\\d{14}\\.pdf$"))))
      << p.nome.toStdString();
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The beginning of the file shows that a PDF was stored, and not the manager's first answer,
  // which is only the address of it.
  EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
  EXPECT_EQ(pedidos(c, "GET /ManagerAPIWeb/cte/imprime?ChaveNota=" +
                           teste::kChave7001.toStdString() + "&url=1"),
            1);
  // 7002 (typing) gets its conference copy.
  EXPECT_EQ(p.conferencia, QList<double>{7002});
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join('\n').toStdString();
}

TEST(DacteCTe, PreviewComPdfRecusadoDizNoLogESegue) {
  // The empty text stands for an address on the fake manager itself, so the second round gets past
  // the check of the server and fails on the content.
  REQUIRE_DATABASE();
  // The manager answers an address of another server, and then a page that is not a PDF.
  for (const std::string& endereco : {std::string("http://example.com/dacte.pdf"), std::string()}) {
    CenarioCTe c;
    // Each round has its own scene and fake, so the port is read again for each.
    const std::string proprio = "http://127.0.0.1:" + std::to_string(c.fake.porta());
    c.fake.responder([&](const fake::Requisicao& r) -> fake::Resposta {
      // The print request gets an address as its answer; any other request, the download included,
      // gets the HTML page.
      if (r.alvo.rfind("/ManagerAPIWeb/cte/imprime?", 0) == 0)
        return {200, "text/plain", endereco.empty() ? proprio + "/pagina" : endereco};
      return {200, "text/html", "<html>erro</html>"};
    });
    QTemporaryDir pasta;
    // Both are made authorised, so both take the download path and neither is set aside for a
    // conference copy.
    c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A'"));
    const cte::PreviewCTe p = cte::previewCTe(c.execucao(), c.selecao({7001, 7002}), pasta.path());
    EXPECT_TRUE(p.arquivos.isEmpty());
    EXPECT_TRUE(p.nome.isEmpty());
    // One red line for each CT-e shows that the failure of 7001 does not keep 7002 from being
    // tried. With no file downloaded, the preview has no name either.
    EXPECT_EQ(c.vermelhas().size(), 2) << c.vermelhas().join('\n').toStdString();
    EXPECT_TRUE(c.vermelhas().value(0).startsWith(QStringLiteral("CTe 7001: ")));
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
  }
}

}  // namespace
