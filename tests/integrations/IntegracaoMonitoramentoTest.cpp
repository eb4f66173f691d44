// The SOAP trip send and cancel of a manifest against the fake service: the gates and
// settings messages, the manifest's monitoring columns after each answer, the copies
// kept (the password never among them) and the failures.

#include <gtest/gtest.h>

#include "integrations/rules/ravex/IntegracaoMonitoramento.h"
#include "tests/integrations/CenarioViagemSoap.h"

namespace {

using ravex::CancelaViagemRavex;
using ravex::EnviaViagemRavex;

// Runs the trip send and cancel for manifest 15 against a scripted SOAP service and a database
// row. The session, the database and the service come from the inherited scenario. A test scripts
// the service, calls the send through envia or the cancel directly, then reads the manifest back
// with SQL, so that the returned text and the stored columns are checked together.
class IntegracaoMonitoramentoTest : public cenario::ViagemSoap {
 protected:
  // The send of manifest 15 of company 90.
  QString envia(int& protocolo, int empresa = 90) {
    return EnviaViagemRavex(sessao, envio, retorno, protocolo, empresa, 15, true, {1000, 2000});
  }
  QString linha() {
    // concat_ws drops NULL arguments, so a missing protocol or user shortens the line instead of
    // leaving an empty field. A sent manifest gives seven fields,
    // A|1001|true|USER|true|true|false, an untouched one five, P|false|false|false|false.
    return db->scalar(
        QStringLiteral("SELECT concat_ws('|', status_monitoramento, protocolo_envio_moni,"
                       " (data_envio_monitoramento IS NOT NULL)::text, usuario_envio_monitoramento,"
                       " (xml_envio_monitoramento IS NOT NULL)::text, (xml_retorno_monitoramento "
                       "IS NOT NULL)::text,"
                       " (data_cancelamento_moni IS NOT NULL)::text)"
                       " FROM zorva_ven.romaneio WHERE sequencial_romaneio = 15"));
  }
  // Filled by the send: the request text as it is stored, and the service's answer.
  QString envio, retorno;
};

}  // namespace

TEST_F(IntegracaoMonitoramentoTest, AcceptedTripIsMarkedSentWithItsCopies) {
  fake::simularServicoViagem(servico);
  int protocolo = 0;
  EXPECT_EQ(envia(protocolo), QStringLiteral("1001 - Viagem importada"));
  EXPECT_EQ(protocolo, 1001);
  // The stored user is the database role in upper case; asking the database for it keeps the test
  // independent of the role it runs under.
  const QString usuario = db->scalar(QStringLiteral("SELECT upper(current_user)"));
  EXPECT_EQ(linha(), QStringLiteral("A|1001|true|") + usuario + QStringLiteral("|true|true|false"));
  // The request went with the password; the stored copy has it empty.
  const auto reqs = servico.requisicoes();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(fake::elementoSoap(reqs[0].corpo, "Senha"), "segredo-1");
  // The ampersand must be escaped in the XML, so this value shows that the text survives the
  // envelope.
  EXPECT_EQ(fake::elementoSoap(reqs[0].corpo, "Destino"), "Norte & Oeste");
  const QString copia = db->scalar(QStringLiteral(
      "SELECT xml_envio_monitoramento FROM zorva_ven.romaneio WHERE sequencial_romaneio = 15"));
  // The caller gets the same text as the column, so the password is absent from envio too.
  EXPECT_EQ(copia, envio);
  EXPECT_TRUE(copia.contains(QStringLiteral("<Login xmlns=\"\">usr</Login><Senha xmlns=\"\"/>")));
  EXPECT_FALSE(copia.contains(QStringLiteral("segredo-1")));
  EXPECT_TRUE(retorno.contains(QStringLiteral("<ImportarViagemResponse><Id>1001</Id>")));
}

TEST_F(IntegracaoMonitoramentoTest, RefusedTripIsLeftPendingWithNulls) {
  servico.quando("POST", "/",
                 fake::retornoSoap("http://servico.exemplo/viagem", "ImportarViagem", 0, "", "15"));
  // Starts at 5 so that the 0 checked below can only have been written by the call.
  int protocolo = 5;
  // The text is the answer's Id, a dash and its message; with an empty message only "0 - "
  // remains.
  EXPECT_EQ(envia(protocolo), QStringLiteral("0 - "));
  EXPECT_EQ(protocolo, 0);
  // Protocol and user are NULL and drop out of the line, and the send date is unset, yet both XML
  // copies are kept for a refused trip.
  EXPECT_EQ(linha(), QStringLiteral("P|false|true|true|false"));
}

TEST_F(IntegracaoMonitoramentoTest, FailuresLeaveTheManifestUnchanged) {
  struct Caso {
    const char* nome;
    fake::Resposta resposta;
    const char* texto;
  };
  fake::Resposta lenta =
      fake::retornoSoap("http://servico.exemplo/viagem", "ImportarViagem", 9, "", "");
  // Longer than both limits of {1000, 2000} that envia passes, even added together, so the send
  // gives up before this answer comes.
  lenta.atrasoMs = 4000;
  // The second answer is well formed and carries Id 9, but in another namespace: the response
  // element is matched by namespace as well as by name.
  const Caso casos[] = {
      {"fault", fake::faultSoap("Placa não cadastrada"),
       "Falha no envio do XML. Erro: Placa não cadastrada"},
      {"other namespace", fake::retornoSoap("urn:outro", "ImportarViagem", 9, "", ""),
       "Falha no envio do XML. Erro: resposta do webservice sem o elemento ImportarViagemResponse"},
      {"timeout", lenta, "Falha no envio do XML. Erro: "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    servico.limpar();
    // The handler holds its own copy of the answer, so it does not depend on the loop's reference.
    servico.responder([r = c.resposta](const fake::Requisicao&) { return r; });
    int protocolo = 0;
    const QString t = envia(protocolo);
    // Only the start is compared, because the timeout case fixes no more than the prefix of its
    // text.
    EXPECT_TRUE(t.startsWith(QString::fromUtf8(c.texto))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("segredo-1")));
    // A failed send gives -1, which keeps it apart from a refusal, where the protocol is 0.
    EXPECT_EQ(protocolo, -1);
    EXPECT_EQ(linha(), QStringLiteral("P|false|false|false|false"));
  }
}

TEST_F(IntegracaoMonitoramentoTest, GatesAndSettingsMessages) {
  fake::simularServicoViagem(servico);
  struct Caso {
    // A fragment of SQL, placed after SET in the update below.
    const char* ajuste;
    const char* resultado;
  };
  // The first five switch the integration off and give an empty text; the last three leave it on
  // with one setting missing. The layout must be a capital R: 'r' counts as disabled.
  const Caso casos[] = {
      {"utiliza_monitoramento_viagem = 0", ""},
      {"utiliza_monitoramento_viagem = NULL", ""},
      {"layout_integracao = 'r'", ""},
      {"layout_integracao = ' '", ""},
      {"layout_integracao = 'P'", ""},
      {"web_service_url = NULL", "URL do webservice não está parametrizado!"},
      {"web_service_usuario = NULL", "O Usuário do webservice não está parametrizado!"},
      {"web_service_senha = NULL", "A Senha do webservice não está parametrizado!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste);
    // Read before the change, since the first missing-setting case erases the address and the
    // restore below needs it.
    const QString url = db->scalar(QStringLiteral(
        "SELECT web_service_url FROM zorva_ven.parametros WHERE codigo_empresa = 90"));
    ASSERT_TRUE(
        db->exec(QStringLiteral("UPDATE zorva_ven.parametros SET %1 WHERE codigo_empresa = 90")
                     .arg(QLatin1String(c.ajuste))));
    int protocolo = 7;
    EXPECT_EQ(envia(protocolo), QString::fromUtf8(c.resultado));
    EXPECT_EQ(protocolo, -1);
    // Puts back every column the cases touch, so that the next case has just its own setting out
    // of order.
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "UPDATE zorva_ven.parametros SET utiliza_monitoramento_viagem = 1, layout_integracao = "
            "'R',"
            " web_service_url = '%1', web_service_usuario = 'usr', web_service_senha = 'segredo-1'"
            " WHERE codigo_empresa = 90")
            .arg(url)));
  }
  // A company without parameters counts as disabled.
  int protocolo = 7;
  EXPECT_EQ(envia(protocolo, 91), QString());
  // Covers the whole loop and company 91: no gate or settings message came after a call to the
  // service.
  EXPECT_TRUE(servico.requisicoes().empty());
  EXPECT_EQ(linha(), QStringLiteral("P|false|false|false|false"));

  // A password of blanks passes and goes as it is.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_ven.parametros SET web_service_senha = '  ' WHERE codigo_empresa = 90")));
  EXPECT_EQ(envia(protocolo), QStringLiteral("1001 - Viagem importada"));
  EXPECT_EQ(fake::elementoSoap(servico.requisicoes().at(0).corpo, "Senha"), "  ");
}

TEST_F(IntegracaoMonitoramentoTest, CancelMarksTheManifestOnlyWhenTheServiceAccepts) {
  fake::simularServicoViagem(servico);
  // Puts the manifest in the state an accepted send leaves, with 123 as the protocol to cancel.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET status_monitoramento = 'A', protocolo_envio_moni = '123'"
      " WHERE sequencial_romaneio = 15")));
  QString copia;
  int protocolo = 0;
  EXPECT_EQ(CancelaViagemRavex(sessao, 123, QStringLiteral("15"), QString(), 90, copia, protocolo,
                               true, {1000, 2000}),
            QStringLiteral("123 - Viagem cancelada"));
  EXPECT_EQ(protocolo, 123);
  const auto reqs = servico.requisicoes();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].cabecalho("SOAPAction"), "\"http://servico.exemplo/viagem/CancelarViagem\"");
  // The caller passes no such value; the cancel itself supplies the 9.
  EXPECT_EQ(fake::elementoSoap(reqs[0].corpo, "Anomalia"), "9");
  EXPECT_TRUE(copia.contains(QStringLiteral("<CancelarViagemResponse><Id>123</Id>")));
  // Joining with || gives NULL if the status is NULL, so "Ctrue" needs both the status C and a
  // cancellation date.
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT status_monitoramento || (data_cancelamento_moni IS NOT NULL)::text"
                " FROM zorva_ven.romaneio WHERE sequencial_romaneio = 15")),
            QStringLiteral("Ctrue"));

  // A refusal leaves the manifest as sent (its status is not emptied).
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET status_monitoramento = 'A', data_cancelamento_moni = NULL"
      " WHERE sequencial_romaneio = 15")));
  // Replaces the accepting script for the calls that follow.
  servico.responder([](const fake::Requisicao&) {
    return fake::retornoSoap("http://servico.exemplo/viagem", "CancelarViagem", 0,
                             "Viagem em curso", "15");
  });
  EXPECT_EQ(CancelaViagemRavex(sessao, 123, QStringLiteral("15"), QString(), 90, copia, protocolo,
                               true, {1000, 2000}),
            QStringLiteral("0 - Viagem em curso"));
  EXPECT_EQ(
      db->scalar(QStringLiteral(
          "SELECT status_monitoramento FROM zorva_ven.romaneio WHERE sequencial_romaneio = 15")),
      QStringLiteral("A"));

  // An identifier that is no manifest number fails before the service is called.
  servico.limpar();
  // "R15" cannot be read as a sequence number, and the failure comes back as text, not as an
  // exception.
  const QString t = CancelaViagemRavex(sessao, 123, QStringLiteral("R15"), QString(), 90, copia,
                                       protocolo, true, {1000, 2000});
  EXPECT_TRUE(t.startsWith(QStringLiteral("Falha no envio do XML. Erro: "))) << t.toStdString();
  EXPECT_TRUE(servico.requisicoes().empty());
}
