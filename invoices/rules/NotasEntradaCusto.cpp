/*
 * Decides whether a line of an invoice's cost distribution may be changed and stored, and builds
 * the look-up lists its editor offers. Rights, titles, commitments, cost objects and accounts are
 * read by SQL through the session the caller passes in, and nothing is kept here between calls.
 * The commitment and cost object lists have one builder each, used both for the search dialog,
 * with numbers written into the text, and for checking a typed code, with bound parameters, so
 * both uses share their conditions. The check before storing stops at its first refusal and may
 * also write into the line.
 */
#include "invoices/rules/NotasEntradaCusto.h"

#include <QVector>
#include <QtGlobal>
#include <functional>

#include "platform/data/DataSet.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"

using data::BoundValue;

namespace {

// Only the first row is returned, one entry per column in select order. No row gives an empty
// list, so callers test isEmpty() before indexing; a row whose column is NULL still counts as
// found.
QVariantList linha(data::Session& db, const QString& sql, const QVector<BoundValue>& valores) {
  const data::Result r = db.exec(sql, valores);
  QVariantList v;
  if (r.rowCount() == 0) return v;
  for (int c = 0; c < r.columnCount(); ++c) v << r.value(0, c);
  return v;
}

BoundValue chave(const QVariant& v) {
  if (v.isNull()) return BoundValue{QVariant(), data::FieldType::LargeInt};
  return BoundValue{QVariant(qint64(qRound64(v.toDouble()))), data::FieldType::LargeInt};
}

// How a value enters a statement: as a number written into it (the look-up lists, whose
// dialog builds its own statement around them), or as the next bound parameter.
using Valor = std::function<QString(const QVariant&)>;

// Rounding to an integer means that only digits, a minus sign or the word NULL can enter the text,
// whatever the variant holds. NULL keeps the statement well formed, and an equality with it
// selects nothing.
QString numeroNoTexto(const QVariant& v) {
  return v.isNull() ? QStringLiteral("NULL") : QString::number(qRound64(v.toDouble()));
}

// Collects bound values while the SQL text is being built. The first value appended yields $1, the
// second $2, so a placeholder's number is its position in valores and the text cannot drift from
// the list.
struct Parametros {
  QVector<BoundValue> valores;
  // The returned function points at this object, which must therefore outlive it and not be moved.
  // Calling valor() again gives another function over the same list, so the numbering carries on.
  Valor valor() {
    return [this](const QVariant& v) {
      valores << chave(v);
      return QStringLiteral("$%1").arg(valores.size());
    };
  }
};

// The cost objects of the database user.
const char* kObjetosDoUsuario =
    "SELECT ocf.codigo_objeto_custo FROM zorva_ger.objeto_custo_funcionario ocf"
    "  JOIN zorva_rh.funcionario fu ON fu.codigo_funcionario = ocf.codigo_funcionario"
    " WHERE fu.username = trim(zorva.usuario())";

// An account (alias `a`) of the company or of a company of which it is a branch, and
// without child accounts.
QString contaDaEmpresa(const QString& a, const QString& empresa) {
  // The OR is in parentheses so that callers can join the whole text with AND. If company 5 is a
  // branch of company 1, accounts of both 5 and 1 pass for company 5. The company text is used
  // twice but requested once, so a bound company takes a single parameter. Both arguments are
  // replaced in one pass.
  return QStringLiteral(
             "(%1.codigo_empresa = %2 OR %1.codigo_empresa IN (SELECT fi.codigo_empresa"
             " FROM zorva_fis.filial fi WHERE fi.codigo_empresa_filial = %2))"
             " AND pkg_conta_contabil.possui_filhos(%1.codigo_conta_contabil) = 0")
      .arg(a, empresa);
}

// The code column's caption depends on the mode, and EmpenhoDistribuicao filters on that caption
// from outside, so the two places must change together. The text ends inside its WHERE clause
// without an ORDER BY.
QString listaEmpenhos(bool unificado, const QVariant& empresa, const Valor& v) {
  QString sql =
      QStringLiteral(
          "SELECT DISTINCT e.descricao AS \"Descrição\", e.codigo_empenho AS \"%1\"\n"
          "  FROM zorva_ger.empenho e\n"
          "  JOIN zorva_ger.grupo_empenho g ON g.codigo_grupo_empenho = "
          "e.codigo_grupo_empenho\n"
          " WHERE e.ativo = 1 AND e.tipo_empenho_financeiro = 1 AND g.tipo IN ('D', "
          "'I')\n")
          .arg(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Código Empenho"));
  // With the unified chart the commitment code is itself an account number, and the account must
  // exist for the company. Otherwise the commitment must be tied, for that company, to at least
  // one cost object of the user. Only the second form depends on who is logged in.
  if (unificado)
    sql += QStringLiteral(
               "   AND EXISTS (SELECT 1 FROM zorva_fis.conta_contabil cc"
               " WHERE cc.conta = e.codigo_empenho AND %1)")
               .arg(contaDaEmpresa(QStringLiteral("cc"), v(empresa)));
  else
    sql += QStringLiteral(
               "   AND EXISTS (SELECT 1 FROM zorva_ger.empenho_conta ec"
               " WHERE ec.codigo_empenho = e.codigo_empenho AND ec.codigo_empresa = %1"
               " AND ec.codigo_objeto_custo IN (%2))")
               .arg(v(empresa), QString::fromLatin1(kObjetosDoUsuario));
  return sql;
}

// Starts from the user's own cost objects and only narrows them. With ativos the inactive ones are
// left out; without it they stay and o.ativo comes as a third column, for a caller that tells
// inactive from unknown. The text ends inside the WHERE clause, so a caller may append further AND
// conditions.
QString listaObjetos(bool unificado, const QVariant& empresa, const QVariant& empenho,
                     const ContaContabilNota& conta, bool ativos, const Valor& v) {
  QString sql = QStringLiteral(
                    "SELECT o.descricao AS \"Descrição\", o.codigo_objeto_custo AS \"Código\"%1\n"
                    "  FROM zorva_ger.objeto_custo o\n"
                    " WHERE o.codigo_objeto_custo IN (%2)")
                    .arg(ativos ? QString() : QStringLiteral(", o.ativo"),
                         QString::fromLatin1(kObjetosDoUsuario));
  if (ativos) sql += QStringLiteral("\n   AND o.ativo = 1");
  if (unificado) {
    // A count of 0 or 1 adds no condition and leaves all the user's cost objects in the list; from
    // 2 on, only those linked to the account remain.
    if (conta.possuiObjetoCusto > 1)
      sql += QStringLiteral(
                 "\n   AND o.codigo_objeto_custo IN (SELECT c.codigo_objeto_custo"
                 " FROM zorva_fis.conta_contabil_objeto_custo c WHERE c.codigo_conta_contabil = "
                 "%1)")
                 .arg(v(conta.codigoContaContabil));
  } else {
    // The order in which the two v() calls are evaluated is not fixed, so the commitment may
    // become $1 or $2. That does no harm, because each call returns the number of the value it has
    // just appended.
    sql += QStringLiteral(
               "\n   AND o.codigo_objeto_custo IN (SELECT ec.codigo_objeto_custo"
               " FROM zorva_ger.empenho_conta ec WHERE ec.codigo_empenho = %1"
               " AND ec.codigo_empresa = %2)")
               .arg(v(empenho), v(empresa));
  }
  return sql;
}

}  // namespace

// Works on values already read, without a session. The operation changes only the verb in the
// message, not the rule.
QString RecusaDireitoDistribuicao(const DireitosDistribuicao& d, OperacaoDistribuicao op,
                                  bool aprovacaoPagamento, bool possuiTituloAprovado) {
  const QString acao =
      op == OperacaoDistribuicao::Alterar ? QStringLiteral("alterar") : QStringLiteral("excluir");
  // The basic right is tested first, so a user without it gets the general message even when the
  // invoice also has approved titles.
  if (!d.possuiFuncionario || d.permiteExcluir == 0)
    return QStringLiteral("Usuário não possui permissão para ") + acao +
           QStringLiteral(" a Distribuição Financeira !");
  // All three conditions must hold to refuse. With permiteExcluir 1 and alterarDistribuicao 0, a
  // user passes while approval is off or no title is approved, and is refused once both are true.
  if (aprovacaoPagamento && possuiTituloAprovado && d.alterarDistribuicao == 0)
    return QStringLiteral("Usuário não possui permissão para ") + acao +
           QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !");
  return {};
}

// A user without an employee row keeps the defaults, and possuiFuncionario = false then leads to
// refusal. NULL rights are read as 0, which means not granted.
DireitosDistribuicao LeDireitosDistribuicao(data::Session& db) {
  const QVariantList r =
      linha(db,
            QStringLiteral("SELECT COALESCE(permite_excluir_distrib_fin, 0),"
                           " COALESCE(alterar_distribuicao, 0) FROM zorva_rh.funcionario"
                           " WHERE username = trim(zorva.usuario())"),
            {});
  DireitosDistribuicao d;
  if (r.isEmpty()) return d;
  d.possuiFuncionario = true;
  d.permiteExcluir = r[0].toInt();
  d.alterarDistribuicao = r[1].toInt();
  return d;
}

// A title whose origem is NULL does not count, because NULL <> 'P' is not true in SQL.
bool PossuiTituloAprovado(data::Session& db, const QVariant& sequencialNota) {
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
  // The && skips the title query while payment approval is off, when its answer could not change
  // the result.
  return RecusaDireitoDistribuicao(LeDireitosDistribuicao(db), op, aprovacao,
                                   aprovacao && PossuiTituloAprovado(db, sequencialNota));
}

// True needs two rows with the same invoice and commitment: one in the distribution and one in the
// items' cost objects. The cost object itself is not compared, so the answer holds for the
// commitment as a whole.
bool DistribuicaoDoItem(data::Session& db, const QVariant& sequencialNota,
                        const QVariant& codigoEmpenho) {
  if (codigoEmpenho.isNull()) return false;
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

// Fills four fields of the current row and leaves the commitment, cost object and account
// untouched.
void IniciaDistribuicao(data::DataSet& linha, const QVariant& sequencialNota, const QVariant& id,
                        double aDistribuir) {
  linha.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_CUSTO")).setValue(id);
  linha.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(sequencialNota);
  linha.fieldByName(QStringLiteral("ORIGEM")).setValue(QStringLiteral("M"));
  linha.fieldByName(QStringLiteral("VALOR")).setAsFloat(aDistribuir);
}

// The order matters, since later steps use fields written by earlier ones. A pass is recognised by
// an empty texto, not by erro, which is true by default even in the empty result. Naming the row
// parameter linha here would hide the query helper of that name.
RecusaDistribuicao VerificaLinhaDistribuicao(data::Session& db, data::DataSet& l,
                                             const QVariant& codigoEmpresa,
                                             const ContextoLinhaDistribuicao& contexto) {
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  if (empenho.isNull()) return {};
  const QVariant objeto = l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
  // A line without a cost object skips both the user's permission and the commitment's group
  // check.
  if (!objeto.isNull()) {
    // The cost object permitted to the user.
    const QString objetoDoUsuario =
        contexto.unificadoCabecalho
            ? QStringLiteral(
                  "SELECT 1 FROM zorva_ger.objeto_custo o"
                  "  JOIN zorva_ger.empenho e ON e.codigo_empenho = $2"
                  "  JOIN zorva_fis.conta_contabil cc ON cc.conta = e.codigo_empenho AND %1"
                  "  LEFT JOIN zorva_fis.conta_contabil_objeto_custo co"
                  "    ON co.codigo_objeto_custo = o.codigo_objeto_custo"
                  "   AND co.codigo_conta_contabil = cc.codigo_conta_contabil"
                  " WHERE o.codigo_objeto_custo = $1 AND o.ativo = 1"
                  "   AND o.codigo_objeto_custo IN (%2)"
                  " LIMIT 1")
                  .arg(contaDaEmpresa(QStringLiteral("cc"), QStringLiteral("$3")),
                       QString::fromLatin1(kObjetosDoUsuario))
            : QStringLiteral(
                  "SELECT 1 FROM zorva_ger.empenho_conta ec"
                  " WHERE ec.codigo_objeto_custo = $1 AND ec.codigo_empenho = $2"
                  "   AND ec.codigo_empresa = $3 AND ec.codigo_objeto_custo IN (%1)"
                  " LIMIT 1")
                  .arg(QString::fromLatin1(kObjetosDoUsuario));
    // Both statements use the same order, $1 cost object, $2 commitment, $3 company, so one list
    // of values serves either. In the unified form the LEFT JOIN keeps cost objects that have no
    // link to the account; that link is tested further down, under the editor's switch.
    const bool permitido =
        !linha(db, objetoDoUsuario, {chave(objeto), chave(empenho), chave(codigoEmpresa)})
             .isEmpty();
    // The two permission refusals carry erro = false and show as warnings; the refusals that
    // follow are errors.
    if (!permitido && !contexto.unificadoCabecalho)
      return {QStringLiteral("Objeto Custo e Empenho não cadastrados ou não permitido para o "
                             "usuário!"),
              QStringLiteral("DBEdit1"), false};
    if (!permitido)
      return {QStringLiteral("Objeto Custo e Conta Contábil não cadastrados ou não permitido "
                             "para o usuário!"),
              QStringLiteral("DBEdit1"), false};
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
    // One number may exist in several companies. Sorting by the child test puts an account without
    // children first: given results 1 and 0, the row with 0 is taken. A non-zero c[1] therefore
    // means that no match was a last-level account.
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
    // Stored before the editor's checks, so the key stays in the row even if one of them refuses
    // the line.
    l.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).setValue(c[0]);
  }
  if (contexto.unificadoEditor) {
    // The caller's function takes precedence, and the database is read directly only when none is
    // set.
    const ContaContabilNota contaEmpenho = contexto.contaContabil
                                               ? contexto.contaContabil(empenho)
                                               : LeContaContabil(db, empenho, codigoEmpresa);
    // The field is read again instead of reusing objeto, because the account rule just called may
    // have filled or cleared it.
    data::Field& objetoLinha = l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    // From one listed cost object on, the line's own must be among them and active. An empty cost
    // object matches nothing and is refused as well.
    if (contaEmpenho.possuiObjetoCusto >= 1 &&
        linha(db,
              QStringLiteral("SELECT 1 FROM zorva_fis.conta_contabil_objeto_custo co"
                             "  JOIN zorva_ger.objeto_custo o"
                             "    ON o.codigo_objeto_custo = co.codigo_objeto_custo"
                             " WHERE co.codigo_conta_contabil = $1 AND co.codigo_objeto_custo = $2"
                             "   AND o.ativo = 1"),
              {chave(contaEmpenho.codigoContaContabil), chave(objetoLinha.value())})
            .isEmpty())
      return {QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar "
                             "Tabela de Rateio! "),
              QStringLiteral("DBEdit1"), true};
    // Clearing comes after the check above; done earlier, it would make every account that lists
    // cost objects refuse the line. The description is cleared only when the dataset has that
    // field.
    if (contaEmpenho.possuiCentroCusto == 0) {
      objetoLinha.clear();
      if (data::Field* d = l.findField(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))) d->clear();
    }
    // Runs last, so a refusal here can leave a row whose account key or cost object has already
    // been changed.
    if (linha(db,
              QStringLiteral("SELECT 1 FROM zorva_ger.empenho e"
                             " WHERE e.codigo_empenho = $1 AND e.ativo = 1"
                             "   AND e.tipo_empenho_financeiro = 1"
                             "   AND EXISTS (SELECT 1 FROM zorva_fis.conta_contabil cc"
                             "                WHERE cc.conta = e.codigo_empenho AND %1)")
                  .arg(contaDaEmpresa(QStringLiteral("cc"), QStringLiteral("$2"))),
              {chave(empenho), chave(codigoEmpresa)})
            .isEmpty())
      return {QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível "
                             "no Módulo Financeiro! É necessário configurá-la no cadastro de "
                             "Plano de Contas! "),
              QStringLiteral("DBEdit2"), true};
  }
  return {};
}

// ---- the line editor's look-ups and exit checks ----------------------------------

QString BuscaEmpenhoDistribuicao(bool unificado, const QVariant& codigoEmpresa) {
  // The company is written into the text as a number, since the dialog receives only a statement
  // and no list of bound values.
  return listaEmpenhos(unificado, codigoEmpresa, &numeroNoTexto);
}

QString BuscaObjetoCustoDistribuicao(bool unificado, const QVariant& codigoEmpresa,
                                     const QVariant& codigoEmpenho,
                                     const ContaContabilNota& conta) {
  // Asks for active cost objects only, which also keeps the result to the two columns the dialog
  // shows.
  return listaObjetos(unificado, codigoEmpresa, codigoEmpenho, conta, true, &numeroNoTexto);
}

QString BuscaContaDistribuicao(const QVariant& codigoEmpresa) {
  return QStringLiteral(
             "SELECT cc.conta AS \"Conta\", cc.classificacao AS \"Classificação\","
             " cc.descricao AS \"Descrição\"\n"
             "  FROM zorva_fis.conta_contabil cc\n"
             " WHERE cc.ativo = 1 AND %1")
      .arg(contaDaEmpresa(QStringLiteral("cc"), numeroNoTexto(codigoEmpresa)));
}

// Wraps the list statement in an outer SELECT, so a code is accepted exactly when the list would
// offer it. The result is nullopt when it is not there; a commitment found with a NULL description
// gives an empty string instead.
std::optional<QString> EmpenhoDistribuicao(data::Session& db, bool unificado,
                                           const QVariant& codigoEmpresa,
                                           const QVariant& codigoEmpenho) {
  Parametros p;
  // The list must be built before the code is added. The company takes $1 and the code $2, and
  // both land in p.valores in that order.
  const QString lista = listaEmpenhos(unificado, codigoEmpresa, p.valor());
  const QString codigo = p.valor()(codigoEmpenho);
  const QVariantList r = linha(
      db,
      QStringLiteral("SELECT x.\"Descrição\" FROM (%1) x WHERE x.\"%2\" = %3")
          .arg(lista,
               unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Código Empenho"),
               codigo),
      p.valores);
  if (r.isEmpty()) return std::nullopt;
  return r[0].toString();
}

// The causes named in each text follow the conditions listaEmpenhos applies in that mode; a change
// there should be reflected here.
QString MsgEmpenhoDistribuicao(bool unificado) {
  return unificado ? QStringLiteral(
                         "Esta conta contábil pode não estar cadastrada, pode não estar ativa "
                         "ou não estar marcada como visível para o módulo financeiro! "
                         "Verifique o cadastro de Conta Contábil!")
                   : QStringLiteral(
                         "Este empenho pode não estar cadastrado ou então não permitido para "
                         "o usuário, pode não estar ativo ou não ser um empenho financeiro! "
                         "Verifique no cadastro de empenho!");
}

ObjetoCustoDistribuicao VerificaObjetoCustoDistribuicao(data::Session& db, bool unificado,
                                                        const QVariant& codigoEmpresa,
                                                        const QVariant& codigoEmpenho,
                                                        const QVariant& codigoObjetoCusto,
                                                        const ContaContabilNota& conta) {
  Parametros p;
  // Inactive cost objects are included on purpose of the separate message below, and o.ativo then
  // arrives as r[2], after the description and the code.
  QString sql = listaObjetos(unificado, codigoEmpresa, codigoEmpenho, conta, false, p.valor());
  // The list's WHERE clause is still open, so the condition can simply be appended. Without the
  // unified chart it is $3, after commitment and company; with it, $2 or $1, depending on whether
  // the account condition was added.
  sql += QStringLiteral("\n   AND o.codigo_objeto_custo = %1").arg(p.valor()(codigoObjetoCusto));
  const QVariantList r = linha(db, sql, p.valores);
  if (r.isEmpty())
    return {QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), {}};
  // A NULL o.ativo converts to 0 and is refused as inactive.
  if (r[2].toInt() != 1) return {QStringLiteral("Objeto de Custo não esta Ativo!!"), {}};
  return {QString(), r[0].toString()};
}

// COALESCE takes the first key that is not NULL, so a commitment with its own account ignores the
// two fallbacks. With a null cost object the EMPENHO_CONTA step finds nothing and the search by
// number decides, preferring the company's own account and then the lowest key. If no step yields
// an account, the join drops the row and a null variant is returned.
QVariant ContaDoEmpenho(data::Session& db, const QVariant& codigoEmpenho,
                        const QVariant& codigoEmpresa, const QVariant& codigoObjetoCusto) {
  const QVariantList r =
      linha(db,
            QStringLiteral(
                "SELECT cc.conta FROM zorva_ger.empenho e"
                "  JOIN zorva_fis.conta_contabil cc ON cc.codigo_conta_contabil = COALESCE("
                "       e.codigo_conta_contabil,"
                "       (SELECT ec.codigo_conta_contabil FROM zorva_ger.empenho_conta ec"
                "         WHERE ec.codigo_empenho = e.codigo_empenho AND ec.codigo_empresa = $2"
                "           AND ec.codigo_objeto_custo = $3 LIMIT 1),"
                "       (SELECT c2.codigo_conta_contabil FROM zorva_fis.conta_contabil c2"
                "         WHERE c2.conta = e.codigo_empenho"
                "           AND (c2.codigo_empresa = $2 OR c2.codigo_empresa IN"
                "                (SELECT fi.codigo_empresa FROM zorva_fis.filial fi"
                "                  WHERE fi.codigo_empresa_filial = $2))"
                "         ORDER BY CASE WHEN c2.codigo_empresa = $2 THEN 0 ELSE 1 END,"
                "                  c2.codigo_conta_contabil LIMIT 1))"
                " WHERE e.codigo_empenho = $1"),
            {chave(codigoEmpenho), chave(codigoEmpresa), chave(codigoObjetoCusto)});
  return r.isEmpty() ? QVariant() : r[0];
}

// Inactive accounts and those with children are filtered out in the query, so the caller cannot
// tell them from an unknown number. The company's own account wins over one of the parent company:
// key 900 of company 5 is chosen before key 20 of company 1 when 5 is asked for. The key only
// breaks ties within the same rank.
std::optional<ContaDistribuicao> ContaAtivaDistribuicao(data::Session& db, const QVariant& conta,
                                                        const QVariant& codigoEmpresa) {
  const QVariantList r =
      linha(db,
            QStringLiteral("SELECT cc.codigo_conta_contabil, cc.descricao"
                           "  FROM zorva_fis.conta_contabil cc"
                           " WHERE cc.conta = $1 AND cc.ativo = 1 AND %1"
                           " ORDER BY CASE WHEN cc.codigo_empresa = $2 THEN 0 ELSE 1 END,"
                           "          cc.codigo_conta_contabil"
                           " LIMIT 1")
                .arg(contaDaEmpresa(QStringLiteral("cc"), QStringLiteral("$2"))),
            {chave(conta), chave(codigoEmpresa)});
  if (r.isEmpty()) return std::nullopt;
  return ContaDistribuicao{r[0], r[1].toString()};
}
