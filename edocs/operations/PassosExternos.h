#pragma once

// The steps of other subsystems that the NF-e road runs (the receivables' bank slips,
// the card capture and supplier payment, the trip monitoring and traceability) while
// those subsystems are not part of the module: each call writes one line to the
// progress log saying which step ran and does nothing else. The document manager
// window uses these unless it is given others.

#include <QStringList>

#include "edocs/operations/ContextoEdoc.h"

namespace edocs {

class PassosExternos : public PassosReceber, public PassosCartao, public PassosParceiros {
 public:
  explicit PassosExternos(LogProgresso& log) : log_(log) {}

  // The steps called so far, by name, in order.
  const QStringList& chamadas() const { return chamadas_; }

  void gerenciarEnvioBoletos(const QList<NFeSelecionada>& processadas) override;

  void validarPreAutorizacoesSupplierPay() override;
  void consultarPagamentosCartao() override;
  void enviarFaturamentoSupplierPay() override;
  void solicitarBoletosSupplierPay() override;
  void capturarTransacoesCartao() override;
  void cancelarSupplierPay(double id_nota_fiscal) override;

  void enviarViagemMonitoramento() override;
  void cancelarViagemMonitoramento() override;
  void enviarRastreabilidadeSafeTrace() override;
  void iniciarIntegracaoMonitoramentoViagem() override;

 private:
  void registra(const char* passo, const QString& linha);

  LogProgresso& log_;
  QStringList chamadas_;
};

}  // namespace edocs
