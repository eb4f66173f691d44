/*
 * Runs the external steps that surround an NF-e send or cancellation and tells the clerk, through
 * the progress log, what became of each. The receivables and card steps go through registra and
 * end there. A load step records its name, asks the source for its loads, filters them where it
 * has a predicate, then calls the service load by load inside its own try block. The database
 * source finds the loads through the NF-e ids under key 1 of zorva.clausula_in, so that key must
 * hold the selection before such a step runs.
 */
#include "edocs/rules/PassosExternos.h"

#include <exception>

#include "platform/data/Session.h"

namespace edocs {

namespace {

// Builds the log line of a step that has no integration behind it; the stage "Supplier Pay -
// Boletos" becomes "Supplier Pay - Boletos: integração não disponível, nada foi enviado."
QString naoIntegrado(const QString& etapa) {
  return etapa + QStringLiteral(": integração não disponível, nada foi enviado.");
}

// Turns whatever a service threw into text for the log by throwing it again and sorting it by
// type. The pointer must not be null, which holds for callers that pass std::current_exception()
// from inside a catch block.
QString mensagemDe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  } catch (...) {
    // Something not derived from std::exception carries no text that can be read here, so the
    // clerk gets a fixed wording.
    return QStringLiteral("erro desconhecido");
  }
}

// The message the recording service answers with. It travels with code 0, which the trip steps
// treat as a refusal and print in red after "Erro: ".
const QString kSemIntegracao = QStringLiteral("integração não disponível, nada foi enviado.");

}  // namespace

// A load is sent only while its status is "P" and none of its notes is pending. With one note
// still in "G" the load is passed over, and a later run picks it up once the count reaches 0.
bool deveEnviarViagem(const RomaneioMonitoramento& r) {
  return r.utiliza_monitoramento == 1 && r.possui_nota_pendentes <= 0 &&
         r.status_monitoramento == QLatin1String("P");
}

// A trip already sent ("A") or being monitored ("M") is cancelled only once none of the
// load's notes is pending or still approved.
bool deveCancelarViagem(const RomaneioMonitoramento& r) {
  // For example, status "A" with 0 pending and 2 approved notes keeps the trip; when both notes
  // leave "I" the approved count is 0 and the trip is cancelled.
  return r.utiliza_monitoramento == 1 && r.possui_nota_pendentes <= 0 &&
         (r.status_monitoramento == QLatin1String("A") ||
          r.status_monitoramento == QLatin1String("M")) &&
         r.possui_nota_aprovadas <= 0;
}

// Unlike the XML send, status "0" also qualifies here, next to "P". A load in "A" or "M" is left
// alone, so a trip under way is not started twice.
bool deveIniciarMonitoramentoViagem(const RomaneioMonitoramento& r) {
  return r.utiliza_monitoramento == 1 && r.possui_nota_pendentes <= 0 &&
         (r.status_monitoramento == QLatin1String("P") ||
          r.status_monitoramento == QLatin1String("0"));
}

namespace {

// The master loads of the selection's exit invoices.
const char* const kRomaneiosSelecao =
    "SELECT DISTINCT coalesce(r.sequencial_romaneio_mestre, r.sequencial_romaneio)"
    "  FROM zorva_mat.nota_saida ns"
    "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = ns.sequencial_romaneio"
    " WHERE ns.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 1)";

}  // namespace

// The session is held by reference and must outlive this object. The company comes through a
// function rather than a value, so each step gets the one current when it runs.
FonteRomaneiosBanco::FonteRomaneiosBanco(data::Session& sessao, std::function<int()> empresa)
    : sessao_(sessao), empresa_(std::move(empresa)) {}

// Without a function the company is 0.
int FonteRomaneiosBanco::codigoEmpresa() { return empresa_ ? empresa_() : 0; }

// The notes of a master load are those of the load and of its transshipments; pending
// ones are generated but not issued ("G"), approved ones issued ("I").
QList<RomaneioMonitoramento> FonteRomaneiosBanco::le(const QString& colunaMonitoramento,
                                                     const QString& juncao) {
  // Template of a count over all the notes of master load m, not just the selected ones; %1 takes
  // the situation test. If loads 11 and 12 have 10 as their master, a selected note on 11 leads to
  // load 10, and the count covers the notes on 10, 11 and 12.
  const QString notas = QStringLiteral(
      "(SELECT count(*) FROM zorva_mat.nota_saida ns"
      "   JOIN zorva_ven.romaneio x ON x.sequencial_romaneio = ns.sequencial_romaneio"
      "  WHERE coalesce(x.sequencial_romaneio_mestre, x.sequencial_romaneio) = "
      "m.sequencial_romaneio"
      "    AND %1)");
  // The monitoring column must use an alias that the join text introduces, and the join must refer
  // to the load as m. The texts go in through one arg call, which fills the markers in a single
  // pass, so nothing inside an inserted text is taken for a marker. A null status reads as "P",
  // which makes a load with no status eligible for sending.
  const data::Result r = sessao_.exec(
      QStringLiteral("SELECT coalesce(%1, 0) AS utiliza, m.sequencial_romaneio,"
                     "       (SELECT count(*) FROM zorva_ven.romaneio t"
                     "         WHERE t.sequencial_romaneio_mestre = m.sequencial_romaneio)"
                     "         AS possui_romaneio_transbordo,"
                     "       %2 AS possui_nota_pendentes, %3 AS possui_nota_aprovadas,"
                     "       coalesce(m.status_monitoramento, 'P') AS status_monitoramento,"
                     "       m.protocolo_envio_moni"
                     "  FROM zorva_ven.romaneio m %4"
                     " WHERE m.sequencial_romaneio IN (%5)"
                     " ORDER BY m.sequencial_romaneio")
          .arg(colunaMonitoramento,
               notas.arg(QStringLiteral("(ns.situacao = 'G' OR ns.situacao IS NULL)")),
               notas.arg(QStringLiteral("ns.situacao = 'I'")), juncao,
               QLatin1String(kRomaneiosSelecao)));
  QList<RomaneioMonitoramento> lista;
  // Columns are read by position, so the order of the SELECT list and these indexes must change
  // together.
  for (int i = 0; i < r.rowCount(); ++i) {
    RomaneioMonitoramento m;
    m.utiliza_monitoramento = r.value(i, 0).toInt();
    m.sequencial_romaneio = r.value(i, 1).toLongLong();
    m.possui_romaneio_transbordo = r.value(i, 2).toInt();
    m.possui_nota_pendentes = r.value(i, 3).toInt();
    m.possui_nota_aprovadas = r.value(i, 4).toInt();
    m.status_monitoramento = r.text(i, 5);
    m.protocolo_envio_moni = r.text(i, 6);
    lista << m;
  }
  return lista;
}

// The LEFT JOIN keeps a load that has no carrier; its flag then reads as 0 and the predicates drop
// it.
QList<RomaneioMonitoramento> FonteRomaneiosBanco::romaneiosEnvioXmlMonitoramento() {
  return le(QStringLiteral("t.utiliza_sistema_monitoramento"),
            QStringLiteral("LEFT JOIN zorva_ven.transportadora t"
                           " ON t.sequencial_transportadora = m.sequencial_transportadora"));
}

// Same query with the flag taken from the parameters of the load's own company, which need not be
// the company that codigoEmpresa gives.
QList<RomaneioMonitoramento> FonteRomaneiosBanco::romaneiosMonitoramentoViagem() {
  return le(QStringLiteral("vp.utiliza_monitoramento_viagem"),
            QStringLiteral("LEFT JOIN zorva_ven.parametros vp"
                           " ON vp.codigo_empresa = m.codigo_empresa"));
}

// No predicate follows this query, so its WHERE clause is the whole choice: issued notes of
// clients active in the service. Several such notes on one load, or on its transshipments, give a
// single entry because of the DISTINCT over the master load.
QList<qlonglong> FonteRomaneiosBanco::romaneiosSafeTrace() {
  const data::Result r = sessao_.exec(QStringLiteral(
      "SELECT DISTINCT coalesce(r.sequencial_romaneio_mestre, r.sequencial_romaneio)"
      "  FROM zorva_mat.nota_saida ns"
      "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = ns.sequencial_romaneio"
      "  JOIN zorva_fin.cliente cl ON cl.codigo_cliente = ns.codigo_cliente"
      " WHERE ns.situacao = 'I' AND cl.ativo_safe_trace = 1"
      "   AND ns.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 1)"
      " ORDER BY 1"));
  QList<qlonglong> lista;
  for (int i = 0; i < r.rowCount(); ++i) lista << r.value(i, 0).toLongLong();
  return lista;
}

// Adds a line such as "enviarViagem 10 1" to chamadas, for load 10 and company 1, and answers code
// 0.
RetornoParceiro ServicoParceirosRegistro::enviarViagem(qlonglong romaneio, int empresa) {
  chamadas << QStringLiteral("enviarViagem %1 %2").arg(romaneio).arg(empresa);
  return {0, kSemIntegracao};
}

RetornoParceiro ServicoParceirosRegistro::cancelarViagem(const QString& protocolo,
                                                         qlonglong romaneio, int empresa) {
  chamadas << QStringLiteral("cancelarViagem %1 %2 %3").arg(protocolo).arg(romaneio).arg(empresa);
  return {0, kSemIntegracao};
}

// Code 0 rather than a negative one matters here: the trip-monitoring step skips a load silently
// below 0, while 0 makes it log the message.
RetornoParceiro ServicoParceirosRegistro::integrarMonitoramentoViagem(qlonglong romaneio,
                                                                      int empresa) {
  chamadas << QStringLiteral("integrarMonitoramentoViagem %1 %2").arg(romaneio).arg(empresa);
  return {0, kSemIntegracao};
}

void ServicoParceirosRegistro::integrarSafeTrace(qlonglong romaneio, int empresa) {
  chamadas << QStringLiteral("integrarSafeTrace %1 %2").arg(romaneio).arg(empresa);
}

PassosExternos::PassosExternos(LogProgresso& log, FonteRomaneios* fonte, ServicoParceiros* servico)
    : log_(log), fonte_(fonte), servico_(servico) {
  // With no service given, the object creates and owns the recording one, so servico_ is never
  // null and the steps call it without a check. A service passed in stays the caller's and must
  // outlive this object, as must the log and the source.
  if (!servico_) {
    servicoPadrao_ = std::make_unique<ServicoParceirosRegistro>();
    servico_ = servicoPadrao_.get();
  }
}

// The name goes into chamadas_ before the line is logged, so the list keeps the order in which the
// steps were called.
void PassosExternos::registra(const char* passo, const QString& linha) {
  chamadas_ << QLatin1String(passo);
  log_.exibirLog(linha, CorLog::Preto);
}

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

// The id is a double, so it is formatted with no decimals and no exponent; the default format
// would turn 1234567 into 1.23457e+06.
void PassosExternos::cancelarSupplierPay(double id_nota_fiscal) {
  registra("cancelarSupplierPay",
           naoIntegrado(QStringLiteral("Supplier Pay - Cancelamento da NF-e %1")
                            .arg(QString::number(id_nota_fiscal, 'f', 0))));
}

// The name is recorded even when there is no source, but no line is logged unless a load
// qualifies.
void PassosExternos::enviarViagemMonitoramento() {
  chamadas_ << QStringLiteral("enviarViagemMonitoramento");
  if (!fonte_) return;
  // The company and the loads are read outside the try block: a failure there leaves the step,
  // while a failure in the service costs just its own load. The loads are queried anew on each
  // call, so the note counts reflect what the session sees at that moment.
  const int empresa = fonte_->codigoEmpresa();
  for (const RomaneioMonitoramento& r : fonte_->romaneiosEnvioXmlMonitoramento()) {
    if (!deveEnviarViagem(r)) continue;
    const QString romaneio = QString::number(r.sequencial_romaneio);
    try {
      log_.exibirLog(QStringLiteral(" "), CorLog::Preto);
      log_.exibirLog(QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: ") + romaneio,
                     CorLog::Preto);
      const RetornoParceiro ret = servico_->enviarViagem(r.sequencial_romaneio, empresa);
      // A refusal is an answer, not an exception: codes below 1 print the partner's message in
      // red, and the loop goes on to the next load.
      if (ret.codigo < 1) {
        log_.exibirLog(QStringLiteral("Erro: ") + ret.mensagem, CorLog::Vermelho);
      } else {
        log_.exibirLog(QStringLiteral("Envio do XML Concluído!"), CorLog::Verde);
        log_.exibirLog(ret.mensagem, CorLog::Verde);
      }
    } catch (...) {
      log_.exibirLog(QStringLiteral("Falha ao enviar o XML da Viagem Monitoramento do Romaneio: ") +
                         romaneio + QStringLiteral(". Erro: ") +
                         mensagemDe(std::current_exception()),
                     CorLog::Vermelho);
    }
  }
}

// Walks the same list as the send step but with the opposite choice. A load cannot qualify for
// both, since sending needs status "P" and cancelling needs "A" or "M".
void PassosExternos::cancelarViagemMonitoramento() {
  chamadas_ << QStringLiteral("cancelarViagemMonitoramento");
  if (!fonte_) return;
  const int empresa = fonte_->codigoEmpresa();
  for (const RomaneioMonitoramento& r : fonte_->romaneiosEnvioXmlMonitoramento()) {
    if (!deveCancelarViagem(r)) continue;
    const QString romaneio = QString::number(r.sequencial_romaneio);
    try {
      log_.exibirLog(QString(), CorLog::Preto);
      log_.exibirLog(QStringLiteral("Iniciando o cancelamento da Integração da Viagem..."),
                     CorLog::Preto);
      // The protocol stored on the load identifies the trip to the partner, next to the load
      // number; it is passed on as read from the row.
      const RetornoParceiro ret =
          servico_->cancelarViagem(r.protocolo_envio_moni, r.sequencial_romaneio, empresa);
      if (ret.codigo < 1) {
        log_.exibirLog(QStringLiteral("Erro: ") + ret.mensagem, CorLog::Vermelho);
      } else {
        log_.exibirLog(QStringLiteral("Integração Viagem Cancelada! ") + ret.mensagem,
                       CorLog::Verde);
        log_.exibirLog(ret.mensagem, CorLog::Verde);
      }
    } catch (...) {
      log_.exibirLog(QStringLiteral("Falha ao enviar o XML da Viagem Monitoramento do Romaneio: ") +
                         romaneio + QStringLiteral(". Erro: ") +
                         mensagemDe(std::current_exception()),
                     CorLog::Vermelho);
    }
  }
}

void PassosExternos::enviarRastreabilidadeSafeTrace() {
  chamadas_ << QStringLiteral("enviarRastreabilidadeSafeTrace");
  if (!fonte_) return;
  const int empresa = fonte_->codigoEmpresa();
  // The source has already narrowed these loads to the ones that apply, so each is sent without a
  // further test.
  for (const qlonglong romaneio : fonte_->romaneiosSafeTrace()) {
    try {
      log_.exibirLog(QStringLiteral(" "), CorLog::Preto);
      log_.exibirLog(QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: ") +
                         QString::number(romaneio),
                     CorLog::Preto);
      servico_->integrarSafeTrace(romaneio, empresa);
      log_.exibirLog(QStringLiteral("Envio do XML Concluído!"), CorLog::Verde);
    } catch (...) {
      // The load's traceability send failed (the failure is marked and notified there);
      // the clerk is told which load and why, and the next load follows.
      log_.exibirLog(QStringLiteral("Falha ao enviar o XML da Safe Trace do Romaneio: ") +
                         QString::number(romaneio) + QStringLiteral(". Erro: ") +
                         mensagemDe(std::current_exception()),
                     CorLog::Vermelho);
    }
  }
}

// This step logs its opening line even when there is no source or no load qualifies, unlike the
// other steps that walk loads.
void PassosExternos::iniciarIntegracaoMonitoramentoViagem() {
  registra("iniciarIntegracaoMonitoramentoViagem", QStringLiteral("Iniciando Integração Trafegus"));
  if (!fonte_) return;
  const int empresa = fonte_->codigoEmpresa();
  for (const RomaneioMonitoramento& r : fonte_->romaneiosMonitoramentoViagem()) {
    if (!deveIniciarMonitoramentoViagem(r)) continue;
    try {
      log_.exibirLog(QStringLiteral(" "), CorLog::Preto);
      const RetornoParceiro ret =
          servico_->integrarMonitoramentoViagem(r.sequencial_romaneio, empresa);
      // Below 0: the company's provider is not one the trip window speaks to.
      if (ret.codigo < 0) continue;
      // Negative codes were skipped above, so the other branch handles exactly 0, a refusal whose
      // message is shown.
      if (ret.codigo >= 1) {
        log_.exibirLog(QStringLiteral("Envio da Integração da Viagem Concluída!"), CorLog::Verde);
        log_.exibirLog(ret.mensagem, CorLog::Verde);
      } else {
        log_.exibirLog(QStringLiteral("Erro: ") + ret.mensagem, CorLog::Vermelho);
      }
    } catch (...) {
      log_.exibirLog(
          QStringLiteral("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: ") +
              QString::number(r.sequencial_romaneio) + QStringLiteral(". Erro: ") +
              mensagemDe(std::current_exception()),
          CorLog::Vermelho);
    }
  }
}

}  // namespace edocs
