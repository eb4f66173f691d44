#pragma once

// The cargo insurer's registration service (averbação) as a client: the insurer's SOAP
// port type ATMWebSvrPortType (SOAP 1.1, remote-procedure style with encoded string
// arguments, namespace "urn:ATMWebSvr", messages in ISO-8859-1, SOAP action
// "urn:ATMWebSvr#" + the operation), what is sent for one CT-e, and the insurer's answer
// read into a record.
//
// Settings: ZORVA_SEGURO_ATM_URL, the service's endpoint; ZORVA_SEGURO_ATM_WSDL, its
// service description; ZORVA_SEGURO_ATM_TIMEOUT and ZORVA_SEGURO_ATM_CONNECT_TIMEOUT
// (seconds). The insurer's user and password come from the insurer's row; neither is
// ever written to a log or put in an error text.

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace data {
class Session;
}
namespace net {
class HttpClient;
}

namespace cte {

// A failed exchange with the insurer: no answer, an HTTP error, a SOAP fault, an answer
// that is not the expected envelope or not the expected XML.
class ErroSeguradora : public std::runtime_error {
 public:
  explicit ErroSeguradora(const QString& texto)
      : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

// The insurer's operations; every argument and result is a string.
class ATMWebSvrPortType {
 public:
  virtual ~ATMWebSvrPortType() = default;
  virtual QString averbaCTe(const QString& usuario, const QString& senha, const QString& codatm,
                            const QString& xmlCTe) = 0;
  virtual QString averbaCTe20(const QString& usuario, const QString& senha, const QString& codatm,
                              const QString& xmlCTe) = 0;
  virtual QString averbaNFe(const QString& usuario, const QString& senha, const QString& codatm,
                            const QString& xmlNFe) = 0;
  virtual QString averbaNFe20(const QString& usuario, const QString& senha, const QString& codatm,
                              const QString& xmlNFe) = 0;
  // The 45 arguments after usuario, senha and codatm, in their order (Serie, Numero,
  // UFOrigem ... TipoDeViagem); missing ones go empty.
  virtual QString averbaATM(const QString& usuario, const QString& senha, const QString& codatm,
                            const QStringList& argumentos) = 0;
  virtual QString listaErros(const QString& usuario, const QString& senha,
                             const QString& codatm) = 0;
  virtual QString AddBackMail(const QString& usuario, const QString& senha, const QString& codatm,
                              const QString& aplicacao, const QString& assunto,
                              const QString& remetentes, const QString& destinatarios,
                              const QString& corpo, const QString& chave,
                              const QString& chaveresp) = 0;
};

// The interface at `endereco` (empty: the setting, the description's when `usarDescricao`
// else the endpoint's). With the description, the endpoint is the location of its service
// "ATMWebSvr", port "ATMWebSvrPort". Without a transport a client of its own is made.
// Throws ErroSeguradora when no address is set or the description cannot be read.
std::unique_ptr<ATMWebSvrPortType> GetATMWebSvrPortType(bool usarDescricao = false,
                                                        const QString& endereco = {},
                                                        net::HttpClient* transporte = nullptr);

// The SOAP envelope of an operation (exposed for its tests): the arguments by name, the
// text escaped, and every character outside ISO-8859-1 written as a character reference.
QByteArray envelopeSoap(const QString& operacao, const QStringList& nomes,
                        const QStringList& valores);
// The string result of an operation's answer envelope; ErroSeguradora for a SOAP fault
// or an answer that is not one.
QString resultadoSoap(const QByteArray& resposta, const QString& operacao);

// What is sent for one CT-e.
struct TEnvioAverbacao {
  bool utilizaWebService = false;
  QString usuario;
  QString senha;
  QString codAtm;
  QString xmlCte;
  QString xmlCteCancel;
  // 1 the web service is used, 0 the insurer takes no web-service registrations, -1 no
  // insurance row of the CT-e's issuer.
  int retorno = -1;
};

enum TTipoRetorno {
  trAverbado,
  trErroAverbacao,
  trTeste,
  trNaoUtilizaWebService,
  trNaoPossuiSeguradora
};

// The insurer's answer.
struct TXMLAverbacao {
  QString XML;
  QString NumDoc, SerieDoc, FilialDoc, CNPJEmissor;
  QString DataAverbacao, HoraAverbacao, ProtocoloAverbacao;
  QString CodigoErro, ValorEnviado, ValorEsperado, Limite, DescCompletaErro;
  TTipoRetorno tipoRetorno = trErroAverbacao;
};

// The insurance of a normal CT-e whose issuer is the insured (responsible 4) and whose
// registration is not cancelled, with its insurer.
TEnvioAverbacao carregarDadosAverbacao(data::Session& s, double id_cte);
// The answer read; element names are matched without regard to case, as the kind is.
// ErroSeguradora for an answer that is not XML or lacks an element read.
TXMLAverbacao lerRetornoAverbacao(const QString& xml);
// Operation 0 registers the CT-e's authorised XML, 1 cancels with its cancellation XML;
// nothing is sent for an insurer without web service, a CT-e without insurance or another
// operation. `porta` (tests) stands for the insurer's interface.
TXMLAverbacao averbarCTe(data::Session& s, int operacao, double id_cte,
                         ATMWebSvrPortType* porta = nullptr);

}  // namespace cte
