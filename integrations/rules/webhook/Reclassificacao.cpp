/*
 * Builds the JSON document of a reclassification and hands it to the webhook connection. Posting
 * first asks whether the resource is enabled, then has the document built: the type picks a pair
 * of statements, the header runs before the items with the same key, and both results become
 * ordered JSON spliced into the common head. An empty document means there is nothing to send, and
 * only a separate output text tells a missing product pair from the other empty cases. That text
 * has to be looked at before the document itself. Standard exceptions raised on the way while
 * posting come back as the returned text.
 */
#include "integrations/rules/webhook/Reclassificacao.h"

#include <memory>

#include "integrations/rules/registro/RegistroIntegracao.h"
#include "integrations/rules/webhook/ConexaoWebhook.h"
#include "integrations/rules/webhook/ConversorDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace webhooks {

namespace {

// The documents of each type, by their key: the header (company, date and document,
// ordered by date; a load has one row per order, the first one heads the document) and
// the product pairs, origin against destination, grouped by warehouse; pairs of one
// product on both sides are no reclassification and are left out.
struct Instrucoes {
  // Compared exactly, so "FAT" finds its entry while "fat" or "FAT " finds none.
  const char* tipo;
  // No row means no document. The column aliases become the first members of "dados", in the order
  // they are selected, so renaming or moving one changes what the partner receives.
  const char* cabecalho;
  // The eight aliases are the same in each entry and become the members of each element of
  // "itens". A new type has to select the same names in the same order to keep one document
  // layout.
  const char* itens;
};

// Both statements of an entry must name their parameter :id_reclassificacao, the one name abre
// binds. The headers do not test that the two products differ, but the item statements do, so a
// header can exist without items: a load whose boxes all carry the product of their stock entry
// has a header and no pair, and ends in the "Não foi encontrado o item" text. In "NF" the quantity
// is summed per received item: three items of a product shipped in compositions, whose composition
// holds quantities 2 and 3, count 3 x 5 = 15.
const Instrucoes kInstrucoes[] = {
    // A load ("FAT"): the boxes' product (origin) against the product of the stock entry
    // the order item came from (destination), over every order of the load.
    {"FAT",
     "SELECT p.codigo_empresa, CAST(p.data_emissao AS timestamp) AS data,"
     "       'ROM' || p.sequencial_romaneio AS documento"
     "  FROM zorva_ven.pedido p"
     " WHERE p.sequencial_romaneio = :id_reclassificacao"
     "   AND EXISTS (SELECT 1 FROM zorva_ven.item_pedido i"
     "                 JOIN zorva_ven.conta_corrente_estoque cc"
     "                   ON cc.sequencial_conta_corrente = i.sequencial_conta_corrente_entrada"
     "                  AND cc.operacao = 'E'"
     "                 JOIN zorva_ven.produto pr ON pr.sequencial_produto = cc.sequencial_produto"
     "                 JOIN zorva_mat.material m ON m.codigo_material = pr.codigo_material"
     "                  AND m.codigo_tipo_item_efd IS NOT NULL"
     "                 JOIN zorva_ven.item_pedido_lote l"
     "                   ON l.sequencial_item_pedido = i.sequencial_item_pedido"
     "                WHERE i.sequencial_pedido = p.sequencial_pedido)"
     " ORDER BY data, documento",
     "SELECT po.codigo_produto AS codigo_produto_origem,"
     "       l.codigo_almoxarifado AS codigo_almoxarifado_origem,"
     "       CAST(' ' AS text) AS id_endereco_origem,"
     "       pd.codigo_produto AS codigo_produto_destino,"
     "       l.codigo_almoxarifado AS codigo_almoxarifado_destino,"
     "       CAST(' ' AS text) AS id_endereco_destino,"
     "       count(*) AS quantidade, sum(l.peso) AS peso"
     "  FROM zorva_ven.pedido p"
     "  JOIN zorva_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido"
     "  JOIN zorva_ven.conta_corrente_estoque cc"
     "    ON cc.sequencial_conta_corrente = i.sequencial_conta_corrente_entrada AND cc.operacao = "
     "'E'"
     "  JOIN zorva_ven.produto pd ON pd.sequencial_produto = cc.sequencial_produto"
     "  JOIN zorva_mat.material m ON m.codigo_material = pd.codigo_material"
     "   AND m.codigo_tipo_item_efd IS NOT NULL"
     "  JOIN zorva_ven.item_pedido_lote l ON l.sequencial_item_pedido = i.sequencial_item_pedido"
     "  JOIN zorva_ven.produto po ON po.sequencial_produto = l.sequencial_produto"
     " WHERE p.sequencial_romaneio = :id_reclassificacao"
     "   AND po.codigo_produto <> pd.codigo_produto"
     " GROUP BY po.codigo_produto, pd.codigo_produto, l.codigo_almoxarifado"
     " ORDER BY po.codigo_produto, pd.codigo_produto"},

    // A cutting table ("OP"): the product of the table's production orders (origin)
    // against the product of each table item (destination), counted by the items' input
    // batches.
    {"OP",
     "SELECT t.codigo_empresa, t.data_criacao AS data, 'OP' || t.id_tabela_pcp AS documento"
     "  FROM zorva_pcp.tabela_pcp t"
     " WHERE t.id_tabela_pcp = :id_reclassificacao AND t.operacao = 'C'"
     "   AND EXISTS (SELECT 1 FROM zorva_pcp.ordem_producao op"
     "                 JOIN zorva_ven.produto po ON po.sequencial_produto = op.sequencial_produto"
     "                 JOIN zorva_mat.material m ON m.codigo_material = po.codigo_material"
     "                  AND m.codigo_tipo_item_efd IS NOT NULL"
     "                WHERE op.id_tabela_pcp = t.id_tabela_pcp)"
     "   AND EXISTS (SELECT 1 FROM zorva_pcp.item_tabela_pcp it"
     "                 JOIN zorva_pcp.lote_entrada l ON l.id_item_tabela_pcp = "
     "it.id_item_tabela_pcp"
     "                WHERE it.id_tabela_pcp = t.id_tabela_pcp)"
     " ORDER BY data, documento",
     "SELECT po.codigo_produto AS codigo_produto_origem,"
     "       l.codigo_almoxarifado AS codigo_almoxarifado_origem,"
     "       CAST(' ' AS text) AS id_endereco_origem,"
     "       pd.codigo_produto AS codigo_produto_destino,"
     "       l.codigo_almoxarifado AS codigo_almoxarifado_destino,"
     "       CAST(' ' AS text) AS id_endereco_destino,"
     "       count(*) AS quantidade, sum(l.peso) AS peso"
     "  FROM zorva_pcp.tabela_pcp t"
     "  JOIN zorva_pcp.ordem_producao op ON op.id_tabela_pcp = t.id_tabela_pcp"
     "  JOIN zorva_ven.produto po ON po.sequencial_produto = op.sequencial_produto"
     "  JOIN zorva_mat.material m ON m.codigo_material = po.codigo_material"
     "   AND m.codigo_tipo_item_efd IS NOT NULL"
     "  JOIN zorva_pcp.item_tabela_pcp it ON it.id_tabela_pcp = t.id_tabela_pcp"
     "  JOIN zorva_ven.produto pd ON pd.sequencial_produto = it.sequencial_produto"
     "  JOIN zorva_pcp.lote_entrada l ON l.id_item_tabela_pcp = it.id_item_tabela_pcp"
     " WHERE t.id_tabela_pcp = :id_reclassificacao AND t.operacao = 'C'"
     "   AND po.codigo_produto <> pd.codigo_produto"
     " GROUP BY po.codigo_produto, pd.codigo_produto, l.codigo_almoxarifado"
     " ORDER BY po.codigo_produto, pd.codigo_produto"},

    // An incoming invoice ("NF"): each item of the invoice's receptions (same number,
    // series and supplier entity) whose product is, as parent or child, in a composition
    // whose parent's material the invoice brought. The origin is the highest such parent
    // material, the destination the received product's material; a product shipped only
    // in compositions counts its composition's quantities, a product whose shipped
    // quantity is not counted counts one, any other its quantity (one when it has none).
    {"NF",
     "SELECT n.codigo_empresa, CAST(n.data_entrada AS timestamp) AS data,"
     "       'NE' || n.sequencial_nota_entrada AS documento"
     "  FROM zorva_mat.nota_entrada n"
     " WHERE n.sequencial_nota_entrada = :id_reclassificacao"
     "   AND EXISTS (SELECT 1 FROM zorva_mat.fornecedor f"
     "                 JOIN zorva_ven.recepcao_produto r ON r.id_entidade = f.id_entidade"
     "                 JOIN zorva_ven.item_recepcao_produto ir"
     "                   ON ir.id_recepcao_produto = r.id_recepcao_produto"
     "                 JOIN zorva_ven.composicao k"
     "                   ON ir.sequencial_produto IN (k.sequencial_produto, "
     "k.sequencial_produto_filho)"
     "                 JOIN zorva_ven.produto pp ON pp.sequencial_produto = k.sequencial_produto"
     "                 JOIN zorva_mat.item_entrada ie"
     "                   ON ie.sequencial_nota_entrada = n.sequencial_nota_entrada"
     "                  AND ie.codigo_material = pp.codigo_material"
     "                WHERE f.codigo_fornecedor = n.codigo_fornecedor"
     "                  AND r.nota_entrada = n.nota_entrada"
     "                  AND r.serie IS NOT DISTINCT FROM n.serie)"
     " ORDER BY data, documento",
     "SELECT CAST(o.material AS text) AS codigo_produto_origem,"
     "       ir.codigo_almoxarifado AS codigo_almoxarifado_origem,"
     "       CAST(' ' AS text) AS id_endereco_origem,"
     "       CAST(pr.codigo_material AS text) AS codigo_produto_destino,"
     "       ir.codigo_almoxarifado AS codigo_almoxarifado_destino,"
     "       CAST(' ' AS text) AS id_endereco_destino,"
     "       sum(CASE WHEN pr.romaneio_composicao = 1"
     "                THEN (SELECT coalesce(sum(c.quantidade), 0) FROM zorva_ven.composicao c"
     "                       WHERE c.sequencial_produto = pr.sequencial_produto)"
     "                WHEN coalesce(pr.apuracao_quantidade_expedida, 0) = 0 THEN 1"
     "                ELSE coalesce(nullif(ir.quantidade, 0), 1) END) AS quantidade,"
     "       sum(ir.peso) AS peso"
     "  FROM zorva_mat.nota_entrada n"
     "  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
     "  JOIN zorva_ven.recepcao_produto r ON r.id_entidade = f.id_entidade"
     "   AND r.nota_entrada = n.nota_entrada AND r.serie IS NOT DISTINCT FROM n.serie"
     "  JOIN zorva_ven.item_recepcao_produto ir ON ir.id_recepcao_produto = r.id_recepcao_produto"
     "  JOIN zorva_ven.produto pr ON pr.sequencial_produto = ir.sequencial_produto"
     "  CROSS JOIN LATERAL ("
     "    SELECT max(pp.codigo_material) AS material"
     "      FROM zorva_ven.composicao k"
     "      JOIN zorva_ven.produto pp ON pp.sequencial_produto = k.sequencial_produto"
     "     WHERE pr.sequencial_produto IN (k.sequencial_produto, k.sequencial_produto_filho)"
     "       AND EXISTS (SELECT 1 FROM zorva_mat.item_entrada ie"
     "                    WHERE ie.sequencial_nota_entrada = n.sequencial_nota_entrada"
     "                      AND ie.codigo_material = pp.codigo_material)) o"
     " WHERE n.sequencial_nota_entrada = :id_reclassificacao AND o.material IS NOT NULL"
     "   AND CAST(o.material AS text) <> CAST(pr.codigo_material AS text)"
     " GROUP BY 1, 2, 4"
     " ORDER BY 1, 4"},

    // A boning ("EP", by the table's key): the composition children of the product of
    // each production order weighed at the boning (origin, the child's material) against
    // that product (destination), counted by the weighings, where the child left the
    // stock for the table and the weighing in a reclassification movement.
    {"EP",
     "SELECT t.codigo_empresa, t.data_criacao AS data, 'EP' || t.id_tabela_pcp AS documento"
     "  FROM zorva_pcp.tabela_pcp t"
     " WHERE t.id_tabela_pcp = :id_reclassificacao"
     "   AND EXISTS (SELECT 1 FROM zorva_pcp.ordem_producao op"
     "                 JOIN zorva_pec.pesagem_desossa pd ON pd.id_ordem_producao = "
     "op.id_ordem_producao"
     "                 JOIN zorva_ven.composicao k ON k.sequencial_produto = op.sequencial_produto"
     "                WHERE op.id_tabela_pcp = t.id_tabela_pcp)"
     " ORDER BY data, documento",
     "SELECT CAST(fi.codigo_material AS text) AS codigo_produto_origem,"
     "       p.codigo_almoxarifado AS codigo_almoxarifado_origem,"
     "       CAST(' ' AS text) AS id_endereco_origem,"
     "       CAST(p.codigo_produto AS text) AS codigo_produto_destino,"
     "       p.codigo_almoxarifado AS codigo_almoxarifado_destino,"
     "       CAST(' ' AS text) AS id_endereco_destino,"
     "       count(*) AS quantidade, sum(pd.peso) AS peso"
     "  FROM zorva_pcp.ordem_producao op"
     "  JOIN zorva_pec.pesagem_desossa pd ON pd.id_ordem_producao = op.id_ordem_producao"
     "  JOIN zorva_ven.produto p ON p.sequencial_produto = op.sequencial_produto"
     "  JOIN zorva_ven.composicao k ON k.sequencial_produto = p.sequencial_produto"
     "  JOIN zorva_ven.produto fi ON fi.sequencial_produto = k.sequencial_produto_filho"
     " WHERE op.id_tabela_pcp = :id_reclassificacao"
     "   AND EXISTS (SELECT 1 FROM zorva_ven.conta_corrente_estoque cc"
     "                 JOIN zorva_ven.tipo_movimento tm"
     "                   ON tm.codigo_tipo_movimento = cc.codigo_tipo_movimento"
     "                  AND tm.classificacao = 'R'"
     "                WHERE cc.sequencial_produto = fi.sequencial_produto AND cc.operacao = 'S'"
     "                  AND cc.quantidade > 0 AND cc.peso > 0"
     "                  AND cc.id_tabela_pcp = op.id_tabela_pcp"
     "                  AND cc.id_pesagem_desossa = pd.id_pesagem_desossa)"
     "   AND CAST(fi.codigo_material AS text) <> CAST(p.codigo_produto AS text)"
     " GROUP BY fi.codigo_material, k.codigo_almoxarifado, p.codigo_produto, p.codigo_almoxarifado"
     " ORDER BY 1, 4"},
};

// Walks the table from the top and returns a pointer into it, which lives as long as the program
// and is not to be freed. Null stands for an unknown type, and the caller has to test it before
// using the statements.
const Instrucoes* instrucoes(const QString& tipo) {
  for (const Instrucoes& i : kInstrucoes)
    if (tipo == QLatin1String(i.tipo)) return &i;
  return nullptr;
}

// Opens one of the table's statements for a key. The query belongs to the caller, who must keep it
// alive while its rows are read. The key travels as a parameter and never becomes part of the SQL
// text.
void abre(data::Query& q, const char* sql, double id) {
  // The statements hold ASCII characters only, which Latin-1 keeps as they are. An accented letter
  // saved as UTF-8 would be read here as two wrong characters.
  q.setSql(QString::fromLatin1(sql));
  // Bound as a double, which holds whole numbers exactly up to 2^53.
  q.paramByName(QStringLiteral("id_reclassificacao")).setAsFloat(id);
  q.open();
}

}  // namespace

// Leaves conexaoLog_ null, which makes Post_Reclassificacao build its connection from the shared
// session alone. The session and the clock are kept by reference, so both must outlive this
// object.
TReclassificacao::TReclassificacao(data::Session& compartilhada, const sys::Clock& relogio,
                                   net::Timeouts timeouts)
    : compartilhada_(compartilhada), relogio_(relogio), timeouts_(timeouts) {}

// The log's session is kept as a plain pointer and is not owned; it must live as long as this
// object, like the shared one.
TReclassificacao::TReclassificacao(data::Session& compartilhada, data::Session& conexaoLog,
                                   const sys::Clock& relogio, net::Timeouts timeouts)
    : compartilhada_(compartilhada),
      conexaoLog_(&conexaoLog),
      relogio_(relogio),
      timeouts_(timeouts) {}

// Returns an empty text in three cases: unknown type, no header row, no item row. Only the last
// one fills semItens. It does not ask whether the resource is enabled, and unlike
// Post_Reclassificacao it lets exceptions through to its caller.
QString TReclassificacao::Documento(const QString& AId, const QString& AOperacao,
                                    const QString& ATipo, QString* semItens) {
  bool numero = false;
  // Blanks around the key are dropped for the number alone: " 15 " searches for 15, while the head
  // further down gets AId as it came. The conversion expects a decimal point, so "15,5" is no
  // number.
  double id = AId.trimmed().toDouble(&numero);
  // A failed conversion does not always give 0: a number too large for a double gives infinity.
  // Setting 0 makes every unreadable key search for the same harmless-looking value, and the
  // header query decides whether anything is found.
  if (!numero) id = 0;
  // A type this system does not know has no document.
  const Instrucoes* sql = instrucoes(ATipo);
  // Leaves before any query is opened, and without filling semItens, so the caller takes it as
  // nothing to post.
  if (!sql) return {};
  data::Query cabecalho(compartilhada_);
  abre(cabecalho, sql->cabecalho, id);
  std::optional<ojson> dados = JSONObjectFromDataSet(cabecalho);
  // No header is no error: semItens stays untouched and the items are not queried at all.
  if (!dados) return {};
  data::Query itens(compartilhada_);
  abre(itens, sql->itens, id);
  std::optional<ojson> lista = JSONArrayFromDataSet(itens);
  // The header exists here, so the missing items are worth telling.
  if (!lista) {
    // The output is optional; without it the caller just gets the empty text. The message repeats
    // the key as it was given, not the number read from it.
    if (semItens)
      *semItens =
          QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: ") + AId;
    return {};
  }
  (*dados)["itens"] = *lista;
  // The head keeps the key's text as the number it is written as.
  QString doc = integracoes::RetornaHeadJson(QStringLiteral("Reclassificacao"),
                                             integracoes::RetornaOperacao(AOperacao), AId);
  // Drops the head's closing brace so that "dados" can be added as one more member:
  // {...,"id_integracao":15} becomes {...,"id_integracao":15 and then goes on with
  // ,"dados":{...}}. This holds only while the head ends in that brace, with nothing after it.
  doc.chop(1);
  // dump() writes compact UTF-8, which fromStdString reads back, so accents survive. It throws
  // when a string in the JSON is not valid UTF-8. The last brace closes the head opened above.
  doc += QStringLiteral(",\"dados\":") + QString::fromStdString(dados->dump()) + u'}';
  return doc;
}

// The outcome is told by the returned text alone. "OK" can also mean that nothing was sent, so a
// caller cannot take it as proof of a post.
QString TReclassificacao::Post_Reclassificacao(const QString& AId, const QString& AOperacao,
                                               const QString& ATipo, const QString& AJsonRetorno) {
  // The block starts before the connection is built, so a failure in its constructor also ends as
  // a returned text.
  try {
    // A new connection for each call, freed on every way out. The two branches differ only in
    // whether the log gets a session of its own.
    std::unique_ptr<TConexao> conexao =
        conexaoLog_ ? std::make_unique<TConexao>(compartilhada_, *conexaoLog_, relogio_, timeouts_)
                    : std::make_unique<TConexao>(compartilhada_, relogio_, timeouts_);
    const QString api = QLatin1String(kApiWebhooks);
    const QString recurso = QLatin1String(kRecursoReclassificacao);
    // Asked before the document is built, so a disabled resource costs none of the document's
    // queries.
    if (!conexao->RecursoHabilitado(api, recurso)) return QStringLiteral("OK");
    QString semItens;
    const QString doc = Documento(AId, AOperacao, ATipo, &semItens);
    // Must come before the test for an empty document: without items the document is empty too,
    // and the other order would answer "OK" and hide the message.
    if (!semItens.isEmpty()) return semItens;
    // What is left here is an unknown type or a missing header.
    if (doc.isEmpty()) return QStringLiteral("OK");
    const QString servico = conexao->RetornaNomeServico(api, recurso);
    // The request takes a status variable; nothing here reads it afterwards, since the returned
    // text carries the result.
    int status = 0;
    // The "I" is the same for every operation. AOperacao goes along separately, so a document
    // whose "operacao" is "delete" is still posted like any other.
    return conexao->RequestJson(api, QStringLiteral("I"), servico, AId, doc, status, AOperacao,
                                AJsonRetorno);
  } catch (const std::exception& e) {
    // The converter's exceptions store their text as UTF-8, so reading it as UTF-8 keeps accented
    // messages intact.
    return QString::fromUtf8(e.what());
  }
}

}  // namespace webhooks
