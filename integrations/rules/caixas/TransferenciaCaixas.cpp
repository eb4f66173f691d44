/*
 * Finds sales orders, their items and their shipped boxes on the local database or on the one
 * behind the link, and moves boxes from one order to another. Each look-up keeps a single SQL text
 * with $N parameters, run as it stands locally or wrapped by sobreLink for the other side.
 * TransferirCaixas picks a target item for each box, lets moveCaixa update or copy the row
 * according to the two sides, then marks and sums the target items and writes the move records.
 * The local transaction and UnidadeRemota end together in a fixed order: prepare remotely, commit
 * locally, confirm remotely.
 */
#include "integrations/rules/caixas/TransferenciaCaixas.h"

#include "platform/data/Session.h"

namespace caixas {

namespace {

using data::BoundValue;
using data::FieldType;

BoundValue texto(const QString& v) { return BoundValue{v, FieldType::String}; }

// Code "0" or empty is every product.
QString codigoFiltro(const QString& codigo) {
  // Trimming comes first, so a code of blanks also becomes "0", and " 12 " is searched as "12".
  const QString c = codigo.trimmed();
  return c.isEmpty() ? QStringLiteral("0") : c;
}

// The customer is joined with an inner condition, so an order without a matching customer row
// counts as not found. The text ends in the WHERE clause because kPedidoDestino is appended to it.
const QString kPedido = QStringLiteral(
    "SELECT /*PRG #6174*/ c.razao_social, p.codigo_empresa"
    "  FROM zorva_ven.pedido p, zorva_fin.cliente c"
    " WHERE p.codigo_cliente = c.codigo_cliente AND p.sequencial_pedido = $1");
// Starts with a space and AND since it continues the WHERE of kPedido; a GROUP BY or ORDER BY
// added there would break the joined text.
const QString kPedidoDestino = QStringLiteral(" AND p.situacao NOT IN ('F', 'C')");

// The items of an order with the product's code (code '0': every product).
const QString kItem = QStringLiteral(
    "SELECT /*PRG #6174*/ pr.descricao, i.sequencial_item_pedido"
    "  FROM zorva_ven.produto pr, zorva_ven.item_pedido i, zorva_ven.pedido p"
    " WHERE pr.codigo_produto = CASE WHEN $2 = '0' THEN pr.codigo_produto ELSE $2 END"
    "   AND pr.sequencial_produto = i.sequencial_produto"
    "   AND i.sequencial_pedido   = p.sequencial_pedido"
    "   AND p.sequencial_pedido   = $1"
    " ORDER BY i.sequencial_item_pedido");
// A destination order without items matches any product, with an empty item.
const QString kItemDestino = QStringLiteral(
    "SELECT /*PRG #6174*/ pr.descricao, i.sequencial_item_pedido"
    "  FROM zorva_ven.pedido p"
    "  LEFT JOIN zorva_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido"
    "  JOIN zorva_ven.produto pr"
    "    ON pr.sequencial_produto = coalesce(i.sequencial_produto, pr.sequencial_produto)"
    " WHERE pr.codigo_produto = CASE WHEN $2 = '0' THEN pr.codigo_produto ELSE $2 END"
    "   AND p.sequencial_pedido = $1"
    " ORDER BY i.sequencial_item_pedido NULLS LAST, pr.sequencial_produto");

// The item with the lowest sequencial_item_pedido alone decides the answer. An order without items
// gives no row, which pedidoComposto reads as false.
const QString kComposto = QStringLiteral(
    "SELECT CASE WHEN coalesce(pr.romaneio_composicao, 0) = 1"
    "              OR zorva_mat.composicao_virtual(pr.codigo_material) = 1 THEN 1 ELSE 0 END"
    "  FROM zorva_ven.item_pedido i"
    "  JOIN zorva_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"
    " WHERE i.sequencial_pedido = $1"
    " ORDER BY i.sequencial_item_pedido LIMIT 1");
// An item counts when its product appears in a group row in either role, and EXISTS counts it once
// however many group rows match.
const QString kSimilar = QStringLiteral(
    "SELECT count(*) FROM zorva_ven.item_pedido i"
    " WHERE i.sequencial_pedido = $1"
    "   AND EXISTS (SELECT 1 FROM zorva_ven.grupo_produto g"
    "                WHERE g.sequencial_produto = i.sequencial_produto"
    "                   OR g.produto_substituido = i.sequencial_produto)");
// The GROUP BY leaves one row per code, even when several items carry the same product.
const QString kProdutos = QStringLiteral(
    " SELECT p.codigo_produto"
    "   FROM zorva_ven.item_pedido i, zorva_ven.produto p"
    "  WHERE p.sequencial_produto = i.sequencial_produto"
    "   AND i.sequencial_pedido = $1"
    "  GROUP BY p.codigo_produto ORDER BY p.codigo_produto");

// The boxes of an order's items, by the item's product code.
QString sqlCaixas(const QString& tipo) {
  // `p` is the product of the order's item and `pr` the box's own product, falling back to the
  // item's when the box has none. The code filter goes by `p`, while the shown text comes from
  // `pr`, so the two can differ in one row. Code '123' with description 'ABC' is shown as '
  // 00000123 - ABC'; lpad also cuts a code longer than 8 characters. `tipo` is spliced in as a
  // literal, so pass only what textoLink returns.
  return QStringLiteral(
             "SELECT '%1' AS tipo, l.id_item_pedido_lote, l.sequencial_item_pedido, l.numero_caixa,"
             "       pr.sequencial_produto,"
             "       substr(' ' || lpad(pr.codigo_produto, 8, '0') || ' - ' || pr.descricao, 1, "
             "250)"
             "         AS produto,"
             "       l.peso, l.data_producao, l.quantidade, p.sequencial_produto AS produto_pedido,"
             "       pr.sequencial_produto AS produto_expedido"
             "  FROM zorva_ven.item_pedido_lote l"
             "  JOIN zorva_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido"
             "  JOIN zorva_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
             "  JOIN zorva_ven.produto pr"
             "    ON pr.sequencial_produto = coalesce(l.sequencial_produto, i.sequencial_produto)"
             " WHERE i.sequencial_pedido      = $1"
             "   AND p.codigo_produto         = CASE WHEN $2 = '0' THEN p.codigo_produto ELSE $2 "
             "END"
             " ORDER BY l.numero_caixa, l.id_item_pedido_lote")
      .arg(tipo);
}
// dblink returns untyped records, so this list must name the eleven columns of sqlCaixas in the
// same order and with fitting types. caixasPedido reads them by position, so a change here has to
// be made in all three places.
const QString kColunasCaixas = QStringLiteral(
    "tipo text, id_item_pedido_lote numeric, sequencial_item_pedido numeric, numero_caixa numeric,"
    " sequencial_produto numeric, produto text, peso numeric, data_producao date,"
    " quantidade numeric, produto_pedido numeric, produto_expedido numeric");

// The target item of a box: the target order's item whose product is the box's product,
// is made of it, or is made of a product made of it, in that order of preference.
const QString kItemDestinoCaixa = QStringLiteral(
    "SELECT ip.sequencial_item_pedido FROM ("
    " SELECT 1 AS ordem, ip.sequencial_item_pedido FROM zorva_ven.item_pedido ip"
    "  WHERE ip.sequencial_pedido = $2 AND ip.sequencial_produto = $1"
    "    AND (($3 = 0) or (ip.sequencial_item_pedido = $3))"
    " UNION"
    " SELECT 2, ip.sequencial_item_pedido FROM zorva_ven.item_pedido ip"
    "   JOIN zorva_ven.composicao c ON c.sequencial_produto = ip.sequencial_produto"
    "  WHERE ip.sequencial_pedido = $2 AND c.sequencial_produto_filho = $1"
    "    AND (($3 = 0) or (ip.sequencial_item_pedido = $3))"
    " UNION"
    " SELECT 3, ip.sequencial_item_pedido FROM zorva_ven.item_pedido ip"
    "   JOIN zorva_ven.composicao c ON c.sequencial_produto = ip.sequencial_produto"
    "   JOIN zorva_ven.composicao n ON n.sequencial_produto = c.sequencial_produto_filho"
    "  WHERE ip.sequencial_pedido = $2 AND n.sequencial_produto_filho = $1"
    "    AND (($3 = 0) or (ip.sequencial_item_pedido = $3))"
    ") ip ORDER BY ip.ordem, ip.sequencial_item_pedido LIMIT 1");

// The place in the list is the parameter's number: the first entry describes $1. With
// kNumeroTexto, formato turns $1 into %1$s and $2 into %2$L, so the text arrives quoted on the
// other side and the number bare.
const QList<Param> kUmNumero = {Param::Numero};
const QList<Param> kNumeroTexto = {Param::Numero, Param::Texto};

bool remotoDisponivel(data::Session& s) { return linkConfigurado(s); }

// Both sides take the same statement and the same bound values; `colunas` matters only over the
// link. Link::Nenhum is read locally, like Link::Local.
data::Result noLado(data::Session& s, Link link, const QString& sql, const QList<Param>& params,
                    const QString& colunas, const QVector<BoundValue>& valores) {
  return s.exec(link == Link::Remoto ? sobreLink(sql, params, colunas) : sql, valores);
}

// The columns a copy of a box keeps (the key, the item, liberado and usuario_criacao
// are the receiving side's; the other columns stay empty).
const QString kColunasCopia = QStringLiteral(
    "codigo_caixa, id_lote, peso, numero_caixa, data_producao, sequencial_produto, quantidade,"
    " data_movimentacao, peso_embalagem, distribuido, id_lote_validade, id_item_prateleira,"
    " codigo_almoxarifado");
// Must list the names of kColunasCopia in the same order, because dblink matches the remote
// columns to this definition by position. A swapped pair would put one column's value under
// another's name.
const QString kTiposCopia = QStringLiteral(
    "codigo_caixa text, id_lote numeric, peso numeric, numero_caixa numeric, data_producao date,"
    " sequencial_produto numeric, quantidade numeric, data_movimentacao timestamp,"
    " peso_embalagem numeric, distribuido numeric, id_lote_validade numeric,"
    " id_item_prateleira numeric, codigo_almoxarifado numeric");

// A remote command that matches no row is no error for dblink_exec: it just returns "UPDATE 0" or
// "DELETE 0". Comparing the status with the expected count turns that into an exception, which
// leaves TransferirCaixas before its commit.
void exigeStatus(const data::Result& r, const QString& esperado, const QString& oQue) {
  if (r.rowCount() != 1 || r.text(0, 0) != esperado)
    throw data::DatabaseError(QStringLiteral("P0002"),
                              QStringLiteral("Caixa %1 não encontrada no banco MASTER!").arg(oQue));
}

// The routine returns a row, so the remote call goes through rotinaSobreLink and not
// comandoSobreLink. It takes no parameters, hence the empty list.
void replicacao(data::Session& s, bool local, bool remoto, bool liga) {
  const QString rotina = liga ? QStringLiteral("SELECT pkg_rpl.enable_replication_mode()")
                              : QStringLiteral("SELECT pkg_rpl.disable_replication_mode()");
  if (local) s.exec(rotina);
  if (remoto) s.exec(rotinaSobreLink(rotina, {}));
}

// Runs `passo` inside the replication-mode bracket of the sides given: both modes are
// switched off again also when it fails.
template <typename F>
void comReplicacao(data::Session& s, bool local, bool remoto, F&& passo) {
  // Stands outside the try block: when switching on fails, `passo` is not run and the error goes
  // straight to the caller.
  replicacao(s, local, remoto, true);
  try {
    passo();
  } catch (...) {
    // A second error while switching off is swallowed here so that the `throw` below still passes
    // on the error of `passo`, which is the one that tells what went wrong.
    try {
      replicacao(s, local, remoto, false);
    } catch (...) {
    }
    throw;
  }
  replicacao(s, local, remoto, false);
}

// The box statement by the pair of link kinds.
void moveCaixa(data::Session& s, UnidadeRemota& remoto, double caixa, double itemDestino, Link de,
               Link para) {
  // Shared by the statements that take both values: $1 is the box's row and $2 the target item.
  // Those that need only the box bind their own single value.
  const QVector<BoundValue> v = {data::floatValue(caixa), data::floatValue(itemDestino)};
  if (de == Link::Local && para == Link::Local) {
    s.execOne(QStringLiteral("UPDATE zorva_ven.item_pedido_lote"
                             "   SET sequencial_item_pedido = $2"
                             " WHERE id_item_pedido_lote    = $1"),
              v);
    // Called only once the row already points at its new item; the remote pair below keeps the
    // same order.
    s.exec(QStringLiteral("SELECT pkg_item_pedido_lote.atualiza_consist_item_recepcao($1)"),
           {data::floatValue(caixa)});
    // Returning before remoto.inicia() keeps a purely local move off the link: the remote unit is
    // never begun, and its prepara and confirma then do nothing.
    return;
  }
  // Called for each box, but only the first call sends BEGIN. All later remote statements of the
  // transfer belong to that one transaction.
  remoto.inicia();
  if (de == Link::Remoto && para == Link::Remoto) {
    // Only the master's row changes, so only the master's replication mode is switched.
    comReplicacao(s, false, true, [&] {
      // The row keeps its key, as both orders live on the master. The cast to qlonglong is for the
      // message: id 1234567 is written out in full, where QString::number on the double would give
      // 1.23457e+06.
      exigeStatus(s.exec(comandoSobreLink(QStringLiteral("UPDATE zorva_ven.item_pedido_lote"
                                                         "   SET sequencial_item_pedido = $2"
                                                         " WHERE id_item_pedido_lote    = $1"),
                                          {Param::Numero, Param::Numero}),
                         v),
                  QStringLiteral("UPDATE 1"), QString::number(qlonglong(caixa)));
      s.exec(rotinaSobreLink(
                 QStringLiteral("SELECT pkg_item_pedido_lote.atualiza_consist_item_recepcao($1)"),
                 kUmNumero),
             {data::floatValue(caixa)});
    });
    return;
  }
  // From here the box changes database, so it is copied and then deleted, and both sides are put
  // in replication mode. `de` and `para` must each be Local or Remoto: a source other than Local
  // is taken as the master.
  comReplicacao(s, true, true, [&] {
    if (de == Link::Local) {
      // The copy on the master, with the master's key.
      s.execOne(
          QStringLiteral(
              "SELECT dblink_exec(zorva.conexao_link('MASTER'), format("
              "'INSERT INTO zorva_ven.item_pedido_lote (id_item_pedido_lote, "
              "sequencial_item_pedido,"
              " %1, liberado, usuario_criacao)"
              " VALUES (nextval(''zorva_ven.sq_item_pedido_lote''), %s, %L, %L, %L, %L, %L, %L, %L,"
              " %L, %L, %L, %L, %L, %L, 1, %L)',"
              " CAST($2 AS numeric), l.codigo_caixa, l.id_lote, l.peso, l.numero_caixa,"
              " l.data_producao, l.sequencial_produto, l.quantidade, l.data_movimentacao,"
              " l.peso_embalagem, l.distribuido, l.id_lote_validade, l.id_item_prateleira,"
              " l.codigo_almoxarifado, zorva.usuario()))"
              "  FROM zorva_ven.item_pedido_lote l WHERE l.id_item_pedido_lote = $1")
              .arg(kColunasCopia),
          v);
      // Must follow the copy, which reads its values from this very row.
      s.execOne(QStringLiteral("DELETE /*PRG #6174*/ FROM zorva_ven.item_pedido_lote"
                               " WHERE id_item_pedido_lote = $1"),
                {data::floatValue(caixa)});
    } else {
      // Only builds the text of the remote read. Its $1 is the same box id as $1 of the INSERT it
      // is embedded in, so the two statements share one list of values.
      const QString leitura = sobreLink(
          QStringLiteral("SELECT %1 FROM zorva_ven.item_pedido_lote WHERE id_item_pedido_lote = $1")
              .arg(kColunasCopia),
          kUmNumero, kTiposCopia);
      // Both placeholders are filled by one arg() call, which does not scan the inserted text
      // again; the %1$s inside `leitura` belongs to format() and has to survive. The copy gets a
      // new local key, the target item, liberado 1 and the current user, and the rest comes by
      // name from `r`.
      s.execOne(QStringLiteral("INSERT INTO zorva_ven.item_pedido_lote"
                               " (id_item_pedido_lote, sequencial_item_pedido, %1, liberado,"
                               "  usuario_criacao)"
                               " SELECT nextval('zorva_ven.sq_item_pedido_lote'), $2, %1, 1,"
                               "        zorva.usuario()"
                               "   FROM (%2) r")
                    .arg(kColunasCopia, leitura),
                v);
      // The master's row goes only after the local copy exists. A status other than "DELETE 1"
      // throws, so a box cannot end up on both sides unnoticed.
      exigeStatus(s.exec(comandoSobreLink(QStringLiteral("DELETE /*PRG #6174*/ FROM"
                                                         " zorva_ven.item_pedido_lote"
                                                         " WHERE id_item_pedido_lote = $1"),
                                          kUmNumero),
                         {data::floatValue(caixa)}),
                  QStringLiteral("DELETE 1"), QString::number(qlonglong(caixa)));
    }
  });
}

}  // namespace

// ---- look-ups -----------------------------------------------------------------------

PedidoEncontrado buscaPedido(data::Session& s, double pedido, bool destino) {
  PedidoEncontrado e;
  // The same text serves both sides, so the status condition of a destination also holds over the
  // link.
  const QString sql = destino ? kPedido + kPedidoDestino : kPedido;
  data::Result r = s.exec(sql, {data::floatValue(pedido)});
  e.link = Link::Local;
  // A destination that exists locally but is 'F' or 'C' gives no row either, so it too is looked
  // for on the master.
  if (r.rowCount() == 0) {
    // Returns a fresh value instead of `e`, whose link is already set: a result that was not found
    // carries Link::Nenhum.
    if (!remotoDisponivel(s)) return {};
    // The column list has to describe both columns of kPedido, although only the name is read
    // below.
    r = s.exec(
        sobreLink(sql, kUmNumero, QStringLiteral("razao_social text, codigo_empresa numeric")),
        {data::floatValue(pedido)});
    e.link = Link::Remoto;
    if (r.rowCount() == 0) return {};
  }
  e.existe = true;
  e.razao_social = r.text(0, 0);
  return e;
}

ItemEncontrado buscaItemPedido(data::Session& s, double pedido, const QString& codigo,
                               bool destino) {
  const QVector<BoundValue> v = {data::floatValue(pedido), texto(codigoFiltro(codigo))};
  // kItemDestino starts from the order and joins its items loosely, so a destination still without
  // items yields product rows with a null item. With kItem such an order gives no row.
  data::Result r = s.exec(destino ? kItemDestino : kItem, v);
  // The master is asked with kItem for destinations too, so the match of any product for an order
  // without items exists only locally.
  if (r.rowCount() == 0 && remotoDisponivel(s))
    r = s.exec(sobreLink(kItem, kNumeroTexto,
                         QStringLiteral("descricao text, sequencial_item_pedido numeric")),
               v);
  ItemEncontrado e;
  if (r.rowCount() == 0) return e;
  e.existe = true;
  e.descricao = r.text(0, 0);
  // The null item of an empty destination becomes 0, the value that LadoTransferencia uses for
  // every item.
  e.sequencial_item_pedido = r.isNull(0, 1) ? 0 : r.value(0, 1).toDouble();
  return e;
}

bool pedidoComposto(data::Session& s, double pedido, Link link) {
  const data::Result r = noLado(s, link, kComposto, kUmNumero, QStringLiteral("composto integer"),
                                {data::floatValue(pedido)});
  return r.rowCount() > 0 && r.value(0, 0).toInt() == 1;
}

bool pedidoSimilar(data::Session& s, double pedido, Link link) {
  const data::Result r = noLado(s, link, kSimilar, kUmNumero, QStringLiteral("similares bigint"),
                                {data::floatValue(pedido)});
  return r.rowCount() > 0 && r.value(0, 0).toLongLong() > 0;
}

QStringList produtosPedido(data::Session& s, double pedido, Link link) {
  const data::Result r = noLado(s, link, kProdutos, kUmNumero,
                                QStringLiteral("codigo_produto text"), {data::floatValue(pedido)});
  QStringList out;
  for (int i = 0; i < r.rowCount(); ++i) out << r.text(i, 0);
  return out;
}

bool pedidoTemCaixas(data::Session& s, double pedido) {
  // Joins on local tables only and stops at the first hit, since the answer needs no count.
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_ven.item_pedido_lote t, zorva_ven.item_pedido i"
                               " WHERE t.sequencial_item_pedido = i.sequencial_item_pedido"
                               "   AND i.sequencial_pedido = $1 LIMIT 1"),
                {data::floatValue(pedido)})
             .rowCount() > 0;
}

QList<LinhaCaixa> caixasPedido(data::Session& s, double pedido, const QString& codigo, Link link) {
  // Whatever is not Remoto is labelled and read as local, so `tipo` always agrees with the
  // database the rows came from.
  const QString tipo = textoLink(link == Link::Remoto ? Link::Remoto : Link::Local);
  const QString caixas = link == Link::Remoto
                             ? sobreLink(sqlCaixas(tipo), kNumeroTexto, kColunasCaixas)
                             : sqlCaixas(tipo);
  // The outer select runs locally in both cases and only the inner box rows may come over the
  // link, which is why the SIF is looked up in local production by box number. max() yields one
  // value for several lots, and null when the box is unknown there.
  const data::Result r =
      s.exec(QStringLiteral("SELECT b.*,"
                            "       (SELECT max(coalesce(it.sif, le.codigo_sif))"
                            "          FROM zorva_pcp.lote_entrada le"
                            "          LEFT JOIN zorva_pcp.item_tabela_pcp it"
                            "            ON it.id_item_tabela_pcp = le.id_item_tabela_pcp"
                            "         WHERE le.numero_caixa = b.numero_caixa) AS codigo_sif"
                            "  FROM (%1) b")
                 .arg(caixas),
             {data::floatValue(pedido), texto(codigoFiltro(codigo))});
  QList<LinhaCaixa> out;
  for (int i = 0; i < r.rowCount(); ++i) {
    LinhaCaixa c;
    c.tipo = r.text(i, 0);
    c.id_item_pedido_lote = r.value(i, 1).toDouble();
    c.sequencial_item_pedido = r.value(i, 2).toDouble();
    // The QVariant fields take the value as read, so a missing weight or date is not turned into 0
    // as it would be in the double fields.
    c.numero_caixa = r.value(i, 3);
    c.sequencial_produto = r.value(i, 4).toDouble();
    c.produto = r.text(i, 5);
    c.peso = r.value(i, 6);
    c.data_producao = r.value(i, 7);
    c.quantidade = r.value(i, 8);
    c.produto_pedido = r.value(i, 9).toDouble();
    c.produto_expedido = r.value(i, 10).toDouble();
    c.codigo_SIF = r.value(i, 11);
    out << c;
  }
  return out;
}

// ---- the move -----------------------------------------------------------------------

QString mensagemRecusaProdutos() {
  return QStringLiteral(
      "Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser "
      "transferidos.");
}

// Uses no database. The first failing check wins: with source item 12, target item 0 and nothing
// selected, the message asks for the target item and not for a selection.
Verificacao verificaTransferencia(bool listaVazia, bool desfazendo, double itemOrigemJanela,
                                  double itemDestinoJanela, int selecionadas, double pedidoOrigem,
                                  double pedidoDestino) {
  if (listaVazia) {
    // The message is empty here as well, so a caller has to look at `silenciosa` before taking an
    // empty message as leave to go on.
    if (desfazendo) return {QString(), true};
    return {QStringLiteral("Nenhum Registro encontrado para transferir !")};
  }
  // A target item is demanded only when a source item was chosen; with 0 on both sides the move
  // covers every item.
  if (itemOrigemJanela != 0 && itemDestinoJanela == 0)
    return {QStringLiteral("Selecione o item de destino!")};
  if (selecionadas == 0)
    return {
        QStringLiteral("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e "
                       "clicando na linha desejada !")};
  if (pedidoOrigem == 0)
    return {QStringLiteral("É necessário selecionar o pedido onde se encontram as etiquetas !")};
  if (pedidoDestino == 0)
    return {
        QStringLiteral("É necessário selecionar o pedido para onde serão movidas as etiquetas !")};
  // An empty message with `silenciosa` false is the only result that lets the move go on.
  return {};
}

bool ExcluirControleEtiqueta(data::Session& s, const QVariant& numero_caixa, double origem,
                             double destino) {
  // Only the box's record with the lowest id is compared; later records of the same box do not
  // influence the result.
  const data::Result r =
      s.exec(QStringLiteral(
                 "SELECT ID_CONTROLE_ETIQUETA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO"
                 "  FROM ZORVA_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = $1"
                 " ORDER BY ID_CONTROLE_ETIQUETA LIMIT 1"),
             {BoundValue{numero_caixa, FieldType::Float}});
  if (r.rowCount() == 0) return false;
  const double deRow = r.value(0, 1).toDouble();
  const double paraRow = r.value(0, 2).toDouble();
  // For a record 100 to 200, a move 200 to 100 is `volta` and a move 100 to 200 is `repete`; both
  // delete it. A move 200 to 300 is neither, so the record stays and TransferirCaixas adds
  // another.
  const bool volta = origem == paraRow && destino == deRow;
  const bool repete = origem == deRow && destino == paraRow;
  if (!volta && !repete) return false;
  s.execOne(
      QStringLiteral("DELETE FROM ZORVA_VEN.CONTROLE_ETIQUETA WHERE ID_CONTROLE_ETIQUETA = $1"),
      {BoundValue{r.value(0, 0), FieldType::Float}});
  return true;
}

ResultadoTransferencia TransferirCaixas(data::Session& s, const QList<LinhaCaixa>& caixas,
                                        const LadoTransferencia& origem,
                                        const LadoTransferencia& destino) {
  ResultadoTransferencia res;
  const bool remotoAlvo = destino.link == Link::Remoto;
  // The order of these two declarations matters: locals are destroyed in reverse, so when an
  // exception leaves the function `remoto` tries its remote rollback before `tx` is destroyed.
  data::Transaction tx(s);
  UnidadeRemota remoto(s);
  // Rows left under these keys would be picked up by the select further down, and items of another
  // move would be marked and summed. Key 1 takes the source items, key 2 the target items.
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave IN (1, 2)"));
  // The search runs where the target order lives, whatever side the box is on. The text is the
  // same for all boxes, so it is built once.
  const QString itemAlvo =
      remotoAlvo ? sobreLink(kItemDestinoCaixa, {Param::Numero, Param::Numero, Param::Numero},
                             QStringLiteral("sequencial_item_pedido numeric"))
                 : kItemDestinoCaixa;
  // Whether the source order keeps receipt-consistency rows (its category, read here).
  const data::Result categoria =
      s.exec(QStringLiteral("select c.gera_consistencia_entrada, v.sequencial_categoria_pedido,"
                            "       v.sequencial_pedido, c.descricao"
                            "  from zorva_ven.pedido v, zorva_ven.categoria_pedido c"
                            " where c.codigo_categoria_pedido = v.sequencial_categoria_pedido"
                            "   and v.sequencial_pedido = $1"),
             {data::floatValue(origem.pedido)});
  // An order with no local row or no category gives no result row and counts as not keeping them.
  const bool geraConsistencia = categoria.rowCount() > 0 && categoria.value(0, 0).toInt() == 1;

  QString ultimoRecusado;
  QList<const LinhaCaixa*> movidas;
  QList<double> alvos;
  for (const LinhaCaixa& c : caixas) {
    // $1 is the box's own product, $2 the target order, $3 the chosen item or 0 for any. If item
    // 70 is made of the box's product and item 85 is that product itself, 85 wins: its ordem is 1
    // against 2, and the item number only breaks ties.
    const data::Result alvo =
        s.exec(itemAlvo, {data::floatValue(c.produto_expedido), data::floatValue(destino.pedido),
                          data::floatValue(destino.item)});
    if (alvo.rowCount() == 0) {
      // Only a repeat of the last refused product is skipped: refusals of A, A, B, A list A, B, A.
      // The heading is put in once, before the first name.
      if (c.produto != ultimoRecusado) {
        if (res.recusa.isEmpty()) res.recusa = mensagemRecusaProdutos();
        res.recusa += QLatin1Char('\r') + c.produto;
        ultimoRecusado = c.produto;
      }
      // A box that stays keeps its receipt-consistency rows.
      continue;
    }
    const double item = alvo.value(0, 0).toDouble();
    moveCaixa(s, remoto, c.id_item_pedido_lote, item, origem.link, destino.link);
    // Both item numbers are noted after the move succeeded, so refused boxes leave no trace in the
    // table.
    s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (1, $1), (2, $2)"),
           {data::floatValue(c.sequencial_item_pedido), data::floatValue(item)});
    if (geraConsistencia)
      s.exec(QStringLiteral("delete from zorva_ven.consistencia_item_recepcao"
                            " where numero_caixa = $1"
                            "   and sequencial_pedido = $2"),
             {BoundValue{c.numero_caixa, FieldType::Float}, data::floatValue(origem.pedido)});
    // Points into `caixas`, which is constant here and outlives the list. The ids in res.movidas
    // are those of the source rows; a box that changed database has a new key there.
    movidas << &c;
    res.movidas << c.id_item_pedido_lote;
  }

  // When every box was refused nothing is marked or recorded, and the commits below still run.
  if (!movidas.isEmpty()) {
    // The target items are marked shipped and added up again where they live.
    const data::Result itens = s.exec(
        QStringLiteral("select distinct numero from zorva.clausula_in where chave = 2 order by 1"));
    const QString marca = QStringLiteral(
        "UPDATE zorva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = $1");
    const QString soma = QStringLiteral("SELECT pkg_item_pedido_lote.atualiza_item_pedido($1)");
    // The select is distinct, so three boxes moved to item 85 mark and sum it once. It runs after
    // the last move, so the sum is made with all boxes in place.
    for (int i = 0; i < itens.rowCount(); ++i) {
      const QVector<BoundValue> v = {data::floatValue(itens.value(i, 0).toDouble())};
      if (remotoAlvo) {
        s.exec(comandoSobreLink(marca, kUmNumero), v);
        s.exec(rotinaSobreLink(soma, kUmNumero), v);
      } else {
        s.exec(marca, v);
        s.exec(soma, v);
      }
    }
    // The move records of the boxes that moved, also when others were refused; the
    // date is the server's.
    for (const LinhaCaixa* c : movidas) {
      // True means an existing record was removed, and then no new one is written for this box.
      if (ExcluirControleEtiqueta(s, c->numero_caixa, origem.pedido, destino.pedido)) continue;
      s.exec(QStringLiteral(
                 "INSERT INTO ZORVA_VEN.CONTROLE_ETIQUETA"
                 " (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, SEQUENCIAL_PEDIDO_ORIGEM,"
                 "  SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA, USUARIO_TRANSFERENCIA)"
                 " VALUES (nextval('zorva_ven.sq_controle_etiqueta'), $1, $2, $3, sysdate(),"
                 "         zorva.usuario())"),
             {BoundValue{c->numero_caixa, FieldType::Float}, data::floatValue(origem.pedido),
              data::floatValue(destino.pedido)});
    }
  }
  // The order of these three calls must stay. A failure before or in the local commit can still be
  // answered with ROLLBACK PREPARED by the destructor of `remoto`, as long as confirma has not
  // run. Where the master takes no prepared transactions, prepara has already committed there and
  // confirma returns at once.
  remoto.prepara();
  tx.commit();
  remoto.confirma();
  return res;
}

edocs::LeituraPedidoDestino lerPedidoDestinoMaster(data::Session& s, qlonglong pedido,
                                                   int codigo_empresa) {
  if (!linkConfigurado(s)) return {};
  // The reader's statement is owned by edocs, and this column list must follow its six columns in
  // order and type.
  const data::Result r =
      s.exec(sobreLink(edocs::sqlLeituraPedidoDestino(), {Param::Numero, Param::Numero},
                       QStringLiteral("pedidos numeric, expedido numeric, lotes_outros numeric,"
                                      " lotes_pedido numeric, grupo boolean, composicao boolean")),
             {{pedido, data::FieldType::Float}, {codigo_empresa}});
  // An order that gives no row on the master ends in the same empty reading as a missing link.
  if (r.rowCount() == 0) return {};
  QVariantList linha;
  // Passes the six columns on by position, in the order of the list above, so the bound of the
  // loop has to change together with that list.
  for (int c = 0; c < 6; ++c) linha << r.value(0, c);
  return edocs::leituraPedidoDestino(linha);
}

}  // namespace caixas
