/*
 * Fetches a PDF from the emission manager and stores it, checking the address before the request
 * and the answer before the file is written. Failures of the address, the request, the answer and
 * the write all reach the caller as ErroSaida, with text fit for the user.
 */
#include "edocs/rules/PdfManager.h"

#include <QUrl>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "platform/system/SafeFile.h"

namespace edocs {

namespace {

// Fills in the scheme's default port, so that an https address with :443 and one without a port
// compare as equal.
int porta(const QUrl& u) {
  return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

}  // namespace

void baixarPdfManager(ManagerEdoc& manager, const QString& endereco, const QString& destino) {
  const QUrl alvo(endereco, QUrl::StrictMode);
  const QUrl proprio(manager.conexao().serverUrl());
  const bool mesmoHost = alvo.isValid() && !alvo.host().isEmpty() &&
                         alvo.scheme().compare(proprio.scheme(), Qt::CaseInsensitive) == 0 &&
                         alvo.host().compare(proprio.host(), Qt::CaseInsensitive) == 0 &&
                         porta(alvo) == porta(proprio);
  if (!mesmoHost)
    throw ErroSaida(QStringLiteral(
        "O gerenciador indicou um endereço fora do seu servidor para o PDF; o download foi "
        "recusado."));
  net::HttpResponse r;
  try {
    r = manager.baixar(alvo.toEncoded());
  } catch (const ErroManagerEdoc& e) {
    throw ErroSaida(e.mensagem());
  }
  if (!r.transportOk())
    throw ErroSaida(QStringLiteral("Falha no download do PDF: %1").arg(r.errorText));
  if (!r.ok())
    throw ErroSaida(
        QStringLiteral("Falha no download do PDF: o servidor respondeu %1.").arg(r.status));
  // A 2xx answer may still carry an error page, so the body must begin with the PDF signature
  // before the destination is touched.
  if (!r.body.startsWith("%PDF-"))
    throw ErroSaida(QStringLiteral("O gerenciador não devolveu um arquivo PDF."));
  try {
    sys::writeFile(destino, r.body);
  } catch (const sys::WriteError& e) {
    throw ErroSaida(e.text());
  }
}

}  // namespace edocs
