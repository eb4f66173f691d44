// What an authorised coupon gives out: reprints by the terminal's printing form, the
// e-mail through the manager, the recovered XML; and the manager's emission modes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/edocs_other/coupons/CenarioCupom.h"

using cupons::TTipoEnvioNFCe;
using teste::CenarioCupom;
using teste::kChave;

namespace r = fake::respostas;

TEST(SaidasCupom, ReimpressaoEmailEXml) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  QTemporaryDir pasta;
  c.g->setPastaTemporaria(pasta.path());
  // Form "E": the manager prints on the terminal's printer, marked as a second copy.
  c.g->ImprimirNFCe(kChave, &c.fita);
  EXPECT_EQ(c.manager.requisicoes().back().alvo,
            "/ManagerAPIWeb/nfce/imprime?ChaveNota=" + kChave.toStdString() +
                "&Url=0&ModoImpressao=impressora&Impressora=BEMATECH&quantidade=1"
                "&TextoLivre=SEGUNDA%20VIA");
  // Form "P": the print service; a first print with it does nothing.
  c.db.exec("UPDATE zorva_pdv.pdv SET forma_impressao = 'P', nfce_impressora = NULL");
  c.g->setarParametrosEDocNFCe(1, cupons::TTipoConexao::tcDBE, 7,
                               cupons::TOrigemEnvio_Log::oeGerenciadoreDOC);
  const std::size_t antes = c.manager.requisicoes().size();
  EXPECT_EQ(c.g->ImprimirNFe_NFCeManagerEdoc(kChave, TTipoEnvioNFCe::teNFCE, "I"), "");
  EXPECT_EQ(c.manager.requisicoes().size(), antes);
  EXPECT_EQ(c.g->ImprimirNFe_NFCeManagerEdoc(kChave, TTipoEnvioNFCe::teNFCE, "R"), "OK");
  EXPECT_EQ(c.manager.requisicoes().back().corpo,
            "chave=" + kChave.toStdString() +
                "&Visao=TspdNFCe&sincronizadopm=0&cnpj=12345678000190&grupo=LOJA1");
  // A key that is not 44 digits never names a file.
  EXPECT_THROW(c.g->ImprimirNFe_NFCeManagerEdoc("../../etc/x", TTipoEnvioNFCe::TeNFE, "I"),
               cupons::ErroCupom);

  // E-mail: nothing without addresses; the two lines encoded as one body.
  c.g->EnviarEmailNFCe("", kChave, &c.fita, TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(c.contar(c.manager, "POST /ManagerAPIWeb/nfce/email"), 0);
  c.g->EnviarEmailNFCe("a@x.com;b=c&d@y.com", kChave, &c.fita, TTipoEnvioNFCe::teNFCE);
  const fake::Requisicao email = c.manager.requisicoes().back();
  EXPECT_EQ(email.alvo, "/ManagerAPIWeb/nfce/email");
  EXPECT_EQ(r::decodificar(email.corpo),
            "EmailDestinatario=a@x.com;b=c&d@y.com\r\nChaveNota=" + kChave.toStdString() + "\r\n");
  EXPECT_TRUE(c.fita.contem("   E-mail enviado para: a@x.com;b=c&d@y.com"));

  // The XML: kept in the temporary folder under the key; none when the manager has none.
  ASSERT_TRUE(c.g->EnviarNFCe(501, &c.fita, cupons::TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
  const QString arquivo = c.g->RecuperarXMLNFCe(kChave, &c.fita, 501, TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(arquivo, pasta.path() + "/" + kChave + ".xml");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "<nfeProc><NFe Id=\"NFe" + kChave.toUtf8() + "\"/></nfeProc>");
  EXPECT_EQ(c.ui.abertos.size(), 0) << "the question was answered no";
  EXPECT_EQ(c.g->RecuperarXMLNFCe(teste::kChave2, &c.fita, 502, TTipoEnvioNFCe::teNFCE), "");
  EXPECT_TRUE(c.fita.contem("  Não foi possível recuperar o xml."));
}

// Every printing form of the terminal against the first print ("I") and the reprint ("R"):
// what reaches the manager, and what the workstation prints or opens.
TEST(SaidasCupom, ImpressaoPorFormaETipo) {
  REQUIRE_DATABASE();
  const std::string k = kChave.toStdString();
  const struct {
    const char* forma;
    const char* impressora;  // nfce_impressora; nullptr: none
    TTipoEnvioNFCe tipo;
    const char* tipoImpressao;
    std::string pedido;  // the last request ("" none)
    int impressos, abertos;
  } casos[] = {
      {"E", "BEMATECH", TTipoEnvioNFCe::teNFCE, "I", "", 0, 0},
      {"E", nullptr, TTipoEnvioNFCe::teNFCE, "R",
       "GET /ManagerAPIWeb/nfce/imprime?ChaveNota=" + k +
           "&Url=0&ModoImpressao=impressora&quantidade=1&TextoLivre=SEGUNDA%20VIA",
       0, 0},
      {"E", "EPSON TM&T20", TTipoEnvioNFCe::teNFCE, "R",
       "GET /ManagerAPIWeb/nfce/imprime?ChaveNota=" + k +
           "&Url=0&ModoImpressao=impressora&Impressora=EPSON%20TM%26T20&quantidade=1"
           "&TextoLivre=SEGUNDA%20VIA",
       0, 0},
      {"P", nullptr, TTipoEnvioNFCe::teNFCE, "I", "", 0, 0},
      {"P", nullptr, TTipoEnvioNFCe::teNFCE, "R", "POST /ManagerAPIWeb/printmanager", 0, 0},
      {"L", nullptr, TTipoEnvioNFCe::teNFCE, "I",
       "GET /ManagerAPIWeb/nfce/imprime?chavenota=" + k + "&url=1", 1, 0},
      {"L", nullptr, TTipoEnvioNFCe::teNFCE, "R",
       "GET /ManagerAPIWeb/nfce/imprime?chavenota=" + k + "&url=1&TextoLivre=SEGUNDA%20VIA", 1, 0},
      {"X", nullptr, TTipoEnvioNFCe::teNFCE, "R", "", 0, 0},
      // An NF-e of the terminal: its PDF is opened, whatever the form.
      {"E", "BEMATECH", TTipoEnvioNFCe::TeNFE, "I",
       "GET /ManagerAPIWeb/nfe/imprime?chavenota=" + k + "&url=1&ModoImpressao=PDF", 0, 1},
  };
  for (const auto& x : casos) {
    SCOPED_TRACE(testing::Message() << x.forma << " " << x.tipoImpressao << " "
                                    << (x.impressora ? x.impressora : "-"));
    CenarioCupom c;
    QTemporaryDir pasta;
    c.g->setPastaTemporaria(pasta.path());
    c.db.exec(
        QStringLiteral("UPDATE zorva_pdv.pdv SET forma_impressao = '%1', nfce_impressora = %2")
            .arg(QString::fromLatin1(x.forma),
                 x.impressora ? u'\'' + QString::fromLatin1(x.impressora) + u'\''
                              : QStringLiteral("NULL")));
    c.g->setarParametrosEDocNFCe(1, cupons::TTipoConexao::tcDBE, 7,
                                 cupons::TOrigemEnvio_Log::oeGerenciadoreDOC);
    const std::string pdf = c.manager.endereco("/pdf/cupom.pdf");
    c.manager.quando("GET", "/ManagerAPIWeb/nfce/imprime?chavenota=", {200, "text/plain", pdf});
    c.manager.quando("GET", "/ManagerAPIWeb/nfe/imprime?chavenota=", {200, "text/plain", pdf});
    c.manager.quando("GET", "/pdf/", {200, "application/pdf", "%PDF-1.4 cupom"});
    const std::size_t antes = c.manager.requisicoes().size();
    c.g->ImprimirNFe_NFCeManagerEdoc(kChave, x.tipo, QString::fromLatin1(x.tipoImpressao));
    const auto rs = c.manager.requisicoes();
    std::string ultimo;
    for (std::size_t i = antes; i < rs.size(); ++i)
      if (rs[i].alvo.rfind("/pdf/", 0) != 0) ultimo = rs[i].metodo + " " + rs[i].alvo;
    EXPECT_EQ(ultimo, x.pedido);
    EXPECT_EQ(c.ui.impressos.size(), x.impressos);
    EXPECT_EQ(c.ui.abertos.size(), x.abertos);
    for (const QString& arquivo : c.ui.impressos + c.ui.abertos)
      EXPECT_EQ(arquivo, pasta.path() + "/" + kChave + ".pdf");
  }
}

// The e-mail's answer and addresses are logged also when the manager refuses it.
TEST(SaidasCupom, EmailRecusadoAindaRegistraOsEnderecos) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  c.manager.quando("POST", "/ManagerAPIWeb/nfce/email",
                   {200, "text/plain", r::excecao("EspdManEmailException", "Servidor SMTP fora")});
  EXPECT_ANY_THROW(c.g->EnviarEmailNFCe("a@x.com", kChave, &c.fita, TTipoEnvioNFCe::teNFCE));
  EXPECT_TRUE(c.fita.contem("   E-mail enviado para: a@x.com"));
  EXPECT_EQ(c.contar(c.manager, "POST /ManagerAPIWeb/nfce/email"), 1);
}

TEST(SaidasCupom, ModosEStatusDoManager) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  c.g->SetarModoManagerNFCe("9");
  EXPECT_EQ(c.manager.requisicoes().back().alvo, "/ManagerAPIWeb/nfce/modo?modo=10");
  c.g->SetarModoManagerNFCe("2");
  EXPECT_EQ(c.manager.requisicoes().back().alvo, "/ManagerAPIWeb/nfce/modo?modo=");
  c.g->AlterarModoNFeParametros("FS-DA");
  EXPECT_EQ(c.manager.requisicoes().back().alvo, "/ManagerAPIWeb/nfe/modo?Modo=FSDA");
  ASSERT_EQ(c.ui.informacoes.size(), 1);
  EXPECT_EQ(c.ui.informacoes[0], "Modo de Emissão alterado com sucesso para Contingência FS-DA\r");
  EXPECT_TRUE(c.g->verificarManagerAtivoNFCe());
  const cupons::TStatusNFCe st = c.g->ConsultarStatusNFe(&c.fita);
  EXPECT_EQ(st.Ambiente, "Homologação");
  EXPECT_EQ(st.Modo, 0);
  // A manager that cannot be reached: the mode switch tells the user and raises nothing.
  c.g->manager().http().setTimeouts({300, 300});
  c.manager.quando("GET", "/ManagerAPIWeb/nfce/modo?modo=", {200, "text/plain", "", 1000});
  c.g->SetarModoManagerNFCe("1");
  ASSERT_EQ(c.ui.erros.size(), 1);
  EXPECT_TRUE(c.ui.erros[0].startsWith("Problemas ao alterar Modo!\r"));
}
