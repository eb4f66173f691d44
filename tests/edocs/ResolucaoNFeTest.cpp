// The resolve of NF-e in processing against the fake manager and the database: each
// consulted situation, each refusal of the resolve, an NF-e without key, the mode and
// selection refusals, and the order of the outside steps.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/edocs/CenarioEdoc.h"
#include "tests/edocs/Impressao.h"
#include "edocs/rules/OperacoesNFe.h"

using teste::CenarioEdoc;

namespace {

namespace r = fake::respostas;

// An SQL condition for choosing notes: in processing and in emission mode 1, the normal mode,
// which is the only one the resolve accepts.
const char* const kProcessamento = "situacao = 'P' AND forma_emissao = 1";

// Each body goes out with status 200 as plain text, HTML pages and stray bytes included. Refusing
// such an answer must therefore rest on the body, not on the status or the content type.
fake::Resposta texto(std::string corpo) {
  return {200, "text/plain; charset=utf-8", std::move(corpo)};
}

// A manager whose consultations by key answer `primeira`, then `segunda`; resolve and
// discard answer as given.
void roteiro(fake::FakeManager& f, std::string primeira, std::string segunda, std::string resolve,
             std::string descarta) {
  // The responder is a copyable lambda that captures by value, and an atomic cannot be copied, so
  // the counter sits behind a shared_ptr and all copies count together. Each call of roteiro
  // starts again from zero.
  auto consultas = std::make_shared<std::atomic<int>>(0);
  f.responder([=](const fake::Requisicao& q) {
    // rfind with position 0 is a test of the beginning only, since the key and the fields asked
    // for vary in the rest of the target. From the second consultation on, the answer is
    // `segunda`.
    if (q.alvo.rfind("/ManagerAPIWeb/nfe/consulta?limite=1&", 0) == 0)
      return texto((*consultas)++ == 0 ? primeira : segunda);
    if (q.alvo == "/ManagerAPIWeb/nfe/resolve") return texto(resolve);
    if (q.alvo == "/ManagerAPIWeb/nfe/descarta") return texto(descarta);
    return fake::Resposta{404, "text/plain", "not scripted"};
  });
}

}  // namespace

// The path under test: an NF-e consulted as authorised is done, while a registered or unknown one
// goes to resolve and, if that succeeds, is consulted again. An unknown handle or an expired
// certificate returns it to "D" without a discard. Other failures of the resolve lead to a
// discard, which gives "D" when accepted and leaves "P" when refused.
TEST(ResolucaoNFe, ResolveCadaSituacao) {
  REQUIRE_DATABASE();
  const std::string ok = "OK|Normal";
  struct Caso {
    const char* nome;
    // Functions of the key instead of fixed texts, because the key is known only once a note has
    // been picked from the case's database.
    std::function<std::string(const std::string&)> primeira, segunda;
    std::string resolve, descarta;
    const char* situacao;
    // The exact number of POSTs expected, so a needless resolve or discard fails the case even
    // when the final situation is right.
    int resolves, descartes;
    // Only a part of the log; it is searched for, not compared with the whole text.
    QString log;
    bool semChave = false;
  };
  // Known to the manager but not yet authorised, which is the answer that makes a resolve
  // necessary.
  const auto registrada = [](const std::string& k) {
    return r::linha("", k, "124", "Evento registrado", "REGISTRADA", "", "1", "2");
  };
  const auto autorizada = [](const std::string& k) { return r::autorizada(k); };
  // An empty body means that the manager has no record of the key. As a first answer it still
  // leads to a resolve; as a second one it is used where no further consultation should happen.
  const auto vazia = [](const std::string&) { return std::string(); };
  const Caso casos[] = {
      {"consultada autorizada: sem resolver", autorizada, vazia, ok, ok, "A", 0, 0,
       "NFe: 123 : Autorizado o uso da NF-e"},
      {"registrada, resolvida e autorizada", registrada, autorizada, ok, ok, "A", 1, 0,
       "Setando parâmetros ...\nResolvendo NFe..."},
      {"desconhecida do manager", vazia, vazia,
       r::excecao("EspdManNFeHandleNotFoundException", "NFe nao encontrada"), ok, "D", 1, 0,
       "EspdManNFeHandleNotFoundException NFe nao encontrada"},
      {"certificado vencido", registrada, vazia,
       r::excecao("EspdManException", "Certificado Vencido em 01/01/2026"), ok, "D", 1, 0,
       "Certificado Vencido em 01/01/2026"},
      {"resolve recusado: descartada", registrada, vazia,
       r::excecao("EspdManException", "Falha ao resolver"), ok, "D", 1, 1,
       "EspdManException Falha ao resolver"},
      {"resolve e descarte recusados", registrada, vazia,
       r::excecao("EspdManException", "Falha ao resolver"),
       r::excecao("EspdManException", "Sem acesso"), "P", 1, 1,
       "Problemas ao descartar NFe do Manager e-Doc!EspdManException Sem acesso"},
      // An answer to the resolve that is not the manager's text fails as a refusal does.
      {"resolve respondido com html: descartada", registrada, vazia,
       "<html><body>Erro interno</body></html>", ok, "D", 1, 1,
       "O Manager eDoc devolveu uma resposta inválida a POST /ManagerAPIWeb/nfe/resolve: a "
       "resposta é uma página HTML"},
      {"resolve respondido vazio: descartada", registrada, vazia, "", ok, "D", 1, 1,
       "O Manager eDoc devolveu uma resposta inválida a POST /ManagerAPIWeb/nfe/resolve: a "
       "resposta veio vazia."},
      {"descarte respondido com lixo: fica em processamento", registrada, vazia,
       r::excecao("EspdManException", "Falha ao resolver"), std::string("\x01\x02\xfe", 3), "P", 1,
       1,
       "Problemas ao descartar NFe do Manager e-Doc!O Manager eDoc devolveu uma resposta "
       "inválida a POST /ManagerAPIWeb/nfe/descarta"},
      {"consulta ilegível: nada muda", [](const std::string&) { return std::string("<html>"); },
       vazia, ok, ok, "P", 0, 0,
       "Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! \r"
       "Retorno do Manager eDoc com campos a menos: <html>"},
      {"sem chave: volta à digitação", vazia, vazia, ok, ok, "D", 0, 0,
       "Resolvendo NFe...\nNFe Resolvida!!", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new scenario for each case, because the run changes the note's situation and the fake
    // keeps count of its requests.
    CenarioEdoc c;
    auto& j = c.janela;
    j.selecao = c.notas(kProcessamento, 1);
    ASSERT_EQ(j.selecao.size(), 1);
    const double id = j.selecao[0].id_nota_fiscal;
    // The key has to go from both the table and the selection already read from it; otherwise the
    // two would disagree about whether there is something to consult.
    if (caso.semChave) {
      ASSERT_TRUE(
          c.db.exec("UPDATE zorva_nfe.nota_fiscal SET chave_acesso = NULL"
                    " WHERE id_nota_fiscal = " +
                    QString::number(id, 'f', 0)));
      j.selecao[0].chave_acesso.clear();
    }
    const std::string chave = j.selecao[0].chave_acesso.toStdString();
    roteiro(c.fake, caso.primeira(chave), caso.segunda(chave), caso.resolve, caso.descarta);

    edocs::btnResolveClick(j);

    EXPECT_EQ(c.coluna(id, "situacao"), caso.situacao) << j.textoLog().toStdString();
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/nfe/resolve"), caso.resolves);
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/nfe/descarta"), caso.descartes);
    // Without a key nothing is consulted. Otherwise there is one consultation, and a second only
    // after a resolve that worked, which the cases mark with a non-empty second answer:
    // "registrada, resolvida e autorizada" gives 2, "certificado vencido" gives 1.
    EXPECT_EQ(c.contar("GET /ManagerAPIWeb/nfe/consulta"),
              caso.semChave ? 0 : (caso.resolves && caso.segunda(chave).size() ? 2 : 1));
    EXPECT_TRUE(j.textoLog().contains(caso.log)) << j.textoLog().toStdString();
    // Both flags go off for the run and the first comes back on at the end. This is checked in
    // every case, so a failing NF-e must not leave the window disabled.
    EXPECT_EQ(j.habilitacoes, (QList<QPair<bool, bool>>{{false, false}, {true, false}}));
    // The outside steps run once each and in this order, whatever became of the NF-e. Comparing
    // the whole list also catches a step that is repeated or missing.
    EXPECT_EQ(j.passos, (QStringList{"enviarFaturamentoSupplierPay", "solicitarBoletosSupplierPay",
                                     "capturarTransacoesCartao", "cancelarSupplierPay"}));
    EXPECT_EQ(j.marcacoes.size(), 1);
  }
}

// An error of one NF-e is logged and the next one is still resolved.
TEST(ResolucaoNFe, UmaFalhaNaoImpedeAsOutras) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  auto& j = c.janela;
  j.selecao = c.notas(kProcessamento, 2);
  ASSERT_EQ(j.selecao.size(), 2);
  const std::string primeira = j.selecao[0].chave_acesso.toStdString();
  // Only the first note's key gets the HTTP 500; a consultation of any other key is answered as
  // authorised.
  c.fake.responder([primeira](const fake::Requisicao& q) {
    if (q.alvo.rfind("/ManagerAPIWeb/nfe/consulta?limite=1&", 0) == 0) {
      if (q.alvo.find(primeira) != std::string::npos)
        return fake::Resposta{500, "text/plain", "erro"};
      // The access key has 44 digits and ends the target, so the answer can carry the key that was
      // asked for.
      const std::string chave = q.alvo.substr(q.alvo.size() - 44);
      return texto(r::autorizada(chave));
    }
    return fake::Resposta{404, "text/plain", "not scripted"};
  });
  // The facade is called directly, without the click's refusals and outside steps, because only
  // the loop over the notes matters here.
  edocs::resolverNFeFacade(j, j.selecao);
  // A failed consultation says nothing about the NF-e, so it stays in processing and can be
  // resolved later.
  EXPECT_EQ(c.coluna(j.selecao[0].id_nota_fiscal, "situacao"), "P");
  EXPECT_EQ(c.coluna(j.selecao[1].id_nota_fiscal, "situacao"), "A");
  EXPECT_TRUE(j.textoLog().contains("status HTTP 500")) << j.textoLog().toStdString();
}

TEST(ResolucaoNFe, Recusas) {
  REQUIRE_DATABASE();
  // Each case breaks a single condition and keeps the others valid: mode 4 with a note in
  // processing, a note in "D" in mode 1, and a missing control with both in order. The warning can
  // then have only one cause.
  const struct {
    const char* nome;
    int forma;
    bool semControle;
    const char* condicao;
    QString aviso;
  } casos[] = {
      {"modo EPEC", 4, false, kProcessamento,
       "Atenção! Somente é possível utilizar o Resolve no modo Normal!"},
      {"nota em digitação", 1, false, "situacao = 'D'",
       "Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar caso "
       "tenha NFe em Digitação."},
      {"sem controle", 1, true, kProcessamento,
       "Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CenarioEdoc c;
    c.fake.autorizarTudo();
    c.janela.formaEmissao = caso.forma;
    c.janela.semControle_ = caso.semControle;
    c.janela.selecao = c.notas(caso.condicao, 1);
    // The situation is read before the click, as the cases start from different ones and each must
    // end where it began.
    const QString antes = c.coluna(c.janela.selecao[0].id_nota_fiscal, "situacao");
    edocs::btnResolveClick(c.janela);
    EXPECT_EQ(c.janela.avisos, QStringList{caso.aviso});
    // The refusal comes before any contact with the manager, so not even a consultation may have
    // been sent.
    EXPECT_TRUE(c.pedidos().empty());
    EXPECT_EQ(c.coluna(c.janela.selecao[0].id_nota_fiscal, "situacao"), antes);
  }
}

// A cancellation the manager reports is recorded with its protocol, date and the
// recipient's XML, and the session leaves replication mode again.
TEST(ResolucaoNFe, ConsultadaCancelada) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  auto& j = c.janela;
  j.selecao = c.notas(kProcessamento, 1);
  ASSERT_EQ(j.selecao.size(), 1);
  const double id = j.selecao[0].id_nota_fiscal;
  const std::string chave = j.selecao[0].chave_acesso.toStdString();
  const std::string xml = "<procCancNFe versao=\"1.00\"><x/></procCancNFe>";
  c.fake.responder([&](const fake::Requisicao& q) {
    // The request for the XML is matched before the general consultation prefix, which could
    // otherwise answer it with the status line.
    if (q.alvo.find("Campos=xmlcancdestinatario") != std::string::npos)
      return texto("<![CDATA[" + xml + "]]>");
    if (q.alvo.rfind("/ManagerAPIWeb/nfe/consulta?limite=1&", 0) == 0)
      return texto("141240000000001|" + chave +
                   "|101|Cancelamento de NF-e homologado|CANCELADA|||20/01/2024 08:15:00|"
                   "15/01/2024 10:20:30|123|2|135240000000077");
    return fake::Resposta{404, "text/plain", "not scripted"};
  });
  edocs::resolverNFeFacade(j, j.selecao);
  EXPECT_EQ(c.coluna(id, "situacao"), "C") << j.textoLog().toStdString();
  EXPECT_EQ(c.coluna(id, "numero_protocolo_cancelamento"), "135240000000077");
  // The cancellation date is the eighth field of the answer and the protocol the twelfth. The
  // ninth holds another date and the first another number, so a mix-up of fields would show in
  // these checks.
  EXPECT_EQ(c.coluna(id, "to_char(data_cancelamento, 'DD/MM/YYYY HH24:MI:SS')"),
            "20/01/2024 08:15:00");
  // The stored XML is the bare document; the CDATA wrapper of the answer has been removed.
  EXPECT_EQ(c.coluna(id, "xml_cancelamento"), QString::fromStdString(xml));
  // The mode belongs to a session, so it is asked of the scenario's own session and not through
  // another connection.
  EXPECT_EQ(c.sessao.exec("SELECT pkg_rpl.replication_mode()::text").text(0, 0), "false");
  // The consultation already settled the case, so neither a resolve nor a discard may follow.
  EXPECT_EQ(c.contar("POST"), 0);
  // The green line is the last but one, because one more line is logged after it.
  EXPECT_EQ(j.linhas[j.linhas.size() - 2].cor, edocs::CorLog::Verde);
}

// A cancellation found by the consultation runs the cancel procedure: the stored
// justification stays, and without one the procedure's own text is recorded; the exit
// invoice the NF-e billed is cancelled with it.
TEST(ResolucaoNFe, ConsultadaCanceladaRodaOProcedimentoDeCancelamento) {
  REQUIRE_DATABASE();
  // The first text is stored before the run, with null for none, and the second is expected
  // afterwards. They are equal when a justification exists, which shows that the procedure does
  // not overwrite it.
  const std::pair<const char*, const char*> casos[] = {
      {nullptr, "Erro na Digitação da Nota Fiscal"},
      {"Pedido cancelado pelo cliente antes do embarque",
       "Pedido cancelado pelo cliente antes do embarque"},
  };
  for (const auto& [gravada, esperada] : casos) {
    SCOPED_TRACE(esperada);
    // With a fresh scenario in each round, the exit invoice 990001 can be inserted again without a
    // clash.
    CenarioEdoc c;
    auto& j = c.janela;
    j.selecao = c.notas(kProcessamento, 1);
    ASSERT_EQ(j.selecao.size(), 1);
    const double id = j.selecao[0].id_nota_fiscal;
    // Format 'f' without decimals keeps a large id from entering the SQL in exponent form.
    const QString ids = QString::number(id, 'f', 0);
    if (gravada) {
      ASSERT_TRUE(
          c.db.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET justificativa_cancelamento"
                                   " = '%1' WHERE id_nota_fiscal = %2")
                        .arg(QString::fromUtf8(gravada), ids)));
    }
    // The NF-e billed an exit invoice.
    ASSERT_TRUE(c.db.exec(
        QStringLiteral(
            "INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa,"
            " nota_saida, situacao, id_nota_fiscal) SELECT 990001, codigo_empresa, 990001,"
            " 'I', id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") +
        ids));
    const std::string chave = j.selecao[0].chave_acesso.toStdString();
    // Only the first consultation has content. The cancellation must be recorded although no XML
    // is delivered for it.
    roteiro(c.fake,
            "141240000000001|" + chave +
                "|101|Cancelamento de NF-e homologado|CANCELADA|||20/01/2024 08:15:00|"
                "15/01/2024 10:20:30|123|2|135240000000077",
            "", "", "");
    edocs::resolverNFeFacade(j, j.selecao);
    EXPECT_EQ(c.coluna(id, "situacao"), "C") << j.textoLog().toStdString();
    EXPECT_EQ(c.coluna(id, "justificativa_cancelamento"), QString::fromUtf8(esperada));
    // The invoice was inserted as 'I' and nothing in the test cancels it directly, so "C" shows
    // that the cancellation of the NF-e reached it.
    EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT situacao FROM zorva_mat.nota_saida"
                                         " WHERE sequencial_nota_saida = 990001")),
              "C");
  }
}
