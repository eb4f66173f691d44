#pragma once

// The client of the bank-slip registration service (PlugBoleto): titles whose account
// has the remittance type "PM" or "PA" are registered there, one request per title,
// consulted, and rendered by the service as PDF, which is stored with the title and
// printed.
//
// The service's addresses and its three identification headers are settings of the
// workstation (no built-in value):
//   ZORVA_PLUGBOLETO_URL            the service's base address (scheme and host)
//   ZORVA_PLUGBOLETO_URL_DOWNLOAD   the base address of the batch-PDF download
//                                   (the service's when not set)
//   ZORVA_PLUGBOLETO_CNPJ_SH        header "cnpj-sh", the software house's tax id
//   ZORVA_PLUGBOLETO_TOKEN_SH       header "token-sh", the software house's token: a secret
//   ZORVA_PLUGBOLETO_CNPJ_CEDENTE   header "cnpj-cedente", the beneficiary's tax id
//   ZORVA_PLUGBOLETO_TIMEOUT, ZORVA_PLUGBOLETO_CONNECT_TIMEOUT  seconds (60 and 10)
// The token never appears in a log line, a message or an error text.
//
// JSON is read and written as UTF-8 by the JSON library, members in the order the
// service expects; money goes out as pt-BR text ("1.234,50") whatever the locale; the
// PDFs are bytes from the answer to the database, and nothing is written into the
// program's folder. Everything runs on the calling (user-interface) thread; the waits
// before a download are the caller's to give (tests do not sleep).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

#include <QDate>
#include <nlohmann/json.hpp>

#include "receivables/services/UDeDadosParaJSON.h"
#include "edocs/manager/RetornoManager.h"
#include "platform/net/HttpClient.h"

namespace data {
class DataSet;
class Session;
}  // namespace data
namespace edocs {
class LogProgresso;
class DialogosEdoc;
}  // namespace edocs

namespace cobranca {

// A failure of the registration service's client: its text is for the user and never
// carries the token.
class ErroPlugBoleto : public std::runtime_error {
 public:
  explicit ErroPlugBoleto(const QString& texto)
      : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

struct ConfiguracaoPlugBoleto {
  QString url;          // the service's base address
  QString urlDownload;  // the batch-PDF download's base address
  QString cnpjSh;
  QString tokenSh;
  QString cnpjCedente;
  net::Timeouts timeouts{10000, 60000};

  // From the settings listed above.
  static ConfiguracaoPlugBoleto doAmbiente();
  // The names of the settings that are missing or malformed; empty when it is usable.
  QStringList problemas() const;
};

// The HTTP client set up for the service: every request carries "Content-Type:
// application/json" and the three identification headers. Throws ErroPlugBoleto when
// the settings are missing.
class ClientePlugBoleto {
 public:
  explicit ClientePlugBoleto(ConfiguracaoPlugBoleto c);
  ~ClientePlugBoleto();

  // Under the service's base address.
  net::HttpResponse get(const QByteArray& caminho);
  net::HttpResponse post(const QByteArray& caminho, const QByteArray& corpo);
  // The batch PDF of a print protocol, under the download base address.
  net::HttpResponse baixaPdf(const QString& protocolo);

  // The text with the token, should the service ever echo it, blanked out.
  QString semSegredo(const QString& texto) const;

  // Called while a request waits (about every 50 ms): the window may repaint.
  std::function<bool(int)> aguardando;

 private:
  net::HttpResponse executa(const QByteArray& metodo, const QByteArray& url,
                            const QByteArray& corpo);

  ConfiguracaoPlugBoleto c_;
  std::unique_ptr<net::HttpClient> http_;
};

std::unique_ptr<ClientePlugBoleto> CriaHTTPPlugBoleto(
    const ConfiguracaoPlugBoleto& c = ConfiguracaoPlugBoleto::doAmbiente());

// One stored slip PDF.
struct TDadosBoleto {
  double sequencialTitulo = 0;
  double valorBoleto = 0;
  QString nomeArquivo;
  QString origem;
  QString justificativa;
  QByteArray arquivoBoleto;  // the PDF as the service sent it
};

// What the client reads and writes in the database besides the queries it is given.
class DadosPlugBoleto {
 public:
  virtual ~DadosPlugBoleto() = default;
  // OBSERVACAO_BOLETO for the current title of the title query: the account's own when
  // it uses one (UTILIZA_OBSERVACAO_BOLETO 1), else its bank's.
  virtual QString observacaoBoleto(const data::DataSet& titulo) = 0;
  // The placeholders' values for a title (empty when there is none).
  virtual QString numeroNota(double titulo) = 0;
  virtual QString numeroPedido(double titulo) = 0;
  virtual QString codigoCliente(double titulo) = 0;
  virtual QString codigoRepresentante(double titulo) = 0;
  // TIPO_REMESSA of an account; empty when the account is not found.
  virtual QString tipoRemessaConta(const QVariant& sequencialConta) = 0;
  // AtualizaTituloPlugBoleto.
  virtual void atualizaTitulo(const QString& idIntegracao, double titulo,
                              const QString& tipoRemessa) = 0;
  virtual bool existeBoletoArmazenado(double titulo) = 0;
  // GravaBoletoImpresso's row.
  virtual void gravaBoletoImpresso(const TDadosBoleto& boleto) = 0;
};

// The same over the shared session.
class DadosPlugBoletoBanco : public DadosPlugBoleto {
 public:
  explicit DadosPlugBoletoBanco(data::Session& s) : s_(s) {}
  QString observacaoBoleto(const data::DataSet& titulo) override;
  QString numeroNota(double titulo) override;
  QString numeroPedido(double titulo) override;
  QString codigoCliente(double titulo) override;
  QString codigoRepresentante(double titulo) override;
  QString tipoRemessaConta(const QVariant& sequencialConta) override;
  void atualizaTitulo(const QString& idIntegracao, double titulo,
                      const QString& tipoRemessa) override;
  bool existeBoletoArmazenado(double titulo) override;
  void gravaBoletoImpresso(const TDadosBoleto& boleto) override;

 private:
  data::Session& s_;
};

// The value one mapping entry writes for the current row of a data set.
nlohmann::ordered_json ValorCampo(const data::DataSet& ds, const TDeDadosParaJSON& campo);

// The observation with its placeholders replaced for the current title ("<numero nota>",
// "<numero pedido>", "<codigo cliente>", "<codigo agente>", "<valor abatimento>",
// "<valor_multa>", "<dias protesto>"). A failing look-up leaves the rest as it stands.
QString ExpandeObservacao(const QString& observacao, const data::DataSet& titulo,
                          DadosPlugBoleto& dados);
// The slip's messages of an expanded observation: up to eight sentences, each up to and
// including its ".", trimmed, cut to 70 characters and without accents; a text with no
// "." left gives no more messages.
QStringList MensagensObservacao(const QString& observacao);

// The registration array: one object per row of the title query, from the first, with
// the mapped fields in order and then its messages "TituloMensagem01" .. "08".
nlohmann::ordered_json MontaJsonBoletos(data::DataSet& titulos,
                                        const QVector<TDeDadosParaJSON>& campos,
                                        DadosPlugBoleto& dados);
// The print request: the print fields valued from the current row of `ds` (TipoImpressao
// 0 without the column), then "Boletos" with the integration ids.
QByteArray MontaJsonImpressao(const data::DataSet& ds, const QVector<TDeDadosParaJSON>& campos,
                              const QStringList& ids);
// Whether a slip in this situation may go into a print request: any but "FALHA",
// "SALVO" and "REJEITADO" (in any case).
bool SituacaoPermiteImpressao(const QString& situacao);
// A line in that colour (bold unless black) when there is a log.
void AdicionaLinhaLog(edocs::LogProgresso* log, const QString& texto, edocs::CorLog cor);

struct OpcoesPlugBoleto {
  // Waits this long before a PDF is downloaded (5,000 ms for one title, 6,000 ms for a
  // batch). Empty: waits while the window goes on repainting.
  std::function<void(int ms)> espera;
  // The folder of the batch PDF when the caller gives no prefix (the module's private
  // temporary folder; never the program's).
  QString pastaPdf;
  // Today, for the stored PDF's name. Empty: the workstation's date.
  std::function<QDate()> hoje;
};

// The three operations of the receivables steps.
class PlugBoleto {
 public:
  PlugBoleto(ClientePlugBoleto& cliente, DadosPlugBoleto& dados, edocs::DialogosEdoc& dialogos,
             OpcoesPlugBoleto opcoes = {});

  struct ResultadoInclusao {
    int incluidos = 0;
    int recusados = 0;
  };
  // Registers every title of the query (one request per title) and writes the integration
  // ids back. With a log, refusals go to it in red and registrations in green; the
  // warnings of the refused titles are shown once, after the last title. A title the
  // service did not take (any status, no answer, an answer that is not JSON) is
  // reported with its our number and keeps no id; the next title follows.
  ResultadoInclusao IncluiBoletosPlugBoleto(data::DataSet& titulos, edocs::LogProgresso* log);
  // For each registered title of the query (SEQUENCIAL_TITULO_RECEBER, VALOR,
  // ID_INTEGRACAO_PLUGBOLETO): consults it and, when it is printable, requests its PDF
  // and stores it (flow "E-DOC": only when the title has none yet; "TITULOS_RECEBER":
  // always). A slip in failure at the service shows its reason and aborts silently.
  // Answers how many PDFs were stored.
  int ConsultaBoletoPlugBoleto(data::DataSet& titulos, const QString& sistema, const QString& fluxo,
                               const QString& justificativa);
  // One PDF of every printable registered title of the query, written as prefix +
  // "MEROVANTPlugBoleto.pdf" (in the PDF folder without a prefix) and printed ("Print")
  // or opened ("Open"). Answers the file's path (empty when nothing was written).
  QString ImprimeBoletosPlugBoleto(data::DataSet& titulos, const QString& acao,
                                   const QString& prefixo, edocs::LogProgresso* log);

 private:
  void espera(int ms);
  nlohmann::ordered_json consulta(const QString& ids, bool falha);
  QString protocoloImpressao(const data::DataSet& ds, const QStringList& ids, bool lote);

  ClientePlugBoleto& cliente_;
  DadosPlugBoleto& dados_;
  edocs::DialogosEdoc& dialogos_;
  OpcoesPlugBoleto opcoes_;
};

}  // namespace cobranca
