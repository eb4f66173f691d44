/*
 * Builds the SQL and the starting values with which a bank and its three dependent lists (bar-code
 * types, statement histories, financial products) are read, edited and saved, and answers what an
 * editing window asks about them. Each of the four has a select, an update object whose parameters
 * carry column names, and a function that fills a new row, so a column has to agree in all three.
 * The checks return a message, empty when the row is accepted, and the exit functions return a
 * small struct. The one thing carried between calls is the database session setting that
 * marcaBancoProduto leaves for the statement of sqlBuscaProduto.
 */
#include "payables/rules/RegrasBanco.h"

#include <QRegularExpression>
#include <QStringList>

#include "frame/routines/Funcoes.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace bancos {

namespace {

// The columns the register writes back (everything but the read-only part).
const char* const kEscritas[] = {"CODIGO_BANCO",
                                 "NOME",
                                 "HOME_PAGE",
                                 "BANCO_CORRESPONDENTE",
                                 "CODIGO_ISPB",
                                 "REMESSA_PAGAMENTO_ELETRONICO",
                                 "RETORNO_PAGAMENTO_ELETRONICO",
                                 "LEIAUTE_PAGFOR",
                                 "VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
                                 "DENSIDADE_GRAVACAO_PAGFOR",
                                 "NUMERO_INICIAL_REMESSA_PAGFOR",
                                 "QUANTIDADE_LINHAS",
                                 "LARGURA",
                                 "DIGITO_IMPRESSORA_CHEQUE",
                                 "QUANTIDADE_CHEQUES",
                                 "IMPRESSAO_OITAVOS",
                                 "LINHA_VALOR",
                                 "COLUNA_VALOR",
                                 "LINHA_EXTENSO1",
                                 "COLUNA_EXTENSO1",
                                 "LINHA_EXTENSO2",
                                 "COLUNA_EXTENSO2",
                                 "LINHA_NOMINAL",
                                 "COLUNA_NOMINAL",
                                 "LINHA_DATA",
                                 "COLUNA_DATA",
                                 "LINHA_ANO",
                                 "COLUNA_ANO",
                                 "LINHA_VENCIMENTO",
                                 "COLUNA_VENCIMENTO",
                                 "COLUNA_VALOR_CHEQUE2",
                                 "COLUNA_EXTENSO1_CHEQUE2",
                                 "COLUNA_EXTENSO2_CHEQUE2",
                                 "COLUNA_NOMINAL_CHEQUE2",
                                 "COLUNA_DATA_CHEQUE2",
                                 "COLUNA_ANO_CHEQUE2",
                                 "COLUNA_VALOR_CHEQUE3",
                                 "COLUNA_EXTENSO1_CHEQUE3",
                                 "COLUNA_EXTENSO2_CHEQUE3",
                                 "COLUNA_NOMINAL_CHEQUE3",
                                 "COLUNA_DATA_CHEQUE3",
                                 "COLUNA_ANO_CHEQUE3",
                                 "DESCRICAO_VENCIMENTO",
                                 "ANO_QUANTIDADE_CASAS",
                                 "TAXA",
                                 "ENDERECO",
                                 "CIDADE",
                                 "CEP",
                                 "SEQUENCIAL_CONTA_GARANTIDA",
                                 "INCIDE_FLUXO",
                                 "SEQUENCIAL_CONTA_COBRANCA",
                                 "TIPO_NUMERACAO_BOLETO",
                                 "NUMERO_DOCUMENTO_BOLETO"};

// The cheque columns a new bank starts at 0 (the due date's two are left empty).
const char* const kZeradas[] = {"LINHA_VALOR",
                                "COLUNA_VALOR",
                                "LINHA_EXTENSO1",
                                "COLUNA_EXTENSO1",
                                "LINHA_EXTENSO2",
                                "COLUNA_EXTENSO2",
                                "LINHA_NOMINAL",
                                "COLUNA_NOMINAL",
                                "LINHA_DATA",
                                "COLUNA_DATA",
                                "LINHA_ANO",
                                "COLUNA_ANO",
                                "COLUNA_VALOR_CHEQUE2",
                                "COLUNA_EXTENSO1_CHEQUE2",
                                "COLUNA_EXTENSO2_CHEQUE2",
                                "COLUNA_NOMINAL_CHEQUE2",
                                "COLUNA_DATA_CHEQUE2",
                                "COLUNA_ANO_CHEQUE2",
                                "COLUNA_VALOR_CHEQUE3",
                                "COLUNA_EXTENSO1_CHEQUE3",
                                "COLUNA_EXTENSO2_CHEQUE3",
                                "COLUNA_NOMINAL_CHEQUE3",
                                "COLUNA_DATA_CHEQUE3",
                                "COLUNA_ANO_CHEQUE3",
                                "IMPRESSAO_OITAVOS",
                                "QUANTIDADE_CHEQUES",
                                "LARGURA",
                                "QUANTIDADE_LINHAS"};

// Sets a field of the current row, found by its column name. The dataset must already stand on the
// row to fill, since nothing here appends or posts.
void poe(data::DataSet& q, const char* campo, const QVariant& v) {
  q.fieldByName(QString::fromLatin1(campo)).setValue(v);
}

// Asks for the next number of the named sequence and keeps it as a 64-bit integer in the variant,
// so that a large id is not narrowed on its way to the field.
QVariant sequencial(const char* sequencia) {
  return QVariant::fromValue(qint64(ProximoSequencial(QString::fromLatin1(sequencia))));
}

}  // namespace

// ---- the bank ------------------------------------------------------------------

QString sqlBancos() {
  // The left join keeps the banks that have no current account; their NUMERO_CONTA and
  // NOME_CONTA_CORRENTE come out null. Both belong to the account and are absent from kEscritas,
  // as is the SEQUENCIAL_CONTA_CORRENTE used for the join, so the update object does not save
  // them. The alias NOME_CONTA_CORRENTE keeps the account's name apart from the bank's own NOME.
  return QStringLiteral(
      "SELECT * FROM (\n"
      "SELECT /*PRG# 3466*/ B.*, CC.NUMERO_CONTA, CC.NOME AS NOME_CONTA_CORRENTE\n"
      "  FROM ZORVA_FIN.BANCO B\n"
      "  LEFT JOIN ZORVA_FIN.CONTA_CORRENTE CC\n"
      "    ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
      " ORDER BY B.CODIGO_BANCO\n"
      ") BANCOS");
}

// Derives the insert and the update from kEscritas, so a column added to that list reaches both
// statements. Each name must also be a column of the select of sqlBancos, because the parameters
// are named after the columns.
void configuraAtualizacao(data::UpdateSql& u) {
  QStringList nomes, valores, atribuicoes;
  // One pass fills the three lists in step, which keeps the nth value under the nth column of the
  // insert. For NOME it adds "NOME", ":NOME" and "NOME = :NOME".
  for (const char* c : kEscritas) {
    const QString n = QString::fromLatin1(c);
    // The first remittance number is the one column with a default in the statement itself: a null
    // is stored as 1 even when antesDeGravarBanco has not run. A 0 would pass nvl unchanged;
    // raising it is left to that check.
    const QString v = n == QLatin1String("NUMERO_INICIAL_REMESSA_PAGFOR")
                          ? QStringLiteral("nvl(:NUMERO_INICIAL_REMESSA_PAGFOR,1)")
                          : QLatin1Char(':') + n;
    nomes << n;
    valores << v;
    atribuicoes << n + QStringLiteral(" = ") + v;
  }
  u.insertSql = QStringList{
      QStringLiteral("INSERT INTO ZORVA_FIN.BANCO (%1)").arg(nomes.join(QStringLiteral(", "))),
      QStringLiteral("VALUES (%1)").arg(valores.join(QStringLiteral(", ")))};
  // CODIGO_BANCO is among the columns being set, so the row is found by the separate parameter
  // :OLD_CODIGO_BANCO. With :CODIGO_BANCO in the condition, a changed code would look for a row
  // that is not stored yet.
  u.modifySql = QStringList{QStringLiteral("UPDATE ZORVA_FIN.BANCO SET"),
                            atribuicoes.join(QStringLiteral(",\n")),
                            QStringLiteral("WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")};
  u.deleteSql = QStringList{QStringLiteral("DELETE FROM ZORVA_FIN.BANCO"),
                            QStringLiteral("WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")};
}

// Fills a row that the caller has already appended, and leaves it unposted. The code and the name
// get no default.
void novoBanco(data::DataSet& q) {
  poe(q, "BANCO_CORRESPONDENTE", 0);
  poe(q, "TIPO_NUMERACAO_BOLETO", QStringLiteral("B"));
  poe(q, "NUMERO_DOCUMENTO_BOLETO", QStringLiteral("T"));
  // None of the columns set one by one in this function is in kZeradas, so the loop overwrites
  // none of them and its place among the calls does not matter.
  for (const char* c : kZeradas) poe(q, c, 0);
  poe(q, "ANO_QUANTIDADE_CASAS", 4);
  // The trailing space is part of the stored text and separates it from whatever is put after it.
  poe(q, "DESCRICAO_VENCIMENTO", QStringLiteral("BOM PARA "));
  poe(q, "LEIAUTE_PAGFOR", QStringLiteral("CNAB 240"));
  // The same lowest value that antesDeGravarBanco and the nvl of the update object enforce.
  poe(q, "NUMERO_INICIAL_REMESSA_PAGFOR", 1);
}

// Corrects the remittance number first and checks the ISPB code afterwards, so the corrected
// number stays in the row even when the bank is then refused.
QString antesDeGravarBanco(data::DataSet& q) {
  data::Field& n = q.fieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"));
  // Null, 0 and negative numbers become 1, and so does a fraction below 1 such as 0.5. Any value
  // from 1 up is kept as it is.
  if (n.isNull() || n.asFloat() < 1) n.setValue(1);
  // Typed keys are filtered in the edit; a pasted text is checked here.
  const QString ispb = q.fieldByName(QStringLiteral("CODIGO_ISPB")).asString().trimmed();
  // The pattern is compiled once, on the first call, and then reused. It accepts from none to
  // eight digits, so the code may be left blank: "12345678" passes, "123456789" and "12A" are
  // refused. The spaces around the text are removed for the test alone; the field keeps what was
  // entered.
  static const QRegularExpression digitos(QStringLiteral("^[0-9]{0,8}$"));
  if (!digitos.match(ispb).hasMatch())
    return QStringLiteral("O Código ISPB deve conter somente números, até 8 dígitos.");
  return {};
}

// Goes from the bank to its agencies and from these to their accounts, then looks for an approval
// in two places: on the account itself, or on another account that names it in
// seq_conta_correspondente. For example, if account 20 is approved and its correspondent is
// account 10, the bank of account 10 counts as approved even when account 10 has no approval row.
bool bancoHomologado(data::Session& s, const QVariant& codigo) {
  // A bank without a code has no agencies to look for, so the answer is given without a query.
  if (codigo.isNull()) return false;
  const data::Result r =
      s.exec(QStringLiteral("SELECT 1 FROM zorva_fin.agencia a\n"
                            "  JOIN zorva_fin.conta_corrente c ON c.sequencial_agencia = "
                            "a.sequencial_agencia\n"
                            " WHERE a.codigo_banco = $1\n"
                            "   AND (EXISTS (SELECT 1 FROM zorva_fin.homologacao_boleto h\n"
                            "                 WHERE h.sequencial_conta_corrente = "
                            "c.sequencial_conta_corrente)\n"
                            "        OR EXISTS (SELECT 1 FROM zorva_fin.conta_corrente o\n"
                            "                     JOIN zorva_fin.homologacao_boleto h\n"
                            "                       ON h.sequencial_conta_corrente = "
                            "o.sequencial_conta_corrente\n"
                            "                    WHERE o.seq_conta_correspondente = "
                            "c.sequencial_conta_corrente))\n"
                            " LIMIT 1"),
             {data::BoundValue{codigo}});
  // The select returns the constant 1 and stops at the first match, so the presence of a row is
  // the whole answer.
  return r.rowCount() > 0 && !r.isNull(0, 0);
}

// Looks up what is stored under the code and changes nothing; what to do with the name and the
// home page is up to the caller.
DecisaoCodigoBanco saidaCodigoBanco(const QVariant& codigo) {
  DecisaoCodigoBanco d;
  if (codigo.isNull()) return d;
  const auto t = BuscaRegistro(QStringLiteral("ZORVA_FIN.BANCO"),
                               {QStringLiteral("NOME"), QStringLiteral("HOME_PAGE")},
                               QStringLiteral("CODIGO_BANCO"), QString(), codigo);
  // An unknown code gives the same two nulls as a null code. A stored bank with neither name nor
  // home page looks the same too, so this result alone does not prove that a code is free.
  if (!t) return d;
  d.nome = t->byName(QStringLiteral("NOME")).value();
  d.homePage = t->byName(QStringLiteral("HOME_PAGE")).value();
  return d;
}

// ---- bar-code layout types of the bank ---------------------------------------------

QString sqlTiposCodBar() {
  // The program tag here is a line comment of SQL, so the line break after it must stay: without
  // it the rest of the statement would become part of the comment.
  return QStringLiteral(
      "SELECT t.* --PRG# 3467\n"
      "  FROM zorva_fin.tipo_codbar t\n"
      " WHERE t.codigo_banco = :codigo_banco\n"
      " ORDER BY t.id_tipo_codbar");
}

// The id is written by the insert and left out of the update's SET, so a type keeps the key it was
// created with, which the rows of CONFIG_BOLETO refer to.
void configuraAtualizacaoTipos(data::UpdateSql& u) {
  u.insertSql = QStringList{
      QStringLiteral("INSERT INTO ZORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO,"
                     " CODIGO_BARRA_PADRAO)"),
      QStringLiteral("VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)")};
  u.modifySql = QStringList{
      QStringLiteral("UPDATE ZORVA_FIN.TIPO_CODBAR SET CODIGO_BANCO = :CODIGO_BANCO,"
                     " DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO"),
      QStringLiteral("WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR")};
  u.deleteSql = QStringList{QStringLiteral("DELETE FROM ZORVA_FIN.TIPO_CODBAR"),
                            QStringLiteral("WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR")};
}

// Works on a row already appended by the caller. The id is fetched now and not at the insert, so
// it is known while the row is still being edited.
void novoTipoCodBar(data::DataSet& q, const QVariant& codigoBanco) {
  poe(q, "ID_TIPO_CODBAR", sequencial("ZORVA_FIN.SQ_TIPO_CODBAR"));
  poe(q, "CODIGO_BANCO", codigoBanco);
  // A new type starts as not the default one, so antesDeGravarTipo accepts it without a query
  // until the user marks it.
  poe(q, "CODIGO_BARRA_PADRAO", 0);
}

// Counts the rows stored in the database; field rows still unsaved in a dataset are not included.
// A null id counts as 0 without a query.
int camposDoTipo(data::Session& s, const QVariant& id) {
  if (id.isNull()) return 0;
  const data::Result r = s.exec(
      QStringLiteral("SELECT COUNT(1) FROM ZORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = $1"),
      {data::BoundValue{id}});
  // The condition of the ternary is the whole "no row or null" test, because || binds tighter than
  // ?:. The first value is therefore read once a row is known to exist.
  return r.rowCount() == 0 || r.isNull(0, 0) ? 0 : r.value(0, 0).toInt();
}

// ---- statement histories -----------------------------------------------------------

QString sqlHistoricos() {
  // HISTORICO_BANCARIO is joined twice because a row carries two codes, one for credit (HC) and
  // one for debit (HD). Both joins are left joins, so a row with just one of the codes is still
  // listed, with a null description for the other.
  return QStringLiteral(
      "SELECT /*PRG# 3467*/ H.*, HC.DESCRICAO AS DESC_HIST_CRE, HD.DESCRICAO AS DESC_HIST_DEB\n"
      "  FROM ZORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO H\n"
      "  LEFT JOIN ZORVA_FIN.HISTORICO_BANCARIO HC\n"
      "    ON HC.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO\n"
      "  LEFT JOIN ZORVA_FIN.HISTORICO_BANCARIO HD\n"
      "    ON HD.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO_DEB\n"
      " WHERE H.CODIGO_BANCO = :CODIGO_BANCO\n"
      " ORDER BY H.ID_HISTOR_CONCILIACAO_EXTRATO");
}

void configuraAtualizacaoHistoricos(data::UpdateSql& u) {
  const QString cols = QStringLiteral(
      "CODIGO_BANCO, HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO,"
      " CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO");
  // The column list comes from cols but the values are spelled out, so the two must be kept in the
  // same order: the id first, then the columns as cols names them. A column added to cols also
  // needs its parameter here and its assignment in the update below.
  u.insertSql = QStringList{
      QStringLiteral("INSERT INTO ZORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO"
                     " (ID_HISTOR_CONCILIACAO_EXTRATO, %1)")
          .arg(cols),
      QStringLiteral(
          "VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE,"
          " :CODIGO_HISTORICO_BANCARIO, :CODIGO_HISTORICO_BANCARIO_DEB, :ATUALIZA_EXTRATO,"
          " :FORMA_BUSCA_HIST_BANCARIO)")};
  u.modifySql = QStringList{
      QStringLiteral(
          "UPDATE ZORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO SET CODIGO_BANCO = :CODIGO_BANCO,"
          " HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE,"
          " CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,"
          " CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB,"
          " ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO,"
          " FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO"),
      QStringLiteral("WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")};
  u.deleteSql = QStringList{
      QStringLiteral("DELETE FROM ZORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO"),
      QStringLiteral("WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")};
}

// Leaves HISTORICO_CORRESPONDENTE unfilled; antesDeGravarHistorico refuses the row until a text
// has been entered there.
void novoHistorico(data::DataSet& q, const QVariant& codigoBanco) {
  poe(q, "ID_HISTOR_CONCILIACAO_EXTRATO", sequencial("ZORVA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO"));
  poe(q, "CODIGO_BANCO", codigoBanco);
  poe(q, "ATUALIZA_EXTRATO", 1);
  poe(q, "FORMA_BUSCA_HIST_BANCARIO", 0);
}

QString antesDeGravarHistorico(const data::DataSet& q) {
  // The text is trimmed first, so a description made of spaces alone is refused as well.
  if (q.fieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE")).asString().trimmed().isEmpty())
    return QStringLiteral("Campo descrição precisa ser preenchido.");
  return {};
}

QString sqlBuscaHistorico(const QString& tipo) {
  // The kind is one of two letters, never what was typed.
  const QString t = tipo == QLatin1String("D")   ? QStringLiteral("D")
                    : tipo == QLatin1String("C") ? QStringLiteral("C")
                                                 : QString();
  // The kind is placed in the text itself, between quotes, and not bound, which is why it is
  // picked from constants above. Just the column side is put in upper case, so the caller must
  // supply :WordSearch in upper case and with its own wildcards.
  return QStringLiteral(
             "SELECT H.DESCRICAO AS \"Descrição\", H.CODIGO_HISTORICO_BANCARIO AS \"Código\"\n"
             "  FROM ZORVA_FIN.HISTORICO_BANCARIO H\n"
             "  JOIN ZORVA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = "
             "H.CODIGO_ESPECIE_MOVIMENTO\n"
             " WHERE E.TIPO = '%1' AND upper(H.DESCRICAO) LIKE :WordSearch")
      .arg(t);
}

// Ends in one of three ways: limpa for a blank code, recusa with a message, or descricao filled.
// The caller should look at limpa and recusa before using descricao, which stays null in both of
// those cases.
DecisaoHistorico saidaHistorico(data::Session& s, const QVariant& codigo, const QString& tipo) {
  DecisaoHistorico d;
  // A code of spaces is treated like no code, so emptying the edit is not reported as an unknown
  // history.
  if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) {
    d.limpa = true;
    return d;
  }
  // Selects the wording of the refusal and nothing more; the comparison below uses tipo itself. A
  // kind other than "C" therefore gets the debit message.
  const bool credito = tipo == QLatin1String("C");
  const data::Result r =
      s.exec(QStringLiteral("SELECT H.DESCRICAO, E.TIPO FROM ZORVA_FIN.HISTORICO_BANCARIO H\n"
                            "  JOIN ZORVA_FIN.ESPECIE_MOVIMENTO E\n"
                            "    ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
                            " WHERE H.CODIGO_HISTORICO_BANCARIO = $1"),
             {data::BoundValue{codigo}});
  // The row count has to be tested first, because the next branch reads the first row. The inner
  // join also makes a history without a matching ESPECIE_MOVIMENTO row count as nonexistent. With
  // tipo "C", a code whose kind is "D" gives the 'Crédito' refusal.
  if (r.rowCount() == 0)
    d.recusa = QStringLiteral("Histórico Bancário Inexistente.");
  else if (r.value(0, 1).toString() != tipo)
    d.recusa = credito ? QStringLiteral("Histórico Bancário não é do tipo 'Crédito'.")
                       : QStringLiteral("Histórico Bancário não é do tipo 'Débito'.");
  else
    d.descricao = r.value(0, 0);
  return d;
}

// ---- financial products ------------------------------------------------------------

QString sqlProdutos() {
  // DESCRICAO comes from the product table and is there for display; the update object of this
  // list does not write it.
  return QStringLiteral(
      "SELECT BP.*, P.DESCRICAO\n"
      "  FROM ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
      "  JOIN ZORVA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = "
      "BP.ID_PRODUTO_FINANCEIRO\n"
      " WHERE BP.CODIGO_BANCO = :CODIGO_BANCO\n"
      " ORDER BY BP.ID_BANCO_PRODUTO_FINANCEIRO");
}

// The update changes just the product of a row. The bank is set at the insert and stays, so moving
// a product to another bank takes a delete and a new row.
void configuraAtualizacaoProdutos(data::UpdateSql& u) {
  u.insertSql = QStringList{
      QStringLiteral("INSERT INTO ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO"
                     " (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, CODIGO_BANCO)"),
      QStringLiteral(
          "VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)")};
  u.modifySql = QStringList{
      QStringLiteral("UPDATE ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO SET ID_PRODUTO_FINANCEIRO ="
                     " :ID_PRODUTO_FINANCEIRO"),
      QStringLiteral("WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO")};
  u.deleteSql = QStringList{
      QStringLiteral("DELETE FROM ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO"),
      QStringLiteral("WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO")};
}

// set_config takes text, hence the conversion. The last argument, false, makes the setting last
// for the session and not just the current transaction, so it is still there when the search runs
// later. The code must not be null: an empty setting cannot be cast to numeric by the search.
void marcaBancoProduto(data::Session& s, const QVariant& codigoBanco) {
  s.exec(QStringLiteral("SELECT set_config('zorva.banco_produto', $1, false)"),
         {data::BoundValue{codigoBanco.toString()}});
}

QString sqlBuscaProduto() {
  // Must run on the session where marcaBancoProduto was called, since current_setting raises an
  // error for a setting that was never made. With products 1, 2 and 3, the setting at '7' and bank
  // 7 already offering product 2, the search lists 1 and 3.
  return QStringLiteral(
      "SELECT P.ID_PRODUTO_FINANCEIRO AS \"Código\", P.DESCRICAO AS \"Descrição\"\n"
      "  FROM ZORVA_FIN.PRODUTO_FINANCEIRO P\n"
      " WHERE NOT EXISTS (SELECT 1 FROM ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
      "                    WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO\n"
      "                      AND BP.CODIGO_BANCO =\n"
      "                          CAST(current_setting('zorva.banco_produto') AS numeric))");
}

// Does the whole job, unlike the other functions for new rows: it appends, fills and posts, so the
// caller must not append first.
void novoProduto(data::Session& s, data::DataSet& q, const QVariant& codigoBanco,
                 const QVariant& idProduto) {
  // The description is read before the append, so an error in this query leaves the dataset
  // without a half-filled row.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT DESCRICAO FROM ZORVA_FIN.PRODUTO_FINANCEIRO WHERE ID_PRODUTO_FINANCEIRO = $1"),
      {data::BoundValue{idProduto}});
  // An unknown product does not stop the row; it is added with a null description.
  const QVariant descricao = r.rowCount() == 0 ? QVariant() : r.value(0, 0);
  q.append();
  poe(q, "ID_BANCO_PRODUTO_FINANCEIRO", sequencial("ZORVA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO"));
  poe(q, "CODIGO_BANCO", codigoBanco);
  poe(q, "ID_PRODUTO_FINANCEIRO", idProduto);
  // Not saved by the insert of this list. It is set so that the new row shows its description
  // without the list being read again.
  poe(q, "DESCRICAO", descricao);
  q.post();
}

}  // namespace bancos
