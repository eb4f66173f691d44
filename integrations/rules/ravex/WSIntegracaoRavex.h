#pragma once

// The client side of the partner's SOAP trip service (SiviraFullWebServiceSoap): the two
// operations this system calls, ImportarViagem and CancelarViagem, and their message
// types Viagem, Entrega, NotaFiscal, Item and Retorno. SOAP 1.1, document style with
// literal parts, written and read with pugixml and posted with the HTTP client.
//
// Occurrence of a field on the wire: an optional field goes out only when it was set; a
// nillable one always, a date-time or decimal as xsi:nil="true" while it holds no value;
// a plain one always. Numbers and booleans never set go out as 0 or false. A date-time is the
// database value marked as UTC
// ("2024-05-06T14:30:00.000Z"); a decimal is its stored text (plain, "." as separator).
//
// The target namespace and the name of the result element inside the response are the
// company's settings; the result element defaults to the operation's name + "Result".

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/net/HttpClient.h"

namespace ravex {

// A decimal as its text: a plain decimal with "." and no exponent.
struct Decimal {
  QString texto;
  bool operator==(const Decimal&) const = default;
};

// The text of a floating-point value with at most 15 significant digits, "." as
// separator, no exponent and no trailing zeros ("1234", "12.5", "-0.001"); the same on
// every locale.
QString TextoDecimal(double valor);
// A decimal of a value read from the database.
Decimal DecimalDe(double valor);

// The kinds and occurrences of the fields, as the message tables give them.
enum class TipoCampo { Texto, Int, Short, UnsignedByte, Booleano, Decimal, DataHora, Lista };
enum class Ocorrencia { Opcional, Anulavel, Simples };

// Every scalar field holds no value until it is set. Date-times are kept as UTC
// values (Qt::UTC) made of the database's date and time as they stand.
struct Item {
  std::optional<int> Sequencia;  // unsignedByte
  std::optional<QString> Codigo, Descricao, Unidade;
  std::optional<Decimal> Quantidade, ValorUnitario, PesoUnitario, PesoTotalBruto, PesoTotalLiquido,
      PesoLiquidoUnitario, CubagemUnitaria;
  std::optional<QString> Lote;
  std::optional<QDateTime> ValidoAte, FabricadoEm;
  std::optional<int> DiasValidade;

  static constexpr const char* nomeTipo = "Item";
  template <class F>
  void campos(F&& f);
};

struct NotaFiscal {
  std::optional<int> Sequencia;  // short
  std::optional<QString> Numero;
  std::optional<int> Serie;
  std::optional<QString> TipoOperacao, Referencia;
  std::optional<QDateTime> EstimativaInicio, EstimativaFim;
  std::optional<Decimal> Peso, PesoLiquido, Cubagem, Valor;
  std::optional<QString> Observacoes, CodigoVendedor, CodigoPromotor, CodigoSupervisor,
      CodigoGerente, IdVendedor, NomeVendedor, FoneVendedor, EmailVendedor, NomeSupervisor,
      FoneSupervisor, EmailSupervisor, IdPromotor, NomePromotor, FonePromotor, EmailPromotor,
      IdGerente, NomeGerente, FoneGerente, EmailGerente;
  std::optional<std::vector<Item>> Itens;
  std::optional<int> DivisaoEmpresarial;
  std::optional<QString> NumeroOrdem;
  std::optional<int> QtdCaixas;
  std::optional<bool> OrdemEspecial;
  std::optional<int> NumeroPedido;

  static constexpr const char* nomeTipo = "NotaFiscal";
  template <class F>
  void campos(F&& f);
};

struct Entrega {
  std::optional<int> Sequencia;  // short
  std::optional<QString> Codigo, Referencia;
  std::optional<Decimal> Latitude, Longitude;
  std::optional<QDateTime> EstimativaInicio, EstimativaFim;
  std::optional<Decimal> Peso, Cubagem, Valor;
  std::optional<QString> Endereco, Bairro, Cidade, TipoCliente;
  std::optional<std::vector<NotaFiscal>> NotasFiscais;
  std::optional<int> QtdCaixas;
  std::optional<int> TempoEntrega;
  std::optional<QString> IniRecebManha, FimRecebManha, IniRecebTarde, FimRecebTarde;

  static constexpr const char* nomeTipo = "Entrega";
  template <class F>
  void campos(F&& f);
};

struct Viagem {
  std::optional<QString> Identificador;
  std::optional<QDateTime> EstimativaInicio, EstimativaFim;
  std::optional<int> IdCliente, IdEmbarcador, IdUnidade;
  std::optional<QString> CNPJUnidade;
  std::optional<int> IdCooperativa, IdTransportadora;
  std::optional<QString> CodigoOrigem, Origem, CodigoDestino, Destino;
  std::optional<int> TemperaturaMinima, TemperaturaMaxima;
  std::optional<QString> Produto, Observacoes, Motorista, Placa, FoneMotorista, Tipo;
  std::optional<Decimal> Peso, Valor, Cubagem;
  std::optional<int> ViagemPrioritaria;
  std::optional<std::vector<Entrega>> Entregas;
  std::optional<QString> NumeroOrdemCarregamento;
  std::optional<int> QtdCaixas;
  std::optional<bool> PossuiOrdemEspecial;
  std::optional<QDateTime> InicioCarregamento, FimCarregamento, InicioPreFrio;

  static constexpr const char* nomeTipo = "Viagem";
  template <class F>
  void campos(F&& f);
};

// The answer of ImportarViagem and CancelarViagem (XML type Retorno).
struct Retorno {
  std::optional<int> Id;
  std::optional<QString> Mensagem, Identificador;

  static constexpr const char* nomeTipo = "Retorno";
  template <class F>
  void campos(F&& f);
};

// The fields of each type in declaration order (the element order on the wire): f is
// called with the field's name, kind, occurrence and member.
template <class F>
void Item::campos(F&& f) {
  f("Sequencia", TipoCampo::UnsignedByte, Ocorrencia::Simples, Sequencia);
  f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, Codigo);
  f("Descricao", TipoCampo::Texto, Ocorrencia::Opcional, Descricao);
  f("Unidade", TipoCampo::Texto, Ocorrencia::Opcional, Unidade);
  f("Quantidade", TipoCampo::Decimal, Ocorrencia::Simples, Quantidade);
  f("ValorUnitario", TipoCampo::Decimal, Ocorrencia::Simples, ValorUnitario);
  f("PesoUnitario", TipoCampo::Decimal, Ocorrencia::Simples, PesoUnitario);
  f("PesoTotalBruto", TipoCampo::Decimal, Ocorrencia::Simples, PesoTotalBruto);
  f("PesoTotalLiquido", TipoCampo::Decimal, Ocorrencia::Simples, PesoTotalLiquido);
  f("PesoLiquidoUnitario", TipoCampo::Decimal, Ocorrencia::Simples, PesoLiquidoUnitario);
  f("CubagemUnitaria", TipoCampo::Decimal, Ocorrencia::Simples, CubagemUnitaria);
  f("Lote", TipoCampo::Texto, Ocorrencia::Opcional, Lote);
  f("ValidoAte", TipoCampo::DataHora, Ocorrencia::Anulavel, ValidoAte);
  f("FabricadoEm", TipoCampo::DataHora, Ocorrencia::Anulavel, FabricadoEm);
  f("DiasValidade", TipoCampo::Int, Ocorrencia::Simples, DiasValidade);
}

template <class F>
void NotaFiscal::campos(F&& f) {
  f("Sequencia", TipoCampo::Short, Ocorrencia::Simples, Sequencia);
  f("Numero", TipoCampo::Texto, Ocorrencia::Opcional, Numero);
  f("Serie", TipoCampo::Int, Ocorrencia::Anulavel, Serie);
  f("TipoOperacao", TipoCampo::Texto, Ocorrencia::Opcional, TipoOperacao);
  f("Referencia", TipoCampo::Texto, Ocorrencia::Opcional, Referencia);
  f("EstimativaInicio", TipoCampo::DataHora, Ocorrencia::Simples, EstimativaInicio);
  f("EstimativaFim", TipoCampo::DataHora, Ocorrencia::Simples, EstimativaFim);
  f("Peso", TipoCampo::Decimal, Ocorrencia::Anulavel, Peso);
  f("PesoLiquido", TipoCampo::Decimal, Ocorrencia::Anulavel, PesoLiquido);
  f("Cubagem", TipoCampo::Decimal, Ocorrencia::Anulavel, Cubagem);
  f("Valor", TipoCampo::Decimal, Ocorrencia::Anulavel, Valor);
  f("Observacoes", TipoCampo::Texto, Ocorrencia::Opcional, Observacoes);
  f("CodigoVendedor", TipoCampo::Texto, Ocorrencia::Opcional, CodigoVendedor);
  f("CodigoPromotor", TipoCampo::Texto, Ocorrencia::Opcional, CodigoPromotor);
  f("CodigoSupervisor", TipoCampo::Texto, Ocorrencia::Opcional, CodigoSupervisor);
  f("CodigoGerente", TipoCampo::Texto, Ocorrencia::Opcional, CodigoGerente);
  f("IdVendedor", TipoCampo::Texto, Ocorrencia::Opcional, IdVendedor);
  f("NomeVendedor", TipoCampo::Texto, Ocorrencia::Opcional, NomeVendedor);
  f("FoneVendedor", TipoCampo::Texto, Ocorrencia::Opcional, FoneVendedor);
  f("EmailVendedor", TipoCampo::Texto, Ocorrencia::Opcional, EmailVendedor);
  f("NomeSupervisor", TipoCampo::Texto, Ocorrencia::Opcional, NomeSupervisor);
  f("FoneSupervisor", TipoCampo::Texto, Ocorrencia::Opcional, FoneSupervisor);
  f("EmailSupervisor", TipoCampo::Texto, Ocorrencia::Opcional, EmailSupervisor);
  f("IdPromotor", TipoCampo::Texto, Ocorrencia::Opcional, IdPromotor);
  f("NomePromotor", TipoCampo::Texto, Ocorrencia::Opcional, NomePromotor);
  f("FonePromotor", TipoCampo::Texto, Ocorrencia::Opcional, FonePromotor);
  f("EmailPromotor", TipoCampo::Texto, Ocorrencia::Opcional, EmailPromotor);
  f("IdGerente", TipoCampo::Texto, Ocorrencia::Opcional, IdGerente);
  f("NomeGerente", TipoCampo::Texto, Ocorrencia::Opcional, NomeGerente);
  f("FoneGerente", TipoCampo::Texto, Ocorrencia::Opcional, FoneGerente);
  f("EmailGerente", TipoCampo::Texto, Ocorrencia::Opcional, EmailGerente);
  f("Itens", TipoCampo::Lista, Ocorrencia::Opcional, Itens);
  f("DivisaoEmpresarial", TipoCampo::Int, Ocorrencia::Anulavel, DivisaoEmpresarial);
  f("NumeroOrdem", TipoCampo::Texto, Ocorrencia::Opcional, NumeroOrdem);
  f("QtdCaixas", TipoCampo::Int, Ocorrencia::Simples, QtdCaixas);
  f("OrdemEspecial", TipoCampo::Booleano, Ocorrencia::Simples, OrdemEspecial);
  f("NumeroPedido", TipoCampo::Int, Ocorrencia::Anulavel, NumeroPedido);
}

template <class F>
void Entrega::campos(F&& f) {
  f("Sequencia", TipoCampo::Short, Ocorrencia::Simples, Sequencia);
  f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, Codigo);
  f("Referencia", TipoCampo::Texto, Ocorrencia::Opcional, Referencia);
  f("Latitude", TipoCampo::Decimal, Ocorrencia::Anulavel, Latitude);
  f("Longitude", TipoCampo::Decimal, Ocorrencia::Anulavel, Longitude);
  f("EstimativaInicio", TipoCampo::DataHora, Ocorrencia::Simples, EstimativaInicio);
  f("EstimativaFim", TipoCampo::DataHora, Ocorrencia::Simples, EstimativaFim);
  f("Peso", TipoCampo::Decimal, Ocorrencia::Anulavel, Peso);
  f("Cubagem", TipoCampo::Decimal, Ocorrencia::Anulavel, Cubagem);
  f("Valor", TipoCampo::Decimal, Ocorrencia::Anulavel, Valor);
  f("Endereco", TipoCampo::Texto, Ocorrencia::Opcional, Endereco);
  f("Bairro", TipoCampo::Texto, Ocorrencia::Opcional, Bairro);
  f("Cidade", TipoCampo::Texto, Ocorrencia::Opcional, Cidade);
  f("TipoCliente", TipoCampo::Texto, Ocorrencia::Opcional, TipoCliente);
  f("NotasFiscais", TipoCampo::Lista, Ocorrencia::Opcional, NotasFiscais);
  f("QtdCaixas", TipoCampo::Int, Ocorrencia::Simples, QtdCaixas);
  f("TempoEntrega", TipoCampo::Int, Ocorrencia::Anulavel, TempoEntrega);
  f("IniRecebManha", TipoCampo::Texto, Ocorrencia::Opcional, IniRecebManha);
  f("FimRecebManha", TipoCampo::Texto, Ocorrencia::Opcional, FimRecebManha);
  f("IniRecebTarde", TipoCampo::Texto, Ocorrencia::Opcional, IniRecebTarde);
  f("FimRecebTarde", TipoCampo::Texto, Ocorrencia::Opcional, FimRecebTarde);
}

template <class F>
void Viagem::campos(F&& f) {
  f("Identificador", TipoCampo::Texto, Ocorrencia::Opcional, Identificador);
  f("EstimativaInicio", TipoCampo::DataHora, Ocorrencia::Simples, EstimativaInicio);
  f("EstimativaFim", TipoCampo::DataHora, Ocorrencia::Simples, EstimativaFim);
  f("IdCliente", TipoCampo::Int, Ocorrencia::Anulavel, IdCliente);
  f("IdEmbarcador", TipoCampo::Int, Ocorrencia::Anulavel, IdEmbarcador);
  f("IdUnidade", TipoCampo::Int, Ocorrencia::Anulavel, IdUnidade);
  f("CNPJUnidade", TipoCampo::Texto, Ocorrencia::Opcional, CNPJUnidade);
  f("IdCooperativa", TipoCampo::Int, Ocorrencia::Anulavel, IdCooperativa);
  f("IdTransportadora", TipoCampo::Int, Ocorrencia::Anulavel, IdTransportadora);
  f("CodigoOrigem", TipoCampo::Texto, Ocorrencia::Opcional, CodigoOrigem);
  f("Origem", TipoCampo::Texto, Ocorrencia::Opcional, Origem);
  f("CodigoDestino", TipoCampo::Texto, Ocorrencia::Opcional, CodigoDestino);
  f("Destino", TipoCampo::Texto, Ocorrencia::Opcional, Destino);
  f("TemperaturaMinima", TipoCampo::Int, Ocorrencia::Anulavel, TemperaturaMinima);
  f("TemperaturaMaxima", TipoCampo::Int, Ocorrencia::Anulavel, TemperaturaMaxima);
  f("Produto", TipoCampo::Texto, Ocorrencia::Opcional, Produto);
  f("Observacoes", TipoCampo::Texto, Ocorrencia::Opcional, Observacoes);
  f("Motorista", TipoCampo::Texto, Ocorrencia::Opcional, Motorista);
  f("Placa", TipoCampo::Texto, Ocorrencia::Opcional, Placa);
  f("FoneMotorista", TipoCampo::Texto, Ocorrencia::Opcional, FoneMotorista);
  f("Tipo", TipoCampo::Texto, Ocorrencia::Opcional, this->Tipo);
  f("Peso", TipoCampo::Decimal, Ocorrencia::Anulavel, Peso);
  f("Valor", TipoCampo::Decimal, Ocorrencia::Anulavel, Valor);
  f("Cubagem", TipoCampo::Decimal, Ocorrencia::Anulavel, Cubagem);
  f("ViagemPrioritaria", TipoCampo::Int, Ocorrencia::Simples, ViagemPrioritaria);
  f("Entregas", TipoCampo::Lista, Ocorrencia::Opcional, Entregas);
  f("NumeroOrdemCarregamento", TipoCampo::Texto, Ocorrencia::Opcional, NumeroOrdemCarregamento);
  f("QtdCaixas", TipoCampo::Int, Ocorrencia::Simples, QtdCaixas);
  f("PossuiOrdemEspecial", TipoCampo::Booleano, Ocorrencia::Simples, PossuiOrdemEspecial);
  f("InicioCarregamento", TipoCampo::DataHora, Ocorrencia::Anulavel, InicioCarregamento);
  f("FimCarregamento", TipoCampo::DataHora, Ocorrencia::Anulavel, FimCarregamento);
  f("InicioPreFrio", TipoCampo::DataHora, Ocorrencia::Anulavel, InicioPreFrio);
}

template <class F>
void Retorno::campos(F&& f) {
  f("Id", TipoCampo::Int, Ocorrencia::Simples, Id);
  f("Mensagem", TipoCampo::Texto, Ocorrencia::Opcional, Mensagem);
  f("Identificador", TipoCampo::Texto, Ocorrencia::Opcional, Identificador);
}

// The wire text of a date-time: "yyyy-MM-ddThh:mm:ss.zzzZ" of the value as it stands.
QString TextoDataHoraSoap(const QDateTime& valor);

// What a call failed with: the transport's text, the HTTP status, the fault's
// faultstring or what was wrong with the answer. Never holds the password.
class FalhaSoap : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ConfiguracaoSoap {
  QString endereco;           // the endpoint (WEB_SERVICE_URL)
  QString namespaceAlvo;      // the service's target namespace
  QString elementoResultado;  // the result element's name; empty: operation + "Result"
  net::Timeouts timeouts = net::Timeouts::fromEnvironment("ZORVA_VIAGEM_SOAP", {10000, 60000});
};

// The request envelopes, as they go on the wire.
QByteArray EnvelopeImportarViagem(const QString& ns, const QString& login, const QString& senha,
                                  Viagem& viagem);
QByteArray EnvelopeCancelarViagem(const QString& ns, const QString& login, const QString& senha,
                                  int idViagem, const QString& identificador, const QString& cnpj,
                                  const QString& anomalia);
// The faultstring of a SOAP 1.1 fault envelope (its faultcode when it has none); nothing
// when the text is no fault envelope.
std::optional<QString> TextoFault(const QByteArray& corpo);
// Reads the answer of an operation: its Retorno, or FalhaSoap for a SOAP fault (its
// faultstring), an envelope that is not SOAP 1.1, a response outside the namespace, a
// missing result element or a text that is no XML.
Retorno LeRetorno(const QByteArray& corpo, const QString& ns, const QString& operacao,
                  const QString& elementoResultado);

// The service client (GetSiviraFullWebServiceSoap with the configured address). The
// password travels in the body, so it is sent only over https, or to this machine.
class SiviraFullWebServiceSoap {
 public:
  explicit SiviraFullWebServiceSoap(ConfiguracaoSoap c);

  Retorno ImportarViagem(const QString& Login, const QString& Senha, Viagem& viagem);
  Retorno CancelarViagem(const QString& Login, const QString& Senha, int IdViagem,
                         const QString& Identificador, const QString& Cnpj,
                         const QString& Anomalia);

 private:
  Retorno chama(const QString& operacao, const QByteArray& envelope);

  ConfiguracaoSoap c_;
  net::HttpClient http_;
};

}  // namespace ravex
