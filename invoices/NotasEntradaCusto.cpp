/*
 * Decides whether a user may change or delete the financial distribution of an entry invoice, and
 * prepares and validates the distribution's lines. The permission path reads the user's rights and
 * the state of the invoice's payable titles from the database, then passes them to a function that
 * only compares values and returns the refusal text. Line validation checks the commitment's group
 * and the ledger account, and fills in the account's internal code when it accepts one. An empty
 * answer means allowed throughout. Nothing here posts a row; the writes stay in the data set
 * handed in.
 */
#include "invoices/NotasEntradaCusto.h"

#include <QtGlobal>

#include "data/DataSet.h"
#include "data/Session.h"
#include "frame/Funcoes.h"

using data::BoundValue;

namespace {

// Returns the first row's columns in SELECT order, or an empty list when no row matched. Callers
// use the empty list as their test for existence, so a row of nulls still counts as found.
QVariantList linha(data::Session& db, const QString& sql, const QVector<BoundValue>& valores) {
  const data::Result r = db.exec(sql, valores);
  QVariantList v;
  if (r.rowCount() == 0) return v;
  for (int c = 0; c < r.columnCount(); ++c) v << r.value(0, c);
  return v;
}

// Keys may arrive as floating-point values, so they are rounded to a whole number before binding:
// 12.0 becomes 12. A null becomes 0, so callers must deal with null themselves where it matters.
BoundValue chave(const QVariant& v) {
  return BoundValue{QVariant(qint64(qRound64(v.toDouble()))), data::FieldType::LargeInt};
}

}  // namespace

// Rounds rather than truncates, because 0.29 * 100 is slightly below 29 in binary floating point
// and truncation would give 28 cents.
qint64 Centavos(double valor) { return qRound64(valor * 100); }

QString RecusaDireitoDistribuicao(const DireitosDistribuicao& d, OperacaoDistribuicao op,
                                  bool aprovacaoPagamento, bool possuiTituloAprovado) {
  const bool altera = op == OperacaoDistribuicao::Alterar;
  const QString acao = altera ? QStringLiteral("alterar") : QStringLiteral("excluir");
  const int direito = altera ? d.alterarDistribuicao : d.permiteExcluir;
  // A user without an employee record is refused in the same way as one whose right is 0.
  if (!d.possuiFuncionario || direito == 0)
    return QStringLiteral("Usuário não possui permissão para ") + acao +
           QStringLiteral(" a Distribuição Financeira !");
  // This gate looks at the right to alter even for a deletion. With permiteExcluir 1 and
  // alterarDistribuicao 0, a deletion passes the first test but is refused here once a title is
  // approved. An alteration with that right at 0 has already been refused above.
  if (aprovacaoPagamento && possuiTituloAprovado && d.alterarDistribuicao == 0)
    return QStringLiteral("Usuário não possui permissão para ") + acao +
           QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !");
  return {};
}

DireitosDistribuicao LeDireitosDistribuicao(data::Session& db) {
  const QVariantList r =
      linha(db,
            QStringLiteral("SELECT COALESCE(permite_excluir_distrib_fin, 0),"
                           " COALESCE(alterar_distribuicao, 0) FROM zorva_rh.funcionario"
                           " WHERE username = trim(zorva.usuario())"),
            {});
  DireitosDistribuicao d;
  // With no employee row, possuiFuncionario is not set and the rights stay as constructed.
  if (r.isEmpty()) return d;
  d.possuiFuncionario = true;
  // The positions follow the SELECT list: deletion first, alteration second. A null right was
  // already turned into 0, which refuses.
  d.permiteExcluir = r[0].toInt();
  d.alterarDistribuicao = r[1].toInt();
  return d;
}

bool PossuiTituloAprovado(data::Session& db, const QVariant& sequencialNota) {
  // One matching title is enough. In SQL a title whose origem is null does not satisfy <> 'P', so
  // it is not counted.
  return !linha(db,
                QStringLiteral("SELECT 1 FROM zorva_fin.titulo_pagar"
                               " WHERE sequencial_nota_entrada = $1"
                               "   AND situacao_aprovacao IN ('A', 'V') AND origem <> 'P'"
                               " LIMIT 1"),
                {chave(sequencialNota)})
              .isEmpty();
}

QString VerificaDireitoDistribuicao(data::Session& db, const QVariant& sequencialNota,
                                    OperacaoDistribuicao op) {
  const bool aprovacao = ValorConfiguracao(db, QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
  // The titles are queried only when payment approval is configured as 1; otherwise && stops
  // before the query.
  return RecusaDireitoDistribuicao(LeDireitosDistribuicao(db), op, aprovacao,
                                   aprovacao && PossuiTituloAprovado(db, sequencialNota));
}

bool DistribuicaoDoItem(data::Session& db, const QVariant& sequencialNota,
                        const QVariant& codigoEmpenho) {
  // Without this exit chave would turn the null into 0 and the query would look for commitment 0.
  if (codigoEmpenho.isNull()) return false;
  // True only when the same invoice and commitment appear both in the cost table and among the
  // items' cost objects; either one alone is not enough.
  return !linha(db,
                QStringLiteral("SELECT 1 FROM zorva_mat.nota_entrada_custo c"
                               " WHERE c.sequencial_nota_entrada = $1 AND c.codigo_empenho = $2"
                               "   AND EXISTS (SELECT 1 FROM zorva_mat.objeto_custo_item_entrada o"
                               "                WHERE o.sequencial_nota_entrada ="
                               " c.sequencial_nota_entrada"
                               "                  AND o.codigo_empenho = c.codigo_empenho)"
                               " LIMIT 1"),
                {chave(sequencialNota), chave(codigoEmpenho)})
              .isEmpty();
}

void IniciaDistribuicao(data::DataSet& linha, const QVariant& sequencialNota, const QVariant& id,
                        double aDistribuir) {
  linha.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_CUSTO")).setValue(id);
  linha.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(sequencialNota);
  linha.fieldByName(QStringLiteral("ORIGEM")).setValue(QStringLiteral("M"));
  // The new line starts with the whole amount still to be distributed.
  linha.fieldByName(QStringLiteral("VALOR")).setAsFloat(aDistribuir);
}

RecusaDistribuicao VerificaLinhaDistribuicao(data::Session& db, data::DataSet& l,
                                             const QVariant& codigoEmpresa) {
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  // Without a commitment the line is accepted at once, and the account below is not checked
  // either.
  if (empenho.isNull()) return {};
  // The group type matters only once a cost object is given; a line without one may use any
  // commitment.
  if (!l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).isNull()) {
    const QVariantList g =
        linha(db,
              QStringLiteral("SELECT 1 FROM zorva_ger.empenho e"
                             "  JOIN zorva_ger.grupo_empenho g"
                             "    ON g.codigo_grupo_empenho = e.codigo_grupo_empenho"
                             " WHERE e.codigo_empenho = $1 AND g.tipo IN ('D', 'I')"),
              {chave(empenho)});
    if (g.isEmpty())
      return {QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' "
                             "ou 'Não Operacionais' !"),
              QString(), true};
  }
  data::Field& conta = l.fieldByName(QStringLiteral("CONTA"));
  if (!conta.isNull()) {
    // Accepts an account of the company itself or of one linked to it through the branch table.
    // Ordering by the has-children result puts a last-level account first: if two match with 1 and
    // 0, the 0 is taken and the line passes.
    const QVariantList c =
        linha(db,
              QStringLiteral("SELECT cc.codigo_conta_contabil,"
                             "       pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil)"
                             "  FROM zorva_fis.conta_contabil cc"
                             " WHERE cc.conta = $1"
                             "   AND (cc.codigo_empresa = $2 OR cc.codigo_empresa IN"
                             "        (SELECT f.codigo_empresa FROM zorva_fis.filial f"
                             "          WHERE f.codigo_empresa_filial = $2))"
                             " ORDER BY 2 LIMIT 1"),
              {chave(conta.value()), chave(codigoEmpresa)});
    if (c.isEmpty())
      return {QStringLiteral("Conta Contábil inválida !"), QStringLiteral("DBEdit3"), true};
    if (c[1].toInt() != 0)
      return {QStringLiteral("Conta Contábil não é do último nível !"), QStringLiteral("DBEdit3"),
              true};
    // Written only after both account tests pass, so a refused line keeps its previous code.
    l.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).setValue(c[0]);
  }
  return {};
}
