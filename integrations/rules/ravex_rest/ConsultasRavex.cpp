/*
 * Reads orders, customers, vehicles and trips from the database as generic rows for the Ravex
 * integration. Every query goes through Linhas, which runs the SQL on the caller's session and
 * copies the result into Linha objects; the single-record queries then pass that list through
 * primeira. Values are reached by column alias, so the aliases in the SELECT lists are the
 * contract with the callers: renaming one turns its lookups into nulls rather than a build error.
 * The SQL fragments shared between queries rely on fixed table aliases and parameter positions,
 * which each statement that appends them has to respect.
 */
#include "integrations/rules/ravex_rest/ConsultasRavex.h"

#include "integrations/rules/monitoramento/FormatosViagem.h"
#include "platform/data/Session.h"

namespace integracoes::ravex_rest {

// A column the query never returned and a column holding SQL NULL both answer true, so a mistyped
// name looks like missing data. The name is lowercased to match the keys Linhas stores.
bool Linha::nulo(const QString& nome) const {
  const auto it = valores.constFind(nome.toLower());
  return it == valores.constEnd() || it->isNull();
}

// Gives an invalid QDateTime for an absent or null column, and also for a value Qt cannot convert,
// so callers should check isValid before formatting.
QDateTime Linha::data(const QString& nome) const {
  const QVariant v = valores.value(nome.toLower());
  if (v.isNull()) return {};
  // A plain date has no time of day, so it becomes the start of that day in local time: 2024-03-05
  // reads as 2024-03-05 00:00 in most zones, or the first valid moment where a clock change skips
  // midnight.
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
  return v.toDateTime();
}

// Runs one statement and copies every cell out, so the returned rows no longer depend on the
// Result. Row order is that of the SQL, and no rows gives an empty list. The values bind by
// position: the first entry of valores is $1, the second $2 and so on.
QList<Linha> Linhas(data::Session& s, const QString& sql,
                    const QVector<data::BoundValue>& valores) {
  const data::Result r = s.exec(sql, valores);
  QList<Linha> linhas;
  for (int i = 0; i < r.rowCount(); ++i) {
    Linha l;
    // Marks a row that really came from the database. The empty Linha that primeira returns does
    // not pass through here, which lets a caller tell "not found" from "found with null columns".
    l.existe = true;
    for (int c = 0; c < r.columnCount(); ++c) {
      // Lowercase keys make lookups independent of case, which matters because some aliases are
      // quoted and keep their capitals: "grupoReferenciaId" is stored as gruporeferenciaid. Two
      // columns whose names differ only in case would share a key, and the later one would win.
      const QString nome = r.columnName(c).toLower();
      l.textos.insert(nome, TextoCampo(r, i, c));
      // A null cell is stored as an invalid QVariant instead of being left out, and this is what
      // nulo and data test. The text form of the same cell goes to textos, so both maps have the
      // same keys.
      l.valores.insert(nome, r.isNull(i, c) ? QVariant() : r.value(i, c));
    }
    linhas.append(l);
  }
  return linhas;
}

namespace {

// Turns a list into a single record: no rows gives a default Linha instead of an error, and rows
// after the first are ignored.
Linha primeira(const QList<Linha>& l) { return l.isEmpty() ? Linha() : l.first(); }

// The address of the order: the delivery place's when the order has one, else the
// customer's.
const char* const kLocal =
    "  JOIN zorva_fin.cliente c ON c.codigo_cliente = coalesce(p.codigo_cliente_remessa, "
    "p.codigo_cliente)"
    "  LEFT JOIN zorva_fin.local_entrega le ON le.sequencial_local_entrega = "
    "p.sequencial_local_entrega"
    "  LEFT JOIN zorva_fin.tipo_cliente t ON t.sequencial_tipo_cliente = c.sequencial_tipo_cliente";

// The manifest of the company (0: any) that the trip statements read, not cancelled.
const char* const kRomaneio =
    " r.sequencial_romaneio = $2 AND ($1 = 0 OR r.codigo_empresa = $1)"
    " AND upper(coalesce(r.situacao, ' ')) <> 'C'";

}  // namespace

// The order must belong to exactly this company; here 0 does not mean any company, unlike in the
// manifest queries. The customer is the shipping one when the order names it, else the buyer, and
// it is an inner join, so an order without a matching customer returns no record. The street and
// number are joined with a comma when there is a number: "Rua A" and "10" give "Rua A, 10", and an
// empty number leaves "Rua A". Keys travel as double, which is exact for whole numbers up to 2^53.
Linha Pedido(data::Session& s, int empresa, double pedido) {
  return primeira(Linhas(
      s,
      QStringLiteral(
          "SELECT p.sequencial_pedido, p.data_entrega, p.data_emissao, p.valor, p.observacao,"
          "       c.codigo_cliente, c.cgc, c.inscricao_estadual, c.razao_social, c.e_mail, "
          "c.contato,"
          "       substr(zorva.so_numero(pkg_entidade.telefone_entidade(c.id_entidade)), 1, 20) AS "
          "telefone,"
          "       CASE WHEN p.sequencial_local_entrega IS NOT NULL"
          "            THEN le.endereco || CASE WHEN coalesce(le.numero, '') <> '' THEN ', ' || "
          "le.numero ELSE '' END"
          "            ELSE c.endereco || CASE WHEN coalesce(c.numero, '') <> '' THEN ', ' || "
          "c.numero ELSE '' END"
          "       END AS endereco,"
          "       coalesce(CASE WHEN p.sequencial_local_entrega IS NOT NULL THEN le.bairro ELSE "
          "c.bairro END,"
          "                ' ') AS bairro,"
          "       substr(zorva.so_numero(CASE WHEN p.sequencial_local_entrega IS NOT NULL THEN "
          "le.cep"
          "                                  ELSE c.cep END), 1, 10) AS cep,"
          "       t.id_integracao_ravex AS \"grupoReferenciaId\","
          "       c.id_integracao_ravex AS \"pontoReferenciaId\","
          "       p.id_integracao_ravex AS ped_integracao_ravex"
          "  FROM zorva_ven.pedido p") +
          QLatin1String(kLocal) +
          QStringLiteral(" WHERE p.codigo_empresa = $1 AND p.sequencial_pedido = $2"),
      {{qlonglong(empresa)}, {pedido}}));
}

// Fetches the customer's integration id and that of its type side by side. The type is a left
// join, so a customer without one still returns a record, with tipo_cliente_integracao_ravex null;
// an empty Linha means the customer itself does not exist.
Linha ValidaClienteRavex(data::Session& s, double codigoCliente) {
  return primeira(
      Linhas(s,
             QStringLiteral("SELECT c.codigo_cliente, c.sequencial_tipo_cliente,"
                            "       t.id_integracao_ravex AS tipo_cliente_integracao_ravex,"
                            "       c.id_integracao_ravex AS cliente_integracao_ravex"
                            "  FROM zorva_fin.cliente c"
                            "  LEFT JOIN zorva_fin.tipo_cliente t ON t.sequencial_tipo_cliente = "
                            "c.sequencial_tipo_cliente"
                            " WHERE c.codigo_cliente = $1"),
             {{codigoCliente}}));
}

// Weight and boxes are worked out per item, then summed per product, and boxes are rounded after
// the sum. For an item sold by weight and not yet shipped, quantity 50 with average 12 weighs 50
// and counts 4.17 boxes, sent as "4.00"; quantity 5 gives 0.42 and is raised to 1. A missing or
// zero average becomes null through nullif, so the division cannot fail and the count falls to 1.
// Both totals are text with a decimal point and two places.
QList<Linha> Peso(data::Session& s, int empresa, double pedido) {
  // Shipped items weigh what was weighed and count the boxes shipped; the others weigh
  // their quantity times the average weight (units) or their quantity (weights), with
  // the boxes counted from the average weight (at least 1).
  return Linhas(
      s,
      QStringLiteral(
          "SELECT codigo_produto,"
          "       to_char(round(sum(caixas)), 'FM9999999999999.00') AS quantidade_caixa,"
          "       to_char(sum(peso), 'FM9999999999999.00') AS peso_bruto,"
          "       0 AS volume"
          "  FROM (SELECT pr.codigo_produto,"
          "               CASE WHEN i.expedido = 1 AND upper(coalesce(i.modo_embarque, ' ')) <> 'B'"
          "                    THEN coalesce(nullif(i.quantidade_peso, 0), i.quantidade)"
          "                    WHEN lower(coalesce(i.tipo_medida, pr.codigo_unidade_medida)) = 'u'"
          "                    THEN i.quantidade * coalesce(pr.peso_medio_estoque, "
          "pr.peso_liquido, 0)"
          "                    ELSE coalesce(i.quantidade, 0) END AS peso,"
          "               CASE WHEN i.expedido = 1 AND upper(coalesce(i.modo_embarque, ' ')) <> 'B'"
          "                    THEN coalesce(i.quantidade_expedido, i.quantidade)"
          "                    WHEN lower(coalesce(i.tipo_medida, pr.codigo_unidade_medida)) = 'u'"
          "                    THEN coalesce(i.quantidade, 1)"
          "                    WHEN i.quantidade / nullif(coalesce(pr.peso_medio_estoque, "
          "pr.peso_liquido, 0), 0) >= 1"
          "                    THEN i.quantidade / nullif(coalesce(pr.peso_medio_estoque, "
          "pr.peso_liquido, 0), 0)"
          "                    ELSE 1 END AS caixas"
          "          FROM zorva_ven.item_pedido i"
          "          JOIN zorva_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido"
          "          JOIN zorva_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"
          "         WHERE p.codigo_empresa = $1 AND p.sequencial_pedido = $2) x"
          " GROUP BY codigo_produto ORDER BY codigo_produto"),
      {{qlonglong(empresa)}, {pedido}});
}

// Each item of the order in key order, with the integration ids of the item, its order and its
// product. total_registro repeats the item count on each row, so a caller can know the total from
// the first one; an order without items gives an empty list, not a zero total.
QList<Linha> ItensPedido(data::Session& s, int empresa, double pedido) {
  return Linhas(
      s,
      QStringLiteral(
          "SELECT i.quantidade, i.valor_unitario, i.sequencial_item_pedido,"
          "       i.id_integracao_ravex AS item_integracao_ravex,"
          "       p.id_integracao_ravex AS ped_integracao_ravex,"
          "       pr.id_integracao_ravex AS prod_integracao_ravex,"
          "       pr.codigo_produto, pr.sequencial_produto, pr.descricao, pr.unidade_medida_indea,"
          "       pr.peso_bruto, pr.peso_liquido, pr.preco_venda,"
          "       count(*) OVER () AS total_registro"
          "  FROM zorva_ven.item_pedido i"
          "  JOIN zorva_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido"
          "  JOIN zorva_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"
          " WHERE p.codigo_empresa = $1 AND p.sequencial_pedido = $2"
          " ORDER BY i.sequencial_item_pedido"),
      {{qlonglong(empresa)}, {pedido}});
}

namespace {

// The equipment with its type and owner. The type's capacities go out crossed: "peso"
// carries the cubic metres and "cubagem" the kilograms, as the provider was set up.
const char* const kEquipamento =
    "  FROM zorva_fro.v_equipamento e"
    "  LEFT JOIN zorva_fro.tipo_frota t ON t.codigo_tipo_frota = e.codigo_tipo"
    "  LEFT JOIN zorva_fro.proprietario o ON o.codigo_proprietario = e.codigo_proprietario"
    " WHERE e.codigo_equipamento = $1";

}  // namespace

// Describes the vehicle's type, so tara is the largest tare among all equipment of that type, not
// this vehicle's own: tares of 7000 and 7400 give 7400. Type and owner are left joins, so a
// vehicle lacking either still returns a record with those ids null.
Linha TipoVeiculo(data::Session& s, double equipamento) {
  return primeira(
      Linhas(s,
             QStringLiteral(
                 "SELECT o.cnpj_cpf, o.id_integracao_ravex AS transportadorid,"
                 "       t.id_integracao_ravex AS \"tipoVeiculoId\", e.numero_patrimonio AS frota,"
                 "       e.numero_placa, t.capacidade_m3 AS peso, t.capacidade_kg AS cubagem,"
                 "       (SELECT max(x.tara_kg) FROM zorva_fro.v_equipamento x WHERE x.codigo_tipo "
                 "= e.codigo_tipo)"
                 "         AS tara,"
                 "       e.codigo_tipo, o.nome, e.codigo_proprietario, t.id_integracao_ravex") +
                 QLatin1String(kEquipamento),
             {{equipamento}}));
}

// Describes the vehicle itself, so tara is its own, unlike in TipoVeiculo. tipo_rodado is reduced
// to two values: '02' and '05' give 2, and anything else, null included, gives 3.
Linha Veiculo(data::Session& s, double equipamento) {
  return primeira(
      Linhas(s,
             QStringLiteral(
                 "SELECT o.id_integracao_ravex AS transportadorid, t.id_integracao_ravex AS "
                 "\"tipoVeiculoId\","
                 "       e.numero_patrimonio AS frota, e.numero_placa AS placa,"
                 "       t.capacidade_m3 AS peso, t.capacidade_kg AS cubagem, e.tara_kg AS tara,"
                 "       CASE WHEN e.tipo_rodado IN ('02', '05') THEN 2 ELSE 3 END AS tipo_rodado,"
                 "       o.id_integracao_ravex, e.codigo_proprietario, o.cnpj_cpf,"
                 "       e.codigo_equipamento, e.id_integracao_ravex AS \"equipamentoId\"") +
                 QLatin1String(kEquipamento),
             {{equipamento}}));
}

// One record per manifest, with the invoices of its orders summed in a lateral subquery so that
// the joins do not multiply the trip row. Without invoices the sums are null and the record still
// comes back. The estimated end is the departure plus one day, and id_monitoramento is '0' while
// the trip has no monitoring id. The result is empty when the manifest is missing or cancelled, is
// marked as a transshipment, or has a return against any invoice of its orders; the caller cannot
// tell these cases apart.
Linha ViagemFaturada(data::Session& s, int empresa, double romaneio) {
  return primeira(Linhas(
      s,
      QStringLiteral(
          "SELECT r.sequencial_romaneio AS identificador,"
          "       r.data_saida AS estimativainicio, r.data_saida + interval '1 day' AS "
          "estimativafim,"
          "       0 AS temperaturaminima, 0 AS temperaturamaxima, 'DIS' AS tipo,"
          "       n.peso_bruto AS pesobrutototal, n.peso_liquido AS pesoliquidototal, n.valor,"
          "       n.volumes AS quantidadecaixas, r.km_final AS kmestimado,"
          "       0 AS possuemordemespecial, 0 AS divisaoempresarial, 0 AS origemid, 0 AS "
          "destinoid,"
          "       0 AS tabelafreteid, 0 AS motoristaid, 0 AS viagemplanejadaid, 0 AS projetoid,"
          "       par.id_embarcador_ravex, par.id_empresa_ravex AS unidadeid,"
          "       o.id_integracao_ravex AS cooperativaid, o.id_integracao_ravex AS "
          "transportadoraid,"
          "       e.id_integracao_ravex AS veiculoid,"
          "       coalesce(r.id_viagem_monitoramento, '0') AS id_monitoramento"
          "  FROM zorva_ven.romaneio r"
          "  LEFT JOIN zorva_ven.parametros par ON par.codigo_empresa = r.codigo_empresa"
          "  LEFT JOIN zorva_fro.equipamento e ON e.codigo = r.codigo_veiculo"
          "  LEFT JOIN zorva_fro.proprietario o ON o.codigo_proprietario = e.codigo_proprietario"
          "  LEFT JOIN LATERAL ("
          "       SELECT sum(ns.peso_bruto) AS peso_bruto, sum(ns.peso_liquido) AS peso_liquido,"
          "              sum(ns.valor_total) AS valor, sum(ns.quantidade_volumes) AS volumes"
          "         FROM zorva_ven.pedido p"
          "         JOIN zorva_mat.nota_saida ns ON ns.sequencial_pedido = p.sequencial_pedido"
          "        WHERE p.sequencial_romaneio = r.sequencial_romaneio) n ON true"
          " WHERE") +
          QLatin1String(kRomaneio) +
          QStringLiteral(
              "   AND coalesce(r.transbordo_carga, 0) = 0"
              "   AND NOT EXISTS (SELECT 1 FROM zorva_mat.nota_devolucao d"
              "                     JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = "
              "d.sequencial_nota_saida"
              "                     JOIN zorva_ven.pedido p ON p.sequencial_pedido = "
              "ns.sequencial_pedido"
              "                    WHERE p.sequencial_romaneio = r.sequencial_romaneio)"),
      {{qlonglong(empresa)}, {romaneio}}));
}

// One row per order of the manifest that is not cancelled, in delivery order. The sequence runs
// against the loading order, so the last loaded is delivered first: loading positions 1, 2 and 3
// become deliveries 3, 2 and 1. Orders without a position go last, and ties follow the order key.
// Numbering happens after the filters, so it has no gaps. Coordinates and district come wholly
// from the delivery place when there is one, without falling back to the customer's; the state
// alone falls back, to that of the city.
QList<Linha> Entregas(data::Session& s, int empresa, double romaneio) {
  return Linhas(
      s,
      QStringLiteral(
          "SELECT row_number() OVER (ORDER BY p.ordem_carregamento DESC NULLS LAST, "
          "p.sequencial_pedido)"
          "         AS sequencia,"
          "       1 AS quantidadeestimadanotasfiscais,"
          "       CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.latitude ELSE "
          "c.refe_latitude END"
          "         AS latitude,"
          "       CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.longitude ELSE "
          "c.refe_longitude END"
          "         AS longitude,"
          "       NULL AS dataestimadainicioentrega, NULL AS dataestimadafimentrega,"
          "       n.peso_bruto, n.peso_liquido, 0 AS cubagem, t.descricao AS tipocliente,"
          "       cid.descricao || '/' || coalesce(CASE WHEN le.sequencial_local_entrega IS NOT "
          "NULL"
          "                                             THEN le.uf ELSE c.uf END, cid.uf) AS "
          "cidade,"
          "       CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.bairro ELSE c.bairro "
          "END AS bairro,"
          "       c.id_integracao_ravex AS pontoreferenciaid, NULL AS agendamentodatahora,"
          "       p.sequencial_pedido, p.id_entrega_monitoramento"
          "  FROM zorva_ven.romaneio r"
          "  JOIN zorva_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio"
          "                         AND upper(coalesce(p.situacao, ' ')) <> 'C'") +
          QLatin1String(kLocal) +
          QStringLiteral(
              "  LEFT JOIN zorva_fin.cidade cid ON cid.id_cidade = CASE WHEN "
              "le.sequencial_local_entrega"
              "       IS NOT NULL THEN le.codigo_cidade ELSE c.codigo_cidade END"
              "  LEFT JOIN LATERAL (SELECT sum(ns.peso_bruto) AS peso_bruto, sum(ns.peso_liquido) "
              "AS peso_liquido"
              "                       FROM zorva_mat.nota_saida ns"
              "                      WHERE ns.sequencial_pedido = p.sequencial_pedido) n ON true"
              " WHERE") +
          QLatin1String(kRomaneio) + QStringLiteral(" ORDER BY sequencia"),
      {{qlonglong(empresa)}, {romaneio}});
}

// One row per invoice in situation 'A' whose order is not cancelled. The lateral subquery takes
// just the CT-e with the highest id among those in situation 'A', so an invoice carried by several
// does not repeat. Without a CT-e, numerocte and dataemissaocte are null while valorcte is 0, so
// the number is what shows whether one exists. numeropedido carries the order's monitoring
// delivery id, not its own key.
QList<Linha> NotasFiscais(data::Session& s, int empresa, double romaneio) {
  return Linhas(
      s,
      QStringLiteral(
          "SELECT 1 AS sequencia, 'E' AS tipoocorrencia, nf.numero_documento AS numero, nf.serie,"
          "       ns.peso_bruto AS pesobruto, ns.peso_liquido AS pesoliquido, ns.valor_total AS "
          "valor,"
          "       ns.quantidade_volumes AS quantidadecaixas,"
          "       ct.numero_documento AS numerocte, ct.data_emissao AS dataemissaocte,"
          "       coalesce(ct.valor_total_carga, 0) AS valorcte,"
          "       par.id_embarcador_ravex AS remetendeid, ns.quantidade_volumes AS "
          "quantidadeestimadaitens,"
          "       r.id_viagem_monitoramento, ns.sequencial_nota_saida,"
          "       p.id_entrega_monitoramento AS numeropedido,"
          "       nf.id_integracao_monitoramento AS id_monitoramento_nota, nf.id_nota_fiscal"
          "  FROM zorva_ven.romaneio r"
          "  JOIN zorva_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio"
          "                         AND upper(coalesce(p.situacao, ' ')) <> 'C'"
          "  JOIN zorva_mat.nota_saida ns ON ns.sequencial_pedido = p.sequencial_pedido"
          "  JOIN zorva_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal AND "
          "nf.situacao = 'A'"
          "  LEFT JOIN zorva_ven.parametros par ON par.codigo_empresa = r.codigo_empresa"
          // The issue date as stored (the session's local time), not converted.
          "  LEFT JOIN LATERAL (SELECT c.numero_documento, c.data_emissao::timestamp AS "
          "data_emissao,"
          "                            c.valor_total_carga"
          "                       FROM zorva_fis.cte_viagem_pedido vp"
          "                       JOIN zorva_fis.cte c ON c.id_cte = vp.id_cte AND c.situacao = 'A'"
          "                      WHERE vp.sequencial_nota_saida = ns.sequencial_nota_saida"
          "                      ORDER BY c.id_cte DESC LIMIT 1) ct ON true"
          " WHERE") +
          QLatin1String(kRomaneio) +
          QStringLiteral(" ORDER BY ns.sequencial_nota_saida, nf.id_nota_fiscal"),
      {{qlonglong(empresa)}, {romaneio}});
}

// The invoice comes first in the arguments but binds as $3, because the shared manifest filter
// fixes $1 as the company and $2 as the manifest. An item in KG uses its quantity as the weight;
// any other unit multiplies by the product's gross weight, so 10 units of 1.2 weigh 12, and an
// unknown product leaves the weight null. The product is found by code and limited to the lowest
// key, so a code registered twice does not duplicate the item. The final ORDER BY must match the
// one inside row_number for rows to arrive in sequence.
QList<Linha> ItensNotasFiscais(data::Session& s, double notaFiscal, double romaneio, int empresa) {
  // The item's place in the invoice numbers both its sequence and its priority.
  return Linhas(
      s,
      QStringLiteral(
          "SELECT row_number() OVER (ORDER BY ns.sequencial_nota_saida, i.id_item_nota) AS "
          "sequencia,"
          "       row_number() OVER (ORDER BY ns.sequencial_nota_saida, i.id_item_nota) AS "
          "prioridade,"
          "       i.codigo_produto AS referenciaitem, i.descricao AS descricaoitem, i.unidade,"
          "       i.valor_unitario AS valorunitario, i.quantidade_volumes AS quantidade,"
          "       CASE WHEN upper(i.unidade) = 'KG' THEN i.quantidade ELSE i.quantidade * "
          "pr.peso_bruto END"
          "         AS pesobruto,"
          "       CASE WHEN upper(i.unidade) = 'KG' THEN i.quantidade ELSE i.quantidade * "
          "pr.peso_bruto END"
          "         AS pesoliquido,"
          "       i.id_item_nota, i.id_integracao_monitoramento, i.id_nota_fiscal,"
          "       pr.id_integracao_ravex AS \"produtoId\""
          "  FROM zorva_nfe.item_nota i"
          "  JOIN zorva_mat.nota_saida ns ON ns.id_nota_fiscal = i.id_nota_fiscal"
          "  JOIN zorva_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
          "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio"
          "  LEFT JOIN LATERAL (SELECT x.peso_bruto, x.id_integracao_ravex FROM zorva_ven.produto x"
          "                      WHERE x.codigo_produto = i.codigo_produto"
          "                      ORDER BY x.sequencial_produto LIMIT 1) pr ON true"
          " WHERE i.id_nota_fiscal = $3 AND") +
          QLatin1String(kRomaneio) +
          QStringLiteral(" ORDER BY ns.sequencial_nota_saida, i.id_item_nota"),
      {{qlonglong(empresa)}, {romaneio}, {notaFiscal}});
}

}  // namespace integracoes::ravex_rest
