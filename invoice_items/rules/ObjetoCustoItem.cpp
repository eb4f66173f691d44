/*
 * Prepares the query and update statements for the lines that split an item's cost, decides what a
 * line's account does to its cost object, and checks the typed codes against the database. The
 * unified chart setting picks between two routes: ledger accounts whose number equals the
 * commitment code, or the links kept in empenho_conta. The statements are put together from
 * contaDaEmpresa and kDoUsuario, so a change to either reaches every check and look-up built on
 * it. The checks ask through existe whether a matching row is found, and return an empty text or
 * the message to show. kDoUsuario must stay above the constants that use it, because they are
 * initialised in the order they stand.
 */
#include "invoice_items/rules/ObjetoCustoItem.h"

#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace {

// The same text serves an unknown code and one the user may not charge, so the message does not
// tell the two cases apart.
const QString kEmpenhoNaoPermitido =
    QStringLiteral("Empenho não cadastrado ou não permitido para o usuário!");
const QString kObjetoNaoPermitido =
    QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!");

// The accounts (cc) of the company (parameter `empresa`) or of the company of which it
// is a branch, without child accounts.
QString contaDaEmpresa(const QString& empresa) {
  // `empresa` is the placeholder's text, such as "$2" or ":codigo_empresa", not a company code;
  // arg puts it in both places of %1. The piece begins with AND, so it can only follow a WHERE, in
  // a statement that names conta_contabil cc. The brackets around the OR keep the leaf account
  // test applying to both alternatives.
  return QStringLiteral(
             "   AND (cc.codigo_empresa = %1 OR cc.codigo_empresa IN"
             " (SELECT fi.codigo_empresa FROM zorva_fis.filial fi"
             " WHERE fi.codigo_empresa_filial = %1))"
             "   AND pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0")
      .arg(empresa);
}

// The cost objects of the session's user (ocf), joined to o.codigo_objeto_custo.
const QString kDoUsuario = QStringLiteral(
    "  JOIN zorva_ger.objeto_custo_funcionario ocf ON ocf.codigo_objeto_custo = "
    "o.codigo_objeto_custo"
    "  JOIN zorva_rh.funcionario fu ON fu.codigo_funcionario = ocf.codigo_funcionario"
    " AND fu.username = zorva.usuario()");

// Unified chart: the commitment ($1) is a leaf account of the company ($2 as $3) that a
// cost object of the user may take (one of its linked ones, or any when none is linked).
const QString kEmpenhoUnificado =
    QStringLiteral(
        "SELECT 1 FROM zorva_ger.empenho em"
        "  JOIN zorva_fis.conta_contabil cc ON cc.conta = em.codigo_empenho"
        " WHERE em.codigo_empenho = $1") +
    contaDaEmpresa(QStringLiteral("$2")) +
    QStringLiteral("   AND EXISTS (SELECT 1 FROM zorva_ger.objeto_custo o") + kDoUsuario +
    QStringLiteral(
        "  WHERE o.codigo_objeto_custo IN (SELECT e.codigo_objeto_custo"
        " FROM zorva_fis.conta_contabil_objeto_custo e"
        " WHERE e.codigo_conta_contabil = cc.codigo_conta_contabil)"
        "     OR NOT EXISTS (SELECT 1 FROM zorva_fis.conta_contabil_objeto_custo e"
        " WHERE e.codigo_conta_contabil = cc.codigo_conta_contabil))"
        " LIMIT 1");

// Without it: the commitment ($1) is linked at the company ($2) to a cost object of the user.
const QString kEmpenhoConta =
    QStringLiteral(
        "SELECT 1 FROM zorva_ger.empenho_conta ec"
        "  JOIN zorva_ger.objeto_custo o ON o.codigo_objeto_custo = ec.codigo_objeto_custo") +
    kDoUsuario +
    QStringLiteral(
        " WHERE ec.codigo_empenho = $1 AND ec.codigo_empresa = $2"
        " LIMIT 1");

// Unified chart: the cost object ($1) is the user's, the commitment ($2) a leaf account of
// the company ($3) that takes it (linked, or the account has none linked).
const QString kObjetoUnificado =
    QStringLiteral("SELECT 1 FROM zorva_ger.objeto_custo o") + kDoUsuario +
    QStringLiteral(
        "  JOIN zorva_fis.conta_contabil cc ON cc.conta = $2"
        " WHERE o.codigo_objeto_custo = $1") +
    contaDaEmpresa(QStringLiteral("$3")) +
    QStringLiteral(
        "   AND (EXISTS (SELECT 1 FROM zorva_fis.conta_contabil_objeto_custo e"
        " WHERE e.codigo_conta_contabil = cc.codigo_conta_contabil"
        " AND e.codigo_objeto_custo = o.codigo_objeto_custo)"
        "        OR NOT EXISTS (SELECT 1 FROM zorva_fis.conta_contabil_objeto_custo e"
        " WHERE e.codigo_conta_contabil = cc.codigo_conta_contabil))"
        " LIMIT 1");

// Without it: the cost object ($1), the user's, is linked to the commitment ($2) at the
// company ($3), and the link's account is the one postings of the three go to.
const QString kObjetoContaEmpenho =
    QStringLiteral("SELECT 1 FROM zorva_ger.objeto_custo o") + kDoUsuario +
    QStringLiteral(
        "  JOIN zorva_ger.empenho_conta ec ON ec.codigo_objeto_custo = o.codigo_objeto_custo"
        "  JOIN zorva_fis.conta_contabil cc ON cc.codigo_conta_contabil = ec.codigo_conta_contabil"
        " WHERE o.codigo_objeto_custo = $1 AND ec.codigo_empenho = $2 AND ec.codigo_empresa = $3"
        "   AND cc.conta = zorva_fin.procura_conta_empenho($2, $3, $1)"
        " LIMIT 1");

// The looser form: the link alone, whatever account it has.
const QString kObjetoEmpenhoConta =
    QStringLiteral("SELECT 1 FROM zorva_ger.objeto_custo o") + kDoUsuario +
    QStringLiteral(
        "  JOIN zorva_ger.empenho_conta ec ON ec.codigo_objeto_custo = o.codigo_objeto_custo"
        " WHERE o.codigo_objeto_custo = $1 AND ec.codigo_empenho = $2 AND ec.codigo_empresa = $3"
        " LIMIT 1");

// True when the statement returns at least one row. The values answer to $1, $2 and so on by their
// place in the list, so they must follow the numbering of each statement.
bool existe(data::Session& db, const QString& sql, const QVector<data::BoundValue>& valores) {
  return db.exec(sql, valores).rowCount() > 0;
}

}  // namespace

// The insert takes SEQUENCIAL_ITEM_ENTRADA from ITEM_ENTRADA, so the invoice's item must be stored
// before its split lines: with no matching item the SELECT gives no row and nothing is inserted.
// If several items share the material and warehouse, ORDER BY with LIMIT 1 gives the line to the
// lowest number.
void PreparaObjetoCustoEmpenho(data::Query& q, data::UpdateSql& upd) {
  // The cost object is joined with LEFT JOIN because a line may have none, as when its account
  // takes no cost object; the commitment is required, and a line without a matching one is not
  // listed. OC.* also has to bring the three fields that afterOpen formats.
  q.setSql(QStringList{
      QStringLiteral("SELECT OC.*, EM.DESCRICAO AS DESCRICAO_EMPENHO,"),
      QStringLiteral("       O.DESCRICAO AS DESCRICAO_OBJETO_CUSTO"),
      QStringLiteral("  FROM ZORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA OC"),
      QStringLiteral("  JOIN ZORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = OC.CODIGO_EMPENHO"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO"),
      QStringLiteral(" WHERE OC.CODIGO_MATERIAL = :material"),
      QStringLiteral("   AND OC.CODIGO_ALMOXARIFADO = :almoxarifado"),
      QStringLiteral("   AND OC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
      QStringLiteral(" ORDER BY OC.ID_OBJETO_CUSTO_ITEM_ENTRADA")});
  // The row is found by its OLD_ key because the SET writes the key too. SEQUENCIAL_ITEM_ENTRADA
  // is not among the columns set, so a line keeps the item it was given on insert.
  upd.modifySql = {
      QStringLiteral("UPDATE ZORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"),
      QStringLiteral("   SET ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID_OBJETO_CUSTO_ITEM_ENTRADA,"),
      QStringLiteral("       CODIGO_MATERIAL = :CODIGO_MATERIAL,"),
      QStringLiteral("       CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,"),
      QStringLiteral("       SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,"),
      QStringLiteral("       CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,"),
      QStringLiteral("       CODIGO_EMPENHO = :CODIGO_EMPENHO,"),
      QStringLiteral("       VALOR = :VALOR,"),
      QStringLiteral("       KM_ATUAL = :KM_ATUAL"),
      QStringLiteral(" WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA")};
  // A new line belongs to the invoice's item of its material and warehouse.
  upd.insertSql = {
      QStringLiteral("INSERT INTO ZORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"),
      QStringLiteral("  (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO,"),
      QStringLiteral(
          "   SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, KM_ATUAL,"),
      QStringLiteral("   SEQUENCIAL_ITEM_ENTRADA)"),
      QStringLiteral(
          "SELECT :ID_OBJETO_CUSTO_ITEM_ENTRADA, :CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO,"),
      QStringLiteral(
          "       :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :VALOR,"),
      QStringLiteral("       :KM_ATUAL, I.SEQUENCIAL_ITEM_ENTRADA"),
      QStringLiteral("  FROM ZORVA_MAT.ITEM_ENTRADA I"),
      QStringLiteral(" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
      QStringLiteral("   AND I.CODIGO_MATERIAL = :CODIGO_MATERIAL"),
      QStringLiteral("   AND I.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO"),
      QStringLiteral(" ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"),
      QStringLiteral(" LIMIT 1")};
  upd.deleteSql = {
      QStringLiteral("DELETE FROM ZORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"),
      QStringLiteral(" WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA")};
  // `upd` belongs to the caller and is handed over by address, so it should be kept alive for as
  // long as the query is in use.
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  // The formats are applied after opening, when the fields can be looked up by name. They change
  // how the numbers are shown, not what is stored. The lambda captures nothing and works only on
  // the data set it is given.
  q.afterOpen = [](data::DataSet& ds) {
    ds.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral(",0.00"));
    ds.fieldByName(QStringLiteral("QUANTIDADE_COMBUSTIVEL"))
        .setDisplayFormat(QStringLiteral("##,###,##0.00"));
    ds.fieldByName(QStringLiteral("KM_ATUAL")).setDisplayFormat(QStringLiteral("##,###,##0"));
  };
}

// Centre and object counts of 1 and 1 give Preenche, 1 and 3 give Libera, and 1 and 0 also give
// Libera. With a centre count of 0 the answer is Limpa whatever the object count is.
AcaoObjetoCusto AcaoContaContabil(int possuiCentroCusto, int possuiObjetoCusto) {
  // This has to be tested first, since 1 and 1 would also satisfy the next condition and leave the
  // field open for typing.
  if (possuiCentroCusto == 1 && possuiObjetoCusto == 1) return AcaoObjetoCusto::Preenche;
  if (possuiCentroCusto != 0) return AcaoObjetoCusto::Libera;
  return AcaoObjetoCusto::Limpa;
}

// Permission is settled before the commitment's state is read, so the messages about a deactivated
// or non-financial code appear only for codes the user may charge. With the unified chart, an
// account without linked cost objects is open to any user who has at least one cost object; a user
// with none is refused. Without it, one of the user's cost objects must be linked to the
// commitment at the company.
QString VerificaEmpenhoLinha(data::Session& db, const ContextoObjetoCusto& ctx,
                             const QVariant& codigoEmpenho) {
  const data::BoundValue empenho{codigoEmpenho}, empresa{ctx.codigoEmpresa};
  // This test can only refuse earlier: a code that exists still has to pass the permission query
  // below.
  if (ctx.metodoC &&
      !existe(db, QStringLiteral("SELECT 1 FROM zorva_ger.empenho WHERE codigo_empenho = $1"),
              {empenho}))
    return kEmpenhoNaoPermitido;
  // The user's permission holds in every mode: a code the user may not charge never passes.
  if (!existe(db, ctx.planoContasUnificado ? kEmpenhoUnificado : kEmpenhoConta, {empenho, empresa}))
    return kEmpenhoNaoPermitido;
  const data::Result r =
      db.exec(QStringLiteral("SELECT ativo, tipo_empenho_financeiro FROM zorva_ger.empenho"
                             " WHERE codigo_empenho = $1"),
              {empenho});
  // Without the unified chart the permission query reads empenho_conta and not empenho, so the row
  // count is checked before the values are read.
  if (r.rowCount() > 0) {
    // A commitment that is both inactive and non-financial gets this message, as the first of the
    // two tests.
    if (r.value(0, 0).toInt() == 0) return QStringLiteral("Empenho Desativado!!");
    if (r.value(0, 1).toInt() == 0) return QStringLiteral("Empenho não ativado para Financeiro!!");
  }
  return {};
}

// Follows the same order as VerificaEmpenhoLinha: existence under METODO_C, then permission, then
// the active flag. The commitment takes part in the permission query only; its own state is not
// tested here.
QString VerificaObjetoCustoLinha(data::Session& db, const ContextoObjetoCusto& ctx,
                                 const QVariant& codigoEmpenho, const QVariant& codigoObjetoCusto) {
  // The statements number the cost object as $1, the commitment as $2 and the company as $3, while
  // the function takes the commitment first. Both codes have the same type, so the compiler will
  // not notice if they are swapped.
  const data::BoundValue objeto{codigoObjetoCusto}, empenho{codigoEmpenho},
      empresa{ctx.codigoEmpresa};
  if (ctx.metodoC &&
      !existe(db,
              QStringLiteral("SELECT 1 FROM zorva_ger.objeto_custo WHERE codigo_objeto_custo = $1"),
              {objeto}))
    return kObjetoNaoPermitido;
  // The conditional operator binds more loosely than ||, so both link queries belong to the case
  // without the unified chart. The looser one runs only when the first finds no row, and accepts a
  // link whose account differs from the one procura_conta_empenho gives.
  const bool permitido = ctx.planoContasUnificado
                             ? existe(db, kObjetoUnificado, {objeto, empenho, empresa})
                             : existe(db, kObjetoContaEmpenho, {objeto, empenho, empresa}) ||
                                   existe(db, kObjetoEmpenhoConta, {objeto, empenho, empresa});
  if (!permitido) return kObjetoNaoPermitido;
  const data::Result r = db.exec(
      QStringLiteral("SELECT ativo FROM zorva_ger.objeto_custo WHERE codigo_objeto_custo = $1"),
      {objeto});
  // A missing row is refused like an inactive one. The row count comes first so that no value is
  // read from an empty result.
  if (r.rowCount() == 0 || r.value(0, 0).toInt() == 0)
    return QStringLiteral("Objeto de Custo não esta Ativo!!");
  return {};
}

// Only the link to the account and the active flag are tested. Whether the cost object is one of
// the user's is the business of VerificaObjetoCustoLinha.
QString VerificaObjetoContaUnificada(data::Session& db, const QVariant& codigoObjetoCusto,
                                     const QVariant& codigoContaContabil, int possuiObjetoCusto) {
  // An account that links no cost objects accepts the line without a query, whatever cost object
  // it holds.
  if (possuiObjetoCusto < 1) return {};
  // A null cost object or account equals nothing in SQL, so a line left without a cost object is
  // refused when its account links some.
  if (existe(db,
             QStringLiteral("SELECT 1 FROM zorva_ger.objeto_custo o"
                            "  JOIN zorva_fis.conta_contabil_objeto_custo e"
                            "    ON e.codigo_objeto_custo = o.codigo_objeto_custo"
                            " WHERE o.ativo = 1 AND o.codigo_objeto_custo = $1"
                            "   AND e.codigo_conta_contabil = $2"),
             {data::BoundValue{codigoObjetoCusto}, data::BoundValue{codigoContaContabil}}))
    return {};
  return QStringLiteral(
      "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
}

// All the conditions sit in one query, so the single message covers an inactive commitment, a
// wrong group type, a missing account and an account with children alike. An account with the
// right number but another group than the commitment's does not count.
QString VerificaContaContabilUnificada(data::Session& db, const QVariant& codigoEmpresa,
                                       const QVariant& codigoEmpenho) {
  // The commitment is $1 and the company $2, the reverse of the function's parameters.
  // contaDaEmpresa goes last because it continues the WHERE.
  if (existe(db,
             QStringLiteral("SELECT 1 FROM zorva_ger.empenho em"
                            "  JOIN zorva_ger.grupo_empenho g"
                            "    ON g.codigo_grupo_empenho = em.codigo_grupo_empenho"
                            "  JOIN zorva_fis.conta_contabil cc ON cc.conta = em.codigo_empenho"
                            "   AND cc.codigo_grupo_empenho = em.codigo_grupo_empenho"
                            " WHERE em.codigo_empenho = $1 AND em.ativo = 1"
                            "   AND em.tipo_empenho_financeiro = 1 AND g.tipo IN ('D', 'I')") +
                 contaDaEmpresa(QStringLiteral("$2")),
             {data::BoundValue{codigoEmpenho}, data::BoundValue{codigoEmpresa}}))
    return {};
  return QStringLiteral(
      "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no "
      "cadastro de Plano de Contas! ");
}

// Group and family must both match, so another family of the fuel group is not a fuel. A company
// without a parameter row, or with either code null, gives false. $2 stands before $1 in the text,
// but the numbers decide which value goes where: the material is first in the list.
bool MaterialCombustivel(data::Session& db, const QVariant& codigoMaterial,
                         const QVariant& codigoEmpresa) {
  return existe(db,
                QStringLiteral("SELECT /*PRG #1757 */ 1 FROM zorva_mat.material m"
                               "  JOIN zorva_fro.parametro_empresa p ON p.codigo_empresa = $2"
                               " WHERE m.codigo_material = $1"
                               "   AND m.codigo_grupo = p.codigo_grupo_combustivel"
                               "   AND m.codigo_familia = p.codigo_familia_combustivel"),
                {data::BoundValue{codigoMaterial}, data::BoundValue{codigoEmpresa}});
}

// The description is upper-cased before the LIKE, so :WordSearch must be bound in upper case with
// its own wildcards: "%OFICINA%" finds "Oficina Central", "%oficina%" does not. The other
// parameters depend on the flags, and the caller should bind just those present: commitment and
// company without the unified chart, the account with it and `porConta`, none otherwise.
QString SqlPesquisaObjetoCusto(bool planoContasUnificado, bool porConta) {
  QString sql = QStringLiteral(
                    "SELECT o.descricao AS \"Descrição\", o.codigo_objeto_custo AS \"Código\""
                    "  FROM zorva_ger.objeto_custo o") +
                kDoUsuario +
                QStringLiteral(" WHERE o.ativo = 1 AND upper(o.descricao) LIKE :WordSearch");
  // Without the unified chart `porConta` has no effect, since the link to the commitment already
  // narrows the list.
  if (!planoContasUnificado)
    sql += QStringLiteral(
        "   AND EXISTS (SELECT 1 FROM zorva_ger.empenho_conta ec"
        " WHERE ec.codigo_objeto_custo = o.codigo_objeto_custo"
        " AND ec.codigo_empenho = :codigo_empenho AND ec.codigo_empresa = :codigo_empresa)");
  else if (porConta)
    sql += QStringLiteral(
        "   AND EXISTS (SELECT 1 FROM zorva_fis.conta_contabil_objeto_custo e"
        " WHERE e.codigo_objeto_custo = o.codigo_objeto_custo"
        " AND e.codigo_conta_contabil = :codigo_conta_contabil)");
  // The ordering is added last because the conditions above are appended to the WHERE.
  return sql + QStringLiteral(" ORDER BY o.descricao");
}

// Both forms return the description and then the code, and take :codigo_empresa and :WordSearch;
// only the code's heading changes with the chart. The search text must be in upper case here too.
QString SqlPesquisaEmpenho(bool planoContasUnificado) {
  // DISTINCT is needed because a branch and its parent company can each have an account with the
  // same number, which would list the commitment twice.
  if (planoContasUnificado)
    return QStringLiteral(
               "SELECT DISTINCT em.descricao AS \"Descrição\","
               " em.codigo_empenho AS \"Conta Contábil\""
               "  FROM zorva_ger.empenho em"
               "  JOIN zorva_ger.grupo_empenho g ON g.codigo_grupo_empenho = "
               "em.codigo_grupo_empenho"
               "  JOIN zorva_fis.conta_contabil cc ON cc.conta = em.codigo_empenho"
               " WHERE g.tipo IN ('D', 'I')") +
           contaDaEmpresa(QStringLiteral(":codigo_empresa")) +
           QStringLiteral("   AND upper(em.descricao) LIKE :WordSearch ORDER BY 1");
  // Here the repeats come from the links: a commitment tied to three of the user's cost objects
  // would appear three times without DISTINCT. ORDER BY 1 sorts by the description, the first
  // column selected.
  return QStringLiteral(
             "SELECT DISTINCT em.descricao AS \"Descrição\","
             " em.codigo_empenho AS \"Código Empenho\""
             "  FROM zorva_ger.empenho_conta ec"
             "  JOIN zorva_ger.empenho em ON em.codigo_empenho = ec.codigo_empenho"
             "  JOIN zorva_ger.grupo_empenho g ON g.codigo_grupo_empenho = em.codigo_grupo_empenho"
             "  JOIN zorva_ger.objeto_custo o ON o.codigo_objeto_custo = ec.codigo_objeto_custo") +
         kDoUsuario +
         QStringLiteral(
             " WHERE ec.codigo_empresa = :codigo_empresa AND g.tipo IN ('D', 'I')"
             "   AND em.ativo = 1 AND em.tipo_empenho_financeiro = 1"
             "   AND upper(em.descricao) LIKE :WordSearch ORDER BY 1");
}
