/*
 * Supplies the cost-line editor with its texts, look-ups and checks, reading the database and
 * never writing to it. The functions share no state and can be called in any order. Misses come
 * back as values rather than exceptions: a refusal text for a cost object, an empty string for a
 * ledger account.
 */
#include "payables/rules/LinhaCustoTitulo.h"

#include "frame/routines/Funcoes.h"
#include "platform/data/Field.h"
#include "platform/data/Session.h"

namespace titulos {

// Code 12 with " Energia " gives "(12) Energia"; a null code still leaves the empty parentheses.
QString descricaoEmpenhoLinha(const QVariant& codigo, const QString& descricao) {
  return QStringLiteral("(") + codigo.toString().trimmed() + QStringLiteral(") ") +
         descricao.trimmed();
}

// Exactly one parameter row holding 1 turns the history on; a missing, repeated or null parameter
// leaves it off.
bool visualizaHistorico(data::Session& s) {
  const data::Result h =
      s.exec(QStringLiteral("SELECT valor_n FROM zorva_fis.parametro_contabil WHERE nome = "
                            "'p$_visualiza_historico_titulo_pagar'"));
  return h.rowCount() == 1 && h.value(0, 0).toInt() == 1;
}

QString buscaHistorico() {
  return QStringLiteral(
      "SELECT /*PRG #6101*/ codigo_historico AS \"Código\", descricao AS \"Descrição\"\n"
      "  FROM zorva_fis.historico ORDER BY descricao");
}

// Translates the code the look-up shows into the ID_HISTORICO key.
QVariant idHistorico(const QVariant& codigo) {
  return BuscaValor(QStringLiteral("ZORVA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                    QStringLiteral("CODIGO_HISTORICO"), QString(), codigo);
}

QVariant descricaoHistorico(const QVariant& codigo) {
  return BuscaValor(QStringLiteral("ZORVA_FIS.HISTORICO"), QStringLiteral("DESCRICAO"),
                    QStringLiteral("CODIGO_HISTORICO"), QString(), codigo);
}

// Wraps the look-up's own statement as a subquery, so a typed code is accepted only if the look-up
// would list it. The statement must therefore be valid inside parentheses, expose exactly these
// two aliases, and use no $1 of its own, since $1 is the code here.
ObjetoCustoLinha verificaObjetoCustoLinha(data::Session& s, const QString& buscaObjetos,
                                          bool unificado, const QVariant& codigoObjetoCusto) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT x.\"Descrição\" FROM (%1) x WHERE x.\"Código\" = $1")
                 .arg(buscaObjetos),
             {{codigoObjetoCusto.toDouble()}});
  ObjetoCustoLinha o;
  // Several rows for one code are accepted and the first description is used.
  if (r.rowCount() > 0) {
    o.descricao = r.text(0, 0);
    return o;
  }
  // Both texts list the same possible causes, since the query cannot tell which applied; they
  // differ in pointing to the account register or to the commitment register.
  o.recusa = unificado ? QStringLiteral(
                             "Este objeto de custo pode não estar cadastrado ou então não "
                             "permitido para o usuário, pode não estar ativo ou não pertencer "
                             "a esta conta contábil! Verifique no cadastro de Conta Contábil!")
                       : QStringLiteral(
                             "Este objeto de custo pode não estar cadastrado ou então não "
                             "permitido para o usuário, pode não estar ativo ou não pertencer "
                             "a este empenho! Verifique no cadastro de empenho!");
  return o;
}

// An account qualifies in the company itself or in a company it is a branch of. The ordering puts
// the company's own row first and LIMIT 1 keeps it: if company 5 is a branch of 1 and both hold
// the account, the name comes from 5. The parameters carry an explicit type so that a null one
// still reaches the database as a number.
QString contaDaLinha(data::Session& s, const QVariant& codigoEmpenho, const QVariant& codigoEmpresa,
                     const QVariant& codigoObjetoCusto) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT cc.conta || ' - ' || cc.descricao FROM zorva_fis.conta_contabil cc\n"
                     " WHERE cc.conta = zorva_fin.procura_conta_empenho($1, $2, $3)\n"
                     "   AND (cc.codigo_empresa = $2 OR cc.codigo_empresa IN\n"
                     "        (SELECT f.codigo_empresa FROM zorva_fis.filial f\n"
                     "          WHERE f.codigo_empresa_filial = $2))\n"
                     " ORDER BY CASE WHEN cc.codigo_empresa = $2 THEN 0 ELSE 1 END LIMIT 1"),
      {{codigoEmpenho, data::FieldType::Float},
       {codigoEmpresa, data::FieldType::Float},
       {codigoObjetoCusto, data::FieldType::Float}});
  return r.rowCount() ? r.text(0, 0) : QString();
}

}  // namespace titulos
