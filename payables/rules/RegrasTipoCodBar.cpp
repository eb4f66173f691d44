/*
 * Checks, fills and copies the bar-code layout types of a bank and the fields that make up each
 * type. The functions that receive a dataset take the database session from it through sessaoDe,
 * and most single-value queries go through primeiro, which turns "no row" and "null" into the same
 * invalid variant. Field names are checked against the database catalogue, and sqlBuscaCampo
 * offers names from that same source. The copy works directly on the tables, inside a transaction
 * and without a dataset.
 */
#include "payables/rules/RegrasTipoCodBar.h"

#include <QStringList>

#include "frame/routines/Funcoes.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace bancos {

namespace {

// The cast is not checked at run time, so a dataset passed to antesDeGravarTipo, novoCampo or
// saidaNomeCampo has to be a data::Query.
data::Session& sessaoDe(const data::DataSet& q) {
  return static_cast<const data::Query&>(q).session();
}

// Gives the first column of the first row, or an invalid QVariant when there is no row or the
// value is null. Callers that just ask whether something exists select 1 and test isValid().
QVariant primeiro(data::Session& s, const QString& sql, const QVector<data::BoundValue>& v) {
  const data::Result r = s.exec(sql, v);
  return r.rowCount() == 0 || r.isNull(0, 0) ? QVariant() : r.value(0, 0);
}

}  // namespace

// ---- the type ------------------------------------------------------------------

QString antesDeGravarTipo(data::DataSet& tipo) {
  data::Field& padrao = tipo.fieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"));
  // A type that is not marked as default cannot break the rule of one default per bank, so it is
  // accepted without a query.
  if (padrao.asInteger() != 1) return {};
  // The type's own id is left out of the search so that the current default can be posted again.
  // If type 10 is the stored default of bank 7, posting type 10 passes, while posting type 12 as
  // default is refused until type 10 has been unmarked and saved.
  const QVariant outro =
      primeiro(sessaoDe(tipo),
               QStringLiteral("SELECT 1 FROM zorva_fin.tipo_codbar WHERE codigo_banco = $1"
                              " AND codigo_barra_padrao = 1 AND id_tipo_codbar <> $2"),
               {data::BoundValue{tipo.fieldByName(QStringLiteral("CODIGO_BANCO")).value()},
                data::BoundValue{tipo.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value()}});
  if (outro.isValid())
    return QStringLiteral(
        "Operação não permitida! Já existe um Tipo de Codigo de "
        "Barras Padrão para este Banco.");
  padrao.setValue(1);
  return {};
}

// ---- the type's fields -----------------------------------------------------------

QString sqlCamposTipo() {
  // Reads from the view v_Config_Boleto, while the update object of these rows writes to the table
  // Config_Boleto. A new column has to exist in both to be shown and saved.
  return QStringLiteral(
      "Select /*PRG# 3467*/ * from Zorva_Fin.v_Config_Boleto\n"
      " where ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
      " order by Tipo, Ordem");
}

void configuraAtualizacaoCampos(data::UpdateSql& u) {
  u.insertSql = QStringList{
      QStringLiteral(
          "insert into Zorva_Fin.Config_Boleto (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR,"
          " CODIGO_BANCO, TIPO, ORDEM, NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO)"),
      QStringLiteral(
          "values (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :TIPO, :ORDEM,"
          " :NOME_CAMPO, :DESCRICAO, :POSICAO, :TAMANHO)")};
  // Here the key is SEQUENCIAL_CONFIG_BOLETO, which the update does not change. ID_TIPO_CODBAR is
  // an ordinary column and can be set.
  u.modifySql = QStringList{
      QStringLiteral("update Zorva_Fin.Config_Boleto set ID_TIPO_CODBAR = :ID_TIPO_CODBAR,"
                     " CODIGO_BANCO = :CODIGO_BANCO, TIPO = :TIPO, ORDEM = :ORDEM,"
                     " NOME_CAMPO = :NOME_CAMPO, DESCRICAO = :DESCRICAO, POSICAO = :POSICAO,"
                     " TAMANHO = :TAMANHO"),
      QStringLiteral("where SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
  u.deleteSql =
      QStringList{QStringLiteral("delete from Zorva_Fin.Config_Boleto"),
                  QStringLiteral("where SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
}

// Fills a row the caller has already appended; name, description, position and size are left for
// the user.
void novoCampo(data::DataSet& q, const QVariant& tipo) {
  q.fieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))
      .setValue(QVariant::fromValue(
          qint64(ProximoSequencial(QStringLiteral("ZORVA_FIN.SQ_CONFIG_BOLETO")))));
  q.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(tipo);
  q.fieldByName(QStringLiteral("TIPO")).setValue(0);
  // The next order is the highest saved one plus 1: a type without fields starts at 1, and orders
  // 1, 2 and 5 give 6, so gaps are not filled. The 0 bound as the kind must match the TIPO set
  // just above, because each kind is numbered on its own. Rows not yet saved are not counted.
  q.fieldByName(QStringLiteral("ORDEM"))
      .setValue(primeiro(sessaoDe(q),
                         QStringLiteral("SELECT nvl(max(ordem),0)+1 FROM zorva_fin.config_boleto"
                                        " WHERE id_tipo_codbar = $1 AND tipo = $2"),
                         {data::BoundValue{tipo}, data::BoundValue{0}}));
}

// Asks the catalogue and not a fixed list, so a column added to titulo_pagar_modalidade becomes
// valid without a change here. The name is not trimmed, so one with a space before or after it is
// refused.
bool campoValido(data::Session& s, const QString& nome) {
  // The catalogue keeps the names in lower case; the register names them in upper
  // case, and only so.
  if (nome.isEmpty()) return false;
  return primeiro(s,
                  QStringLiteral("SELECT 1 FROM information_schema.columns"
                                 " WHERE table_schema = 'zorva_fin'"
                                 " AND table_name = 'titulo_pagar_modalidade'"
                                 " AND upper(column_name) = $1 AND $1 = upper($1)"),
                  {data::BoundValue{nome}})
      .isValid();
}

QString saidaNomeCampo(data::DataSet& q) {
  const QString nome = q.fieldByName(QStringLiteral("NOME_CAMPO")).asString();
  // An invalid name returns before the description is touched, so a refused name is not copied
  // into it.
  if (!campoValido(sessaoDe(q), nome)) return QStringLiteral("Nome de Campo Inválido!");
  data::Field& d = q.fieldByName(QStringLiteral("DESCRICAO"));
  // Limited to a row being inserted, so renaming a field of a stored row leaves its description
  // alone, even a blank one. On a new row a description already typed is kept too.
  if (q.state() == data::DataSetState::Insert && d.asString().trimmed().isEmpty()) d.setValue(nome);
  return {};
}

QString sqlBuscaCampo() {
  // The names are put in upper case because campoValido accepts them in that form alone. They come
  // in the order of the table's columns.
  return QStringLiteral(
      "SELECT /*PRG# 3496*/ upper(column_name) AS \"Nome do Campo\"\n"
      "  FROM information_schema.columns\n"
      " WHERE table_schema = 'zorva_fin' AND table_name = 'titulo_pagar_modalidade'\n"
      " ORDER BY ordinal_position");
}

// ---- the copy --------------------------------------------------------------------

QString sqlBuscaBanco() {
  // As the name is compared in upper case, :WordSearch has to arrive in upper case, with any
  // wildcards already in it.
  return QStringLiteral(
      "SELECT /*PRG #3564*/ Nome AS \"Nome\", codigo_banco AS \"Código\"\n"
      "  FROM ZORVA_FIN.Banco WHERE upper(Nome) LIKE :WordSearch\n"
      " ORDER BY Nome");
}

QVariant nomeBanco(const QVariant& codigo) {
  return BuscaValor(QStringLiteral("ZORVA_FIN.Banco"), QStringLiteral("Nome"),
                    QStringLiteral("codigo_banco"), QString(), codigo);
}

QVariant descricaoTipo(const QVariant& id) {
  return BuscaValor(QStringLiteral("ZORVA_FIN.TIPO_CODBAR"), QStringLiteral("DESCRICAO"),
                    QStringLiteral("ID_TIPO_CODBAR"), QString(), id);
}

QString recusaBancoDestino(const QString& digitado) {
  // Text that is not a number converts to 0 and is then looked up as bank 0, so it needs no
  // separate test. Spaces around the digits are dropped: " 12 " is looked up as 12.
  const qint64 destino = digitado.trimmed().toLongLong();
  // Reads the same column it searches by, so a value that is not null means that the bank exists.
  if (!BuscaValor(QStringLiteral("ZORVA_FIN.Banco"), QStringLiteral("codigo_banco"),
                  QStringLiteral("codigo_banco"), QString(), destino)
           .isNull())
    return {};
  // Quotes the text as typed, not the converted number, so the user recognises the entry: "abc" is
  // shown as abc and not as 0.
  return QStringLiteral("Banco Destino informado (") + digitado.trimmed() +
         QStringLiteral(") não encontrado !\nInforme um Banco válido!");
}

// Does not check the destination; recusaBancoDestino is the function that does. Nothing tells the
// caller whether a type was copied.
void copiaTipo(data::Session& s, const QVariant& idTipoCodBarOrigem, qint64 destino) {
  // /*PRG #3564*/ the type and its fields, in one unit of work; a copy is never the
  // destination bank's default.
  data::Transaction t(s);
  // The new id is drawn inside the insert and handed back by RETURNING, because the copied fields
  // need it as their type.
  const data::Result novo = s.exec(
      QStringLiteral("INSERT INTO zorva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao,"
                     " codigo_barra_padrao)\n"
                     "SELECT nextval('zorva_fin.sq_tipo_codbar'), $2, descricao, 0\n"
                     "  FROM zorva_fin.tipo_codbar WHERE id_tipo_codbar = $1\n"
                     "RETURNING id_tipo_codbar"),
      {data::BoundValue{idTipoCodBarOrigem}, data::BoundValue{destino}});
  // An unknown source type inserts no row and returns no id, so the fields are skipped and the
  // commit below has nothing to save. Otherwise the fields are read by the old type id ($1) and
  // written with the new id ($2) and the destination bank ($3); each gets its own sequence number.
  if (novo.rowCount() == 1)
    s.exec(QStringLiteral(
               "INSERT INTO zorva_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar,"
               " codigo_banco, ordem, descricao, nome_campo, posicao, tamanho, tipo)\n"
               "SELECT nextval('zorva_fin.sq_config_boleto'), $2, $3, ordem, descricao,"
               " nome_campo, posicao, tamanho, tipo\n"
               "  FROM zorva_fin.config_boleto WHERE id_tipo_codbar = $1\n"
               " ORDER BY tipo, ordem"),
           {data::BoundValue{idTipoCodBarOrigem}, data::BoundValue{novo.value(0, 0)},
            data::BoundValue{destino}});
  // Has to come after both inserts: committing between them could leave a type without its fields
  // if the second one failed.
  t.commit();
}

}  // namespace bancos
