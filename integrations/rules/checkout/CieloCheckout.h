#pragma once

// The client of the payment-link checkout for the sales orders whose charge species uses
// it (tipo_integracao_api 1): the order's payment link created, updated, read and
// deleted, the payment made through it read by the link or by the checkout's order
// number, and its card transaction captured or voided. Every outcome goes to the order's
// card situation (zorva_ven.pedido.cartao_situacao) and to its card-transaction history
// (zorva_ven.historico_transacao_cartao), on the checkout's own connection.
//
// Every operation takes the order key as text and the answer text (in and out: the
// checkout's answer), and returns "OK" or the error text; none throws. The bearer token
// of the API is renewed first when it has expired.
//
// The card-sales steps call, per order of the invoices they work on:
//   CapturarTransacao(pedido, retorno)                     capture the pre-authorised amount
//   ConsultarPagamentoCheckoutOrderNumber(pedido, retorno) read the payment by order number,
//     then read the order's newest history row with operacao 'F' (UltimaConsultaPagamento)
// and, for the void and the lookup by link:
//   CancelarTransacao(pedido, retorno), ConsultarPagamentoIDLink(pedido, retorno).

#include <QDateTime>
#include <QString>
#include <optional>

#include "integrations/rules/checkout/ConexaoCheckout.h"
#include "platform/net/HttpClient.h"
#include "platform/system/Clock.h"

namespace data {
class Session;
}

namespace checkout {

// The order as the operations read it (the TPedido query). Amounts are whole cents as
// text, the weight thousandths of a kilogram.
struct DadosPedido {
  QString NUMERO_PEDIDO, SEQUENCIAL_PEDIDO, ID_LINK, ORDER_NUMBER_LINK, SITUACAO, CARTAO_SITUACAO;
  QString TIPO_INTEGRACAO_API, ID_INTEGRACAO_API;
  QString VALOR_TOTAL, VALOR_ENVIADO, VALOR_TOTAL_NOTA, PESO, DESCRICAO_PRODUTOS;
  int PARCELAS = 0;
};

// The newest history row of an order with operacao 'F' (a payment read by its order
// number): what the card-sales steps read after ConsultarPagamentoCheckoutOrderNumber.
struct ConsultaPagamento {
  QDateTime vigencia_autorizacao;  // invalid when null
  int status = 0;
  qint64 valorCentavos = 0;
};

class TCieloCheckout {
 public:
  // Each operation opens a checkout connection of its own from the shared session's
  // hand-over parameters and closes it before returning.
  explicit TCieloCheckout(data::Session& compartilhada,
                          const sys::Clock& relogio = sys::Clock::system(),
                          net::Timeouts timeouts = {10000, 30000});

  QString CriarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
  QString AtualizarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
  QString ConsultarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
  QString ExcluirLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);

  QString ConsultarPagamentoIDLink(const QString& AIdPedido, QString& AJsonRetorno);
  QString ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno);
  QString CapturarTransacao(const QString& AIdPedido, QString& AJsonRetorno);
  QString CancelarTransacao(const QString& AIdPedido, QString& AJsonRetorno);

  // Reads on the shared session.
  std::optional<ConsultaPagamento> UltimaConsultaPagamento(const QString& AIdPedido);

 private:
  struct Operacao;
  QString executa(const Operacao& op, const QString& AIdPedido, QString& AJsonRetorno);

  data::Session& compartilhada_;
  const sys::Clock& relogio_;
  net::Timeouts timeouts_;
};

// ---- Pieces of the client, public for their tests -------------------------------------

// The status word of a payment: upper-cased (ASCII letters only) and compared exactly:
// 1 PENDENTE/PENDING, 2 PAGO/PAID, 3 NEGADO/DENIED, 4 EXPIRADO/EXPIRED,
// 5 CANCELADO/CANCELED/ANULADO/VOIDED, 6 NÃO FINALIZADO/NOT FINISHED,
// 7 AUTORIZADO/AUTHORIZED, 8 CHARGEBACK, 0 anything else.
int TraduzStatusPagamento(const QString& status);

// The value of the first pair whose key, trimmed, equals `value` ignoring case; pairs in
// order, an object searched before the next pair, of an array only its first element.
// Empty when nothing matches or the text is no JSON. `exigeValor`: a pair whose value is
// empty does not count (the search goes on).
QString getCamposJsonString(const QString& json, const QString& value, bool exigeValor = false);

// The order (TPedido); nullopt when there is none.
std::optional<DadosPedido> LePedido(data::Session& s, double sequencialPedido);

// Whether the order's pre-authorisation is in force: it has history rows with operacao
// 'A' and the latest of their validities (the order's delivery date when all are null)
// is not before the database's clock.
bool VerificaVigenciaAutorizacao(data::Session& s, double sequencialPedido);

// Renews the API's token when the clock is not before its validity (a null validity is
// long past), and stores the new token and validity in the API's row. Throws
// "Falha ao gerar novo token." on any failure.
void ValidaToken(TMerovantCheckoutConn& m, const QString& AIdPedido, const QString& AIdAPI);

// An ISO 8601 date-time of the checkout read as local time: one with "Z" or an offset is
// converted, one without is taken as local. Invalid when it is no such date.
QDateTime LeDataIso(const QString& texto);

}  // namespace checkout
