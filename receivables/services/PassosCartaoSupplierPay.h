#pragma once

// The document manager's card and supplier-financing steps around an NF-e send, resolve
// and cancellation: the card pre-authorisation looked up before the send and captured
// after it, and the supplier-financing service (zorva_ven.pkg_supplier_pay, whose
// dialogue the database holds) asked to revalidate, told of the invoicing, asked for its
// slips and told of a cancellation. Each step walks the NF-e of the selection (CLAUSULA_IN
// key 1) it concerns and writes its lines to the manager's progress log; a failing NF-e
// is set to processing ('P') so that it can be sent or resolved again, and the next NF-e
// follows. Only the revalidation stops its road (it raises the service's message).

#include <QDateTime>
#include <functional>

#include "edocs/rules/CheckoutCartao.h"
#include "edocs/rules/ContextoEdoc.h"

namespace data {
class Session;
}

namespace cobranca {

// The text of zorva's message package for a raw database message (the message itself
// when the package has none).
QString MensagemPacote(data::Session& s, const QString& mensagem);

// The description of a card transaction's status.
QString DescricaoStatusCartao(int status);

class PassosCartaoSupplierPay : public edocs::PassosCartao {
 public:
  // Without a checkout factory the card steps report, per NF-e, that the checkout is not
  // available.
  PassosCartaoSupplierPay(data::Session& s, edocs::LogProgresso& log,
                          edocs::FabricaCheckoutCartao checkout);

  void validarPreAutorizacoesSupplierPay() override;
  void consultarPagamentosCartao() override;
  void enviarFaturamentoSupplierPay() override;
  void solicitarBoletosSupplierPay() override;
  void capturarTransacoesCartao() override;
  void cancelarSupplierPay(double id_nota_fiscal) override;

 private:
  struct Passo;
  void supplierPay(const Passo& p);
  void emProcessamento(double id);
  QString mensagem(const std::exception& e);

  data::Session& s_;
  edocs::LogProgresso& log_;
  edocs::FabricaCheckoutCartao checkout_;
};

}  // namespace cobranca
