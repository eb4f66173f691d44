/*
 * Builds the shipment data sent to Safe Trace: a manifest whose orders each hold the boxes shipped
 * and the boning and slaughter entries behind them. One query picks the manifest's enabled orders,
 * a second reads an order's boxes, and the PCP tables named by those boxes then drive a larger
 * query, assembled from text parts, that traces back to the slaughter. That last step reads local
 * slaughter records and, when a unit's database link is found for the order, the records of that
 * database too. Rows are copied into the structures through a small reader that looks columns up
 * by name. CriaRomaneioSafeTrace turns a failure anywhere along this path into a single error
 * type.
 */
#include "integrations/rules/safetrace/DadosSafeTrace.h"

#include <QHash>
#include <QStringList>

#include "platform/data/Session.h"

namespace safetrace {

namespace {

// One enabled customer enables every customer of its head office's tax id.
const char* const kGrupoHabilitado =
    " EXISTS (SELECT 1 FROM zorva_fin.cliente cl2"
    "          WHERE coalesce(cl2.ativo_safe_trace, 0) = 1"
    "            AND coalesce(cl2.cgc_matriz, cl2.cgc) = coalesce(cl.cgc_matriz, cl.cgc))";

// Shared by PedidosSafeTrace and MontaRomaneioSafeTrace, so both see the same orders for the same
// arguments. With $2 = 0 the CASE compares the order number with itself, which keeps the whole
// manifest; with $2 = 501 order 501 alone remains, and still only if it sits in manifest $1. The
// callers read columns 0 to 2 by position, so their order must not change. %1 takes
// kGrupoHabilitado, which relies on the alias cl.
const char* const kPedidos =
    "SELECT pd.sequencial_pedido, p.destinatario_safe_trace, e.sif,"
    "       count(pd.sequencial_pedido) OVER () AS qtde_reg"
    "  FROM zorva_ven.pedido pd"
    "  JOIN zorva_fin.cliente cl ON cl.codigo_cliente = pd.codigo_cliente"
    "  JOIN zorva_ven.parametros p ON p.codigo_empresa = pd.codigo_empresa"
    "  JOIN zorva_fis.empresa e ON e.codigo_empresa = pd.codigo_empresa"
    " WHERE coalesce(p.integra_safe_trace, 0) = 1 AND %1"
    "   AND pd.sequencial_romaneio = $1"
    "   AND pd.sequencial_pedido = CASE WHEN $2 = 0 THEN pd.sequencial_pedido ELSE $2 END"
    " ORDER BY pd.sequencial_pedido";

// Weights with three decimals, "," grouping and "." as decimal point, whatever the
// server's locale ("1,234.500").
#define PESO(x) "trim(to_char(" x ", '9,990.000'))"

// Gives one row per box and per output invoice of the order: 3 boxes and 2 invoices make 6 rows,
// and an order without an invoice gives none. The product code is the lowest EAN of type '13' for
// the company, or else the product's own bar code, cut to 13 characters. A weight of 0.5 comes out
// as "0.500". The last three columns must stay last and in this order, because
// MontaRomaneioSafeTrace finds id_lote_entrada by counting from the end.
const char* const kCaixas =
    "SELECT 2 AS codigo_arquivo, substr(pd.sequencial_pedido::text, 1, 10) AS numero_pedido,"
    "       substr(coalesce((SELECT min(pre.ean) FROM zorva_ven.produto_ean pre"
    "                         WHERE pre.sequencial_produto = pr.sequencial_produto"
    "                           AND pre.codigo_empresa = pd.codigo_empresa AND pre.padrao = '13'),"
    "                       pr.codigo_barra), 1, 13) AS codigo_produto,"
    "       substr(pr.descricao, 1, 25) AS nome_produto, " PESO("ipl.peso") " AS peso_liquido_produto,"
    "       substr(le.numero_caixa::text, 1, 15) AS id_caixa,"
    "       to_char(le.data_producao, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' AS data_desossa,"
    "       CASE WHEN le.data_abate IS NULL THEN '' ELSE to_char(le.data_abate, 'YYYY-MM-DD') || ' UTC' END AS int,"
    "       le.codigo_sif::text AS sif_frigorifico, ns.nota_saida::text AS numero_nota,"
    "       le.id_pallet_expedicao AS palete, zorva.so_numero(cl.cgc) AS cnpj_destino,"
    "       le.id_lote_entrada, le.id_tabela_pcp, count(le.id_lote_entrada) OVER () AS qtde_reg"
    "  FROM zorva_pcp.lote_entrada le"
    "  JOIN zorva_ven.item_pedido_lote ipl ON ipl.id_item_pedido_lote = le.id_item_pedido_lote"
    "  JOIN zorva_ven.item_pedido ip ON ip.sequencial_item_pedido = ipl.sequencial_item_pedido"
    "  JOIN zorva_ven.produto pr ON pr.sequencial_produto = ip.sequencial_produto"
    "  JOIN zorva_ven.pedido pd ON pd.sequencial_pedido = ip.sequencial_pedido"
    "  JOIN zorva_fin.cliente cl ON cl.codigo_cliente = pd.codigo_cliente"
    "  JOIN zorva_mat.nota_saida ns ON ns.sequencial_pedido = pd.sequencial_pedido"
    " WHERE %1 AND pd.sequencial_pedido = $1"
    " ORDER BY le.id_lote_entrada, ns.sequencial_nota_saida";

// The raw material of a box when the plant keeps no slaughter records: its batch's
// production order, or the reception item it came in by.
const char* const kMateriaPrima =
    "SELECT CASE WHEN coalesce(le.data_abate, op.data_abate) IS NULL THEN ''"
    "            ELSE to_char(coalesce(le.data_abate, op.data_abate), 'YYYY-MM-DD') || ' UTC' END"
    "         AS int_materia_prima, op.sif"
    "  FROM zorva_pcp.lote_entrada le"
    "  JOIN zorva_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le.id_tabela_pcp"
    "  JOIN zorva_pcp.ordem_producao op ON op.id_tabela_pcp = tp.id_tabela_pcp"
    " WHERE le.id_item_recepcao_produto IS NULL AND le.id_lote_entrada = $1"
    " UNION ALL "
    "SELECT CASE WHEN coalesce(le.data_abate, irp.data_abate) IS NULL THEN ''"
    "            ELSE to_char(coalesce(le.data_abate, irp.data_abate), 'YYYY-MM-DD') || ' UTC' END,"
    "       irp.sif"
    "  FROM zorva_pcp.lote_entrada le"
    "  JOIN zorva_ven.item_recepcao_produto irp"
    "    ON irp.id_item_recepcao_produto = le.id_item_recepcao_produto"
    " WHERE le.id_lote_entrada = $1";

// The units whose database links hold the slaughter of the order's batches: batches cut
// from smaller cuts received from a unit, and boned halves received from one.
const char* const kLinks =
    "SELECT DISTINCT dblink FROM ("
    " SELECT u.dblink"
    "   FROM zorva_ven.item_pedido ip"
    "   JOIN zorva_ven.item_pedido_lote ipl ON ipl.sequencial_item_pedido = "
    "ip.sequencial_item_pedido"
    "   JOIN zorva_pcp.lote_entrada le ON le.id_item_pedido_lote = ipl.id_item_pedido_lote"
    "   JOIN zorva_pcp.ordem_producao op ON op.id_tabela_pcp = le.id_tabela_pcp"
    "   JOIN zorva_pec.pesagem_desossa pd ON pd.id_ordem_producao = op.id_ordem_producao"
    "    AND pd.id_registro_abate IS NULL"
    "   JOIN zorva_pcp.lote_entrada lcmenor ON lcmenor.id_lote_entrada = pd.id_lote_entrada"
    "   JOIN zorva_pcp.ordem_producao opcmenor ON opcmenor.id_tabela_pcp = lcmenor.id_tabela_pcp"
    "   JOIN zorva_pec.pesagem_desossa pdcmenor ON pdcmenor.id_ordem_producao = "
    "opcmenor.id_ordem_producao"
    "   JOIN zorva_pcp.lote_entrada leq ON leq.id_lote_entrada = pdcmenor.id_lote_entrada"
    "   JOIN zorva_ven.consistencia_item_recepcao cr"
    "     ON cr.id_item_recepcao_produto = leq.id_item_recepcao_produto"
    "   JOIN zorva.unidade u ON u.codigo_empresa = cr.codigo_empresa_origem"
    "  WHERE ip.sequencial_pedido = $1 AND u.dblink IS NOT NULL"
    " UNION "
    " SELECT u.dblink"
    "   FROM zorva_ven.item_pedido ip"
    "   JOIN zorva_ven.item_pedido_lote ipl ON ipl.sequencial_item_pedido = "
    "ip.sequencial_item_pedido"
    "   JOIN zorva_pcp.lote_entrada le_acabado ON le_acabado.id_item_pedido_lote = "
    "ipl.id_item_pedido_lote"
    "   JOIN zorva_pcp.tabela_pcp tp ON tp.id_tabela_pcp = le_acabado.id_tabela_pcp"
    "   JOIN zorva_pcp.familia f ON f.id_familia = tp.id_familia"
    "   JOIN zorva_pcp.ordem_producao op ON op.id_tabela_pcp = tp.id_tabela_pcp"
    "   JOIN zorva_pec.pesagem_desossa pd ON pd.id_ordem_producao = op.id_ordem_producao"
    "    AND pd.id_registro_abate IS NOT NULL"
    "   JOIN zorva_pcp.lote_entrada le ON le.id_lote_entrada = pd.id_lote_entrada"
    "   JOIN zorva_pcp.quarteio q ON q.id_lote_entrada = le.id_lote_entrada"
    "   JOIN zorva_ven.consistencia_item_recepcao cr"
    "     ON cr.id_item_recepcao_produto = le.id_item_recepcao_produto"
    "   JOIN zorva.unidade u ON u.codigo_empresa = cr.codigo_empresa_origem"
    "  WHERE ip.sequencial_pedido = $1 AND u.dblink IS NOT NULL) x"
    " ORDER BY 1";

// The slaughter side of an entry, by slaughter record: batch, carcass, the plant that
// slaughtered, the farm and its owner, the producer's invoice, the GTA and the species'
// group. `proprietario`: the owner is the purchase order's (smaller cuts) rather than
// the farm's. Every column as text, so that it reads the same over a link.
QString abate(bool proprietario) {
  // The SELECT ends without a WHERE so that it can serve as a subquery or have a filter appended,
  // as abateRemoto does. It must not contain a percent sign of its own, since the remote variant
  // passes through PostgreSQL's format(). The max() subqueries reduce several invoices, GTAs or
  // species groups of one purchase order to a single value, so they do not multiply rows. With
  // `proprietario` the postal code and city joins are inner and drop a farm lacking either;
  // otherwise they are LEFT and the farm stays with empty location columns.
  return QStringLiteral(
             "SELECT ra.id_registro_abate::text AS id_registro_abate,"
             "       to_char(la.data, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' AS data_abate,"
             "       la.sequencia::text AS lote_abate, ra.sequencia_abate::text AS "
             "sequencial_abate_lote,"
             "       ra.sexo::text AS sexo, ra.numero_dentes::text AS qtde_dentes,"
             "       qc.descricao::text AS acabamento, cp.peso1::text AS peso1, cp.peso2::text AS "
             "peso2,"
             "       e.sif::text AS sif_frigorifico, e.razao_social::text AS "
             "razao_social_frigorifico,"
             "       zorva.so_numero(e.cgc) AS cnpj_frigorifico, e.uf::text AS uf_frigorifico,"
             "       e.cidade::text AS municipio_frigorifico, prr.descricao::text AS "
             "nome_propriedade,"
             "       (CASE WHEN prr.cnpj_propriedade IS NULL THEN et.nome ELSE prr.descricao "
             "END)::text"
             "         AS razao_social_propriedade,"
             "       zorva.so_numero(coalesce(prr.cnpj_propriedade, et.cnpj_cpf)) AS "
             "cnpj_propriedade,"
             "       cd.uf::text AS uf_propriedade, prr.nirf::text AS nirf_propriedade,"
             "       cd.descricao::text AS municipio_propriedade, cd.latitude::text AS "
             "latitude_propriedade,"
             "       cd.longitude::text AS longitude_propriedade, prr.numero_car::text AS car,"
             "       prr.id_propriedade_rural::text AS codigo_propriedade,"
             "       (SELECT max(nfp.numero_nota_fiscal_produtor) FROM "
             "zorva_pec.nota_fiscal_produtor nfp"
             "         WHERE nfp.id_ordem_compra_gado IN (SELECT rg.id_ordem_compra_gado"
             "                 FROM zorva_pec.recebimento_gado rg"
             "                WHERE rg.id_ordem_compra_gado = oc.id_ordem_compra_gado))::text AS "
             "nf_propriedade,"
             "       (SELECT max(g.numero_gta) FROM zorva_pec.gta g"
             "          JOIN zorva_pec.recebimento_gado rg ON rg.id_recebimento_gado = "
             "g.id_recebimento_gado"
             "         WHERE rg.id_ordem_compra_gado = oc.id_ordem_compra_gado)::text AS gta,"
             "       (SELECT max(ge.descricao) FROM zorva_pec.recebimento_gado rg"
             "          JOIN zorva_pec.item_recebimento_gado irg ON irg.id_recebimento_gado = "
             "rg.id_recebimento_gado"
             "          JOIN zorva_pec.especie_gado eg ON eg.id_especie_gado = irg.id_especie_gado"
             "          JOIN zorva_pec.grupo_especie ge ON ge.id_grupo_especie = "
             "eg.id_grupo_especie"
             "         WHERE rg.id_ordem_compra_gado = oc.id_ordem_compra_gado)::text AS "
             "tipo_proteina"
             "  FROM zorva_pec.registro_abate ra"
             "  JOIN zorva_fis.empresa e ON e.codigo_empresa = ra.codigo_empresa"
             "  JOIN zorva_pec.carcaca_pesagem cp ON cp.id_carcaca_pesagem = ra.id_carcaca_pesagem"
             "  JOIN zorva_pec.qualidade_carcaca qc ON qc.id_qualidade_carcaca = "
             "cp.id_qualidade_carcaca"
             "  JOIN zorva_pec.lote_abate la ON la.id_lote_abate = ra.id_lote_abate"
             "  JOIN zorva_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = "
             "la.id_ordem_compra_gado"
             "  JOIN zorva_pec.propriedade_rural prr ON prr.id_propriedade_rural = "
             "oc.id_propriedade_rural"
             "  JOIN zorva_ven.entidade et ON et.id_entidade = %1"
             "  %2 JOIN zorva_fin.cep cep ON cep.cep = prr.cep"
             "  %2 JOIN zorva_fin.cidade cd ON cd.id_cidade = cep.codigo_cidade")
      .arg(proprietario ? QStringLiteral("oc.id_entidade_proprietario")
                        : QStringLiteral("prr.id_entidade"),
           proprietario ? QString() : QStringLiteral("LEFT"));
}

// dblink returns untyped records, so the query has to declare their columns. They are matched by
// position with the SELECT list of abate(): a column added, removed or moved there needs the same
// change here, and each must remain text.
const char* const kColunasAbate =
    "id_registro_abate text, data_abate text, lote_abate text, sequencial_abate_lote text,"
    " sexo text, qtde_dentes text, acabamento text, peso1 text, peso2 text, sif_frigorifico text,"
    " razao_social_frigorifico text, cnpj_frigorifico text, uf_frigorifico text,"
    " municipio_frigorifico text, nome_propriedade text, razao_social_propriedade text,"
    " cnpj_propriedade text, uf_propriedade text, nirf_propriedade text,"
    " municipio_propriedade text, latitude_propriedade text, longitude_propriedade text,"
    " car text, codigo_propriedade text, nf_propriedade text, gta text, tipo_proteina text";

// The columns of an entry; `pd` is the boning record and `op` the production order of
// the PCP table it names, `lr` the batch of the reception item.
QString colunasEntrada(const char* op, const char* pd, const char* lr) {
  // The caller's FROM must also provide the aliases ab (slaughter), q (quartering), f (family) and
  // le (the batch whose SIF becomes sif_desossa). The hot carcass weight follows the half: banda 1
  // takes peso1 and any other value takes peso2, so banda 2 with peso2 = 131.5 gives "131.500".
  // Note that numero_pedido carries a PCP table id here, not an order number. The parts are joined
  // by UNION ALL, so sharing this list keeps their columns aligned.
  return QStringLiteral(
             "1 AS codigo_arquivo, %1.id_tabela_pcp::text AS numero_pedido, ab.data_abate,"
             " ab.lote_abate, ab.sequencial_abate_lote, ab.sexo, q.banda::text AS banda,"
             " ab.qtde_dentes, ab.acabamento,"
             " " PESO("(CASE WHEN q.banda = 1 THEN ab.peso1 ELSE ab.peso2 END)::numeric") " AS peso_carcaca_quente,"
             " to_char(%2.data_movimento, 'YYYY-MM-DD HH24:MI:SS') || ' UTC' AS data_desossa,"
             " %2.id_pesagem_desossa::text AS lote_desossa, f.descricao AS nome_quarto,"
             " ab.sif_frigorifico, ab.razao_social_frigorifico, ab.cnpj_frigorifico, ab.uf_frigorifico,"
             " ab.municipio_frigorifico, ab.nome_propriedade, ab.razao_social_propriedade,"
             " ab.cnpj_propriedade, ab.uf_propriedade, ab.nirf_propriedade, ab.municipio_propriedade,"
             " ab.latitude_propriedade, ab.longitude_propriedade, ab.car,"
             " ab.codigo_propriedade, ab.nf_propriedade, ab.gta, le.codigo_sif::text AS sif_desossa,"
             " ab.tipo_proteina, %3.id_item_recepcao_produto::text AS id_item_recepcao_produto")
      .arg(QLatin1String(op), QLatin1String(pd), QLatin1String(lr));
}

// Part A: boning of the PCP tables joined to the slaughter of the quartered halves, the
// slaughter side given as a FROM item named ab.
QString parteA(const QString& ladoAbate) {
  // Both placeholders are filled in one arg() call, so percent signs inside `ladoAbate`, such as
  // the %L of abateRemoto, are not taken for placeholders of this text. The slaughter id is cast
  // to text for the join because abate() delivers every column as text. $1 is an array literal of
  // PCP table ids; an empty one, "{}", matches nothing.
  return QStringLiteral(
             "SELECT DISTINCT %1"
             "  FROM zorva_pcp.tabela_pcp tp"
             "  JOIN zorva_pcp.familia f ON f.id_familia = tp.id_familia"
             "  JOIN zorva_pcp.ordem_producao op ON op.id_tabela_pcp = tp.id_tabela_pcp"
             "  JOIN zorva_pec.pesagem_desossa pd ON pd.id_ordem_producao = op.id_ordem_producao"
             "  JOIN zorva_pcp.lote_entrada le ON le.id_lote_entrada = pd.id_lote_entrada"
             "  JOIN zorva_pcp.quarteio q ON q.id_lote_entrada = le.id_lote_entrada"
             "  JOIN %2 ON ab.id_registro_abate = q.id_registro_abate::text"
             " WHERE tp.id_tabela_pcp = ANY ($1::numeric[])")
      .arg(colunasEntrada("tp", "pd", "le"), ladoAbate);
}

// Part C: smaller cuts, boning records without a slaughter record, traced back through
// the batch they were cut from; always local.
QString parteC() {
  // The path runs from the finished PCP table to its boning records, to the batch that was cut
  // (lcmenor), to that batch's own production order and boning (opcmenor, pdcmenor), and from
  // there to the quartered half. The entry's table id, boning date and boning record therefore
  // come from the earlier boning, while le stays the finished batch and supplies sif_desossa.
  // Joining all batches of the table repeats rows, which DISTINCT folds together.
  return QStringLiteral(
             "SELECT DISTINCT %1"
             "  FROM zorva_pcp.tabela_pcp tp"
             "  JOIN zorva_pcp.familia f ON f.id_familia = tp.id_familia"
             "  JOIN zorva_pcp.ordem_producao op ON op.id_tabela_pcp = tp.id_tabela_pcp"
             "  JOIN zorva_pcp.lote_entrada le ON le.id_tabela_pcp = op.id_tabela_pcp"
             "  JOIN zorva_pec.pesagem_desossa pd ON pd.id_ordem_producao = op.id_ordem_producao"
             "   AND pd.id_registro_abate IS NULL"
             "  JOIN zorva_pcp.lote_entrada lcmenor ON lcmenor.id_lote_entrada = pd.id_lote_entrada"
             "  JOIN zorva_ven.produto pcmenor ON pcmenor.sequencial_produto = "
             "lcmenor.sequencial_produto"
             "  JOIN zorva_pcp.ordem_producao opcmenor ON opcmenor.id_tabela_pcp = "
             "lcmenor.id_tabela_pcp"
             "  JOIN zorva_pec.pesagem_desossa pdcmenor"
             "    ON pdcmenor.id_ordem_producao = opcmenor.id_ordem_producao"
             "  JOIN zorva_pcp.quarteio q ON q.id_lote_entrada = pdcmenor.id_lote_entrada"
             "  JOIN zorva_pcp.lote_entrada lmp ON lmp.id_lote_entrada = q.id_lote_entrada"
             "  JOIN (%2) ab ON ab.id_registro_abate = q.id_registro_abate::text"
             " WHERE tp.id_tabela_pcp = ANY ($1::numeric[])")
      .arg(colunasEntrada("opcmenor", "pdcmenor", "lmp"), abate(true));
}

// The slaughter side read over the link: the records of the quartered halves of the
// PCP tables, their ids sent as one quoted array literal.
QString abateRemoto() {
  // The id list is gathered by a local subquery and written into the remote text, because the
  // other database cannot see this query's tables or its $1. Ids 10 and 12 arrive there as
  // '{10,12}'::numeric[]. The coalesce turns "no ids" into an empty array instead of a null. The
  // $remoto$ quoting lets the quotes inside abate() stand undoubled, and Qt leaves %L alone
  // because no digit follows it, so format() receives it intact.
  return QStringLiteral(
             "dblink(zorva.conexao_link($2), format($remoto$%1 WHERE ra.id_registro_abate = ANY "
             "(%L::numeric[])$remoto$,"
             " (SELECT coalesce(array_agg(DISTINCT q2.id_registro_abate), '{}')::text"
             "    FROM zorva_pcp.ordem_producao op2"
             "    JOIN zorva_pec.pesagem_desossa pd2 ON pd2.id_ordem_producao = "
             "op2.id_ordem_producao"
             "    JOIN zorva_pcp.quarteio q2 ON q2.id_lote_entrada = pd2.id_lote_entrada"
             "   WHERE op2.id_tabela_pcp = ANY ($1::numeric[])))) AS ab(%2)")
      .arg(abate(false), QLatin1String(kColunasAbate));
}

// Assembles the entries query for a list of PCP tables. `comLink` decides how many parameters the
// text expects: $1 alone, or $1 and the link name as $2. The caller must bind exactly that many.
QString entradas(bool comLink) {
  // Two levels are needed because a window count is computed before DISTINCT in the same SELECT.
  // The inner one removes rows that several parts deliver alike, and the outer one then counts
  // what is left. Column names of the union come from this first part.
  QString sql = QStringLiteral(
                    "SELECT DISTINCT tmp1.*, count(1) OVER () AS qtde_reg FROM ("
                    "SELECT DISTINCT tmp.* FROM (") +
                parteA(u'(' + abate(false) + QStringLiteral(") ab"));
  // The remote part repeats part A with the other database's slaughter side, so halves slaughtered
  // there find their records. It is the sole place where $2 appears.
  if (comLink) sql += QStringLiteral(" UNION ALL ") + parteA(abateRemoto());
  // The sort columns are text. Dates still fall in time order because they are written year first,
  // but ids compare as text, so "10" precedes "9".
  sql += QStringLiteral(" UNION ALL ") + parteC() +
         QStringLiteral(
             ") tmp) tmp1 ORDER BY numero_pedido, data_desossa, lote_desossa, banda,"
             " data_abate, sequencial_abate_lote, sif_desossa");
  return sql;
}

// Reads one row of a result by column name, so that the long copies below do not depend on column
// positions. It keeps a reference to the result, which must outlive it.
class Linha {
 public:
  // Names are stored in lower case, so callers must ask in lower case. The map is rebuilt for each
  // row.
  Linha(const data::Result& r, int row) : r_(r), row_(row) {
    for (int c = 0; c < r.columnCount(); ++c) col_.insert(r.columnName(c).toLower(), c);
  }
  // `nome` has to be an alias of the query: the lookup yields 0, the first column, for a name it
  // does not hold, and no error is raised.
  QString texto(const char* nome) const { return r_.text(row_, col_.value(QLatin1String(nome))); }
  // The lenient counterpart of numero(): empty text gives 0, and so does text that is not a whole
  // number, since toInt() returns 0 when it fails.
  qint32 inteiro(const char* nome) const {
    const QString t = texto(nome).trimmed();
    return t.isEmpty() ? 0 : t.toInt();
  }
  // A 64-bit number that must be one: an empty or other text stops the gathering.
  qint64 numero(const char* nome) const {
    const QString t = texto(nome).trimmed();
    bool ok = false;
    // Bar codes of 13 digits and tax ids of 14 exceed 32 bits. Leading zeros are not kept:
    // "00012345000190" becomes 12345000190.
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
      throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido (%2)")
                                   .arg(t, QLatin1String(nome))
                                   .toStdString());
    return v;
  }

 private:
  const data::Result& r_;
  int row_;
  QHash<QString, int> col_;
};

}  // namespace

// Lists the order numbers MontaRomaneioSafeTrace would process for the same manifest, in ascending
// order. Passing 0 as `sequencialPedido` asks for all of them; the list is empty when no order is
// enabled.
QList<double> PedidosSafeTrace(data::Session& sessao, double sequencialRomaneio,
                               double sequencialPedido) {
  const data::Result r =
      sessao.exec(QString::fromLatin1(kPedidos).arg(QLatin1String(kGrupoHabilitado)),
                  {{qlonglong(sequencialRomaneio)}, {qlonglong(sequencialPedido)}});
  QList<double> lista;
  for (int i = 0; i < r.rowCount(); ++i) lista << r.value(i, 0).toDouble();
  return lista;
}

// Appends to `rom` without clearing it, and after an exception `rom` keeps the orders finished so
// far. The order number comes before the manifest here, the reverse of PedidosSafeTrace; both are
// doubles, so the compiler will not notice a swap.
void MontaRomaneioSafeTrace(data::Session& sessao, romaneio& rom, double sequencialPedido,
                            double sequencialRomaneio) {
  // Decided once per call: a plant with at least one slaughter record takes slaughter date and SIF
  // from the box row itself, and one with none looks them up through kMateriaPrima.
  const bool abateLocal =
      sessao.exec(QStringLiteral(" SELECT COUNT(1)QTDE FROM ZORVA_PEC.REGISTRO_ABATE "))
          .value(0, 0)
          .toLongLong() > 0;
  // The bound values follow the placeholders, manifest first and order second, not the order of
  // this function's parameters.
  const data::Result ped =
      sessao.exec(QString::fromLatin1(kPedidos).arg(QLatin1String(kGrupoHabilitado)),
                  {{qlonglong(sequencialRomaneio)}, {qlonglong(sequencialPedido)}});
  for (int i = 0; i < ped.rowCount(); ++i) {
    pedido p;
    const qlonglong numero = ped.value(i, 0).toLongLong();
    p.numeroPedido = QString::number(numero);
    p.sifFrigorifico = ped.text(i, 2);
    p.emailRetorno = ped.text(i, 1);
    p.siglaWebService = QStringLiteral("SAFETRACE");

    const data::Result cx =
        sessao.exec(QString::fromLatin1(kCaixas).arg(QLatin1String(kGrupoHabilitado)), {{numero}});
    // PCP table ids of the boxes, one per row, so repeats and empty texts can occur; the entries
    // query starts from them.
    QStringList ids;
    for (int j = 0; j < cx.rowCount(); ++j) {
      const Linha l(cx, j);
      caixa c;
      c.codigoArquivo = l.inteiro("codigo_arquivo");
      c.numeroPedido = l.texto("numero_pedido");
      // numero() throws on an empty or non-numeric bar code, which ends the gathering for the
      // whole manifest, not just for this box. The customer's tax id below follows the same rule.
      c.codigoProduto = l.numero("codigo_produto");
      c.nomeProduto = l.texto("nome_produto");
      c.pesoLiquidoProduto = l.texto("peso_liquido_produto");
      c.idCaixa = l.texto("id_caixa");
      c.dataDesossa = l.texto("data_desossa");
      loteDesossa lote;
      if (abateLocal) {
        lote.inter = l.texto("int");
        c.sifFrigorifico = l.texto("sif_frigorifico");
      } else {
        // The batch id is the third column from the end: kCaixas has 15 columns, so index 12. This
        // costs one extra query per box.
        const data::Result mp = sessao.exec(QLatin1String(kMateriaPrima),
                                            {{cx.value(j, cx.columnCount() - 3).toLongLong()}});
        // Only the first row is used. A batch matches one half of the UNION, depending on whether
        // it has a reception item. Without a row, both fields keep the values they were
        // constructed with.
        if (mp.rowCount() > 0) {
          lote.inter = mp.text(0, 0);
          c.sifFrigorifico = mp.text(0, 1);
        }
      }
      // Copied after the branch because either side may fill lote.inter.
      c.loteDesossa = lote;
      c.numeroNota = l.texto("numero_nota");
      c.palete = l.texto("palete");
      c.cnpjDestino = l.numero("cnpj_destino");
      p.caixas.push_back(std::move(c));
      ids << l.texto("id_tabela_pcp");
    }

    // An order without boxes has no PCP tables to trace, so the link and entries queries are
    // skipped.
    if (!p.caixas.empty()) {
      const data::Result lk = sessao.exec(QLatin1String(kLinks), {{numero}});
      const bool comLink = lk.rowCount() > 0;
      // Empty ids are left out because "{,102}" is not a valid array literal. Ids 101 and 102 give
      // "{101,102}" and none give "{}". Repeated ids do no harm inside ANY.
      QStringList presentes;
      for (const QString& id : ids)
        if (!id.isEmpty()) presentes << id;
      const QString array = u'{' + presentes.join(u',') + u'}';
      QVector<data::BoundValue> valores{{array}};
      // Supplies $2, and must be appended under the same condition that entradas() receives. The
      // ORDER BY in kLinks makes the choice of the first row repeatable.
      if (comLink) valores.append({lk.text(0, 0)});
      const data::Result en = sessao.exec(entradas(comLink), valores);
      for (int j = 0; j < en.rowCount(); ++j) {
        const Linha l(en, j);
        entrada e;
        e.codigoArquivo = l.inteiro("codigo_arquivo");
        e.numeroPedido = l.texto("numero_pedido");
        e.dataAbate = l.texto("data_abate");
        e.loteAbate = l.texto("lote_abate");
        e.sequencialAbateLote = l.texto("sequencial_abate_lote");
        e.sexo = l.texto("sexo");
        e.idBanda = l.texto("banda");
        // A missing tooth count becomes 0, whereas the two tax ids further down must be present
        // and numeric or the gathering stops.
        e.qtdeDentes = l.inteiro("qtde_dentes");
        e.acabamento = l.texto("acabamento");
        e.pesoCarcacaQuente = l.texto("peso_carcaca_quente");
        e.dataDesossa = l.texto("data_desossa");
        e.loteDesossa = l.texto("lote_desossa");
        e.nomeQuarto = l.texto("nome_quarto");
        e.sifFrigorifico = l.texto("sif_frigorifico");
        e.razaosocialFrigorifico = l.texto("razao_social_frigorifico");
        e.cnpjFrigorifico = l.numero("cnpj_frigorifico");
        e.ufFrigorifico = l.texto("uf_frigorifico");
        e.municipioFrigorifico = l.texto("municipio_frigorifico");
        e.nomePropriedade = l.texto("nome_propriedade");
        e.razaoSocialPropriedade = l.texto("razao_social_propriedade");
        // The query has already fallen back to the owner's tax id when the farm has none, so this
        // fails when neither yields digits.
        e.cnpjPropriedade = l.numero("cnpj_propriedade");
        e.ufPropriedade = l.texto("uf_propriedade");
        e.nirfPropriedade = l.texto("nirf_propriedade");
        e.municipioPropriedade = l.texto("municipio_propriedade");
        e.latitudePropriedade = l.texto("latitude_propriedade");
        e.longitudePropriedade = l.texto("longitude_propriedade");
        e.CAR = l.texto("car");
        e.codPropriedade = l.texto("codigo_propriedade");
        e.nfPropriedade = l.texto("nf_propriedade");
        e.GTA = l.texto("gta");
        e.sifDesossa = l.texto("sif_desossa");
        // This belongs to the order rather than to the entry: each row overwrites it, so the last
        // row in the query's sort order decides.
        p.tipoProteina = l.texto("tipo_proteina");
        p.entradas.push_back(std::move(e));
      }
    }
    // Reached for every selected order, including one with no boxes or no entries, so the manifest
    // lists them all.
    rom.pedidos.push_back(std::move(p));
  }
}

// The entry point that yields either a complete manifest or an ErroSafeTrace. A manifest with no
// enabled orders is not an error and comes back without orders.
romaneio CriaRomaneioSafeTrace(data::Session& sessao, double sequencialPedido,
                               double sequencialRomaneio) {
  romaneio r;
  try {
    // Filled into a local object, so a partly gathered manifest is discarded when an exception
    // leaves this function.
    MontaRomaneioSafeTrace(sessao, r, sequencialPedido, sequencialRomaneio);
  } catch (const std::exception& e) {
    // The original message is kept after the prefix, so the name of the column that numero()
    // rejected still reaches the caller. Text is converted from and back to UTF-8 to preserve the
    // accents.
    throw ErroSafeTrace((QStringLiteral("Erro na geração dos dados de Integração Safe Trace: ") +
                         QString::fromUtf8(e.what()))
                            .toStdString());
  }
  return r;
}

}  // namespace safetrace
