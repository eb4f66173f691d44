/*
 * Holds the rules of the invoice header's code fields, from the search a field offers to what
 * leaving it fills in or refuses, together with the statements behind the header's lists. The
 * Busca functions describe a search without running its SQL. The Saida functions read the code
 * from the row, look it up with a bound query and write the result through poe, which touches a
 * column only when its value changes; refusals travel back in the DecisaoCampo. The functions keep
 * no state of their own: everything lives in the caller's row and session.
 */
#include "invoices/rules/NotasEntradaCampos.h"

#include <QDate>
#include <QLocale>
#include <stdexcept>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "platform/money/Money.h"

namespace {

using data::BoundValue;
using data::DataSetState;

// True for a new row as well as a changed one. Most exit steps begin with this test, because poe
// would otherwise put a merely browsed invoice into editing when the user just passes through a
// field.
bool editando(const data::Query& nota) {
  const DataSetState s = nota.state();
  return s == DataSetState::Edit || s == DataSetState::Insert;
}

// A number of the row as statement text ("NULL" when the column is empty): only
// numbers read from the database ever reach a look-up's text this way.
QString numero(const data::Query& nota, const QString& campo) {
  const data::Field& f = nota.fieldByName(campo);
  return f.isNull() ? QStringLiteral("NULL") : QString::number(f.asInteger());
}

// The first row of a bound read; empty when there is none.
QVariantList linha(data::Session& db, const QString& sql, const QVector<BoundValue>& valores) {
  const data::Result r = db.exec(sql, valores);
  QVariantList v;
  // Callers pick columns by position, so they have to test isEmpty before indexing. A column that
  // is null in the database still takes its place in the list.
  if (r.rowCount() == 0) return v;
  for (int c = 0; c < r.columnCount(); ++c) v << r.value(0, c);
  return v;
}

// The first column of the first row; null when there is none.
QVariant valor(data::Session& db, const QString& sql, const QVector<BoundValue>& valores) {
  // A missing row and a null column both come back as a null QVariant. A caller that must tell
  // them apart has to use linha instead, as SaidaEmpenho does.
  const QVariantList v = linha(db, sql, valores);
  return v.isEmpty() ? QVariant() : v.first();
}

// Binds the key explicitly as a 64-bit integer, so the type of the parameter does not depend on
// the type of the field it was read from.
BoundValue inteiro(const data::Field& f) {
  return BoundValue{QVariant(qint64(f.asInteger())), data::FieldType::LargeInt};
}

// The new value is normalised for the field's type before the comparison. Two nulls are equal, but
// null and 0 are not: writing 0 into an empty column is therefore a change, while clearing an
// empty one is not.
bool iguais(const data::Field& f, const QVariant& v) {
  const QVariant n = data::normaliseValue(f.dataType(), v);
  if (f.isNull() || n.isNull()) return f.isNull() && n.isNull();
  return f.value() == n;
}

// Writes a column of the row, only when the value changes (so that a step that finds
// nothing to change leaves the row unmodified). A row that is only being browsed is
// put into editing first.
void poe(data::Query& nota, const QString& campo, const QVariant& v) {
  data::Field& f = nota.fieldByName(campo);
  // Has to come before edit(): in the other order an unchanged value would still put a browsed row
  // into editing.
  if (iguais(f, v)) return;
  if (nota.state() == DataSetState::Browse) nota.edit();
  f.setValue(v);
}

void limpa(data::Query& nota, const QString& campo) { poe(nota, campo, QVariant()); }

// A description column := the first column of `sql` for one key (emptied when none).
void descricao(data::Query& nota, data::Session& db, const QString& campo, const QString& sql,
               const BoundValue& chave) {
  poe(nota, campo, valor(db, sql, {chave}));
}

// A money value as the messages show it ("#,###,##0.00" in pt-BR).
QString valorTexto(double v) {
  // The locale is fixed, so the text is the same whatever the machine's settings: 1234.5 becomes
  // "1.234,50".
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// resultado is the position, counted from 1, of the SELECT column whose value the search returns,
// and coluna is the invoice column meant to take it. BuscaFornecedor passes 3 because cgc is its
// third column, so reordering a SELECT list means changing this number too.
BuscaCampo busca(BuscaCampo::Dialogo d, QString sql, int resultado, QString coluna) {
  BuscaCampo b;
  b.dialogo = d;
  b.sql = std::move(sql);
  b.resultado = resultado;
  b.coluna = std::move(coluna);
  return b;
}

// Builds on busca for the Global5 dialog. The operator and field are only carried along as the
// dialog's starting choices; the SQL text does not depend on them.
BuscaCampo busca5(QString sql, int resultado, QString coluna, int operador, int campo) {
  BuscaCampo b = busca(BuscaCampo::Dialogo::Global5, std::move(sql), resultado, std::move(coluna));
  b.palavra = true;
  b.operadorPadrao = operador;
  b.campoPadrao = campo;
  return b;
}

// Both ends of the freight search the same city list, so only the column that receives the key
// differs.
BuscaCampo buscaCidade(const QString& coluna) {
  return busca5(
      QStringLiteral("SELECT id_cidade AS \"Código\", descricao AS \"Cidade\", uf AS \"UF\""
                     " FROM zorva_fin.cidade"),
      1, coluna, 1, 2);
}

// The row holds the city's key in one column and its name in another. An unknown or empty key
// finds nothing, which empties the name without refusing the field.
DecisaoCampo saidaCidade(data::Query& nota, data::Session& db, const QString& codigo,
                         const QString& destino) {
  if (!editando(nota)) return {};
  descricao(nota, db, destino,
            QStringLiteral("SELECT descricao FROM zorva_fin.cidade WHERE id_cidade = $1"),
            BoundValue{nota.fieldByName(codigo).value()});
  return {};
}

}  // namespace

// ---- Look-ups ---------------------------------------------------------------------

BuscaCampo BuscaEmpresa() {
  return busca(BuscaCampo::Dialogo::Global,
               QStringLiteral("SELECT /*PRG# 6774*/ codigo_empresa AS \"Código Empresa\","
                              " razao_social AS \"Razão Social\"\n"
                              "  FROM zorva_fis.empresa\n"
                              " WHERE zorva.permissao_empresa(codigo_empresa) = 1"),
               1, QStringLiteral("CODIGO_EMPRESA"));
}

// A category with utiliza_permissao_usuario 0 is offered to everyone, and one with 1 only to users
// who have a row in categoria_entrada_usuario. The description comes first in the list, so the key
// is result 2.
BuscaCampo BuscaCategoria() {
  return busca(
      BuscaCampo::Dialogo::Global,
      QStringLiteral(
          "SELECT c.descricao AS \"Descrição\", c.sequencial_categoria_entrada AS \"Código\"\n"
          "  FROM zorva_mat.categoria_nota_entrada c\n"
          " WHERE c.ativa = 1\n"
          "   AND (c.utiliza_permissao_usuario = 0\n"
          "        OR (c.utiliza_permissao_usuario = 1\n"
          "            AND EXISTS (SELECT 1 FROM zorva_mat.categoria_entrada_usuario u\n"
          "                         WHERE u.sequencial_categoria_entrada = "
          "c.sequencial_categoria_entrada\n"
          "                           AND u.usuario = zorva.usuario())))"),
      2, QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
}

// Both statements put the tax id third, which lets one result position serve the two tables. The
// search returns the tax id and not the code because SaidaCliente and SaidaFornecedor find the
// party by it.
BuscaCampo BuscaFornecedor(bool cliente) {
  const QString sql = cliente ? QStringLiteral(
                                    "SELECT /*PRG# 6774*/ razao_social AS \"Razão Social\", "
                                    "codigo_cliente AS \"Código\","
                                    " cgc AS \"CGC\", nome_fantazia AS \"Fantasia\"\n"
                                    "  FROM zorva_fin.cliente")
                              : QStringLiteral(
                                    "SELECT /*PRG# 6774*/ razao_social AS \"Razão Social\", "
                                    "codigo_fornecedor AS \"Código\","
                                    " cgc AS \"CGC\", nome_fantasia AS \"Fantasia\"\n"
                                    "  FROM zorva_mat.fornecedor");
  return busca5(sql, 3, cliente ? QStringLiteral("CGC_CLIENTE") : QStringLiteral("CGC_FORNECEDOR"),
                1, 1);
}

BuscaCampo BuscaPropriedadeRural(const data::Query& nota) {
  // With an empty ID_ENTIDADE, numero yields the text NULL. The condition "id_entidade = NULL" is
  // valid SQL but matches no row, so the search comes up empty instead of listing the properties
  // of every entity.
  return busca5(
      QStringLiteral("SELECT /*PRG# 6774*/ id_propriedade_rural AS \"Propriedade Rural\","
                     " descricao AS \"Descrição\", cep AS \"Cep\","
                     " concat(endereco, ' ', numero) AS \"Endereço\", telefone AS \"Telefone\"\n"
                     "  FROM zorva_pec.propriedade_rural\n"
                     " WHERE id_entidade = %1")
          .arg(numero(nota, QStringLiteral("ID_ENTIDADE"))),
      1, QStringLiteral("ID_PROPRIEDADE_RURAL"), 3, 2);
}

BuscaCampo BuscaOrdemCompraGado(const data::Query& nota) {
  QString sql = QStringLiteral(
      "SELECT /*PRG# 6774*/ o.id_ordem_compra_gado AS \"Ordem Compra\", e.nome AS \"Pecuarista\"\n"
      "  FROM zorva_pec.ordem_compra_gado o\n"
      "  JOIN zorva_ven.entidade e ON e.id_entidade = o.id_entidade\n"
      " WHERE o.situacao <> 'CA'");
  // A supplier code of 0 adds no filter, and the search then covers the orders of all suppliers
  // whose situation is not 'CA'. Any other code narrows it to that supplier's entity.
  if (nota.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).asInteger() != 0)
    sql += QStringLiteral("\n   AND e.codigo_entidade = %1")
               .arg(numero(nota, QStringLiteral("CODIGO_FORNECEDOR")));
  return busca5(sql, 1, QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1, 1);
}

BuscaCampo BuscaTransportadora() {
  return busca5(QStringLiteral("SELECT /*PRG# 6774*/ sequencial_transportadora AS \"Código\","
                               " razao_social AS \"Razão Social\"\n"
                               "  FROM zorva_ven.transportadora"),
                1, QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), 1, 2);
}

BuscaCampo BuscaIndice() {
  return busca(BuscaCampo::Dialogo::Global,
               QStringLiteral(
                   "SELECT /*PRG# 6774*/ descricao AS \"Descrição\", codigo_indice AS \"Código\"\n"
                   "  FROM zorva_fin.indice"),
               2, QStringLiteral("CODIGO_INDICE"));
}

// Without the unified chart, every active commitment of financial type 1 is offered. With it, the
// commitment code must also be the number of a ledger account, which ties the list to the
// invoice's company.
BuscaCampo BuscaEmpenho(const data::Query& nota, int planoContasUnificado) {
  QString sql = QStringLiteral(
      "SELECT /*PRG# 6774*/ e.descricao AS \"Descrição\", e.codigo_empenho AS \"Código\"\n"
      "  FROM zorva_ger.empenho e\n"
      " WHERE e.ativo = 1\n"
      "   AND e.tipo_empenho_financeiro = 1");
  if (planoContasUnificado == 1) {
    // One arg call replaces both %1 markers. The account may belong to this company or to one that
    // has it as codigo_empresa_filial. When the company is empty the text is NULL, neither
    // comparison can hold, and the search lists no commitment.
    const QString empresa = numero(nota, QStringLiteral("CODIGO_EMPRESA"));
    sql +=
        QStringLiteral(
            "\n   AND EXISTS (SELECT 1 FROM zorva_fis.conta_contabil cc\n"
            "                WHERE cc.conta = e.codigo_empenho\n"
            "                  AND (cc.codigo_empresa = %1\n"
            "                       OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM "
            "zorva_fis.filial f\n"
            "                                                 WHERE f.codigo_empresa_filial = "
            "%1))\n"
            "                  AND pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0)")
            .arg(empresa);
  }
  return busca(BuscaCampo::Dialogo::Global, sql, 2, QStringLiteral("CODIGO_EMPENHO"));
}

// Starts from all active cost objects and narrows them only under the unified chart, where the
// commitment is itself an account and may allow just some of them.
BuscaCampo BuscaObjetoCusto(data::Query& nota, const ContextoCampo& c) {
  BuscaCampo b = busca(BuscaCampo::Dialogo::Global,
                       QStringLiteral("SELECT /*PRG# 6774*/ o.descricao AS \"Descrição\","
                                      " o.codigo_objeto_custo AS \"Código\"\n"
                                      "  FROM zorva_ger.objeto_custo o\n"
                                      " WHERE o.ativo = 1"),
                       2, QStringLiteral("CODIGO_OBJETO_CUSTO"));
  // The callback is optional. Without it the account cannot be examined, and the full list of
  // active objects stays.
  if (c.planoContasUnificado == 1 && c.verificaContaContabil) {
    const ContaContabilNota conta =
        c.verificaContaContabil(nota.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    // Only an account with several cost objects narrows the list: with 3 the user chooses among
    // those three, as far as they are active, while with 0 or 1 the statement stays as it was. The
    // name added to parametros must match the marker in the text.
    if (conta.possuiObjetoCusto > 1) {
      b.sql += QStringLiteral(
          "\n   AND o.codigo_objeto_custo IN (SELECT c.codigo_objeto_custo\n"
          "                                   FROM zorva_fis.conta_contabil_objeto_custo c\n"
          "                                  WHERE c.codigo_conta_contabil = "
          ":codigo_conta_contabil)");
      b.parametros << qMakePair(QStringLiteral("codigo_conta_contabil"), conta.codigoContaContabil);
    }
  }
  return b;
}

// The statement leaves :WordSearch open, to be bound when the search runs, and sets palavra with
// it. Since the description is upper-cased in the comparison, letters in the bound pattern have to
// be upper case to match.
BuscaCampo BuscaModalidadeTransporte() {
  BuscaCampo b =
      busca(BuscaCampo::Dialogo::Global,
            QStringLiteral("SELECT /*PRG#4407*/ codigo_modalidade_transporte AS \"Código\","
                           " descricao AS \"Descrição\"\n"
                           "  FROM zorva_mat.modalidade_transporte\n"
                           " WHERE upper(descricao) LIKE :WordSearch"),
            1, QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE"));
  b.palavra = true;
  return b;
}

BuscaCampo BuscaCidadeOrigem() { return buscaCidade(QStringLiteral("ORIGEM_FRETE")); }
BuscaCampo BuscaCidadeDestino() { return buscaCidade(QStringLiteral("DESTINO_FRETE")); }

// Returns the model's text code, not its numeric id; SaidaModeloDocumento later finds the id from
// that code. As in BuscaModalidadeTransporte, the search pattern must be in upper case.
BuscaCampo BuscaModeloDocumento() {
  BuscaCampo b =
      busca(BuscaCampo::Dialogo::Global,
            QStringLiteral("SELECT /*PRG #1498*/ codigo AS \"Código\", descricao AS \"Descrição\"\n"
                           "  FROM zorva_fis.modelo_documento_efd\n"
                           " WHERE upper(descricao) LIKE :WordSearch"),
            1, QStringLiteral("CODIGO_MODELO_DOCUMENTO"));
  b.palavra = true;
  return b;
}

// The column name is empty because no invoice column takes the chosen key.
// IncluiDistribuicaoTabela receives the table as text instead.
BuscaCampo BuscaTabelaRateio() {
  return busca5(
      QStringLiteral(
          "SELECT /*PRG #1754*/ id_tabela_rateio AS \"Tabela\", descricao AS \"Descrição\"\n"
          "  FROM zorva_ger.tabela_rateio"),
      1, QString(), 1, 2);
}

// ---- Exit steps -------------------------------------------------------------------

DecisaoCampo SaidaEmpresa(data::Query& nota, data::Session& db, const ContextoCampo&) {
  // Outside editing nothing is looked up. While editing, a code that is not found empties the
  // company name but is not refused here.
  if (!editando(nota)) return {};
  descricao(nota, db, QStringLiteral("RAZAO_SOCIAL_EMPRESA"),
            QStringLiteral("SELECT razao_social FROM zorva_fis.empresa WHERE codigo_empresa = $1"),
            inteiro(nota.fieldByName(QStringLiteral("CODIGO_EMPRESA"))));
  return {};
}

DecisaoCampo SaidaCategoria(data::Query& nota, data::Session&, const ContextoCampo&) {
  // Differs from the other exit steps: a browsed row is put into editing instead of being left
  // alone. No query runs, and the result only asks the caller to redo the layout.
  if (!editando(nota)) nota.edit();
  DecisaoCampo d;
  d.refazLayout = true;
  return d;
}

DecisaoCampo SaidaCliente(data::Query& nota, data::Session& db, const ContextoCampo&) {
  if (!editando(nota)) return {};
  // The supplier's columns are cleared and the party's columns take the customer
  // found by the tax id (each column written once, with its final value).
  limpa(nota, QStringLiteral("CODIGO_FORNECEDOR"));
  limpa(nota, QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"));
  // Several customers may share a tax id. The ordering makes the choice repeatable: the one with
  // the lowest code is taken.
  const QVariantList c =
      linha(db,
            QStringLiteral("SELECT codigo_cliente, razao_social FROM zorva_fin.cliente WHERE cgc = "
                           "$1 ORDER BY codigo_cliente LIMIT 1"),
            {BoundValue{nota.fieldByName(QStringLiteral("CGC_CLIENTE")).value()}});
  // When no customer has the tax id, both values are null and all four party columns below are
  // emptied, so no earlier customer's name stays beside the new tax id.
  const QVariant codigo = c.isEmpty() ? QVariant() : c[0];
  const QVariant nome = c.isEmpty() ? QVariant() : c[1];
  poe(nota, QStringLiteral("CODIGO_CLIENTE"), codigo);
  poe(nota, QStringLiteral("CODIGO_CLIENTE_FORNECEDOR"), codigo);
  poe(nota, QStringLiteral("RAZAO_SOCIAL_CLIENTE"), nome);
  poe(nota, QStringLiteral("NOME_CLIENTE_FORNECEDOR"), nome);
  return {};
}

DecisaoCampo SaidaFornecedor(data::Query& nota, data::Session& db, const ContextoCampo&) {
  if (!editando(nota)) return {};
  // The mirror image: the customer's columns are cleared.
  limpa(nota, QStringLiteral("CODIGO_CLIENTE"));
  limpa(nota, QStringLiteral("RAZAO_SOCIAL_CLIENTE"));
  // Takes the lowest code among suppliers with the same tax id. The entity is read in the same
  // query because it is needed further down.
  const QVariantList f = linha(
      db,
      QStringLiteral("SELECT codigo_fornecedor, razao_social, id_entidade FROM zorva_mat.fornecedor"
                     " WHERE cgc = $1 ORDER BY codigo_fornecedor LIMIT 1"),
      {BoundValue{nota.fieldByName(QStringLiteral("CGC_FORNECEDOR")).value()}});
  const QVariant codigo = f.isEmpty() ? QVariant() : f[0];
  const QVariant nome = f.isEmpty() ? QVariant() : f[1];
  poe(nota, QStringLiteral("CODIGO_FORNECEDOR"), codigo);
  poe(nota, QStringLiteral("CODIGO_CLIENTE_FORNECEDOR"), codigo);
  poe(nota, QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), nome);
  poe(nota, QStringLiteral("NOME_CLIENTE_FORNECEDOR"), nome);
  // Unlike the code and the name, the entity keeps its value when no supplier is found.
  // BuscaPropriedadeRural filters the rural properties by this column.
  if (!f.isEmpty()) poe(nota, QStringLiteral("ID_ENTIDADE"), f[2]);
  return {};
}

DecisaoCampo SaidaPropriedadeRural(data::Query& nota, data::Session& db, const ContextoCampo&) {
  if (!editando(nota)) return {};
  const data::Field& chave = nota.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"));
  // An empty or zero key ends the step before any write, so the property's description stays as it
  // is.
  if (chave.isNull() || chave.asFloat() == 0) return {};
  const QVariant d = valor(
      db,
      QStringLiteral(
          "SELECT descricao FROM zorva_pec.propriedade_rural WHERE id_propriedade_rural = $1"),
      {BoundValue{chave.value()}});
  // A null is passed on as null; converting it directly would store an empty string instead of an
  // empty column.
  poe(nota, QStringLiteral("PROPRIEDADE_RURAL"), d.isNull() ? QVariant() : QVariant(d.toString()));
  return {};
}

DecisaoCampo SaidaTransportadora(data::Query& nota, data::Session& db, const ContextoCampo&) {
  if (!editando(nota)) return {};
  const data::Field& codigo = nota.fieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
  // Zero leaves the carrier's name untouched, whereas an empty code goes on: comparing with null
  // finds no row, and the name is emptied.
  if (!codigo.isNull() && codigo.asFloat() == 0) return {};
  descricao(
      nota, db, QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"),
      QStringLiteral(
          "SELECT razao_social FROM zorva_ven.transportadora WHERE sequencial_transportadora = $1"),
      BoundValue{codigo.value()});
  return {};
}

DecisaoCampo SaidaIndice(data::Query& nota, data::Session& db, const ContextoCampo&) {
  if (!editando(nota)) return {};
  descricao(nota, db, QStringLiteral("DESCRICAO_INDICE"),
            QStringLiteral("SELECT descricao FROM zorva_fin.indice WHERE codigo_indice = $1"),
            BoundValue{nota.fieldByName(QStringLiteral("CODIGO_INDICE")).value()});
  return {};
}

// Works in two steps: the description is refreshed first, then the commitment's own flags decide
// whether it may be used. A refused commitment therefore already shows its description, or an
// emptied one if the code is unknown.
DecisaoCampo SaidaEmpenho(data::Query& nota, data::Session& db, const ContextoCampo& c) {
  if (!editando(nota)) return {};
  const data::Field& codigo = nota.fieldByName(QStringLiteral("CODIGO_EMPENHO"));
  descricao(nota, db, QStringLiteral("DESCRICAO_EMPENHO"),
            QStringLiteral("SELECT descricao FROM zorva_ger.empenho WHERE codigo_empenho = $1"),
            inteiro(codigo));
  const QString texto = codigo.asString();
  if (texto.isEmpty()) return {};
  DecisaoCampo d;
  // Under the unified chart the commitment code is an account number, and the caller gets it to
  // work out the cost object. It is set before the flags are tested, so it comes back together
  // with a refusal as well.
  if (c.planoContasUnificado == 1) d.contaContabil = codigo.value();
  // An unknown commitment passes here; the checks before the row is written refuse
  // it under the unified chart.
  const QVariantList r = linha(
      db,
      QStringLiteral(
          "SELECT ativo, tipo_empenho_financeiro FROM zorva_ger.empenho WHERE codigo_empenho = $1"),
      {BoundValue{texto}});
  const QString foco = QStringLiteral("DBEdit46");
  // Only a stored 0 refuses; a null flag passes. The active flag is tested first, so a commitment
  // with 0 in both gets the first message, and one with 1 and 0 gets the second.
  if (!r.isEmpty() && !r[0].isNull() && r[0].toDouble() == 0)
    d.recusa = Recusa(widgets::MsgIcon::Warning, QStringLiteral("Empenho Desativado!!"), foco);
  else if (!r.isEmpty() && !r[1].isNull() && r[1].toDouble() == 0)
    d.recusa = Recusa(widgets::MsgIcon::Warning,
                      QStringLiteral("Empenho não ativado para Financeiro!!"), foco);
  return d;
}

DecisaoCampo SaidaObjetoCusto(data::Query& nota, data::Session& db, const ContextoCampo&) {
  if (!editando(nota)) return {};
  const data::Field& codigo = nota.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
  descricao(
      nota, db, QStringLiteral("DESCRICAO_OBJETO_CUSTO"),
      QStringLiteral("SELECT descricao FROM zorva_ger.objeto_custo WHERE codigo_objeto_custo = $1"),
      inteiro(codigo));
  const QString texto = codigo.asString();
  if (texto.isEmpty()) return {};
  // Stricter than the commitment's check: an unknown code and an empty flag both arrive as null
  // and are refused just like 0. An empty code has already left the step above.
  const QVariant ativo = valor(
      db, QStringLiteral("SELECT ativo FROM zorva_ger.objeto_custo WHERE codigo_objeto_custo = $1"),
      {BoundValue{texto}});
  if (ativo.isNull() || ativo.toDouble() == 0)
    return Recusa(widgets::MsgIcon::Warning, QStringLiteral("Objeto de Custo não esta Ativo!!"),
                  QStringLiteral("DBEdit47"));
  return {};
}

DecisaoCampo SaidaModalidadeTransporte(data::Query& nota, data::Session& db, const ContextoCampo&) {
  if (nota.state() != DataSetState::Edit) return {};
  const data::Field& codigo = nota.fieldByName(QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE"));
  // Clearing the code also clears what was derived from it. The plate flag becomes 0 rather than
  // null, so it reads as a plain no.
  if (codigo.asString().isEmpty()) {
    limpa(nota, QStringLiteral("ID_MODALIDADE_TRANSPORTE"));
    limpa(nota, QStringLiteral("DESCRICAO_MODALIDADE_TRANSP"));
    poe(nota, QStringLiteral("UTILIZA_PLACA"), 0);
    return {};
  }
  const QVariantList m = linha(db,
                               QStringLiteral("SELECT id_modalidade_transporte, descricao, "
                                              "utiliza_placa FROM zorva_mat.modalidade_transporte"
                                              " WHERE codigo_modalidade_transporte = $1"),
                               {BoundValue{codigo.value()}});
  // Refuses before anything is written, so the id, description and plate flag of the earlier mode
  // stay in the row.
  if (m.isEmpty())
    return Recusa(widgets::MsgIcon::Warning,
                  QStringLiteral("Modalidade de Transporte não encontrada!"),
                  QStringLiteral("DBEdit17"));
  poe(nota, QStringLiteral("ID_MODALIDADE_TRANSPORTE"), m[0]);
  poe(nota, QStringLiteral("DESCRICAO_MODALIDADE_TRANSP"), m[1]);
  poe(nota, QStringLiteral("UTILIZA_PLACA"), m[2]);
  DecisaoCampo d;
  // The plate is shown only for a flag of exactly 1; an empty flag counts as no.
  d.exibePlacaVeiculo = !m[2].isNull() && m[2].toDouble() == 1;
  return d;
}

DecisaoCampo SaidaCidadeOrigem(data::Query& nota, data::Session& db, const ContextoCampo&) {
  return saidaCidade(nota, db, QStringLiteral("ORIGEM_FRETE"), QStringLiteral("CID_ORIG_DESC"));
}

DecisaoCampo SaidaCidadeDestino(data::Query& nota, data::Session& db, const ContextoCampo&) {
  return saidaCidade(nota, db, QStringLiteral("DESTINO_FRETE"), QStringLiteral("CID_DEST_DESC"));
}

DecisaoCampo SaidaModeloDocumento(data::Query& nota, data::Session& db, const ContextoCampo&) {
  // There is no editing test here, so the step also works on a browsed invoice. Such a row goes
  // into editing only if poe finds a value that really changes.
  DecisaoCampo d;
  const QString codigo = nota.fieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).asString();
  if (codigo.isEmpty()) {
    limpa(nota, QStringLiteral("DESCRICAO_MODELO_DOCUMENTO"));
    limpa(nota, QStringLiteral("ID_MODELO_DOCUMENTO_EFD"));
  } else {
    const QVariantList m =
        linha(db,
              QStringLiteral(
                  "SELECT descricao, id_modelo_documento_efd FROM zorva_fis.modelo_documento_efd"
                  " WHERE codigo = $1"),
              {BoundValue{codigo}});
    // An unknown model clears the description and the id before refusing, so the row does not keep
    // the id of the earlier model beside a code that does not match it.
    if (m.isEmpty()) {
      limpa(nota, QStringLiteral("DESCRICAO_MODELO_DOCUMENTO"));
      limpa(nota, QStringLiteral("ID_MODELO_DOCUMENTO_EFD"));
      return Recusa(widgets::MsgIcon::Warning,
                    QStringLiteral("Modelo do Documento inválido ou não cadastrado!"),
                    QStringLiteral("DBEdtModeloDocumento"), true);
    }
    poe(nota, QStringLiteral("DESCRICAO_MODELO_DOCUMENTO"), m[0]);
    poe(nota, QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), m[1]);
    // The energy panel is decided only for a model that was found. The call may also write the
    // connection type and voltage group into the row.
    d.exibePainelEnergia = ExibePainelEnergiaEletrica(nota, db);
  }
  // Has to follow the writes above, because ExibeChaveAcesso finds the model through
  // ID_MODELO_DOCUMENTO_EFD. After an empty code that column is null, no model is found and the
  // key is disabled.
  d.habilitaChaveAcesso = ExibeChaveAcesso(nota, db);
  return d;
}

DecisaoCampo SaidaTimbrado(data::Query& nota, data::Session& db, const ContextoCampo&) {
  if (!editando(nota)) return {};
  const data::Field& numeroTimbrado = nota.fieldByName(QStringLiteral("NUMERO_TIMBRADO"));
  // Removing the number also removes the key and the expiry date that came with it.
  if (numeroTimbrado.isNull()) {
    limpa(nota, QStringLiteral("ID_CONTROLE_TIMBRADO"));
    limpa(nota, QStringLiteral("DATA_VALIDADE"));
    return {};
  }
  // The number is looked up together with the supplier, so one registered for another supplier is
  // refused as unknown. With no supplier in the row nothing can match, since a comparison with
  // null finds no row.
  const QVariantList t =
      linha(db,
            QStringLiteral("SELECT id_controle_timbrado, numero_timbrado, data_validade FROM "
                           "zorva_fis.controle_timbrado"
                           " WHERE codigo_fornecedor = $1 AND numero_timbrado = $2"),
            {BoundValue{nota.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).value()},
             BoundValue{numeroTimbrado.asString()}});
  // The refusal comes before the writes, so the key and expiry date found earlier stay in the row.
  if (t.isEmpty())
    return Recusa(
        widgets::MsgIcon::Error,
        QStringLiteral("Número Timbrado inválido ou não cadastrado! Por favor, verifique!"),
        QStringLiteral("DBETimbrado"));
  poe(nota, QStringLiteral("ID_CONTROLE_TIMBRADO"), t[0]);
  poe(nota, QStringLiteral("DATA_VALIDADE"), t[2]);
  return {};
}

// ---- Shown and enabled ------------------------------------------------------------

bool ExibeChaveAcesso(data::Query& nota, data::Session& db) {
  // Goes by the stored model id, not by the code in the field, so the id must be up to date. A
  // model that is not found and one with an empty flag both give false.
  const QVariant eletronico =
      valor(db,
            QStringLiteral("SELECT eletronico FROM zorva_fis.modelo_documento_efd WHERE "
                           "id_modelo_documento_efd = $1"),
            {BoundValue{nota.fieldByName(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).value()}});
  return nota.fieldByName(QStringLiteral("IMPRIME_NOTA")).asInteger() == 0 &&
         !eletronico.isNull() && eletronico.toDouble() == 1;
}

// More than a question: besides answering whether the panel is shown, it adjusts the two energy
// codes in the row. Calling it can therefore put a browsed invoice into editing.
bool ExibePainelEnergiaEletrica(data::Query& nota, data::Session& db) {
  const QString modelo = nota.fieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).asString();
  const QString ligacao = QStringLiteral("CODIGO_TIPO_LIGACAO"),
                tensao = QStringLiteral("CODIGO_GRUPO_TENSAO");
  // The codes are compared as text, so the leading zero counts: "06" shows the panel, "6" does
  // not.
  if (modelo != QLatin1String("06") && modelo != QLatin1String("28") &&
      modelo != QLatin1String("29")) {
    // None already (0 or nothing) stays as it is: an untouched invoice is not changed.
    for (const QString& campo : {ligacao, tensao})
      if (!nota.fieldByName(campo).isNull()) poe(nota, campo, 0);
    return false;
  }
  const QVariantList p =
      linha(db,
            QStringLiteral(
                "SELECT codigo_tipo_ligacao, codigo_grupo_tensao FROM zorva_mat.parametro_materiais"
                " WHERE codigo_empresa = $1"),
            {BoundValue{nota.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()}});
  // A company without a parameter row still gets the panel; the codes are then left for the user
  // to choose.
  if (p.isEmpty()) return true;
  // The company's default only where the invoice has none yet.
  auto padrao = [&](const QString& campo, const QVariant& v) {
    // With 0 in the invoice and 3 as the company's value, the column becomes 3. An invoice that
    // already has 2 keeps it, and a company value that is empty or 0 is ignored.
    if (nota.fieldByName(campo).asFloat() == 0 && !v.isNull() && v.toDouble() > 0)
      poe(nota, campo, v);
  };
  padrao(ligacao, p[0]);
  padrao(tensao, p[1]);
  return true;
}

bool ValidarEmissaoCompra(data::Session& db, const QVariant& categoria) {
  const QVariant v = valor(
      db,
      QStringLiteral("SELECT validar_emissao_ordem_compra FROM zorva_mat.categoria_nota_entrada"
                     " WHERE sequencial_categoria_entrada = $1"),
      {BoundValue{categoria}});
  // An unknown category and an empty flag both mean that no validation is asked for.
  return !v.isNull() && v.toDouble() == 1;
}

void AbreModalidadeFrete(data::Query& q, const QString& versaoXmlNfe) {
  // The text is set only while the query has none; later calls keep the statement and change just
  // the version.
  if (q.sql().isEmpty()) {
    // Layouts before 4.00 know the modes 0 to 4 and 9 only. The stored value is the
    // letter of the first two modes (C issuer, F addressee) and the digit otherwise.
    q.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6774*/ m.codigo_modalidade_frete,"),
        QStringLiteral("       substr(m.codigo_modalidade_frete || ' - ' || m.descricao, 1, 120) "
                       "AS descricao,"),
        QStringLiteral("       CASE m.codigo_modalidade_frete WHEN 0 THEN 'C' WHEN 1 THEN 'F'"),
        QStringLiteral("            ELSE CAST(m.codigo_modalidade_frete AS text) END AS codigo"),
        QStringLiteral("  FROM zorva_fis.modalidade_frete_nfe m"),
        QStringLiteral(" WHERE m.codigo_modalidade_frete IN (0, 1, 2, 3, 4, 9)"),
        QStringLiteral("    OR CASE WHEN substr(:VERSAO_XML_NFE, 1, 1) ~ '^[0-9]$'"),
        QStringLiteral(
            "            THEN CAST(substr(:VERSAO_XML_NFE, 1, 1) AS integer) ELSE 0 END > 3"),
        QStringLiteral(" ORDER BY m.codigo_modalidade_frete"),
    });
  }
  // Closed first so that the new version takes effect: a query left open would go on showing the
  // rows of the earlier one.
  q.close();
  // The condition looks at the first character only. "3.10" gives 3, which is not above 3, so
  // modes 0 to 4 and 9 remain; "4.00" gives 4 and lets every mode through. A first character that
  // is not a digit counts as 0. An empty version is taken as "3.10", the same default
  // PreparaParametros uses.
  const QString versao = versaoXmlNfe.isEmpty() ? QStringLiteral("3.10") : versaoXmlNfe;
  q.paramByName(QStringLiteral("VERSAO_XML_NFE")).setAsString(versao);
  q.open();
}

// ---- Distribution table -----------------------------------------------------------

QString DescricaoTabelaRateio(data::Session& db, const QVariant& idTabelaRateio) {
  // An unknown table gives an empty text, since a null QVariant converts to an empty string.
  return valor(db,
               QStringLiteral(
                   "SELECT descricao FROM zorva_ger.tabela_rateio WHERE id_tabela_rateio = $1"),
               {BoundValue{idTabelaRateio}})
      .toString();
}

ResultadoTabelaRateio IncluiDistribuicaoTabela(
    data::Query& nota, data::Session& db, const QString& tabela, const QString& descricaoTabela,
    const std::function<void()>& gravaEEdita, const std::function<bool(const QString&)>& pergunta) {
  // The steps run from cheap to final: the date check, the saving of the invoice, the question,
  // and only then the database function. An early return leaves the cost lines as they were,
  // although the invoice may already have been saved.
  ResultadoTabelaRateio r;
  const QVariant dataCusto = ValorConfiguracao(db, QStringLiteral("data_sistema_custo_ne"));
  const data::Field& entrada = nota.fieldByName(QStringLiteral("DATA_ENTRADA"));
  // An entry on the very day the cost system starts passes, and one the day before is refused. If
  // either date is empty the check is skipped.
  if (!dataCusto.isNull() && !entrada.isNull() && dataCusto.toDate() > entrada.asDate()) {
    r.recusa = Recusa(widgets::MsgIcon::Warning,
                      QStringLiteral("Data de Entrada menor que a Data do Sistema de Custo!!!"));
    return r;
  }
  // Stores pending edits first, because the database function gets only the invoice's key and can
  // read nothing but stored data. This happens even if no table was chosen or the user then
  // declines.
  if (editando(nota) && gravaEEdita) gravaEEdita();
  if (tabela.isEmpty()) return r;
  // The question function is called without a test, so the caller must supply one, whereas
  // gravaEEdita may be empty.
  if (!pergunta(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") +
                descricaoTabela + QStringLiteral("?")))
    return r;
  bool ok = false;
  // Spaces around the number are accepted, so " 12 " gives 12, but "12a" is an error. It is thrown
  // as an exception, not returned as a refusal.
  const qint64 id = tabela.trimmed().toLongLong(&ok);
  if (!ok)
    throw std::invalid_argument(
        QStringLiteral("'%1' não é um valor numérico válido").arg(tabela).toStdString());
  db.exec(QStringLiteral("SELECT pkg_tabela_rateio_item.incluir_nota_entrada_custo($1, $2)"),
          {BoundValue{QVariant(id), data::FieldType::LargeInt},
           BoundValue{nota.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).value()}});
  // Reached only when the database function ran without an exception. A cost list that is already
  // open has to be read again to show what it did.
  r.incluida = true;
  return r;
}

// ---- The header's own lists ------------------------------------------------------

void PreparaParametros(data::Query& q) {
  // The company has to be bound before opening. An empty layout version is read as 3.10, so the
  // form and AbreModalidadeFrete agree on the default.
  q.setSql(QStringList{
      QStringLiteral("SELECT /*PRG# 6774*/ P.SERIE_MATERIA_PRIMA, P.ESPECIE_MATERIA_PRIMA, "
                     "P.SERIE_DEVOLUCAO,"),
      QStringLiteral("       P.ESPECIE_DEVOLUCAO, P.CONTROLE_NUMERACAO, P.FECHAMENTO_FRETE,"),
      QStringLiteral("       P.SERIE_NFE_PRODUTOR, P.ESPECIE_NFE_PRODUTOR, P.LIMITE_QUEBRA_PESO,"),
      QStringLiteral("       COALESCE(P.VERSAO_XML_NFE, '3.10') AS VERSAO_XML_NFE"),
      QStringLiteral("  FROM ZORVA_VEN.PARAMETROS P"),
      QStringLiteral(" WHERE P.CODIGO_EMPRESA = :codigo_empresa")});
}

void PreparaEstados(data::Query& q) {
  // The extra null row, sorted first, gives the list a blank entry with which a state can be left
  // unchosen or removed.
  q.setSql(QStringList{QStringLiteral("SELECT /*PRG# 6774*/ UF FROM ZORVA_MAT.ESTADO"),
                       QStringLiteral("UNION ALL SELECT NULL"),
                       QStringLiteral(" ORDER BY 1 NULLS FIRST")});
}

void PreparaTiposLigacao(data::Query& q) {
  q.setSql(
      QStringLiteral("SELECT CODIGO, DESCRICAO FROM ZORVA_FIS.V_TIPO_LIGACAO ORDER BY CODIGO"));
}

void PreparaGruposTensao(data::Query& q) {
  q.setSql(
      QStringLiteral("SELECT CODIGO, DESCRICAO FROM ZORVA_FIS.V_GRUPO_TENSAO ORDER BY CODIGO"));
}

void PreparaDistribuicaoCusto(data::Query& q, data::UpdateSql& upd) {
  // The left joins keep a line in the list even when its commitment, cost object or account is
  // empty or unknown. The joined names and CONTA are for display: none of the three statements
  // below writes them.
  q.setSql(QStringList{
      QStringLiteral(
          "SELECT C.*, E.DESCRICAO AS DESCRICAO_EMPENHO, O.DESCRICAO AS DESCRICAO_OBJETO_CUSTO,"),
      QStringLiteral("       CC.CONTA, CC.DESCRICAO AS DESCRICAO_CONTA_CONTABIL"),
      QStringLiteral("  FROM ZORVA_MAT.NOTA_ENTRADA_CUSTO C"),
      QStringLiteral("  LEFT JOIN ZORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = "
                     "C.CODIGO_CONTA_CONTABIL"),
      QStringLiteral(" WHERE C.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
      QStringLiteral(" ORDER BY C.ID_NOTA_ENTRADA_CUSTO")});
  // The invoice and ORIGEM are left out on purpose of the update: they are given when the line is
  // inserted and stay fixed afterwards. The OLD_ prefix finds the row by the key it was read with.
  upd.modifySql = {
      QStringLiteral("UPDATE ZORVA_MAT.NOTA_ENTRADA_CUSTO"),
      QStringLiteral(
          "   SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO,"),
      QStringLiteral("       CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, VALOR = :VALOR"),
      QStringLiteral(" WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO")};
  upd.insertSql = {
      QStringLiteral("INSERT INTO ZORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, "
                     "SEQUENCIAL_NOTA_ENTRADA,"),
      QStringLiteral(
          "       CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM)"),
      QStringLiteral(
          "VALUES (:ID_NOTA_ENTRADA_CUSTO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_OBJETO_CUSTO,"),
      QStringLiteral("       :CODIGO_EMPENHO, :CODIGO_CONTA_CONTABIL, :VALOR, :ORIGEM)")};
  upd.deleteSql = {
      QStringLiteral("DELETE FROM ZORVA_MAT.NOTA_ENTRADA_CUSTO WHERE ID_NOTA_ENTRADA_CUSTO = "
                     ":OLD_ID_NOTA_ENTRADA_CUSTO")};
  // The query receives the address of upd, so the caller must keep that object alive as long as
  // the query uses it.
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  // The format is applied after each opening, when the fields exist. The field is tested because
  // findField gives null for a column that is not there.
  q.afterOpen = [](data::DataSet& d) {
    if (data::Field* f = d.findField(QStringLiteral("VALOR")))
      f->setDisplayFormat(QStringLiteral(",0.00"));
  };
}

void PreparaTotalCusto(data::Query& q) {
  // The sum is taken over the stored lines, so one not yet written to the table is not counted.
  // With a total of 500 and lines of 200 and 120 it gives 320 distributed and 180 left. Without
  // lines, the left join and COALESCE still give a row, with 0 and 500.
  q.setSql(QStringList{
      QStringLiteral("SELECT COALESCE(SUM(C.VALOR), 0) AS VALOR_DISTRIBUIDO,"),
      QStringLiteral(
          "       COALESCE(N.VALOR_TOTAL, 0) - COALESCE(SUM(C.VALOR), 0) AS A_DISTRIBUIR"),
      QStringLiteral("  FROM ZORVA_MAT.NOTA_ENTRADA N"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.NOTA_ENTRADA_CUSTO C ON C.SEQUENCIAL_NOTA_ENTRADA = "
                     "N.SEQUENCIAL_NOTA_ENTRADA"),
      QStringLiteral(" WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
      QStringLiteral(" GROUP BY N.VALOR_TOTAL")});
  q.afterOpen = [](data::DataSet& d) {
    for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
      if (data::Field* f = d.findField(QString::fromLatin1(c)))
        f->setDisplayFormat(QStringLiteral(",0.00"));
  };
}

QString VerificaTotalDistribuicao(double distribuido, double totalNota) {
  // Compared as money because sums of doubles carry tiny errors: 0.1 + 0.2 is not exactly 0.3 as a
  // double, yet it is the same amount. An empty text means that the totals agree.
  if (money::Money::fromDouble(distribuido) == money::Money::fromDouble(totalNota)) return {};
  return QStringLiteral("O total do rateio custo ( ") + valorTexto(distribuido) +
         QStringLiteral(" ) não confere com o ") + QLatin1Char('\n') +
         QStringLiteral("valor da nota ( ") + valorTexto(totalNota) + QStringLiteral(" ) !");
}

// ---- Discount ---------------------------------------------------------------------

DecisaoDesconto DecideDesconto(data::Session& db, const QVariant& sequencialNota, double novo,
                               double antigo) {
  // Nothing to do when the discount is unchanged or when neither value is positive. A change from
  // 100 to 0 does go on, because the items may still carry their share of the old discount.
  if (novo == antigo || (novo <= 0 && antigo <= 0)) return DecisaoDesconto::Nada;
  const QVariantList r =
      linha(db,
            QStringLiteral("SELECT COALESCE(MAX(COALESCE(tributacao_alterada_manual, 0)), 0),"
                           " COUNT(tributacao_alterada_manual)"
                           "  FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = $1"),
            {BoundValue{sequencialNota}});
  // The aggregates return one row even for an invoice without items, so it is the count that
  // tells. COUNT on a column skips nulls, so only items with a filled flag are counted.
  if (r.isEmpty() || r[1].toLongLong() == 0) return DecisaoDesconto::Nada;
  // MAX lets a single item decide: flags 0, 0 and 1 give 1 and lead to the question, since the
  // split would touch taxes changed by hand. Flags that are all 0 go straight to the split.
  return r[0].toDouble() == 1 ? DecisaoDesconto::Pergunta : DecisaoDesconto::Rateia;
}

void RateiaValores(data::Session& db, const QVariant& sequencialNota) {
  // The split is done entirely in the database and its result is not read back here, so item rows
  // that are already loaded must be read again to show the new values.
  db.exec(QStringLiteral("SELECT pkg_tributacao_entrada.gera_rateio_itens($1)"),
          {BoundValue{sequencialNota}});
}
