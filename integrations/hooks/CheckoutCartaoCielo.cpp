/*
 * Puts the Cielo checkout client behind the interface the card steps call. Each adapter owns one
 * client built on the caller's session, and both calls forward the order and pass the client's
 * string back unchanged.
 */
#include "integrations/hooks/CheckoutCartaoCielo.h"

#include "integrations/rules/checkout/CieloCheckout.h"

namespace {

class CheckoutCielo : public edocs::CheckoutCartao {
 public:
  explicit CheckoutCielo(data::Session& sessao) : cliente_(sessao) {}
  QString ConsultarPagamentoCheckoutOrderNumber(const QString& pedido) override {
    // Local to the call: the caller receives just the returned string.
    QString retorno;
    return cliente_.ConsultarPagamentoCheckoutOrderNumber(pedido, retorno);
  }
  QString CapturarTransacao(const QString& pedido) override {
    QString retorno;
    return cliente_.CapturarTransacao(pedido, retorno);
  }

 private:
  checkout::TCieloCheckout cliente_;
};

}  // namespace

std::unique_ptr<edocs::CheckoutCartao> CriaCheckoutCartao(data::Session& sessao) {
  return std::make_unique<CheckoutCielo>(sessao);
}
