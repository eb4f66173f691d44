// What the registration service's client reads and writes in the database, over the
// shared session (its commit mode: each statement commits on its own outside an explicit
// transaction).
#include "receivables/services/U_PlugBoleto.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Session.h"

namespace cobranca {

namespace {

// A column the dataset lacks yields a null QVariant, so the statement receives NULL instead of the
// code following a null field pointer.
QVariant valor(const data::DataSet& ds, const char* coluna) {
  const data::Field* f = ds.findField(QLatin1String(coluna));
  return f ? f->value() : QVariant();
}

// Runs a query whose one parameter, $1, is the title, and takes the first column of the first row.
// No row gives a null QString, so the callers below need no test of their own.
QString primeiro(data::Session& s, const char* sql, double titulo) {
  const data::Result r = s.exec(QLatin1String(sql), {{titulo, data::FieldType::Float}});
  return r.rowCount() > 0 ? r.text(0, 0) : QString();
}

}  // namespace

// An account with utiliza_observacao_boleto = 1 supplies its own text, even an empty one; in every
// other case the bank's text is used. The one-row subquery x with the LEFT JOIN keeps a row alive
// when the title has no account: cc's columns are then NULL, the CASE falls to ELSE, and a title
// with only bank 10 still gets the text of bank 10.
QString DadosPlugBoletoBanco::observacaoBoleto(const data::DataSet& titulo) {
  // Values are bound by number, not by place in the text: $1 is the account and $2 the bank,
  // although $2 is written first.
  const data::Result r =
      s_.exec(QStringLiteral(
                  "SELECT CASE WHEN cc.utiliza_observacao_boleto = 1 THEN cc.observacao_boleto"
                  "            ELSE (SELECT b.observacao_boleto FROM zorva_fin.banco b"
                  "                   WHERE b.codigo_banco = $2) END"
                  "  FROM (SELECT 1) x"
                  "  LEFT JOIN zorva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = $1"),
              {{valor(titulo, "SEQ_CONTA_CORRENTE_DEFAULT"), data::FieldType::Float},
               {valor(titulo, "CODIGO_BANCO"), data::FieldType::Float}});
  return r.rowCount() > 0 ? r.text(0, 0) : QString();
}

// A title may be linked to several notes. The ORDER BY makes LIMIT 1 repeatable: with notes of
// sequencial 15 and 12, the number of 12 is returned on each call. Links without a note fall out
// in the join.
QString DadosPlugBoletoBanco::numeroNota(double titulo) {
  return primeiro(
      s_,
      "SELECT ns.nota_saida FROM zorva_fin.relacionamento_titulo_receber rt"
      "  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida"
      " WHERE rt.sequencial_titulo_receber = $1 ORDER BY ns.sequencial_nota_saida LIMIT 1",
      titulo);
}

// The same choice for orders: the lowest sequencial_pedido decides, which need not be the lowest
// numero_pedido.
QString DadosPlugBoletoBanco::numeroPedido(double titulo) {
  return primeiro(s_,
                  "SELECT p.numero_pedido FROM zorva_fin.relacionamento_titulo_receber rt"
                  "  JOIN zorva_ven.pedido p ON p.sequencial_pedido = rt.sequencial_pedido"
                  " WHERE rt.sequencial_titulo_receber = $1 ORDER BY p.sequencial_pedido LIMIT 1",
                  titulo);
}

QString DadosPlugBoletoBanco::codigoCliente(double titulo) {
  return primeiro(s_,
                  "SELECT codigo_cliente FROM zorva_fin.titulo_receber"
                  " WHERE sequencial_titulo_receber = $1",
                  titulo);
}

QString DadosPlugBoletoBanco::codigoRepresentante(double titulo) {
  return primeiro(s_,
                  "SELECT codigo_representante FROM zorva_fin.titulo_receber"
                  " WHERE sequencial_titulo_receber = $1",
                  titulo);
}

QString DadosPlugBoletoBanco::tipoRemessaConta(const QVariant& conta) {
  // A null account would match no row anyway, since "= NULL" is never true; returning here gives
  // the same empty answer without a query.
  if (conta.isNull()) return {};
  const data::Result r = s_.exec(QStringLiteral("SELECT TIPO_REMESSA FROM ZORVA_FIN.CONTA_CORRENTE"
                                                " WHERE SEQUENCIAL_CONTA_CORRENTE = $1"),
                                 {{conta, data::FieldType::Float}});
  return r.rowCount() > 0 ? r.text(0, 0) : QString();
}

void DadosPlugBoletoBanco::atualizaTitulo(const QString& idIntegracao, double titulo,
                                          const QString& tipoRemessa) {
  // Both columns go in one statement, so the integration id is not stored without its remittance
  // type even when no transaction is open. A title that does not exist simply matches no row.
  s_.exec(QStringLiteral("UPDATE ZORVA_FIN.TITULO_RECEBER"
                         "   SET ID_INTEGRACAO_PLUGBOLETO = $1, TIPO_REMESSA = $2"
                         " WHERE SEQUENCIAL_TITULO_RECEBER = $3"),
          {{idIntegracao, data::FieldType::String},
           {tipoRemessa, data::FieldType::String},
           {titulo, data::FieldType::Float}});
}

// Only existence matters, so the query stops at the first stored slip. gravaBoletoImpresso inserts
// without looking, and a caller wanting a single copy per title has to ask here first.
bool DadosPlugBoletoBanco::existeBoletoArmazenado(double titulo) {
  const data::Result r = s_.exec(QStringLiteral("SELECT 1 FROM zorva_fin.titulo_receber_boleto"
                                                " WHERE sequencial_titulo_receber = $1 LIMIT 1"),
                                 {{titulo, data::FieldType::Float}});
  return r.rowCount() > 0;
}

void DadosPlugBoletoBanco::gravaBoletoImpresso(const TDadosBoleto& b) {
  // The id, user and creation date come from the database, not from the caller's data. The file is
  // bound as Blob so that its bytes are not handled as text.
  s_.execOne(
      QStringLiteral(
          "INSERT INTO zorva_fin.titulo_receber_boleto"
          " (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo, boleto_impresso,"
          "  usuario_criacao, data_criacao, origem, valor_boleto, justificativa)"
          " VALUES (nextval('zorva_fin.sq_titulo_receber_boleto'), $1, $2, $3,"
          "         zorva.usuario(), sysdate(), $4, $5, $6)"),
      {{b.sequencialTitulo, data::FieldType::Float},
       {b.nomeArquivo, data::FieldType::String},
       {b.arquivoBoleto, data::FieldType::Blob},
       {b.origem, data::FieldType::String},
       {b.valorBoleto, data::FieldType::Float},
       {b.justificativa, data::FieldType::String}});
}

}  // namespace cobranca
