// Orders with shipped boxes on a fresh database and on its master database (same
// template, reached over the link "MASTER"): local orders 9001 (A), 9002 (B) and 9004 (C)
// with one item of product 101 each, 9003 with one item of product 102; A holds boxes
// 1001 and 1002 of product 101 and 1003 of product 102. On the master, order 9101 with
// an item of product 101 and order 9102 with one of product 102.
#pragma once

#include "platform/data/Session.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/TestDatabase.h"

struct CenarioCaixas {
  testing_support::TestDatabase db;
  testing_support::MasterDatabase master{db};
  data::Session sessao;

  CenarioCaixas() {
    const QString pedidos = QStringLiteral(
        "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
        " codigo_cliente, situacao)"
        " SELECT v, v + 100000, 1, (SELECT min(codigo_cliente) FROM zorva_fin.cliente), 'A'"
        "   FROM unnest(ARRAY[%1]) v;");
    db.exec(pedidos.arg(QStringLiteral("9001, 9002, 9003, 9004")) +
            QStringLiteral(
                "INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                " sequencial_produto, quantidade, modo_embarque) VALUES"
                " (90011, 9001, 101, 3, 'L'), (90021, 9002, 101, 3, 'L'),"
                " (90031, 9003, 102, 3, 'L'), (90041, 9004, 101, 3, 'L');"
                "INSERT INTO zorva_ven.item_pedido_lote (id_item_pedido_lote,"
                " sequencial_item_pedido, codigo_caixa, numero_caixa, peso, sequencial_produto,"
                " quantidade, id_lote, data_producao, sequencial_conta_corrente, data_devolucao,"
                " id_item_recepcao_produto, id_item_saida_produto, conta_corrente_cancelada,"
                " liberado, usuario_criacao, peso_embalagem) VALUES"
                " (900101, 90011, 'CX1001', 1001, 1234.56, 101, 1, 71, date '2026-03-01', 5,"
                "  date '2026-03-02', 6, 7, 1, 0, 'ANA', 0.5),"
                " (900102, 90011, 'CX1002', 1002, 20, 101, 1, 72, date '2026-03-01', 5, NULL,"
                "  NULL, NULL, NULL, 0, 'ANA', 0.5),"
                " (900103, 90011, 'CX1003', 1003, 18, 102, 1, 73, date '2026-03-01', 5, NULL,"
                "  NULL, NULL, NULL, 0, 'ANA', 0.5);"));
    master.exec(
        pedidos.arg(QStringLiteral("9101, 9102")) +
        QStringLiteral("INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido,"
                       " sequencial_pedido, sequencial_produto, quantidade, modo_embarque) VALUES"
                       " (91011, 9101, 101, 3, 'L'), (91021, 9102, 102, 3, 'L');"
                       "SELECT setval('zorva_ven.sq_item_pedido_lote', 700000);"));
    sessao.adopt(db.conn());
  }
  ~CenarioCaixas() { sessao.drop(); }

  // The item a box is on, locally ("" when it is not there).
  QString itemDaCaixa(int numero) {
    return db.scalar(QStringLiteral("SELECT sequencial_item_pedido FROM zorva_ven.item_pedido_lote"
                                    " WHERE numero_caixa = %1")
                         .arg(numero));
  }
  QString itemDaCaixaMaster(int numero) {
    return master.scalar(QStringLiteral("SELECT sequencial_item_pedido FROM"
                                        " zorva_ven.item_pedido_lote WHERE numero_caixa = %1")
                             .arg(numero));
  }
};
