/*
 * Sends one shipping manifest to the trip web service, or cancels it there, and records the
 * outcome in the manifest's row. Both steps read the company's settings first, outside the try
 * block, and return early when the integration is off or a setting is missing. The rest runs
 * inside the try block, where an exception becomes the returned text. The outputs are filled as
 * each step succeeds, so after a failure they show how far the call got. The row is updated last,
 * from the answer's Id.
 */
#include "integrations/rules/ravex/IntegracaoMonitoramento.h"

#include <exception>

#include "integrations/rules/ravex/CopiasSoap.h"
#include "integrations/rules/ravex/MontaViagemRavex.h"
#include "integrations/rules/ravex/WSIntegracaoRavex.h"
#include "platform/data/Session.h"

namespace ravex {

net::Timeouts TimeoutsViagemSoap() {
  return net::Timeouts::fromEnvironment("ZORVA_VIAGEM_SOAP", {10000, 60000});
}

namespace {

// Shared by the send and the cancel, so a failed cancel is reported with this same prefix.
const QString kFalha = QStringLiteral("Falha no envio do XML. Erro: ");

// As built here it means "integration off": a company with no parameters row gets exactly this,
// and both steps then return an empty text.
struct Parametros {
  bool ativo = false;
  QString url, usuario, senha, codigoCancelamento, ns, resultado;
};

// A failure here reaches the caller.
Parametros leParametros(data::Session& s, int empresa) {
  // The columns are read by position below, so a new one belongs at the end of the list; one put
  // in between would shift the password, the cancel code and the layout.
  const data::Result r = s.exec(
      QStringLiteral("SELECT utiliza_monitoramento_viagem, web_service_host, web_service_url,"
                     "       web_service_usuario, zorva_ven.senha_web_service(codigo_empresa),"
                     "       caminho_exportacao_xml,"
                     "       codigo_cancelamento, tipo_monitoramento, layout_integracao,"
                     "       web_service_namespace, web_service_resultado"
                     "  FROM zorva_ven.parametros WHERE codigo_empresa = $1"),
      {{empresa}});
  Parametros p;
  if (r.rowCount() == 0) return p;
  // Both conditions must hold: the flag is 1 (a null counts as off) and the layout is exactly "R".
  p.ativo = !r.isNull(0, 0) && r.value(0, 0).toInt() == 1 && r.text(0, 8) == QLatin1String("R");
  p.url = r.text(0, 2);
  p.usuario = r.text(0, 3);
  p.senha = r.text(0, 4);
  p.codigoCancelamento = r.text(0, 6);
  p.ns = r.text(0, 9);
  p.resultado = r.text(0, 10);
  return p;
}

// The settings message of the first missing setting (compared as stored, untrimmed).
QString faltaParametro(const Parametros& p) {
  // The cancel code, the namespace and the result element are not checked here. An empty result
  // element is allowed: LeResposta then looks for the operation's name + "Result".
  if (p.url.isEmpty()) return QStringLiteral("URL do webservice não está parametrizado!");
  if (p.usuario.isEmpty()) return QStringLiteral("O Usuário do webservice não está parametrizado!");
  if (p.senha.isEmpty()) return QStringLiteral("A Senha do webservice não está parametrizado!");
  return {};
}

// Rethrows the stored exception to get back at its type. The text is read as UTF-8, which is how
// this code writes its own messages (toStdString).
QString textoErro(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  } catch (...) {
    return QStringLiteral("erro desconhecido");
  }
}

// Id 57 with the message "OK" gives "57 - OK"; an answer with neither gives "0 - ".
QString textoRetorno(const Retorno& r) {
  return QString::number(r.Id.value_or(0)) + QStringLiteral(" - ") + r.Mensagem.value_or(QString());
}

}  // namespace

QString EnviaViagemRavex(data::Session& sessao, QString& copiaEnvio, QString& copiaRetorno,
                         int& protocolo, int codigoEmpresa, double sequencialRomaneio,
                         bool atualiza, net::Timeouts timeouts) {
  // Cleared before the settings are read, so that an early return or a raised error never leaves
  // the copies of an earlier call with the caller.
  copiaEnvio.clear();
  copiaRetorno.clear();
  const Parametros p = leParametros(sessao, codigoEmpresa);
  // Stands until an answer has been read; an answer that came without an Id gives 0 instead.
  protocolo = -1;
  if (!p.ativo) return {};
  if (const QString falta = faltaParametro(p); !falta.isEmpty()) return falta;
  QString resultado;
  try {
    SiviraFullWebServiceSoap cliente({p.url, p.ns, p.resultado, timeouts});
    Viagem viagem;
    MontaViagemRavex(sessao, viagem, sequencialRomaneio);
    // Made before the call, so the caller still has the request when the call fails. The password
    // argument is left empty because this copy is stored in the manifest's row.
    copiaEnvio = MontaEnvelopeSOAP(viagem, p.usuario, QString(), QString(),
                                   TServico::ImportarViagem, false, p.url);
    Retorno r = cliente.ImportarViagem(p.usuario, p.senha, viagem);
    copiaRetorno = MontaEnvelopeSOAP(r, QString(), QString(), QString(), TServico::ImportarViagem,
                                     true, p.url);
    protocolo = r.Id.value_or(0);
    resultado = textoRetorno(r);
    // Reached only once an answer was read: a failed call leaves the row with its earlier status.
    // If the update itself fails, the text becomes the failure message but protocolo keeps the
    // answer's Id.
    if (atualiza)
      AtualizaRomaneioEnvioMonitoramento(sessao, copiaEnvio, copiaRetorno, protocolo,
                                         sequencialRomaneio);
  } catch (...) {
    resultado = kFalha + textoErro(std::current_exception());
  }
  return resultado;
}

QString CancelaViagemRavex(data::Session& sessao, int idViagem, const QString& identificador,
                           const QString& cnpj, int codigoEmpresa, QString& copiaRetorno,
                           int& protocolo, bool atualiza, net::Timeouts timeouts) {
  copiaRetorno.clear();
  const Parametros p = leParametros(sessao, codigoEmpresa);
  protocolo = -1;
  if (!p.ativo) return {};
  if (const QString falta = faltaParametro(p); !falta.isEmpty()) return falta;
  QString resultado;
  try {
    bool numero = true;
    const double romaneio = identificador.trimmed().toDouble(&numero);
    // The number serves only the row's update, so without atualiza any identifier is accepted. The
    // service gets the identifier as it was passed, untrimmed.
    if (atualiza && !numero)
      throw std::runtime_error(QStringLiteral("'%1' não é um número de romaneio válido")
                                   .arg(identificador)
                                   .toStdString());
    SiviraFullWebServiceSoap cliente({p.url, p.ns, p.resultado, timeouts});
    // The company's stored cancel code goes out as the Anomalia argument.
    Retorno r = cliente.CancelarViagem(p.usuario, p.senha, idViagem, identificador, cnpj,
                                       p.codigoCancelamento);
    copiaRetorno = MontaEnvelopeSOAP(r, QString(), QString(), QString(), TServico::CancelarViagem,
                                     true, p.url);
    protocolo = r.Id.value_or(0);
    resultado = textoRetorno(r);
    if (atualiza) AtualizaRomaneioCancelamentoMonitoramento(sessao, protocolo, romaneio);
  } catch (...) {
    resultado = kFalha + textoErro(std::current_exception());
  }
  return resultado;
}

void AtualizaRomaneioEnvioMonitoramento(data::Session& sessao, const QString& copiaEnvio,
                                        const QString& copiaRetorno, int protocolo,
                                        double sequencialRomaneio) {
  // Id 57 gives status "A", date, user and protocol "57". Id 0 gives "P" and, as the CASE
  // expressions have no ELSE, a null date and user along with a null protocol, so a refused resend
  // wipes the marks of an earlier accepted one. Both copies are stored either way.
  const bool aceito = protocolo >= 1;
  sessao.exec(QStringLiteral(
                  "UPDATE zorva_ven.romaneio"
                  "   SET xml_envio_monitoramento = $1, xml_retorno_monitoramento = $2,"
                  "       status_monitoramento = $3,"
                  "       data_envio_monitoramento = CASE WHEN $4 = 1 THEN sysdate() END,"
                  "       usuario_envio_monitoramento = CASE WHEN $4 = 1 THEN zorva.usuario() END,"
                  "       protocolo_envio_moni = $5"
                  " WHERE sequencial_romaneio = $6"),
              {{copiaEnvio},
               {copiaRetorno},
               {aceito ? QStringLiteral("A") : QStringLiteral("P")},
               {aceito ? 1 : 0},
               {aceito ? QVariant(QString::number(protocolo)) : QVariant()},
               {qlonglong(sequencialRomaneio)}});
}

void AtualizaRomaneioCancelamentoMonitoramento(data::Session& sessao, int protocolo,
                                               double sequencialRomaneio) {
  if (protocolo < 1) return;
  // Only the status and the two cancel columns change; the copies, date and protocol of the send
  // stay in the row.
  sessao.exec(QStringLiteral("UPDATE zorva_ven.romaneio"
                             "   SET status_monitoramento = 'C',"
                             "       data_cancelamento_moni = sysdate(),"
                             "       usuario_cancelamento_moni = zorva.usuario()"
                             " WHERE sequencial_romaneio = $1"),
              {{qlonglong(sequencialRomaneio)}});
}

}  // namespace ravex
