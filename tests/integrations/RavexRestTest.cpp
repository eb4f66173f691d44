// The Ravex REST provider (layout "X") against the fake provider over PostgreSQL: the
// invoiced manifest 7201 of company 12 sent as a trip with its deliveries, invoices and
// items; the order and load registrations from the order window; the bodies as the
// provider reads them, the ids written back, refusals, time-outs and failure rows.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "integrations/rules/ravex_rest/MembrosRavex.h"
#include "tests/integrations/CenarioIntegracao.h"

using namespace integracoes;
using ojson = nlohmann::ordered_json;

namespace {

// Runs the trip, order and load sends end to end and compares the requests made, the ids stored in
// the database, the coloured output lines and the log rows. The fake provider numbers the requests
// it answers itself, the login being 1, and builds new ids from that number, so an expected RX-5
// also says that the delivery was the fifth request it handled. Each id returned is stored and
// then used in the path or body of later requests, which makes the order of calls part of what is
// checked. Tests that loop over cases reset the rows, the token and the provider before each send,
// so that the numbering starts over.
class RavexRest : public cenario::Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    if (IsSkipped()) return;
    const QString viagem = QStringLiteral("/ravex/viagens-faturadas/:id_viagem_monitoramento");
    // Two kinds of target are registered. Those with a :name get stored ids put in place, so the
    // delivery path becomes /ravex/viagens-faturadas/RX-3/entregas; those ending in a slash get
    // the value appended, as in identificador/7201 or documento/45678901000123.
    registraApi(
        {QStringLiteral("Authenticate=/ravex/token"),
         QStringLiteral("enviarGrupoReferencia=/ravex/grupos-referencia"),
         QStringLiteral("enviarPontoReferencia=/ravex/pontos-referencia"),
         QStringLiteral("enviarProdutos=/ravex/produtos"),
         QStringLiteral("enviarPedido=/ravex/pedidos"),
         QStringLiteral("enviarItensPedido=/ravex/pedidos/:id_pedido/itens"),
         QStringLiteral("enviarTipoVeiculo=/ravex/tipos-veiculo"),
         QStringLiteral("localizarTransportadora=/ravex/transportadoras/documento/"),
         QStringLiteral("enviarVeiculo=/ravex/veiculos"),
         QStringLiteral(
             "localizarViagemFaturadaIdentificador=/ravex/viagens-faturadas/identificador/"),
         QStringLiteral("enviarViagemFaturada=/ravex/viagens-faturadas"),
         QStringLiteral("localizarEntrega=") + viagem +
             QStringLiteral("/entregas/ponto/:id_integracao_ravex_pedido"),
         QStringLiteral("enviarEntregas=") + viagem + QStringLiteral("/entregas"),
         QStringLiteral("enviarNotasFiscais=") + viagem +
             QStringLiteral("/entregas/:id_entrega_monitoramento/notas"),
         QStringLiteral("enviarItensNotasFiscais=") + viagem +
             QStringLiteral("/entregas/:id_entrega_monitoramento/notas/"
                            ":id_integracao_monitoramento_nota/itens")});
    // Points company 12 at API 50, the one under which the last test finds the enviarTipoVeiculo
    // resource.
    db->exec(QStringLiteral(
        "UPDATE zorva_ven.parametros SET id_api_ravex = 50 WHERE codigo_empresa = 12"));
    cliente = std::make_unique<ClienteMonitoramento>(sessao, estado, saida);
    cliente->setConfiguracao({QStringLiteral("usr-grant"), QStringLiteral("pw-grant"), QString()});
    // Short enough for the invoice case with an answer delayed by 1500 ms to time out without
    // slowing the run much.
    cliente->setTempoLimiteMs(400);
    ops = std::make_unique<OperacoesViagem>(*cliente);
    ravex_rest::InstalaMembros(*ops);
    estado.vCodigoEmpresa = 12;
    estado.vSequencialRomaneio = 7201;
    // Needs the company code set above and the parametros row already updated.
    ops->carregaParametros();
    fake::simularProvedorViagem(fake);
  }

  // Clears nothing, so a test that sends more than once has to empty fake and saida itself before
  // it looks at the second send.
  void envia() {
    ops->executaBotao(QStringLiteral("Envia"), &OperacoesViagem::OperacaoEnvia, true);
  }
  // Every request after the login: "METHOD target".
  std::vector<std::string> alvos() {
    std::vector<std::string> r;
    // With the login left out, positions shift by one against fake.requisicoes(): after a single
    // login the trip is alvos()[1] but requisicoes()[2].
    for (const auto& q : fake.requisicoes())
      if (q.alvo != "/ravex/token") r.push_back(q.metodo + " " + q.alvo);
    return r;
  }
  // The body of the first request whose target ends with `fim`, parsed.
  ojson corpo(const std::string& metodo, const std::string& alvo) {
    for (const auto& q : fake.requisicoes())
      if (q.metodo == metodo && q.alvo == alvo) return ojson::parse(q.corpo);
    ADD_FAILURE() << "no request " << metodo << " " << alvo;
    return {};
  }
  QString valor(const QString& sql) { return db->scalar(sql); }
  // Every request answered by `roteiro` first; the fake provider answers what it leaves.
  void antes(std::function<std::optional<fake::Resposta>(const fake::Requisicao&)> roteiro) {
    // A request answered by roteiro never reaches base and so uses up no number. When the first
    // item of an invoice is answered here, the second item becomes RX-9 and not RX-10. Returning
    // nullopt is what hands a request on to base.
    fake.responder([base = fake::provedorViagem(), roteiro](const fake::Requisicao& r) {
      if (auto resposta = roteiro(r)) return *resposta;
      return base(r);
    });
  }
  // The next request logs in again (and takes number 1 at a fresh fake).
  void novoToken() { db->exec(QStringLiteral("UPDATE zorva_mat.integracao_api SET token = NULL")); }
  QStringList linhas(CorLog cor) const {
    QStringList r;
    for (const auto& l : saida.linhas)
      if (l.cor == cor) r << l.texto;
    return r;
  }

  EstadoViagem estado;
  std::unique_ptr<ClienteMonitoramento> cliente;
  std::unique_ptr<OperacoesViagem> ops;
};

const char* const kTrip = "/ravex/viagens-faturadas";

}  // namespace

// Sends the same manifest twice. The first send creates the whole tree, with both deliveries made
// before the first invoice; the second finds everything in place and creates nothing.
TEST_F(RavexRest, InvoicedTripWithItsDeliveriesInvoicesAndItems) {
  envia();
  // An ASSERT, because the checks below index the request list by position and would read the
  // wrong request, or past the end, if the sequence differed.
  ASSERT_EQ(alvos(),
            (std::vector<std::string>{
                "GET /ravex/viagens-faturadas/identificador/7201", "POST /ravex/viagens-faturadas",
                "GET /ravex/viagens-faturadas/RX-3/entregas/ponto/PR-2203",
                "POST /ravex/viagens-faturadas/RX-3/entregas",
                "GET /ravex/viagens-faturadas/RX-3/entregas/ponto/PR-2204",
                "POST /ravex/viagens-faturadas/RX-3/entregas",
                "POST /ravex/viagens-faturadas/RX-3/entregas/RX-5/notas",
                "POST /ravex/viagens-faturadas/RX-3/entregas/RX-5/notas/RX-8/itens",
                "POST /ravex/viagens-faturadas/RX-3/entregas/RX-5/notas/RX-8/itens",
                "POST /ravex/viagens-faturadas/RX-3/entregas/RX-7/notas",
                "POST /ravex/viagens-faturadas/RX-3/entregas/RX-7/notas/RX-11/itens"}))
      << saida.tudo().toStdString();
  // The list includes the login, so r[n-1] is request n and its new id is RX-n: r[2] creates trip
  // RX-3, r[4] delivery RX-5, r[7] invoice RX-8 and r[8] item RX-9.
  const auto r = fake.requisicoes();
  for (const auto& q : r) {
    if (q.alvo == "/ravex/token") continue;
    // The same token on every request shows that one login serves the whole send.
    EXPECT_EQ(q.cabecalho("Authorization"), "Bearer tok-1") << q.alvo;
    EXPECT_EQ(q.cabecalho("Content-Type"), "application/json") << q.alvo;
  }

  // The trip: weights and value with a dot, the boxes and distance as the workstation
  // writes them; from the server's now to a day later.
  ojson viagem = ojson::parse(r[2].corpo);
  const QString inicio = QString::fromStdString(viagem["estimativaInicio"].get<std::string>());
  const QString fim = QString::fromStdString(viagem["estimativaFim"].get<std::string>());
  const QRegularExpression isoZ(
      QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"));
  EXPECT_TRUE(isoZ.match(inicio).hasMatch()) << inicio.toStdString();
  // Drops the final Z before parsing, so both times are read in the same way and just their
  // distance counts.
  const auto comoData = [](QString s) {
    return QDateTime::fromString(s.chopped(1), Qt::ISODateWithMs);
  };
  EXPECT_EQ(comoData(inicio).addDays(1), comoData(fim));
  // The two times change with each run. Once checked they are replaced by fixed marks, so that the
  // rest of the body can be compared as a whole.
  viagem["estimativaInicio"] = "I";
  viagem["estimativaFim"] = "F";
  // Both sides are dumped from ordered_json, which keeps the members in the order they were
  // parsed. The comparison therefore fails on a changed order or type, such as 7201 in place of
  // "7201", while the line breaks of the literal do not matter.
  EXPECT_EQ(viagem.dump(),
            ojson::parse(R"({"identificador":"7201","estimativaInicio":"I","estimativaFim":"F",
      "temperaturaMinima":"0","temperaturaMaxima":"0","produto":"","observacoes":"","tipo":"DIS",
      "pesoBrutoTotal":"1524.750","pesoLiquidoTotal":"1504.000","valor":"1946.40",
      "numeroOrdemCarregamento":"","kmEstimado":"412,500","quantidadeCaixas":"33,000",
      "possuiOrdemEspecial":false,"divisaoEmpresarial":"0","computarIndicador":true,"origemId":"0",
      "destinoId":"0","tabelaFreteId":"0","motoristaId":"0","embarcadorId":"77","unidadeId":"501",
      "cooperativaId":"TR-9","transportadoraId":"TR-9","veiculoId":"VE-31","viagemPlanejadaId":"0",
      "projetoId":"0"})")
                .dump());

  // The order loaded last is delivered first, at its customer's place.
  EXPECT_EQ(r[4].corpo, ojson::parse(R"({"sequencia":"1","quantidadeEstimadaNotasFiscais":"1",
      "latitude":"-20.462681","longitude":"-54.615900","dataEstimadaInicioEntrega":null,
      "dataEstimadaFimEntrega":null,"pesoBruto":"1520.500","pesoLiquido":"1500.000","cubagem":0,
      "tipoCliente":"Revenda agropecuária","cidade":"Campo Grande/MS","bairro":"Jardim dos Estados",
      "pontoReferenciaId":"PR-2203","agendamentoDataHora":null})")
                            .dump());
  // r[5] is the look-up for PR-2204 and r[6] creates that delivery.
  EXPECT_EQ(ojson::parse(r[6].corpo)["sequencia"], "2");

  // Each invoice under its own order's delivery; the CT-e members only where there is
  // one, its issue time as stored.
  EXPECT_EQ(r[7].corpo,
            ojson::parse(R"({"sequencia":"1","numero":"9201","serie":"1","tipoOperacao":"E",
      "estimativaInicio":null,"estimativaFim":null,"pesoBruto":"1520.500","pesoLiquido":"1500.000",
      "cubagem":0,"valor":"1850.40","quantidadeCaixas":"31.000","observacoes":null,"numeroOrdem":null,
      "ordemEspecial":false,"numeroCte":"3201","dataEmissaoCte":"2026-03-10T08:15:30.000Z",
      "valorCte":"1850.40","remetenteId":"77","quantidadeEstimadaItens":"31.000","gerenteId":0,
      "supervisorId":0,"vendedorId":0,"numeroPedido":"RX-5"})")
                .dump());
  // r[10] is the second invoice, request 11: the first invoice and its two items took 8, 9 and 10.
  const ojson semCte = ojson::parse(r[10].corpo);
  for (const char* m : {"numeroCte", "dataEmissaoCte", "valorCte"})
    EXPECT_FALSE(semCte.contains(m)) << m;
  // numeroPedido carries the id of the delivery, not the order's own number: RX-7 here, RX-5 on
  // the first invoice.
  EXPECT_EQ(semCte["numeroPedido"], "RX-7");

  // The unit value goes with the weight rather than with quantidade: 1.2336 times 1500 gives
  // 1850.40, the valor of this invoice, while quantidade is 30.
  EXPECT_EQ(r[8].corpo, ojson::parse(R"({"sequencia":"1","referenciaItem":"000101",
      "descricaoItem":"Milho em grão","unidade":"KG","valorUnitario":"1.2336000000","quantidade":"30.000",
      "pesoBruto":"1500.0000","pesoLiquido":"1500.0000","prioridade":"1","validoAte":null,
      "dataFabricacao":null,"produtoId":"PD-101"})")
                            .dump());
  // Items counted per invoice; a unit other than KG weighs its quantity times the
  // product's gross weight.
  const ojson segundo = ojson::parse(r[9].corpo);
  EXPECT_EQ(segundo["sequencia"], "2");
  EXPECT_EQ(segundo["prioridade"], "2");
  const ojson outra = ojson::parse(r[11].corpo);
  // The count starts again at 1 for the second invoice instead of going on to 3.
  EXPECT_EQ(outra["sequencia"], "1");
  EXPECT_EQ(outra["pesoBruto"], "4.00000000");

  // The ids written back.
  EXPECT_EQ(valor(QStringLiteral("SELECT id_viagem_monitoramento FROM zorva_ven.romaneio WHERE "
                                 "sequencial_romaneio = 7201")),
            QStringLiteral("RX-3"));
  // The look-ups use numbers too, which is why the two deliveries are 5 and 7: request 6 asked for
  // PR-2204.
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT string_agg(id_entrega_monitoramento, ',' ORDER BY sequencial_pedido)"
                " FROM zorva_ven.pedido WHERE sequencial_romaneio = 7201")),
            QStringLiteral("RX-5,RX-7"));
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT string_agg(id_integracao_monitoramento, ',' ORDER BY id_nota_fiscal)"
                " FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal IN (98201, 98202)")),
            QStringLiteral("RX-8,RX-11"));
  // The gap between RX-10 and RX-12 is the second invoice, which took 11 before its own item was
  // sent.
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT string_agg(id_integracao_monitoramento, ',' ORDER BY id_item_nota)"
                " FROM zorva_nfe.item_nota WHERE id_nota_fiscal IN (98201, 98202)")),
            QStringLiteral("RX-9,RX-10,RX-12"));
  EXPECT_TRUE(estado.vViagemFaturada);
  EXPECT_TRUE(saida.vermelhas().isEmpty()) << saida.tudo().toStdString();
  // A look-up that finds nothing is a normal step of a first send, so it is highlighted and not
  // red: one line for the trip and one for each of the two deliveries.
  EXPECT_EQ(linhas(CorLog::Destaque), (QStringList{QStringLiteral("Viagem Faturada não encontrada"),
                                                   QStringLiteral("Entrega não encontrada"),
                                                   QStringLiteral("Entrega não encontrada")}));
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Notas Fiscal Concluída"));
  EXPECT_EQ(linhasLog(QStringLiteral(
                "chave = '98201' AND identificador LIKE 'Envio Itens da Nota Fiscal Concluído%'")),
            1);
  // The number 7201 belongs to both an order and the manifest, so the text of identificador is
  // needed to keep to the delivery rows.
  EXPECT_EQ(linhasLog(QStringLiteral("chave IN ('7201', '7202') AND identificador LIKE"
                                     " 'Confirmação de Envio de Entrega Concluído%'")),
            2);

  // A second send finds the trip and deliveries and sends nothing but the look-ups.
  fake.limpar();
  saida.linhas.clear();
  envia();
  // The trip and the deliveries are looked up at the provider again, but nothing is asked about
  // invoices and items: for those the ids stored by the first send decide. Clearing such an id
  // makes the next send create the row again, which the loops below rely on.
  EXPECT_EQ(alvos(),
            (std::vector<std::string>{"GET /ravex/viagens-faturadas/identificador/7201",
                                      "GET /ravex/viagens-faturadas/RX-3/entregas/ponto/PR-2203",
                                      "GET /ravex/viagens-faturadas/RX-3/entregas/ponto/PR-2204"}));
  // The lines show the walk: the trip, both deliveries, then each invoice followed by its own
  // items before the next invoice starts.
  EXPECT_EQ(linhas(CorLog::Destaque),
            (QStringList{
                QStringLiteral("Viagem já está integrado com Ravex"),
                QStringLiteral("Entrega do pedido: 7201 já está integrado com Ravex"),
                QStringLiteral("Entrega do pedido: 7202 já está integrado com Ravex"),
                QStringLiteral("Nota Fiscal Documento: 9201 Série: 1 já está integrado com Ravex"),
                QStringLiteral("Item Nota Fiscal: 98201 já está integrado com Ravex"),
                QStringLiteral("Item Nota Fiscal: 98202 já está integrado com Ravex"),
                QStringLiteral("Nota Fiscal Documento: 9202 Série: 1 já está integrado com Ravex"),
                QStringLiteral("Item Nota Fiscal: 98203 já está integrado com Ravex")}));
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Notas Fiscal Concluída"));
  EXPECT_TRUE(estado.vViagemFaturada);
}

// Each case breaks one step and lets the ones before it succeed, then checks that nothing more is
// sent, that vErro is set and that the trip does not count as invoiced.
TEST_F(RavexRest, TripFailuresStopTheSend) {
  const struct Caso {
    const char* nome;
    const char* sql;     // run before the send
    const char* metodo;  // the request answered by the test
    const char* alvo;    // its target, from the start
    // Plays no part where metodo is empty, since no request is matched then.
    fake::Resposta resposta;
    const char* ultimo;  // the last request sent
    // The complete list of red lines, so an extra message fails the case as much as a missing one.
    QStringList vermelhas;
    // Not simply the HTTP status: the 503 look-ups and the time-out leave 0, the array answered
    // with 200 leaves 200, and a resource missing from the registry gives 999.
    int status;     // vStatusCode
    // Successful steps add up with the failure: the invoice time-out gives 4, from the trip, two
    // deliveries and the failure row. The failed delivery look-up gives 2, from the trip and the
    // failure row. A look-up that just finds nothing adds no row.
    int linhasLog;  // rows written (successes and failure rows)
  } casos[] = {
      {"trip refused with status 200",
       "",
       "POST",
       kTrip,
       fake::json(R"({"success":false,"message":"Veículo inativo"})"),
       "POST /ravex/viagens-faturadas",
       {QStringLiteral(R"({"success":false,"message":"Veículo inativo"})")},
       0,
       0},
      {"delivery answered with an array",
       "",
       "POST",
       "/ravex/viagens-faturadas/RX-3/entregas",
       fake::json(R"([{"success":true}])"),
       "POST /ravex/viagens-faturadas/RX-3/entregas",
       {QStringLiteral(
           R"(Atenção! Falha no Envio de Entrega - [{"success":true}], verique no console de integração)")},
       200,
       2},
      {"invoice times out",
       "",
       "POST",
       "/ravex/viagens-faturadas/RX-3/entregas/RX-5/notas",
       [] {
         fake::Resposta r;
         // Longer than the client's 400 ms limit, so the send gives up before this answer arrives.
         r.atrasoMs = 1500;
         return r;
       }(),
       "POST /ravex/viagens-faturadas/RX-3/entregas/RX-5/notas",
       {QStringLiteral(
           "Atenção! Falha no Envio de Notas Fiscais - , verique no console de integração")},
       0,
       4},
      // A failed look-up sends the clerk to the console: its row is there.
      {"trip look-up fails",
       "",
       "GET",
       "/ravex/viagens-faturadas/identificador/7201",
       fake::json("indisponivel", 503),
       "GET /ravex/viagens-faturadas/identificador/7201",
       {QStringLiteral(
           "Atenção! Falha no Localiza Viagem Faturada - , verifique no console de integração")},
       0,
       1},
      {"delivery look-up fails",
       "",
       "GET",
       "/ravex/viagens-faturadas/RX-3/entregas/ponto/PR-2203",
       fake::json("indisponivel", 503),
       "GET /ravex/viagens-faturadas/RX-3/entregas/ponto/PR-2203",
       {QStringLiteral(
           "Atenção! Falha no Localiza Entrega - , verifique no console de integração")},
       0,
       2},
      {"cancelled manifest",
       "UPDATE zorva_ven.romaneio SET situacao = 'C' WHERE sequencial_romaneio = 7201",
       "",
       "",
       {},
       "",
       {QStringLiteral(
           "Atenção, romaneio 7201 cancelado, com transbordo ou com nota devolvida: a viagem não é "
           "enviada ao Ravex")},
       0,
       0},
      // Last: the resource stays away.
      {"trip look-up without its resource",
       "DELETE FROM zorva_mat.integracao_recurso WHERE nome_recurso = "
       "'localizarViagemFaturadaIdentificador'",
       "",
       "",
       {},
       "",
       {QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração")},
       999,
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fake.limpar();
    // Puts back what an earlier case may have changed; a stored trip or delivery id, or situacao
    // left at 'C', would send the next case down another path. Item ids need no reset because no
    // case gets past the first invoice.
    db->exec(QStringLiteral(
        "DELETE FROM zorva_mat.integracao_log;"
        "UPDATE zorva_ven.romaneio SET id_viagem_monitoramento = NULL, situacao = NULL"
        " WHERE sequencial_romaneio = 7201;"
        "UPDATE zorva_ven.pedido SET id_entrega_monitoramento = NULL WHERE sequencial_romaneio = "
        "7201;"
        "UPDATE zorva_nfe.nota_fiscal SET id_integracao_monitoramento = NULL"
        " WHERE id_nota_fiscal IN (98201, 98202)"));
    // An empty string means no preparation. It has to run after the reset, which would otherwise
    // set the 'C' of the cancelled manifest back to NULL.
    if (*c.sql) db->exec(QString::fromUtf8(c.sql));
    const std::string metodo = c.metodo, alvo = c.alvo;
    const fake::Resposta resposta = c.resposta;
    antes([metodo, alvo, resposta](const fake::Requisicao& r) -> std::optional<fake::Resposta> {
      // The whole target has to match, so kTrip catches the creation of the trip and not the
      // deliveries below that path. With an empty metodo the standard provider answers everything.
      if (!metodo.empty() && r.metodo == metodo && r.alvo == alvo) return resposta;
      return std::nullopt;
    });
    saida.linhas.clear();
    // The array case leaves 200 behind, and the next one expects 0.
    estado.vStatusCode = 0;
    // Forces a login, which takes number 1. The targets in the table count on that: without it the
    // trip would be RX-2, and a path with RX-3 would match nothing.
    novoToken();
    envia();
    const auto a = alvos();
    // back() on an empty vector is undefined, and the last two cases send nothing, so they compare
    // an empty string instead.
    EXPECT_EQ(a.empty() ? std::string() : a.back(), c.ultimo);
    EXPECT_EQ(saida.vermelhas(), c.vermelhas) << saida.tudo().toStdString();
    EXPECT_EQ(estado.vStatusCode, c.status);
    EXPECT_TRUE(estado.vErro);
    EXPECT_FALSE(estado.vViagemFaturada);
    // In SQL a NULL is not <> 500 either, so a row without a resource would not be counted.
    EXPECT_EQ(linhasLog(QStringLiteral("id_integracao_recurso <> 500")), c.linhasLog);
    // Every red line that points at the console has its failure row there.
    if (!c.vermelhas.isEmpty() && c.vermelhas.first().contains(QStringLiteral("console de int"))) {
      // The test for "console de int" is case-sensitive: it takes in both spellings of the verb
      // before it, but not "Console de Integração" in the missing-resource message, a case that
      // writes no row.
      EXPECT_EQ(
          linhasLog(QStringLiteral("resolve_integracao = 1 AND identificador LIKE '%Pendente%'"
                                   " AND situacao = 'Integração Pendente (Falha)'")),
          1);
    }
  }
}

// Tells apart two failures of the first item. A 404 with a JSON refusal affects that item alone,
// while a 503 with an empty body drops the remaining items of the invoice. In both cases the
// second invoice is still sent.
TEST_F(RavexRest, AnItemRefusedIsReportedAnItemFailedEndsItsInvoice) {
  const struct Caso {
    const char* nome;
    fake::Resposta resposta;  // of the first item
    int itensDaPrimeira;      // item requests of the first invoice
    const char* vermelha;
    const char* idsNotas;
    // Both id lists follow the provider's numbering, in which the scripted answer takes no number.
    // Refused: second item RX-9, second invoice RX-10, its item RX-11. No answer: second invoice
    // RX-9, its item RX-10.
    const char* idsItens;
  } casos[] = {
      {"refused: the next item follows", fake::json(R"({"success":false})", 404), 2,
       R"({"success":false})", "RX-8,RX-10", "RX-9,RX-11"},
      {"no answer: the invoice's items stop",
       [] {
         fake::Resposta r;
         r.status = 503;
         return r;
       }(),
       1, "Atenção! Falha no Envio de Itens da Nota Fiscal - , verique no console de integração",
       "RX-8,RX-9", "RX-10"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Item ids are cleared here as well, because items registered in the first case would be
    // skipped as already integrated in the second.
    db->exec(
        QStringLiteral("UPDATE zorva_ven.romaneio SET id_viagem_monitoramento = NULL WHERE "
                       "sequencial_romaneio = 7201;"
                       "UPDATE zorva_ven.pedido SET id_entrega_monitoramento = NULL WHERE "
                       "sequencial_romaneio = 7201;"
                       "UPDATE zorva_nfe.nota_fiscal SET id_integracao_monitoramento = NULL"
                       " WHERE id_nota_fiscal IN (98201, 98202);"
                       "UPDATE zorva_nfe.item_nota SET id_integracao_monitoramento = NULL"
                       " WHERE id_nota_fiscal IN (98201, 98202)"));
    // Held by pointer because the lambda ends up in a std::function: copies of it must share one
    // flag, and a bool captured by value could not be changed in a lambda that is not mutable.
    auto primeiro = std::make_shared<bool>(true);
    const fake::Resposta resposta = c.resposta;
    antes([primeiro, resposta](const fake::Requisicao& r) -> std::optional<fake::Resposta> {
      // "/itens" has six characters. The length is tested first because size() - 6 is unsigned and
      // would wrap round on a shorter target, making compare throw.
      if (r.alvo.size() > 6 && r.alvo.compare(r.alvo.size() - 6, 6, "/itens") == 0 && *primeiro) {
        *primeiro = false;
        return resposta;
      }
      return std::nullopt;
    });
    saida.linhas.clear();
    fake.limpar();
    novoToken();
    envia();
    // Adds one for each request under the first invoice's item path: 2 when the refusal is passed
    // over, 1 when the items stop. The second invoice's items have another path and are not
    // counted.
    int itens = 0;
    for (const auto& a : alvos())
      itens += a.find("/entregas/RX-5/notas/RX-8/itens") != std::string::npos;
    EXPECT_EQ(itens, c.itensDaPrimeira);
    EXPECT_EQ(saida.vermelhas(), QStringList{QString::fromUtf8(c.vermelha)})
        << saida.tudo().toStdString();
    // The invoice keeps its id and the walk goes on with the next one.
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT string_agg(id_integracao_monitoramento, ',' ORDER BY id_nota_fiscal)"
                  " FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal IN (98201, 98202)")),
              QString::fromUtf8(c.idsNotas));
    // string_agg leaves out NULLs, so an item that got no id is simply absent from the list: two
    // ids are left of three in the first case, one in the second.
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT string_agg(id_integracao_monitoramento, ',' ORDER BY id_item_nota)"
                  " FROM zorva_nfe.item_nota WHERE id_nota_fiscal IN (98201, 98202)")),
              QString::fromUtf8(c.idsItens));
    // The closing line is the same as after a full success; the red line is what tells the two
    // apart.
    EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Notas Fiscal Concluída"));
  }
}

namespace {

// The order window's current rows: order 7203 of a producer.
JanelaChamadora janelaPedido() {
  JanelaChamadora j;
  j.sequencial_pedido = 7203;
  // This text comes back as the nome of the reference group in the order test below.
  j.descricao_tipo_cliente = QStringLiteral("Produtor rural");
  return j;
}

}  // namespace

// Starts with nothing registered, so every link is sent in turn: group 2, point 3, products 4 and
// 5, order 6 and items 7 to 9, counting the login as 1.
TEST_F(RavexRest, OrderSendRegistersWhatTheOrderPointsTo) {
  // The phone is stored with brackets, a blank and a dash so that the body can show it reduced to
  // digits, 4333210099. Clearing the id of product 101 makes it go out in this send.
  db->exec(QStringLiteral(
      "UPDATE zorva_ven.entidade SET fone = '(43) 3321-0099' WHERE id_entidade = 201;"
      "UPDATE zorva_fin.cliente SET inscricao_estadual = '9012345678' WHERE codigo_cliente = 1;"
      "UPDATE zorva_ven.produto SET unidade_medida_indea = 'KG', peso_liquido = 1, peso_bruto = "
      "1.05"
      " WHERE sequencial_produto = 102;"
      // Product 101 is in a second item too: registered once.
      "UPDATE zorva_ven.produto SET id_integracao_ravex = NULL WHERE sequencial_produto = 101;"
      "INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
      "sequencial_produto,"
      " quantidade, valor_unitario) VALUES (7205, 7203, 101, 10, 1.25)"));
  // The order comes from the calling window, not from estado, which still holds manifest 7201; it
  // has to be set before the press.
  ops->chamadora = janelaPedido();
  ops->executaBotao(QStringLiteral("Envia Pedido"), &OperacoesViagem::OperacaoEnviaPedido, false);
  ASSERT_EQ(alvos(), (std::vector<std::string>{
                         "POST /ravex/grupos-referencia", "POST /ravex/pontos-referencia",
                         "POST /ravex/produtos", "POST /ravex/produtos", "POST /ravex/pedidos",
                         "POST /ravex/pedidos/RX-6/itens", "POST /ravex/pedidos/RX-6/itens",
                         "POST /ravex/pedidos/RX-6/itens"}))
      << saida.tudo().toStdString();
  const auto r = fake.requisicoes();
  EXPECT_EQ(r[1].corpo, R"({"nome":"Produtor rural"})");
  // The group's id reaches the point, the point's the order, the products' and order's
  // the items. The account reads every customer as a person and the e-mail as contact.
  EXPECT_EQ(r[2].corpo, ojson::parse(R"({"codigo":"1","tipoPessoa":"F","cnPjCpf":"86274439714",
      "numeroIdentificacao":"9012345678","nome":"Antônio Ferreira Barros","telefone":"4333210099",
      "email":"antonio.barros@exemplo.com.br","contato":"antonio.barros@exemplo.com.br",
      "endereco":"Avenida Cândido de Abreu, 830","complemento":"","bairro":"Centro Cívico","cep":"80530000",
      "latitude":"0","longitude":"0","grupoReferenciaId":"RX-2"})")
                            .dump());
  // Product weights go out with a decimal comma and differing decimals, 1 as "1,000" and 1.05 as
  // "1,0500", while the order's weights below use a dot.
  EXPECT_EQ(
      r[3].corpo,
      R"({"codigo":"000102","descricao":"Farelo de soja","unidade":"KG","pesoLiquido":"1,000","pesoBruto":"1,0500"})");
  // Product 102 goes before 101, so 102 becomes RX-4 and 101 becomes RX-5; the items below refer
  // to them by these ids.
  EXPECT_EQ(ojson::parse(r[4].corpo)["codigo"], "000101");
  // The first product by code weighs 50 (two items of 40 and 10), as gross and net.
  EXPECT_EQ(r[5].corpo,
            ojson::parse(R"({"numero":"7203","estimativaEntrega":"2026-03-10T14:00:00.000Z",
      "dataPedido":"2026-03-09T00:00:00.000Z","pesoBruto":"50.00","pesoLiquido":"50.00","valorPedido":"512,30",
      "observacoes":"Entregar pela manhã","unidadeId":"501","pontoReferenciaId":"RX-3"})")
                .dump());
  // Even within one item the formats differ: the quantity has a comma and the unit value a dot.
  EXPECT_EQ(r[6].corpo, R"({"quantidade":"250,0000","valorUnitario":"1.8492","produtoId":"RX-4"})");
  EXPECT_EQ(ojson::parse(r[7].corpo)["produtoId"], "RX-5");

  // Reads all the stored ids back in one string. Products are listed by number, 101 before 102,
  // hence RX-5 before RX-4. The last part joins three columns with ||, which gives NULL if one of
  // them is NULL, and concat_ws would then drop it, so the match proves that all three are filled.
  EXPECT_EQ(
      valor(QStringLiteral(
          "SELECT concat_ws('/', (SELECT id_integracao_ravex FROM zorva_fin.tipo_cliente WHERE "
          "sequencial_tipo_cliente = 73),"
          " (SELECT id_integracao_ravex FROM zorva_fin.cliente WHERE codigo_cliente = 1),"
          " (SELECT string_agg(id_integracao_ravex, ',' ORDER BY sequencial_produto) FROM "
          "zorva_ven.produto"
          "   WHERE sequencial_produto IN (101, 102)),"
          " (SELECT id_integracao_ravex FROM zorva_ven.pedido WHERE sequencial_pedido = 7203),"
          " (SELECT string_agg(id_integracao_ravex, ',' ORDER BY sequencial_item_pedido) FROM "
          "zorva_ven.item_pedido"
          "   WHERE sequencial_pedido = 7203),"
          " (SELECT situacao_pedido || situacao_integracao || nome_arquivo FROM "
          "zorva_ven.pedido_integracao"
          "   WHERE sequencial_pedido = 7203))")),
      QStringLiteral("RX-2/RX-3/RX-5,RX-4/RX-6/RX-7,RX-8,RX-9/FEAPI"));
  EXPECT_TRUE(saida.vermelhas().isEmpty()) << saida.tudo().toStdString();
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Pedido integrado com sucesso..."));

  // Sent again, nothing is registered twice and the order stays integrated.
  fake.limpar();
  ops->executaBotao(QStringLiteral("Envia Pedido"), &OperacoesViagem::OperacaoEnviaPedido, false);
  // Unlike a trip sent again, an order sent again does not even make a look-up: the stored ids are
  // enough.
  EXPECT_TRUE(alvos().empty());
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT count(*) FROM zorva_ven.pedido_integracao WHERE sequencial_pedido = 7203")),
            QStringLiteral("1"));
}

// A refused item ends the order send without a red line, an abort row in the log or a
// pedido_integracao row, so the order does not count as integrated.
TEST_F(RavexRest, OrderItemRefusedEndsTheSendQuietly) {
  // With the group, the customer and product 102 already registered, the order is the first
  // request after the login and becomes RX-2.
  db->exec(QStringLiteral(
      "UPDATE zorva_fin.tipo_cliente SET id_integracao_ravex = 'GR-1' WHERE "
      "sequencial_tipo_cliente = 73;"
      "UPDATE zorva_fin.cliente SET id_integracao_ravex = 'PR-1' WHERE codigo_cliente = 1;"
      "UPDATE zorva_ven.produto SET id_integracao_ravex = 'PD-102' WHERE sequencial_produto = "
      "102"));
  antes([](const fake::Requisicao& r) -> std::optional<fake::Resposta> {
    if (r.alvo.find("/itens") != std::string::npos)
      return fake::json(R"({"success":false,"message":"x"})");
    return std::nullopt;
  });
  ops->chamadora = janelaPedido();
  // A marker that is not empty, so that the check below proves the field was really cleared and
  // did not just start out empty.
  estado.vRecurso = QStringLiteral("antes");
  ops->executaBotao(QStringLiteral("Envia Pedido"), &OperacoesViagem::OperacaoEnviaPedido, false);
  EXPECT_EQ(alvos(),
            (std::vector<std::string>{"POST /ravex/pedidos", "POST /ravex/pedidos/RX-2/itens"}));
  EXPECT_TRUE(saida.vermelhas().isEmpty());
  EXPECT_TRUE(estado.vRecurso.isEmpty());  // emptied by the button, not set by the item
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT count(*) FROM zorva_ven.pedido_integracao WHERE sequencial_pedido = 7203")),
            QStringLiteral("0"));
  EXPECT_EQ(linhasLog(QStringLiteral("json_retorno = 'Operation aborted'")), 0);
}

// Sends a vehicle with its type and carrier. A carrier found at the provider replaces the stored
// TR-9; if it is not found, the stored id is used and the send goes on.
TEST_F(RavexRest, LoadSendRegistersTypeCarrierAndVehicle) {
  const struct Caso {
    const char* nome;
    // Left empty in the first case, where it equals no target and the standard provider answers
    // everything.
    const char* alvo;  // the request answered by the test
    fake::Resposta resposta;
    std::vector<std::string> alvos;
    const char* transportadora;  // the vehicle's carrier id sent
    // One lower when the carrier is not found: the scripted look-up takes no number, so the
    // vehicle is the third request counted instead of the fourth.
    const char* veiculo;         // the vehicle's id stored
    QStringList destaque;
  } casos[] = {
      {"carrier found",
       "",
       {},
       {"POST /ravex/tipos-veiculo", "GET /ravex/transportadoras/documento/45678901000123",
        "POST /ravex/veiculos"},
       "TR-3",
       "RX-4",
       {}},
      {"carrier not found",
       "/ravex/transportadoras/documento/45678901000123",
       fake::json(R"({"success":false})", 404),
       {"POST /ravex/tipos-veiculo", "GET /ravex/transportadoras/documento/45678901000123",
        "POST /ravex/veiculos"},
       "TR-9",
       "RX-3",
       {QStringLiteral("Transportadora não localizada")}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The first case overwrites the carrier's TR-9 with TR-3, so it is set again for each case;
    // type and vehicle lose their ids so that both are sent again.
    db->exec(QStringLiteral(
        "UPDATE zorva_fro.tipo_frota SET id_integracao_ravex = NULL WHERE codigo_tipo_frota = 73;"
        "UPDATE zorva_fro.proprietario SET id_integracao_ravex = 'TR-9';"
        "UPDATE zorva_fro.equipamento SET id_integracao_ravex = NULL WHERE codigo = 73"));
    const std::string alvo = c.alvo;
    const fake::Resposta resposta = c.resposta;
    antes([alvo, resposta](const fake::Requisicao& r) -> std::optional<fake::Resposta> {
      if (r.alvo == alvo) return resposta;
      return std::nullopt;
    });
    saida.linhas.clear();
    fake.limpar();
    novoToken();
    JanelaChamadora j;
    j.codigo_equipamento = 73;
    ops->chamadora = j;
    ops->executaBotao(QStringLiteral("Envia Carga"), &OperacoesViagem::OperacaoEnviaCarga, false);
    ASSERT_EQ(alvos(), c.alvos) << saida.tudo().toStdString();
    // "peso" carries the cubic metres and "cubagem" the kilograms; the vehicle's weight
    // and tare with a dot, its capacity with the comma.
    EXPECT_EQ(
        fake.requisicoes()[1].corpo,
        R"({"nome":"Transportes Vale Verde Ltda","peso":"30,250","cubagem":"8000,500","tara":"4200,500",)"
        R"("descricao":"","ehCavalo":false})");
    EXPECT_EQ(
        fake.requisicoes()[3].corpo,
        std::string(R"({"transportadoraId":")") + c.transportadora +
            R"(","tipoVeiculoId":"RX-2","frota":"FR-073","placa":"UVW 8H90","peso":"30.250",)"
            R"("cubagem":"8000,500","tara":"4200.500","eixos":"2","spot":false,"estrangeiro":false})");
    // Checks that the ids are stored in three tables, the carrier's on the owner of the vehicle:
    // TR-3 after a successful look-up, TR-9 unchanged after a failed one.
    EXPECT_EQ(
        valor(QStringLiteral(
            "SELECT concat_ws('/', t.id_integracao_ravex, o.id_integracao_ravex, "
            "e.id_integracao_ravex)"
            "  FROM zorva_fro.equipamento e JOIN zorva_fro.tipo_frota t USING (codigo_tipo_frota)"
            "  JOIN zorva_fro.proprietario o USING (codigo_proprietario) WHERE e.codigo = 73")),
        QStringLiteral("RX-2/%1/%2")
            .arg(QLatin1String(c.transportadora), QLatin1String(c.veiculo)));
    EXPECT_EQ(linhas(CorLog::Destaque), c.destaque);
    EXPECT_TRUE(saida.vermelhas().isEmpty()) << saida.tudo().toStdString();
  }
}

// success:false counts as a refusal even with status 200. The type comes first and the vehicle
// needs its id, so the send stops before the carrier look-up.
TEST_F(RavexRest, VehicleTypeRefusedWith200Aborts) {
  antes([](const fake::Requisicao& r) -> std::optional<fake::Resposta> {
    if (r.alvo == "/ravex/tipos-veiculo") return fake::json(R"({"success":false})");
    return std::nullopt;
  });
  JanelaChamadora j;
  j.codigo_equipamento = 73;
  ops->chamadora = j;
  ops->executaBotao(QStringLiteral("Envia Carga"), &OperacoesViagem::OperacaoEnviaCarga, false);
  EXPECT_EQ(alvos(), std::vector<std::string>{"POST /ravex/tipos-veiculo"});
  EXPECT_EQ(
      saida.vermelhas(),
      QStringList{QStringLiteral(
          R"(Atenção! Falha no Envio do Tipo Veículo - {"success":false}, verifique no console de integração)")});
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Operation aborted"));
  // The HTTP status is kept as received; the refusal shows in the red line and the failure row,
  // not in this field.
  EXPECT_EQ(estado.vStatusCode, 200);
  // One failure row, under the resource, with the body sent.
  EXPECT_EQ(linhasLog(QStringLiteral(
                "identificador LIKE 'Envio de Tipo Veículo Pendente%'"
                " AND json_envio LIKE '{\"nome\":%' AND id_integracao_recurso ="
                " (SELECT id_integracao_recurso FROM zorva_mat.integracao_recurso"
                "   WHERE nome_recurso = 'enviarTipoVeiculo' AND id_integracao_api = 50)")),
            1);
}
