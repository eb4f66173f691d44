// The NF-e send run against the fake manager and the database: a batch authorised, each
// kind of answer applied, the manager's faults, a failed write of one NF-e, the EPEC
// registration and its single resend, the selection's refusals.
#include <gtest/gtest.h>

#include <functional>

#include "tests/edocs/CenarioEdoc.h"
#include "tests/edocs/Impressao.h"
#include "tests/support/FalhaInjetada.h"
#include "edocs/rules/EnvioNFe.h"
#include "edocs/rules/OperacoesNFe.h"
#include "edocs/rules/SituacaoNFe.h"

using teste::CenarioEdoc;

namespace {

// Condition given to c.notas for NF-e that may be sent: still in 'D' and with emission form 1.
// Tests that need another mode set it on the window, not in this filter.
const char* const kDigitacao = "situacao = 'D' AND forma_emissao = 1";
// Ends at the equals sign on purpose: it is used as a prefix, so the long field list and the batch
// number that follow in the real request need not be known.
const std::string kConsultaLote = "/ManagerAPIWeb/nfe/consulta?Campos=";

// Adds the comparison itself, which counts as 1 for a line of that colour and 0 otherwise.
int linhasDaCor(const teste::JanelaEdocTeste& j, edocs::CorLog cor) {
  int n = 0;
  for (const auto& l : j.linhas) n += l.cor == cor;
  return n;
}

}  // namespace

// Follows one batch of three through the button's handler and checks both ends of it: the rows
// left in the database and the exact requests the manager received, then what the window was asked
// to do.
TEST(EnvioNFe, UmLoteAutorizado) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  c.fake.autorizarTudo();
  auto& j = c.janela;
  // Set before the send, because the list of steps expected at the end is that of a window with
  // these three options on.
  j.romaneio = j.monitoramento = j.safeTrace = true;
  j.selecao = c.notas(kDigitacao, 3);
  // The checks below count texts and green lines for three NF-e, so a shorter selection has to
  // stop the test here.
  ASSERT_EQ(j.selecao.size(), 3);

  edocs::btnEnviaClick(j);

  EXPECT_EQ(linhasDaCor(j, edocs::CorLog::Vermelho), 0) << j.textoLog().toStdString();
  for (const auto& n : j.selecao) {
    SCOPED_TRACE(n.id_nota_fiscal);
    EXPECT_EQ(c.coluna(n.id_nota_fiscal, "situacao"), "A");
    // The protocol and the date are fixed texts of the fake's answer, the same for the three NF-e.
    EXPECT_EQ(c.coluna(n.id_nota_fiscal, "numero_protocolo"), "141240000000001");
    // Formatted by to_char in the query, so the comparison does not depend on how the connection
    // prints timestamps.
    EXPECT_EQ(c.coluna(n.id_nota_fiscal, "to_char(data_autorizacao, 'DD/MM/YYYY HH24:MI:SS')"),
              "15/01/2024 10:20:30");
    // Asked of the database rather than written out, so the test holds for whichever role it
    // connects with.
    EXPECT_EQ(c.coluna(n.id_nota_fiscal, "usuario_transmissao"),
              c.db.scalar("SELECT upper(session_user)"));
    EXPECT_EQ(
        c.coluna(n.id_nota_fiscal, "arquivo_nfe"),
        "<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe" + n.chave_acesso + "\"/></NFe></nfeProc>");
    EXPECT_TRUE(c.coluna(n.id_nota_fiscal, "arquivo_tx2").startsWith("INCLUIR\r\n"));
  }
  // The rows ticked again carry the numbers and keys the database holds.
  ASSERT_EQ(j.marcacoes.size(), 1);
  for (const auto& n : j.marcacoes[0]) {
    EXPECT_EQ(n.chave_acesso, c.coluna(n.id_nota_fiscal, "chave_acesso"));
    EXPECT_EQ(n.numero_documento.toString(), c.coluna(n.id_nota_fiscal, "numero_documento"));
  }

  // One batch: its number, the format, the three texts; then one consultation of it.
  const auto lotes = c.lotesEnviados();
  ASSERT_EQ(lotes.size(), 1u);
  const QStringList& texto = lotes[0];
  // Guards the reads of texto[0] to texto[2]; an index past the end of a QStringList is undefined.
  ASSERT_GE(texto.size(), 3);
  EXPECT_TRUE(texto[0].startsWith("NumLote="));
  EXPECT_EQ(texto[1], "Formato=tx2");
  EXPECT_EQ(texto[2], "INCLUIR");
  // One INCLUIR and one SALVAR for each NF-e. Together with the first and last lines checked
  // around them, the counts show three closed blocks.
  EXPECT_EQ(texto.count("INCLUIR"), 3);
  EXPECT_EQ(texto.count("SALVAR"), 3);
  EXPECT_EQ(texto.last(), "SALVAR");
  // "NumLote=" is eight characters long, so mid(8) leaves the number: "NumLote=57" gives "57". The
  // consultation expected below must filter by this same number.
  const std::string lote = texto[0].mid(8).toStdString();
  // The whole list is compared, so order and count matter: a second consultation, a fetch of the
  // XML or a discard would fail it as much as a missing request.
  EXPECT_EQ(c.pedidos(),
            (std::vector<std::string>{
                "GET /ManagerAPIWeb/nfe/modo?GetConfig=1", "POST /ManagerAPIWeb/nfe/envia",
                "GET /ManagerAPIWeb/nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,"
                "situacao,envemail,email,dtCancelamento,dtAutorizacao,nnf,serie,"
                "nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote=" +
                    lote}));

  EXPECT_EQ(linhasDaCor(j, edocs::CorLog::Verde), 3);
  // The number comes from the row ticked again, which was compared above with the database.
  EXPECT_TRUE(j.textoLog().contains("NFe " + j.marcacoes[0][0].numero_documento.toString() +
                                    " adicionado ao lote."));
  EXPECT_EQ(j.consultasStatus, 1);
  EXPECT_EQ(j.limpezas, 1);
  // The buttons go off first and come back on last. Without the second pair the window would stay
  // locked after the run.
  EXPECT_EQ(j.habilitacoes, (QList<QPair<bool, bool>>{{false, false}, {true, false}}));
  // Comparing the lists also fixes the order of the steps, not just that they ran.
  EXPECT_EQ(j.passos, (QStringList{"validarPreAutorizacoesSupplierPay", "consultarPagamentosCartao",
                                   "enviarFaturamentoSupplierPay", "solicitarBoletosSupplierPay",
                                   "capturarTransacoesCartao", "gerenciarEnvioBoletos",
                                   "enviarViagemMonitoramento", "enviarRastreabilidadeSafeTrace",
                                   "iniciarIntegracaoMonitoramentoViagem"}));
}

// Each answer the manager can give about the NF-e of a batch of one, and each way it can
// fail: what is recorded, what is asked of it afterwards, what the log says.
TEST(EnvioNFe, RespostasEFalhasDoManager) {
  REQUIRE_DATABASE();
  using Linha = std::function<std::string(const std::string& chave)>;
  namespace r = fake::respostas;
  // One replacement answer, passed as it stands to the fake's quando: HTTP method, start of the
  // target, reply.
  struct Regra {
    std::string metodo, prefixo;
    fake::Resposta resposta;
  };
  // The members with defaults come last so that a row can stop once it has said what it needs. A
  // row that sets preparo or envios must fill in the ones before it, which is why some rows carry
  // a bare {} and 0.
  struct Caso {
    const char* nome;
    // When null, the loop below puts an authorisation in its place, so a case that fails elsewhere
    // would otherwise have succeeded.
    Linha linha;                    // the key's line in the batch consultation
    std::vector<Regra> regras;      // answers that take the place of the manager's
    const char* situacao;           // the NF-e afterwards
    const char* arquivoNfe;         // nullptr: not checked
    bool descarta;                  // a discard was asked
    QString log;                    // a piece of the log
    QString outroLog = {};          // and another
    int timeoutMs = 0;              // the client's total timeout, when shorter
    const char* preparo = nullptr;  // SQL run first (:id the NF-e)
    int envios = 1;                 // batches posted
  };
  // An authorisation line that brings no XML, so the send must ask for it with a request to
  // /nfe/xml. The first two cases differ only in what that request answers.
  const auto autorizadaSemXml = [](const std::string& chave) {
    return r::linha("141240000000009", chave, "100", "Autorizado o uso da NF-e", "AUTORIZADA",
                    "15/01/2024 10:20:30", "1", "2");
  };
  const fake::Resposta ok{200, "text/plain; charset=utf-8", ""};
  // Shortens the rules below to the body and, where it is not 200, the status.
  const auto corpo = [](std::string texto, int status = 200) {
    return fake::Resposta{status, "text/plain; charset=utf-8", std::move(texto)};
  };
  // A key of 44 digits that the selected NF-e does not have, for the answer about a document
  // outside the batch.
  const std::string outra = "52260223456789000195550020000099991000000017";
  // The letter expected afterwards tells how far a run got. An answer that settles the matter
  // gives A, D or G; one that is missing, unreadable or doubtful leaves P, since the NF-e may have
  // been accepted. The numbering and payment refusals leave D with no batch posted, while the
  // transport rule also posts nothing but leaves P.
  const Caso casos[] = {
      {"autorizada sem XML: o do manager",
       autorizadaSemXml,
       {{"GET", "/ManagerAPIWeb/nfe/xml", corpo("<nfeProc>x</nfeProc>")}},
       "A",
       "<nfeProc>x</nfeProc>",
       false,
       "Autorizado o uso da NF-e"},
      {"autorizada, o XML recusado pelo manager",
       autorizadaSemXml,
       {{"GET", "/ManagerAPIWeb/nfe/xml", corpo(r::excecao("EspdManException", "sem XML"))}},
       "A",
       "  ",
       false,
       "Autorizado o uso da NF-e"},
      {"rejeitada",
       [](const std::string& chave) {
         // Code 225 is a final refusal: the NF-e goes back to D to be corrected, and the manager
         // is asked to discard its copy.
         return r::rejeitada(chave, "225", "Rejeicao: Falha no Schema XML");
       },
       {},
       "D",
       nullptr,
       true,
       ": Código 225  Rejeicao: Falha no Schema XML"},
      {"rejeitada por duplicidade",
       [](const std::string& chave) {
         // The same kind of answer as the case above with another code. For 204 the NF-e stays in
         // P and no discard is asked, so the code decides and not the word "rejeitada".
         return r::rejeitada(chave, "204", "Rejeicao: Duplicidade de NF-e");
       },
       {},
       "P",
       nullptr,
       false,
       "Código 204"},
      {"denegada",
       [](const std::string& chave) { return r::denegada(chave); },
       {},
       "G",
       nullptr,
       false,
       "Uso Denegado"},
      {"situação desconhecida",
       [](const std::string& chave) {
         // A situation outside the known ones must not be taken for a success or a refusal: the
         // NF-e stays in P and the log quotes the word received.
         return r::linha("", chave, "999", "?", "EXTRAVIADA", "", "1", "2");
       },
       {},
       "P",
       nullptr,
       false,
       "Situação desconhecida no retorno do Manager eDoc: \"EXTRAVIADA\""},
      {"chave de outro lote",
       [&](const std::string&) { return r::autorizada(outra); },
       {},
       "P",
       nullptr,
       false,
       "a chave " + QString::fromStdString(outra) + " não pertence ao lote!",
       "sem retorno do Manager eDoc: permanece em Processamento."},
      {"lixo",
       nullptr,
       {{"GET", kConsultaLote, corpo("qualquer coisa sem campos")}},
       "P",
       nullptr,
       false,
       "Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \r"
       "Retorno do Manager eDoc com campos a menos: qualquer coisa sem campos"},
      {"corpo vazio",
       nullptr,
       {{"GET", kConsultaLote, corpo("")}},
       "P",
       nullptr,
       false,
       "O Manager eDoc não retornou dados!"},
      {"página HTML",
       nullptr,
       {{"GET", kConsultaLote,
         fake::Resposta{200, "text/html; charset=utf-8",
                        "<html>\r\n<body><h1>Erro interno</h1></body>\r\n</html>"}}},
       "P",
       nullptr,
       false,
       "campos a menos: <html>"},
      {"campos a menos",
       [](const std::string& chave) { return "1|" + chave + "|100|Autorizado|AUTORIZADA"; },
       {},
       "P",
       nullptr,
       false,
       "campos a menos"},
      {"campos a mais",
       [&](const std::string& chave) { return autorizadaSemXml(chave) + "|a|b|c"; },
       {},
       "P",
       nullptr,
       false,
       "campos a mais"},
      {"status 500",
       nullptr,
       {{"GET", kConsultaLote, corpo("falhou", 500)}},
       "P",
       nullptr,
       false,
       "O Manager eDoc respondeu com o status HTTP 500 (GET /ManagerAPIWeb/nfe/consulta)"},
      {"envio recusado pelo manager",
       nullptr,
       {{"POST", "/ManagerAPIWeb/nfe/envia",
         corpo(r::excecao("EspdManException", "Lote recusado"))}},
       "P",
       nullptr,
       false,
       "EspdManException Lote recusado"},
      {"tempo esgotado",
       nullptr,
       {{"GET", kConsultaLote, fake::Resposta{200, "text/plain", "", 3000}}},
       "P",
       nullptr,
       false,
       "Falha de comunicação com o Manager eDoc!",
       {},
       500},
      {"conexão derrubada",
       nullptr,
       {{"GET", kConsultaLote, fake::Resposta{200, "text/plain", "x", 0, true}}},
       "P",
       nullptr,
       false,
       "Falha de comunicação com o Manager eDoc!"},
      {"numeração automática no manager",
       nullptr,
       {{"GET", "/ManagerAPIWeb/nfe/modo?GetConfig", corpo("Versao=1\r\nNumeroAutomatico=1\r\n")}},
       "D",
       nullptr,
       false,
       "Atenção! Operação não permitida!\r    O ducumento NF-e está com numeração\r      "
       "automática ativa no ManagerEdoc.",
       {},
       0,
       nullptr,
       0},
      {"regra da transportadora",
       nullptr,
       {},
       "P",
       nullptr,
       false,
       "Problemas na Validação\rNF-e ",
       "Sem Ocorrência de Transporte",
       0,
       "UPDATE zorva_nfe.nota_fiscal_transporte SET modalidade_frete = 9 WHERE id_nota_fiscal = "
       ":id",
       0},
      {"meio de pagamento antes da nota técnica",
       nullptr,
       {},
       "D",
       nullptr,
       false,
       "Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir "
       "do dia 01/01/2099 para o ambiente de Homologação.",
       {},
       0,
       "UPDATE zorva_nfe.nota_fiscal_pagamento SET tipo_pagamento = '17' WHERE id_nota_fiscal = "
       ":id; UPDATE zorva_pdv.nota_tecnica_vigencia SET data_vigencia = '2099-01-01'"
       " WHERE codigo_nota_tecnica = '2020.006'",
       0},
  };
  // Every case gets a scenario of its own, so the replacement rules, timeouts and log lines of one
  // do not reach the next.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CenarioEdoc c;
    const Linha linha =
        caso.linha ? caso.linha : [](const std::string& chave) { return r::autorizada(chave); };
    // The callback holds linha by reference, so linha has to live until the send has ended.
    c.fake.responderLotes([&](int, const std::string& chave, int) { return linha(chave); });
    // Registered after the batch answer; for the requests they match, these replies are the ones
    // given.
    for (const Regra& g : caso.regras) c.fake.quando(g.metodo, g.prefixo, g.resposta);
    // In the timeout case the client gives up at 500 ms while the fake holds its reply for 3000
    // ms, so the failure comes without waiting for the reply.
    if (caso.timeoutMs) c.manager.http().setTimeouts({caso.timeoutMs, caso.timeoutMs});
    c.janela.selecao = c.notas(kDigitacao, 1);
    ASSERT_EQ(c.janela.selecao.size(), 1);
    const double id = c.janela.selecao[0].id_nota_fiscal;
    if (caso.preparo) {
      // The id is a double. Format 'f' with no decimals writes 1234567 as such, where the default
      // format would give 1.23457e+06. The replacement covers every :id in the text, and a case
      // may carry two statements.
      ASSERT_TRUE(
          c.db.exec(QString::fromUtf8(caso.preparo).replace(":id", QString::number(id, 'f', 0))));
    }

    edocs::enviarDocumentos(c.janela, c.janela.selecao);

    EXPECT_EQ(c.coluna(id, "situacao"), caso.situacao) << c.janela.textoLog().toStdString();
    // Where the manager refuses the XML, the expected file is two blanks: the authorisation is
    // still recorded, with a filler in place of the document.
    if (caso.arquivoNfe) {
      EXPECT_EQ(c.coluna(id, "arquivo_nfe"), caso.arquivoNfe);
    }
    // Whatever stopped the run, an NF-e that was not authorised must hold neither protocol nor
    // file. The coalesce calls are needed because joining a NULL would make the whole expression
    // NULL and hide the other column.
    if (QLatin1String(caso.situacao) != QLatin1String("A")) {
      EXPECT_EQ(c.coluna(id, "coalesce(numero_protocolo, '') || coalesce(arquivo_nfe, '')"), "");
    }
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/nfe/descarta"), caso.descarta ? 1 : 0);
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/nfe/envia"), caso.envios);
    // A case without a second text leaves outroLog empty, and contains() accepts an empty text, so
    // that check passes by itself.
    for (const QString& pedaco : {caso.log, caso.outroLog})
      EXPECT_TRUE(c.janela.textoLog().contains(pedaco)) << c.janela.textoLog().toStdString();
  }
}

// A manager that cannot be reached: nothing is changed, the log says why, the steps
// after the batch do not run.
TEST(EnvioNFe, ManagerInalcancavel) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  int porta = 0;
  {
    // Opened just to be given a free port and destroyed at the end of the block. After that
    // nothing listens there, so the connection is refused at once instead of timing out.
    fake::FakeManager fechado;
    porta = fechado.porta();
  }
  edocs::ManagerEdoc semManager = teste::clienteFake(porta);
  // A second window on the same session but with the client of the closed port; the scenario's own
  // window and manager are not used here.
  teste::JanelaEdocTeste j(c.sessao, semManager);
  j.selecao = c.notas(kDigitacao, 2);
  edocs::enviarDocumentos(j, j.selecao);
  for (const auto& n : j.selecao) EXPECT_EQ(c.coluna(n.id_nota_fiscal, "situacao"), "D");
  // Keeps last() below from being called on an empty log.
  ASSERT_GE(j.linhas.size(), 2);
  EXPECT_EQ(j.linhas.last().cor, edocs::CorLog::Vermelho);
  EXPECT_TRUE(j.linhas.last().texto.startsWith("Falha de comunicação com o Manager eDoc!"))
      << j.textoLog().toStdString();
  // Even after a failure the rows are ticked again, so the user can repeat the send.
  EXPECT_EQ(j.marcacoes.size(), 1);
  EXPECT_TRUE(j.passos.isEmpty());
}

// A write refused for one NF-e of the batch is logged; the others are recorded and the run
// goes on to its last step.
TEST(EnvioNFe, GravacaoRecusadaDeUmaNFe) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  c.fake.autorizarTudo();
  c.janela.selecao = c.notas(kDigitacao, 3);
  ASSERT_EQ(c.janela.selecao.size(), 3);
  // The middle one of three, so that a success is needed both before and after the refusal.
  const QString recusada = QString::number(c.janela.selecao[1].id_nota_fiscal, 'f', 0);
  // The trigger raises only when this one row is about to become 'A'. Its earlier change to 'P'
  // passes, which is why it ends in P and not in D.
  ASSERT_TRUE(
      c.db.exec("CREATE FUNCTION public.recusa_autorizacao() RETURNS trigger LANGUAGE plpgsql AS $$"
                " BEGIN IF NEW.situacao = 'A' AND NEW.id_nota_fiscal = " +
                recusada +
                " THEN RAISE EXCEPTION 'gravação recusada'; END IF; RETURN NEW; END $$;"
                "CREATE TRIGGER recusa_autorizacao BEFORE UPDATE ON zorva_nfe.nota_fiscal"
                " FOR EACH ROW EXECUTE FUNCTION public.recusa_autorizacao();"));

  edocs::enviarDocumentos(c.janela, c.janela.selecao);

  const auto& s = c.janela.selecao;
  EXPECT_EQ(c.coluna(s[0].id_nota_fiscal, "situacao"), "A");
  EXPECT_EQ(c.coluna(s[1].id_nota_fiscal, "situacao"), "P");
  EXPECT_EQ(c.coluna(s[2].id_nota_fiscal, "situacao"), "A");
  const QString numero = c.coluna(s[1].id_nota_fiscal, "numero_documento");
  // The log line joins the run's own words and the database's message with a carriage return.
  EXPECT_TRUE(c.janela.textoLog().contains(
      "NFe " + numero + ": Problemas ao setar a NFe para Autorizada\rgravação recusada"))
      << c.janela.textoLog().toStdString();
  EXPECT_EQ(c.janela.passos.last(), "iniciarIntegracaoMonitoramentoViagem");
}

// In EPEC the NF-e takes the window's mode and motive (its key says so); its registration
// is discarded at the manager and the NF-e sent again alone, which authorises it.
TEST(EnvioNFe, RegistroEpecReenviado) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  // envio counts the batches from 1: the first is answered with the EPEC registration and the next
  // with the authorisation.
  c.fake.responderLotes([](int envio, const std::string& chave, int) {
    return envio == 1 ? fake::respostas::epecRegistrada(chave) : fake::respostas::autorizada(chave);
  });
  auto& j = c.janela;
  // The NF-e is selected with form 1, so the 4 found afterwards in the row can only have come from
  // the window.
  j.formaEmissao = 4;
  j.descricaoFormaEmissao = "EPEC";
  j.motivoContingencia = "SEFAZ autorizadora fora do ar";
  j.selecao = c.notas(kDigitacao, 1);
  ASSERT_EQ(j.selecao.size(), 1);
  const double id = j.selecao[0].id_nota_fiscal;

  edocs::enviarDocumentos(j, j.selecao);

  EXPECT_EQ(c.coluna(id, "situacao"), "A") << j.textoLog().toStdString();
  EXPECT_EQ(c.coluna(id, "forma_emissao"), "4");
  // In the 44-digit key the emission type follows state (2), year and month (4), CNPJ (14), model
  // (2), series (3) and number (9). These make 34 digits, so it stands at position 35.
  EXPECT_EQ(c.coluna(id, "substr(chave_acesso, 35, 1)"), "4");
  EXPECT_EQ(c.coluna(id, "justificativa_contingencia"), "SEFAZ autorizadora fora do ar");
  // Read after the send, since changing the mode also changes the key; the discard must name the
  // new one.
  const std::string chave = c.coluna(id, "chave_acesso").toStdString();
  // Beginnings of the six requests in their order. The discard has to stand between the two
  // batches, or the manager would still hold the registration when the NF-e comes back.
  std::vector<std::string> esperados = {"GET /ManagerAPIWeb/nfe/modo?GetConfig=1",
                                        "POST /ManagerAPIWeb/nfe/envia",
                                        "GET " + kConsultaLote,
                                        "POST /ManagerAPIWeb/nfe/descarta",
                                        "POST /ManagerAPIWeb/nfe/envia",
                                        "GET " + kConsultaLote};
  const auto pedidos = c.pedidos();
  ASSERT_EQ(pedidos.size(), esperados.size());
  // rfind with position 0 looks at the start of the text alone, so this is a prefix test.
  for (size_t i = 0; i < pedidos.size(); ++i)
    EXPECT_EQ(pedidos[i].rfind(esperados[i], 0), 0u) << pedidos[i];
  EXPECT_EQ(c.fake.requisicoes()[3].corpo, "chaveNota=" + chave);
  const auto lotes = c.lotesEnviados();
  ASSERT_EQ(lotes.size(), 2u);
  EXPECT_NE(lotes[0][0], lotes[1][0]);  // a batch number of its own
  // The resend ends with ignorarmodo=true and the first batch does not; the line is what tells the
  // two texts apart.
  EXPECT_NE(lotes[0].last(), "ignorarmodo=true");
  EXPECT_EQ(lotes[1].last(), "ignorarmodo=true");
  EXPECT_TRUE(j.textoLog().contains("NFe: 123 : NFe emitida em Contingência EPEC"));
  EXPECT_TRUE(j.textoLog().contains("Envio NFe..."));
}

// The refusals of the selection: a warning, no request, nothing changed.
TEST(EnvioNFe, RecusasDaSelecao) {
  REQUIRE_DATABASE();
  using Preparo = std::function<void(CenarioEdoc&)>;
  // Builds rows in memory with ids from 9900001 on and no NF-e behind them, enough for checks that
  // look at the selection alone.
  const auto fabricadas = [](int n) {
    QList<edocs::NFeSelecionada> l;
    for (int i = 1; i <= n; ++i) {
      edocs::NFeSelecionada s;
      s.id_nota_fiscal = 9900000 + i;
      s.situacao = "D";
      l << s;
    }
    return l;
  };
  const struct {
    const char* nome;
    Preparo preparo;
    QStringList avisos;
  } casos[] = {
      {"nenhuma nota", [](CenarioEdoc&) {}, {"Atenção! Selecione uma nota para prosseguir! "}},
      {"51 notas",
       [&](CenarioEdoc& c) { c.janela.selecao = fabricadas(51); },
       {"Atenção! Envio não permitido, selecione no máximo 50 NFe´s"}},
      {"uma em processamento",
       [](CenarioEdoc& c) {
         // One that may be sent and one that may not: a single wrong situation refuses the whole
         // selection.
         c.janela.selecao = c.notas(kDigitacao, 1) + c.notas("situacao = 'P'", 1);
       },
       {"Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso "
        "tenha NFe em Processamento."}},
      {"contingência sem motivo",
       [](CenarioEdoc& c) {
         c.janela.selecao = c.notas(kDigitacao, 1);
         c.janela.formaEmissao = 5;
         // A motive made of blanks counts as no motive.
         c.janela.motivoContingencia = "   ";
       },
       {"Atenção! Informe o motivo da Contingência para prosseguir! "}},
      {"sem controle",
       [](CenarioEdoc& c) {
         c.janela.selecao = c.notas(kDigitacao, 1);
         c.janela.semControle_ = true;
       },
       {"Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CenarioEdoc c;
    // The manager would authorise anything, so the absence of requests below is due to the refusal
    // and not to the fake.
    c.fake.autorizarTudo();
    caso.preparo(c);
    // One letter per NF-e in id order, such as "DAPD", makes a print of the whole table: a change
    // of situation in any row gives another text.
    const auto antes = c.db.scalar(
        "SELECT string_agg(situacao, '' ORDER BY id_nota_fiscal)"
        " FROM zorva_nfe.nota_fiscal");
    edocs::btnEnviaClick(c.janela);
    EXPECT_EQ(c.janela.avisos, caso.avisos);
    EXPECT_TRUE(c.pedidos().empty());
    EXPECT_TRUE(c.janela.passos.isEmpty());
    EXPECT_EQ(c.db.scalar("SELECT string_agg(situacao, '' ORDER BY id_nota_fiscal)"
                          " FROM zorva_nfe.nota_fiscal"),
              antes);
  }
  // The purchase-order page sends entry and devolution NF-e apart.
  {
    CenarioEdoc c;
    c.fake.autorizarTudo();
    c.janela.ordemCompra = true;
    c.janela.selecao = c.notas(kDigitacao, 2);
    ASSERT_EQ(c.janela.selecao.size(), 2);
    // Changed in the selection's copy alone; the row in the database keeps its type.
    c.janela.selecao[1].tipo_documento = 1;
    edocs::enviarDocumentos(c.janela, c.janela.selecao);
    EXPECT_EQ(c.janela.erros, QStringList{"Por favor, selecione e envie primeiro a Nota de Entrada "
                                          "e depois a Nota de Devolução!"});
    // Counts posts and not every request, so this refusal may still follow a reading of the
    // manager's mode.
    EXPECT_EQ(c.contar("POST"), 0);
    for (const auto& n : c.janela.selecao) EXPECT_EQ(c.coluna(n.id_nota_fiscal, "situacao"), "D");
  }
  // Fifty in typing may go; Normal mode needs no motive.
  CenarioEdoc c;
  // The other side of the limit tested above: 51 are refused with a warning and 50 pass without
  // one.
  EXPECT_TRUE(edocs::validarSelecaoEnvio(c.janela, fabricadas(50), "E"));
  EXPECT_TRUE(c.janela.avisos.isEmpty());
}

// The series of a natural-person emitter: 920 to 969 only.
TEST(EnvioNFe, SerieDeEmitentePessoaFisica) {
  // Each limit is tried from both sides, 919 with 920 and 969 with 970, plus an ordinary series.
  const std::pair<int, bool> casos[] = {
      {919, false}, {920, true}, {969, true}, {970, false}, {1, false}};
  for (const auto& [serie, aceita] : casos) {
    SCOPED_TRACE(serie);
    // With false the rule does not apply, so even the series refused below must pass.
    EXPECT_NO_THROW(edocs::validarSeriePessoaFisica(serie, false));
    if (aceita) {
      EXPECT_NO_THROW(edocs::validarSeriePessoaFisica(serie, true));
    } else {
      try {
        edocs::validarSeriePessoaFisica(serie, true);
        // Reached when nothing was thrown; without it an accepted series would pass the test in
        // silence.
        ADD_FAILURE() << "accepted";
      } catch (const edocs::ErroEdoc& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Atenção! Série %1 não permitida para emitente "
                                               "Pessoa Física. Para este tipo de emitente utilize "
                                               "série entre 920 e 969")
                                    .arg(serie));
      }
    }
  }
}

// An entry NF-e whose category does not update the stock goes only with a reversal
// movement type: without one nothing reaches the manager.
TEST(EnvioNFe, CategoriaSemMovimentoDeEstorno) {
  REQUIRE_DATABASE();
  // The two rounds differ in one column of the category: the reversal movement type is NULL in the
  // first and 7 in the second.
  for (const bool comEstorno : {false, true}) {
    SCOPED_TRACE(comEstorno);
    CenarioEdoc c;
    c.fake.simularManager();
    auto& j = c.janela;
    j.selecao = c.notas(QStringLiteral("situacao = 'D' AND forma_emissao = 1 AND tipo_documento = 0"
                                       " AND categoria IS NOT NULL"),
                        1);
    ASSERT_EQ(j.selecao.size(), 1);
    const double id = j.selecao[0].id_nota_fiscal;
    const QString ids = QString::number(id, 'f', 0);
    ASSERT_TRUE(c.db.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET origem = 'ES'"
                                         " WHERE id_nota_fiscal = ") +
                          ids));
    // The category is found through the NF-e itself, so the test does not depend on which one the
    // demo row has.
    ASSERT_TRUE(c.db.exec(
        QStringLiteral("UPDATE zorva_mat.categoria_nota_entrada SET atualiza_estoque_entrada = 'N',"
                       " tipo_movimentacao_cancelamento = %1 WHERE sequencial_categoria_entrada ="
                       " (SELECT categoria FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = %2)")
            .arg(comEstorno ? QStringLiteral("7") : QStringLiteral("NULL"), ids)));
    const QString categoria = c.coluna(id, "categoria");
    const QString descricao =
        c.db.scalar(QStringLiteral("SELECT descricao FROM zorva_mat.categoria_nota_entrada"
                                   " WHERE sequencial_categoria_entrada = ") +
                    categoria);

    edocs::btnEnviaClick(j);
    EXPECT_TRUE(j.textoLog().contains(QStringLiteral("Validando Categoria da Nota de Entrada")));
    if (comEstorno) {
      EXPECT_EQ(c.coluna(id, "situacao"), "A") << j.textoLog().toStdString();
      EXPECT_TRUE(j.textoLog().contains(QStringLiteral("Categoria da Nota de Entrada Validada!!")));
      // The rest of the loop body checks the refusal, which concerns the other round.
      continue;
    }
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/nfe/envia"), 0);
    EXPECT_EQ(c.coluna(id, "situacao"), "D");
    // The message ends with the category's number and description joined by a hyphen, both read
    // from the database before the send.
    EXPECT_TRUE(j.textoLog().contains(
        QStringLiteral("Atenção! Operação não permitida! É necessário parametrizar o Tipo de "
                       "Movimentação de Estorno(Saída) na Categoria da Nota!\rCategoria de "
                       "Entrada: ") +
        categoria + u'-' + descricao))
        << j.textoLog().toStdString();
  }
}

// A database failure in a send is the database's error as it came (a lost connection stays
// one), not a text made of it; the run's log reads the same words either way. Nothing
// reaches the manager and the NF-e stays as it was.
TEST(EnvioNFe, FalhaDoBancoNoEnvioGuardaSeuTipo) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  c.fake.autorizarTudo();
  const auto l = c.notas(kDigitacao, 1);
  ASSERT_EQ(l.size(), 1);
  // Takes the sequence of batch numbers away, so the send fails before there is anything to post.
  // The object must stay in scope until the send has been tried.
  ObjetoAusente ausente(c.db, QStringLiteral("SEQUENCE"),
                        QStringLiteral("zorva_nfe.sq_numero_lote"));
  try {
    edocs::enviarNFeUnica(c.janela, l[0].id_nota_fiscal, l[0].chave_acesso);
    ADD_FAILURE() << "sent without a batch number";
  } catch (const data::DatabaseError& e) {
    EXPECT_EQ(e.sqlState(), ObjetoAusente::sqlState());
    // The text meant for the log must be the database's message unchanged.
    EXPECT_EQ(edocs::mensagemErro(e), e.message());
  }
  EXPECT_TRUE(c.lotesEnviados().empty());
  EXPECT_EQ(c.coluna(l[0].id_nota_fiscal, "situacao"), "D");
}
