/*
 * Answers the steps of the receivables, card, supplier payment and monitoring subsystems without
 * contacting any of them. Each override hands its own method name and a sentence for the user to
 * registra, which stores the name in chamadas_ and shows the sentence in the progress log. Apart
 * from the monitoring start line, the sentences are finished by naoIntegrado, so the user reads
 * that nothing was sent.
 */
#include "edocs/operations/PassosExternos.h"

namespace edocs {

namespace {

QString naoIntegrado(const QString& etapa) {
  return etapa + QStringLiteral(": integração não disponível, nada foi enviado.");
}

}  // namespace

// The name has to match the calling method, because chamadas() hands it out as the record of what
// ran. Nothing here clears the list, so it grows in call order for as long as the object lives.
void PassosExternos::registra(const char* passo, const QString& linha) {
  chamadas_ << QLatin1String(passo);
  log_.exibirLog(linha, CorLog::Preto);
}

// Only the number of invoices is used: an empty list still logs a line, with "Boletos de 0 NF-e".
void PassosExternos::gerenciarEnvioBoletos(const QList<NFeSelecionada>& processadas) {
  registra("gerenciarEnvioBoletos",
           naoIntegrado(QStringLiteral("Boletos de %1 NF-e").arg(processadas.size())));
}

void PassosExternos::validarPreAutorizacoesSupplierPay() {
  registra("validarPreAutorizacoesSupplierPay",
           naoIntegrado(QStringLiteral("Supplier Pay - Validando Pré-Autorizações")));
}

void PassosExternos::consultarPagamentosCartao() {
  registra("consultarPagamentosCartao",
           naoIntegrado(QStringLiteral("Integração Vendas Cartão - Consulta de pagamentos")));
}

void PassosExternos::enviarFaturamentoSupplierPay() {
  registra("enviarFaturamentoSupplierPay",
           naoIntegrado(QStringLiteral("Supplier Pay - Faturamento")));
}

void PassosExternos::solicitarBoletosSupplierPay() {
  registra("solicitarBoletosSupplierPay", naoIntegrado(QStringLiteral("Supplier Pay - Boletos")));
}

void PassosExternos::capturarTransacoesCartao() {
  registra("capturarTransacoesCartao",
           naoIntegrado(QStringLiteral("Integração Vendas Cartão - Captura de transações")));
}

// Format 'f' with no decimals keeps a long id readable: 1234567 stays "1234567" where the default
// format would give "1.23457e+06".
void PassosExternos::cancelarSupplierPay(double id_nota_fiscal) {
  registra("cancelarSupplierPay",
           naoIntegrado(QStringLiteral("Supplier Pay - Cancelamento da NF-e %1")
                            .arg(QString::number(id_nota_fiscal, 'f', 0))));
}

void PassosExternos::enviarViagemMonitoramento() {
  registra("enviarViagemMonitoramento",
           naoIntegrado(QStringLiteral("Monitoramento - Envio do XML da Viagem")));
}

void PassosExternos::cancelarViagemMonitoramento() {
  registra("cancelarViagemMonitoramento",
           naoIntegrado(QStringLiteral("Monitoramento - Cancelamento da Integração da Viagem")));
}

void PassosExternos::enviarRastreabilidadeSafeTrace() {
  registra("enviarRastreabilidadeSafeTrace",
           naoIntegrado(QStringLiteral("Safe Trace - Envio do XML")));
}

void PassosExternos::iniciarIntegracaoMonitoramentoViagem() {
  // The trip-monitoring run opens with this line; without the integration there is no
  // load to walk.
  registra("iniciarIntegracaoMonitoramentoViagem", QStringLiteral("Iniciando Integração Trafegus"));
}

}  // namespace edocs
