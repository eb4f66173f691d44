// Cargo insurance: the insurer's SOAP client against the fake insurer on loopback, the
// reading of its answers, and the run that stores the outcome on the CT-e's insurance
// rows, its trip order's and the manifest's.
#include <gtest/gtest.h>

#include <memory>

#include "edocs_other/cte/AverbacaoCTe.h"
#include "edocs_other/cte/SeguroCTe.h"
#include "tests/edocs_other/cte/CenarioCTe.h"
#include "tests/support/FakeSeguradora.h"

namespace {

QString resposta(const char* corpo) { return QString::fromUtf8(corpo); }

// The element inside the root decides tipoRetorno, whatever its letter case, and the root's own
// name (Retorno here, R below) makes no difference. The cases go through a registration, a test
// answer, an error without and with a protocol, and then answers that must be refused.
TEST(RetornoAverbacao, TiposECampos) {
  const cte::TXMLAverbacao a = cte::lerRetornoAverbacao(resposta(
      "<Retorno><averbado><NumDoc>101</NumDoc><SERIEDOC>1</SERIEDOC><FILIALDOC>1</FILIALDOC>"
      "<CNPJEMISSOR>23456789000195</CNPJEMISSOR><PROTOCOLO><DATA>16/12/2026</DATA>"
      "<HORA>10:15:30</HORA><PROTOCOLONUMERO>123</PROTOCOLONUMERO></PROTOCOLO></averbado>"
      "</Retorno>"));
  // Written in lower case, still registered, and its fields read.
  EXPECT_EQ(a.tipoRetorno, cte::trAverbado);
  EXPECT_EQ(a.NumDoc, QStringLiteral("101"));
  EXPECT_EQ(a.ProtocoloAverbacao, QStringLiteral("123"));
  // Date and time are joined without a separator, so one comparison covers both fields:
  // "16/12/2026" followed by "10:15:30".
  EXPECT_EQ(a.DataAverbacao + a.HoraAverbacao, QStringLiteral("16/12/202610:15:30"));

  // DATA and HORA are present but empty here, and the answer is still accepted. An empty element
  // is not the same as a missing one, which the last loop of this test expects to be refused.
  const cte::TXMLAverbacao t = cte::lerRetornoAverbacao(resposta(
      "<R><TESTE><NUMDOC>7</NUMDOC><SERIEDOC>1</SERIEDOC><FILIALDOC>1</FILIALDOC>"
      "<CNPJEMISSOR>1</CNPJEMISSOR><PROTOCOLO><DATA/><HORA/><PROTOCOLONUMERO>9</PROTOCOLONUMERO>"
      "</PROTOCOLO></TESTE></R>"));
  EXPECT_EQ(t.tipoRetorno, cte::trTeste);
  EXPECT_EQ(t.ProtocoloAverbacao, QStringLiteral("9"));

  // Template for error answers: %1 is the error code and %2 an optional PROTOCOLO block inside
  // ERRODETALHE. Both are filled by a single arg() call.
  const char* erro =
      "<R><ERRO><NUMDOC>7</NUMDOC><SERIEDOC>1</SERIEDOC><FILIALDOC>1</FILIALDOC>"
      "<CNPJEMISSOR>1</CNPJEMISSOR><ERRODETALHE><CODIGO>%1</CODIGO><VALORENVIADO>5</VALORENVIADO>"
      "<VALORESPERADO>6</VALORESPERADO><LIMITE>7</LIMITE><DESCCOMPLETA>Recusado</DESCCOMPLETA>"
      "%2</ERRODETALHE></ERRO></R>";
  const cte::TXMLAverbacao e =
      cte::lerRetornoAverbacao(QString::fromUtf8(erro).arg(QStringLiteral("105"), QString()));
  EXPECT_EQ(e.tipoRetorno, cte::trErroAverbacao);
  // Five fields checked as one string: code 105, sent 5, expected 6, limit 7 and the description
  // give "105567Recusado". Two fields swapped in the reading would change the order and fail.
  EXPECT_EQ(e.CodigoErro + e.ValorEnviado + e.ValorEsperado + e.Limite + e.DescCompletaErro,
            QStringLiteral("105567Recusado"));
  EXPECT_TRUE(e.ProtocoloAverbacao.isEmpty());
  // An error may still bring a protocol, inside its detail. It has to be read from there too,
  // because the run stores that earlier number when the insurer answers 001.
  const cte::TXMLAverbacao d = cte::lerRetornoAverbacao(QString::fromUtf8(erro).arg(
      QStringLiteral("001"),
      QStringLiteral("<PROTOCOLO><DATA>15/12/2026</DATA><HORA>08:00:00</HORA>"
                     "<PROTOCOLONUMERO>99</PROTOCOLONUMERO></PROTOCOLO>")));
  EXPECT_EQ(d.ProtocoloAverbacao, QStringLiteral("99"));
  EXPECT_EQ(d.DataAverbacao, QStringLiteral("15/12/2026"));

  // Text that is not XML, a registration with only its document number, a root whose closing tag
  // is cut off and an empty answer must all throw. None may come back as a half-filled record that
  // the run could store.
  for (const char* ruim : {"não é XML", "<R><AVERBADO><NUMDOC>1</NUMDOC></AVERBADO></R>",
                           "<R><ERRO><NUMDOC>1</NUMDOC></ERRO><ERRO/></R", ""})
    EXPECT_THROW(cte::lerRetornoAverbacao(QString::fromUtf8(ruim)), cte::ErroSeguradora) << ruim;
}

// Argument names and values are paired by position in the two lists. The envelope declares
// ISO-8859-1, so its bytes have to be Latin-1 and not UTF-8.
TEST(EnvelopeSoap, TextoEscapadoEmLatin1) {
  const QByteArray e = cte::envelopeSoap(
      QStringLiteral("averbaCTe20"), {QStringLiteral("usuario"), QStringLiteral("xmlCTe")},
      {QStringLiteral("joão & cia"), QStringLiteral("<a>€</a>")});
  EXPECT_TRUE(e.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
  EXPECT_TRUE(e.contains("<NS1:averbaCTe20 xmlns:NS1=\"urn:ATMWebSvr\">"));
  // In Latin-1 the ã is the single byte E3. The hex escape in this literal ends at the "o" only
  // because that is not a hex digit; a letter from a to f there would be read as part of the
  // escape.
  EXPECT_TRUE(
      e.contains(QByteArray("<usuario xsi:type=\"xsd:string\">jo\xe3o &amp; cia</usuario>")));
  // The CT-e's XML travels as the text of an argument, so its markup is escaped. The euro sign
  // does not exist in Latin-1 and goes as the numeric reference 8364 instead of being lost.
  EXPECT_TRUE(e.contains("<xmlCTe xsi:type=\"xsd:string\">&lt;a&gt;&#8364;&lt;/a&gt;</xmlCTe>"));
  // A well-formed page that is not a SOAP envelope must throw, so that it is never read as the
  // insurer's result.
  EXPECT_THROW(cte::resultadoSoap("<html><body>erro</body></html>", QStringLiteral("x")),
               cte::ErroSeguradora);
}

// 7002 (in typing, insured by its issuer with the demo's insurer 1, on a trip order and a
// manifest) and 7001 (insured with insurer 2, which takes no web-service registrations).
class AverbacaoCTe : public ::testing::Test {
 protected:
  // Each test gets its own scenario, with two fake servers: the scenario's manager and the
  // insurer. The insurer's address has to be in the environment before averbar() runs, since that
  // is how the client is led to the loopback port.
  void SetUp() override {
    REQUIRE_DATABASE();
    p_ = std::make_unique<teste::CenarioCTe>();
    teste::CenarioCTe& c = *p_;
    c.fake.simularManager();
    fake::simularSeguradora(insurer, modo);
    qputenv("ZORVA_SEGURO_ATM_URL",
            QStringLiteral("http://127.0.0.1:%1/atm").arg(insurer.porta()).toUtf8());
    // Leaves 7002 authorised with a stored XML, and 7001 with a row of insurer 2. Manifest 7951
    // has one insurance row for each insurer, 79512 for insurer 2 and 79513 for insurer 1, so a
    // number written to the wrong row shows up in mdfe().
    c.db.exec(QStringLiteral(R"(
UPDATE zorva_fis.cte_seguro SET id_seguradora = 1 WHERE id_cte = 7002;
UPDATE zorva_fis.cte SET situacao = 'A',
       arquivo_cte = '<cteProc><CTe><infCte Id="CTe52261223456789000195570010000070021700000027"/></CTe></cteProc>',
       data_emissao = now()
 WHERE id_cte = 7002;
INSERT INTO zorva_fis.cte_seguro (id_cte_seguro, id_cte, responsavel_seguro, id_seguradora)
VALUES (70012, 7001, 4, 2);
INSERT INTO zorva_fis.cte_viagem_pedido (id_cte_viagem, id_cte) VALUES (1, 7002);
INSERT INTO zorva_fis.cte_viagem_pedido_seguro (id_cte_viagem_pedido, id_seguradora)
SELECT id_cte_viagem_pedido, 1 FROM zorva_fis.cte_viagem_pedido WHERE id_cte = 7002;
INSERT INTO zorva_fis.mdfe (id_mdfe, codigo_empresa, numero_documento, situacao) VALUES (7951, 1, 77, 'D');
INSERT INTO zorva_fis.mdfe_documento (id_mdfe_documento, id_mdfe, id_cte) VALUES (79511, 7951, 7002);
INSERT INTO zorva_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro, id_seguradora)
VALUES (79512, 7951, 4, 2), (79513, 7951, 4, 1);
)"));
  }
  // The variable belongs to the whole process. Left set, it would point later tests at the port of
  // a server that is gone.
  void TearDown() override { qunsetenv("ZORVA_SEGURO_ATM_URL"); }

  // The text goes straight into the SELECT, so callers can pass any SQL expression and not only a
  // column name. With ||, one NULL operand makes the whole result NULL, so a joined check also
  // proves that each part was filled.
  QString seguro(const char* coluna) {
    return p_->db.scalar(QStringLiteral("SELECT ") + QLatin1String(coluna) +
                         QStringLiteral(" FROM zorva_fis.cte_seguro WHERE id_cte = 7002"));
  }
  // Gives "row:number" for the manifest's insurance rows, and an empty string when none has a
  // number, because string_agg over no rows is NULL. There is no ORDER BY, so a test expecting two
  // entries could not rely on their order.
  QString mdfe() {
    return p_->db.scalar(QStringLiteral(
        "SELECT string_agg(id_mdfe_seguro || ':' || numero_averbacao, ',')"
        "  FROM zorva_fis.mdfe_seguro_averbacao WHERE id_mdfe_seguro IN (79512, 79513)"));
  }
  // Blank lines are skipped, so the tests can compare the exact list of messages of one colour.
  QStringList linhas(edocs::CorLog cor) {
    QStringList t;
    for (const auto& l : p_->edoc.linhas)
      if (l.cor == cor && !l.texto.isEmpty()) t << l.texto;
    return t;
  }

  // "Averbar Seguro" on the ticked CT-e.
  void averbar() { cte::averbarSeguroCTe(p_->execucao(), p_->janela, marcados); }

  // Separate from the scenario's own fake manager, so requisicoes() counts nothing but calls to
  // the insurer.
  fake::FakeManager insurer;
  // The fake insurer was set up with this object and follows later changes to it, so a test picks
  // the next answer by assigning modo.modo, even between two runs.
  fake::SeguradoraFalsa modo;
  std::unique_ptr<teste::CenarioCTe> p_;
  QList<double> marcados;
};

// Takes one document through both directions: the first run registers it, the second cancels that
// registration. The second half depends on the rows the first one stored.
TEST_F(AverbacaoCTe, RegistradaECancelada) {
  teste::CenarioCTe& c = *p_;
  // 7001 is ticked as well, but its insurer takes no registrations. It must add neither a green
  // nor a red line, nor a request.
  marcados = {7001, 7002};
  averbar();
  EXPECT_EQ(linhas(edocs::CorLog::Verde),
            QStringList{QStringLiteral("Averbação Seguro. CTe 7002 Averbado com Sucesso! "
                                       "Protocolo Averbação: 010427100000000001")});
  EXPECT_TRUE(linhas(edocs::CorLog::Vermelho).isEmpty()) << c.edoc.textoLog().toStdString();
  // Only 7002's insurer was called, with the insurer's credentials and the CT-e's XML.
  const std::vector<fake::Requisicao> pedidos = insurer.requisicoes();
  // ASSERT and not EXPECT, because the first element is read right below.
  ASSERT_EQ(pedidos.size(), 1u);
  const fake::Requisicao& r = pedidos[0];
  EXPECT_EQ(r.cabecalho("SOAPAction"), "\"urn:ATMWebSvr#averbaCTe20\"");
  EXPECT_EQ(r.cabecalho("Content-Type"), "text/xml; charset=ISO-8859-1");
  EXPECT_EQ(fake::argumentoSoap(r.corpo, "usuario"), "serraazul.averba");
  EXPECT_EQ(fake::argumentoSoap(r.corpo, "senha"), "demo-atm-2026");
  EXPECT_EQ(fake::argumentoSoap(r.corpo, "codatm"), "10427");
  EXPECT_NE(fake::argumentoSoap(r.corpo, "xmlCTe").find("CTe5226122345678900019557"),
            std::string::npos);
  // The credentials appear in no log line.
  EXPECT_FALSE(c.edoc.textoLog().contains(QStringLiteral("demo-atm-2026")));

  // Situation A, the protocol number and origin A, joined in this order.
  EXPECT_EQ(seguro("situacao_averbacao || numero_averbacao || origem_averbacao"),
            QStringLiteral("A010427100000000001A"));
  // The moment stored is the one in the insurer's answer, not the time of the run.
  EXPECT_EQ(seguro("to_char(data_averbacao, 'DD/MM/YYYY HH24:MI:SS')"),
            QStringLiteral("16/12/2026 10:15:30"));
  EXPECT_EQ(seguro("usuario_averbacao"), c.db.scalar(QStringLiteral("SELECT zorva.usuario()")));
  EXPECT_TRUE(seguro("xml_retorno_averbacao").contains(QStringLiteral("<AVERBADO>")));
  EXPECT_EQ(c.db.scalar(QStringLiteral(
                "SELECT ps.numero_averbacao FROM zorva_fis.cte_viagem_pedido_seguro ps"
                "  JOIN zorva_fis.cte_viagem_pedido vp USING (id_cte_viagem_pedido)"
                " WHERE vp.id_cte = 7002")),
            QStringLiteral("010427100000000001"));
  // The manifest's row of the same insurer got the number; the situation of 7001 is as it was.
  EXPECT_EQ(mdfe(), QStringLiteral("79513:010427100000000001"));
  EXPECT_EQ(c.db.scalar(QStringLiteral(
                "SELECT situacao_averbacao FROM zorva_fis.cte_seguro WHERE id_cte = 7001")),
            QString());

  // Cancelled: the registration is cancelled at the insurer in the next run.
  c.db.exec(
      QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'C', xml_cancelamento ="
                     " '<procEventoCTe><chCTe>52261223456789000195570010000070021700000027"
                     "</chCTe></procEventoCTe>' WHERE id_cte = 7002"));
  marcados = {7002};
  averbar();
  EXPECT_EQ(linhas(edocs::CorLog::Verde),
            QStringList{QStringLiteral("Averbação Seguro. CTe 7002 Cancelamento Averbação com "
                                       "Sucesso! Protocolo Averbação: 010427100000000002")});
  // The cancellation has a protocol of its own, ending in 2, which replaces the registration's
  // number ending in 1.
  EXPECT_EQ(seguro("situacao_averbacao || numero_averbacao"),
            QStringLiteral("C010427100000000002"));
  EXPECT_TRUE(seguro("xml_retorno_cancelamento").contains(QStringLiteral("<AVERBADO>")));
  // A cancelled registration no longer counts for the manifest, so its number is taken off row
  // 79513.
  EXPECT_EQ(mdfe(), QString());
  // The count runs over the whole test: one request for the registration and one for the
  // cancellation.
  EXPECT_EQ(insurer.requisicoes().size(), 2u);
  EXPECT_NE(fake::argumentoSoap(insurer.requisicoes()[1].corpo, "xmlCTe").find("procEventoCTe"),
            std::string::npos);
}

// Every case must leave the insurance row pending, without a number, and the manifest untouched.
// What differs is the red line and whether an answer is kept.
TEST_F(AverbacaoCTe, RecusasEFalhasFicamPendentes) {
  teste::CenarioCTe& c = *p_;
  // One second keeps the slow case short, and it is also the figure its message must show.
  qputenv("ZORVA_SEGURO_ATM_TIMEOUT", "1");
  const struct {
    fake::ModoSeguradora modo;
    const char* vermelho;
    bool resposta;  // the insurer answered: its XML is kept
  } casos[] = {
      {fake::ModoSeguradora::Erro,
       "Averbação Seguro. CTe 7002. Erro: 105 | Usuario ou senha invalidos", true},
      {fake::ModoSeguradora::Falha, "Falha SOAP da seguradora: Servico de averbacao indisponivel",
       false},
      {fake::ModoSeguradora::Html, "não é um envelope SOAP", false},
      {fake::ModoSeguradora::Truncado, "não é um envelope SOAP", false},
      {fake::ModoSeguradora::Lento, "A seguradora não respondeu no tempo limite de 1 segundo (http",
       false},
  };
  // The whole row as text, so that a change in any column shows in the comparison at the end.
  const QString cte =
      c.db.scalar(QStringLiteral("SELECT row(c.*)::text FROM zorva_fis.cte c WHERE id_cte = 7002"));
  for (const auto& k : casos) {
    modo.modo = k.modo;
    // The cases share one row and one log. Without this reset, the XML kept by the first case
    // would look like an answer stored by the next ones.
    c.db.exec(QStringLiteral(
        "UPDATE zorva_fis.cte_seguro SET xml_retorno_averbacao = NULL WHERE id_cte = 7002"));
    c.edoc.linhas.clear();
    marcados = {7002};
    averbar();
    const QStringList v = linhas(edocs::CorLog::Vermelho);
    ASSERT_EQ(v.size(), 1) << int(k.modo) << c.edoc.textoLog().toStdString();
    EXPECT_TRUE(v[0].contains(QString::fromUtf8(k.vermelho))) << v[0].toStdString();
    EXPECT_FALSE(v[0].contains(QStringLiteral("demo-atm-2026")));
    // P is what lets a later run find the row and send it again.
    EXPECT_EQ(seguro("situacao_averbacao"), QStringLiteral("P")) << int(k.modo);
    // A failure's text is the red line's, never taken for the insurer's answer.
    EXPECT_EQ(!seguro("coalesce(xml_retorno_averbacao, '')").isEmpty(), k.resposta) << int(k.modo);
    if (!k.resposta) {
      // The user gets the Portuguese message alone, without the English wording of a timeout.
      EXPECT_FALSE(v[0].contains(QStringLiteral("Timeout"))) << v[0].toStdString();
      EXPECT_FALSE(v[0].contains(QStringLiteral("timed out"))) << v[0].toStdString();
    }
    // The dash stands for NULL. A number stored as an empty string would come back empty and fail
    // here.
    EXPECT_EQ(seguro("coalesce(numero_averbacao, '-')"), QStringLiteral("-"));
    EXPECT_EQ(mdfe(), QString());
  }
  qunsetenv("ZORVA_SEGURO_ATM_TIMEOUT");
  // The CT-e itself is as it was.
  EXPECT_EQ(
      c.db.scalar(QStringLiteral("SELECT row(c.*)::text FROM zorva_fis.cte c WHERE id_cte = 7002")),
      cte);
}

TEST_F(AverbacaoCTe, TesteE001) {
  teste::CenarioCTe& c = *p_;
  // A registration the insurer already held ("001") is stored with the earlier protocol.
  modo.modo = fake::ModoSeguradora::Erro001;
  marcados = {7002};
  averbar();
  EXPECT_EQ(
      linhas(edocs::CorLog::Vermelho),
      QStringList{QStringLiteral("Averbação Seguro. CTe 7002. Erro: 001 | Documento ja averbado")});
  // The line is red, yet the row ends as registered: the document is insured under the number the
  // insurer already held, the one ending in 99.
  EXPECT_EQ(seguro("situacao_averbacao || numero_averbacao"),
            QStringLiteral("A010427100000000099"));
  // The same answer to a cancellation changes nothing.
  c.db.exec(
      QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'C', xml_cancelamento = 'x'"
                     " WHERE id_cte = 7002"));
  // Taken after the CT-e was cancelled and before the run, with the fake still answering 001, so
  // the comparison covers every column of the insurance row.
  const QString antes = seguro("row(cte_seguro.*)::text");
  averbar();
  EXPECT_EQ(seguro("row(cte_seguro.*)::text"), antes);
  // A test answer registers as the insurer's test environment confirmed it.
  c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7002;"
      "UPDATE zorva_fis.cte_seguro SET situacao_averbacao = 'P' WHERE id_cte = 7002"));
  modo.modo = fake::ModoSeguradora::Teste;
  averbar();
  EXPECT_EQ(seguro("situacao_averbacao"), QStringLiteral("A"));
}

// The row is set by hand to what a failed cancellation leaves: pending, but with a number and an
// answer from the earlier registration.
TEST_F(AverbacaoCTe, PendenteCanceladoReenviadoESemControle) {
  teste::CenarioCTe& c = *p_;
  // 7002 cancelled, its cancellation at the insurer failed before: the run on another
  // selection sends it again.
  c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.cte SET situacao = 'C', xml_cancelamento = "
      "'<chCTe>52261223456789000195570010000070021700000027</chCTe>'"
      " WHERE id_cte = 7002;"
      "UPDATE zorva_fis.cte_seguro SET situacao_averbacao = 'P', numero_averbacao = '55',"
      "       xml_retorno_averbacao = '<AVERBADO/>' WHERE id_cte = 7002"));
  // 7001 makes no request of its own, so the single request counted below can only be the pending
  // cancellation of 7002.
  marcados = {7001};
  averbar();
  EXPECT_EQ(seguro("situacao_averbacao"), QStringLiteral("C"));
  EXPECT_EQ(insurer.requisicoes().size(), 1u);

  // A window without fiscal control refuses the button before anything.
  EXPECT_EQ(cte::verificaAverbacaoComControle(true),
            edocs::Recusa::aviso(QStringLiteral(
                "Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! "
                "Processo sem Controle.")));
  EXPECT_EQ(cte::verificaAverbacaoComControle(false), edocs::Verificacao());
  // Still one: the check decides from its argument and calls no insurer.
  EXPECT_EQ(insurer.requisicoes().size(), 1u);
}

// Calls the storing step directly, with an answer that has a protocol but neither date nor time.
// The database's current date is then used.
TEST_F(AverbacaoCTe, SemDataDaRespostaUsaADoServidor) {
  teste::CenarioCTe& c = *p_;
  cte::TXMLAverbacao r;
  r.tipoRetorno = cte::trAverbado;
  r.ProtocoloAverbacao = QStringLiteral("77");
  r.XML = QStringLiteral("<AVERBADO/>");
  cte::gravarRetornoAverbacao(c.sessao, r, false, 7002);
  EXPECT_EQ(seguro("(data_averbacao::date = current_date)::text"), QStringLiteral("true"));
  EXPECT_EQ(mdfe(), QStringLiteral("79513:77"));
  // Stored twice, the manifest still holds the number once.
  cte::gravarRetornoAverbacao(c.sessao, r, false, 7002);
  // A second row for the same number would make this "79513:77,79513:77".
  EXPECT_EQ(mdfe(), QStringLiteral("79513:77"));
}

}  // namespace
