#pragma once

// The steps of other subsystems that the NF-e road runs (the receivables' bank slips,
// the card capture and supplier payment, the trip monitoring and traceability). The
// receivables and card steps write one line to the progress log saying which step ran
// and do nothing else. The partner steps walk the loads of the selection (read by a
// FonteRomaneios), pick the ones each step applies to and call the partner's service
// (ServicoParceiros) per load, logging each result; a failure of one load is logged and
// the next follows. Without a source there is no load to walk; without a service the
// default one records the calls and answers that nothing was sent. The document manager
// window uses these unless it is given others.

#include <QStringList>
#include <functional>
#include <memory>

#include "edocs/rules/ContextoEdoc.h"

namespace data {
class Session;
}

namespace edocs {

// One load of the selection as the trip-monitoring steps read it.
struct RomaneioMonitoramento {
  qlonglong sequencial_romaneio = 0;
  // The carrier's monitoring system (send and cancel) or the company's trip monitoring
  // (the trip-monitoring form); 0 when not set.
  int utiliza_monitoramento = 0;
  int possui_romaneio_transbordo = 0;
  int possui_nota_pendentes = 0;  // outgoing notes of the load in "G" or without situation
  int possui_nota_aprovadas = 0;  // outgoing notes of the load in "I"
  QString status_monitoramento = QStringLiteral("P");
  QString protocolo_envio_moni;
};

// Which loads each step acts on.
bool deveEnviarViagem(const RomaneioMonitoramento& r);
bool deveCancelarViagem(const RomaneioMonitoramento& r);
bool deveIniciarMonitoramentoViagem(const RomaneioMonitoramento& r);

// The loads of the selection (CLAUSULA_IN key 1) for each step, and the active page's
// company.
class FonteRomaneios {
 public:
  virtual ~FonteRomaneios() = default;
  virtual QList<RomaneioMonitoramento> romaneiosEnvioXmlMonitoramento() = 0;
  virtual QList<RomaneioMonitoramento> romaneiosMonitoramentoViagem() = 0;
  virtual QList<qlonglong> romaneiosSafeTrace() = 0;
  virtual int codigoEmpresa() = 0;
};

// The loads of the selection read from the database: the loads of the exit invoices of
// the NF-e under CLAUSULA_IN key 1, a load moved by transshipment counted as its master
// load, each once and in ascending order. `empresa` gives the active page's company.
class FonteRomaneiosBanco : public FonteRomaneios {
 public:
  FonteRomaneiosBanco(data::Session& sessao, std::function<int()> empresa);
  // The carrier's monitoring system, for the trip service's send and cancel.
  QList<RomaneioMonitoramento> romaneiosEnvioXmlMonitoramento() override;
  // The company's trip monitoring, for the trip-monitoring form.
  QList<RomaneioMonitoramento> romaneiosMonitoramentoViagem() override;
  // The loads of the issued exit invoices whose client is in the traceability service.
  QList<qlonglong> romaneiosSafeTrace() override;
  int codigoEmpresa() override;

 private:
  QList<RomaneioMonitoramento> le(const QString& colunaMonitoramento, const QString& juncao);

  data::Session& sessao_;
  std::function<int()> empresa_;
};

// The answer of the trip service: a code below 1 is a refusal.
struct RetornoParceiro {
  int codigo = 0;
  QString mensagem;
};

// The partners' clients. Each may throw; the step logs the failure of that load.
class ServicoParceiros {
 public:
  virtual ~ServicoParceiros() = default;
  virtual RetornoParceiro enviarViagem(qlonglong romaneio, int empresa) = 0;
  virtual RetornoParceiro cancelarViagem(const QString& protocolo, qlonglong romaneio,
                                         int empresa) = 0;
  // The trip-monitoring form's send: codigo 1 when the trip was invoiced, the form's
  // return text in mensagem; below 0 when the company's provider is none the form
  // speaks to (nothing is logged for the load).
  virtual RetornoParceiro integrarMonitoramentoViagem(qlonglong romaneio, int empresa) = 0;
  virtual void integrarSafeTrace(qlonglong romaneio, int empresa) = 0;
};

// The service used while the partners are not integrated: records each call and
// answers that nothing was sent.
class ServicoParceirosRegistro : public ServicoParceiros {
 public:
  QStringList chamadas;
  RetornoParceiro enviarViagem(qlonglong romaneio, int empresa) override;
  RetornoParceiro cancelarViagem(const QString& protocolo, qlonglong romaneio,
                                 int empresa) override;
  RetornoParceiro integrarMonitoramentoViagem(qlonglong romaneio, int empresa) override;
  void integrarSafeTrace(qlonglong romaneio, int empresa) override;
};

class PassosExternos : public PassosReceber, public PassosCartao, public PassosParceiros {
 public:
  explicit PassosExternos(LogProgresso& log, FonteRomaneios* fonte = nullptr,
                          ServicoParceiros* servico = nullptr);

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
  FonteRomaneios* fonte_;
  std::unique_ptr<ServicoParceiros> servicoPadrao_;
  ServicoParceiros* servico_;
  QStringList chamadas_;
};

}  // namespace edocs
