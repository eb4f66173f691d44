/*
 * Loads the observation of one document and writes one text back to many. The kind found by the
 * reading is the key that picks the table and column for the writing. The dialog's save wraps that
 * writing with the question and turns a database failure into a message and a false result.
 */
#include "edocs/rules/ObservacaoEdoc.h"

#include "edocs/rules/ContextoEdoc.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"

namespace edocs {

namespace {

// Ids travel through the module as doubles but are bound as whole numbers; a fraction would be cut
// off.
data::BoundValue inteiro(double v) {
  return {QVariant(static_cast<qlonglong>(v)), data::FieldType::Unknown};
}

// Every statement takes the text as $1 and the id as $2, so the caller binds them alike for each
// kind. "ns" has no branch of its own: it shares the last statement with any unrecognised kind,
// including an empty one.
QString sqlGravacao(const QString& tipo) {
  if (tipo == QLatin1String("ne"))
    return QStringLiteral(
        "UPDATE zorva_mat.nota_entrada SET observacoes_adicionais = $1"
        " WHERE id_nota_fiscal = $2");
  if (tipo == QLatin1String("ct"))
    return QStringLiteral("UPDATE zorva_fis.cte SET observacoes_gerais = $1 WHERE id_cte = $2");
  if (tipo == QLatin1String("mdf"))
    return QStringLiteral(
        "UPDATE zorva_fis.mdfe SET informacao_complementar = $1 WHERE id_mdfe = $2");
  return QStringLiteral(
      "UPDATE zorva_mat.nota_saida SET observacoes_corpo = $1 WHERE id_nota_fiscal = $2");
}

}  // namespace

ObservacaoEdoc lerObservacaoEdoc(data::Session& s, double id_nota_fiscal, double id_cte) {
  // Column o ranks the sources: if id 50 exists as both an incoming and an outgoing note, the
  // incoming one is returned, and a CT-e comes back only when neither note matches.
  const data::Result r = s.exec(
      QStringLiteral("/*30823*/ SELECT tipo, observacoes, id FROM ("
                     " SELECT 'ne' AS tipo, observacoes_adicionais AS observacoes, id_nota_fiscal "
                     "AS id, 1 AS o"
                     "  FROM zorva_mat.nota_entrada WHERE id_nota_fiscal = $1"
                     " UNION ALL SELECT 'ns', observacoes_corpo, id_nota_fiscal, 2"
                     "  FROM zorva_mat.nota_saida WHERE id_nota_fiscal = $1"
                     " UNION ALL SELECT 'ct', observacoes_gerais, id_cte, 3 FROM zorva_fis.cte"
                     "  WHERE id_cte = $2) q ORDER BY o LIMIT 1"),
      {inteiro(id_nota_fiscal), inteiro(id_cte)});
  ObservacaoEdoc o;
  if (r.rowCount() == 0) return o;
  o.tipo = r.text(0, 0);
  o.texto = r.text(0, 1);
  o.id = r.text(0, 2).toDouble();
  return o;
}

QString perguntaObservacoesEdoc(const QString& tipo, int quantidade) {
  if (quantidade <= 1) return {};
  const QString doc = tipo == QLatin1String("ct") ? QStringLiteral("CTe") : QStringLiteral("NFe");
  return QStringLiteral("Atenção! Existe mais de uma ") + doc +
         QStringLiteral(" selecionada. Esta observação será aplicada em todas ") + doc +
         QStringLiteral("´s selecionadas.\rCofirma a operação?");
}

void gravarObservacoes(data::Session& s, const QString& tipo, const QList<double>& ids,
                       const QString& texto) {
  const QString sql = sqlGravacao(tipo);
  // An exception from any update skips the commit, so the updates already run for earlier ids are
  // undone too.
  data::Transaction tx(s);
  for (double id : ids) s.exec(sql, {{QVariant(texto), data::FieldType::Unknown}, inteiro(id)});
  tx.commit();
}

bool gravarObservacoesEdoc(JanelaEdoc& janela, const QString& tipo, const QList<double>& ids,
                           const QString& texto) {
  // False also covers an empty selection and a declined question, both without an error message.
  if (ids.isEmpty()) return false;
  const QString pergunta = perguntaObservacoesEdoc(tipo, int(ids.size()));
  if (!pergunta.isEmpty() && !janela.dialogos().pergunta(pergunta, QStringLiteral("Atenção")))
    return false;
  try {
    gravarObservacoes(janela.sessao(), tipo, ids, texto);
    return true;
  } catch (const data::DatabaseError& e) {
    janela.dialogos().erro(QStringLiteral("Problemas ao gravar Observações!\r") +
                           QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace edocs
