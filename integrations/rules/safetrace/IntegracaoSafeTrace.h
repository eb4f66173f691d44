#pragma once

// The meat-traceability send of a shipping manifest: per qualifying order the message is
// gathered, stored (the manifest's and the order's rows) and handed to the traceability
// service through a TraceabilityTransport. An answer holding "FALHA" (any case) is a
// refusal; any other, the empty one included, an acceptance. A refusal or any error
// marks the manifest "P", leaves a failure notification for the configured recipient and
// is raised as "Falha no envio do XML. Erro: " + its text. An order the service has
// accepted is not sent again by a later run.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace data {
class Session;
}

namespace safetrace {

struct romaneio;

// The call of the service: envioXML(url, xml, user, password) → answer. Texts in UTF-8.
class TraceabilityTransport {
 public:
  virtual ~TraceabilityTransport() = default;
  virtual QString envioXML(const QByteArray& url, const QByteArray& xml, const QByteArray& usuario,
                           const QByteArray& senha) = 0;
};

// A shared library exporting
//   extern "C" const char* envioXML(const char* url, const char* xml, const char* user,
//                                   const char* password);
// whose answer the caller copies and never frees. Loaded on the first call, unloaded
// with this object. A missing file, a library that does not load and a missing export
// fail with the texts of the Windows library's use.
class TransporteBiblioteca : public TraceabilityTransport {
 public:
  explicit TransporteBiblioteca(QString caminho);
  ~TransporteBiblioteca() override;
  QString envioXML(const QByteArray& url, const QByteArray& xml, const QByteArray& usuario,
                   const QByteArray& senha) override;
  // ZORVA_SAFETRACE_LIB, or "DLLSafeTrace.so" in the folder of the running program.
  static QString caminhoConfigurado();

 private:
  QString caminho_;
  void* biblioteca_ = nullptr;
};

class FalhaSafeTrace : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stores the manifest's text and each order's text of the record.
void GravaXMLSafeTrace(data::Session& sessao, const romaneio& r, double sequencialRomaneio);
// The stored text of one order of an enabled customer sent through the transport; no row
// gives an empty answer. `enviados`, when given, receives the number of texts sent.
QString EnviaPedidoSafeTrace(data::Session& sessao, TraceabilityTransport& transporte,
                             const QString& url, const QString& usuario, const QString& senha,
                             double sequencialRomaneio, double sequencialPedido,
                             int* enviados = nullptr);
void RegistraEnvioSafeTrace(data::Session& sessao, const QString& situacao,
                            double sequencialRomaneio);
void AtualizaSituacaoSafeTrace(data::Session& sessao, const QString& situacao,
                               double sequencialRomaneio);
// Writes the failure notification; returns the insert's error text, empty when written.
QString GeraNotificacaoFalhaSafeTrace(data::Session& sessao, const QString& destinatario,
                                      const QString& retorno, double sequencialRomaneio,
                                      double idAutoTexto, int codigoEmpresa);

// `aviso` is told when the notification could not be written ("Erro ao gerar
// Notificação. Erro: " + text).
void IntegraSafeTrace(data::Session& sessao, TraceabilityTransport& transporte, bool geraXml,
                      double sequencialRomaneio, int codigoEmpresa,
                      const std::function<void(const QString&)>& aviso = {});

}  // namespace safetrace
