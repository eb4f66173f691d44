// The cancellation of authorised CT-e: its guards, the unit of work committed only after
// the manager accepted, and what happens when the answer cannot be had or read.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/cte/CancelamentoCTe.h"
#include "edocs_other/cte/OperacoesCTe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

using teste::CenarioCTe;

namespace {

// Puts both CT-e in the state the cancellation requires, with protocol and date. A failed ASSERT
// returns from this helper only, and the test would go on with CT-e that were not authorised.
void autorizar(CenarioCTe& c) {
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.cte SET situacao = 'A', numero_protocolo = '152260000000001',"
      " data_autorizacao = sysdate() WHERE id_cte IN (7001, 7002)")));
}

// Long enough, at 32 characters, to pass the check that asks for more than 15, so tests that use
// the default are stopped by other rules only.
const QString kJustificativa = QStringLiteral("Valor do frete digitado com erro");

// What the page shows of a cancellation of the CT-e `ids` whose dialog was confirmed with
// `justificativa`: the selection's refusal, or the justification's, or the run's messages.
struct Mostrado {
  // Split by the icon of each message, so a test can tell a refusal shown as a warning from one
  // shown as an error.
  QStringList avisos, erros;
};
// Follows the page's order: check the selection, check the justification, then run. A refused
// selection ends there, whereas a refused justification still enters the run, unconfirmed. The
// refusals from each stage are collected in the order they arise.
Mostrado cancelar(CenarioCTe& c, const QList<double>& ids,
                  const QString& justificativa = kJustificativa) {
  const QList<cte::CTeSelecionado> selecao = c.selecao(ids);
  QList<edocs::Recusa> recusas;
  // The result converts to true when it holds a refusal, and an empty one means that the selection
  // may proceed.
  if (const edocs::Verificacao v = cte::verificaSelecaoCancelamentoCTe(selecao)) {
    recusas << *v;
  } else {
    cte::DadosCancelamentoCTe dados;
    dados.justificativa = justificativa;
    dados.confirmado = true;
    if (const edocs::Verificacao j = transporte::verificaJustificativaCancelamento(
            justificativa, c.manager.conexao().delimitador())) {
      recusas << *j;
      // The run below is still called with the refused justification. Clearing the flag is what
      // must keep it from sending anything, as with a dialog that was dismissed.
      dados.confirmado = false;
    }
    recusas << cte::cancelarSelecaoCTe(c.execucao(), c.janela, selecao, dados);
  }
  Mostrado m;
  // Only the error icon leads to erros; a message with another icon counts as a warning.
  for (const edocs::Recusa& r : recusas)
    (r.icone == edocs::IconeMensagem::Erro ? m.erros : m.avisos) << r.texto;
  return m;
}

}  // namespace

TEST(CancelamentoCTe, AceitoPeloManagerGravaCancelado) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  autorizar(c);
  c.fake.simularManager();
  // An open title, with no amount received, is linked to the CT-e so that the effect of the
  // cancellation on other tables can be seen.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "INSERT INTO zorva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa,"
      " numero_titulo, valor) VALUES (77001, 1, 'CTE-7001', 1234.5);"
      "INSERT INTO zorva_fis.cte_titulo_receber VALUES (7001, 77001)")));
  const Mostrado m = cancelar(c, {7001});
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_TRUE(m.avisos.isEmpty() && m.erros.isEmpty());
  // QList::value returns a default element when the list is empty, so a run that marked nothing
  // fails this comparison instead of reading out of range.
  EXPECT_EQ(c.janela.marcacoes.value(0).size(), 1);
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("C"));
  EXPECT_EQ(c.coluna(7001, "justificativa_cancelamento"), kJustificativa);
  // Compared with the database's own function, so the test does not depend on the account that
  // runs it.
  EXPECT_EQ(c.coluna(7001, "usuario_cancelamento"), c.db.scalar("SELECT zorva.usuario()"));
  EXPECT_FALSE(c.coluna(7001, "numero_protocolo_cancelamento").isEmpty());
  // Only the closing tag is compared, which shows that the event was stored through to its end
  // without fixing its variable content.
  EXPECT_TRUE(c.coluna(7001, "xml_cancelamento").endsWith(QLatin1String("</procEventoCTe>")));
  // the database cancellation went with it: the open title is gone
  EXPECT_EQ(
      c.db.scalar(
          "SELECT count(*) FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber = 77001"),
      QStringLiteral("0"));
  // Kept in a local so that both iterators of the search belong to the same container and stay
  // valid for the checks below.
  const auto r = c.fake.requisicoes();
  // Looked up by path, because the cancel need not be the last request of the operation.
  const auto pedido = std::find_if(r.begin(), r.end(), [](const fake::Requisicao& q) {
    return q.alvo == "/ManagerAPIWeb/cte/cancela";
  });
  // Must stop the test here, since the next lines dereference the iterator.
  ASSERT_NE(pedido, r.end());
  EXPECT_EQ(fake::respostas::campo(pedido->corpo, "ChaveNota"), teste::kChave7001.toStdString());
  // The time zone is decoded once more before the comparison, unlike the key and the group, which
  // are compared as campo returns them.
  EXPECT_EQ(fake::respostas::decodificar(fake::respostas::campo(pedido->corpo, "fuso")), "-03:00");
  EXPECT_EQ(fake::respostas::campo(pedido->corpo, "Grupo"), "G");
}

TEST(CancelamentoCTe, GuardasNadaGravam) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    // SQL run after both CT-e were authorised, so it overrides that state. "SELECT 1" serves the
    // case that needs no change.
    const char* ajuste;
    // The selection as made on the page; an empty list stands for confirming with nothing marked.
    QList<double> ids;
    QString aviso;
  };
  // In the first case 7001 could be cancelled, but 7002 is 'D': the warning names only 7002, and
  // the whole selection is refused. The manifest case links 7001 to a cancelled manifest and to an
  // authorised one, so the first must not hide the second. In the title case 100 of 1234.5 was
  // received, so a partial receipt is enough to block.
  const Caso casos[] = {
      {"um em digitação",
       "UPDATE zorva_fis.cte SET situacao = 'D' WHERE id_cte = 7002",
       {7001, 7002},
       QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) 7002 pois somente é permitido o "
                      "cancelamento de CTe Autorizadas! ")},
      {"já cancelado",
       "UPDATE zorva_fis.cte SET situacao = 'C' WHERE id_cte = 7001",
       {7001},
       QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) 7001 pois somente é permitido o "
                      "cancelamento de CTe Autorizadas! ")},
      {"nenhum", "SELECT 1", {}, QStringLiteral("Atenção! Selecione uma CTe para prosseguir! ")},
      {"SCAN",
       "UPDATE zorva_fis.cte SET forma_emissao = 3 WHERE id_cte = 7001",
       {7001},
       QStringLiteral(
           "Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe CTe "
           "selecionada transmitida em Contigência SCAN ")},
      {"MDF-e autorizado",
       "INSERT INTO zorva_fis.mdfe (id_mdfe, codigo_empresa, situacao) VALUES (7101, 1, 'C'), "
       "(7102, 1, 'A');"
       "INSERT INTO zorva_fis.mdfe_documento (id_mdfe_documento, id_mdfe, id_cte) VALUES (71011, "
       "7101, 7001), (71021, 7102, 7001)",
       {7001},
       QStringLiteral(
           "Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com "
           "a situação \"Autorizada\"!")},
      {"título recebido",
       "INSERT INTO zorva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, "
       "numero_titulo,"
       " valor, valor_recebido, data_recebimento) VALUES (77001, 1, 'CTE-7001', 1234.5, 100, DATE "
       "'2026-12-16');"
       "INSERT INTO zorva_fis.cte_titulo_receber VALUES (7001, 77001)",
       {7001},
       QStringLiteral(
           "Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por "
           "favor cancele a baixa do Titulo se quiser continuar o Cancelamento!\"")},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioCTe c;
    autorizar(c);
    c.fake.simularManager();
    ASSERT_TRUE(c.db.exec(QString::fromUtf8(k.ajuste)));
    // Taken after the adjustment, so it holds the state the guard meets, such as "A,D" in the
    // first case and "C,A" in the second. The ordering by id makes the two readings comparable.
    const QString antes = c.db.scalar(
        "SELECT string_agg(situacao, ',' ORDER BY id_cte) FROM zorva_fis.cte WHERE id_cte IN "
        "(7001, 7002)");
    // Comparing the whole list also requires that no second warning follows the expected one.
    EXPECT_EQ(cancelar(c, k.ids).avisos, QStringList{k.aviso});
    // The refusal has to come before the manager is asked, because a cancellation accepted there
    // could not be undone by the local database.
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/cte/cancela"), 0);
    EXPECT_EQ(c.db.scalar("SELECT string_agg(situacao, ',' ORDER BY id_cte) FROM zorva_fis.cte "
                          "WHERE id_cte IN (7001, 7002)"),
              antes);
  }
  // a manifest that was cancelled does not hold the CT-e
  CenarioCTe c;
  autorizar(c);
  c.fake.simularManager();
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "INSERT INTO zorva_fis.mdfe (id_mdfe, codigo_empresa, situacao) VALUES (7101, 1, 'C');"
      "INSERT INTO zorva_fis.mdfe_documento (id_mdfe_documento, id_mdfe, id_cte) VALUES (71011, "
      "7101, 7001)")));
  cancelar(c, {7001});
  // The same link to manifest 7101 as in the table's case, without the authorised 7102, lets the
  // cancellation through: what blocks is the manifest's situation, not the link.
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("C"));
}

TEST(CancelamentoCTe, JustificativaCurtaEUsuarioSemDireito) {
  REQUIRE_DATABASE();
  {
    // The inner block ends this scenario before the next one is built, so the second half starts
    // with its own data and an empty list of requests.
    CenarioCTe c;
    autorizar(c);
    c.fake.simularManager();
    // "erro" has 4 characters. The refusal carries the error icon, so it is found in erros, unlike
    // the warnings of the selection guards.
    EXPECT_EQ(cancelar(c, {7001}, QStringLiteral("erro")).erros,
              QStringList{QStringLiteral("A justificativa deve conter mais de 15 caracteres!")});
    EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("A"));
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/cte/cancela"), 0);
  }
  CenarioCTe c;
  autorizar(c);
  c.fake.simularManager();
  // The flags deny when they are 1: this user may insert, but may neither update nor delete, and
  // that is enough to be treated as read-only.
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("INSERT INTO zorva.usuario_form_direito (usuario, form,"
                               " no_insert, no_update, no_delete) VALUES (zorva.usuario(),"
                               " 'TF_NOTASENTRADA', 0, 1, 1)")));
  // The page refuses before its question and dialog.
  EXPECT_EQ(transporte::podeAlterarDocumentos(c.sessao),
            edocs::Recusa::aviso(edocs::recusaSomenteConsulta()));
  // Stricter than counting cancels: not even a status query may have reached the manager.
  EXPECT_TRUE(c.fake.requisicoes().empty());
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("A"));
}

TEST(CancelamentoCTe, EmitidoForaDoSistemaSoNoBanco) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  autorizar(c);
  c.fake.simularManager();
  // Category 2 sends the cancellation down the path that touches only the database. The
  // justification is cleared first, so the value read later can come only from this call.
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET id_categoria_cte = 2, "
                               "justificativa_cancelamento = NULL WHERE id_cte = 7001")));
  cancelar(c, {7001}, QStringLiteral("Frete cobrado em duplicidade"));
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/cte/cancela"), 0);
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("C"));
  EXPECT_EQ(c.coluna(7001, "justificativa_cancelamento"),
            QStringLiteral("Frete cobrado em duplicidade"));

  // the default justification of the database cancellation
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A' WHERE id_cte = 7002")));
  // This calls the database step directly, without the length check of the page. The two spaces
  // count as no justification, and the return value is the text that was used instead.
  EXPECT_EQ(cte::cancelarCTeBanco(c.sessao, 7002, QStringLiteral("16/12/2026 12:00:00"),
                                  QStringLiteral("  "), {}),
            QStringLiteral("Erro na Digitação da Nota Fiscal"));
}

// The manager refuses or answers nothing readable: rolled back, and the CT-e goes back to
// authorised when the manager says it still is (a red line, the error box).
TEST(CancelamentoCTe, RespostasQueNaoCancelam) {
  REQUIRE_DATABASE();
  const struct {
    const char* nome;
    std::string corpo;
    // The status is 200 in each of these cases, so the body or the lack of an answer has to reveal
    // the failure, not the HTTP code.
    int status;
    // Delay before the fake answers, in milliseconds; only the last case uses it.
    int atrasoMs;
    // Exact red line expected, or null where the wording is not checked and some red line is
    // enough.
    const char* vermelha;
  } casos[] = {
      {"recusa 217", "|217|Rejeicao: CT-e nao consta na base de dados da SEFAZ", 200, 0,
       "Rejeicao: CT-e nao consta na base de dados da SEFAZ"},
      {"lixo", "\x01\x7f###", 200, 0, nullptr},
      {"HTML", "<html><body>Proxy Error</body></html>", 200, 0, nullptr},
      {"truncada", "1522600000", 200, 0, nullptr},
      {"erro do manager", fake::respostas::excecao("EspdManCTeCancelaException", "Falha"), 200, 0,
       nullptr},
      {"sem resposta", "", 200, 8000, nullptr},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioCTe c;
    autorizar(c);
    // The linked title is what makes a rollback visible: if the database part of the cancellation
    // were kept, the link would be gone.
    ASSERT_TRUE(c.db.exec(QStringLiteral(
        "INSERT INTO zorva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa,"
        " numero_titulo, valor) VALUES (77001, 1, 'CTE-7001', 1234.5);"
        "INSERT INTO zorva_fis.cte_titulo_receber VALUES (7001, 77001)")));
    // The three paths are set one by one instead of simulating the manager, because the cancel
    // must misbehave while status and consultation still answer properly.
    c.fake.quando(
        "GET", "/ManagerAPIWeb/cte/status",
        {200, "text/plain; charset=utf-8", fake::respostas::status("Homologação", "Normal")});
    c.fake.quando("POST", "/ManagerAPIWeb/cte/cancela",
                  {k.status, "text/plain; charset=utf-8", k.corpo, k.atrasoMs});
    // The consultation reports the key of 7001 as authorised with code 100. That answer is what
    // allows the CT-e to return to 'A' instead of remaining in processing.
    c.fake.quando("GET", "/ManagerAPIWeb/cte/consulta",
                  {200, "text/plain; charset=utf-8",
                   "152260000000001|" + teste::kChave7001.toStdString() +
                       "|100|Autorizado o uso do CT-e|AUTORIZADA|N||||7001|1"});
    const Mostrado m = cancelar(c, {7001});
    EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("A"));
    // coalesce makes a NULL visible as "-", so a justification that was not written is told apart
    // from one stored as empty text.
    EXPECT_EQ(c.coluna(7001, "coalesce(justificativa_cancelamento, '-')"), QStringLiteral("-"));
    EXPECT_EQ(c.db.scalar("SELECT count(*) FROM zorva_fis.cte_titulo_receber WHERE id_cte = 7001"),
              QStringLiteral("1"));
    EXPECT_FALSE(c.vermelhas().isEmpty());
    if (k.vermelha) {
      // QStringList::count compares whole lines, so the rejection must stand alone, without its
      // code, and appear once.
      EXPECT_EQ(c.vermelhas().count(QString::fromUtf8(k.vermelha)), 1);
    }
    // No red line twice.
    QStringList v = c.vermelhas();
    // Blank lines are taken out of both copies, as they may repeat. Duplicates are then removed
    // from one copy only, so three lines with one repeated would compare 3 with 2.
    v.removeAll(QString());
    v.removeDuplicates();
    QStringList todas = c.vermelhas();
    todas.removeAll(QString());
    EXPECT_EQ(todas.size(), v.size()) << todas.join(u'\n').toStdString();
    // However the answer fails, the user gets a single error message, not one for the cancel and
    // another for the consultation.
    EXPECT_EQ(m.erros.size(), 1);
  }
}

// The connection goes after the manager accepted and before the local commit: the
// outcome is in doubt, said so; the CT-e stays in processing and the Resolve settles it
// by consulting the key.
TEST(CancelamentoCTe, BancoPerdidoDepoisDoAceiteFicaEmDuvida) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  autorizar(c);
  c.fake.simularManager();
  // The session's backend ends once the manager accepted the cancel.
  PGconn* vigia = c.db.connect();
  // Process id of the backend the session uses, read while the connection is alive. The order to
  // end it goes through the second connection, which has to outlive it.
  const int pid = PQbackendPID(c.db.conn());
  // The hook acts on the cancel's response, so the manager already holds the cancellation when the
  // local connection dies, and only the recording is lost. Other requests pass through unaffected.
  c.fake.aoResponder([vigia, pid](const fake::Requisicao& r, const fake::Resposta&) {
    if (r.alvo == "/ManagerAPIWeb/cte/cancela")
      PQclear(PQexec(vigia, ("SELECT pg_terminate_backend(" + std::to_string(pid) + ")").c_str()));
  });
  const Mostrado m = cancelar(c, {7001});
  // The hook keeps the raw pointer to the second connection, so it is removed before that
  // connection is closed.
  c.fake.aoResponder({});
  PQfinish(vigia);
  // Stops the test when there is no message, because the next lines read the first one.
  ASSERT_EQ(m.erros.size(), 1);
  EXPECT_TRUE(m.erros[0].startsWith(
      QStringLiteral("O Manager eDoc aceitou o cancelamento do CTe 7001, mas a gravação no banco "
                     "de dados não foi confirmada")))
      << m.erros[0].toStdString();
  EXPECT_TRUE(m.erros[0].contains(teste::kChave7001));

  // A new session: the CT-e stayed in processing, and the Resolve records the cancellation
  // the manager holds, with the database cancellation.
  c.sessao.drop();
  // The old backend is gone, so the session continues on this connection. The test opened it and
  // closes it itself at the end.
  PGconn* nova = c.db.connect();
  c.sessao.adopt(nova);
  // 'P' survived the lost connection, so it had been committed before the manager was called,
  // outside the unit of work that failed.
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("P"));
  // Drops the lines of the failed run, so the check for red lines concerns the Resolve alone.
  c.edoc.linhas.clear();
  c.resolver({7001});
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(c.coluna(7001, "situacao"), QStringLiteral("C"));
  EXPECT_TRUE(c.coluna(7001, "xml_cancelamento").endsWith(QLatin1String("</procEventoCTe>")));
  // The session lets go of the connection before it is closed and then takes back the fixture's
  // own, so it is not left holding a freed pointer.
  c.sessao.drop();
  PQfinish(nova);
  c.sessao.adopt(c.db.conn());
}

// The NF-e cancellation refuses an invoice an active manifest carries, as the CT-e one.
TEST(CancelamentoCTe, NFeLigadaAMDFeAtivoNaoECancelada) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  c.fake.simularManager();
  // Picks one of the fixture's own authorised invoices that has a key; min makes the choice
  // repeatable.
  const QString id = c.db.scalar(
      "SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal WHERE emitente = 0 AND situacao = 'A'"
      " AND chave_acesso IS NOT NULL");
  // An empty id would produce broken SQL in the statements that concatenate it below.
  ASSERT_FALSE(id.isEmpty());
  // The manifest is 'E', closed and no longer open, and it still blocks the invoice. For the CT-e
  // above, a manifest at 'C' did not.
  ASSERT_TRUE(c.db.exec(
      QStringLiteral(
          "INSERT INTO zorva_fis.mdfe (id_mdfe, codigo_empresa, situacao) VALUES (7101, 1, 'E');"
          "INSERT INTO zorva_fis.mdfe_documento (id_mdfe_documento, id_mdfe, id_nota_fiscal)"
          " VALUES (71011, 7101, %1)")
          .arg(id)));
  edocs::NFeSelecionada nfe;
  nfe.id_nota_fiscal = id.toDouble();
  nfe.codigo_empresa = 1;
  edocs::DadosCancelamento dados;
  dados.justificativa = QStringLiteral("Nota emitida com valor errado");
  dados.cancelamento_nota = true;
  // The NF-e operation reports through the context it is given, so the refusal is read from its
  // list of warnings and not from a return value.
  edocs::cancelarDocumentoManager(c.edoc, dados, nfe);
  EXPECT_EQ(c.edoc.avisos,
            QStringList{QStringLiteral("Atenção! A Nota Fiscal não poderá ser cancelada pois está "
                                       "ligada a um MDFe que está com a situação \"Encerrada\"!")});
  // The link to the manifest is checked before any contact with the manager, so the invoice stays
  // authorised on both sides.
  EXPECT_TRUE(c.fake.requisicoes().empty());
  EXPECT_EQ(c.db.scalar("SELECT situacao FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = " + id),
            QStringLiteral("A"));
}
