// The traceability send of manifest 81: what is stored and sent, the answers that count
// as refusals, the failure notification with and without a template, the settings
// messages, a re-run after an acceptance, and the library transport.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "integrations/rules/safetrace/IntegracaoSafeTrace.h"
#include "tests/integrations/CenarioSafeTrace.h"

namespace {

using namespace safetrace;

// The service in process: answers from a list (the last repeats) and records the calls.
struct Transporte : TraceabilityTransport {
  // Must hold at least one answer, as envioXML reads the first without checking. With two entries,
  // the first call takes the first and later calls all get the second.
  QStringList respostas{QStringLiteral("OK")};
  // One entry a call, in the order address, XML, user, password; the tests index it from 0 to 3.
  QList<QList<QByteArray>> chamadas;
  QString envioXML(const QByteArray& url, const QByteArray& xml, const QByteArray& usuario,
                   const QByteArray& senha) override {
    chamadas.append({url, xml, usuario, senha});
    return respostas.size() > 1 ? respostas.takeFirst() : respostas.first();
  }
};

// Runs the traceability send of manifest 81 for company 80 with the recording transport in place
// of the library. SetUp adds the address and credentials to the inherited scenario; a test then
// sets the answers, runs the send, and compares the recorded calls with the rows left in the
// order, manifest and notification tables. Orders already accepted are not sent again, so tests
// that send repeatedly delete the stored orders in between.
class IntegracaoSafeTraceTest : public cenario::SafeTrace {
 protected:
  void SetUp() override {
    cenario::SafeTrace::SetUp();
    // A skip or fatal failure in the base only returns from the base's SetUp, so without this
    // check the update below would run on a scenario that was never completed.
    if (IsSkipped() || HasFatalFailure()) return;
    // The blanks around the values are deliberate input: the user and password reach the transport
    // trimmed, the address with its trailing blank.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva_ven.parametros SET url_safe_trace = 'https://rastreio.exemplo/api ',"
        " usuario_safe_trace = ' usr ', senha_safe_trace = ' s3nha ' WHERE codigo_empresa = 80")));
  }
  // Turns the outcome into a text to compare: the failure's message, or "(sem erro)" when the send
  // returns normally. Another type of exception is not caught and fails the test.
  QString falha() {
    try {
      IntegraSafeTrace(sessao, transporte, true, 81, 80);
    } catch (const FalhaSafeTrace& e) {
      return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(sem erro)");
  }
  Transporte transporte;
};

}  // namespace

TEST_F(IntegracaoSafeTraceTest, StoresEveryOrderAndSendsThoseOfEnabledCustomers) {
  IntegraSafeTrace(sessao, transporte, true, 81, 80);
  // Order 8802's customer is enabled only through its group: stored, not sent.
  ASSERT_EQ(transporte.chamadas.size(), 1);
  EXPECT_EQ(transporte.chamadas[0][0], QByteArray("https://rastreio.exemplo/api "));
  EXPECT_EQ(transporte.chamadas[0][2], QByteArray("usr"));
  EXPECT_EQ(transporte.chamadas[0][3], QByteArray("s3nha"));
  // The order keeps exactly the text that was sent, with pedido as its root; the manifest's text
  // further down wraps the order in pedidos.
  const QString texto = db->scalar(QStringLiteral(
      "SELECT xml_remessa FROM zorva_ven.safetrace_pedido WHERE sequencial_pedido = 8801"));
  EXPECT_EQ(QString::fromUtf8(transporte.chamadas[0][1]), texto);
  EXPECT_TRUE(
      texto.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r\n<pedido><tipoProteina>BOVINO")));
  // Two orders stored against one call: storing does not depend on the customer being enabled.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.safetrace_pedido")),
            QStringLiteral("2"));
  // The manifest's text is that of the last order stored.
  EXPECT_EQ(
      db->scalar(QStringLiteral("SELECT situacao || (data_envio IS NOT NULL)::text || xml_remessa"
                                "  FROM zorva_ven.safetrace WHERE sequencial_romaneio = 81")),
      QStringLiteral("Etrue<?xml version=\"1.0\"?>\r\n<pedidos><pedido><tipoProteina/>"
                     "<numeroPedido>8802</numeroPedido><emailRetorno>rastreio@exemplo.com"
                     "</emailRetorno><sifFrigorifico>1234</sifFrigorifico><siglaWebService>"
                     "SAFETRACE</siglaWebService><entradas/><caixas/></pedido></pedidos>\r\n"));
  // A second run sends nothing the service already accepted; once 8802's own customer is
  // enabled, a run sends that order, which was stored but never sent.
  IntegraSafeTrace(sessao, transporte, true, 81, 80);
  // Still one call in total, since order 8801 was accepted in the first run and 8802 is not
  // enabled yet.
  EXPECT_EQ(transporte.chamadas.size(), 1);
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva_fin.cliente SET ativo_safe_trace = 1"
                              " WHERE codigo_cliente = (SELECT codigo_cliente FROM "
                              "zorva_ven.pedido WHERE sequencial_pedido = 8802)")));
  // The third run sends 8802 alone: the total goes from one to two, not to three.
  IntegraSafeTrace(sessao, transporte, true, 81, 80);
  ASSERT_EQ(transporte.chamadas.size(), 2);
  EXPECT_TRUE(
      QString::fromUtf8(transporte.chamadas[1][1]).contains(QStringLiteral("<numeroPedido>8802<")));
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT count(*) FROM zorva.notificacao WHERE tabela = 'ZORVA_VEN.SAFETRACE'")),
            QStringLiteral("0"));
}

// In the notification query the sender goes through coalesce because concat_ws would drop a NULL
// without trace. The comparison of chave with the manifest's id prints as "t", the way concat_ws
// writes a boolean.
TEST_F(IntegracaoSafeTraceTest, RefusalsMarkTheManifestAndNotify) {
  // One answer begins with the word and the other has it at the end in mixed case, so the refusal
  // is recognised anywhere in the text and in any case.
  for (const char* resposta : {"Falha: estrutura inválida", "erro de estrutura: fAlHa"}) {
    SCOPED_TRACE(resposta);
    // Clears the previous pass, so that order 8801 is sent afresh and the notification query finds
    // a single row.
    ASSERT_TRUE(db->exec(
        QStringLiteral("DELETE FROM zorva.notificacao; DELETE FROM zorva_ven.safetrace_pedido")));
    transporte.respostas = {QString::fromUtf8(resposta)};
    // The raised text carries the answer and then the order's number, while the notification has
    // the answer without the number.
    EXPECT_EQ(falha(), QStringLiteral("Falha no envio do XML. Erro: ") +
                           QString::fromUtf8(resposta) + QStringLiteral(" Pedido: 8801"));
    EXPECT_EQ(db->scalar(QStringLiteral(
                  "SELECT situacao FROM zorva_ven.safetrace WHERE sequencial_romaneio = 81")),
              QStringLiteral("P"));
    // No template: the default subject and message, the answer right after it, no sender.
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT concat_ws('|', assunto, mensagem, destinatario, "
                                  "coalesce(remetente, '-'), tipo,"
                                  " tabela, chave = (SELECT id_safetrace::text FROM "
                                  "zorva_ven.safetrace), codigo_empresa)"
                                  "  FROM zorva.notificacao"))
            .toStdString(),
        (QStringLiteral("Falha envio/estrutura Integração Safe Trace|Falha ao enviar o XML de "
                        "Integração Safe Trace para o romanenio 81.") +
         QString::fromUtf8(resposta) +
         QStringLiteral("|rastreio@exemplo.com|-|E|ZORVA_VEN.SAFETRACE|t|80"))
            .toStdString());
  }
  // Empty and other answers are acceptances.
  transporte.respostas = {QString()};
  // Starts again from no stored orders, so that the empty answer is really asked for.
  ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM zorva_ven.safetrace_pedido")));
  IntegraSafeTrace(sessao, transporte, true, 81, 80);
  // An acceptance takes the manifest from the P of the refusals to E.
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT situacao FROM zorva_ven.safetrace WHERE sequencial_romaneio = 81")),
            QStringLiteral("E"));
}

// The failure notification is a unit of work of its own: it stays when the caller's open
// work is rolled back, and neither it nor the raised failure shows the password.
TEST_F(IntegracaoSafeTraceTest, TheNotificationStandsOnItsOwn) {
  sessao.drop();
  // The parameters name the test database with an empty user and password, and the session then
  // adopts the fixture's connection. The queries through db therefore run on the connection that
  // holds the caller's transaction.
  sessao.setParams({QStringLiteral("SERVER NAME=") + db->name(), QStringLiteral("USER NAME="),
                    QStringLiteral("PASSWORD=")});
  sessao.adopt(db->conn());
  // Gives the count and the texts in one value. string_agg over no rows is NULL and would make the
  // whole value NULL, so coalesce turns that case into "0|".
  const auto notificacoes = [&] {
    return db->scalar(QStringLiteral(
        "SELECT count(*) || '|' || coalesce(string_agg(mensagem, ''), '') FROM zorva.notificacao"
        " WHERE tabela = 'ZORVA_VEN.SAFETRACE'"));
  };
  // The same expectations hold with and without a transaction open in the caller.
  for (const bool transacaoAberta : {false, true}) {
    SCOPED_TRACE(transacaoAberta);
    ASSERT_TRUE(db->exec(
        QStringLiteral("DELETE FROM zorva.notificacao; DELETE FROM zorva_ven.safetrace_pedido")));
    // The service repeats the password in its refusal, which is how it could reach the error and
    // the notification.
    transporte.respostas = {QStringLiteral("FALHA: senha s3nha recusada")};
    if (transacaoAberta) sessao.startTransaction();
    const QString erro = falha();
    if (transacaoAberta) {
      // The failed send must leave the caller's transaction open, neither committed nor rolled
      // back.
      EXPECT_TRUE(sessao.inTransaction());
      // Comes before the count below: on this connection the row would be visible while the
      // transaction is open, whoever wrote it. Only after the rollback does the count show that it
      // stands alone.
      sessao.rollback();
    }
    // The five letters of s3nha become eight asterisks, so the mask does not follow the password's
    // length.
    EXPECT_EQ(erro, QStringLiteral("Falha no envio do XML. Erro: FALHA: senha ******** recusada"
                                   " Pedido: 8801"));
    EXPECT_EQ(notificacoes(),
              QStringLiteral("1|Falha ao enviar o XML de Integração Safe Trace para o romanenio "
                             "81.FALHA: senha ******** recusada"));
  }
}

TEST_F(IntegracaoSafeTraceTest, TemplatePlaceholderIsReplacedInAnyCase) {
  ASSERT_TRUE(
      db->exec(QStringLiteral("INSERT INTO zorva.processo_notificacao VALUES (8801, 'Safe Trace', "
                              "'rastreio@frigorifico.com');"
                              "INSERT INTO zorva.auto_texto VALUES (8801, 8801, 'Rastreio', "
                              "'Romaneio <sequencial_romaneio> falhou: ');"
                              "UPDATE zorva_ven.parametros SET id_auto_texto_safe_trace = 8801 "
                              "WHERE codigo_empresa = 80")));
  // The answer is put straight after the template's text, which is why that text ends in a colon
  // and a blank.
  transporte.respostas = {QStringLiteral("FALHA")};
  // Called for the notification it leaves; the returned text is not needed here.
  falha();
  // With || a missing subject, message or sender would turn the whole value into NULL, so the
  // match proves all three are filled.
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT assunto || '|' || mensagem || '|' || remetente FROM zorva.notificacao")),
            QStringLiteral("Rastreio|Romaneio 81 falhou: FALHA|rastreio@frigorifico.com"));
}

TEST_F(IntegracaoSafeTraceTest, SettingsMessagesAndTheSwitch) {
  struct Caso {
    const char* ajuste;
    const char* mensagem;
  };
  // The four missing settings each raise a message; the last case turns the switch off, and the
  // send then returns without an error.
  const Caso casos[] = {
      {"url_safe_trace = NULL", "URL do webservice não está parametrizado!"},
      {"usuario_safe_trace = NULL", "O Usuário do webservice não está parametrizado!"},
      {"senha_safe_trace = NULL", "A Senha do webservice não está parametrizado!"},
      {"destinatario_safe_trace = NULL",
       "O email do destinatário de Notificação em caso de falha de envio/estrutura não está "
       "parametrizado!"},
      {"integra_safe_trace = 0", "(sem erro)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste);
    // The first update sets every value and the second spoils one, so a case does not inherit the
    // change made by the case before it.
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "UPDATE zorva_ven.parametros SET integra_safe_trace = 1, url_safe_trace = 'u', "
            "usuario_safe_trace = 'u',"
            " senha_safe_trace = 's', destinatario_safe_trace = 'd@x'  WHERE codigo_empresa = 80;"
            "UPDATE zorva_ven.parametros SET %1 WHERE codigo_empresa = 80")
            .arg(QLatin1String(c.ajuste))));
    EXPECT_EQ(falha(), QString::fromUtf8(c.mensagem));
  }
  // Neither a call nor a manifest row nor a notification is left: the settings are checked before
  // any work is done.
  EXPECT_TRUE(transporte.chamadas.isEmpty());
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.safetrace")),
            QStringLiteral("0"));
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT count(*) FROM zorva.notificacao WHERE tabela = 'ZORVA_VEN.SAFETRACE'")),
            QStringLiteral("0"));
}

TEST_F(IntegracaoSafeTraceTest, LibraryTransport) {
  // A path that does not exist, to reach the failure of a library that cannot be found.
  TransporteBiblioteca ausente(QStringLiteral("/nao/existe/DLLSafeTrace.so"));
  try {
    IntegraSafeTrace(sessao, ausente, true, 81, 80);
    // Without this a send that raised nothing would pass the test unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const FalhaSafeTrace& e) {
    // The whole text is compared: unlike a refusal by the service, this failure does not end with
    // an order number.
    EXPECT_STREQ(e.what(),
                 "Falha no envio do XML. Erro: DLLSafeTrace não localizada na raiz da "
                 "aplicação! Por favor verifique.");
  }
  TransporteBiblioteca biblioteca(QStringLiteral(ZORVA_FAKE_SAFETRACE));
  // The stand-in's call log keeps the password out.
  QTemporaryDir pasta;
  const QString registro = pasta.filePath(QStringLiteral("chamadas.log"));
  // The variable is set around the direct call alone, and encodeName gives the path in the form
  // the file system expects.
  qputenv("ZORVA_FAKE_SAFETRACE_LOG", QFile::encodeName(registro));
  EXPECT_EQ(biblioteca.envioXML("u", "<pedido/>", "usr", "s3nha"), QStringLiteral("OK"));
  // Must be unset before the send below, which would otherwise add to a log that lives in a
  // temporary directory.
  qunsetenv("ZORVA_FAKE_SAFETRACE_LOG");
  QFile chamadas(registro);
  ASSERT_TRUE(chamadas.open(QIODevice::ReadOnly));
  EXPECT_EQ(chamadas.readAll(), QByteArray("url=u\nusuario=usr\nsenha=********\nxml=<pedido/>\n"));
  // Removes what the run with the absent library may have stored, so that this send starts clean.
  ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM zorva_ven.safetrace_pedido")));
  // The full send again, now through the loaded library instead of the recording transport.
  IntegraSafeTrace(sessao, biblioteca, true, 81, 80);
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT situacao FROM zorva_ven.safetrace WHERE sequencial_romaneio = 81")),
            QStringLiteral("E"));
}
