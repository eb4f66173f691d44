// The MDF-e send, resolve and situations against the fake manager: the batch, the
// selection's refusals, the answers applied, the status read.
#include <gtest/gtest.h>

#include "edocs_other/mdfe/OperacoesMDFe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "edocs_other/mdfe/SituacaoMDFe.h"
#include "tests/edocs_other/mdfe/CenarioMDFe.h"
#include "tests/support/ManagerMDFeSimulado.h"

using teste::CenarioMDFe;
using teste::kChave7301;
using teste::kChave7302;

namespace {

// Builds one line of the manager's answer to a consulta. Key and situation vary; the closing date
// and closing protocol default to empty, which suits a manifest that is not closed. The result
// code stays 100 whatever the situation, so a closed manifest still logs the authorisation text.
std::string linhaSimples(const QString& chave, const std::string& situacao,
                         const std::string& encerramento = {}, const std::string& protocolo = {}) {
  return fake::linhaMDFe("158260000000011", chave.toStdString(), "100", "Autorizado o uso do MDF-e",
                         situacao, "16/12/2026 10:40:00", {}, encerramento, protocolo);
}

}  // namespace

// Works on plain strings, with no database or fake manager. The manager's mode word becomes the
// combo's index: Normal gives 0, Contingência gives 1.
TEST(StatusMDFe, AmbienteModoESefaz) {
  const mdfe::StatusMDFe n = mdfe::interpretarStatusMDFe(
      QString::fromStdString(fake::respostas::status("Homologação", "Normal")));
  // An assertion that ends the test here, since the fields below mean something only when the
  // answer was understood.
  ASSERT_TRUE(n.valido);
  EXPECT_EQ(n.ambiente, QStringLiteral("Homologação"));
  EXPECT_EQ(n.indiceModo, 0);
  EXPECT_EQ(n.sefaz, QStringLiteral("Servico em operacao"));
  const mdfe::StatusMDFe c = mdfe::interpretarStatusMDFe(
      QString::fromStdString(fake::respostas::status("Produção", "Contingência")));
  ASSERT_TRUE(c.valido);
  EXPECT_EQ(c.indiceModo, 1);
  // garbage teaches nothing
  EXPECT_FALSE(mdfe::interpretarStatusMDFe(QStringLiteral("<html>502 Bad Gateway</html>")).valido);
  // The cancellation XML comes out without its CDATA wrapper. When the closing tag is missing, as
  // in the second call, the result is empty and not the cut-off fragment.
  EXPECT_EQ(mdfe::extrairXmlCancelamentoMDFe(
                QStringLiteral("<![CDATA[<procCancMDFe><x/></procCancMDFe>]]>")),
            QStringLiteral("<procCancMDFe><x/></procCancMDFe>"));
  EXPECT_EQ(mdfe::extrairXmlCancelamentoMDFe(QStringLiteral("<![CDATA[<procCancMDFe><x/>")),
            QString());
}

// The two fixtures sent in one batch to a manager that authorises them: the batch's text,
// each key consulted, the situations, protocols and XML stored, the ticks put back.
TEST(EnvioMDFe, LoteAutorizadoEGravado) {
  // Has to come before the scenario, whose constructor already works on the database.
  REQUIRE_DATABASE();
  CenarioMDFe c;
  c.fake.simularManager();
  // The two empty arguments are the default emission form and no contingency motive; the default
  // form is what ends up stored as 1 below.
  mdfe::enviarMDFe(c.execucao(), c.janela, c.selecao({7301, 7302}), {}, {},
                   QStringLiteral("Homologação"));
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join(u'\n').toStdString();
  for (double id : {7301.0, 7302.0}) {
    EXPECT_EQ(c.coluna(id, "situacao"), QStringLiteral("A"));
    EXPECT_EQ(c.coluna(id, "numero_protocolo").size(), 15);
    EXPECT_FALSE(c.coluna(id, "data_autorizacao").isEmpty());
    EXPECT_TRUE(c.coluna(id, "arquivo_mdfe").startsWith(QStringLiteral("<mdfeProc")));
    EXPECT_EQ(c.coluna(id, "forma_emissao"), QStringLiteral("1"));
  }
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/envia"), 1);
  // One POST carries both manifests, but the outcome is asked key by key, hence 1 send and 2
  // queries.
  EXPECT_EQ(c.contar("GET /ManagerAPIWeb/mdfe/consulta?Campos=nprotenvio"), 2);
  bool batch = false;
  for (const fake::Requisicao& r : c.fake.requisicoes())
    if (r.alvo == "/ManagerAPIWeb/mdfe/envia") {
      // The first eight characters of the body precede the encoded text and are cut off before
      // decoding. After the split at line breaks, the first two lines are the batch header, and a
      // line equal to versao=3.00 must occur twice, once per manifest.
      const QStringList l = QString::fromStdString(fake::respostas::decodificar(r.corpo.substr(8)))
                                .split(QStringLiteral("\r\n"));
      batch = l.value(0) == QLatin1String("Formato=tx2") &&
              l.value(1) == QLatin1String("incluirenviMDFe") &&
              l.count(QStringLiteral("versao=3.00")) == 2;
    }
  EXPECT_TRUE(batch);
  EXPECT_TRUE(c.edoc.textoLog().contains(QStringLiteral("MDFe 7301 adicionado ao lote.")));
  EXPECT_TRUE(c.edoc.textoLog().contains(
      QStringLiteral("MDFe: 7302 : Resultado: 100  Autorizado o uso do MDF-e")));
  // Both rows are ticked again in a single call; two calls with one row each would fail here.
  ASSERT_EQ(c.janela.marcacoes.size(), 1);
  EXPECT_EQ(c.janela.marcacoes.first().size(), 2);
}

// A manager in contingency only registers the manifests: the answer names each key first,
// each stays in processing with form 2, the motive and its date, and the log says it in
// green; the resolve is refused until the mode is normal again, and then authorises them.
TEST(EnvioMDFe, ContingenciaRegistraEResolveAutoriza) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  c.fake.simularManager();
  // This switches the fake manager's mode. The page's index is a separate state, so the test sets
  // it itself on the next line.
  mdfe::mudarModoEmissaoMDFe(c.execucao(), c.janela, QStringLiteral("CONTINGENCIA"));
  c.janela.indiceModo = 1;
  const QString motivo = QStringLiteral("Sem comunicação com a SEFAZ autorizadora");
  // The page asks the status before the send and sends in the mode it shows.
  mdfe::consultarStatusServicoMDFe(c.execucao(), c.janela);
  EXPECT_EQ(c.janela.indiceModo, 1);  // the status read the manager's mode
  mdfe::enviarMDFe(c.execucao(), c.janela, c.selecao({7301, 7302}),
                   mdfe::formaEmissaoSelecionadaMDFe(c.janela.indiceModo), motivo,
                   QStringLiteral("Homologação"));
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join(u'\n').toStdString();
  // The manifests are registered but not authorised: the situation is P and the protocol is still
  // empty, which is the state the resolve further down starts from.
  for (double id : {7301.0, 7302.0}) {
    EXPECT_EQ(c.coluna(id, "situacao"), QStringLiteral("P"));
    EXPECT_EQ(c.coluna(id, "forma_emissao"), QStringLiteral("2"));
    EXPECT_EQ(c.coluna(id, "contingencia_justificativa"), motivo);
    EXPECT_FALSE(c.coluna(id, "contingencia_data").isEmpty());
    EXPECT_TRUE(c.coluna(id, "numero_protocolo").isEmpty());
  }
  EXPECT_EQ(c.contar("GET /ManagerAPIWeb/mdfe/consulta?Campos=nprotenvio"), 2);
  // Text and colour are checked on the same line of the log, so a green line elsewhere cannot
  // stand in for a message written in another colour.
  bool verde = false;
  for (const auto& l : c.edoc.linhas)
    verde |= l.texto == QStringLiteral("MDFe: 7302 : Resultado: MDFe emitido em Contingência") &&
             l.cor == edocs::CorLog::Verde;
  EXPECT_TRUE(verde) << c.edoc.textoLog().toStdString();

  // The check only returns the refusal and sends nothing. Stopping is up to the caller, which has
  // to ask before it calls resolverSelecaoMDFe.
  EXPECT_EQ(transporte::verificaResolveModoNormal(
                mdfe::formaEmissaoSelecionadaMDFe(c.janela.indiceModo).codigo),
            edocs::Recusa::aviso(
                QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!")));
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/resolve"), 0);

  // Manager and page go back to normal separately, as they were changed. The check reads the form
  // derived from the page's index; the resolve talks to the manager.
  mdfe::mudarModoEmissaoMDFe(c.execucao(), c.janela, QStringLiteral("NORMAL"));
  c.janela.indiceModo = 0;
  EXPECT_EQ(transporte::verificaResolveModoNormal(
                mdfe::formaEmissaoSelecionadaMDFe(c.janela.indiceModo).codigo),
            edocs::Verificacao());
  // The selection is read anew because the send moved both rows from D to P. Unlike the send, the
  // resolve makes one POST per manifest, so two are expected for the two rows.
  mdfe::resolverSelecaoMDFe(c.execucao(), c.janela, c.selecao({7301, 7302}));
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join(u'\n').toStdString();
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/resolve"), 2);
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/descarta"), 0);
  for (double id : {7301.0, 7302.0}) {
    EXPECT_EQ(c.coluna(id, "situacao"), QStringLiteral("A"));
    EXPECT_EQ(c.coluna(id, "numero_protocolo").size(), 15);
    EXPECT_TRUE(c.coluna(id, "arquivo_mdfe").contains(QStringLiteral("<nProt>")));
  }
}

// The send's checks: the invoices of each manifest's romaneio, then the selection's
// warnings, every one it finds; what passes is sent.
TEST(EnvioMDFe, SelecaoRecusada) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  c.fake.simularManager();
  // Ties invoice 7351 to manifest 7301 through a romaneio and its nota_saida. The last two cases
  // change that invoice's situation, and this link is what brings it into the check of 7301.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (7301, 1);"
      "UPDATE zorva_fis.mdfe SET sequencial_romaneio = 7301 WHERE id_mdfe = 7301;"
      "INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida,"
      " id_nota_fiscal, sequencial_romaneio) VALUES (7351, 1, 5101, 7351, 7301)")));
  const QString selecione = QStringLiteral("Atenção! Selecione um MDFe para prosseguir! ");
  const QString motivo =
      QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! ");
  // The cases share one scenario and run in order, so each preparation stays in force for those
  // after it: 7302 remains in P from the first case on. The one case that sends comes last,
  // because a send moves 7301 out of D, which the refused cases expect to find.
  struct Caso {
    const char* preparo;
    // An empty list plays a page with nothing ticked.
    QList<double> marcados;
    // "E" checks a send, which wants manifests in typing; "R" checks a resolve, which wants them
    // in processing.
    const char* operacao;
    // Combo index: with 1 the motive becomes mandatory, with 0 it may be empty.
    int modo;
    // A motive of just a space counts as missing; the fourth case gets the same warning as an
    // empty one, together with the one about the selection.
    const char* motivo;
    QStringList avisos;  // none: sent
  } casos[] = {
      {"UPDATE zorva_fis.mdfe SET situacao = 'P' WHERE id_mdfe = 7302",
       {7301, 7302},
       "E",
       0,
       "",
       {QStringLiteral("Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão "
                       "resolver caso tenha MDFe em Processamento.")}},
      {"", {}, "E", 0, "", {selecione}},
      {"", {7301}, "E", 1, "", {motivo}},
      {"", {}, "E", 1, " ", {selecione, motivo}},
      {"",
       {7301},
       "R",
       0,
       "",
       {QStringLiteral("Atenção! Somente é permitido resolver MDFe em Processamento!\rUtilize o "
                       "botão enviar caso tenha MDFe em Digitação.")}},
      {"UPDATE zorva_nfe.nota_fiscal SET situacao = 'P' WHERE id_nota_fiscal = 7351",
       {7301},
       "E",
       0,
       "",
       {QStringLiteral(
           "Atenção! Não foi possível transmitir MDFe: Documento 7301\rPossui nota(s) em "
           "que a situação não está Autorizada, Cancelada ou Contingência.")}},
      // an invoice typed in contingency may travel
      {"UPDATE zorva_nfe.nota_fiscal SET situacao = 'D', forma_emissao = 2 WHERE id_nota_fiscal = "
       "7351",
       {7301},
       "E",
       0,
       "",
       {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.preparo);
    if (*k.preparo) {
      ASSERT_TRUE(c.db.exec(QString::fromUtf8(k.preparo)));
    }
    // Read after the preparation, so that the list carries the situation just written.
    const QList<mdfe::MDFeSelecionado> selecao = c.selecao(k.marcados);
    const mdfe::FormaEmissaoMDFe forma = mdfe::formaEmissaoSelecionadaMDFe(k.modo);
    QList<edocs::Recusa> recusas;
    // The invoices are checked first, and a refusal there ends the checking: that case yields one
    // message and validarSelecaoEnvioMDFe is not called. Otherwise the second check may return
    // several.
    if (const edocs::Verificacao v = mdfe::verificaNotasDoRomaneioMDFe(c.sessao, selecao))
      recusas << *v;
    else
      recusas = mdfe::validarSelecaoEnvioMDFe(selecao, QString::fromLatin1(k.operacao), forma,
                                              QString::fromUtf8(k.motivo));
    QList<edocs::Recusa> esperadas;
    for (const QString& a : k.avisos) esperadas << edocs::Recusa::aviso(a);
    // Compares the order as well as the texts: the missing selection is reported before the
    // missing motive.
    EXPECT_EQ(recusas, esperadas);
    // Taken before the send, so the check is on the increase and not on a total that other cases
    // could affect.
    const int envios = c.contar("POST /ManagerAPIWeb/mdfe/envia");
    if (recusas.isEmpty()) {
      mdfe::enviarMDFe(c.execucao(), c.janela, selecao, forma, QString::fromUtf8(k.motivo),
                       QStringLiteral("Homologação"));
      EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/envia"), envios + 1);
    } else {
      // A refused case must leave 7301 in typing, whichever rows it ticked.
      EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("D"));
    }
  }
}

// The resolve: a closed MDF-e closes locally without a resolve request; an authorised one
// authorises; one the manager does not know goes back to typing without a discard.
// The manager's own numbering refuses the send before anything changes.
TEST(EnvioMDFe, NumeracaoAutomaticaRecusa) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  // The setting arrives as text in the answer to the mode's GetConfig request; the value 1 is what
  // makes the send stop.
  c.fake.quando("GET", "/ManagerAPIWeb/mdfe/modo?GetConfig=1",
                {200, "text/plain; charset=utf-8", "NumeroAutomatico=1\r\n"});
  c.fake.quando(
      "GET", "/ManagerAPIWeb/mdfe/status",
      {200, "text/plain; charset=utf-8", fake::respostas::status("Homologação", "Normal")});
  mdfe::enviarMDFe(c.execucao(), c.janela, c.selecao({7301}), {}, {},
                   QStringLiteral("Homologação"));
  // Compares the whole list, so this must be the one red message of the run. Together with the
  // unchanged situation and the absence of a POST, it shows that the send stopped before touching
  // either side.
  EXPECT_EQ(c.vermelhas(), QStringList{QStringLiteral(
                               "Atenção! Operação não permitida!\r    O ducumento MDF-e está "
                               "com numeração\r      automática ativa no ManagerEdoc.")});
  EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("D"));
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/envia"), 0);
}

TEST(ResolveMDFe, SituacaoDoManager) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  // Without a WHERE this puts both fixtures in processing, the situation a resolve works on.
  ASSERT_TRUE(c.db.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'P'")));
  c.fake.quando("GET", "/ManagerAPIWeb/mdfe/status",
                {200, "text/plain", fake::respostas::status("Homologação", "Normal")});
  // The XML is asked for in a query of its own. Here it fails while the query for the fields
  // succeeds, so the two outcomes can be told apart.
  c.fake.quando("GET", "/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=xml",
                {200, "text/plain", fake::respostas::excecao("EspdManException", "sem XML")});
  // The filter ends in the key of 7301, so this answer is not for 7302, whose query gets the empty
  // body set next.
  c.fake.quando("GET",
                "/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,"
                "situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,"
                "dtencerramento,nprotenc&Filtro=chave=" +
                    kChave7301.toStdString(),
                {200, "text/plain",
                 linhaSimples(kChave7301, "ENCERRADA", "17/12/2026 08:00:00", "958260000000099")});
  c.fake.quando("GET", "/ManagerAPIWeb/mdfe/consulta", {200, "text/plain", ""});
  // Reached for 7302 alone: its query brought nothing, so the resolve is posted and the manager
  // answers that it has no such handle.
  c.fake.quando(
      "POST", "/ManagerAPIWeb/mdfe/resolve",
      {200, "text/plain",
       fake::respostas::excecao("EspdManMDFeHandleNotFoundException", "Handle nao encontrado")});
  // Gives both rows a recognisable XML, so that an overwrite by the failed XML query would show.
  ASSERT_TRUE(c.db.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET arquivo_mdfe = '<guardado/>'")));
  mdfe::resolverSelecaoMDFe(c.execucao(), c.janela, c.selecao({7301, 7302}));
  EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("E"));
  EXPECT_EQ(c.coluna(7301, "numero_protocolo_encerramento"), QStringLiteral("958260000000099"));
  // The manager sends the closing time as day/month/year text; formatting the column the same way
  // shows that day and month were not swapped on the way in.
  EXPECT_EQ(c.coluna(7301, "to_char(data_encerramento, 'DD/MM/YYYY HH24:MI:SS')"),
            QStringLiteral("17/12/2026 08:00:00"));
  // the manager's error answer to the XML leaves the stored one
  EXPECT_EQ(c.coluna(7301, "arquivo_mdfe"), QStringLiteral("<guardado/>"));
  EXPECT_TRUE(c.edoc.textoLog().contains(
      QStringLiteral("MDFe: 7301 : Resultado: 100  Autorizado o uso do MDF-e")));
  EXPECT_EQ(c.coluna(7302, "situacao"), QStringLiteral("D"));
  // The one POST belongs to 7302. For 7301 the query already said ENCERRADA, which was enough to
  // store the closing.
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/resolve"), 1);
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/descarta"), 0);
  EXPECT_TRUE(c.vermelhas().join(u'\n').contains(QStringLiteral("Handle nao encontrado")));
}

// The mode change: to contingency the reason's group shows; a manager that refuses gets
// the error box and the status shows the manager's real mode again.
TEST(ModoMDFe, MudancaEFalha) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  c.fake.simularManager();
  // Success comes back as a Recusa too, of the information kind, so a caller must look at the icon
  // and not take a returned value for a failure.
  EXPECT_EQ(mdfe::mudarModoEmissaoMDFe(c.execucao(), c.janela, QStringLiteral("CONTINGENCIA")),
            edocs::Recusa::informacao(
                QStringLiteral("Modo de Emissão alterado com sucesso para Contingência \r"
                               "Informe o Motivo da Contingência.")));
  EXPECT_TRUE(c.janela.motivoVisivel);
  EXPECT_EQ(c.contar("GET /ManagerAPIWeb/mdfe/modo?Modo=CONTINGENCIA"), 1);

  // A second scenario with its own fake manager, so its request counts and page start from zero.
  CenarioMDFe f;
  f.fake.quando(
      "GET", "/ManagerAPIWeb/mdfe/modo",
      {200, "text/plain", fake::respostas::excecao("EspdManModoException", "Modo invalido")});
  f.fake.quando("GET", "/ManagerAPIWeb/mdfe/status",
                {200, "text/plain", fake::respostas::status("Homologação", "Normal")});
  // Starts at contingency on purpose: the 0 expected at the end can then come only from the status
  // read after the failure, not from the default.
  f.janela.indiceModo = 1;
  const edocs::Recusa erro =
      mdfe::mudarModoEmissaoMDFe(f.execucao(), f.janela, QStringLiteral("CONTINGENCIA"));
  EXPECT_EQ(erro.icone, edocs::IconeMensagem::Erro);
  EXPECT_TRUE(erro.texto.startsWith(QStringLiteral(
      "Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r")));
  EXPECT_EQ(f.janela.indiceModo, 0);
  EXPECT_EQ(f.contar("GET /ManagerAPIWeb/mdfe/status"), 1);
}
