/*
 * Runs the Supplier Pay and card checkout steps for a selection of NF-e, reporting each one in the
 * progress log. The batch steps read the selection from zorva.clausula_in under chave 1, so the
 * caller must fill it beforehand; cancellation takes a single id instead. Each query picks the
 * NF-e a step applies to, and then a package procedure or the checkout client is called for each
 * row. Failures are turned into readable text and, depending on the step, stop the run or mark the
 * NF-e as in processing and let the loop go on.
 */
#include "receivables/services/PassosCartaoSupplierPay.h"

#include "edocs/rules/SituacaoNFe.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "platform/money/Money.h"

namespace cobranca {

using edocs::CorLog;

namespace {

// Q_SupplierPayClientes: the NF-e of the selection whose client is financed by Supplier
// Pay (credit-analysis form 2); $1 filtrarAutorizada: 0 all of them, 1 those the service
// may be told of (authorised, or in processing in FS-DA when the client's type sends
// those).
const char* const kSupplierPayClientes =
    "SELECT DISTINCT nf.id_nota_fiscal,"
    "       coalesce(nf.especie, '') || ' ' || coalesce(nf.numero_documento::text, '') AS documento"
    "  FROM zorva_nfe.nota_fiscal nf"
    "  JOIN zorva_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"
    "  JOIN zorva_fin.cliente cl ON cl.codigo_cliente = ns.codigo_cliente"
    "  LEFT JOIN zorva_fin.tipo_analise_credito tac"
    "         ON tac.id_tipo_analise_credito = cl.id_tipo_analise_credito"
    " WHERE nf.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 1)"
    "   AND cl.forma_analise_credito = 2"
    "   AND ($1::int = 0"
    "        OR (nf.situacao = 'A' AND nf.forma_emissao <> 5)"
    "        OR (nf.situacao = 'A' AND nf.forma_emissao = 5"
    "            AND coalesce(tac.supplier_envio_nfe_fsda, 0) = 0)"
    "        OR (nf.situacao IN ('P', 'A') AND nf.forma_emissao = 5"
    "            AND tac.supplier_envio_nfe_fsda = 1))"
    " ORDER BY nf.id_nota_fiscal";

// Q_SupplierNotaCancelamento: the NF-e when it is cancelled here and not yet at Supplier
// Pay, its client is financed there and its order has a Supplier Pay transaction.
const char* const kSupplierNotaCancelamento =
    "SELECT nf.id_nota_fiscal"
    "  FROM zorva_nfe.nota_fiscal nf"
    " WHERE nf.id_nota_fiscal = $1"
    "   AND nf.data_cancelamento IS NOT NULL"
    "   AND nf.supplier_pay_data_cancelada IS NULL"
    "   AND EXISTS (SELECT 1 FROM zorva_mat.nota_saida ns"
    "                 JOIN zorva_fin.cliente cl ON cl.codigo_cliente = ns.codigo_cliente"
    "                 JOIN zorva_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
    "                WHERE ns.id_nota_fiscal = nf.id_nota_fiscal"
    "                  AND cl.forma_analise_credito = 2"
    "                  AND p.supplier_codigo_transacao IS NOT NULL)";

// Q_VendasCartao: the authorised NF-e of the selection whose order is paid by a card
// species of the checkout (tipo 'CT', tipo_integracao_api 1).
const char* const kVendasCartao =
    "SELECT DISTINCT nf.id_nota_fiscal,"
    "       coalesce(nf.especie, '') || ' ' || coalesce(nf.numero_documento::text, '') AS "
    "documento,"
    "       p.sequencial_pedido, ec.tipo_integracao_api, nf.valor_total"
    "  FROM zorva_nfe.nota_fiscal nf"
    "  JOIN zorva_mat.nota_saida ns ON ns.id_nota_fiscal = nf.id_nota_fiscal"
    "  JOIN zorva_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
    "  JOIN zorva_fin.especie_cobranca ec ON ec.id_especie_cobranca = p.id_especie_cobranca"
    " WHERE nf.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 1)"
    "   AND nf.situacao = 'A' AND ec.tipo = 'CT' AND ec.tipo_integracao_api = 1"
    " ORDER BY nf.id_nota_fiscal";

// Q_HistoricoTransacaoCartao: the order's newest invoicing transaction.
const char* const kHistoricoTransacaoCartao =
    "SELECT h.vigencia_autorizacao, h.valor, h.status, sysdate() AS agora"
    "  FROM zorva_ven.historico_transacao_cartao h"
    " WHERE h.sequencial_pedido = $1 AND h.operacao = 'F'"
    " ORDER BY h.data DESC NULLS LAST, h.id_historico_transacao_cartao DESC"
    " LIMIT 1";

// A DatabaseError is asked for its own message; any other exception goes through the general
// conversion of edocs.
QString texto(const std::exception& e) {
  if (const auto* d = dynamic_cast<const data::DatabaseError*>(&e)) return d->message();
  return edocs::mensagemErro(e);
}

}  // namespace

// Passes the text through the database's own message function. It must not hide the error it is
// explaining: an empty or blank answer, or a DatabaseError from the query itself, gives back the
// text received. The latter also covers a call inside an already failed transaction, where
// PostgreSQL refuses further statements.
QString MensagemPacote(data::Session& s, const QString& mensagem) {
  try {
    const data::Result r = s.exec(QStringLiteral("SELECT pkg_erro.mensagem_pkg($1)"),
                                  {{mensagem, data::FieldType::String}});
    const QString t = r.rowCount() > 0 ? r.text(0, 0) : QString();
    return t.trimmed().isEmpty() ? mensagem : t;
  } catch (const data::DatabaseError&) {
    return mensagem;
  }
}

QString DescricaoStatusCartao(int status) {
  switch (status) {
    case 1:
      return QStringLiteral("Pendente");
    case 2:
      return QStringLiteral("Pago");
    case 3:
      return QStringLiteral("Negado");
    case 4:
      return QStringLiteral("Expirado");
    case 5:
      return QStringLiteral("Cancelado");
    case 6:
      return QStringLiteral("Não Finalizado");
    case 7:
      return QStringLiteral("Autorizado");
    // Every code outside 1 to 7 lands here, including the 0 that toInt() makes of a null status.
    default:
      return QStringLiteral("Chargeback");
  }
}

// What sets one Supplier Pay step apart from another; supplierPay() is the loop they share.
// filtrarAutorizada feeds $1 of the client query, antes is logged before the call with the
// document appended, and the lines of depois are logged after a success.
struct PassosCartaoSupplierPay::Passo {
  int filtrarAutorizada;
  const char* rotina;
  QString antes;
  QStringList depois;
  bool interrompe;     // the failure stops the road
  bool processamento;  // a failing NF-e is set to processing
};

PassosCartaoSupplierPay::PassosCartaoSupplierPay(data::Session& s, edocs::LogProgresso& log,
                                                 edocs::FabricaCheckoutCartao checkout)
    : s_(s), log_(log), checkout_(std::move(checkout)) {}

// Called from the catch blocks before the NF-e is changed, so the error text is settled before
// another statement can fail.
QString PassosCartaoSupplierPay::mensagem(const std::exception& e) {
  return MensagemPacote(s_, texto(e));
}

void PassosCartaoSupplierPay::emProcessamento(double id) {
  edocs::setarSituacaoNFeProcessamento(s_, id);
}

// Handles each NF-e on its own: with interrompe false, a failure on the second of three still lets
// the third be sent.
void PassosCartaoSupplierPay::supplierPay(const Passo& p) {
  const data::Result r = s_.exec(QLatin1String(kSupplierPayClientes),
                                 {{p.filtrarAutorizada, data::FieldType::Integer}});
  for (int i = 0; i < r.rowCount(); ++i) {
    const double id = r.value(i, 0).toDouble();
    try {
      log_.exibirLog(p.antes + r.text(i, 1), CorLog::Preto);
      // A procedure name cannot be a bound value, so %1 is spliced into the SQL and rotina must
      // stay a constant of this code. The id travels as $1, which arg() leaves alone.
      s_.exec(QStringLiteral("CALL pkg_supplier_pay.%1($1)").arg(QLatin1String(p.rotina)),
              {{qlonglong(id), data::FieldType::LargeInt}});
      for (const QString& l : p.depois) log_.exibirLog(l, CorLog::Verde);
    } catch (const std::exception& e) {
      const QString m = mensagem(e);
      // Tested before processamento: an interrupting step throws here, leaving the NF-e's
      // situation untouched and the remaining ones unvisited. The caller receives the message,
      // which is not logged here.
      if (p.interrompe) throw edocs::ErroEdoc(m);
      if (p.processamento) emProcessamento(id);
      log_.exibirLog(m, CorLog::Vermelho);
    }
  }
}

// The filter is 0 because validation also covers NF-e not yet authorised. It is the one batch step
// that interrupts, so a refused pre-authorisation reaches the caller as ErroEdoc.
void PassosCartaoSupplierPay::validarPreAutorizacoesSupplierPay() {
  supplierPay({0,
               "revalidarpreautorizacao",
               QStringLiteral("Supplier Pay - Validando Pré-Autorizações..."),
               {QString(), QStringLiteral("Supplier Pay - Pré-Autorizações - Ok")},
               true,
               false});
}

// With filter 1, an NF-e in situacao 'P' passes only when forma_emissao is 5 and the client's
// analysis type has supplier_envio_nfe_fsda = 1. A client without an analysis type counts as 0 and
// needs 'A'. A failure puts the NF-e in processing and the loop continues.
void PassosCartaoSupplierPay::enviarFaturamentoSupplierPay() {
  supplierPay({1,
               "enviarfaturamento",
               QStringLiteral("Supplier Pay - Enviando Faturamento ..."),
               {QStringLiteral("Supplier Pay - Faturamento OK")},
               false,
               true});
}

// Same selection as the invoicing step, but a failure is only logged: the NF-e keeps its
// situation.
void PassosCartaoSupplierPay::solicitarBoletosSupplierPay() {
  supplierPay({1,
               "solicitarboletos",
               QStringLiteral("Supplier Pay - Solicitando Boletos ..."),
               {QStringLiteral("Supplier Pay - Boletos Ok")},
               false,
               false});
}

// The cancellation must already be recorded on the NF-e, since the query requires
// data_cancelamento. An NF-e that does not qualify, or whose supplier_pay_data_cancelada is
// already filled, returns silently with no log line.
void PassosCartaoSupplierPay::cancelarSupplierPay(double id_nota_fiscal) {
  const data::Result r =
      s_.exec(QLatin1String(kSupplierNotaCancelamento), {{id_nota_fiscal, data::FieldType::Float}});
  if (r.rowCount() == 0) return;
  const double id = r.value(0, 0).toDouble();
  log_.exibirLog(QStringLiteral("Supplier Pay - Solicitando Cancelamento ..."), CorLog::Preto);
  try {
    // The transaction lives only inside the try, so it has ended before the handler runs and the
    // change to processing made there is not part of it.
    data::Transaction tx(s_);
    s_.exec(QStringLiteral("CALL pkg_supplier_pay.cancelarfaturamento($1)"),
            {{qlonglong(id), data::FieldType::LargeInt}});
    tx.commit();
  } catch (const std::exception& e) {
    const QString m = mensagem(e);
    emProcessamento(id);
    // Rethrown as ErroEdoc so that the caller learns the cancellation failed; the Ok line below is
    // reached only after the commit.
    throw edocs::ErroEdoc(m);
  }
  log_.exibirLog(QStringLiteral("Supplier Pay - Cancelamento Ok"), CorLog::Verde);
}

// Asks the checkout about each order's payment, then judges the newest operacao 'F' row of its
// history. An NF-e that passes every test gets no further log line; one that fails is set to
// processing with a red message. An NF-e tied to two orders appears twice and is checked against
// each.
void PassosCartaoSupplierPay::consultarPagamentosCartao() {
  const data::Result r = s_.exec(QLatin1String(kVendasCartao));
  if (r.rowCount() == 0) return;
  // One client serves all rows, and it is created only when there is something to ask. It stays
  // null when no factory was given or the factory returns none.
  std::unique_ptr<edocs::CheckoutCartao> checkout = checkout_ ? checkout_(s_) : nullptr;
  for (int i = 0; i < r.rowCount(); ++i) {
    const double id = r.value(i, 0).toDouble();
    const QString pedido = QString::number(r.value(i, 2).toLongLong());
    try {
      log_.exibirLog(
          QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...") + r.text(i, 1),
          CorLog::Preto);
      // Thrown inside the loop on purpose of the per-row handler: without a client, each NF-e is
      // still set to processing and reported.
      if (!checkout)
        throw edocs::ErroEdoc(
            QStringLiteral("O serviço de checkout de cartão não está disponível."));
      const QString resultado = checkout->ConsultarPagamentoCheckoutOrderNumber(pedido);
      if (resultado != QLatin1String("OK")) throw edocs::ErroEdoc(resultado);
      // Read after the OK answer, so the history judged is the one standing once the consultation
      // is over.
      const data::Result h = s_.exec(QLatin1String(kHistoricoTransacaoCartao),
                                     {{r.value(i, 2).toLongLong(), data::FieldType::LargeInt}});
      const QString prefixo =
          QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido ") + pedido;
      // Without an 'F' transaction there is no status to name, so the parentheses stay empty. The
      // continue is needed because the reads below expect a row.
      if (h.rowCount() == 0) {
        emProcessamento(id);
        log_.exibirLog(prefixo + QStringLiteral(" está com status (") + QStringLiteral(")"),
                       CorLog::Vermelho);
        continue;
      }
      const QDateTime vigencia = h.value(0, 0).toDateTime();
      const QDateTime agora = h.value(0, 3).toDateTime();
      const int status = h.value(0, 2).toInt();
      const money::Money total = r.asMoney(i, 4);
      const money::Money autorizado = h.asMoney(0, 1);
      // Both times come from the database, so the workstation's clock plays no part. A null
      // validity never expires, and the exact moment of expiry still counts as valid. Expiry is
      // tested first and hides any status problem.
      if (vigencia.isValid() && agora > vigencia) {
        emProcessamento(id);
        log_.exibirLog(prefixo + QStringLiteral(" expirou!"), CorLog::Vermelho);
      } else if (status != 2 && status != 7) {
        // Only 2 (Pago) and 7 (Autorizado) go on to the amount test; a status of 3 is reported as
        // "Negado".
        emProcessamento(id);
        log_.exibirLog(prefixo + QStringLiteral(" está com status (") +
                           DescricaoStatusCartao(status) + QStringLiteral(")"),
                       CorLog::Vermelho);
      } else if (total > autorizado) {
        // Equal amounts pass: a note of 100,00 against 100,00 authorised is accepted, while 100,01
        // is refused.
        emProcessamento(id);
        log_.exibirLog(
            QStringLiteral("O Valor da Nota Fiscal (") + total.formatted() +
                QStringLiteral(") ultrapassa o valor Pré Autorizado no Cartão de Crédito (") +
                autorizado.formatted() + QStringLiteral(")"),
            CorLog::Vermelho);
      }
    } catch (const std::exception& e) {
      const QString m = mensagem(e);
      // Outside the try, so a failure of this update leaves the method and ends the loop. The
      // updates inside the try come here instead and are attempted once more.
      emProcessamento(id);
      log_.exibirLog(m, CorLog::Vermelho);
    }
  }
}

// Runs the selection query afresh, so an NF-e whose situacao is no longer 'A' by now is not
// captured. Neither validity nor amount is compared here; a caller wanting those tests has to run
// consultarPagamentosCartao() first.
void PassosCartaoSupplierPay::capturarTransacoesCartao() {
  const data::Result r = s_.exec(QLatin1String(kVendasCartao));
  if (r.rowCount() == 0) return;
  std::unique_ptr<edocs::CheckoutCartao> checkout = checkout_ ? checkout_(s_) : nullptr;
  for (int i = 0; i < r.rowCount(); ++i) {
    const double id = r.value(i, 0).toDouble();
    try {
      log_.exibirLog(
          QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...") +
              r.text(i, 1),
          CorLog::Preto);
      if (!checkout)
        throw edocs::ErroEdoc(
            QStringLiteral("O serviço de checkout de cartão não está disponível."));
      const QString resultado =
          checkout->CapturarTransacao(QString::number(r.value(i, 2).toLongLong()));
      // Any answer other than exactly "OK" is taken as the error text and follows the same path as
      // an exception: processing, red line, next NF-e.
      if (resultado != QLatin1String("OK")) throw edocs::ErroEdoc(resultado);
      log_.exibirLog(QStringLiteral("Integração Vendas Cartão - Transação OK"), CorLog::Verde);
    } catch (const std::exception& e) {
      const QString m = mensagem(e);
      emProcessamento(id);
      log_.exibirLog(m, CorLog::Vermelho);
    }
  }
}

}  // namespace cobranca
