// Coupons issued, consulted, resent and cancelled as CF-e through the fake SAT instance;
// the SAT's bad answers never applied.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "edocs_other/coupons/SatCupom.h"
#include "tests/edocs_other/coupons/CenarioCupom.h"

using cupons::TFormaEmissao;
using cupons::TTipoEnvioNFCe;
using teste::CenarioCupom;

// One fixture carries coupon 501 through issue, resend, refused cancel, second issue and granted
// cancel. Each step starts from the row and the SAT state left by the one before, so the blocks
// cannot be reordered.
TEST(SatCupom, EmiteReenviaECancela) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  const cupons::TRetornoManager r =
      c.g->EnviarCFeSAT(501, &c.fita, TFormaEmissao{}, TTipoEnvioNFCe::TeCFE);
  EXPECT_EQ(r.situacao, "A") << r.descricaoRetorno.toStdString();
  EXPECT_EQ(c.situacao(501), "A");
  const QString chave = c.coluna(501, "chave_acesso");
  EXPECT_EQ(chave.size(), 44);
  EXPECT_EQ(c.coluna(501, "serie_nfe"), "900123456");
  EXPECT_FALSE(c.coluna(501, "data_autorizacao").isEmpty());
  // The stored text opens with its format and the coupon id as integration id, ahead of INCLUIR,
  // with CRLF between the lines.
  EXPECT_TRUE(c.coluna(501, "txt2").startsWith("Formato=tx2\r\nIdIntegracao=501\r\nINCLUIR"));
  EXPECT_TRUE(c.fita.contem("   Autorizado o uso da CFe"));
  // The SAT's session header comes from the settings, not from the manager's.
  for (const fake::Requisicao& q : c.sat.requisicoes())
    EXPECT_EQ(q.cabecalho("Cookie"),
              "ManagerAPIWeb=cnpj=12345678000190&grupo=SAT&usuario=sat&senha=sat;");
  EXPECT_EQ(c.contar(c.manager, ""), 0) << "nothing goes to the NFC-e manager";

  // Found authorised: nothing is sent again.
  EXPECT_TRUE(c.g->ReenviarCFe(501, &c.fita, TFormaEmissao{}));
  // The count is still 1, which is the POST of the first issue: the resend settled the coupon by
  // asking the SAT and sent no second document.
  EXPECT_EQ(c.contar(c.sat, "POST /ManagerAPIWeb/nfce/envia"), 1);

  // A cancel the SAT refuses rolls back; one it grants commits.
  c.sat.quando("POST", "/ManagerAPIWeb/nfce/cancela",
               {200, "text/plain", "0|07098|Cupom inexistente"});
  // A refusal does not come back as an exception here. The outcome has to be read from the row and
  // from the log.
  c.g->CancelarCFe(501, chave, QStringLiteral("Cliente desistiu"), &c.fita,
                   QStringLiteral("CAIXA1"));
  EXPECT_EQ(c.situacao(501), "A");
  // The code is cut out of the body "0|07098|Cupom inexistente" and the rest keeps its bar, which
  // gives "07098: |Cupom inexistente".
  EXPECT_TRUE(c.fita.contem("Problema ao Cancelar CFe pelo SAT. \r07098: |Cupom inexistente"));
  // The simulation also has to displace the canned refusal set above, because the later cancel on
  // the same path must be granted.
  c.sat.simularSat();  // forgets the issued CF-e: issue it again
  // The refused cancel left the row at 'A'. Back at 'P', and with the SAT no longer knowing the
  // CF-e, the resend has to issue it again.
  c.db.exec("UPDATE zorva_pdv.cupom SET situacao = 'P' WHERE id_cupom = 501");
  EXPECT_TRUE(c.g->ReenviarCFe(501, &c.fita, TFormaEmissao{}));
  EXPECT_EQ(c.situacao(501), "A");
  // The key is read again because the second issue writes its own key to the row, and the cancel
  // must name that one.
  const QString nova = c.coluna(501, "chave_acesso");
  c.g->CancelarCFe(501, nova, QStringLiteral("Cliente desistiu"), &c.fita,
                   QStringLiteral("CAIXA1"));
  EXPECT_EQ(c.situacao(501), "C");
  EXPECT_EQ(c.coluna(501, "cancelamento_motivo"), "Cliente desistiu");
  // Taken right after the cancel, while the last recorded request is still the cancel itself.
  const fake::Requisicao cancel = c.sat.requisicoes().back();
  EXPECT_EQ(fake::respostas::decodificar(cancel.corpo), "chavenota=" + nova.toStdString());

  // A CF-e not authorised is not cancelled.
  c.g->CancelarCFe(501, nova, QStringLiteral("Cliente desistiu"), &c.fita,
                   QStringLiteral("CAIXA1"));
  // The row is now 'C', so this third call stops with a warning in the user interface instead of
  // an exception.
  EXPECT_TRUE(c.ui.avisos.last().startsWith("Atenção! Somente é permitido cancelar um CFe-SAT"));
}

TEST(SatCupom, ParametrosDoSat) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  c.db.exec("UPDATE zorva_pdv.cupom SET sequencial_pdv = 8 WHERE id_cupom = 501");
  EXPECT_THROW(c.g->EnviarCFeSAT(501, &c.fita, TFormaEmissao{}, TTipoEnvioNFCe::TeCFE),
               cupons::ErroCupom);
  // Still 'D': the missing setup is found before the send moves the coupon to 'P', which is where
  // a bad answer leaves it in the next test.
  EXPECT_EQ(c.situacao(501), "D");
  // Terminal 7 is restored so that the next failure can come only from the address. The second
  // UPDATE has no WHERE and blanks the district of every customer.
  c.db.exec(
      "UPDATE zorva_pdv.cupom SET sequencial_pdv = 7 WHERE id_cupom = 501;"
      "UPDATE zorva_pdv.cliente SET bairro = NULL");
  try {
    cupons::ClienteSat sat(c.sessao, 501);
    // The constructor itself validates the customer, so the failure line is reached only when it
    // accepts the missing district.
    ADD_FAILURE() << "no failure";
  } catch (const cupons::ErroCupom& e) {
    EXPECT_TRUE(e.mensagem().startsWith("O bairro do cliente não foi informado."));
  }
  // The zero CPF needs no address.
  c.db.exec("UPDATE zorva_pdv.cupom SET cpf = '00000000000' WHERE id_cupom = 501");
  // The district is still NULL at this point, so the eleven zeros alone are what lift the address
  // check.
  EXPECT_NO_THROW(cupons::ClienteSat(c.sessao, 501));
}

TEST(SatCupom, RespostasRuinsNaoSaoAplicadas) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    // Path whose answer is replaced for the case; the HTTP method is derived from it below.
    const char* alvo;
    fake::Resposta resposta;
    // Fragment that must appear in the log, not the whole line.
    const char* noLog;
  } casos[] = {
      {"lixo",
       "/ManagerAPIWeb/nfce/consultaoffline",
       {200, "text/plain", "<html>erro</html>"},
       "NeverStop"},
      {"tempo esgotado",
       "/ManagerAPIWeb/nfce/envia",
       {200, "text/plain", "", 3000},
       "não respondeu"},
      {"recusa",
       "/ManagerAPIWeb/nfce/envia",
       {200, "text/plain", "1|x|06010|Codigo de ativacao invalido"},
       "Problema ao Enviar CFe ao SAT: 1|x|06010|Codigo de ativacao invalido"},
      {"exceção",
       "/ManagerAPIWeb/nfce/envia",
       {200, "text/plain", fake::respostas::excecao("ESatException", "SAT desligado")},
       "SAT desligado"},
      {"outro cupom",
       "/ManagerAPIWeb/nfce/consultaoffline",
       {200, "text/plain",
        "35240611111111111111590000000000000999999999||06000||20240610|102030|9"},
       "outro CF-e"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // A fresh scenario for each case, so a canned answer or a moved coupon does not leak into the
    // next one.
    CenarioCupom c;
    // Sending is a POST and consulting a GET: ".../nfce/envia" contains "envia",
    // ".../nfce/consultaoffline" does not.
    const bool post = std::string(k.alvo).find("envia") != std::string::npos;
    c.sat.quando(post ? "POST" : "GET", k.alvo, k.resposta);
    // The limit is shorter than the 3000 ms delay of the timeout case. The variable belongs to the
    // whole process, so it is removed right after the call.
    qputenv("ZORVA_EDOC_TIMEOUT", "1.5");
    const cupons::TRetornoManager r =
        c.g->EnviarCFeSAT(501, &c.fita, TFormaEmissao{}, TTipoEnvioNFCe::TeCFE);
    qunsetenv("ZORVA_EDOC_TIMEOUT");
    EXPECT_NE(r.situacao, "A");
    // The answer is not applied: the coupon stays where the send put it, for a resend.
    EXPECT_EQ(c.situacao(501), "P");
    // The fixture's key must survive. In the last case the SAT answers with the key of another
    // CF-e, and storing it would tie this coupon to a foreign document.
    EXPECT_EQ(c.coluna(501, "chave_acesso"), teste::kChave);
    EXPECT_TRUE(c.fita.contem(QString::fromUtf8(k.noLog))) << c.fita.texto().toStdString();
    // A failed send still has to close its log with the same final line.
    EXPECT_EQ(c.fita.linhas().last().texto, "   " + cupons::kTracos);
  }
}

// The CF-e's PDF is a working file of the coupons' own private folder: never a name of
// the shared temporary folder, where another user could have planted a link.
TEST(SatCupom, PdfDoCFeNaPastaPrivada) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  c.db.exec(QStringLiteral("UPDATE zorva_pdv.pdv SET forma_impressao = 'P'"));
  const std::string base = "http://127.0.0.1:" + std::to_string(c.sat.porta());
  // Printing takes two requests: the first answers with an address on the same fake server, and
  // the second fetches the bytes from under "/pdf/".
  c.sat.quando("GET", "/ManagerAPIWeb/nfce/imprime", {200, "text/plain", base + "/pdf/cfe.pdf"});
  c.sat.quando("GET", "/pdf/", {200, "application/pdf", "%PDF-1.4 CF-e"});
  const QString chave = QStringLiteral("35261212345678000190590001234560000011234567");
  const QString plantado = QDir::temp().filePath(chave + QStringLiteral(".pdf"));
  // Clears a link left by a run that stopped at an ASSERT before its own cleanup; creating a link
  // fails when the name already exists.
  QFile::remove(plantado);
  ASSERT_TRUE(QFile::link(QStringLiteral("/nao-existe/alvo-zorva"), plantado));

  cupons::ClienteSat sat(c.sessao, 501, &c.ui);
  // An empty result means there was no error. The path of the file reaches the test through the
  // user interface's list of printed files.
  EXPECT_EQ(sat.ImprimirCFE(chave), QString());
  ASSERT_EQ(c.ui.impressos.size(), 1);
  const QFileInfo pdf(c.ui.impressos[0]);
  EXPECT_EQ(pdf.fileName(), chave + QStringLiteral(".pdf"));
  const QFileInfo pasta(pdf.absolutePath());
  EXPECT_EQ(pasta.absolutePath(), QDir::temp().absolutePath());
  EXPECT_TRUE(pasta.fileName().startsWith(QStringLiteral("zorva-cupons-")));
  // The mask keeps the group and other bits, and none may be set: mode 0700 passes, 0750 fails.
  EXPECT_EQ(pasta.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  QFile f(pdf.absoluteFilePath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 CF-e"));
  // The planted link is as it was.
  EXPECT_EQ(QFileInfo(plantado).symLinkTarget(), QStringLiteral("/nao-existe/alvo-zorva"));
  QFile::remove(plantado);
}
