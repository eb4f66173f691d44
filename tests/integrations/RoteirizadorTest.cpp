// The Ravex router and the invoiced trip's cancellation through the window's operations,
// against the fake provider over PostgreSQL: routes imported as released manifests with
// their orders, the refused orders and the missing vehicle, the router's failures, a
// route import cancelled with its orders, and the invoiced trip cancelled with its ids.

#include <gtest/gtest.h>

#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "integrations/rules/roteirizador/MembrosRoteirizador.h"
#include "tests/integrations/CenarioIntegracao.h"

using namespace integracoes;

namespace {

class Roteirizador : public cenario::Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    if (IsSkipped()) return;
    fake::simularProvedorViagem(fake);
    registraApi(
        {QStringLiteral("Authenticate=/token"), QStringLiteral("obterRotas=/roteirizador/rotas?"),
         QStringLiteral("obterItensRota=/roteirizador/rotas/:id_rota/itens"),
         QStringLiteral("cancelarRota=/roteirizador/roteiros/:roteiro_integracao_ravex/cancelar"),
         QStringLiteral("cancelarPedido=/roteirizador/roteiros/:roteiro_integracao_ravex/pedidos"),
         QStringLiteral("cancelarViagemFaturada=/viagens/:id_viagem_monitoramento/cancelar")});
    // The import window starts at the last import.
    db->exec(QStringLiteral(
        "UPDATE zorva_ven.parametros SET layout_integracao = 'X', id_api_ravex = 50"
        " WHERE codigo_empresa = 1;"
        "UPDATE zorva_mat.integracao_recurso SET ponteiro_integracao = '10/03/2026 08:00:00'"
        " WHERE nome_recurso = 'obterRotas'"));
    cliente = std::make_unique<ClienteMonitoramento>(sessao, estado, saida);
    cliente->setConfiguracao({});
    cliente->setTempoLimiteMs(400);
    ops = std::make_unique<OperacoesViagem>(*cliente);
    roteirizador::InstalaMembros(*ops);
    JanelaChamadora chamadora;
    chamadora.frete_padrao = QStringLiteral("3");
    ops->chamadora = chamadora;
    estado.vCodigoEmpresa = 1;
    ops->carregaParametros();
  }
  void importa() {
    saida.linhas.clear();
    fake.limpar();
    ops->executaBotao(QStringLiteral("Processa Retorno"),
                      &OperacoesViagem::OperacaoRoteirizadorRetorno, false);
  }
  void botao(const char* acao, void (OperacoesViagem::*op)(const QString&, QString&, double)) {
    saida.linhas.clear();
    fake.limpar();
    ops->executaBotao(QLatin1String(acao), op, false);
  }
  // The router's orders of a route, as its answer lists them.
  static std::string itens(const std::string& pedidos) {
    return R"({"success":"true","id":77,"data":[)" + pedidos + "]}";
  }
  static std::string pedido(int numero, const std::string& ordem) {
    return R"({"pedido":{"numero":)" + std::to_string(numero) + R"(,"ordemCarregamento":)" + ordem +
           "}}";
  }
  std::vector<std::string> alvos() {
    std::vector<std::string> r;
    for (const auto& q : fake.requisicoes()) r.push_back(q.metodo + " " + q.alvo);
    return r;
  }
  QString linhasLogDe(const QString& recurso) {
    return db->scalar(
        QStringLiteral("SELECT string_agg(concat_ws('|', l.identificador, l.chave), ',' ORDER BY "
                       "l.id_integracao_log)"
                       "  FROM zorva_mat.integracao_log l"
                       "  JOIN zorva_mat.integracao_recurso r USING (id_integracao_recurso)"
                       " WHERE r.nome_recurso = '%1'")
            .arg(recurso));
  }
  QString romaneioDaRota(const QString& rota) {
    return db->scalar(QStringLiteral("SELECT sequencial_romaneio FROM zorva_ven.romaneio"
                                     " WHERE id_integracao_ravex = '%1'")
                          .arg(rota));
  }
  EstadoViagem estado;
  std::unique_ptr<ClienteMonitoramento> cliente;
  std::unique_ptr<OperacoesViagem> ops;
};

}  // namespace

TEST_F(Roteirizador, ImportsTheDaysRouteAsAReleasedManifestWithItsOrders) {
  importa();
  EXPECT_EQ(alvos(), (std::vector<std::string>{
                         "POST /token",
                         "GET /roteirizador/rotas?pDataInicial=2026-03-10T08:00:00.000Z"
                         "&pDataFinal=2026-03-11T08:00:00.000Z",
                         "GET /roteirizador/rotas/R-2/itens"}));
  EXPECT_TRUE(saida.vermelhas().isEmpty()) << saida.tudo().toStdString();
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Roteirização id: R-2 concluída..."));
  EXPECT_EQ(saida.linhas.last().cor, CorLog::Verde);
  EXPECT_FALSE(sessao.inTransaction());

  const QString romaneio = romaneioDaRota(QStringLiteral("R-2"));
  ASSERT_FALSE(romaneio.isEmpty());
  // The truck's plate is stored with a blank where the router writes a dash.
  EXPECT_EQ(
      db->scalar(
          QStringLiteral(
              "SELECT concat_ws('|', r.codigo_empresa, r.liberado, r.tipo_transporte, "
              "r.local_expedicao,"
              "       r.frete, r.codigo_modalidade_frete, r.km_final, r.codigo_veiculo, r.expedido,"
              "       r.valor_pedagio, r.usuario_visto IS NOT NULL, r.data_saida IS NOT NULL,"
              "       i.nome_arquivo, i.situacao, i.codigo_empresa)"
              "  FROM zorva_ven.romaneio r"
              "  JOIN zorva_ven.retorno_roteirizador i USING (id_retorno_roteirizador)"
              " WHERE r.sequencial_romaneio = %1")
              .arg(romaneio)),
      QStringLiteral("1|1|PR|L|E|3|12.345|1|0|0.00|t|t|Retorno Integração RAVEX|F|1"));
  EXPECT_EQ(
      db->scalar(
          QStringLiteral(
              "SELECT string_agg(concat_ws('|', p.sequencial_pedido, p.sequencial_romaneio = %1,"
              "       p.usuario_inclusao_romaneio IS NOT NULL, rp.placa, rp.ordem_carregamento),"
              "       ',' ORDER BY p.sequencial_pedido)"
              "  FROM zorva_ven.retorno_roteirizador_pedido rp"
              "  JOIN zorva_ven.pedido p USING (sequencial_pedido)"
              "  JOIN zorva_ven.romaneio r ON r.id_retorno_roteirizador = "
              "rp.id_retorno_roteirizador"
              " WHERE r.sequencial_romaneio = %1")
              .arg(romaneio)),
      QStringLiteral("7371|t|t|QRS-4E56|1,7372|t|t|QRS-4E56|2"));
  EXPECT_EQ(linhasLogDe(QStringLiteral("obterItensRota")),
            QStringLiteral("Atualização de Ítens Rotas Concluído INCLUSÃO|3,"
                           "Atualização de Ítens Rotas Concluído INCLUSÃO|3"));
  EXPECT_EQ(linhasLogDe(QStringLiteral("obterRotas")),
            QStringLiteral("Rotas finalizada e Concluído INCLUSÃO|2"));
}

TEST_F(Roteirizador, RefusedOrdersStayUntouchedAndEndTheImportAfterTheirRoute) {
  db->exec(
      QStringLiteral("UPDATE zorva_ven.pedido SET situacao = 'R' WHERE sequencial_pedido = 7372"));
  fake.quando(
      "GET", "/roteirizador/rotas?",
      fake::json(
          R"({"success":"true","data":[)"
          R"({"id":"R-A","distanciaAjustadaemMetros":"5000","veiculo":{"Placa":"QRS-4E56"}},)"
          R"({"id":"R-B","distanciaAjustadaemMetros":700,"veiculo":{"Placa":"QRS-4E56"}}]})"));
  // Already on manifest 7001, another company's, accepted with no loading order, refused.
  fake.quando("GET", "/roteirizador/rotas/R-A/itens",
              fake::json(itens(pedido(7001, "1") + "," + pedido(7101, "2") + "," +
                               pedido(7371, "null") + "," + pedido(7372, "4"))));
  importa();
  EXPECT_EQ(saida.vermelhas(),
            (QStringList{QStringLiteral("Pedido já está vinculado a um romaneio"),
                         QStringLiteral("Pedido não é da empresa corrente"),
                         QStringLiteral("Pedido cancelado")}));
  EXPECT_EQ(alvos().back(), "GET /roteirizador/rotas/R-A/itens");
  EXPECT_TRUE(romaneioDaRota(QStringLiteral("R-B")).isEmpty());
  // The route's manifest survives the refusal before its accepted order.
  const QString romaneio = romaneioDaRota(QStringLiteral("R-A"));
  ASSERT_FALSE(romaneio.isEmpty());
  EXPECT_EQ(db->scalar(QStringLiteral(
                           "SELECT km_final FROM zorva_ven.romaneio WHERE sequencial_romaneio = %1")
                           .arg(romaneio)),
            QStringLiteral("5.000"));
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT string_agg(concat_ws('|', sequencial_pedido, "
                "coalesce(sequencial_romaneio::text, '-'),"
                "       situacao), ',' ORDER BY sequencial_pedido)"
                "  FROM zorva_ven.pedido WHERE sequencial_pedido IN (7001, 7101, 7371, 7372)")),
            QStringLiteral("7001|7001|A,7101|7101|A,7371|%1|A,7372|-|R").arg(romaneio));
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT coalesce(ordem_carregamento::text, 'null')"
                "  FROM zorva_ven.retorno_roteirizador_pedido WHERE sequencial_pedido = 7371")),
            QStringLiteral("null"));
  EXPECT_EQ(linhasLog(QStringLiteral("identificador LIKE 'Atualização de Ítens Rotas Pendente%'")),
            3);
  // The import ended after that route without its summary row and without a failure.
  EXPECT_EQ(linhasLogDe(QStringLiteral("obterRotas")), QString());
  EXPECT_FALSE(sessao.inTransaction());
}

TEST_F(Roteirizador, AMissingVehicleKeepsItsInconsistencyAndFailsTheImport) {
  fake.quando(
      "GET", "/roteirizador/rotas?",
      fake::json(
          R"({"success":"true","data":[)"
          R"({"id":"R-Z","distanciaAjustadaemMetros":1000,"veiculo":{"Placa":"ZZZ-9999"}}]})"));
  const QString antes = db->scalar(QStringLiteral("SELECT last_value FROM zorva_ven.seq_romaneio"));
  importa();
  const QString corpo = QStringLiteral(
      R"({"success":"true","data":[)"
      R"({"id":"R-Z","distanciaAjustadaemMetros":1000,"veiculo":{"Placa":"ZZZ-9999"}}]})");
  EXPECT_EQ(saida.vermelhas(),
            (QStringList{QStringLiteral(
                             "Atenção! Veículo não cadastrado, verifique no console de integração"),
                         QStringLiteral("Atenção! Falha na Atualização de Rotas - ") + corpo +
                             QStringLiteral(", verifique no console de integração")}));
  EXPECT_TRUE(romaneioDaRota(QStringLiteral("R-Z")).isEmpty());
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT concat_ws('|', sequencial_romaneio > %1, "
                                      "descricao_inconsistencia, codigo_empresa,"
                                      "       sequencial_pedido, placa)"
                                      "  FROM zorva_ven.retorno_roteirizador_inconsis")
                           .arg(antes)),
            QStringLiteral("t|Veículo não cadastrado.|1|0|ZZZ-9999"));
  EXPECT_EQ(linhasLogDe(QStringLiteral("obterRotas")).section(u'|', 0, 0),
            QStringLiteral("Atualização de Rotas Pendente INCLUSÃO"));
  EXPECT_FALSE(sessao.inTransaction());
}

// Inside a transaction of its caller the import's units are savepoints of it: neither an
// import nor a failed one (a missing vehicle) commits or rolls back the caller's work.
TEST_F(Roteirizador, InsideTheCallersTransactionTheImportNeitherCommitsNorRollsItBack) {
  // What another connection sees: only what was committed.
  data::Session outra;
  outra.open(db->conninfo());
  const auto consulta = [](data::Session& s, const QString& sql) { return s.exec(sql).text(0, 0); };
  const QString situacao =
      QStringLiteral("SELECT situacao FROM zorva_ven.pedido WHERE sequencial_pedido = 7001");
  const QString romaneios = QStringLiteral(
      "SELECT count(*) FROM zorva_ven.romaneio WHERE id_integracao_ravex IN ('R-2', 'R-Z')");
  sessao.startTransaction();
  sessao.exec(
      QStringLiteral("UPDATE zorva_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 7001"));
  importa();
  EXPECT_TRUE(saida.vermelhas().isEmpty()) << saida.tudo().toStdString();
  ASSERT_TRUE(sessao.inTransaction());
  EXPECT_EQ(consulta(sessao, situacao), QStringLiteral("C"));
  EXPECT_EQ(consulta(sessao, romaneios), QStringLiteral("1"));
  EXPECT_EQ(consulta(outra, situacao), QStringLiteral("A"));
  EXPECT_EQ(consulta(outra, romaneios), QStringLiteral("0"));

  fake.quando(
      "GET", "/roteirizador/rotas?",
      fake::json(
          R"({"success":"true","data":[)"
          R"({"id":"R-Z","distanciaAjustadaemMetros":1000,"veiculo":{"Placa":"ZZZ-9999"}}]})"));
  importa();
  EXPECT_FALSE(saida.vermelhas().isEmpty());
  ASSERT_TRUE(sessao.inTransaction());
  EXPECT_EQ(consulta(sessao, situacao), QStringLiteral("C"));
  EXPECT_EQ(consulta(sessao, romaneios), QStringLiteral("1"));
  EXPECT_EQ(consulta(outra, situacao), QStringLiteral("A"));
  sessao.rollback();
  EXPECT_EQ(consulta(outra, situacao), QStringLiteral("A"));
  EXPECT_EQ(consulta(outra, romaneios), QStringLiteral("0"));
}

TEST_F(Roteirizador, RouterAnswersThatImportNothing) {
  struct Caso {
    const char* nome;
    fake::Resposta resposta;
    QString vermelha;  // empty: no failure
  };
  const std::string recusa = R"({"success":"false","message":"Período inválido"})";
  const std::string semLista = R"({"success":"true","data":"nenhuma"})";
  const Caso casos[] = {
      {"refused", fake::json(recusa), QString::fromStdString(recusa)},
      {"data not a list", fake::json(semLista), QString::fromStdString(semLista)},
      {"plain text",
       [] {
         fake::Resposta r;
         r.corpo = "indisponível";
         return r;
       }(),
       QStringLiteral("indisponível")},
      {"empty list", fake::json(R"({"success":"true","id":5,"data":[]})"), QString()},
      // Last: the fake is still sleeping on it when the test ends.
      {"no answer in time",
       [] {
         fake::Resposta r = fake::json("{}");
         r.atrasoMs = 1500;
         return r;
       }(),
       QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db->exec(QStringLiteral("DELETE FROM zorva_mat.integracao_log"));
    fake::simularProvedorViagem(fake);
    fake.quando("GET", "/roteirizador/rotas?", c.resposta);
    const QString manifestos =
        db->scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.romaneio"));
    importa();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.romaneio")), manifestos);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.retorno_roteirizador")),
              QStringLiteral("1"));
    EXPECT_FALSE(sessao.inTransaction());
    if (std::string(c.nome) == "empty list") {
      EXPECT_TRUE(saida.vermelhas().isEmpty());
      EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Nenhuma Roteirização Disponível..."));
      EXPECT_EQ(saida.linhas.last().cor, CorLog::Destaque);
      EXPECT_EQ(linhasLogDe(QStringLiteral("obterRotas")),
                QStringLiteral("Rotas finalizada e Concluído INCLUSÃO|5"));
      continue;
    }
    ASSERT_EQ(saida.vermelhas().size(), 1);
    EXPECT_EQ(saida.vermelhas()[0], QStringLiteral("Atenção! Falha na Atualização de Rotas - ") +
                                        c.vermelha +
                                        QStringLiteral(", verifique no console de integração"));
    EXPECT_EQ(linhasLogDe(QStringLiteral("obterRotas")).section(u'|', 0, 0),
              QStringLiteral("Atualização de Rotas Pendente INCLUSÃO"));
  }
}

TEST_F(Roteirizador, CancelsARouteImportAndItsOrders) {
  estado.vidRetornoRoteirizador = 1;
  botao("Cancela Rota", &OperacoesViagem::OperacaoRoteirizadorCancelaRotas);
  EXPECT_EQ(alvos(),
            (std::vector<std::string>{"POST /token", "PUT /roteirizador/roteiros/1/cancelar",
                                      "PUT /roteirizador/roteiros/1/pedidos"}));
  EXPECT_EQ(fake.requisicoes()[1].corpo, "{}");
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Roteirização Cancelada com sucesso..."));
  // The answer's "data" is read as the registry's helper reads texts: outside ASCII, "?".
  EXPECT_EQ(linhasLogDe(QStringLiteral("cancelarPedido")),
            QStringLiteral("Roteiriza??o cancelada INCLUSÃO|1"));
  EXPECT_EQ(linhasLogDe(QStringLiteral("cancelarRota")),
            QStringLiteral("Roteiriza??o cancelada INCLUSÃO|1"));

  // The orders' cancellation refused: the route's cancellation fails with it.
  db->exec(QStringLiteral("DELETE FROM zorva_mat.integracao_log"));
  const std::string recusa = R"({"success":"false","data":"Pedidos já embarcados"})";
  fake.quando("PUT", "/roteirizador/roteiros/1/pedidos", fake::json(recusa));
  botao("Cancela Rota", &OperacoesViagem::OperacaoRoteirizadorCancelaRotas);
  const QString linha = QStringLiteral(", verifique no console de integração");
  EXPECT_EQ(
      saida.vermelhas(),
      (QStringList{QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - ") +
                       QString::fromStdString(recusa) + linha,
                   QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - ") +
                       QStringLiteral(R"({"success":"true","data":"Roteirização cancelada"})") +
                       linha}));
  EXPECT_EQ(estado.vRecurso, QStringLiteral("cancelarRota"));
  EXPECT_EQ(
      linhasLog(QStringLiteral("identificador LIKE 'Cancelamento da Roteirização Pendente%'")), 1);
  EXPECT_EQ(linhasLog(QStringLiteral("identificador LIKE 'Roteiriza??o cancelada%'")), 0);
}

TEST_F(Roteirizador, CancelsTheInvoicedTripAndEmptiesItsIds) {
  // Manifest 501: its three orders, the authorised NF-e 95003 and the NF-e 95001 in typing.
  db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET id_viagem_monitoramento = 'V-9' WHERE sequencial_romaneio = "
      "501;"
      "UPDATE zorva_ven.pedido SET id_entrega_monitoramento = 'E-' || sequencial_pedido"
      " WHERE sequencial_romaneio = 501;"
      "UPDATE zorva_nfe.nota_fiscal SET id_integracao_monitoramento = 'N-' || id_nota_fiscal"
      " WHERE id_nota_fiscal IN (95001, 95003);"
      "UPDATE zorva_nfe.item_nota SET id_integracao_monitoramento = 'I-' || id_item_nota"
      " WHERE id_nota_fiscal IN (95001, 95003)"));
  const QString itensDigitados = db->scalar(
      QStringLiteral("SELECT count(*) FROM zorva_nfe.item_nota WHERE id_nota_fiscal = 95001"));
  estado.vSequencialRomaneio = 501;
  auto ids = [this] {
    return db->scalar(
        QStringLiteral("SELECT concat_ws('|', (SELECT coalesce(id_viagem_monitoramento, '-') FROM "
                       "zorva_ven.romaneio"
                       "                        WHERE sequencial_romaneio = 501),"
                       "       (SELECT count(id_entrega_monitoramento) FROM zorva_ven.pedido WHERE "
                       "sequencial_romaneio = 501),"
                       "       (SELECT string_agg(id_nota_fiscal::text, ',' ORDER BY "
                       "id_nota_fiscal) FROM zorva_nfe.nota_fiscal"
                       "         WHERE id_integracao_monitoramento IS NOT NULL),"
                       "       (SELECT count(*) FROM zorva_nfe.item_nota WHERE "
                       "id_integracao_monitoramento IS NOT NULL))"));
  };
  const QString antes = ids();

  // Refused by Ravex, then no answer: nothing changes, the operation does not fail.
  const std::string recusa = R"({"success":"false","message":"Viagem em andamento"})";
  fake.quando("PUT", "/viagens/", fake::json(recusa));
  botao("Cancela", &OperacoesViagem::OperacaoCancela);
  EXPECT_EQ(saida.vermelhas(), QStringList{QString::fromStdString(recusa)});
  fake::simularProvedorViagem(fake);
  fake.quando("PUT", "/viagens/", fake::json("{}", 503));
  botao("Cancela", &OperacoesViagem::OperacaoCancela);
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral(
                "Atenção! Falha no Cancelamento da Viagem Faturada - , verique no console de "
                "integração")});
  EXPECT_EQ(ids(), antes);
  EXPECT_EQ(linhasLogDe(QStringLiteral("cancelarViagemFaturada")), QString());

  fake::simularProvedorViagem(fake);
  botao("Cancela", &OperacoesViagem::OperacaoCancela);
  EXPECT_EQ(alvos(), std::vector<std::string>{"PUT /viagens/V-9/cancelar"});
  ASSERT_FALSE(fake.requisicoes().empty());
  EXPECT_EQ(fake.requisicoes().back().corpo, R"({"motivoId":20020})");
  EXPECT_EQ(fake.requisicoes().back().cabecalho("Content-Type").rfind("application/json", 0), 0u);
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Viagem Faturada cancelada com sucesso"));
  // The NF-e still in typing is no part of the trip's invoices and keeps its id.
  EXPECT_EQ(ids(), QStringLiteral("-|0|95001|") + itensDigitados);
  EXPECT_EQ(linhasLogDe(QStringLiteral("cancelarViagemFaturada")),
            QStringLiteral("Cancelamento Viagem Faturada Concluído INCLUSÃO"));

  // Without a trip id the address carries 0.
  botao("Cancela", &OperacoesViagem::OperacaoCancela);
  EXPECT_EQ(alvos().back(), "PUT /viagens/0/cancelar");
}
