// The CT-e's situation records, the manager's look-ups and the answer applied.
#include <gtest/gtest.h>

#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/cte/ManagerCTe.h"
#include "edocs_other/cte/SituacaoCTe.h"
#include "edocs_other/rules/SituacaoTransporte.h"
#include "platform/data/DatabaseError.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

using teste::CenarioCTe;

// The event is cut out of its CDATA wrapper by its own opening and closing tags. Empty input gives
// an empty result rather than an error.
TEST(SituacaoCTe, XmlDoCancelamentoSoInteiro) {
  const QString xml = QStringLiteral("<procEventoCTe versao=\"4.00\"><x/></procEventoCTe>");
  EXPECT_EQ(
      cte::extrairXmlCancelamentoCTe(QStringLiteral("<![CDATA[") + xml + QStringLiteral("]]>")),
      xml);
  // without the closing tag the event is not whole: nothing is kept
  EXPECT_EQ(cte::extrairXmlCancelamentoCTe(QStringLiteral("<![CDATA[<procEventoCTe versao=")),
            QString());
  EXPECT_EQ(cte::extrairXmlCancelamentoCTe(QString()), QString());
}

// One answer record is changed step by step and applied to the same CT-e, so each block starts
// from the situation the previous one left. Moving a block changes what the later ones prove.
TEST(SituacaoCTe, RespostaAplicadaPorSituacaoEOrigem) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  // There is no WHERE on purpose of the last block: 7002 also gets the XML "antes", which is
  // checked there as still being stored.
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'P', arquivo_cte = 'antes'")));
  edocs::TRetornoManager r;
  r.id_documento = 7001;
  r.chaveAcesso = teste::kChave7001;

  // not an authorisation: nothing changes
  r.situacao = QStringLiteral("P");
  cte::setarSituacaoCTeAutorizada(c.sessao, r);
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("P"));

  // a rejection after a send stays in processing, after a resolve goes back to typing
  r.situacao = QStringLiteral("D");
  r.xmlDestinatario = QStringLiteral("<cteProc/>");
  // The last argument tells where the answer came from: 0 after a send, 1 after a resolve. With 0
  // the XML is stored even though the situation stays P.
  cte::aplicarRetornoCTe(c.execucao(), r, 0);
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("P"));
  EXPECT_EQ(c.coluna(7001, "arquivo_cte"), QStringLiteral("<cteProc/>"));
  // Starts from emission form 5, so that the return to 1 can be seen in the "D1" expected below.
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET forma_emissao = 5 WHERE id_cte = 7001")));
  cte::aplicarRetornoCTe(c.execucao(), r, 1);
  EXPECT_EQ(c.coluna(7001, "situacao || forma_emissao"), QStringLiteral("D1"));
  // The count covers both calls so far, so it also proves that the rejection after a send
  // discarded nothing at the manager.
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/cte/descarta"), 1);  // unknown there: tolerated

  // an authorisation with its protocol and date
  r.situacao = QStringLiteral("A");
  r.protocolo = QStringLiteral("152260000000001");
  r.dataAutorizacao = QStringLiteral("16/12/2026 10:31:02");
  cte::aplicarRetornoCTe(c.execucao(), r, 0);
  // The date pattern begins with a space, which is what separates the protocol from "16/12
  // 10:31:02".
  EXPECT_EQ(
      c.coluna(7001,
               "situacao || numero_protocolo || to_char(data_autorizacao, ' DD/MM HH24:MI:SS')"),
      QStringLiteral("A152260000000001 16/12 10:31:02"));

  // the manager's error answer to the XML request keeps the stored XML
  c.fake.quando("GET", "/ManagerAPIWeb/cte/xml",
                {200, "text/plain; charset=utf-8",
                 fake::respostas::excecao("EspdManCTeException", "XML indisponivel")});
  r.id_documento = 7002;
  r.chaveAcesso = teste::kChave7002;
  // With no XML in the record, it has to be asked of the manager. The fake answers with status 200
  // and an exception as its text, so the status alone does not show the failure.
  r.xmlDestinatario.clear();
  cte::ManagerCTe m(c.manager);
  cte::gravarXmlCTe(c.sessao, m, r);
  EXPECT_EQ(c.coluna(7002, "arquivo_cte"), QStringLiteral("antes"));
}

// Both answers carry the same exception name and status 200. Only the message tells the tolerated
// case, a CT-e that was not found, from a real refusal such as one already authorised.
TEST(SituacaoCTe, DescarteToleraCTeQueOManagerNaoTem) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.quando(
      "POST", "/ManagerAPIWeb/cte/descarta",
      {200, "text/plain; charset=utf-8",
       fake::respostas::excecao("EspdManCTeDescartaException", "CT-e não foi encontrado")});
  cte::ManagerCTe m(c.manager);
  EXPECT_NO_THROW(cte::descartarCTe(m, teste::kChave7001));
  c.fake.limpar();
  c.fake.responder([](const fake::Requisicao&) {
    return fake::Resposta{
        200, "text/plain; charset=utf-8",
        fake::respostas::excecao("EspdManCTeDescartaException", "CT-e autorizado")};
  });
  try {
    cte::descartarCTe(m, teste::kChave7001);
    // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW because
    // the message is checked as well.
    ADD_FAILURE();
  } catch (const edocs::ErroEdoc& e) {
    EXPECT_TRUE(
        e.mensagem().startsWith(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!")));
  }
}

// Colour and text depend on the situation and, for P, on the emission form: with FS-DA the line is
// green and leaves out the return code, without it the line is red and shows it. The two spaces
// after 100 belong to the expected text.
TEST(SituacaoCTe, ResultadoNoLog) {
  edocs::TRetornoManager r;
  r.numero_documento = QStringLiteral("7001");
  r.codigoRetorno = QStringLiteral(" 100 ");
  r.descricaoRetorno = QStringLiteral("Autorizado o uso do CT-e");
  const struct {
    const char* situacao;
    const char* forma;
    edocs::CorLog cor;
    const char* texto;
  } casos[] = {
      {"A", "", edocs::CorLog::Verde, "CTe: 7001 : Resultado: 100  Autorizado o uso do CT-e"},
      {"C", "", edocs::CorLog::Verde, "CTe: 7001 : Resultado: Autorizado o uso do CT-e"},
      {"P", "FS-DA", edocs::CorLog::Verde, "CTe: 7001 : Resultado: Autorizado o uso do CT-e"},
      {"P", "", edocs::CorLog::Vermelho, "CTe: 7001 : Resultado: 100  Autorizado o uso do CT-e"},
      {"G", "", edocs::CorLog::Vermelho, "CTe: 7001 : Resultado: 100  Autorizado o uso do CT-e"},
      {"X", "", edocs::CorLog::Preto, "CTe: 7001 : Resultado: 100  Autorizado o uso do CT-e"},
  };
  for (const auto& k : casos) {
    // Only these two fields change between cases; number, code and description stay as set above.
    r.situacao = QLatin1String(k.situacao);
    r.descricaoFormaEmissao = QLatin1String(k.forma);
    const edocs::LinhaLog l = cte::textoResultadoCTe(r);
    EXPECT_EQ(l.texto, QString::fromUtf8(k.texto)) << k.situacao;
    EXPECT_EQ(l.cor, k.cor) << k.situacao;
  }
}

// A situation statement the server refuses ends the step as the run tells it, with the
// server's failure kept under it: its kind and SQLSTATE are still known.
TEST(SituacaoCTe, UmaRecusaDoBancoGuardaSuaCausa) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  try {
    // The division by zero makes PostgreSQL refuse the statement with SQLSTATE 22012, the value
    // looked for below.
    transporte::executarSituacao(c.sessao, QStringLiteral("Problemas ao setar a situação!"),
                                 QStringLiteral("UPDATE zorva_fis.cte SET situacao = 1 / 0"), {});
    FAIL() << "the statement was not refused";
  } catch (const edocs::ErroEdoc& e) {
    // The step's own message comes first, and the carriage return separates it from the text that
    // follows.
    EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Problemas ao setar a situação!\r")))
        << e.mensagem().toStdString();
    // Recovers the database error kept inside the ErroEdoc. It may be absent, hence the ASSERT
    // before it is dereferenced.
    const auto causa = edocs::causaDe<data::DatabaseError>(e);
    ASSERT_TRUE(causa.has_value());
    EXPECT_EQ(causa->sqlState(), QStringLiteral("22012"));
  }
  // The failed statement must not leave a transaction open on the session.
  EXPECT_FALSE(c.sessao.inTransaction());
}
