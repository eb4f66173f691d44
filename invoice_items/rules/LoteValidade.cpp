/*
 * Checks a lot typed for a stock item and builds the SQL that lists, stores and totals the item's
 * lots. An item's lots come from two tables, its own rows in lote_validade and its shares in
 * lote_validade_transferencia, and both the list and the total join them with UNION ALL.
 * ITEM_TRANSFERENCIA, null on an own lot, tells the two apart, and the modify and delete
 * statements branch on it. The checks run no SQL: they work on the values passed in and answer
 * with a message that is empty when nothing is refused.
 */
#include "invoice_items/rules/LoteValidade.h"

#include <cmath>

#include "platform/data/Query.h"

namespace lote_validade {

namespace {

// Text made only of spaces counts as empty, so blanks typed as a lot number do not pass for one.
bool vazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Whole ten-thousandths compare exactly where doubles do not: 0.1 + 0.2 is slightly more than 0.3,
// yet both become 3000.
qint64 decimos4(double v) { return std::llround(v * 10000.0); }

// The lots' quantities in the material's stock unit, from their products' units.
const QString kConvertida = QStringLiteral(
    "COALESCE(sum(pkg_conta_corrente_produto.quantidade_convertida(l.sequencial_produto, "
    "l.quantidade)), 0) AS quantidade");

}  // namespace

// Any value other than 1 ends the grid at the manufacturer's lot number.
int UltimaColunaLote(int loteValidadeCompra) {
  return loteValidadeCompra == 1 ? ColunaReferencia : ColunaLoteFabrica;
}

// Stops at the first failed check, so the order decides which message appears and which column
// gets the selection.
RecusaLote VerificaLote(const LoteDigitado& lote, const QDateTime& agora, bool clickAdiciona) {
  if (!clickAdiciona) {
    if (lote.quantidade.toDouble() == 0)
      return {QStringLiteral("Quantidade do Lote não pode ser zero! "), ColunaQuantidade};
    // This must come before the comparison with `agora`, which needs a valid date to take the
    // start of day from.
    if (lote.dataValidade.isNull() || !lote.dataValidade.toDate().isValid())
      return {QStringLiteral("Data de Validade não pode ser nula! "), ColunaValidade};
    if (vazio(lote.numeroLoteFabrica))
      return {QStringLiteral("Número do Lote não pode ser nulo! "), ColunaLoteFabrica};
    // The expiry date counts from its midnight: a lot that expires today has expired.
    if (!(agora < lote.dataValidade.toDate().startOfDay()))
      return {QStringLiteral("Data de Validade tem que ser maior que a Data Atual !"),
              ColunaValidade};
  }
  // Tested also while a lot is being added, since a lot row hangs on its item. No grid column
  // holds the item, hence -1.
  if (lote.sequencialItemEntrada.isNull() || lote.sequencialItemEntrada.toDouble() == 0)
    return {QStringLiteral("Sequencial Item Entrada não pode ser nulo !"), -1};
  return {};
}

QString VerificaTotalLote(double totalComLote, double quantidadeNota) {
  if (decimos4(totalComLote) > decimos4(quantidadeNota))
    return QStringLiteral("Quantidade do Lote não pode ser maior que a Quantidade da Nota !");
  return {};
}

// When lote_validade_compra is 1, leaving the manufacturer's lot number posts nothing, because the
// row goes on to the document and reference; with 0 that column is the last and posts.
bool SaidaColunaGrava(int coluna, int loteValidadeCompra, const LoteDigitado& lote) {
  if (coluna == UltimaColunaLote(loteValidadeCompra)) return true;
  if (coluna != ColunaQuantidade && coluna != ColunaValidade) return false;
  // A typed 0 counts as filled in here; VerificaLote is what refuses it.
  return !lote.dataValidade.isNull() && !lote.quantidade.isNull() && !vazio(lote.numeroLoteFabrica);
}

// The delete is steered by OLD_ITEM_TRANSFERENCIA. When it is null, the comparison in T matches
// nothing and L removes the lot; when it is set, T removes the transfer and the IS NULL test in L
// keeps the lot. The closing SELECT returns one row for each row deleted.
void PreparaLoteValidade(data::Query& q, data::UpdateSql& upd) {
  // Both halves of the UNION ALL take this list, so their columns stay in the same order; %1 is
  // the quantity's source, the lot or the transfer.
  const QString colunas = QStringLiteral(
      "LV.SEQUENCIAL_PRODUTO, %1 AS QUANTIDADE, LV.DATA_VALIDADE, LV.NUMERO_LOTE_FABRICA,\n"
      "               LV.DOCUMENTO, LV.REFERENCIA, LV.ID_ITEM_COMPRA, "
      "LV.ID_DEVOLUCAO_CLIENTE_ITEM,\n"
      "               LV.ETIQUETA_IMPRESSA");
  // NOT EXISTS keeps a lot that also has a transfer to its own item from being listed twice: it
  // shows only as the transfer. The LEFT JOINs keep a lot whose product or unit is not found.
  q.setSql(QStringList{
      QStringLiteral("SELECT L.*, P.CODIGO_PRODUTO, P.DESCRICAO,"),
      QStringLiteral("       U.DESCRICAO AS DESCRICAO_UNIDADE_MEDIDA"),
      QStringLiteral("  FROM (SELECT LV.ID_LOTE_VALIDADE, LV.SEQUENCIAL_ITEM_ENTRADA, ") +
          colunas.arg(QStringLiteral("LV.QUANTIDADE")) + QLatin1Char(','),
      QStringLiteral("               CAST(NULL AS numeric) AS ITEM_TRANSFERENCIA"),
      QStringLiteral("          FROM ZORVA_MAT.LOTE_VALIDADE LV"),
      QStringLiteral("         WHERE LV.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
      QStringLiteral(
          "           AND NOT EXISTS (SELECT 1 FROM ZORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T"),
      QStringLiteral("                            WHERE T.ID_LOTE_VALIDADE = LV.ID_LOTE_VALIDADE"),
      QStringLiteral("                              AND T.SEQUENCIAL_ITEM_ENTRADA = "
                     "LV.SEQUENCIAL_ITEM_ENTRADA)"),
      QStringLiteral("        UNION ALL"), QStringLiteral("        SELECT LV.ID_LOTE_VALIDADE,"),
      QStringLiteral(
          "               COALESCE(LV.SEQUENCIAL_ITEM_ENTRADA, LT.SEQUENCIAL_ITEM_ENTRADA), ") +
          colunas.arg(QStringLiteral("LT.QUANTIDADE")) + QLatin1Char(','),
      QStringLiteral("               LT.SEQUENCIAL_ITEM_ENTRADA"),
      QStringLiteral("          FROM ZORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA LT"),
      QStringLiteral(
          "          JOIN ZORVA_MAT.LOTE_VALIDADE LV ON LV.ID_LOTE_VALIDADE = LT.ID_LOTE_VALIDADE"),
      QStringLiteral("         WHERE LT.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA) L"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = "
                     "P.CODIGO_UNIDADE_MEDIDA"),
      QStringLiteral(" ORDER BY L.ID_LOTE_VALIDADE")});
  // Starts with the full statement; for an invoice of origin "R" the caller has to replace it with
  // SqlModificaLote(true).
  upd.modifySql = SqlModificaLote(false);
  // A new lot is the item's own.
  upd.insertSql = {
      QStringLiteral("INSERT INTO ZORVA_MAT.LOTE_VALIDADE"),
      QStringLiteral(
          "  (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE,"),
      QStringLiteral("   DATA_VALIDADE, NUMERO_LOTE_FABRICA, DOCUMENTO, REFERENCIA)"),
      QStringLiteral("VALUES (:ID_LOTE_VALIDADE, :SEQUENCIAL_ITEM_ENTRADA, :SEQUENCIAL_PRODUTO,"),
      QStringLiteral("        :QUANTIDADE, :DATA_VALIDADE, :NUMERO_LOTE_FABRICA, :DOCUMENTO,"),
      QStringLiteral("        :REFERENCIA)")};
  // A transferred row gives back its transfer; the lot itself stays with its own item.
  upd.deleteSql = {
      QStringLiteral("WITH T AS (DELETE FROM ZORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA"),
      QStringLiteral("            WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE"),
      QStringLiteral("              AND SEQUENCIAL_ITEM_ENTRADA = :OLD_ITEM_TRANSFERENCIA"),
      QStringLiteral("           RETURNING 1),"),
      QStringLiteral("     L AS (DELETE FROM ZORVA_MAT.LOTE_VALIDADE"),
      QStringLiteral("            WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE"),
      QStringLiteral("              AND CAST(:OLD_ITEM_TRANSFERENCIA AS numeric) IS NULL"),
      QStringLiteral("           RETURNING 1)"),
      QStringLiteral("SELECT 1 FROM T UNION ALL SELECT 1 FROM L")};
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
}

QStringList SqlModificaLote(bool origemR) {
  if (origemR)
    return {QStringLiteral("UPDATE ZORVA_MAT.LOTE_VALIDADE"),
            QStringLiteral("   SET DATA_VALIDADE = :DATA_VALIDADE"),
            QStringLiteral(" WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE")};
  // If a transfer of 30 from a lot of 100 is changed to 25, T writes 25 to the transfer and the
  // CASE leaves the lot at 100. The other columns are still written to the lot, which its own item
  // shares. For an own lot T matches nothing and the lot takes the typed quantity.
  return {
      QStringLiteral("WITH T AS (UPDATE ZORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA"),
      QStringLiteral("              SET QUANTIDADE = :QUANTIDADE"),
      QStringLiteral("            WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE"),
      QStringLiteral("              AND SEQUENCIAL_ITEM_ENTRADA = :ITEM_TRANSFERENCIA)"),
      QStringLiteral("UPDATE ZORVA_MAT.LOTE_VALIDADE"),
      QStringLiteral("   SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,"),
      QStringLiteral("       QUANTIDADE = CASE WHEN CAST(:ITEM_TRANSFERENCIA AS numeric) IS NULL"),
      QStringLiteral("                         THEN :QUANTIDADE ELSE QUANTIDADE END,"),
      QStringLiteral("       DATA_VALIDADE = :DATA_VALIDADE,"),
      QStringLiteral("       NUMERO_LOTE_FABRICA = :NUMERO_LOTE_FABRICA,"),
      QStringLiteral("       DOCUMENTO = :DOCUMENTO,"),
      QStringLiteral("       REFERENCIA = :REFERENCIA"),
      QStringLiteral(" WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE")};
}

// With own lots of 10 and 5, a transfer of 20 and the 5 retyped as 8, all in the stock unit, the
// result is 10 + 20 + 8 = 38. ITEM_TRANSFERENCIA decides which half leaves out the edited row. IS
// DISTINCT FROM matters for a lot without an id yet: a plain <> against null would drop every
// stored row of that half.
QString SqlTotalComLote() {
  // kConvertida refers to the alias l, so the derived table must keep that name and both its
  // columns.
  return QStringLiteral("SELECT ") + kConvertida +
         QStringLiteral(
             "\n"
             "  FROM (SELECT lv.sequencial_produto, lv.quantidade\n"
             "          FROM zorva_mat.lote_validade lv\n"
             "         WHERE lv.sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA\n"
             "           AND NOT EXISTS (SELECT 1 FROM zorva_mat.lote_validade_transferencia t\n"
             "                            WHERE t.id_lote_validade = lv.id_lote_validade\n"
             "                              AND t.sequencial_item_entrada = "
             "lv.sequencial_item_entrada)\n"
             "           AND (CAST(:ITEM_TRANSFERENCIA AS numeric) IS NOT NULL\n"
             "                OR lv.id_lote_validade IS DISTINCT FROM CAST(:ID_LOTE_VALIDADE AS "
             "numeric))\n"
             "        UNION ALL\n"
             "        SELECT lv.sequencial_produto, lt.quantidade\n"
             "          FROM zorva_mat.lote_validade_transferencia lt\n"
             "          JOIN zorva_mat.lote_validade lv ON lv.id_lote_validade = "
             "lt.id_lote_validade\n"
             "         WHERE lt.sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA\n"
             "           AND (CAST(:ITEM_TRANSFERENCIA AS numeric) IS NULL\n"
             "                OR lt.id_lote_validade IS DISTINCT FROM CAST(:ID_LOTE_VALIDADE AS "
             "numeric))\n"
             "        UNION ALL\n"
             "        SELECT CAST(:SEQUENCIAL_PRODUTO AS numeric), CAST(:QUANTIDADE AS numeric)) "
             "l");
}

}  // namespace lote_validade
