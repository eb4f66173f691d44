/*
 * Runs a box transfer, or its undoing, on a window object that lives for one call, and reduces the
 * outcome to a bool. Both overrides pass their work as a lambda to chama, which builds the window
 * and turns an exception from that work into false.
 */
#include "integrations/hooks/TransferenciaCaixasJanela.h"

#include <exception>

#include "integrations/windows/U_ExportacaoProdutosExpedidos.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"

namespace {

class TransferenciaCaixasJanela : public edocs::TransferenciaExpedicao {
 public:
  TransferenciaCaixasJanela(QWidget* dono, data::Session& sessao) : dono_(dono), sessao_(sessao) {}

  bool SetarPedidoOrigemDestino(double origem, double destino) override {
    return chama([&](TF_ExportacaoProdutosExpedidos& j) {
      j.SetarPedidoOrigemDestino(origem, destino);
      // The outcome is taken from the window's field, and must be read here because the window is
      // destroyed when chama returns.
      return j.vFinalizadaTransferencia;
    });
  }
  bool DesfazerTransferenciaPedidoOrigemDestino(double origem, double destino) override {
    return chama([&](TF_ExportacaoProdutosExpedidos& j) {
      return j.DesfazerTransferenciaPedidoOrigemDestino(origem, destino);
    });
  }

 private:
  // A failure is shown (the error window) and counts as a transfer not finished.
  template <typename F>
  bool chama(F&& f) {
    TF_ExportacaoProdutosExpedidos janela(sessao_, dono_);
    try {
      // This handler has to precede the catch-all, or a silent abort would also be handed on for
      // display.
      return f(janela);
    } catch (const widgets::SilentAbort&) {
      return false;
    } catch (...) {
      // The exception pointer keeps the error alive after this handler ends.
      widgets::raiseLater(std::current_exception());
      return false;
    }
  }

  QWidget* dono_;
  // Held by reference, so the session must outlive this object.
  data::Session& sessao_;
};

}  // namespace

std::unique_ptr<edocs::TransferenciaExpedicao> CriaTransferenciaCaixas(QWidget* dono,
                                                                       data::Session& sessao) {
  return std::make_unique<TransferenciaCaixasJanela>(dono, sessao);
}
