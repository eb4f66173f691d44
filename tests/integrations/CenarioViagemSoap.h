/*
 * Gives each test derived from the fixture a fresh PostgreSQL database, seeded with one coherent
 * trip, and a session working on that database's own connection. The fake service is a plain
 * member, so it already exists when SetUp runs and its loopback address can be written into the
 * settings row as the service URL. SetUp creates the database, lets the session adopt its
 * connection and then loads everything in one script, so a test body starts with the data and the
 * peer in place.
 */
#pragma once

// A manifest of company 90 for the SOAP trip service on a fresh database: manifest 15
// with its driver, plate, region and weighing; three orders on it (customer A at its own
// address, customer B at place 501, customer B again at its own address but with no
// sales representative); one issued invoice each; a line on the first; the company's
// service settings pointing at a fake trip service on loopback.

#include <gtest/gtest.h>

#include <memory>

#include "platform/data/Session.h"
#include "tests/support/FakeServicoViagem.h"
#include "tests/support/TestDatabase.h"

namespace cenario {

// Members are destroyed in reverse order: the session goes before the database whose connection it
// adopted, and the fake service goes last. Keep that order when adding members.
class ViagemSoap : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before anything that uses db, which is still null here; a test skipped at this
    // point has no database at all.
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    sessao.adopt(db->conn());
    // ASSERT stops a test whose data failed to load. The script holds one place marker, %1, and
    // parent rows come before the rows quoting their ids. Invoice 99004 has situacao 'C' and
    // amounts of 1: the three 'I' invoices add up to 1334 in value and 840.04 gross, so a total of
    // 1335 or 841.04 shows that it was counted too.
    ASSERT_TRUE(db->exec(QStringLiteral(R"SQL(
INSERT INTO zorva_fin.cidade (id_cidade, descricao, uf, codigo_ibge) VALUES (9901, 'Cuiabá', 'MT', 5103403);
INSERT INTO zorva_fin.cep (cep, codigo_cidade) VALUES ('78000900', 9901);
INSERT INTO zorva_fis.empresa (codigo_empresa, razao_social, cgc, cep)
  VALUES (90, 'Frigorífico Teste', '11222333000181', '78000900');
INSERT INTO zorva_ven.parametros (codigo_empresa, temperatura_minima, temperatura_maxima,
  tipo_monitoramento, utiliza_monitoramento_viagem, layout_integracao, web_service_url,
  web_service_usuario, web_service_senha, web_service_namespace, codigo_cancelamento)
  VALUES (90, 0, 7, 'REFRIGERADO', 1, 'R', '%1', 'usr', 'segredo-1',
          'http://servico.exemplo/viagem', '9');
INSERT INTO zorva_fin.regiao_venda VALUES (31, 'Norte & Oeste');
INSERT INTO zorva_ven.entidade (id_entidade, nome, fone) VALUES (9901, 'João Motorista', '65 99999-0000');
INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES (9901, 'João Motorista', 9901);
INSERT INTO zorva_pec.pesagem VALUES (9901, 12000.5);
INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa, possui_romaneio_transbordo,
  placa_veiculo, sequencial_regiao_venda, id_pesagem, codigo_motorista, status_monitoramento)
  VALUES (15, 90, 0, 'ABC1D23', 31, 9901, 9901, 'P');
INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social, cgc, endereco, numero, bairro,
  codigo_cidade, latitude, longitude) VALUES
  (9901, 'Cliente A', '33444555000166', 'Rua A', '10', 'Centro', 9901, -15.6, -56.1),
  (9902, 'Cliente B', '44555666000177', 'Rua B', '20', 'Porto', 9901, NULL, NULL);
INSERT INTO zorva_fin.local_entrega (sequencial_local_entrega, codigo_cliente, codigo_local,
  endereco, bairro, cidade, latitude, longitude)
  VALUES (501, 9902, 'L501', 'Av. Depósito 5', 'Distrito', 'Várzea Grande', '-15.65', '-56.13');
INSERT INTO zorva_fin.representante VALUES (77, 'Vendedor Um', '65 3333-0000', 'vendedor@exemplo.com');
INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
  sequencial_romaneio, ordem_carregamento, codigo_representante, sequencial_local_entrega, data_entrega) VALUES
  (9901, 1, 90, 9901, 15, 1, 77, NULL, '2024-05-06 14:30'),
  (9902, 2, 90, 9902, 15, 2, 77, 501, '2024-05-07 09:00'),
  (9903, 3, 90, 9902, 15, 3, NULL, NULL, NULL);
INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, situacao,
  codigo_cliente, sequencial_pedido, sequencial_romaneio, peso_bruto, peso_liquido, valor_total,
  data_saida, observacoes_corpo) VALUES
  (99001, 90, 4711, '1', 'I', 9901, 9901, 15, 500, 480, 800, '2024-05-05 10:00', 'Frágil'),
  (99002, 90, 4712, '1', 'I', 9902, 9902, 15, 250.04, 240, 434, '2024-05-05 10:00', NULL),
  (99003, 90, 4713, '1', 'I', 9902, 9903, 15, 90, 80, 100, '2024-05-05 10:00', NULL),
  (99004, 90, 4714, '1', 'C', 9901, 9901, 15, 1, 1, 1, '2024-05-05 10:00', NULL);
INSERT INTO zorva_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('KGT', 'KG');
INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida)
  VALUES (99001, 'P-1', 'Picanha', 'KGT');
INSERT INTO zorva_ven.item_saida_produto (sequencial_item_saida, sequencial_nota_saida,
  sequencial_produto, quantidade, valor_unitario, peso) VALUES (99001, 99001, 99001, 10, 12.5, 10);
)SQL")
                             .arg(QString::fromStdString(servico.endereco("/ws/Sivira.asmx")))));
  }

  fake::FakeManager servico;
  std::unique_ptr<testing_support::TestDatabase> db;
  // Shares the connection of db, so rows a test changes through db are visible to code given this
  // session.
  data::Session sessao;
};

}  // namespace cenario
