/*
 * Supplies the SQL and the checks for keeping pre-printed invoice layouts. A layout row is stored
 * with code and description first, and its document is written later by a separate update, which
 * is why opening the designer may require a save beforehand.
 */
#include "edocs/rules/RegrasLayoutNotaFiscal.h"

#include "platform/data/Session.h"

namespace edocs {

SqlLayouts sqlLayouts() {
  SqlLayouts s;
  s.consulta = {QStringLiteral("SELECT l.*"),
                QStringLiteral("  FROM zorva_fis.layout_nota_fiscal l"),
                QStringLiteral(" ORDER BY l.id_layout_nota_fiscal")};
  s.insere = {
      QStringLiteral("INSERT INTO zorva_fis.layout_nota_fiscal (id_layout_nota_fiscal, descricao)"),
      QStringLiteral("VALUES (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO)")};
  // The row is found by its old code, and only the description changes; neither this update nor
  // the insert touches the layout column.
  s.altera = {QStringLiteral("UPDATE zorva_fis.layout_nota_fiscal SET descricao = :DESCRICAO"),
              QStringLiteral(" WHERE id_layout_nota_fiscal = :OLD_ID_LAYOUT_NOTA_FISCAL")};
  s.exclui = {QStringLiteral("DELETE FROM zorva_fis.layout_nota_fiscal"),
              QStringLiteral(" WHERE id_layout_nota_fiscal = :OLD_ID_LAYOUT_NOTA_FISCAL")};
  return s;
}

QString sequenciaLayout() { return QStringLiteral("ZORVA_FIS.SQ_LAYOUT_NOTA_FISCAL"); }

DecisaoAbrirLayout decideAbrirLayout(const QString& descricao, bool editando) {
  // A row cannot be stored without its description: it is asked for before the save.
  if (descricao.trimmed().isEmpty())
    return {
        Recusa{IconeMensagem::Erro,
               QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!")},
        false};
  // A row merely being browsed is already stored, so it needs no save before the designer opens.
  return {std::nullopt, editando};
}

std::optional<Recusa> recusaVisualizacaoLayout(double nota) {
  if (nota > 0) return std::nullopt;
  return Recusa{IconeMensagem::Aviso,
                QStringLiteral("Nenhuma nota fiscal de categoria que utilize este layout!")};
}

// The row must already exist, since this is an update by code. The commit is reached only when the
// statement succeeded.
void gravarDocumentoLayout(data::Session& s, double idLayout, const QByteArray& documento) {
  data::Transaction tx(s);
  s.execOne(QStringLiteral("UPDATE zorva_fis.layout_nota_fiscal SET layout = $1"
                           " WHERE id_layout_nota_fiscal = $2"),
            {{QString::fromUtf8(documento)}, {idLayout, data::FieldType::Float}});
  tx.commit();
}

}  // namespace edocs
