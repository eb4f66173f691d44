// Trafegus: a manifest's trip sent through "Envia" against the fake provider — the
// look-ups and registrations with their exact bodies, the trip document, the
// effectivation, the codes written back — and the refusals, time-outs and failure rows.

#include <gtest/gtest.h>

#include <QTimeZone>
#include <nlohmann/json.hpp>

#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "integrations/rules/trafegus/MembrosTrafegus.h"
#include "tests/integrations/CenarioIntegracao.h"

using namespace integracoes;
using ojson = nlohmann::ordered_json;

namespace {

// 2024-05-06 14:30 at three hours behind UTC.
QDateTime agora() {
  return QDateTime(QDate(2024, 5, 6), QTime(14, 30), Qt::OffsetFromUTC, -3 * 3600);
}

class Trafegus : public cenario::Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    if (IsSkipped()) return;
    registraApi({QStringLiteral("Authenticate="),
                 QStringLiteral("BuscarVeiculo=/trafegus/veiculo/"),
                 QStringLiteral("EnviarVeiculo=/trafegus/veiculo"),
                 QStringLiteral("BuscarMotorista=/trafegus/motorista/"),
                 QStringLiteral("EnviarMotorista=/trafegus/motorista"),
                 QStringLiteral("BuscarAjudante=/trafegus/ajudante/"),
                 QStringLiteral("EnviarAjudante=/trafegus/ajudante"),
                 QStringLiteral("BuscarTransportador=/trafegus/transportador/"),
                 QStringLiteral("EnviarTransportador=/trafegus/transportador"),
                 QStringLiteral("InserirViagem=/trafegus/viagem"),
                 QStringLiteral("AtualizarViagem=/trafegus/viagem/:id_viagem/status"),
                 QStringLiteral("cancelarViagem=/trafegus/viagem/:id_viagem/status")});
    // Manifest 7101 of the demo (company 2): order 7102 is loaded first and carries the
    // CT-e; its goods go to a delivery place in another state.
    db->exec(QStringLiteral(R"SQL(
      UPDATE zorva_ven.parametros SET layout_integracao = 'T', id_api_carga_trafegus = 50,
             codigo_pgr_padrao = 12 WHERE codigo_empresa = 2;
      UPDATE zorva_ven.transportadora SET cgc = '12345678000199',
             razao_social = 'Transportes Rápidos Ltda' WHERE sequencial_transportadora = 1;
      INSERT INTO zorva_fin.cidade (id_cidade, descricao, uf, codigo_ibge) VALUES
        (99001, 'Rio Claro', 'SP', 3543907), (99002, 'Goiânia', 'GO', 5208707);
      UPDATE zorva_fin.cliente SET nome_fantazia = 'AÇOUGUE SÃO JOÃO DAS PEDRAS LTDA ME',
             endereco = ' RUA DOUTOR JOAQUIM GONÇALVES DE ALMEIDA PRADO JUNIOR ', numero = '1234',
             bairro = 'Centro', cep = '13500-110', uf = 'SP', codigo_cidade = 99001,
             refe_latitude = '-22.4114123456', refe_longitude = '-47.561473',
             cgc = '11222333000181'
       WHERE codigo_cliente = (SELECT codigo_cliente FROM zorva_ven.pedido WHERE sequencial_pedido = 7101);
      UPDATE zorva_fin.cliente SET nome_fantazia = 'Mercado Boa Vista', cgc = '22333444000172'
       WHERE codigo_cliente = (SELECT codigo_cliente FROM zorva_ven.pedido WHERE sequencial_pedido = 7102);
      INSERT INTO zorva_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, numero,
             bairro, cep, codigo_cidade, uf, latitude, longitude)
      SELECT 99001, codigo_cliente, 'Avenida Brasil', '2200', 'Jardim América', '74000-020', 99002,
             'GO', '-16.686891', '-49.264794'
        FROM zorva_ven.pedido WHERE sequencial_pedido = 7102;
      UPDATE zorva_ven.pedido SET sequencial_local_entrega = 99001 WHERE sequencial_pedido = 7102;
      UPDATE zorva_mat.nota_saida SET uf = 'SP', uf_dest = 'SP', valor_total = 1000.00
       WHERE sequencial_nota_saida = 98101;
      UPDATE zorva_mat.nota_saida SET uf = 'SP', uf_dest = 'GO', valor_total = 234.50
       WHERE sequencial_nota_saida = 98102;
      UPDATE zorva_nfe.nota_fiscal SET valor_total = 234.50 WHERE id_nota_fiscal = 98102;
    )SQL"));
    relogio.set(agora());
    cliente = std::make_unique<ClienteMonitoramento>(sessao, estado, saida, relogio);
    cliente->setConfiguracao({QString(), QString(), QStringLiteral("417")});
    cliente->setTempoLimiteMs(400);
    ops = std::make_unique<OperacoesViagem>(*cliente);
    trafegus::InstalaMembros(*ops);
    ops->possuiEntregador = [this] {
      return trafegus::LinhaAjudante(sessao, 2, 7101)[QStringLiteral("possui_entregador")] ==
             QLatin1String("1");
    };
    estado.vCodigoEmpresa = 2;
    estado.vSequencialRomaneio = 7101;
    ops->carregaParametros();
    fake::simularProvedorViagem(fake);
  }

  void envia() {
    ops->executaBotao(QStringLiteral("Envia"), &OperacoesViagem::OperacaoEnvia, true);
  }

  std::vector<std::string> alvos() {
    std::vector<std::string> r;
    for (const auto& q : fake.requisicoes()) r.push_back(q.metodo + " " + q.alvo);
    return r;
  }
  QString valor(const QString& sql) { return db->scalar(sql); }
  // The rows of one resource: "identificador|situacao|chave".
  QStringList log(const char* recurso) {
    const QString linhas = valor(
        QStringLiteral("SELECT string_agg(concat_ws('|', l.identificador, l.situacao, l.chave), ';'"
                       "       ORDER BY l.id_integracao_log)"
                       "  FROM zorva_mat.integracao_log l JOIN zorva_mat.integracao_recurso r "
                       "USING (id_integracao_recurso)"
                       " WHERE r.nome_recurso = '%1'")
            .arg(QLatin1String(recurso)));
    return linhas.isEmpty() ? QStringList() : linhas.split(u';');
  }

  sys::FixedClock relogio;
  EstadoViagem estado;
  std::unique_ptr<ClienteMonitoramento> cliente;
  std::unique_ptr<OperacoesViagem> ops;
};

}  // namespace

TEST_F(Trafegus, SendRegistersEverythingInsertsAndMakesTheTripEffective) {
  envia();
  ASSERT_EQ(alvos(),
            (std::vector<std::string>{
                "GET /trafegus/veiculo/RST5F67", "POST /trafegus/veiculo",
                "GET /trafegus/motorista/52998224725", "POST /trafegus/motorista",
                "GET /trafegus/ajudante/11144477735", "POST /trafegus/ajudante",
                "GET /trafegus/transportador/12345678000199", "POST /trafegus/transportador",
                "POST /trafegus/viagem", "PUT /trafegus/viagem/9/status"}))
      << saida.tudo().toStdString();
  const auto r = fake.requisicoes();
  for (const auto& q : r) {
    EXPECT_EQ(q.cabecalho("X-App-Trafegus"), "417") << q.alvo;
    EXPECT_EQ(q.cabecalho("Authorization"), "Basic dXNyOnNlZ3JlZG8tdXVpZC0xMjM=") << q.alvo;
    EXPECT_EQ(q.cabecalho("Content-Type"), "application/json") << q.alvo;
  }
  EXPECT_EQ(r[1].corpo, R"({"veiculo":[{"placa":"RST5F67","tipo_veiculo":"2"}]})");
  EXPECT_EQ(r[3].corpo,
            R"({"motorista":[{"cpf_motorista":"52998224725","nome":"Carlos Eduardo Rocha"}]})");
  EXPECT_EQ(r[5].corpo,
            R"({"ajudante":[{"cpf_ajudante":"11144477735","nome":"Paulo Henrique Dias"}]})");
  EXPECT_EQ(r[7].corpo,
            R"({"transportador":[{"documento_transportador":"12345678000199","tipo_pessoa":"pjur",)"
            R"("nome":"Transportes Rápidos Ltda","razao_social":"Transportes Rápidos Ltda"}]})");
  EXPECT_EQ(r[9].corpo, R"( {"status_viagem": {"id_novo_status": 1}})");

  // The document: every value a text, two blanks per level. The cargo value's comma is
  // a dot, the CT-e and NF-e values keep theirs; the origin names its city, the places
  // their IBGE code; the address of the first customer is cut so that address, comma
  // and number make 50 characters; only the place with a CT-e lists it.
  const char* const esperado = R"({"viagem":[{
    "viag_codigo_externo":"7101","viag_ttra_codigo":"2","viag_pgpg_codigo":"12",
    "documento_transportador":"12345678000199","viag_valor_carga":"1234.50",
    "veiculos":[{"placa":"RST 5F67"}],"motoristas":[{"cpf_moto":"52998224725"}],
    "viag_previsao_inicio":"2024-05-06T14:40:00.000-03:00",
    "viag_previsao_fim":"2024-05-07T14:30:00.000-03:00",
    "coordenadas":"nwwnBfoyfH}@aA",
    "origem":{"vloc_descricao":"Frigorífico Rio Claro","logradouro":"Avenida Visconde do Rio Claro",
      "complemento":"","cep":"13500000","numero":"1500","bairro":"Distrito Industrial",
      "cida_descricao_ibge":"Rio Claro","sigla_estado":"SP","pais":"","refe_latitude":"",
      "refe_longitude":""},
    "locais":[
      {"vloc_descricao":"Mercado Boa Vista","logradouro":"Avenida Brasil,2200","complemento":"",
       "cep":"74000020","numero":"2200","bairro":"Jardim América","cida_descricao_ibge":"5208707",
       "sigla_estado":"GO","pais":"","refe_latitude":"-16.686891","refe_longitude":"-49.264794",
       "conhecimentos":[{"vlco_numero":"3101","vlco_valor":"350,00",
         "notas_fiscais":[{"vnfi_numero":"9102","vnfi_pedido":"7102","vnfi_valor":"234,50"}]}]},
      {"vloc_descricao":"ACOUGUE SAO JOAO DAS PEDRAS LT",
       "logradouro":"RUA DOUTOR JOAQUIM GONCALVES DE ALMEIDA PRADO,1234","complemento":"",
       "cep":"13500110","numero":"1234","bairro":"Centro","cida_descricao_ibge":"3543907",
       "sigla_estado":"SP","pais":"","refe_latitude":"-22.411412","refe_longitude":"-47.561473"}],
    "destino":{"vloc_descricao":"Mercado Boa Vista","logradouro":"Avenida Brasil","complemento":"",
       "cep":"74000020","numero":"2200","bairro":"Jardim América","cida_descricao_ibge":"5208707",
       "sigla_estado":"GO","pais":"","refe_latitude":"-16.686891","refe_longitude":"-49.264794",
       "conhecimentos":[{"vlco_numero":"3101","vlco_valor":"350,00",
         "notas_fiscais":[{"vnfi_numero":"9102","vnfi_pedido":"7102","vnfi_valor":"234,50"}]}]}}]})";
  EXPECT_EQ(r[8].corpo, ojson::parse(esperado).dump(2));
  EXPECT_EQ(
      r[8].corpo.rfind("{\n  \"viagem\": [\n    {\n      \"viag_codigo_externo\": \"7101\",", 0),
      0u);

  // The codes written back, the trip effective.
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT id_integracao_trafegus FROM zorva_fro.equipamento WHERE codigo = 2")),
            QStringLiteral("2"));
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT string_agg(codigo_funcionario || '=' || id_motorista_trafegus, ','"
                " ORDER BY codigo_funcionario) FROM zorva_rh.funcionario"
                " WHERE codigo_funcionario IN (901, 902)")),
            QStringLiteral("901=4,902=6"));
  EXPECT_EQ(valor(QStringLiteral("SELECT id_viagem_trafegus || '/' || status_monitoramento"
                                 " FROM zorva_ven.romaneio WHERE sequencial_romaneio = 7101")),
            QStringLiteral("9/2"));
  EXPECT_TRUE(estado.vViagemFaturada);
  EXPECT_TRUE(saida.vermelhas().isEmpty()) << saida.tudo().toStdString();
  EXPECT_TRUE(
      saida.tudo().contains(QStringLiteral("Viagem enviado com sucesso!\nEfetivando Viagem\n"
                                           "Viagem Efetivada com sucesso!")))
      << saida.tudo().toStdString();
  EXPECT_EQ(log("BuscarVeiculo"),
            QStringList{QStringLiteral(
                "BuscarVeiculo Placa: RST5F67 CONSULTA|Integração Pendente (Cliente)|7101")});
  EXPECT_EQ(log("BuscarAjudante").value(0).section(u'|', 0, 0),
            QStringLiteral("BuscarAjudante Romaneio:7101 CONSULTA"));
  EXPECT_EQ(log("EnviarMotorista").value(0).section(u'|', 2), QStringLiteral("901"));
  EXPECT_EQ(log("InserirViagem").value(0).section(u'|', 0, 0),
            QStringLiteral("InserirViagem Romaneio: 7101 INCLUSÃO"));
  EXPECT_EQ(log("AtualizarViagem").size(), 1);

  // A second manifest with the same vehicle and driver finds them registered.
  fake.limpar();
  db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET status_monitoramento = '0' WHERE sequencial_romaneio = 7101"));
  saida.linhas.clear();
  envia();
  const auto segunda = alvos();
  ASSERT_GE(segunda.size(), 2u);
  EXPECT_EQ(segunda[1], "GET /trafegus/motorista/52998224725");
  EXPECT_TRUE(saida.tudo().contains(
      QStringLiteral("Veículo encontrado, iniciando atualização do veículo")));
}

TEST_F(Trafegus, TripTypeAndPlacesAbroad) {
  // Every invoice in the company's state; the customer of order 7101 abroad.
  db->exec(QStringLiteral(
      "UPDATE zorva_mat.nota_saida SET uf_dest = 'SP' WHERE sequencial_romaneio = 7101;"
      "UPDATE zorva_fin.cliente SET uf = 'ex' WHERE codigo_cliente ="
      " (SELECT codigo_cliente FROM zorva_ven.pedido WHERE sequencial_pedido = 7101)"));
  const ojson d = ojson::parse(trafegus::DocumentoViagem(*cliente).toStdString());
  const ojson& v = d["viagem"][0];
  EXPECT_EQ(v["viag_ttra_codigo"], "1");
  ASSERT_EQ(v["locais"].size(), 1u);
  EXPECT_EQ(v["locais"][0]["vloc_descricao"], "Mercado Boa Vista");
  // Without an authorised CT-e neither the places nor the destination list one.
  db->exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'C' WHERE id_cte = 98101"));
  const ojson s = ojson::parse(trafegus::DocumentoViagem(*cliente).toStdString())["viagem"][0];
  EXPECT_FALSE(s["locais"][0].contains("conhecimentos"));
  EXPECT_FALSE(s["destino"].contains("conhecimentos"));
  // A cancelled manifest, or one without invoices, is an empty trip.
  db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET situacao = 'C' WHERE sequencial_romaneio = 7101"));
  EXPECT_EQ(trafegus::DocumentoViagem(*cliente),
            QStringLiteral("{\n  \"viagem\": [\n    {}\n  ]\n}"));
}

TEST_F(Trafegus, RefusalsTimeOutsAndFailureRows) {
  const struct Caso {
    const char* nome;
    const char* metodo;
    const char* alvo;
    fake::Resposta resposta;
    std::vector<std::string> ultimos;  // the last requests sent
    QStringList vermelhas;
    bool erro;
    const char* status;        // status_monitoramento / id_viagem_trafegus after the send
    const char* recursoFalha;  // the resource whose last row is the failure row
    const char* linhaFalha;    // identificador[|situacao] of that row
  } casos[] = {
      {"trip refused with an error list",
       "POST",
       "/trafegus/viagem",
       fake::json(R"({"error":["Placa inválida"]})"),
       {"POST /trafegus/viagem"},
       {QStringLiteral("[\"Placa inválida\"]")},
       true,
       "0/",
       "InserirViagem",
       "InserirViagem Romaneio: 7101 INCLUSÃO|Integração Pendente (Falha)"},
      {"trip answered with plain text",
       "POST",
       "/trafegus/viagem",
       [] {
         fake::Resposta r;
         r.corpo = "Servico fora do ar";
         return r;
       }(),
       {"POST /trafegus/viagem"},
       {QStringLiteral("Atenção! Falha no Envio de Viagem - Servico fora do ar, verique no console "
                       "de integração")},
       false,
       "0/",
       "InserirViagem",
       "InserirViagem Romaneio: 7101 INCLUSÃO"},
      {"effectivation answered 200 instead of 201",
       "PUT",
       "/trafegus/viagem/",
       fake::json(R"({"mensagem":"ok"})"),
       {"POST /trafegus/viagem", "PUT /trafegus/viagem/9/status"},
       {QStringLiteral("{\"mensagem\":\"ok\"}")},
       false,
       "1/9",
       "AtualizarViagem",
       "Efetivando viagem INCLUSÃO|Integração Concluida"},
      {"effectivation without an answer: the row filed under the resource called",
       "PUT",
       "/trafegus/viagem/",
       [] {
         fake::Resposta r;
         r.status = 503;
         return r;
       }(),
       {"POST /trafegus/viagem", "PUT /trafegus/viagem/9/status"},
       {QStringLiteral(
           "Atenção! Falha na efetivação da viagem - , verique no console de integração")},
       false,
       "1/9",
       "AtualizarViagem",
       "Efetivando viagem Pendente INCLUSÃO|ERRO DESCONHECIDO"},
      {"driver refused with an error list",
       "POST",
       "/trafegus/motorista",
       fake::json(R"({"error":[{"campo":"cpf","mensagem":"CPF inválido"}]})"),
       {"GET /trafegus/motorista/52998224725", "POST /trafegus/motorista"},
       {QStringLiteral("Falha! [{\"campo\":\"cpf\",\"mensagem\":\"CPF inválido\"}]")},
       true,
       "0/",
       "EnviarMotorista",
       "EnviarMotorista Romaneio: 7101 INCLUSÃO|Integração Pendente (Falha)"},
      {"vehicle look-up stalls",
       "GET",
       "/trafegus/veiculo/",
       [] {
         fake::Resposta r;
         r.atrasoMs = 1500;
         return r;
       }(),
       {"GET /trafegus/veiculo/RST5F67"},
       {QStringLiteral("Atenção! Falha na Busca de Veículo - ")},
       false,
       "0/",
       "BuscarVeiculo",
       "BuscarVeiculo Placa: RST5F67 INCLUSÃO|Integração Pendente (Falha)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db->exec(
        QStringLiteral("UPDATE zorva_ven.romaneio SET status_monitoramento = '0',"
                       " id_viagem_trafegus = NULL WHERE sequencial_romaneio = 7101;"
                       "DELETE FROM zorva_mat.integracao_log"));
    fake::simularProvedorViagem(fake);
    fake.quando(c.metodo, c.alvo, c.resposta);
    fake.limpar();
    saida.linhas.clear();
    envia();
    const auto a = alvos();
    ASSERT_GE(a.size(), c.ultimos.size());
    EXPECT_EQ(std::vector<std::string>(a.end() - c.ultimos.size(), a.end()), c.ultimos);
    EXPECT_EQ(saida.vermelhas(), c.vermelhas) << saida.tudo().toStdString();
    EXPECT_EQ(estado.vErro, c.erro);
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT status_monitoramento || '/' || coalesce(id_viagem_trafegus, '')"
                  " FROM zorva_ven.romaneio WHERE sequencial_romaneio = 7101")),
              QLatin1String(c.status));
    const QString falha = QString::fromUtf8(c.linhaFalha);
    const QStringList linhas = log(c.recursoFalha);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas.last().section(u'|', 0, falha.count(u'|')), falha);
  }
}

TEST_F(Trafegus, DelivererWithoutCodeLogsTwiceAndGoesOn) {
  fake.quando("POST", "/trafegus/ajudante", fake::json(R"({"mensagem":"recusado"})"));
  envia();
  EXPECT_EQ(saida.vermelhas(), QStringList{QStringLiteral("Falha! ")});
  EXPECT_FALSE(estado.vErro);
  EXPECT_EQ(log("EnviarAjudante"),
            (QStringList{
                QStringLiteral("EnviarAjudante Romaneio: 7101 INCLUSÃO|Integração Concluida|902"),
                QStringLiteral(
                    "EnviarAjudante Romaneio: 7101 INCLUSÃO|Integração Pendente (Falha)|902")}));
  EXPECT_TRUE(valor(QStringLiteral("SELECT id_motorista_trafegus FROM zorva_rh.funcionario WHERE "
                                   "codigo_funcionario = 902"))
                  .isEmpty());
  // The chain went on to the carrier and the trip (the scripted answer has no number).
  EXPECT_EQ(alvos().back(), "PUT /trafegus/viagem/8/status");
}

TEST_F(Trafegus, CancelOnly201ChangesTheState) {
  db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET status_monitoramento = '2', id_viagem_trafegus = '55'"
      " WHERE sequencial_romaneio = 7101"));
  const auto cancela = [this] {
    saida.linhas.clear();
    fake.limpar();
    ops->executaBotao(QStringLiteral("Cancela"), &OperacoesViagem::OperacaoCancela, false);
  };
  fake.quando("PUT", "/trafegus/viagem/55/status", fake::json(R"({"mensagem":"ok"})"));
  cancela();
  EXPECT_EQ(saida.vermelhas(), QStringList{QStringLiteral("{\"mensagem\":\"ok\"}")});
  EXPECT_EQ(
      valor(QStringLiteral(
          "SELECT status_monitoramento FROM zorva_ven.romaneio WHERE sequencial_romaneio = 7101")),
      QStringLiteral("2"));

  fake::simularProvedorViagem(fake);
  cancela();
  ASSERT_EQ(alvos(), std::vector<std::string>{"PUT /trafegus/viagem/55/status"});
  EXPECT_EQ(fake.requisicoes()[0].corpo, R"( {"status_viagem": {"id_novo_status": 2}})");
  EXPECT_EQ(
      valor(QStringLiteral(
          "SELECT status_monitoramento FROM zorva_ven.romaneio WHERE sequencial_romaneio = 7101")),
      QStringLiteral("3"));
  EXPECT_EQ(log("cancelarViagem"),
            QStringList{QStringLiteral("Cancelamento viagem INCLUSÃO|Integração Concluida|7101")});

  // A cancelled trip is not cancelled again; an exchange failure returns without a row.
  cancela();
  EXPECT_EQ(saida.vermelhas(), QStringList{QStringLiteral("Atenção, Viagem Cancelada")});
  EXPECT_TRUE(fake.requisicoes().empty());
  db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET status_monitoramento = '1' WHERE sequencial_romaneio = 7101"));
  fake.quando("PUT", "/trafegus/viagem/55/status", [] {
    fake::Resposta r;
    r.status = 503;
    return r;
  }());
  cancela();
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral(
                "Atenção! Falha no cancelamento da viagem - , verique no console de integração")});
  EXPECT_EQ(estado.vIdentificador, QStringLiteral("Cancelamento viagem Pendente"));
  EXPECT_EQ(log("cancelarViagem").size(), 1);
}
