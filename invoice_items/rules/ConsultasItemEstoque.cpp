/*
 * Holds the SQL behind the stock-item editor and turns its rows into plain values and decisions.
 * The Prepara functions only set a query's text; binding the parameters and opening it is left to
 * whoever owns the query. The one-row reads go through PrimeiraLinha or BuscaValor and answer with
 * a null, a zero or an empty optional when no row is found. On top of them, the decision functions
 * return columns to set, columns to clear and a refusal text, so applying them stays with the
 * caller. GeraLotes and ApagaLotesZerados each commit a transaction of their own, and CadeiaNotas
 * lets the cost rules walk from one invoice to another.
 */
#include "invoice_items/rules/ConsultasItemEstoque.h"

#include <QLocale>
#include <cmath>

#include "frame/routines/Funcoes.h"
#include "invoice_items/rules/LinhaItem.h"
#include "invoice_items/rules/LoteValidade.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/money/Money.h"
#include "platform/data/Session.h"

namespace item_estoque {

using item_apoio::Linha;
using item_apoio::PrimeiraLinha;

// ---- the editor's data sets ------------------------------------------------------------

void PreparaUnidades(data::Query& q) {
  // Both unit lists hold the material's own unit as well: an item bought or kept in it
  // shows its unit, not an empty box.
  q.setSql(QStringLiteral(
      "SELECT x.codigo_unidade_medida, u.descricao,\n"
      "       x.codigo_unidade_medida || ' - ' || u.descricao AS descritivo\n"
      "  FROM (SELECT c.unidade_medida_conversao AS codigo_unidade_medida\n"
      "          FROM zorva_mat.conversao_unidade c WHERE c.codigo_material = :material\n"
      "        UNION\n"
      "        SELECT m.codigo_unidade_medida FROM zorva_mat.material m\n"
      "         WHERE m.codigo_material = :material) x\n"
      "  JOIN zorva_mat.unidade_medida u ON u.codigo_unidade_medida = x.codigo_unidade_medida\n"
      " ORDER BY x.codigo_unidade_medida"));
}

// Merges three sources: equivalent units, conversion units and the material's own unit. UNION, not
// UNION ALL, removes repeats, so a unit registered both as an equivalent and as a conversion shows
// once. The final join drops a null unit and any code without a row in unidade_medida.
void PreparaUnidadesEquivalentes(data::Query& q) {
  q.setSql(QStringLiteral(
      "SELECT x.codigo_unidade_medida, u.descricao,\n"
      "       x.codigo_unidade_medida || ' - ' || u.descricao AS descritivo\n"
      "  FROM (SELECT e.codigo_unidade_medida FROM zorva_mat.unidade_equivalente e\n"
      "         WHERE e.codigo_material = :material\n"
      "        UNION\n"
      "        SELECT c.unidade_medida_conversao FROM zorva_mat.conversao_unidade c\n"
      "         WHERE c.codigo_material = :material\n"
      "        UNION\n"
      "        SELECT m.codigo_unidade_medida FROM zorva_mat.material m\n"
      "         WHERE m.codigo_material = :material) x\n"
      "  JOIN zorva_mat.unidade_medida u ON u.codigo_unidade_medida = x.codigo_unidade_medida\n"
      " ORDER BY x.codigo_unidade_medida"));
}

// Offers the DIEF operations that fit the CFOP type and the value, after a NULL row that lets the
// user choose none. For "DE" a value above 0 leaves code 1 and a value of 0 leaves 3, 4 and 5;
// "FE" with 0 adds code 2. Another type, such as "EI", gets the NULL row alone. The condition on
// :P_OPERACAO covers the NULL row too, so anything but 'E' gives an empty list. concat skips
// nulls, so that row still gets a text where || would give null.
void PreparaOperacoesDief(data::Query& q) {
  q.setSql(QStringLiteral(
      "SELECT d.codigo, d.descricao, concat(d.codigo, ' - ', d.descricao) AS descritivo\n"
      "  FROM (SELECT NULL::numeric AS codigo, 'NULL' AS descricao, 0 AS ordem\n"
      "        UNION ALL\n"
      "        SELECT v.codigo, v.descricao, 1\n"
      "          FROM zorva_fis.v_op_st_dief_entrada v\n"
      "         WHERE (:P_TIPO = 'DE' AND :P_VALOR > 0 AND v.codigo = 1)\n"
      "            OR (:P_TIPO = 'DE' AND :P_VALOR = 0 AND v.codigo IN (3, 4, 5))\n"
      "            OR (:P_TIPO = 'FE' AND :P_VALOR > 0 AND v.codigo = 1)\n"
      "            OR (:P_TIPO = 'FE' AND :P_VALOR = 0 AND v.codigo IN (2, 3, 4, 5))) d\n"
      " WHERE :P_OPERACAO = 'E'\n"
      " ORDER BY d.ordem, d.codigo"));
}

// The ordem column puts the blank choice first. Sorting by the code alone would place it last,
// because PostgreSQL sorts nulls after the other values in ascending order.
void PreparaFormatosIcmsStRetido(data::Query& q) {
  q.setSql(QStringLiteral(
      "SELECT f.codigo, f.descricao\n"
      "  FROM (SELECT NULL::numeric AS codigo, NULL::text AS descricao, 0 AS ordem\n"
      "        UNION ALL\n"
      "        SELECT v.codigo, v.descricao, 1 FROM zorva_fis.vw_formato_icms_st_retido v) f\n"
      " ORDER BY f.ordem, f.codigo"));
}

// Adds the item's own lots to the quantities transferred to it, converting each quantity by its
// product before the sum. UNION ALL matters: two lots of the same product with 10 each must count
// as 20, and UNION would merge them into one row of 10. A transferred row takes its quantity from
// the transfer and its product from the lot it came from. An item without lots gives 0, not null.
void PreparaTotalLote(data::Query& q) {
  q.setSql(QStringLiteral(
      "SELECT COALESCE(sum(pkg_conta_corrente_produto.quantidade_convertida(l.sequencial_produto,\n"
      "                                                                    l.quantidade)),\n"
      "                0) AS quantidade\n"
      "  FROM (SELECT lv.sequencial_produto, lv.quantidade\n"
      "          FROM zorva_mat.lote_validade lv\n"
      "         WHERE lv.sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA\n"
      "        UNION ALL\n"
      "        SELECT lv.sequencial_produto, lt.quantidade\n"
      "          FROM zorva_mat.lote_validade_transferencia lt\n"
      "          JOIN zorva_mat.lote_validade lv ON lv.id_lote_validade = lt.id_lote_validade\n"
      "         WHERE lt.sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA) l"));
}

// The database function is read like a table and takes its arguments by position: discount,
// material, invoice. Both a_distribuir_ and a_distribuir are selected; they are separate result
// columns, so the trailing underscore must stay.
void PreparaTotalCusto(data::Query& q) {
  q.setSql(QStringLiteral(
      "SELECT valor_distribuido, a_distribuir_, valor_total, valor_mercadoria, a_distribuir,\n"
      "       vlr_aux\n"
      "  FROM pkg_objeto_custo_item.total_custo(:valor_desconto, :MATERIAL, :NOTA_ENTRADA)"));
}

namespace {

// The invoices of the chain beside `g`: `colunas` of each, joined by `juncao`, of the
// same partner (the supplier, or the customer for a return category).
QString SqlCadeia(const char* colunas, const char* juncao) {
  // The text is filled in two passes. The first arg call places colunas in %1 and juncao in %2 at
  // once; colunas itself brings a %3, which the second call replaces with the partner expression.
  // Each caller therefore has to include %3 in its columns. The :devolucao parameter decides
  // whether :cli_for is compared with the supplier or the customer, while the %3 expression
  // follows the category of the invoice found. Only g is tied to :empresa, so the invoice found
  // may belong to another company.
  return QStringLiteral(
             "SELECT n.sequencial_nota_entrada, n.codigo_empresa, n.nota_entrada, n.serie,\n"
             "       %1\n"
             "  FROM zorva_mat.nota_entrada g\n"
             "  JOIN zorva_mat.nota_entrada n ON %2\n"
             "  JOIN zorva_mat.categoria_nota_entrada cat\n"
             "    ON cat.sequencial_categoria_entrada = n.sequencial_categoria_entrada\n"
             " WHERE g.sequencial_nota_entrada = :sequencial_nota_entrada\n"
             "   AND g.codigo_empresa = :empresa\n"
             "   AND CASE WHEN :devolucao = 0 THEN n.codigo_fornecedor"
             " ELSE n.codigo_cliente END = :cli_for\n"
             " ORDER BY n.sequencial_nota_entrada")
      .arg(QLatin1String(colunas), QLatin1String(juncao))
      .arg(QStringLiteral("CASE WHEN coalesce(cat.devolucao, 0) = 0 THEN n.codigo_fornecedor"
                          " ELSE n.codigo_cliente END"));
}

}  // namespace

// Looks for invoices that name the given one as the invoice they complement. If invoice 200 has
// nota_complemento 100, starting from 100 finds 200. Number and series must both match, since a
// number can repeat under another series.
void PreparaNotaComplementar(data::Query& q) {
  q.setSql(
      SqlCadeia("n.codigo_fornecedor, n.codigo_cliente, %3 AS cod_cli_for,\n"
                "       coalesce(cat.devolucao, 0) AS devolucao",
                "n.nota_complemento = g.nota_entrada\n"
                "                               AND n.serie_complemento = g.serie"));
}

// The opposite direction of PreparaNotaComplementar, with the sides of the join swapped: starting
// from 200, whose nota_complemento is 100, it finds 100. The placeholder in the column list is
// filled by SqlCadeia.
void PreparaNotaOrigem(data::Query& q) {
  q.setSql(SqlCadeia("%3 AS cod_cli_for, coalesce(cat.devolucao, 0) AS devolucao",
                     "n.nota_entrada = g.nota_complemento\n"
                     "                               AND n.serie = g.serie_complemento"));
}

// The invoice's totals carry the suffix _nota to keep them apart from the item columns that i.*
// brings in. The order by item key is what gives CadeiaNotas::primeiroItem a stable first row when
// the material appears more than once in the invoice.
void PreparaItemCadeia(data::Query& q) {
  q.setSql(QStringLiteral(
      "SELECT n.codigo_indice, n.data_emissao, n.codigo_empresa,\n"
      "       n.total_produtos AS total_produtos_nota, n.descontos AS descontos_nota,\n"
      "       n.despesas_acessorias AS despesas_acessorias_nota, n.frete AS frete_nota, i.*\n"
      "  FROM zorva_mat.item_entrada i\n"
      "  JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = "
      "i.sequencial_nota_entrada\n"
      " WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada\n"
      "   AND i.codigo_material = :codigo_material\n"
      " ORDER BY i.sequencial_item_entrada"));
}

// ---- one-row reads ---------------------------------------------------------------------

CategoriaItem LeCategoria(data::Session& db, const QVariant& categoria) {
  // An unknown category comes back as a default CategoriaItem with existe not set here, so a
  // caller has to look at existe to tell it from a category whose flags are 0. A null devolucao is
  // read as 0.
  CategoriaItem c;
  if (const auto l = PrimeiraLinha(
          db,
          QStringLiteral("SELECT utiliza_quantidade_caixa, objeto_custo_item_nota_entrada,\n"
                         "       coalesce(devolucao, 0) AS devolucao\n"
                         "  FROM zorva_mat.categoria_nota_entrada\n"
                         " WHERE sequencial_categoria_entrada = :sequencial_categoria_entrada"),
          {{"sequencial_categoria_entrada", categoria}})) {
    c.existe = true;
    c.utilizaQuantidadeCaixa = l->numero(QStringLiteral("utiliza_quantidade_caixa"));
    c.objetoCustoItem = l->numero(QStringLiteral("objeto_custo_item_nota_entrada"));
    c.devolucao = l->inteiro(QStringLiteral("devolucao"));
  }
  return c;
}

// An empty optional means that the material does not exist. The fields are passed on as variants
// instead of numbers or texts, so a null unit or fiscal classification remains distinguishable
// from an empty one.
std::optional<MaterialItem> LeMaterial(data::Session& db, const QVariant& material) {
  const auto m = PrimeiraLinha(
      db,
      QStringLiteral("SELECT nome_material, codigo_unidade_medida, id_classificacao_fiscal\n"
                     "  FROM zorva_mat.material WHERE codigo_material = :codigo_material"),
      {{"codigo_material", material}});
  if (!m) return std::nullopt;
  // The values are matched to the fields of MaterialItem by position, so this order must follow
  // the struct's declaration.
  return MaterialItem{m->valor(QStringLiteral("nome_material")),
                      m->valor(QStringLiteral("codigo_unidade_medida")),
                      m->valor(QStringLiteral("id_classificacao_fiscal"))};
}

// Translates the supplier's own material code into the internal one. The first row is taken and
// the statement sets no order, so the result is predictable only while a supplier's code stands
// for a single material.
std::optional<MaterialDoFornecedor> LeMaterialDoFornecedor(data::Session& db,
                                                           const QVariant& fornecedor,
                                                           const QString& codigoFornecedor) {
  const auto m = PrimeiraLinha(
      db,
      QStringLiteral(
          "SELECT m.codigo_material, m.nome_material\n"
          "  FROM zorva_mat.material m\n"
          "  JOIN zorva_mat.material_fornecedor mf ON mf.codigo_material = m.codigo_material\n"
          " WHERE mf.codigo_fornecedor = :codigo_fornecedor\n"
          "   AND mf.codigo_material_fornecedor = :codigo_material_fornecedor"),
      {{"codigo_fornecedor", fornecedor}, {"codigo_material_fornecedor", codigoFornecedor}});
  if (!m) return std::nullopt;
  return MaterialDoFornecedor{m->valor(QStringLiteral("codigo_material")),
                              m->valor(QStringLiteral("nome_material"))};
}

// BuscaValor is given the table, the wanted column, the key column and the key. No session is
// passed, so unlike the reads through PrimeiraLinha this one does not let the caller choose the
// connection.
QVariant UnidadeMaterial(const QVariant& material) {
  return BuscaValor(QStringLiteral("zorva_mat.material"), QStringLiteral("codigo_unidade_medida"),
                    QStringLiteral("codigo_material"), QString(), material);
}

QString TipoMaterial(const QVariant& material) {
  return BuscaValor(QStringLiteral("zorva_mat.material"), QStringLiteral("tipo_material"),
                    QStringLiteral("codigo_material"), QString(), material)
      .toString();
}

// The keys arrive as doubles and are cast to whole numbers before binding, so the database
// function receives integers; a fraction would be cut off, not rounded. A missing row and a null
// unit both come back as a null variant.
QVariant UnidadeCompra(data::Session& db, double notaEntrada, double material) {
  const auto r =
      PrimeiraLinha(db,
                    QStringLiteral("SELECT zorva_mat.f_unidade_compra(:SEQUENCIAL_NOTA_ENTRADA, "
                                   ":CODIGO_MATERIAL) AS unidade"),
                    {{"SEQUENCIAL_NOTA_ENTRADA", QVariant(qint64(notaEntrada))},
                     {"CODIGO_MATERIAL", QVariant(qint64(material))}});
  return r ? r->valor(QStringLiteral("unidade")) : QVariant();
}

// Answers 0 when there is no row, so a caller must test for 0 before dividing by the factor. The
// alias is written in capitals but read in lower case, because PostgreSQL folds unquoted names to
// lower case.
double FatorConversaoCompra(data::Session& db, const QVariant& material, const QVariant& unidade) {
  const auto f = PrimeiraLinha(
      db,
      QStringLiteral("SELECT zorva_mat.f_fator_conversao_compra(:cod_material, :unidade) AS "
                     "FATOR_CONVERSAO"),
      {{"cod_material", material}, {"unidade", unidade}});
  return f ? f->numero(QStringLiteral("fator_conversao")) : 0;
}

// Reads the same view as the warehouse search, so a code picked there is found here.
// SaidaAlmoxarifado takes a null name as a warehouse that cannot be used.
QVariant NomeAlmoxarifado(const QVariant& codigo) {
  return BuscaValor(QStringLiteral("zorva_mat.v_almoxarifado"), QStringLiteral("nome"),
                    QStringLiteral("codigo_almoxarifado"), QString(), codigo);
}

// Resolves a typed remittance number to the invoice's key. The remittance was issued to a customer
// while the item has a supplier, so the two are matched through their common id_entidade. EXISTS
// checks for the material without multiplying the invoice by its product lines. The series is not
// compared: if number 500 exists under two series and both qualify, the one with the lowest key is
// returned. An empty optional means that none qualifies.
std::optional<QVariant> NotaRemessa(data::Session& db, qlonglong numero, const QVariant& fornecedor,
                                    const QVariant& material) {
  const auto r = PrimeiraLinha(
      db,
      QStringLiteral("SELECT ns.sequencial_nota_saida\n"
                     "  FROM zorva_mat.nota_saida ns\n"
                     "  JOIN zorva_ven.categoria_pedido cp ON cp.codigo_categoria_pedido = "
                     "ns.codigo_categoria_pedido\n"
                     "  JOIN zorva_fin.cliente cl ON cl.codigo_cliente = ns.codigo_cliente\n"
                     "  JOIN zorva_mat.fornecedor f ON f.id_entidade = cl.id_entidade\n"
                     " WHERE ns.nota_saida = :nota_saida\n"
                     "   AND ns.situacao = 'I'\n"
                     "   AND cp.remessa_armazenagem = 1\n"
                     "   AND f.codigo_fornecedor = :codigo_fornecedor\n"
                     "   AND EXISTS (SELECT 1 FROM zorva_ven.item_saida_produto isp\n"
                     "                 JOIN zorva_ven.produto p ON p.sequencial_produto = "
                     "isp.sequencial_produto\n"
                     "                WHERE isp.sequencial_nota_saida = ns.sequencial_nota_saida\n"
                     "                  AND p.codigo_material = :codigo_material)\n"
                     " ORDER BY ns.sequencial_nota_saida\n"
                     " LIMIT 1"),
      {{"nota_saida", QVariant(numero)},
       {"codigo_fornecedor", fornecedor},
       {"codigo_material", material}});
  if (!r) return std::nullopt;
  return r->valor(QStringLiteral("sequencial_nota_saida"));
}

// The setting belongs to the material's family. The answer is 0 when the material is unknown, when
// it has no family or when the column is null, so these cases look the same as a family with the
// setting at 0.
int LoteValidadeCompra(data::Session& db, const QVariant& material) {
  const auto f = PrimeiraLinha(
      db,
      QStringLiteral("SELECT f.lote_validade_compra\n"
                     "  FROM zorva_mat.familia f\n"
                     "  JOIN zorva_mat.material m ON m.codigo_familia = f.codigo_familia\n"
                     " WHERE m.codigo_material = :codigo_material"),
      {{"codigo_material", material}});
  return f ? f->valor(QStringLiteral("lote_validade_compra")).toInt() : 0;
}

// Takes the product with the lowest key among those of the material. The LEFT JOIN keeps a product
// whose unit has no row, with a null in the last place. Without a product the list is empty, so
// the size has to be checked before indexing.
QVariantList PrimeiroProduto(data::Session& db, const QVariant& material) {
  const auto p = PrimeiraLinha(
      db,
      QStringLiteral("SELECT p.sequencial_produto, p.codigo_produto, p.descricao,\n"
                     "       u.descricao AS descricao_unidade_medida\n"
                     "  FROM zorva_ven.produto p\n"
                     "  LEFT JOIN zorva_mat.unidade_medida u ON u.codigo_unidade_medida = "
                     "p.codigo_unidade_medida\n"
                     " WHERE p.codigo_material = :codigo_material\n"
                     " ORDER BY p.sequencial_produto\n"
                     " LIMIT 1"),
      {{"codigo_material", material}});
  if (!p) return {};
  QVariantList l;
  // The order of these names is the order of the returned list, and callers can tell the values
  // apart only by position: key, code, description, unit description.
  for (const char* c :
       {"sequencial_produto", "codigo_produto", "descricao", "descricao_unidade_medida"})
    l << p->valor(QString::fromLatin1(c));
  return l;
}

// The type and the operation are read as text, and RecusaDirecaoCfop compares such a type with
// "DE", "FE" and "EI". The name and the two DIEF operations stay variants, the form
// OperacaoDiefCfop takes and returns, so a null operation is passed on as null.
std::optional<NaturezaCfop> LeNatureza(data::Session& db, const QVariant& cfop) {
  const auto n = PrimeiraLinha(
      db,
      QStringLiteral(
          "SELECT tipo_natureza, nome, operacao, operacao_st_dief, operacao_st_dief_sem\n"
          "  FROM zorva_mat.natureza_operacao\n"
          " WHERE codigo_natureza_operacao = :codigo_natureza_operacao"),
      {{"codigo_natureza_operacao", cfop}});
  if (!n) return std::nullopt;
  return NaturezaCfop{n->texto(QStringLiteral("tipo_natureza")), n->valor(QStringLiteral("nome")),
                      n->texto(QStringLiteral("operacao")),
                      n->valor(QStringLiteral("operacao_st_dief")),
                      n->valor(QStringLiteral("operacao_st_dief_sem"))};
}

// Each min() subquery gives exactly one row even when nothing matches, so the CROSS JOINs neither
// multiply nor lose the CFOP. With bases 3 and 7 and no type set up, the row has base 3 and a null
// type; DecideCreditoCfop treats that half set-up as incomplete. The last condition drops the row
// when both are null. The LEFT JOINs keep a code whose description is missing.
std::optional<CreditoCfop> LeCreditoCfop(data::Session& db, const QVariant& cfop) {
  const auto l = PrimeiraLinha(
      db,
      QStringLiteral(
          "SELECT b.codigo_base_credito, bc.descricao AS descricao_base_credito,\n"
          "       t.codigo_tipo_credito, tc.descricao AS descricao_tipo_credito\n"
          "  FROM zorva_mat.natureza_operacao n\n"
          " CROSS JOIN (SELECT min(codigo_base_credito) AS codigo_base_credito\n"
          "               FROM zorva_fis.base_credito_cfop\n"
          "              WHERE codigo_natureza_operacao = :CODIGO_NATUREZA_OPERACAO) b\n"
          " CROSS JOIN (SELECT min(codigo_tipo_credito) AS codigo_tipo_credito\n"
          "               FROM zorva_fis.tipo_credito_cfop\n"
          "              WHERE codigo_natureza_operacao = :CODIGO_NATUREZA_OPERACAO) t\n"
          "  LEFT JOIN zorva_fis.base_credito_pis_cofins bc ON bc.codigo_credito = "
          "b.codigo_base_credito\n"
          "  LEFT JOIN zorva_fis.tipo_credito_pis_cofins tc ON tc.codigo_credito = "
          "t.codigo_tipo_credito\n"
          " WHERE n.codigo_natureza_operacao = :CODIGO_NATUREZA_OPERACAO\n"
          "   AND (b.codigo_base_credito IS NOT NULL OR t.codigo_tipo_credito IS NOT NULL)"),
      {{"CODIGO_NATUREZA_OPERACAO", cfop}});
  if (!l) return std::nullopt;
  return CreditoCfop{l->valor(QStringLiteral("codigo_base_credito")),
                     l->valor(QStringLiteral("descricao_base_credito")),
                     l->valor(QStringLiteral("codigo_tipo_credito")),
                     l->valor(QStringLiteral("descricao_tipo_credito"))};
}

// Joins the read, the rule and the outcome: LeCreditoCfop supplies the set-up, DecideCreditoCfop
// judges it, and the columns to write are listed for the caller. With an unchanged CFOP and both
// base and type already chosen, the list is empty and there is no refusal, so the item stays as it
// is.
CreditoDaCfop AplicaCreditoCfop(data::Session& db, const QVariant& cfop, double cfopAnterior,
                                bool baseNula, bool tipoNulo) {
  const std::optional<CreditoCfop> setup = LeCreditoCfop(db, cfop);
  const DecisaoCreditoCfop d = DecideCreditoCfop(setup, cfop, cfopAnterior, baseNula, tipoNulo);
  CreditoDaCfop r;
  auto poe = [&r](const char* coluna, const QVariant& v) {
    r.colunas.append({QString::fromLatin1(coluna), v});
  };
  // This early return also protects the code below it: DecideCreditoCfop sets limpa whenever the
  // set-up is absent, so past this block setup can be dereferenced. Null variants clear the codes
  // together with their descriptions.
  if (d.limpa) {
    for (const char* c : {"CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", "CODIGO_TIPO_CREDITO",
                          "DESCRICAO_TIPO_CREDITO"})
      poe(c, QVariant());
    r.recusa = d.mensagem;
    return r;
  }
  if (d.tomaBase) {
    poe("CODIGO_BASE_CREDITO", setup->base);
    poe("DESCRICAO_BASE_CREDITO", setup->descricaoBase);
  }
  if (d.tomaTipo) {
    poe("CODIGO_TIPO_CREDITO", setup->tipo);
    poe("DESCRICAO_TIPO_CREDITO", setup->descricaoTipo);
  }
  return r;
}

// An observation without a company counts for any company, because coalesce replaces its null with
// the company asked for. If the company passed in is itself null, the comparison is never true and
// the answer is false. The CFOP is bound to sequencial_natureza_operacao.
bool ExisteObservacaoImposto(data::Session& db, const QVariant& cfop, int tipoImposto,
                             const QVariant& empresa) {
  try {
    return PrimeiraLinha(
               db,
               QStringLiteral(
                   "SELECT 1 existe   FROM zorva_mat.observacao_imposto obs  WHERE "
                   "obs.sequencial_natureza_operacao         = :sequencial_natureza_operacao    "
                   "AND obs.codigo_tipo_imposto                  = :tipo_imposto    AND "
                   "coalesce(obs.codigo_empresa, :codigo_empresa) = :codigo_empresa"),
               {{"sequencial_natureza_operacao", cfop},
                {"tipo_imposto", tipoImposto},
                {"codigo_empresa", empresa}})
        .has_value();
  } catch (const data::DatabaseError&) {
    // A database error answers the same as no observation, so the caller cannot tell the two
    // apart. Other exception types still go through.
    return false;
  }
}

// An unknown code and a situation with a null description both give a null variant. The
// situation's operation is not considered, in contrast to DescricaoSituacaoPisCofins.
QVariant DescricaoSituacaoIcms(data::Session& db, const QString& codigo) {
  const auto d = PrimeiraLinha(db,
                               QStringLiteral("SELECT descricao FROM zorva_fis.situacao_tributaria"
                                              " WHERE codigo_situacao_tributaria = :codigo"),
                               {{"codigo", codigo}});
  return d ? d->valor(QStringLiteral("descricao")) : QVariant();
}

// The result is 0 for an unknown code and also for a null type, since toInt gives 0 for a null
// variant. Callers that must separate these cases need another read.
int TipoTributacaoSituacaoIcms(data::Session& db, const QString& codigo) {
  const auto d = PrimeiraLinha(db,
                               QStringLiteral("SELECT codigo_tipo_tributacao"
                                              "  FROM zorva_fis.situacao_tributaria"
                                              " WHERE codigo_situacao_tributaria = :codigo"),
                               {{"codigo", codigo}});
  return d ? d->valor(QStringLiteral("codigo_tipo_tributacao")).toInt() : 0;
}

QVariant DescricaoSituacaoIpi(data::Session& db, const QString& codigo) {
  const auto d =
      PrimeiraLinha(db,
                    QStringLiteral("SELECT descricao FROM zorva_fis.situacao_tributaria_ipi"
                                   " WHERE codigo_situacao_ipi = :codigo"),
                    {{"codigo", codigo}});
  return d ? d->valor(QStringLiteral("descricao")) : QVariant();
}

// Only situations marked 'E' are described, so a code that exists for another operation gives null
// as if it were unknown. LeTipoSituacaoPisCofins reads the same table without that condition and
// can still find it.
QVariant DescricaoSituacaoPisCofins(data::Session& db, const QString& codigo) {
  const auto d =
      PrimeiraLinha(db,
                    QStringLiteral("SELECT Descricao FROM ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"
                                   " WHERE CODIGO_SITUACAO_PIS_COFINS = :codigo"
                                   "   AND OPERACAO = 'E'"),
                    {{"codigo", codigo}});
  return d ? d->valor(QStringLiteral("descricao")) : QVariant();
}

// Works on the entry in place: the three situation codes in e must be set before the call, and the
// attributes found for them are written back. A code without a row leaves its attributes as the
// caller had them, so reusing an entry for another item can carry over old values.
void LeSituacoes(data::Session& db, const QVariant& cfop, tributacao::EntradaVerificaSituacao& e) {
  if (const auto s = PrimeiraLinha(
          db,
          QStringLiteral("SELECT /*PRG #6775*/ codigo_tipo_tributacao AS tipo_tributacao_icms,"
                         "       substituicao_tributaria, codigo_tipo_reducao AS tipo_reducao_icms,"
                         "       diferimento"
                         "  FROM zorva_fis.situacao_tributaria"
                         " WHERE codigo_situacao_tributaria = :codigo"),
          {{"codigo", e.situacaoICMS}})) {
    e.icms.tipoTributacao = s->inteiro(QStringLiteral("tipo_tributacao_icms"));
    e.icms.substituicao = s->inteiro(QStringLiteral("substituicao_tributaria")) == 1;
    e.icms.tipoReducao = s->inteiro(QStringLiteral("tipo_reducao_icms"));
    e.icms.diferimento = s->inteiro(QStringLiteral("diferimento"));
  }
  if (const auto s = PrimeiraLinha(
          db,
          QStringLiteral("SELECT /*PRG #6775*/ codigo_tipo_tributacao AS tipo_tributacao_ipi"
                         "  FROM zorva_fis.situacao_tributaria_ipi"
                         " WHERE codigo_situacao_ipi = :codigo"),
          {{"codigo", e.situacaoIPI}}))
    e.tipoTributacaoIPI = s->inteiro(QStringLiteral("tipo_tributacao_ipi"));
  if (const auto s = PrimeiraLinha(db,
                                   QStringLiteral("SELECT codigo_tipo_tributacao"
                                                  "  FROM zorva_fis.situacao_tributaria_pis_cofins"
                                                  " WHERE codigo_situacao_pis_cofins = :codigo"),
                                   {{"codigo", e.situacaoPisCofins}}))
    e.tipoTributacaoPisCofins = s->inteiro(QStringLiteral("codigo_tipo_tributacao"));
  // A null CFOP leaves cfopNaturezaFE untouched, while a CFOP that is given but not found sets it
  // to false.
  if (!cfop.isNull()) {
    const auto c = PrimeiraLinha(db,
                                 QStringLiteral("SELECT /*PRG #6775*/ TIPO_NATUREZA, NOME"
                                                "  FROM ZORVA_MAT.NATUREZA_OPERACAO"
                                                " WHERE CODIGO_NATUREZA_OPERACAO = :cfop"),
                                 {{"cfop", cfop.toDouble()}});
    e.cfopNaturezaFE = c && c->texto(QStringLiteral("tipo_natureza")) == QLatin1String("FE");
  }
}

// Company flags are counted as set only when they equal 1; coalesce turns a null into 0 first. A
// company without a row gives a default-constructed set of deductions.
tributacao::DeducoesPisCofins DeducoesEmpresa(data::Session& db, double empresa) {
  const auto e = PrimeiraLinha(
      db,
      QStringLiteral("SELECT coalesce(e.deduz_icms_pis, 0) AS deduz_icms_pis,"
                     "       coalesce(e.deduz_icms_cofins, 0) AS deduz_icms_cofins,"
                     "       coalesce(e.deduz_fecp_base_pis, 0) AS deduz_fecp_base_pis,"
                     "       coalesce(e.deduz_fecp_base_cofins, 0) AS deduz_fecp_base_cofins"
                     "  FROM zorva_fis.empresa e"
                     " WHERE e.codigo_empresa = :codigo_empresa"),
      {{"codigo_empresa", empresa}});
  tributacao::DeducoesPisCofins d;
  if (!e) return d;
  d.icmsPis = e->inteiro(QStringLiteral("deduz_icms_pis")) == 1;
  d.icmsCofins = e->inteiro(QStringLiteral("deduz_icms_cofins")) == 1;
  d.fecpPis = e->inteiro(QStringLiteral("deduz_fecp_base_pis")) == 1;
  d.fecpCofins = e->inteiro(QStringLiteral("deduz_fecp_base_cofins")) == 1;
  return d;
}

// Separates an unknown code, which gives an empty optional, from a situation whose two numbers
// happen to be 0. The operation is not checked.
std::optional<tributacao::TipoSituacaoPisCofins> LeTipoSituacaoPisCofins(data::Session& db,
                                                                         const QString& codigo) {
  const auto l = PrimeiraLinha(db,
                               QStringLiteral("SELECT codigo_tipo_tributacao, incide_custo_medio"
                                              "  FROM zorva_fis.situacao_tributaria_pis_cofins"
                                              " WHERE codigo_situacao_pis_cofins = :codigo"),
                               {{"codigo", codigo}});
  if (!l) return std::nullopt;
  return tributacao::TipoSituacaoPisCofins{l->inteiro(QStringLiteral("codigo_tipo_tributacao")),
                                           l->inteiro(QStringLiteral("incide_custo_medio"))};
}

bool PossuiBeneficioIcms(data::Session& db, const QString& situacao, const QVariant& empresa) {
  return PrimeiraLinha(
             db,
             QStringLiteral("SELECT codigo_beneficio   "
                            "FROM zorva_fis.empresa_beneficio_icms   "
                            "WHERE codigo_empresa               = :codigo_empresa  "
                            "AND codigo_situacao_tributaria = :codigo_situacao_tributaria  "),
             {{"codigo_empresa", empresa.toDouble()}, {"codigo_situacao_tributaria", situacao}})
      .has_value();
}

// Takes the adjustment with purpose 'ID' for the state and category. If several are registered,
// the ordering makes the one with the lowest id win. Without a row the result is an empty text,
// not an error.
QString CodigoAjusteDesoneracao(data::Session& db, const QString& uf, const QVariant& categoria) {
  const auto l = PrimeiraLinha(
      db,
      QStringLiteral("  select codigo_ajuste cod_ajuste_icms_desonerado "
                     "          ,  id_historico_icms   "
                     "        from zorva_mat.categoria_ajustes_efd "
                     "       where uf                           = :uf  "
                     "         and finalidade                   = 'ID' "
                     "         and sequencial_categoria_entrada = :sequencial_categoria_entrada"
                     "       order by id_categoria_ajustes_efd"),
      {{"uf", uf}, {"sequencial_categoria_entrada", categoria.toDouble()}});
  return l ? l->texto(QStringLiteral("cod_ajuste_icms_desonerado")) : QString();
}

// ---- lots ------------------------------------------------------------------------------

void GeraLotes(data::Session& db, const QVariant& item, const QVariant& material) {
  // The SELECT is run for what the database function does, not for its result, which is why
  // nothing is read after open. The commit comes after it, so an exception thrown by open skips
  // the commit.
  data::Transaction tx(db);
  data::Query gera(db);
  gera.setSql(QStringLiteral(
      "SELECT pkg_lote_validade.gera_lote_validade(:sequencial_item, :codigo_material)"));
  gera.paramByName(QStringLiteral("sequencial_item")).setValue(item);
  gera.paramByName(QStringLiteral("codigo_material")).setValue(material);
  gera.open();
  tx.commit();
}

// Asks for the item's lot total with the lot being edited taken into account. The statement comes
// from lote_validade, and its parameters have to keep the names bound here.
double TotalComLote(data::Session& db, const QVariant& item, const data::DataSet& lote) {
  data::Query total(db);
  total.setSql(lote_validade::SqlTotalComLote());
  total.paramByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(item);
  // Each name serves twice, as the field read from the current row of lote and as the parameter it
  // fills. The data set must therefore be positioned on the lot and offer all four fields,
  // ITEM_TRANSFERENCIA included.
  for (const char* c :
       {"ID_LOTE_VALIDADE", "ITEM_TRANSFERENCIA", "SEQUENCIAL_PRODUTO", "QUANTIDADE"}) {
    const QString campo = QString::fromLatin1(c);
    total.paramByName(campo).setValue(lote.fieldByName(campo).value());
  }
  total.open();
  return total.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
}

// Removes only this item's lots whose quantity is exactly 0; a null quantity does not match the
// condition and stays. The deletion has its own transaction, and the commit is reached only if the
// statement ran.
void ApagaLotesZerados(data::Session& db, const QVariant& item) {
  data::Transaction tx(db);
  data::Query apaga(db);
  apaga.setSql(
      QStringList{QStringLiteral("DELETE /*PRG# 6775*/ FROM ZORVA_MAT.LOTE_VALIDADE "),
                  QStringLiteral(" WHERE QUANTIDADE = 0 "),
                  QStringLiteral("   AND SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ")});
  apaga.paramByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(item);
  apaga.execSql();
  tx.commit();
}

// ---- decisions -------------------------------------------------------------------------

SaidaCodigo SaidaAlmoxarifado(const QVariant& codigo) {
  SaidaCodigo s;
  if (codigo.isNull() || codigo.toString().isEmpty() || codigo.toDouble() == 0) return s;
  const QVariant nome = NomeAlmoxarifado(codigo);
  if (nome.isNull()) {
    // The name lookup found nothing, so the typed code is listed in limpa for the caller to clear
    // and the refusal gives the reason. The name column is not part of the answer in this case.
    s.recusa = QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema !");
    s.limpa << QStringLiteral("CODIGO_ALMOXARIFADO");
    return s;
  }
  s.colunas.append({QStringLiteral("NOME_ALMOXARIFADO"), nome});
  return s;
}

// Turns the number typed by the user into the key kept in the item. A blank number is a valid
// answer that sets the key to null and so removes an earlier link, which is different from the
// refusal below, where the column is listed in limpa.
SaidaCodigo SaidaNotaRemessa(data::Session& db, const QString& numero, const QVariant& fornecedor,
                             const QVariant& material) {
  SaidaCodigo s;
  const QString texto = numero.trimmed();
  if (texto.isEmpty()) {
    s.colunas.append({QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), QVariant()});
    return s;
  }
  bool ok = false;
  const qlonglong n = texto.toLongLong(&ok);
  // Text such as "12a" fails the conversion and skips the query; the empty optional then leads to
  // the same message as a number that was not found.
  const std::optional<QVariant> r =
      ok ? NotaRemessa(db, n, fornecedor, material) : std::optional<QVariant>();
  if (!r) {
    s.recusa = QStringLiteral("Atenção! Nota Remessa não localizada. Por favor verifique.");
    // Marks this refusal as a warning, a flag that SaidaAlmoxarifado does not raise for its own
    // refusal.
    s.aviso = true;
    s.limpa << QStringLiteral("SEQUENCIAL_NOTA_SAIDA");
    return s;
  }
  s.colunas.append({QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), *r});
  return s;
}

// Material type "S" is exempt: a quantity of 0 is accepted for it and refused for the others.
// Negative quantities follow the same rule. An empty text means accepted.
QString RecusaQuantidadeEstoque(double quantidade, const QString& tipoMaterial) {
  if (quantidade > 0 || tipoMaterial == QLatin1String("S")) return QString();
  return QStringLiteral("Quantidade de estoque deve ser maior que ZERO !");
}

// Checks that the cost split of an item adds up to its value on the invoice, and returns an empty
// text when it does. An item whose merchandise value is 0 is not checked at all.
QString VerificaRateio(data::Session& db, const EntradaRateio& e) {
  if (e.valorMercadoria == 0) return QString();
  // The expected value is the total less the item's share of the invoice discount, plus freight
  // and expenses. With a total of 1000, a discount share of 50, freight of 30 and expenses of 10,
  // the split must come to 990. The share, descontoNota, is subtracted only if the invoice has a
  // discount, descontosNota, and products plus services above 0.
  double aRatear = e.valorTotal;
  if (e.descontosNota > 0 && e.totalProdutosNota + e.valorServicoNota > 0)
    aRatear = e.valorTotal - e.descontoNota;
  aRatear += e.frete + e.despesas;
  // The double is converted here so that the comparison below is between two Money values and not
  // between a binary fraction and a database amount.
  const money::Money valorDoItem = money::Money::fromDouble(aRatear);

  // The item's own lines, whether or not the split query holds one.
  data::Query soma(db);
  // The lines are found by invoice, material and warehouse. COALESCE gives 0 when there are none,
  // so an item with a value but no split is refused instead of being passed over.
  soma.setSql(
      QStringList{QStringLiteral("SELECT /*PRG# 6775*/ COALESCE(SUM(VALOR),0) TOTAL FROM "
                                 "ZORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA "),
                  QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
                  QStringLiteral("  and  codigo_material = :codigo_material"),
                  QStringLiteral("  and  codigo_almoxarifado = :codigo_almoxarifado")});
  soma.paramByName(QStringLiteral("sequencial_nota_entrada")).setValue(e.notaEntrada);
  soma.paramByName(QStringLiteral("codigo_material")).setValue(e.material);
  soma.paramByName(QStringLiteral("codigo_almoxarifado")).setValue(e.almoxarifado);
  soma.open();
  const money::Money rateio = soma.fieldByName(QStringLiteral("TOTAL")).asMoney();
  if (rateio == valorDoItem) return QString();
  // The message shows both amounts so that the user can see the difference. When the item's total
  // is 0, the place for the invoice value is left blank, even if freight or expenses make the
  // expected value something else.
  return QStringLiteral("O total do rateio custo ( ") + rateio.formatted() +
         QStringLiteral(" ) não confere com o ") + QLatin1Char('\n') +
         QStringLiteral("valor da nota ( ") +
         (e.valorTotal != 0 ? valorDoItem.formatted() : QString()) + QStringLiteral(" ) !");
}

// Gathers the two inputs of EscolheAliquotasPisCofins and leaves the choice to it. The first is
// the list of fiscal classification rows for this NCM, CFOP and situation; the second is the
// situation combined with the company's regime. Either may be missing: the list is then empty or
// the optional unset, and the rule is called all the same.
std::optional<tributacao::EscolhaPisCofins> DecideSituacaoPisCofins(
    data::Session& db, const EntradaSituacaoPisCofins& e) {
  using namespace tributacao;
  using item_apoio::AliquotaDe;
  using item_apoio::Inteiro;
  using item_apoio::Nulo;
  using item_apoio::Numero;
  QList<ClassificacaoPisCofins> classificacoes;
  const auto entidade = PrimeiraLinha(db,
                                      QStringLiteral("SELECT e.tipo_entidade"
                                                     "  FROM zorva_ven.entidade e"
                                                     "  JOIN zorva_mat.fornecedor f"
                                                     "    ON f.id_entidade = e.id_entidade"
                                                     " WHERE f.codigo_fornecedor = :fornecedor"),
                                      {{"fornecedor", e.fornecedor}});
  // A supplier without an entity row skips the search, which leaves the list empty. Type "J" reads
  // one table and any other type the other, and both must offer the same columns because they
  // share the statement below.
  if (entidade) {
    // The table name comes from this list, never from the row.
    const QString tabela = entidade->texto(QStringLiteral("tipo_entidade")) == QLatin1String("J")
                               ? QStringLiteral("zorva_fis.classificacao_fiscal_pc")
                               : QStringLiteral("zorva_fis.classificacao_fiscal_pc_fisica");
    data::Query q(db);
    // A table name cannot be bound as a parameter, so it goes in through arg while the values are
    // bound. The stored NCM passes through so_numero before the comparison, so e.ncm has to arrive
    // in the form that function gives. As the CFOP is fixed by the condition, the rows are in
    // effect ordered by classification id, and the list keeps that order.
    q.setSql(QStringLiteral(
                 "SELECT pc.id_classificacao_fiscal, pc.id_natureza_receita_pis_cofins,"
                 "       pc.id_observacao_pis_cofins, pc.aliquota_pis, pc.aliquota_cofins,"
                 "       s.codigo_situacao_pis_cofins AS situacao, s.codigo_tipo_tributacao,"
                 "       s.incide_custo_medio"
                 "  FROM %1 pc"
                 "  JOIN zorva_mat.natureza_operacao o"
                 "    ON o.codigo_natureza_operacao = pc.codigo_natureza_operacao"
                 "  LEFT JOIN zorva_fis.situacao_tributaria_pis_cofins s"
                 "    ON s.codigo_situacao_pis_cofins = pc.codigo_situacao_pis_cofins"
                 "  LEFT JOIN zorva_fis.natureza_receita_pis_cofins nr"
                 "    ON nr.id_natureza_receita_pis_cofins = pc.id_natureza_receita_pis_cofins"
                 "  LEFT JOIN zorva_fis.observacao_pis_cofins ob"
                 "    ON ob.id_observacao_pis_cofins = pc.id_observacao_pis_cofins"
                 " WHERE pc.id_classificacao_fiscal IN (SELECT t.id_classificacao_fiscal"
                 "                                       FROM zorva_fis.classificacao_fiscal t"
                 "                                      WHERE zorva.so_numero(t.codigo_ncm) = :ncm)"
                 "   AND pc.codigo_natureza_operacao = :natureza_operacao"
                 "   AND pc.codigo_situacao_pis_cofins = :codigo_situacao"
                 " ORDER BY pc.codigo_natureza_operacao, pc.id_classificacao_fiscal")
                 .arg(tabela));
    q.paramByName(QStringLiteral("ncm")).setAsString(e.ncm);
    q.paramByName(QStringLiteral("natureza_operacao")).setAsString(e.cfop);
    q.paramByName(QStringLiteral("codigo_situacao")).setAsString(e.situacao);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
      ClassificacaoPisCofins c;
      c.idClassificacaoFiscal = Numero(q, QStringLiteral("id_classificacao_fiscal"));
      // The optional ids are filled only for non-null columns, so an absent id stays unset instead
      // of turning into a number.
      if (!Nulo(q, QStringLiteral("id_natureza_receita_pis_cofins")))
        c.idNaturezaReceita = Numero(q, QStringLiteral("id_natureza_receita_pis_cofins"));
      if (!Nulo(q, QStringLiteral("id_observacao_pis_cofins")))
        c.idObservacao = Numero(q, QStringLiteral("id_observacao_pis_cofins"));
      c.aliquotaPis = AliquotaDe(q, QStringLiteral("aliquota_pis"));
      c.aliquotaCofins = AliquotaDe(q, QStringLiteral("aliquota_cofins"));
      // This column comes from the LEFT JOIN to the situations, so it is null when the
      // classification's code has no situation row. The pair of numbers is then left unset as a
      // whole.
      if (!Nulo(q, QStringLiteral("situacao")))
        c.situacao = TipoSituacaoPisCofins{Inteiro(q, QStringLiteral("codigo_tipo_tributacao")),
                                           Inteiro(q, QStringLiteral("incide_custo_medio"))};
      classificacoes << c;
    }
  }

  // The situation's row with the company's regime: the defaults and the base flags.
  std::optional<SituacaoPisCofinsEmpresa> situacao;
  // The two tables have no join condition between them; each is pinned by its own code, so they
  // meet in one row. If either the situation or the company is missing, no row results and
  // situacao stays empty.
  if (const auto s = PrimeiraLinha(
          db,
          QStringLiteral(
              "SELECT S.CODIGO_TIPO_TRIBUTACAO, S.INCIDE_CUSTO_MEDIO, E.INCIDENCIA_TRIB_PIS_COFINS,"
              "       S.ALIQ_PIS_NAO_CUMULATIVO, S.ALIQ_PIS_CUMULATIVO,"
              "       S.ALIQ_COFINS_NAO_CUMULATIVO, S.ALIQ_COFINS_CUMULATIVO,"
              "       S.POSSUI_EXCECAO_BASE_PIS_COFINS, S.DEDUZ_ICMS_BASE_PIS,"
              "       S.DEDUZ_ICMS_BASE_COFINS, S.DEDUZ_FECP_BASE_PIS, S.DEDUZ_FECP_BASE_COFINS"
              "  FROM ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S, ZORVA_FIS.EMPRESA E"
              " WHERE S.CODIGO_SITUACAO_PIS_COFINS = :CODIGO"
              "   AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
          {{"CODIGO", e.situacao}, {"CODIGO_EMPRESA", e.empresa}})) {
    // The helpers shorten the reads below. A flag counts as set only when its column holds 1. The
    // names are in lower case because the unquoted capitals of the statement are folded by
    // PostgreSQL.
    auto n = [&s](const char* c) { return s->numero(QString::fromLatin1(c)); };
    auto um = [&s](const char* c) { return s->inteiro(QString::fromLatin1(c)) == 1; };
    SituacaoPisCofinsEmpresa x;
    x.tipo = {s->inteiro(QStringLiteral("codigo_tipo_tributacao")),
              s->inteiro(QStringLiteral("incide_custo_medio"))};
    // The company's regime stays unset when the column is null, so the rule can tell a company
    // without a regime from one whose regime has a number.
    if (!s->nulo(QStringLiteral("incidencia_trib_pis_cofins")))
      x.incidenciaTribPisCofins = s->inteiro(QStringLiteral("incidencia_trib_pis_cofins"));
    // Rates for both the cumulative and the non-cumulative regime are passed on. Which pair
    // applies is not decided here, as that depends on the regime read above.
    x.pisNaoCumulativo = money::Rate::fromDouble(n("aliq_pis_nao_cumulativo"));
    x.pisCumulativo = money::Rate::fromDouble(n("aliq_pis_cumulativo"));
    x.cofinsNaoCumulativo = money::Rate::fromDouble(n("aliq_cofins_nao_cumulativo"));
    x.cofinsCumulativo = money::Rate::fromDouble(n("aliq_cofins_cumulativo"));
    x.flags.possuiExcecao = um("possui_excecao_base_pis_cofins");
    x.flags.deduzIcmsPis = um("deduz_icms_base_pis");
    x.flags.deduzIcmsCofins = um("deduz_icms_base_cofins");
    x.flags.deduzFecpPis = um("deduz_fecp_base_pis");
    x.flags.deduzFecpCofins = um("deduz_fecp_base_cofins");
    situacao = x;
  }
  return EscolheAliquotasPisCofins(classificacoes, situacao, e.mudou);
}

// ---- the invoice chain -------------------------------------------------------------------

namespace {

// Runs one step of the chain from invoice n. The query is closed first so that open runs again
// with the new parameters instead of keeping the rows of the previous step. Its text must contain
// the four parameters set here, as the SqlCadeia statements do. If several invoices match, the one
// with the lowest key is used; an empty optional tells the caller that the chain ends here.
std::optional<tributacao::NotaCadeia> corrente(data::Query& q, const tributacao::NotaCadeia& n) {
  q.close();
  q.paramByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(n.sequencial);
  q.paramByName(QStringLiteral("empresa")).setAsFloat(n.empresa);
  q.paramByName(QStringLiteral("devolucao")).setAsInteger(n.devolucao);
  q.paramByName(QStringLiteral("cli_for")).setAsFloat(n.cliFor);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  q.first();
  // The row is read through a callback by column name, so the conversion has to happen while the
  // query is still open on it.
  return tributacao::NotaCadeiaDe([&q](const QString& c) { return item_apoio::Numero(q, c); });
}

}  // namespace

// Fills in a statement only where the query has none, so a query the caller has already prepared
// keeps its text. Such a text must still accept the parameters and supply the columns used by the
// methods below.
CadeiaNotas::CadeiaNotas(data::Query& complementar, data::Query& origem, data::Query& item)
    : complementar_(complementar), origem_(origem), item_(item) {
  if (complementar_.sql().isEmpty()) PreparaNotaComplementar(complementar_);
  if (origem_.sql().isEmpty()) PreparaNotaOrigem(origem_);
  if (item_.sql().isEmpty()) PreparaItemCadeia(item_);
}

// Follows the chain forward to an invoice that complements n. It has a query separate from origem,
// so a step in one direction does not close the result of the other.
std::optional<tributacao::NotaCadeia> CadeiaNotas::complementar(const tributacao::NotaCadeia& n) {
  return corrente(complementar_, n);
}

std::optional<tributacao::NotaCadeia> CadeiaNotas::origem(const tributacao::NotaCadeia& n) {
  return corrente(origem_, n);
}

// Finds the line of the given material in the chain invoice n. The query is reopened on each call,
// and the ordering of PreparaItemCadeia makes the lowest item key the first row. An empty optional
// means that the invoice does not contain the material, which is not treated as an error.
std::optional<tributacao::LinhaCustoItem> CadeiaNotas::primeiroItem(const tributacao::NotaCadeia& n,
                                                                    double codigoMaterial) {
  item_.close();
  item_.paramByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(n.sequencial);
  item_.paramByName(QStringLiteral("codigo_material")).setAsFloat(codigoMaterial);
  item_.open();
  if (item_.isEmpty()) return std::nullopt;
  item_.first();
  return tributacao::LinhaCustoItemDe(
      [this](const QString& c) { return item_apoio::Numero(item_, c); });
}

}  // namespace item_estoque
