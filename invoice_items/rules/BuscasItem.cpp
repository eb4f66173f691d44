/*
 * Pairs an SQL statement with three numbers that tell the search dialog which column to hand back
 * and where to start. The functions only build text and values; no statement is run here. The
 * numbers follow the order of the SELECT list, so moving a column means changing them with it. The
 * four editors keep their own variants of near-identical look-ups, which differ in column order,
 * filter, starting column or operator, so a change to one does not reach its siblings. Look-ups
 * that depend on the item splice a CFOP type or code into the text with arg.
 */
#include "invoice_items/rules/BuscasItem.h"

namespace item_buscas {

namespace {

// The arguments follow the field order of Busca. Since resultado, campo and operador are all plain
// ints, swapping two of them still compiles and shows up only as a wrong column picked or
// searched.
Busca B(const QString& sql, int resultado, int campo, int operador) {
  return Busca{sql, resultado, campo, operador};
}

// The CFOP filter: the type is one of three fixed texts, so it goes into the statement
// as a literal; the CFOP of the credit look-ups is a number of the item row.
QString Cfop(double cfop) { return QString::number(qint64(cfop)); }

}  // namespace

// ---- the stock-item editor -----------------------------------------------------------

Busca Almoxarifado() {
  // The name is column 1 and the code column 2, so 2, 1, 1 returns the code while the user starts
  // searching by name. The statement has no activity filter of its own; which warehouses appear is
  // left to the view.
  return B(
      QStringLiteral("SELECT /*PRG #6775*/ nome AS \"Nome\", codigo_almoxarifado AS \"Código\"\n"
                     "  FROM zorva_mat.v_almoxarifado\n"
                     " ORDER BY nome"),
      2, 1, 1);
}

// Unlike the warehouse look-up, the restriction to active rows is written in the statement itself,
// since it reads the material table directly.
Busca MaterialAtivo() {
  return B(QStringLiteral("SELECT /*PRG #6775*/ nome_material AS \"Descrição\", codigo_material AS "
                          "\"Código\"\n"
                          "  FROM zorva_mat.material\n"
                          " WHERE ativo = 1\n"
                          " ORDER BY nome_material"),
           2, 1, 1);
}

// Picks the invoice number from column 1, not the invoice's key. item_estoque::NotaRemessa turns
// such a number into the key under the same two conditions, situacao 'I' and remessa_armazenagem
// 1, and also requires the supplier and the material to match. The two statements have to be kept
// in step, and this list can show invoices that the later check does not accept.
Busca NotaRemessa() {
  return B(QStringLiteral("SELECT /*PRG #6775*/ ns.nota_saida AS \"Nota\", ns.serie AS \"Série\",\n"
                          "       ns.data_emissao AS \"Emissão\"\n"
                          "  FROM zorva_mat.nota_saida ns\n"
                          "  JOIN zorva_ven.categoria_pedido cp\n"
                          "    ON cp.codigo_categoria_pedido = ns.codigo_categoria_pedido\n"
                          " WHERE ns.situacao = 'I' AND cp.remessa_armazenagem = 1\n"
                          " ORDER BY ns.nota_saida"),
           1, 1, 1);
}

// The statement is put together in pieces because the WHERE line is optional. With "DE" it reads
// FROM, WHERE tipo_natureza = 'DE', ORDER BY; with an empty type the middle line is absent.
Busca CfopEstoque(const QString& tipo) {
  QString sql = QStringLiteral(
      "SELECT /*PRG #6775*/ nome AS \"Descrição\", codigo_natureza_operacao AS \"Código\"\n"
      "  FROM zorva_mat.natureza_operacao\n");
  // An empty type is what TipoNaturezaBusca returns for a freight invoice. Leaving the condition
  // out lists the whole table, whereas comparing with an empty text would not.
  if (!tipo.isEmpty()) sql += QStringLiteral(" WHERE tipo_natureza = '%1'\n").arg(tipo);
  sql += QStringLiteral(" ORDER BY nome");
  return B(sql, 2, 1, 1);
}

// No filter on the operation here, in contrast to the IPI and PIS/COFINS look-ups of the same
// editor, which keep to the rows marked 'E'.
Busca SituacaoIcmsEstoque() {
  return B(
      QStringLiteral("SELECT /*PRG #6775*/ Descricao AS \"Descrição\", Codigo_situacao_tributaria "
                     "AS \"Código\"\n"
                     "  FROM ZORVA_FIS.Situacao_Tributaria\n"
                     " ORDER BY Descricao"),
      2, 1, 1);
}

// These fragments carry no line breaks, so the leading space of each one is what separates it from
// the one before. Without it the table name and WHERE would run together into one word.
Busca SituacaoIpiEstoque() {
  return B(QStringLiteral("SELECT /*PRG #1757*/ Descricao AS \"Descrição\","
                          " Codigo_situacao_ipi AS \"Código\""
                          "  FROM ZORVA_FIS.Situacao_Tributaria_ipi"
                          " WHERE OPERACAO = 'E'"
                          " ORDER BY Descricao"),
           2, 1, 0);
}

// Reads the same table and columns as SituacaoIcmsEstoque and differs in the starting operator, 0
// instead of 1.
Busca RubroIva() {
  return B(QStringLiteral("SELECT /*PRG #6775*/ Descricao AS \"Descrição\","
                          " Codigo_situacao_tributaria AS \"Código\""
                          "  FROM ZORVA_FIS.Situacao_Tributaria"
                          " ORDER BY Descricao"),
           2, 1, 0);
}

// The code comes first in this list, so the picked column and the starting column are both 1,
// where the ICMS and IPI look-ups above use 2 and 1.
Busca SituacaoPisCofinsEstoque() {
  return B(QStringLiteral("SELECT /*PRG #1757*/ s.codigo_situacao_pis_cofins AS \"Código\","
                          " s.descricao AS \"Descrição\""
                          "  FROM zorva_fis.situacao_tributaria_pis_cofins s"
                          " WHERE s.operacao = 'E'"
                          " ORDER BY s.codigo_situacao_pis_cofins"),
           1, 1, 0);
}

// The inner join keeps just the bases linked to this CFOP, so a CFOP without links gives an empty
// list. LeCreditoCfop takes the smallest code from the same link table as its default, which is
// the row this order puts first when the code also exists in base_credito_pis_cofins. Cfop turns
// 1102.0 into "1102", so the literal has no decimal part.
Busca BaseCreditoEstoque(double cfop) {
  return B(QStringLiteral("SELECT /*PRG #6775*/ t.codigo_credito AS \"Código\","
                          " t.descricao AS \"Descrição\""
                          "  FROM zorva_fis.base_credito_pis_cofins t"
                          "  JOIN zorva_fis.base_credito_cfop tc"
                          "    ON t.codigo_credito = tc.codigo_base_credito"
                          " WHERE tc.codigo_natureza_operacao = %1"
                          "   ORDER BY t.codigo_credito ")
               .arg(Cfop(cfop)),
           1, 1, 0);
}

// Works as BaseCreditoEstoque does, over the type tables: the link table's codigo_tipo_credito is
// matched to codigo_credito.
Busca TipoCreditoEstoque(double cfop) {
  return B(QStringLiteral("SELECT /*PRG #1757*/ t.codigo_credito AS \"Código\","
                          " t.descricao AS \"Descrição\""
                          "  FROM zorva_fis.tipo_credito_pis_cofins t"
                          "  JOIN zorva_fis.tipo_credito_cfop tc"
                          "    ON t.codigo_credito = tc.codigo_tipo_credito"
                          " WHERE tc.codigo_natureza_operacao = %1"
                          "   ORDER BY t.codigo_credito ")
               .arg(Cfop(cfop)),
           1, 1, 0);
}

// ---- the description-item editor ------------------------------------------------------

Busca UnidadeMedidaNota() {
  // There is no ORDER BY, so the row order is up to the database. The search starts on the code,
  // while the livestock editor's unit look-up starts on the description.
  return B(QStringLiteral("SELECT /*PRG# 6975*/ codigo_unidade_medida AS "
                          "\"Código\", descricao AS \"Unidade de Medida\"\n"
                          "  FROM zorva_mat.unidade_medida"),
           1, 1, 1);
}

// The code is in column 1 and is what gets picked, but the search starts on the description in
// column 2. The other look-ups of this editor follow the same pattern, apart from the unit of
// measure.
Busca SituacaoIcmsNota() {
  return B(QStringLiteral("SELECT /*PRG# 6975*/ codigo_situacao_tributaria AS "
                          "\"Código\", descricao AS \"Descrição\"\n"
                          "  FROM zorva_fis.situacao_tributaria"),
           1, 2, 1);
}

// Lists IPI situations of any operation; the stock-item and customer-return editors narrow theirs
// to operacao 'E'.
Busca SituacaoIpiNota() {
  return B(QStringLiteral("SELECT /*PRG# 6975*/ codigo_situacao_ipi AS "
                          "\"Código\", descricao AS \"Descrição\"\n"
                          "  FROM zorva_fis.situacao_tributaria_ipi"),
           1, 2, 1);
}

// The description is cut to its first 250 characters for the grid. The picked value is the NCM
// code, so the cut does not affect what is returned.
Busca ClassificacaoFiscalNota() {
  return B(QStringLiteral("SELECT /*PRG# 6975*/ codigo_ncm AS \"Código\","
                          " substr(descricao, 1, 250) AS \"Descrição\"\n"
                          "  FROM zorva_fis.classificacao_fiscal"),
           1, 2, 1);
}

// Offers the complete table of bases, not the ones linked to a CFOP as BaseCreditoEstoque does,
// and so needs no argument.
Busca BaseCreditoNota() {
  return B(QStringLiteral("SELECT /*PRG #1757*/ codigo_credito AS \"Código\","
                          " descricao AS \"Descrição\"\n"
                          "  FROM zorva_fis.base_credito_pis_cofins\n"
                          " ORDER BY codigo_credito"),
           1, 2, 1);
}

Busca TipoCreditoNota() {
  return B(QStringLiteral("SELECT /*PRG #1757*/ codigo_credito AS \"Código\","
                          " descricao AS \"Descrição\"\n"
                          "  FROM zorva_fis.tipo_credito_pis_cofins\n"
                          " ORDER BY codigo_credito"),
           1, 2, 1);
}

// Keeps to the situations marked 'E' and cuts the description to 254 characters; the code in
// column 1 is the value returned.
Busca SituacaoPisCofinsNota() {
  return B(QStringLiteral("SELECT /*PRG #4489*/ codigo_situacao_pis_cofins AS \"Código\","
                          " substr(descricao, 1, 254) AS \"Descrição\"\n"
                          "  FROM zorva_fis.situacao_tributaria_pis_cofins\n"
                          " WHERE operacao = 'E'\n"
                          " ORDER BY codigo_situacao_pis_cofins"),
           1, 2, 1);
}

// ---- the livestock-item editor --------------------------------------------------------

Busca EspecieGado() {
  // The sex column is there for the user to tell similar rows apart; the returned value is the id
  // in column 1, where the search also starts.
  return B(QStringLiteral("SELECT id_especie_gado AS \"Código\", descricao AS"
                          " \"Espécie Gado\", sexo AS \"Sexo\"\n"
                          "  FROM zorva_pec.especie_gado"),
           1, 1, 1);
}

Busca UnidadeMedidaGado() {
  return B(QStringLiteral("SELECT codigo_unidade_medida AS \"Código\","
                          " descricao AS \"Unidade de Medida\"\n"
                          "  FROM zorva_mat.unidade_medida"),
           1, 2, 1);
}

// The type condition is part of the fixed text here, unlike in CfopEstoque and CfopDevolucao. An
// empty type therefore does not widen the list to the whole table.
Busca CfopGado(const QString& tipo) {
  return B(QStringLiteral("SELECT nome AS \"Descrição\", codigo_natureza_operacao"
                          " AS \"Código\"\n"
                          "  FROM zorva_mat.natureza_operacao\n"
                          " WHERE tipo_natureza = '%1'\n"
                          " ORDER BY nome")
               .arg(tipo),
           2, 1, 1);
}

Busca SituacaoIcmsGado() {
  return B(QStringLiteral("SELECT descricao AS \"Descrição\","
                          " codigo_situacao_tributaria AS \"Código\"\n"
                          "  FROM zorva_fis.situacao_tributaria\n"
                          " ORDER BY descricao"),
           2, 1, 1);
}

// No condition on the operation, as in SituacaoIpiNota. The columns are in the other order,
// though, so the picked column is 2 here and 1 there.
Busca SituacaoIpiGado() {
  return B(QStringLiteral("SELECT descricao AS \"Descrição\","
                          " codigo_situacao_ipi AS \"Código\"\n"
                          "  FROM zorva_fis.situacao_tributaria_ipi\n"
                          " ORDER BY descricao"),
           2, 1, 1);
}

Busca BaseCreditoGado() {
  return B(QStringLiteral("SELECT codigo_credito AS \"Código\", descricao AS"
                          " \"Descrição\"\n"
                          "  FROM zorva_fis.base_credito_pis_cofins\n"
                          " ORDER BY codigo_credito"),
           1, 2, 1);
}

Busca TipoCreditoGado() {
  return B(QStringLiteral("SELECT codigo_credito AS \"Código\", descricao AS"
                          " \"Descrição\"\n"
                          "  FROM zorva_fis.tipo_credito_pis_cofins\n"
                          " ORDER BY codigo_credito"),
           1, 2, 1);
}

// Keeps the 'E' condition that this editor's ICMS and IPI look-ups do not have.
Busca SituacaoPisCofinsGado() {
  return B(QStringLiteral("SELECT codigo_situacao_pis_cofins AS \"Código\","
                          " descricao AS \"Descrição\"\n"
                          "  FROM zorva_fis.situacao_tributaria_pis_cofins\n"
                          " WHERE operacao = 'E'\n"
                          " ORDER BY codigo_situacao_pis_cofins"),
           1, 2, 1);
}

// ---- the customer-return item editor --------------------------------------------------

Busca Produto() {
  // The rows are sorted by description, yet both the picked column and the starting column are 2,
  // so the search begins on the product code.
  return B(QStringLiteral("SELECT descricao AS \"Descrição\","
                          " codigo_produto AS \"Código\""
                          "  FROM zorva_ven.produto ORDER BY descricao"),
           2, 2, 0);
}

// Builds its text as CfopEstoque does, with the condition dropped for an empty type; the starting
// operator is 0 instead of 1.
Busca CfopDevolucao(const QString& tipo) {
  QString sql = QStringLiteral(
      "SELECT nome AS \"Descrição\", codigo_natureza_operacao AS \"Código\"\n"
      "  FROM zorva_mat.natureza_operacao\n");
  if (!tipo.isEmpty()) sql += QStringLiteral(" WHERE tipo_natureza = '%1'\n").arg(tipo);
  sql += QStringLiteral(" ORDER BY nome");
  return B(sql, 2, 1, 0);
}

Busca SituacaoIcmsDevolucao() {
  return B(QStringLiteral("SELECT descricao AS \"Descrição\","
                          " codigo_situacao_tributaria AS \"Código\""
                          "  FROM zorva_fis.situacao_tributaria"
                          " ORDER BY descricao"),
           2, 1, 0);
}

// Restricted to operacao 'E' like the stock-item look-up, while the livestock editor lists the
// table unfiltered.
Busca SituacaoIpiDevolucao() {
  return B(QStringLiteral("SELECT descricao AS \"Descrição\","
                          " codigo_situacao_ipi AS \"Código\""
                          "  FROM zorva_fis.situacao_tributaria_ipi"
                          " WHERE operacao = 'E'"
                          " ORDER BY descricao"),
           2, 1, 0);
}

Busca SituacaoPisCofinsDevolucao() {
  return B(QStringLiteral("SELECT codigo_situacao_pis_cofins AS \"Código\","
                          " descricao AS \"Descrição\""
                          "  FROM zorva_fis.situacao_tributaria_pis_cofins"
                          " WHERE operacao = 'E'"
                          " ORDER BY codigo_situacao_pis_cofins"),
           1, 2, 0);
}

// Same join as BaseCreditoEstoque, so a CFOP without links lists nothing. The search starts on the
// description, column 2, instead of the code.
Busca BaseCreditoDevolucao(double cfop) {
  return B(QStringLiteral("SELECT t.codigo_credito AS \"Código\","
                          " t.descricao AS \"Descrição\""
                          "  FROM zorva_fis.base_credito_pis_cofins t"
                          "  JOIN zorva_fis.base_credito_cfop tc"
                          "    ON t.codigo_credito = tc.codigo_base_credito"
                          " WHERE tc.codigo_natureza_operacao = %1"
                          " ORDER BY t.codigo_credito")
               .arg(Cfop(cfop)),
           1, 2, 0);
}

Busca TipoCreditoDevolucao(double cfop) {
  return B(QStringLiteral("SELECT t.codigo_credito AS \"Código\","
                          " t.descricao AS \"Descrição\""
                          "  FROM zorva_fis.tipo_credito_pis_cofins t"
                          "  JOIN zorva_fis.tipo_credito_cfop tc"
                          "    ON t.codigo_credito = tc.codigo_tipo_credito"
                          " WHERE tc.codigo_natureza_operacao = %1"
                          " ORDER BY t.codigo_credito")
               .arg(Cfop(cfop)),
           1, 2, 0);
}

}  // namespace item_buscas
