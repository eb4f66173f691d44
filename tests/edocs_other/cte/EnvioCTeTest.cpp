// The send of the ticked CT-e in one batch and the resolve of those in processing.
#include <gtest/gtest.h>

#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/cte/OperacoesCTe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

using teste::CenarioCTe;

namespace {

// Builds one consultation answer, its fields parted by "|". The tail ends in 7001 and 1 whatever
// key is passed, so a line made with kChave7002 still carries 7001 in it and differs from the
// right one by the key. An argument holding a "|" would shift the fields after it.
std::string linhaCTe(const QString& chave, const char* cstat, const char* motivo,
                     const char* situacao) {
  return "152260000000009|" + chave.toStdString() + "|" + cstat + "|" + motivo + "|" + situacao +
         "|N||||7001|1";
}

}  // namespace

// The two fixtures differ in layout, "4.00" and "3.00", yet must travel in one post and both come
// back authorised.
TEST(EnvioCTe, LoteEnviadoEAutorizado) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  c.enviar({7001, 7002});
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("A"));
  EXPECT_EQ(c.coluna(7002, "situacao"), QStringLiteral("A"));
  EXPECT_FALSE(c.coluna(7001, "numero_protocolo").isEmpty());
  // Compared with the database's own answer, so the test holds under whichever login runs it.
  EXPECT_EQ(c.coluna(7001, "usuario_transmissao"), c.db.scalar("SELECT zorva.usuario()"));
  // Each entry is the decoded body of one post to the send address, split at CRLF; a single entry
  // means the two CT-e were not sent apart.
  const auto lotes = c.lotesEnviados();
  ASSERT_EQ(lotes.size(), 1u);
  const QStringList& l = lotes[0];
  // Stops here on a short batch, because the lines below read up to index 5.
  ASSERT_GE(l.size(), 6);
  EXPECT_EQ(l[0], QStringLiteral("incluirenviCTe"));
  EXPECT_EQ(l[3], QStringLiteral("salvarenviCTe"));
  EXPECT_EQ(l[4], QStringLiteral("Formato=tx2"));
  EXPECT_EQ(l[5], QStringLiteral("incluirCTe"));
  // QStringList::count compares whole lines, so "incluirenviCTe" does not add to the two: one for
  // 7001, one for 7002.
  EXPECT_EQ(l.count(QStringLiteral("incluirCTe")), 2);
  // The two recorders are separate: the ticks of a CT-e run must reach the CT-e page's override
  // and not the general one, and once for the run, not once per CT-e.
  EXPECT_EQ(c.edoc.marcacoes.size(), 0);
  EXPECT_EQ(c.janela.marcacoes.size(), 1);
}

// The send's and the resolve's check: every warning it finds, in order; it asks nothing
// of the manager.
TEST(EnvioCTe, SelecaoRecusada) {
  REQUIRE_DATABASE();
  const QString selecione = QStringLiteral("Atenção! Selecione um CTe para prosseguir! ");
  const QString soDigitacao = QStringLiteral(
      "Atenção! Somente é permitido enviar CTe fechado e em Digitação!\nUtilize o "
      "botão resolver caso tenha CTe em Processamento.");
  const QString soProcessamento = QStringLiteral(
      "Atenção! Somente é permitido resolver CTe em Processamento!\nUtilize o botão enviar "
      "caso tenha CTe em Digitação.");
  const QString motivo =
      QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! ");
  // "ajuste" is run on the fixtures first, and "SELECT 1" leaves them as they are; "E" checks a
  // send and "R" a resolve. With mode 1 a send needs a reason, and two spaces count as none, while
  // a resolve in the same mode passes without one. An empty selection in mode 1 expects both
  // warnings, so the check may not stop at the first refusal.
  const struct {
    const char* nome;
    QList<double> ids;
    const char* ajuste;
    const char* operacao;
    int modo;
    const char* motivo;
    QStringList avisos;
  } casos[] = {
      {"nenhum", {}, "SELECT 1", "E", 0, "", {selecione}},
      {"autorizado",
       {7001},
       "UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7001",
       "E",
       0,
       "",
       {soDigitacao}},
      {"aberto",
       {7001},
       "UPDATE zorva_fis.cte SET fechado = 0 WHERE id_cte = 7001",
       "E",
       0,
       "",
       {soDigitacao}},
      {"FS-DA sem motivo", {7001}, "SELECT 1", "E", 1, "  ", {motivo}},
      {"FS-DA com motivo", {7001}, "SELECT 1", "E", 1, "Sefaz fora do ar", {}},
      {"em digitação, enviado", {7001, 7002}, "SELECT 1", "E", 0, "", {}},
      {"nenhum em FS-DA sem motivo: os dois avisos",
       {},
       "SELECT 1",
       "E",
       1,
       "",
       {selecione, motivo}},
      {"resolve de um em digitação", {7001}, "SELECT 1", "R", 0, "", {soProcessamento}},
      {"resolve sem motivo em FS-DA",
       {7001},
       "UPDATE zorva_fis.cte SET situacao = 'P' WHERE id_cte = 7001",
       "R",
       1,
       "",
       {}},
  };
  // Each case gets its own scenario, since an adjustment such as situacao = 'A' would otherwise
  // leak into the next one.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioCTe c;
    c.fake.simularManager();
    ASSERT_TRUE(c.db.exec(QString::fromLatin1(k.ajuste)));
    cte::ModoSelecionadoCTe modo;
    modo.forma = cte::formaEmissaoSelecionadaCTe(k.modo);
    modo.motivo = QString::fromUtf8(k.motivo);
    // Wrapped as warnings, so the comparison covers the kind of refusal as well as its text and
    // order.
    QList<edocs::Recusa> esperadas;
    for (const QString& a : k.avisos) esperadas << edocs::Recusa::aviso(a);
    // The check is called directly and not through enviar, which asks the manager for its status
    // and would break the expectation of no requests below.
    EXPECT_EQ(cte::validarSelecaoEnvioCTe(c.sessao, c.selecao(k.ids),
                                          QString::fromLatin1(k.operacao), modo),
              esperadas);
    EXPECT_TRUE(c.fake.requisicoes().empty());
    // No adjustment touches 7002, so any other value here would come from the check itself.
    EXPECT_EQ(c.coluna(7002, "situacao"), QStringLiteral("D"));
  }
}

// The checks the CT-e and MDF-e pages share: the rights, the resolve's mode and the
// cancellation's justification.
TEST(VerificacoesTransporte, DireitosModoEJustificativa) {
  REQUIRE_DATABASE();
  {
    CenarioCTe c;
    EXPECT_EQ(transporte::podeAlterarDocumentos(c.sessao), edocs::Verificacao());
    // The user has no row for this form yet, and that counts as allowed: an empty Verificacao is
    // no refusal. The row added next leaves no_insert at 0 and sets the other two flags, so a user
    // not barred from inserting is still refused.
    ASSERT_TRUE(
        c.db.exec(QStringLiteral("INSERT INTO zorva.usuario_form_direito (usuario, form,"
                                 " no_insert, no_update, no_delete) VALUES (zorva.usuario(),"
                                 " 'TF_NOTASENTRADA', 0, 1, 1)")));
    EXPECT_EQ(transporte::podeAlterarDocumentos(c.sessao),
              edocs::Recusa::aviso(edocs::recusaSomenteConsulta()));
  }
  const auto soNormal = edocs::Recusa::aviso(
      QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
  // Index -1, no mode picked, must give the same result as 0; 1 to 3 are refused.
  const struct {
    int indice;
    edocs::Verificacao esperada;
  } modos[] = {{-1, {}}, {0, {}}, {1, soNormal}, {2, soNormal}, {3, soNormal}};
  for (const auto& k : modos)
    EXPECT_EQ(
        transporte::verificaResolveModoNormal(cte::formaEmissaoSelecionadaCTe(k.indice).codigo),
        k.esperada)
        << k.indice;
  // "erro" has 4 characters and is refused as an error, not a warning; the accepted text below has
  // 32.
  EXPECT_EQ(
      transporte::verificaJustificativaCancelamento(QStringLiteral("erro"), QStringLiteral("|")),
      edocs::Recusa::erro(QStringLiteral("A justificativa deve conter mais de 15 caracteres!")));
  EXPECT_EQ(transporte::verificaJustificativaCancelamento(
                QStringLiteral("Valor do frete digitado com erro"), QStringLiteral("|")),
            edocs::Verificacao());
}

// Every CT-e fails its checks: nothing is posted and nothing changes.
TEST(EnvioCTe, LoteSemCTeNaoEEnviado) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  // Fixture 7002 has CST 20 with its base reduced by 20%: 800 less 160 gives 640, and 12% of that
  // is 76.80. With the reduction set to 0 the CT-e fails its checks, and being the only one ticked
  // it leaves the batch empty.
  ASSERT_TRUE(c.db.exec(
      QStringLiteral("UPDATE zorva_fis.cte SET icms_aliquota_reducao = 0 WHERE id_cte = 7002")));
  c.enviar({7002});
  // contar matches by prefix, so a post with a query string after the address would be counted
  // too.
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/cte/envia"), 0);
  EXPECT_EQ(c.coluna(7002, "situacao"), QStringLiteral("D"));
  EXPECT_TRUE(c.vermelhas().contains(
      QStringLiteral("Nenhum CTe foi adicionado ao lote: nada foi enviado ao Manager eDoc.")));
}

// The manager's own numbering refuses the send before anything changes.
TEST(EnvioCTe, NumeracaoAutomaticaRecusa) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  // NumeroAutomatico=1 is what triggers the refusal; the tests where the send goes on answer 0
  // here.
  c.fake.quando("GET", "/ManagerAPIWeb/cte/modo?GetConfig=1",
                {200, "text/plain; charset=utf-8", "NumeroAutomatico=1\r\n"});
  // Needed because enviar asks for the status before it starts the send.
  c.fake.quando(
      "GET", "/ManagerAPIWeb/cte/status",
      {200, "text/plain; charset=utf-8", fake::respostas::status("Homologação", "Normal")});
  c.enviar({7001});
  EXPECT_EQ(c.vermelhas(), QStringList{QStringLiteral(
                               "Atenção! Operação não permitida!\n    O ducumento CT-e está "
                               "com numeração\n      automática ativa no ManagerEdoc.")});
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("D"));
}

// The batch's consultation answers what cannot be applied: a clear red line each, the
// CT-e stays in processing for the resolve.
TEST(EnvioCTe, RetornoDoLoteQueNaoSeAplica) {
  REQUIRE_DATABASE();
  // The bodies cover unreadable text, a line cut after 20 characters of the key and a well-formed
  // authorisation for 7002, which must not authorise 7001. The last two cases fail by HTTP status
  // and by an answer held back 8000 ms.
  const struct {
    const char* nome;
    std::string corpo;
    int status;
    int atrasoMs;
  } casos[] = {
      {"lixo", "\x01\x02garbage", 200, 0},
      {"HTML", "<html><body>Erro interno</body></html>", 200, 0},
      {"truncada", "152260000000009|" + teste::kChave7001.left(20).toStdString(), 200, 0},
      {"outra chave", linhaCTe(teste::kChave7002, "100", "Autorizado", "AUTORIZADA"), 200, 0},
      {"erro HTTP", "Service Unavailable", 503, 0},
      {"sem resposta", "", 200, 8000},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioCTe c;
    c.fake.quando("GET", "/ManagerAPIWeb/cte/modo",
                  {200, "text/plain; charset=utf-8", "NumeroAutomatico=0"});
    c.fake.quando(
        "GET", "/ManagerAPIWeb/cte/status",
        {200, "text/plain; charset=utf-8", fake::respostas::status("Homologação", "Normal")});
    // The batch itself is accepted, which takes the CT-e to 'P' before the consultation goes
    // wrong.
    c.fake.quando("POST", "/ManagerAPIWeb/cte/envia",
                  {200, "text/plain; charset=utf-8", "OK|Lote recebido"});
    c.fake.quando("GET", "/ManagerAPIWeb/cte/consulta",
                  {k.status, "text/plain; charset=utf-8", k.corpo, k.atrasoMs});
    c.enviar({7001});
    EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("P"));
    EXPECT_FALSE(c.vermelhas().isEmpty());
  }
}

// Needs no database, as the function gets just a log and the answer. The code alone does not
// decide: "108|Lote recebido" is no stoppage. Letter case does not matter, as the lower-case 109
// answer shows.
TEST(EnvioCTe, ServicoParalisado) {
  const struct {
    const char* resposta;
    bool paralisado;
    const char* linha;
  } casos[] = {
      {"108|Servico Paralisado Momentaneamente", true, "SEFAZ: Serviço paralizado Momentaneamente"},
      {"109|servico paralisado sem previsao", true, "SEFAZ: Serviço paralizado sem Previsão"},
      {"108|Lote recebido", false, nullptr},
      {"OK|CT-e resolvido", false, nullptr},
  };
  for (const auto& k : casos) {
    // Declared inside the loop, so each case starts with an empty log.
    struct Log : edocs::LogProgresso {
      QStringList linhas;
      void exibirLog(const QString& t, edocs::CorLog) override { linhas << t; }
      void limparLog() override { linhas.clear(); }
    } log;
    EXPECT_EQ(cte::servicoParalisado(log, QString::fromUtf8(k.resposta)), k.paralisado)
        << k.resposta;
    // A null "linha" expects nothing logged: joining an empty list gives an empty string, which
    // equals QString().
    EXPECT_EQ(log.linhas.join(u'\n'), k.linha ? QString::fromUtf8(k.linha) : QString())
        << k.resposta;
  }
}

// The resolve consults first. When the manager already holds the authorisation, that answer is
// applied and 7001 goes from 'P' to 'A' without a resolve being posted.
TEST(ResolveCTe, AutorizadoNoManagerNaoPedeResolve) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'P' WHERE id_cte = 7001")));
  c.fake.quando(
      "GET", "/ManagerAPIWeb/cte/status",
      {200, "text/plain; charset=utf-8", fake::respostas::status("Homologação", "Normal")});
  c.fake.quando("GET", "/ManagerAPIWeb/cte/consulta",
                {200, "text/plain; charset=utf-8",
                 linhaCTe(teste::kChave7001, "100", "Autorizado o uso do CT-e", "AUTORIZADA")});
  c.fake.quando("GET", "/ManagerAPIWeb/cte/xml", {200, "text/plain; charset=utf-8", "<cteProc/>"});
  c.resolver({7001});
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("A"));
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/cte/resolve"), 0);
}

TEST(ResolveCTe, ParalisadoVoltaParaDigitacao) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  // Emission form 5 is set so that the return to 1 can be seen; the fixture already has 1.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.cte SET situacao = 'P', forma_emissao = 5 WHERE id_cte = 7001")));
  c.fake.quando(
      "GET", "/ManagerAPIWeb/cte/status",
      {200, "text/plain; charset=utf-8", fake::respostas::status("Homologação", "Normal")});
  // An empty answer that arrives at once lets the run go on to post the resolve, unlike the
  // unusable answers of the next test.
  c.fake.quando("GET", "/ManagerAPIWeb/cte/consulta", {200, "text/plain; charset=utf-8", ""});
  c.fake.quando("POST", "/ManagerAPIWeb/cte/resolve",
                {200, "text/plain; charset=utf-8", "108|Servico Paralisado Momentaneamente"});
  c.fake.quando("POST", "/ManagerAPIWeb/cte/descarta",
                {200, "text/plain; charset=utf-8", "OK|descartado"});
  c.resolver({7001});
  EXPECT_EQ(c.vermelhas(),
            QStringList{QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente")});
  // Both columns are read as one text: 'D' joined to 1 gives "D1".
  EXPECT_EQ(c.coluna(7001, "situacao || forma_emissao"), QStringLiteral("D1"));
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/cte/descarta"), 1);
}

// The consultation of the resolve answers what cannot be applied: a red line, the CT-e
// as it was.
TEST(ResolveCTe, ConsultaQueNaoSeAplica) {
  REQUIRE_DATABASE();
  // All cases answer with HTTP 200, even the manager's own exception, so the failure must be
  // recognised from the body or from the 8000 ms delay.
  const struct {
    const char* nome;
    std::string corpo;
    int status;
    int atrasoMs;
  } casos[] = {
      {"lixo", "\x01\x02garbage|x", 200, 0},
      {"HTML", "<html><body>Erro</body></html>", 200, 0},
      {"outra chave", linhaCTe(teste::kChave7002, "100", "Autorizado", "AUTORIZADA"), 200, 0},
      {"erro do manager", fake::respostas::excecao("EspdManCTeException", "Falha interna"), 200, 0},
      {"sem resposta", "", 200, 8000},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioCTe c;
    ASSERT_TRUE(
        c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'P' WHERE id_cte = 7001")));
    c.fake.quando(
        "GET", "/ManagerAPIWeb/cte/status",
        {200, "text/plain; charset=utf-8", fake::respostas::status("Homologação", "Normal")});
    c.fake.quando("GET", "/ManagerAPIWeb/cte/consulta",
                  {k.status, "text/plain; charset=utf-8", k.corpo, k.atrasoMs});
    c.resolver({7001});
    EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("P"));
    // Exactly one line, where the send's test accepts one or more; resolver does not clear the
    // log, so a red line from the status query would count here too.
    EXPECT_EQ(c.vermelhas().size(), 1) << c.vermelhas().join(u'\n').toStdString();
    // An answer that cannot be applied must end the run: posting a resolve on it would act on a
    // CT-e whose state is unknown.
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/cte/resolve"), 0);
  }
}
