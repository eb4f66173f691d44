#pragma once

// A manifest of company 80 for the traceability message on a fresh database (see the
// constants), shared by the gathering and the send tests.

#include <gtest/gtest.h>

#include <memory>

#include "platform/data/Session.h"
#include "tests/support/TestDatabase.h"

namespace cenario {

// The slaughter side of record 8801: its batch, carcass, purchase order, farm and owner,
// receipt with GTA, producer invoice and species group, slaughtered by company 80.
const char* const kAbate = R"SQL(
INSERT INTO zorva_fis.empresa (codigo_empresa, razao_social, cgc, uf, cidade, sif)
  VALUES (80, 'Frigorífico Vale & Serra', '11222333000181', 'MT', 'Cuiabá', '1234')
  ON CONFLICT DO NOTHING;
INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf) VALUES (8801, 'José Pecuarista', '52998224725');
INSERT INTO zorva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, nirf, numero_car)
  VALUES (8801, 8801, 'Fazenda Boa Vista', 'NIRF-9', 'MT-CAR-1');
INSERT INTO zorva_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade, data_ordem, id_propriedade_rural)
  VALUES (8801, 8801, '2024-04-25', 8801);
INSERT INTO zorva_pec.lote_abate (id_lote_abate, data_abate, id_ordem_compra_gado, data, sequencia)
  VALUES (8801, '2024-05-01', 8801, '2024-05-01 08:00', 3);
INSERT INTO zorva_pec.qualidade_carcaca VALUES (8801, 'Mediana');
INSERT INTO zorva_pec.carcaca_pesagem VALUES (8801, 8801, 1234.4, 120);
INSERT INTO zorva_pec.registro_abate VALUES (8801, 80, 8801, 8801, 15, 'M', 4);
INSERT INTO zorva_pec.recebimento_gado VALUES (8801, 8801);
INSERT INTO zorva_pec.gta VALUES (8801, 8801, 'GTA-77');
INSERT INTO zorva_pec.nota_fiscal_produtor VALUES (8801, 8801, 555);
INSERT INTO zorva_pec.grupo_especie VALUES (8801, 'BOVINO');
INSERT INTO zorva_pec.especie_gado (id_especie_gado, descricao, id_grupo_especie) VALUES (8801, 'Boi gordo', 8801);
INSERT INTO zorva_pec.item_recebimento_gado VALUES (8801, 8801, 8801);
)SQL";

// Manifest 81 of company 80: order 8801 of an enabled customer, with one box and two
// invoices; order 8802 of a branch of the same group, without boxes; order 8803 of a
// customer outside any enabled group. The box's batch comes from PCP table 8801, boned
// from the quartered half 8802 of slaughter record 8801.
const char* const kPedidos = R"SQL(
INSERT INTO zorva_ven.parametros (codigo_empresa, integra_safe_trace, destinatario_safe_trace)
  VALUES (80, 1, 'rastreio@exemplo.com');
INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (81, 80);
INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social, cgc, cgc_matriz, ativo_safe_trace) VALUES
  (8801, 'Atacado Matriz', '44555666000177', NULL, 1),
  (8802, 'Atacado Filial', '44555666000258', '44555666000177', NULL),
  (8803, 'Mercado Fora', '55666777000188', NULL, 0);
INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio)
  VALUES (8801, 1, 80, 8801, 81), (8802, 2, 80, 8802, 81), (8803, 3, 80, 8803, 81);
INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, situacao, sequencial_pedido)
  VALUES (8801, 80, 9001, 'I', 8801), (8802, 80, 9002, 'I', 8801);
INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_barra)
  VALUES (8801, 'FR-1', 'Contrafilé resfriado embalado a vácuo', '7890000000001');
INSERT INTO zorva_ven.produto_ean VALUES (8801, 80, '13', '7891234567890');
INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto)
  VALUES (8801, 8801, 8801);
INSERT INTO zorva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, codigo_caixa, peso)
  VALUES (8801, 8801, 'CX1', 12.5);
INSERT INTO zorva_pcp.familia VALUES (8801, 'Traseiro');
INSERT INTO zorva_pcp.tabela_pcp VALUES (8801, 8801);
INSERT INTO zorva_pcp.ordem_producao VALUES (8801, 8801, NULL, '4321');
INSERT INTO zorva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_sif, id_item_pedido_lote,
  data_producao, data_abate, id_tabela_pcp, id_pallet_expedicao)
  VALUES (8801, 123456, 77, 8801, '2024-05-02 10:00', '2024-05-01', 8801, 'PL-1'),
         (8802, 654321, 78, NULL, NULL, NULL, NULL, NULL);
INSERT INTO zorva_pec.pesagem_desossa VALUES (8801, 8802, 8801, 8801, '2024-05-02 06:00');
INSERT INTO zorva_pcp.quarteio VALUES (8801, 8802, 8801, 1);
)SQL";

class SafeTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    sessao.adopt(db->conn());
    ASSERT_TRUE(db->exec(QString::fromUtf8(kAbate)));
    ASSERT_TRUE(db->exec(QString::fromUtf8(kPedidos)));
  }
  std::unique_ptr<testing_support::TestDatabase> db;
  data::Session sessao;
};

}  // namespace cenario
