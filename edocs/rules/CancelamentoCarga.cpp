/*
 * Gathers the database readings and the rules that decide whether an invoice's cancellation may go
 * on, given a physical reception and a destination order. The order is read into a
 * LeituraPedidoDestino, from this base or through an installed reader for another one, and
 * validaPedido and validaPedidoDestino then judge it. The two search queries take their filters
 * from session settings, so prepararPesquisaCancelamento must run first on the same session.
 */
#include "edocs/rules/CancelamentoCarga.h"

#include "platform/data/Session.h"

namespace edocs {

// Nothing is transferred here and the false answer says so, while the undo below answers true
// because there is nothing to take back.
bool TransferenciaExpedicaoIndisponivel::SetarPedidoOrigemDestino(double, double) { return false; }

bool TransferenciaExpedicaoIndisponivel::DesfazerTransferenciaPedidoOrigemDestino(double, double) {
  return true;
}

// A null column counts as 0, and a value other than 1 reads as false. A company without a
// parameter row gets the struct's default values.
ParametrosCancelamentoCarga lerParametrosCancelamento(data::Session& s, int codigo_empresa) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT coalesce(exige_recepcao_cancelamento, 0),"
                            "       coalesce(realiza_recepcao_auto, 0)"
                            "  FROM zorva_ven.parametros WHERE codigo_empresa = $1"),
             {{codigo_empresa}});
  ParametrosCancelamentoCarga p;
  if (r.rowCount() > 0) {
    p.exigeRecepcao = r.value(0, 0).toInt() == 1;
    p.recepcaoAutomatica = r.value(0, 1).toInt() == 1;
  }
  return p;
}

// A company without a parameter row answers false, the same as one whose utiliza_nfe is null or 0.
bool cancelamentoSemReimpressao(data::Session& s, int codigo_empresa) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT coalesce(utiliza_nfe, 0) FROM zorva_ven.parametros"
                            " WHERE codigo_empresa = $1"),
             {{codigo_empresa}});
  return r.rowCount() > 0 && r.value(0, 0).toInt() == 1;
}

// The reception must be of type N, closed, of this company, tied to an outbound note of the given
// NF-e, and have at least one item. The note's order also needs an item with modo_embarque 'L'.
// These are the conditions of sqlPesquisaRecepcaoFisica, so a change to one belongs in both, or
// the search would offer receptions that this check turns down.
bool recepcaoFisicaEncerrada(data::Session& s, qlonglong id_recepcao, int codigo_empresa,
                             double id_nota_fiscal) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT count(*) FROM zorva_ven.recepcao_produto r"
          " WHERE r.id_recepcao_produto = $1 AND r.tipo_recepcao = 'N'"
          "   AND r.data_encerramento IS NOT NULL AND r.codigo_empresa = $2"
          "   AND r.sequencial_nota IN (SELECT x.sequencial_nota_saida FROM zorva_mat.nota_saida x"
          "                              WHERE x.id_nota_fiscal = $3)"
          "   AND EXISTS (SELECT 1 FROM zorva_ven.item_recepcao_produto i"
          "                WHERE i.id_recepcao_produto = r.id_recepcao_produto)"
          "   AND EXISTS (SELECT 1 FROM zorva_mat.nota_saida ns"
          "                 JOIN zorva_ven.item_pedido ip ON ip.sequencial_pedido = "
          "ns.sequencial_pedido"
          "                WHERE ns.sequencial_nota_saida = r.sequencial_nota"
          "                  AND ip.modo_embarque = 'L')"),
      {{id_recepcao, data::FieldType::Float},
       {codigo_empresa},
       {id_nota_fiscal, data::FieldType::Float}});
  // count(*) without GROUP BY yields one row even when nothing matches, so reading row 0 needs no
  // rowCount test.
  return r.value(0, 0).toLongLong() > 0;
}

namespace {
// Being a function-local static, the reader is built on first use, so it can be installed during
// static initialisation too. It starts empty, which lerPedidoDestino takes as no other base.
LeituraPedidoOutraBase& leituraOutraBase() {
  static LeituraPedidoOutraBase f;
  return f;
}
}  // namespace

// A second call replaces the earlier reader, and an empty function turns the other base off again.
// The assignment takes no lock, so install it before other threads read orders.
void instalaLeituraPedidoOutraBase(LeituraPedidoOutraBase leitura) {
  leituraOutraBase() = std::move(leitura);
}

// The outer aggregates have no GROUP BY, so a row comes back even for an order that fails the
// filter: pedidos is then 0 and the other columns are null. leituraPedidoDestino reads the columns
// by position, so their order here must not change.
QString sqlLeituraPedidoDestino() {
  // The order must be approved, the company's and on a load. Its product group rule:
  // an item whose product is a group's product or its substitute. Its composition rule:
  // the first item's product (by item) is built on the load or is a virtual composition.
  return QStringLiteral(
      "SELECT count(*) AS pedidos, max(coalesce(r.expedido, 0)) AS expedido,"
      "       max((SELECT count(*) FROM zorva_ven.item_pedido_lote l"
      "              JOIN zorva_ven.item_pedido i ON i.sequencial_item_pedido = "
      "l.sequencial_item_pedido"
      "              JOIN zorva_ven.pedido o ON o.sequencial_pedido = i.sequencial_pedido"
      "             WHERE o.sequencial_romaneio = p.sequencial_romaneio"
      "               AND o.sequencial_pedido <> p.sequencial_pedido)) AS lotes_outros,"
      "       max((SELECT count(*) FROM zorva_ven.item_pedido_lote l"
      "              JOIN zorva_ven.item_pedido i ON i.sequencial_item_pedido = "
      "l.sequencial_item_pedido"
      "             WHERE i.sequencial_pedido = p.sequencial_pedido)) AS expedido_pedido_atual,"
      "       bool_or(EXISTS (SELECT 1 FROM zorva_ven.item_pedido i"
      "                         JOIN zorva_ven.grupo_produto_item g"
      "                           ON g.sequencial_produto = i.sequencial_produto"
      "                           OR g.sequencial_produto_substituto = i.sequencial_produto"
      "                        WHERE i.sequencial_pedido = p.sequencial_pedido)) AS grupo,"
      "       bool_or((SELECT coalesce(pr.romaneio_composicao, 0) = 1"
      "                    OR zorva_mat.composicao_virtual(pr.codigo_material) = 1"
      "                  FROM zorva_ven.item_pedido i"
      "                  JOIN zorva_ven.produto pr ON pr.sequencial_produto = "
      "i.sequencial_produto"
      "                 WHERE i.sequencial_pedido = p.sequencial_pedido"
      "                 ORDER BY i.sequencial_item_pedido LIMIT 1)) AS composicao"
      "  FROM zorva_ven.pedido p"
      "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio"
      " WHERE p.sequencial_pedido = $1 AND p.situacao = 'A' AND p.codigo_empresa = $2");
}

// A row with fewer than six values gives the default reading. Nulls convert to 0 or false, so an
// order without items, whose composicao is null, counts as no composition.
LeituraPedidoDestino leituraPedidoDestino(const QVariantList& linha) {
  LeituraPedidoDestino l;
  if (linha.size() < 6) return l;
  l.pedidos = linha[0].toInt();
  l.expedido = linha[1].toInt();
  l.lotesOutrosPedidos = linha[2].toInt();
  l.lotesPedido = linha[3].toInt();
  l.grupoProduto = linha[4].toBool();
  l.composicao = linha[5].toBool();
  return l;
}

// The loop copies the query's six columns in order, which is the count leituraPedidoDestino
// requires.
LeituraPedidoDestino lerPedidoDestino(data::Session& s, qlonglong pedido, int codigo_empresa) {
  const data::Result r =
      s.exec(sqlLeituraPedidoDestino(), {{pedido, data::FieldType::Float}, {codigo_empresa}});
  LeituraPedidoDestino l;
  if (r.rowCount() > 0) {
    QVariantList linha;
    for (int c = 0; c < 6; ++c) linha << r.value(0, c);
    l = leituraPedidoDestino(linha);
  }
  // The other base is asked only when this one finds no eligible order, and its answer replaces
  // the whole reading, even if it finds none either.
  if (l.pedidos == 0 && leituraOutraBase()) return leituraOutraBase()(s, pedido, codigo_empresa);
  return l;
}

// An empty text means the order is accepted. A destination equal to the previous one is not read
// again: origin 100, destination 250 and previous 250 return empty without a query, while previous
// 0 causes a reading and lotesPedido 3 refuses it. Whether the order exists is left to
// validaPedidoDestino, which refuses pedidos 0.
QString validaPedido(data::Session& s, double origem, double destino, double destinoAnterior,
                     int codigo_empresa) {
  if (destino == origem)
    return QStringLiteral(
        "O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! ");
  if (destino != destinoAnterior &&
      lerPedidoDestino(s, qlonglong(destino), codigo_empresa).lotesPedido > 0)
    return QStringLiteral(
        "Não é possível cancelar a Nota porque o Pedido informado já esta expedido! Por favor, "
        "verifique!");
  return {};
}

// The first matching rule decides, so their order sets which message the user gets. With expedido
// 1, lotesOutrosPedidos 0 and lotesPedido 4, the load rule is passed over and the order's own
// shipment refuses it. With expedido 0 the lots are ignored here. The flag beside the refusal is
// true for the two shipment cases alone.
DecisaoPedidoDestino validaPedidoDestino(const LeituraPedidoDestino& l) {
  if (l.pedidos == 0)
    return {Recusa::aviso(QStringLiteral(
                "Não é possível cancelar a Nota porque o Pedido informado não é "
                "valido, não possui Romaneio ou não está na situação de Aprovado! Por "
                "favor, verifique!")),
            false};
  if (l.expedido == 1 && l.lotesOutrosPedidos > 0)
    return {Recusa::aviso(
                QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui "
                               "Romaneio Expedido! Por favor, verifique!")),
            true};
  if (l.expedido == 1 && l.lotesPedido > 0)
    return {Recusa::aviso(
                QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui "
                               "expedição! Por favor, verifique!")),
            true};
  if (l.grupoProduto)
    return {Recusa::aviso(QStringLiteral(
                "O Pedido de Destino informado possui itens de Composição ou Similares "
                "e será obrigado a fazer a transferência de produtos Expedidos "
                "manualmente! ")),
            false};
  if (l.composicao)
    return {Recusa::aviso(QStringLiteral(
                "O Pedido de Destino informado possui itens de Composição ou Similares "
                "e será obrigado a fazer a transferência de produtos Expedidos "
                "manualmente!")),
            false};
  return {};
}

// The false argument makes both settings last for the session instead of ending with the
// transaction, and a later call overwrites them. Format 'f' with 0 decimals keeps the id in plain
// digits: 12345678 would otherwise be written as 1.23457e+07 and lose its last digits.
void prepararPesquisaCancelamento(data::Session& s, int codigo_empresa, double id_nota_fiscal) {
  s.exec(QStringLiteral("SELECT set_config('zorva.cancelamento_empresa', $1, false),"
                        "       set_config('zorva.cancelamento_nfe', $2, false)"),
         {{QString::number(codigo_empresa)}, {QString::number(id_nota_fiscal, 'f', 0)}});
}

// current_setting raises an error for a name that was never set, so the query fails unless both
// settings were prepared. The newest receptions come first, with the id breaking ties on the same
// date.
QString sqlPesquisaRecepcaoFisica() {
  return QStringLiteral(
      "SELECT r.id_recepcao_produto AS \"Nº Recepção Física\","
      "       r.data_recepcao AS \"Data Recepção\"\n"
      "  FROM zorva_ven.recepcao_produto r\n"
      " WHERE r.tipo_recepcao = 'N' AND r.data_encerramento IS NOT NULL\n"
      "   AND r.codigo_empresa = CAST(current_setting('zorva.cancelamento_empresa') AS numeric)\n"
      "   AND r.sequencial_nota IN (SELECT x.sequencial_nota_saida FROM zorva_mat.nota_saida x\n"
      "        WHERE x.id_nota_fiscal = CAST(current_setting('zorva.cancelamento_nfe') AS "
      "numeric))\n"
      "   AND EXISTS (SELECT 1 FROM zorva_ven.item_recepcao_produto i\n"
      "                WHERE i.id_recepcao_produto = r.id_recepcao_produto)\n"
      "   AND EXISTS (SELECT 1 FROM zorva_mat.nota_saida ns\n"
      "                 JOIN zorva_ven.item_pedido ip ON ip.sequencial_pedido = "
      "ns.sequencial_pedido\n"
      "                WHERE ns.sequencial_nota_saida = r.sequencial_nota\n"
      "                  AND ip.modo_embarque = 'L')\n"
      " ORDER BY r.data_recepcao DESC, r.id_recepcao_produto DESC");
}

// Uses the company setting alone. The LEFT JOIN keeps orders whose client row is missing. Orders
// that already have lots are left out, but the load's shipment, product group and composition are
// not looked at, so a listed order can still be refused by validaPedidoDestino.
QString sqlPesquisaPedidoDestino() {
  return QStringLiteral(
      "SELECT p.sequencial_pedido AS \"Nº Pedido Destino\", c.razao_social AS \"Cliente\","
      "       c.nome_fantazia AS \"Nome Fantasia\", p.data_emissao AS \"Data Emissao\"\n"
      "  FROM zorva_ven.pedido p\n"
      "  LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = p.codigo_cliente\n"
      " WHERE p.situacao = 'A' AND p.sequencial_romaneio IS NOT NULL\n"
      "   AND p.codigo_empresa = CAST(current_setting('zorva.cancelamento_empresa') AS numeric)\n"
      "   AND NOT EXISTS (SELECT 1 FROM zorva_ven.item_pedido i\n"
      "                     JOIN zorva_ven.item_pedido_lote l\n"
      "                       ON l.sequencial_item_pedido = i.sequencial_item_pedido\n"
      "                    WHERE i.sequencial_pedido = p.sequencial_pedido)\n"
      " ORDER BY p.data_emissao DESC, p.sequencial_pedido DESC");
}

}  // namespace edocs
