/*
 * Describes each SOAP message as a struct of optional members with a campos walk, and declares the
 * functions and the client that turn those structs into envelopes and answers back into structs. A
 * visitor given to campos receives a field's wire name, kind, occurrence and member, so one table
 * can serve both writing and reading. A client operation takes the login, the password and its
 * arguments, posts one envelope and returns the result type, or throws FalhaSoap. A new field
 * needs both a member and a campos line, and the place of that line decides its place on the wire.
 */
#pragma once

// The client side of the partner's SOAP trip service (SiviraFullWebServiceSoap): its 27
// operations and their message types. This system calls two of them, ImportarViagem and
// CancelarViagem (message types Viagem, Entrega, NotaFiscal, Item and Retorno); the others
// are declared with their messages and take part in no flow. SOAP 1.1, document style with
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
  // A default-built Decimal holds empty text, which is not a number. A missing amount is therefore
  // an empty optional around the Decimal, not a Decimal with empty text.
  QString texto;
  // Compares the characters, not the amounts: "1.5" and "1.50" are different here, although they
  // are the same number.
  bool operator==(const Decimal&) const = default;
};

// The text of a floating-point value with at most 15 significant digits, "." as
// separator, no exponent and no trailing zeros ("1234", "12.5", "-0.001"); the same on
// every locale.
QString TextoDecimal(double valor);
// A decimal of a value read from the database.
Decimal DecimalDe(double valor);

// An embedded XML document (a dataset's schema) as its text: one element, with its
// namespace declarations.
struct DocumentoXml {
  // The namespace declarations have to travel with the text, because a prefix declared on an outer
  // element would be unbound once the element stands alone.
  QString texto;
  // A comparison of text, not of XML: a different indentation or attribute order makes two
  // equivalent documents unequal.
  bool operator==(const DocumentoXml&) const = default;
};

// The kinds and occurrences of the fields, as the message tables give them.
enum class TipoCampo {
  // Member type optional QString. An engaged but empty text counts as set, so it is not the same
  // as a field that was never set.
  Texto,
  // Int, Short and UnsignedByte share the member type optional int, so a visitor can tell their
  // ranges apart by this kind alone, not by the C++ type.
  Int,
  // XML Schema short, -32768 to 32767. The int member would also take 40000, which has no valid
  // form in this kind.
  Short,
  // XML Schema unsignedByte, 0 to 255. A negative value or 256 fits the int member but not the
  // wire type.
  UnsignedByte,
  Booleano,
  // The enumerator has the same name as the struct Decimal. The enum is scoped, so inside it the
  // name is reached as TipoCampo::Decimal and does not hide the struct.
  Decimal,
  DataHora,
  // Member type optional vector of a message type. A visitor takes the element names of the items
  // from the item type's nomeTipo and walks each item with that type's own campos.
  Lista,
  Objeto,     // a nested message object
  Documento,  // an embedded XML document
};
// NotaFiscal shows the three side by side when nothing is set: Numero (Opcional) leaves no
// element, Peso (Anulavel, a decimal) gives an element marked nil, and QtdCaixas (Simples) gives
// 0. Choosing the wrong one changes what the partner sees for a missing value, while the C++
// member looks the same in each case.
enum class Ocorrencia { Opcional, Anulavel, Simples };

// Every scalar field holds no value until it is set. Date-times are kept as UTC
// values (Qt::UTC) made of the database's date and time as they stand.
struct Item {
  // The int accepts more than the wire does: a 256th item numbered 256 would be outside
  // unsignedByte, whose highest value is 255.
  std::optional<int> Sequencia;  // unsignedByte
  std::optional<QString> Codigo, Descricao, Unidade;
  // These are plain decimals, unlike the weights of NotaFiscal and Entrega, which are nillable. An
  // item whose weight is unknown therefore goes out with weight 0, not with nil.
  std::optional<Decimal> Quantidade, ValorUnitario, PesoUnitario, PesoTotalBruto, PesoTotalLiquido,
      PesoLiquidoUnitario, CubagemUnitaria;
  std::optional<QString> Lote;
  // Nillable, so a product without an expiry or manufacturing date can say so on the wire.
  std::optional<QDateTime> ValidoAte, FabricadoEm;
  // A plain number: left unset it goes out as 0, and the receiver cannot tell that from a shelf
  // life of zero days.
  std::optional<int> DiasValidade;

  // The element name of one item inside a list. With Itens holding two items, the wire has one
  // Itens element with two Item elements in it.
  static constexpr const char* nomeTipo = "Item";
  // Not const, since f gets the members as lvalues and may fill them. A const message therefore
  // cannot be walked directly; it takes a modifiable object.
  template <class F>
  void campos(F&& f);
};

// The message types are declared from the innermost outwards, Item, NotaFiscal, Entrega, Viagem,
// so that the item type of each list is complete where the list is declared.
struct NotaFiscal {
  // Wire type short here, against unsignedByte in Item, so the same name has a different upper
  // limit: 32767 instead of 255.
  std::optional<int> Sequencia;  // short
  std::optional<QString> Numero;
  // Nillable on the wire, but the nil form belongs to date-times and decimals. An unset integer
  // goes out as 0, so a missing series and series 0 look alike.
  std::optional<int> Serie;
  std::optional<QString> TipoOperacao, Referencia;
  // Plain date-times, so there is no nil form for an invoice without an estimate, in contrast to
  // the loading times of Viagem.
  std::optional<QDateTime> EstimativaInicio, EstimativaFim;
  std::optional<Decimal> Peso, PesoLiquido, Cubagem, Valor;
  // The Id fields in this group are texts, while fields such as IdCliente in Viagem are integers.
  // A numeric key has to be turned into text before it is stored here.
  std::optional<QString> Observacoes, CodigoVendedor, CodigoPromotor, CodigoSupervisor,
      CodigoGerente, IdVendedor, NomeVendedor, FoneVendedor, EmailVendedor, NomeSupervisor,
      FoneSupervisor, EmailSupervisor, IdPromotor, NomePromotor, FonePromotor, EmailPromotor,
      IdGerente, NomeGerente, FoneGerente, EmailGerente;
  // Two different empty cases: an unset optional leaves the Itens element out, while an engaged
  // empty vector counts as set and so does not.
  std::optional<std::vector<Item>> Itens;
  std::optional<int> DivisaoEmpresarial;
  std::optional<QString> NumeroOrdem;
  std::optional<int> QtdCaixas;
  // Three states in memory, two on the wire: an unset flag is sent as false.
  std::optional<bool> OrdemEspecial;
  // An integer, unlike Numero and NumeroOrdem, which are texts. Leading zeros or letters in an
  // order number cannot be kept here.
  std::optional<int> NumeroPedido;

  static constexpr const char* nomeTipo = "NotaFiscal";
  template <class F>
  void campos(F&& f);
};

// One stop of a trip. It carries its own totals beside the invoices in NotasFiscais; the struct
// does not add them up or compare them, so whoever fills it keeps the two consistent.
struct Entrega {
  std::optional<int> Sequencia;  // short
  std::optional<QString> Codigo, Referencia;
  // Nillable, so a stop without coordinates goes out as nil. Setting both to "0" instead would
  // name a real point on the map.
  std::optional<Decimal> Latitude, Longitude;
  std::optional<QDateTime> EstimativaInicio, EstimativaFim;
  std::optional<Decimal> Peso, Cubagem, Valor;
  std::optional<QString> Endereco, Bairro, Cidade, TipoCliente;
  // Unset means the element is left out. The items go out as NotaFiscal elements within
  // NotasFiscais, each with its own Itens list.
  std::optional<std::vector<NotaFiscal>> NotasFiscais;
  std::optional<int> QtdCaixas;
  std::optional<int> TempoEntrega;
  // Receiving hours for morning and afternoon, held as free text. Neither the member nor its kind
  // checks a format or that the start comes before the end.
  std::optional<QString> IniRecebManha, FimRecebManha, IniRecebTarde, FimRecebTarde;

  static constexpr const char* nomeTipo = "Entrega";
  template <class F>
  void campos(F&& f);
};

// The root of the tree sent by ImportarViagem. From here the path of one product line is Entregas,
// Entrega, NotasFiscais, NotaFiscal, Itens, Item, and at each level the campos of that type sets
// the order of the elements.
struct Viagem {
  std::optional<QString> Identificador;
  std::optional<QDateTime> EstimativaInicio, EstimativaFim;
  // Nillable integers: when unset they go out as 0, not as nil, as with Serie in NotaFiscal.
  std::optional<int> IdCliente, IdEmbarcador, IdUnidade;
  std::optional<QString> CNPJUnidade;
  std::optional<int> IdCooperativa, IdTransportadora;
  std::optional<QString> CodigoOrigem, Origem, CodigoDestino, Destino;
  // An unset temperature goes out as 0, which is also a real temperature. A cargo without limits
  // is thus not distinguishable from one with limits of 0 and 0.
  std::optional<int> TemperaturaMinima, TemperaturaMaxima;
  std::optional<QString> Produto, Observacoes, Motorista, Placa, FoneMotorista, Tipo;
  std::optional<Decimal> Peso, Valor, Cubagem;
  // An integer and not a flag, so the type does not limit it to two values. Unset, it goes out as
  // 0.
  std::optional<int> ViagemPrioritaria;
  std::optional<std::vector<Entrega>> Entregas;
  // A text in its own right, apart from the NumeroOrdem of each invoice; nothing in the structs
  // ties the two together.
  std::optional<QString> NumeroOrdemCarregamento;
  std::optional<int> QtdCaixas;
  std::optional<bool> PossuiOrdemEspecial;
  // The three times are nillable, so a trip whose loading has not been timed yet is sent with nil
  // in them.
  std::optional<QDateTime> InicioCarregamento, FimCarregamento, InicioPreFrio;

  static constexpr const char* nomeTipo = "Viagem";
  template <class F>
  void campos(F&& f);
};

// The answer of Autenticar, the Importar* operations, CancelarViagem and
// CancelarViagemPlanejada (XML type Retorno).
struct Retorno2 {
  // Empty when the answer has no Id or sends it nil, so test it before use. Dereferencing an empty
  // optional is undefined behaviour, and value() throws.
  std::optional<int> Id;
  // Identificador is a text of the same kind as Viagem::Identificador, whereas Id is a number; the
  // two are not interchangeable.
  std::optional<QString> Mensagem, Identificador;

  // Differs from the C++ name on purpose of the wire: a visitor or list must see the XML name
  // "Retorno", while the struct is called Retorno2.
  static constexpr const char* nomeTipo = "Retorno";
  template <class F>
  void campos(F&& f);
};

// The fields of each type in declaration order (the element order on the wire): f is
// called with the field's name, kind, occurrence and member.
template <class F>
void Item::campos(F&& f) {
  // f is called as an lvalue for one field after another and is not forwarded, so a visitor can
  // carry state, such as the parent element, from the first field to the last. It must accept each
  // member type passed here: optional int, QString, Decimal and QDateTime.
  f("Sequencia", TipoCampo::UnsignedByte, Ocorrencia::Simples, Sequencia);
  f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, Codigo);
  f("Descricao", TipoCampo::Texto, Ocorrencia::Opcional, Descricao);
  f("Unidade", TipoCampo::Texto, Ocorrencia::Opcional, Unidade);
  // The string is the wire name and the last argument the member. They are not checked against
  // each other by the compiler, so two swapped decimals would compile and send the values under
  // each other's names.
  f("Quantidade", TipoCampo::Decimal, Ocorrencia::Simples, Quantidade);
  f("ValorUnitario", TipoCampo::Decimal, Ocorrencia::Simples, ValorUnitario);
  f("PesoUnitario", TipoCampo::Decimal, Ocorrencia::Simples, PesoUnitario);
  f("PesoTotalBruto", TipoCampo::Decimal, Ocorrencia::Simples, PesoTotalBruto);
  f("PesoTotalLiquido", TipoCampo::Decimal, Ocorrencia::Simples, PesoTotalLiquido);
  f("PesoLiquidoUnitario", TipoCampo::Decimal, Ocorrencia::Simples, PesoLiquidoUnitario);
  f("CubagemUnitaria", TipoCampo::Decimal, Ocorrencia::Simples, CubagemUnitaria);
  f("Lote", TipoCampo::Texto, Ocorrencia::Opcional, Lote);
  // The date-times are Anulavel, so the element is present even when empty. Making them Opcional
  // would remove the element for an item without dates.
  f("ValidoAte", TipoCampo::DataHora, Ocorrencia::Anulavel, ValidoAte);
  f("FabricadoEm", TipoCampo::DataHora, Ocorrencia::Anulavel, FabricadoEm);
  f("DiasValidade", TipoCampo::Int, Ocorrencia::Simples, DiasValidade);
}

template <class F>
void NotaFiscal::campos(F&& f) {
  // The bodies stand in the header because campos is a template: a unit that walks a message with
  // its own visitor type has to see the body to instantiate it.
  f("Sequencia", TipoCampo::Short, Ocorrencia::Simples, Sequencia);
  f("Numero", TipoCampo::Texto, Ocorrencia::Opcional, Numero);
  f("Serie", TipoCampo::Int, Ocorrencia::Anulavel, Serie);
  f("TipoOperacao", TipoCampo::Texto, Ocorrencia::Opcional, TipoOperacao);
  f("Referencia", TipoCampo::Texto, Ocorrencia::Opcional, Referencia);
  // Kept as Simples although the weights below are Anulavel. The occurrence follows the message,
  // not the kind, so a field's neighbours are no guide to it.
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
  // A visitor gets an optional vector of Item here, a type that does not occur in Item::campos. A
  // generic callable that branches on the kind must therefore still compile for each member type.
  f("Itens", TipoCampo::Lista, Ocorrencia::Opcional, Itens);
  f("DivisaoEmpresarial", TipoCampo::Int, Ocorrencia::Anulavel, DivisaoEmpresarial);
  f("NumeroOrdem", TipoCampo::Texto, Ocorrencia::Opcional, NumeroOrdem);
  f("QtdCaixas", TipoCampo::Int, Ocorrencia::Simples, QtdCaixas);
  f("OrdemEspecial", TipoCampo::Booleano, Ocorrencia::Simples, OrdemEspecial);
  f("NumeroPedido", TipoCampo::Int, Ocorrencia::Anulavel, NumeroPedido);
}

template <class F>
void Entrega::campos(F&& f) {
  // The kind is what carries the narrower range to the visitor. With TipoCampo::Int here, a
  // sequence of 40000 would pass as valid.
  f("Sequencia", TipoCampo::Short, Ocorrencia::Simples, Sequencia);
  f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, Codigo);
  f("Referencia", TipoCampo::Texto, Ocorrencia::Opcional, Referencia);
  // Anulavel here but Simples in Cliente and CoordenadaRoteiro, so the same missing coordinate is
  // nil for a stop and 0 for a client or a route point.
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
  // Emitted between TipoCliente and QtdCaixas. The nested invoices are therefore written in the
  // middle of the stop, and the remaining fields of the stop follow them.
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
  // The order of these calls is the element order, so a new field goes at the place the service's
  // message gives it, which need not be the end.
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
  // Both limits are integers, so a value such as -18.5 cannot be stored or sent; it has to be
  // brought to a whole number first.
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
  // With two stops, the first having one invoice, a visitor that recurses calls Entrega::campos
  // twice and NotaFiscal::campos once for that first stop before going on with
  // NumeroOrdemCarregamento.
  f("Entregas", TipoCampo::Lista, Ocorrencia::Opcional, Entregas);
  f("NumeroOrdemCarregamento", TipoCampo::Texto, Ocorrencia::Opcional, NumeroOrdemCarregamento);
  f("QtdCaixas", TipoCampo::Int, Ocorrencia::Simples, QtdCaixas);
  f("PossuiOrdemEspecial", TipoCampo::Booleano, Ocorrencia::Simples, PossuiOrdemEspecial);
  f("InicioCarregamento", TipoCampo::DataHora, Ocorrencia::Anulavel, InicioCarregamento);
  f("FimCarregamento", TipoCampo::DataHora, Ocorrencia::Anulavel, FimCarregamento);
  f("InicioPreFrio", TipoCampo::DataHora, Ocorrencia::Anulavel, InicioPreFrio);
}

template <class F>
void Retorno2::campos(F&& f) {
  // The same walk that lists fields for writing can fill the members from an answer, because Id,
  // Mensagem and Identificador are passed as modifiable optionals.
  f("Id", TipoCampo::Int, Ocorrencia::Simples, Id);
  f("Mensagem", TipoCampo::Texto, Ocorrencia::Opcional, Mensagem);
  f("Identificador", TipoCampo::Texto, Ocorrencia::Opcional, Identificador);
}

// By its XML type name.
using Retorno = Retorno2;

// The message types of the operations this system does not call, fields in declaration
// order as above. A type whose XML name differs from its declared name carries the XML
// name in nomeTipo; a list item goes out named after its item type.
struct DestinatarioProgramacao {
  // The member names follow the wire names letter for letter, including case, as XML element names
  // are case-sensitive: Observacao has a capital where its neighbours begin in lower case.
  std::optional<QString> nrCGCCPFLocalDescarga;
  std::optional<QString> dsCliDestino;
  std::optional<QString> cdCidDestino;
  // Plain, so it has no nil form, whereas vlProdutoDestinatario below does.
  std::optional<QDateTime> dtPrevChegada;
  std::optional<QString> cdProdutoDestinatario;
  std::optional<Decimal> vlProdutoDestinatario;
  std::optional<QString> nrControleProgramacao1;
  std::optional<QString> Observacao;
  // A text and not a Booleano, so the characters stored are the characters sent and no conversion
  // to true or false takes place.
  std::optional<QString> flTrocaNota;

  static constexpr const char* nomeTipo = "DestinatarioProgramacao";
  template <class F>
  void campos(F&& f) {
    f("nrCGCCPFLocalDescarga", TipoCampo::Texto, Ocorrencia::Opcional, this->nrCGCCPFLocalDescarga);
    f("dsCliDestino", TipoCampo::Texto, Ocorrencia::Opcional, this->dsCliDestino);
    f("cdCidDestino", TipoCampo::Texto, Ocorrencia::Opcional, this->cdCidDestino);
    f("dtPrevChegada", TipoCampo::DataHora, Ocorrencia::Simples, this->dtPrevChegada);
    f("cdProdutoDestinatario", TipoCampo::Texto, Ocorrencia::Opcional, this->cdProdutoDestinatario);
    f("vlProdutoDestinatario", TipoCampo::Decimal, Ocorrencia::Anulavel,
      this->vlProdutoDestinatario);
    f("nrControleProgramacao1", TipoCampo::Texto, Ocorrencia::Opcional,
      this->nrControleProgramacao1);
    f("Observacao", TipoCampo::Texto, Ocorrencia::Opcional, this->Observacao);
    f("flTrocaNota", TipoCampo::Texto, Ocorrencia::Opcional, this->flTrocaNota);
  }
};

// Its lower-case name is both the XML type name and the name of the parameter in the client's
// methods. Within such a declaration, after the parameter, the name means the parameter and no
// longer the type.
struct programacao {
  std::optional<QString> nrProgramacao;
  std::optional<QString> cdProduto;
  std::optional<Decimal> vlPeso;
  std::optional<QString> cdTipoCarga;
  std::optional<QString> nrCGCCPFLocalCarregamento;
  // The three date-times are plain, so a booking that has not been confirmed has no nil form for
  // dtConfirmacao. ViagemPlanejada differs: its DataConfirmacao is nillable.
  std::optional<QDateTime> dtPrevIniCarreg;
  std::optional<QDateTime> dtPrevFimCarreg;
  std::optional<QDateTime> dtConfirmacao;
  // Each entry goes out as an element named DestinatarioProgramacao inside the lower-case
  // destinatarios element.
  std::optional<std::vector<DestinatarioProgramacao>> destinatarios;

  static constexpr const char* nomeTipo = "programacao";
  template <class F>
  void campos(F&& f) {
    f("nrProgramacao", TipoCampo::Texto, Ocorrencia::Opcional, this->nrProgramacao);
    f("cdProduto", TipoCampo::Texto, Ocorrencia::Opcional, this->cdProduto);
    f("vlPeso", TipoCampo::Decimal, Ocorrencia::Anulavel, this->vlPeso);
    f("cdTipoCarga", TipoCampo::Texto, Ocorrencia::Opcional, this->cdTipoCarga);
    f("nrCGCCPFLocalCarregamento", TipoCampo::Texto, Ocorrencia::Opcional,
      this->nrCGCCPFLocalCarregamento);
    f("dtPrevIniCarreg", TipoCampo::DataHora, Ocorrencia::Simples, this->dtPrevIniCarreg);
    f("dtPrevFimCarreg", TipoCampo::DataHora, Ocorrencia::Simples, this->dtPrevFimCarreg);
    f("dtConfirmacao", TipoCampo::DataHora, Ocorrencia::Simples, this->dtConfirmacao);
    f("destinatarios", TipoCampo::Lista, Ocorrencia::Opcional, this->destinatarios);
  }
};

// One row of the answer of sgrRetornaReservasCliente. Reading leaves a member empty when the row
// lacks that element, also where campos says Simples, so test each one before use.
struct Table1 {
  std::optional<QString> CDMONIT;
  std::optional<QString> CDPROGRAMACAO;
  std::optional<QString> NRPLACA;
  std::optional<QString> CARRETA1;
  std::optional<QString> NRCPFMOT;
  std::optional<QString> DSMOT;
  // A code and its description in two texts, FLSITUACAO and DSFLSITUACAO; either can be present
  // without the other.
  std::optional<QString> FLSITUACAO;
  std::optional<QString> DSFLSITUACAO;
  std::optional<QString> CDCIDORIG;
  std::optional<QString> DSNOMECIDORIG;
  std::optional<QString> CDCIDDEST;
  std::optional<QString> DSNOMECIDDEST;
  std::optional<QString> NRCONTROLEPROGRAMACAO1;
  std::optional<QString> NRCONTROLEPROGRAMACAO2;
  std::optional<QString> NRCONTROLEPROGRAMACAO3;
  std::optional<QString> NRCONTROLEPROGRAMACAO4;
  // The numbering goes from 4 to 6, here and in campos. A loop that builds the names from 1 to 6
  // would ask for one that does not exist.
  std::optional<QString> NRCONTROLEPROGRAMACAO6;
  std::optional<QDateTime> DTINCL;
  std::optional<QString> CARACTERISTICAVEICULO;
  std::optional<QString> DSNOMEDESTINATARIO;
  std::optional<QDateTime> DTPREVORIG;
  std::optional<QDateTime> DTPREVCHEGADA;
  std::optional<QDateTime> DTULTPOS;
  std::optional<QString> PROGRAMADORINCLUSAO;

  static constexpr const char* nomeTipo = "Table1";
  template <class F>
  void campos(F&& f) {
    f("CDMONIT", TipoCampo::Texto, Ocorrencia::Opcional, this->CDMONIT);
    f("CDPROGRAMACAO", TipoCampo::Texto, Ocorrencia::Opcional, this->CDPROGRAMACAO);
    f("NRPLACA", TipoCampo::Texto, Ocorrencia::Opcional, this->NRPLACA);
    f("CARRETA1", TipoCampo::Texto, Ocorrencia::Opcional, this->CARRETA1);
    f("NRCPFMOT", TipoCampo::Texto, Ocorrencia::Opcional, this->NRCPFMOT);
    f("DSMOT", TipoCampo::Texto, Ocorrencia::Opcional, this->DSMOT);
    f("FLSITUACAO", TipoCampo::Texto, Ocorrencia::Opcional, this->FLSITUACAO);
    f("DSFLSITUACAO", TipoCampo::Texto, Ocorrencia::Opcional, this->DSFLSITUACAO);
    f("CDCIDORIG", TipoCampo::Texto, Ocorrencia::Opcional, this->CDCIDORIG);
    f("DSNOMECIDORIG", TipoCampo::Texto, Ocorrencia::Opcional, this->DSNOMECIDORIG);
    f("CDCIDDEST", TipoCampo::Texto, Ocorrencia::Opcional, this->CDCIDDEST);
    f("DSNOMECIDDEST", TipoCampo::Texto, Ocorrencia::Opcional, this->DSNOMECIDDEST);
    f("NRCONTROLEPROGRAMACAO1", TipoCampo::Texto, Ocorrencia::Opcional,
      this->NRCONTROLEPROGRAMACAO1);
    f("NRCONTROLEPROGRAMACAO2", TipoCampo::Texto, Ocorrencia::Opcional,
      this->NRCONTROLEPROGRAMACAO2);
    f("NRCONTROLEPROGRAMACAO3", TipoCampo::Texto, Ocorrencia::Opcional,
      this->NRCONTROLEPROGRAMACAO3);
    f("NRCONTROLEPROGRAMACAO4", TipoCampo::Texto, Ocorrencia::Opcional,
      this->NRCONTROLEPROGRAMACAO4);
    f("NRCONTROLEPROGRAMACAO6", TipoCampo::Texto, Ocorrencia::Opcional,
      this->NRCONTROLEPROGRAMACAO6);
    f("DTINCL", TipoCampo::DataHora, Ocorrencia::Simples, this->DTINCL);
    f("CARACTERISTICAVEICULO", TipoCampo::Texto, Ocorrencia::Opcional, this->CARACTERISTICAVEICULO);
    f("DSNOMEDESTINATARIO", TipoCampo::Texto, Ocorrencia::Opcional, this->DSNOMEDESTINATARIO);
    f("DTPREVORIG", TipoCampo::DataHora, Ocorrencia::Simples, this->DTPREVORIG);
    f("DTPREVCHEGADA", TipoCampo::DataHora, Ocorrencia::Simples, this->DTPREVCHEGADA);
    f("DTULTPOS", TipoCampo::DataHora, Ocorrencia::Simples, this->DTULTPOS);
    f("PROGRAMADORINCLUSAO", TipoCampo::Texto, Ocorrencia::Opcional, this->PROGRAMADORINCLUSAO);
  }
};

// The container of the rows. Its one field is named Table, while the rows inside take their
// element name from Table1::nomeTipo.
struct sgrRetornaReservasCliente {
  std::optional<std::vector<Table1>> Table;

  static constexpr const char* nomeTipo = "sgrRetornaReservasCliente";
  template <class F>
  void campos(F&& f) {
    // Two names meet here: "Table" for the list element and "Table1" for its rows, so renaming the
    // C++ struct alone changes nothing on the wire, but changing nomeTipo does.
    f("Table", TipoCampo::Lista, Ocorrencia::Opcional, this->Table);
  }
};

struct sgrRetornaReservasClienteResult2 {
  // The type is written with ravex:: because the member has the same name. Unqualified, the name
  // would change its meaning inside the struct, which the language forbids.
  std::optional<ravex::sgrRetornaReservasCliente> sgrRetornaReservasCliente;

  static constexpr const char* nomeTipo = "sgrRetornaReservasClienteResult";
  template <class F>
  void campos(F&& f) {
    // Objeto, not Lista: there is at most one such element, and a visitor goes on with the campos
    // of the nested message. Reaching a row takes two checks, this optional and then Table.
    f("sgrRetornaReservasCliente", TipoCampo::Objeto, Ocorrencia::Opcional,
      this->sgrRetornaReservasCliente);
  }
};
// A separate type that inherits nomeTipo and campos, not an alias as with Retorno. It converts to
// its base, but a base object does not convert to it, so a function returning this type has to
// build this type.
struct sgrRetornaReservasClienteResult : sgrRetornaReservasClienteResult2 {};

struct ReturnDataset {
  // The embedded document is kept as text and is not broken into members, so a caller interested
  // in its content has to parse it.
  std::optional<DocumentoXml> schema;

  static constexpr const char* nomeTipo = "ReturnDataset";
  template <class F>
  void campos(F&& f) {
    f("schema", TipoCampo::Documento, Ocorrencia::Opcional, this->schema);
  }
};

// Same content and same XML name as ReturnDataset, yet an unrelated C++ type: a value of one
// cannot be assigned to the other, and a field added to one has to be added to the other by hand.
struct ReturnDataset2 {
  std::optional<DocumentoXml> schema;

  static constexpr const char* nomeTipo = "ReturnDataset";
  template <class F>
  void campos(F&& f) {
    f("schema", TipoCampo::Documento, Ocorrencia::Opcional, this->schema);
  }
};

struct sgrAdicionarProgramacaoResult {
  // The number and the description report the outcome together. An empty ReturnID means the answer
  // did not carry one and is not the same as 0.
  std::optional<int> ReturnID;
  std::optional<QString> ReturnDescription;
  // Qualified with ravex:: for the same reason as in sgrRetornaReservasClienteResult2: member and
  // type share their name.
  std::optional<ravex::ReturnDataset> ReturnDataset;

  static constexpr const char* nomeTipo = "sgrAdicionarProgramacaoResult";
  template <class F>
  void campos(F&& f) {
    f("ReturnID", TipoCampo::Int, Ocorrencia::Simples, this->ReturnID);
    f("ReturnDescription", TipoCampo::Texto, Ocorrencia::Opcional, this->ReturnDescription);
    f("ReturnDataset", TipoCampo::Objeto, Ocorrencia::Opcional, this->ReturnDataset);
  }
};

// Has the same fields as sgrAdicionarProgramacaoResult, but its dataset has the type
// ReturnDataset2, so code written for one result does not accept the other unless it is a
// template.
struct sgrEditarProgramacaoResult {
  std::optional<int> ReturnID;
  std::optional<QString> ReturnDescription;
  std::optional<ravex::ReturnDataset2> ReturnDataset;

  static constexpr const char* nomeTipo = "sgrEditarProgramacaoResult";
  template <class F>
  void campos(F&& f) {
    f("ReturnID", TipoCampo::Int, Ocorrencia::Simples, this->ReturnID);
    f("ReturnDescription", TipoCampo::Texto, Ocorrencia::Opcional, this->ReturnDescription);
    f("ReturnDataset", TipoCampo::Objeto, Ocorrencia::Opcional, this->ReturnDataset);
  }
};

// The outcome is in Codigo and Mensagem here, where the other two sgr results use ReturnID and
// ReturnDescription, so a shared check cannot address the fields by one name.
struct sgrCancelaProgramacaoResult2 {
  std::optional<int> Codigo;
  std::optional<QString> Mensagem;

  static constexpr const char* nomeTipo = "sgrCancelaProgramacaoResult";
  template <class F>
  void campos(F&& f) {
    f("Codigo", TipoCampo::Int, Ocorrencia::Simples, this->Codigo);
    f("Mensagem", TipoCampo::Texto, Ocorrencia::Opcional, this->Mensagem);
  }
};
// Adds nothing to its base. Since C++17 it is still an aggregate, but in a braced initialiser the
// base counts as the first element.
struct sgrCancelaProgramacaoResult : sgrCancelaProgramacaoResult2 {};

struct ItemAnomalia {
  std::optional<QString> Codigo;
  // Nillable quantities: after reading, empty means absent or nil, while "0" means that zero was
  // reported. Code that adds them up has to decide what an empty one counts for.
  std::optional<Decimal> QtdeDevolvida;
  std::optional<Decimal> PesoBrutoDevolvido;
  std::optional<Decimal> PesoLiquidoDevolvido;
  std::optional<QString> NFDevolucao;
  std::optional<QString> SerieNFDevolucao;
  std::optional<QString> CodigoMotivo;
  std::optional<QString> Motivo;
  // Sector and area come as pairs of number and text. On reading, the two halves are filled
  // independently, so the text may be missing where the number is present.
  std::optional<int> IdSetor;
  std::optional<QString> Setor;
  std::optional<int> IdArea;
  std::optional<QString> Area;

  static constexpr const char* nomeTipo = "ItemAnomalia";
  template <class F>
  void campos(F&& f) {
    f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, this->Codigo);
    f("QtdeDevolvida", TipoCampo::Decimal, Ocorrencia::Anulavel, this->QtdeDevolvida);
    f("PesoBrutoDevolvido", TipoCampo::Decimal, Ocorrencia::Anulavel, this->PesoBrutoDevolvido);
    f("PesoLiquidoDevolvido", TipoCampo::Decimal, Ocorrencia::Anulavel, this->PesoLiquidoDevolvido);
    f("NFDevolucao", TipoCampo::Texto, Ocorrencia::Opcional, this->NFDevolucao);
    f("SerieNFDevolucao", TipoCampo::Texto, Ocorrencia::Opcional, this->SerieNFDevolucao);
    f("CodigoMotivo", TipoCampo::Texto, Ocorrencia::Opcional, this->CodigoMotivo);
    f("Motivo", TipoCampo::Texto, Ocorrencia::Opcional, this->Motivo);
    f("IdSetor", TipoCampo::Int, Ocorrencia::Simples, this->IdSetor);
    f("Setor", TipoCampo::Texto, Ocorrencia::Opcional, this->Setor);
    f("IdArea", TipoCampo::Int, Ocorrencia::Simples, this->IdArea);
    f("Area", TipoCampo::Texto, Ocorrencia::Opcional, this->Area);
  }
};

// One occurrence returned by RetornarAnomalias, with the returned items as a nested list. The
// parameter called Anomalia in the cancel operations is a text and has nothing to do with this
// struct.
struct Anomalia {
  std::optional<int> TipoRetorno;
  std::optional<QString> SenhaControle;
  std::optional<QString> CodigoMotivo;
  std::optional<QString> Motivo;
  std::optional<int> IdSetor;
  std::optional<QString> Setor;
  std::optional<int> IdArea;
  std::optional<QString> Area;
  std::optional<QString> Observacao;
  std::optional<int> IdUsuario;
  std::optional<int> IdOperador;
  std::optional<QString> LoginUsuario;
  std::optional<QString> Operador;
  std::optional<QString> NumeroViagem;
  std::optional<QString> CNPJUnidade;
  // Number and series of the invoice are texts here, but NotaFiscal::Serie and NotaEntregue::Serie
  // are integers. Matching them needs a conversion, in which "001" and "1" are the same number but
  // different texts.
  std::optional<QString> NumeroNF;
  std::optional<QString> SerieNF;
  std::optional<QString> Placa;
  std::optional<int> IdViagem;
  // Empty when the answer leaves it out. Testing the optional itself in a condition asks whether a
  // value is present, not whether it is true: an optional holding false passes such a test.
  std::optional<bool> DevolucaoContabil;
  // An unset list and an engaged empty one differ in memory, so a loop over the items has to check
  // the optional before it dereferences it.
  std::optional<std::vector<ItemAnomalia>> ItensDevolvidos;

  static constexpr const char* nomeTipo = "Anomalia";
  template <class F>
  void campos(F&& f) {
    f("TipoRetorno", TipoCampo::Int, Ocorrencia::Simples, this->TipoRetorno);
    f("SenhaControle", TipoCampo::Texto, Ocorrencia::Opcional, this->SenhaControle);
    f("CodigoMotivo", TipoCampo::Texto, Ocorrencia::Opcional, this->CodigoMotivo);
    f("Motivo", TipoCampo::Texto, Ocorrencia::Opcional, this->Motivo);
    f("IdSetor", TipoCampo::Int, Ocorrencia::Simples, this->IdSetor);
    f("Setor", TipoCampo::Texto, Ocorrencia::Opcional, this->Setor);
    f("IdArea", TipoCampo::Int, Ocorrencia::Simples, this->IdArea);
    f("Area", TipoCampo::Texto, Ocorrencia::Opcional, this->Area);
    f("Observacao", TipoCampo::Texto, Ocorrencia::Opcional, this->Observacao);
    f("IdUsuario", TipoCampo::Int, Ocorrencia::Simples, this->IdUsuario);
    f("IdOperador", TipoCampo::Int, Ocorrencia::Simples, this->IdOperador);
    f("LoginUsuario", TipoCampo::Texto, Ocorrencia::Opcional, this->LoginUsuario);
    f("Operador", TipoCampo::Texto, Ocorrencia::Opcional, this->Operador);
    f("NumeroViagem", TipoCampo::Texto, Ocorrencia::Opcional, this->NumeroViagem);
    f("CNPJUnidade", TipoCampo::Texto, Ocorrencia::Opcional, this->CNPJUnidade);
    f("NumeroNF", TipoCampo::Texto, Ocorrencia::Opcional, this->NumeroNF);
    f("SerieNF", TipoCampo::Texto, Ocorrencia::Opcional, this->SerieNF);
    f("Placa", TipoCampo::Texto, Ocorrencia::Opcional, this->Placa);
    f("IdViagem", TipoCampo::Int, Ocorrencia::Simples, this->IdViagem);
    f("DevolucaoContabil", TipoCampo::Booleano, Ocorrencia::Simples, this->DevolucaoContabil);
    f("ItensDevolvidos", TipoCampo::Lista, Ocorrencia::Opcional, this->ItensDevolvidos);
  }
};

struct CoordenadaRoteiro {
  std::optional<Decimal> Latitude;
  std::optional<Decimal> Longitude;
  // The member name is also the element name handed to f, so both keep this spelling. The position
  // is an explicit number and does not depend on the order of the vector.
  std::optional<int> Orderm;

  static constexpr const char* nomeTipo = "CoordenadaRoteiro";
  template <class F>
  void campos(F&& f) {
    // Plain coordinates: a route point left unset goes out as 0 and 0 and would still be read as a
    // point, so set both before adding one to Coordenadas.
    f("Latitude", TipoCampo::Decimal, Ocorrencia::Simples, this->Latitude);
    f("Longitude", TipoCampo::Decimal, Ocorrencia::Simples, this->Longitude);
    f("Orderm", TipoCampo::Int, Ocorrencia::Simples, this->Orderm);
  }
};

struct Indicadores {
  std::optional<int> TripId;
  // Decimals arrive as text. Arithmetic or ordering on them needs a conversion first, since as
  // text "9.5" sorts after "10".
  std::optional<Decimal> EfetividadeNF;
  std::optional<Decimal> Devolucao;
  std::optional<Decimal> Reentrega;
  std::optional<Decimal> ViagensAprovadasFrio;
  std::optional<Decimal> Homologacao;
  std::optional<Decimal> Largada;
  std::optional<QString> Motivo;

  static constexpr const char* nomeTipo = "Indicadores";
  template <class F>
  void campos(F&& f) {
    f("TripId", TipoCampo::Int, Ocorrencia::Simples, this->TripId);
    f("EfetividadeNF", TipoCampo::Decimal, Ocorrencia::Simples, this->EfetividadeNF);
    f("Devolucao", TipoCampo::Decimal, Ocorrencia::Simples, this->Devolucao);
    f("Reentrega", TipoCampo::Decimal, Ocorrencia::Simples, this->Reentrega);
    f("ViagensAprovadasFrio", TipoCampo::Decimal, Ocorrencia::Simples, this->ViagensAprovadasFrio);
    f("Homologacao", TipoCampo::Decimal, Ocorrencia::Simples, this->Homologacao);
    f("Largada", TipoCampo::Decimal, Ocorrencia::Simples, this->Largada);
    f("Motivo", TipoCampo::Texto, Ocorrencia::Opcional, this->Motivo);
  }
};

struct RoteiroViagem {
  std::optional<QString> Identificador;
  std::optional<QString> Placa;
  // The points have their own type with only position and order, so the stops of a Viagem cannot
  // be passed as a route.
  std::optional<std::vector<CoordenadaRoteiro>> Coordenadas;
  std::optional<QString> Observacoes;

  static constexpr const char* nomeTipo = "RoteiroViagem";
  template <class F>
  void campos(F&& f) {
    f("Identificador", TipoCampo::Texto, Ocorrencia::Opcional, this->Identificador);
    f("Placa", TipoCampo::Texto, Ocorrencia::Opcional, this->Placa);
    f("Coordenadas", TipoCampo::Lista, Ocorrencia::Opcional, this->Coordenadas);
    f("Observacoes", TipoCampo::Texto, Ocorrencia::Opcional, this->Observacoes);
  }
};

// The planned stop is a separate message, not a smaller Entrega: it refers to its client by
// CodigoCliente and carries totals, and it has no list of invoices.
struct EntregaPlanejada {
  std::optional<int> Id;
  std::optional<QDateTime> DataCriacao;
  std::optional<QString> CodigoCliente;
  std::optional<int> IdReferencia;
  std::optional<Decimal> PesoTotal;
  std::optional<Decimal> PesoLiquidoTotal;
  std::optional<Decimal> CubagemTotal;
  std::optional<Decimal> ValorTotal;
  std::optional<int> QtdCaixas;
  // A full Int here, while Entrega::Sequencia is a short, so a planned sequence above 32767 would
  // not fit when copied to a real stop.
  std::optional<int> Sequencia;
  std::optional<QString> Observacoes;
  std::optional<int> Status;
  std::optional<QDateTime> EstimativaInicio;
  std::optional<QDateTime> EstimativaFim;

  static constexpr const char* nomeTipo = "EntregaPlanejada";
  template <class F>
  void campos(F&& f) {
    f("Id", TipoCampo::Int, Ocorrencia::Simples, this->Id);
    f("DataCriacao", TipoCampo::DataHora, Ocorrencia::Simples, this->DataCriacao);
    f("CodigoCliente", TipoCampo::Texto, Ocorrencia::Opcional, this->CodigoCliente);
    f("IdReferencia", TipoCampo::Int, Ocorrencia::Simples, this->IdReferencia);
    // The totals are plain, so unset ones go out as 0. The matching figures of Entrega are
    // nillable and go out as nil.
    f("PesoTotal", TipoCampo::Decimal, Ocorrencia::Simples, this->PesoTotal);
    f("PesoLiquidoTotal", TipoCampo::Decimal, Ocorrencia::Simples, this->PesoLiquidoTotal);
    f("CubagemTotal", TipoCampo::Decimal, Ocorrencia::Simples, this->CubagemTotal);
    f("ValorTotal", TipoCampo::Decimal, Ocorrencia::Simples, this->ValorTotal);
    f("QtdCaixas", TipoCampo::Int, Ocorrencia::Simples, this->QtdCaixas);
    f("Sequencia", TipoCampo::Int, Ocorrencia::Simples, this->Sequencia);
    f("Observacoes", TipoCampo::Texto, Ocorrencia::Opcional, this->Observacoes);
    f("Status", TipoCampo::Int, Ocorrencia::Simples, this->Status);
    f("EstimativaInicio", TipoCampo::DataHora, Ocorrencia::Simples, this->EstimativaInicio);
    f("EstimativaFim", TipoCampo::DataHora, Ocorrencia::Simples, this->EstimativaFim);
  }
};

// The planned counterpart of Viagem, with integer keys and statuses of its own. The two share no
// base, so moving from a plan to a trip is a copy field by field.
struct ViagemPlanejada {
  std::optional<int> Id;
  std::optional<QString> Identificador;
  std::optional<QDateTime> DataCriacao;
  std::optional<QDateTime> DataEstimada;
  std::optional<QString> CodigoRota;
  std::optional<int> IdVeiculo;
  std::optional<Decimal> PesoTotal;
  std::optional<Decimal> PesoLiquidoTotal;
  std::optional<Decimal> CubagemTotal;
  std::optional<Decimal> ValorTotal;
  std::optional<int> QtdCaixas;
  // A count kept next to the list Entregas. Nothing here derives it from the vector's size, so
  // whoever fills the trip sets both.
  std::optional<int> QtdEntregas;
  std::optional<QDateTime> DataConfirmacao;
  std::optional<QString> Observacoes;
  std::optional<int> IdEmbarcador;
  std::optional<int> IdUnidade;
  std::optional<int> IdCooperativa;
  std::optional<int> IdTransportadora;
  std::optional<int> Status;
  std::optional<QString> Placa;
  std::optional<QString> CNPJUnidade;
  std::optional<QString> OrdemEmbarque;
  std::optional<QString> Doca;
  std::optional<std::vector<EntregaPlanejada>> Entregas;

  static constexpr const char* nomeTipo = "ViagemPlanejada";
  template <class F>
  void campos(F&& f) {
    f("Id", TipoCampo::Int, Ocorrencia::Simples, this->Id);
    f("Identificador", TipoCampo::Texto, Ocorrencia::Opcional, this->Identificador);
    f("DataCriacao", TipoCampo::DataHora, Ocorrencia::Simples, this->DataCriacao);
    f("DataEstimada", TipoCampo::DataHora, Ocorrencia::Simples, this->DataEstimada);
    f("CodigoRota", TipoCampo::Texto, Ocorrencia::Opcional, this->CodigoRota);
    f("IdVeiculo", TipoCampo::Int, Ocorrencia::Simples, this->IdVeiculo);
    f("PesoTotal", TipoCampo::Decimal, Ocorrencia::Simples, this->PesoTotal);
    f("PesoLiquidoTotal", TipoCampo::Decimal, Ocorrencia::Simples, this->PesoLiquidoTotal);
    f("CubagemTotal", TipoCampo::Decimal, Ocorrencia::Simples, this->CubagemTotal);
    f("ValorTotal", TipoCampo::Decimal, Ocorrencia::Simples, this->ValorTotal);
    f("QtdCaixas", TipoCampo::Int, Ocorrencia::Simples, this->QtdCaixas);
    f("QtdEntregas", TipoCampo::Int, Ocorrencia::Simples, this->QtdEntregas);
    // The only nillable date-time of this message: a plan not yet confirmed goes out with nil,
    // while DataCriacao and DataEstimada have no such form.
    f("DataConfirmacao", TipoCampo::DataHora, Ocorrencia::Anulavel, this->DataConfirmacao);
    f("Observacoes", TipoCampo::Texto, Ocorrencia::Opcional, this->Observacoes);
    // These four keys are Anulavel but IdVeiculo above is Simples. For an unset integer both lead
    // to 0 on the wire.
    f("IdEmbarcador", TipoCampo::Int, Ocorrencia::Anulavel, this->IdEmbarcador);
    f("IdUnidade", TipoCampo::Int, Ocorrencia::Anulavel, this->IdUnidade);
    f("IdCooperativa", TipoCampo::Int, Ocorrencia::Anulavel, this->IdCooperativa);
    f("IdTransportadora", TipoCampo::Int, Ocorrencia::Anulavel, this->IdTransportadora);
    f("Status", TipoCampo::Int, Ocorrencia::Simples, this->Status);
    f("Placa", TipoCampo::Texto, Ocorrencia::Opcional, this->Placa);
    f("CNPJUnidade", TipoCampo::Texto, Ocorrencia::Opcional, this->CNPJUnidade);
    f("OrdemEmbarque", TipoCampo::Texto, Ocorrencia::Opcional, this->OrdemEmbarque);
    f("Doca", TipoCampo::Texto, Ocorrencia::Opcional, this->Doca);
    f("Entregas", TipoCampo::Lista, Ocorrencia::Opcional, this->Entregas);
  }
};

struct StatusVeiculo2 {
  std::optional<QString> Placa;
  std::optional<QString> Status;
  // The status comes as a text and as a number. In Produto and ViagemPlanejada the field called
  // Status is itself the integer, so the same name does not mean the same type.
  std::optional<int> CodigoStatus;

  static constexpr const char* nomeTipo = "StatusVeiculo";
  template <class F>
  void campos(F&& f) {
    f("Placa", TipoCampo::Texto, Ocorrencia::Opcional, this->Placa);
    f("Status", TipoCampo::Texto, Ocorrencia::Opcional, this->Status);
    f("CodigoStatus", TipoCampo::Int, Ocorrencia::Simples, this->CodigoStatus);
  }
};
// The common result of RetornarStatusVeiculo and ConsultarPlacaDisponivel, so the type alone does
// not tell which question was answered.
struct StatusVeiculo : StatusVeiculo2 {};

struct NotaEntregue {
  std::optional<QString> Identificador;
  std::optional<int> IdViagem;
  std::optional<QString> Placa;
  // A text with the name of a message type. Inside this struct NotaFiscal means the member, and
  // the struct of that name is reached as ravex::NotaFiscal.
  std::optional<QString> NotaFiscal;
  std::optional<int> Serie;
  std::optional<QDateTime> InicioEntrega;
  std::optional<QDateTime> ConclusaoEntrega;
  // An answer without this element leaves the optional empty, which a caller can keep apart from a
  // reported false.
  std::optional<bool> EntregaManual;
  std::optional<int> IdOperador;
  std::optional<QString> Operador;

  static constexpr const char* nomeTipo = "NotaEntregue";
  template <class F>
  void campos(F&& f) {
    f("Identificador", TipoCampo::Texto, Ocorrencia::Opcional, this->Identificador);
    f("IdViagem", TipoCampo::Int, Ocorrencia::Simples, this->IdViagem);
    f("Placa", TipoCampo::Texto, Ocorrencia::Opcional, this->Placa);
    f("NotaFiscal", TipoCampo::Texto, Ocorrencia::Opcional, this->NotaFiscal);
    f("Serie", TipoCampo::Int, Ocorrencia::Simples, this->Serie);
    f("InicioEntrega", TipoCampo::DataHora, Ocorrencia::Simples, this->InicioEntrega);
    f("ConclusaoEntrega", TipoCampo::DataHora, Ocorrencia::Simples, this->ConclusaoEntrega);
    f("EntregaManual", TipoCampo::Booleano, Ocorrencia::Simples, this->EntregaManual);
    f("IdOperador", TipoCampo::Int, Ocorrencia::Simples, this->IdOperador);
    f("Operador", TipoCampo::Texto, Ocorrencia::Opcional, this->Operador);
  }
};

// Close to ItemAnomalia but not the same: it adds value and volume and has no reason, sector or
// area of its own. The reason stands once, in RetornoDevolucao.
struct ItemDevolucao {
  std::optional<QString> Codigo;
  std::optional<Decimal> QtdeDevolvida;
  std::optional<Decimal> ValorDevolvido;
  std::optional<Decimal> PesoBrutoDevolvido;
  std::optional<Decimal> PesoLiquidoDevolvido;
  std::optional<Decimal> CubagemDevolida;
  std::optional<QString> NFDevolucao;
  std::optional<QString> SerieNFDevolucao;

  static constexpr const char* nomeTipo = "ItemDevolucao";
  template <class F>
  void campos(F&& f) {
    f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, this->Codigo);
    f("QtdeDevolvida", TipoCampo::Decimal, Ocorrencia::Anulavel, this->QtdeDevolvida);
    f("ValorDevolvido", TipoCampo::Decimal, Ocorrencia::Anulavel, this->ValorDevolvido);
    f("PesoBrutoDevolvido", TipoCampo::Decimal, Ocorrencia::Anulavel, this->PesoBrutoDevolvido);
    f("PesoLiquidoDevolvido", TipoCampo::Decimal, Ocorrencia::Anulavel, this->PesoLiquidoDevolvido);
    f("CubagemDevolida", TipoCampo::Decimal, Ocorrencia::Anulavel, this->CubagemDevolida);
    f("NFDevolucao", TipoCampo::Texto, Ocorrencia::Opcional, this->NFDevolucao);
    f("SerieNFDevolucao", TipoCampo::Texto, Ocorrencia::Opcional, this->SerieNFDevolucao);
  }
};

// One returned invoice from RetornarViagemDevolucao. The trip appears twice, as the text
// NumeroViagem and as the integer IdViagem, and either may be empty after reading.
struct RetornoDevolucao {
  std::optional<int> TipoRetorno;
  std::optional<QString> SenhaControle;
  std::optional<QString> CodigoMotivo;
  std::optional<QString> Motivo;
  std::optional<QString> NumeroViagem;
  std::optional<QString> CNPJUnidade;
  std::optional<QString> NumeroNF;
  std::optional<QString> Placa;
  std::optional<int> IdViagem;
  std::optional<std::vector<ItemDevolucao>> ItensDevolvidos;

  static constexpr const char* nomeTipo = "RetornoDevolucao";
  template <class F>
  void campos(F&& f) {
    f("TipoRetorno", TipoCampo::Int, Ocorrencia::Simples, this->TipoRetorno);
    f("SenhaControle", TipoCampo::Texto, Ocorrencia::Opcional, this->SenhaControle);
    f("CodigoMotivo", TipoCampo::Texto, Ocorrencia::Opcional, this->CodigoMotivo);
    f("Motivo", TipoCampo::Texto, Ocorrencia::Opcional, this->Motivo);
    f("NumeroViagem", TipoCampo::Texto, Ocorrencia::Opcional, this->NumeroViagem);
    f("CNPJUnidade", TipoCampo::Texto, Ocorrencia::Opcional, this->CNPJUnidade);
    f("NumeroNF", TipoCampo::Texto, Ocorrencia::Opcional, this->NumeroNF);
    f("Placa", TipoCampo::Texto, Ocorrencia::Opcional, this->Placa);
    f("IdViagem", TipoCampo::Int, Ocorrencia::Simples, this->IdViagem);
    f("ItensDevolvidos", TipoCampo::Lista, Ocorrencia::Opcional, this->ItensDevolvidos);
  }
};

// One shape for four roles. The message itself does not say which role is meant; that lies in the
// operation called and in the element name its parameter gives.
struct Pessoa {
  std::optional<QString> Cargo;
  std::optional<QString> Celular;
  std::optional<QString> Codigo;
  std::optional<QString> Email;
  std::optional<QString> Fone;
  std::optional<QString> Nome;

  static constexpr const char* nomeTipo = "Pessoa";
  template <class F>
  void campos(F&& f) {
    f("Cargo", TipoCampo::Texto, Ocorrencia::Opcional, this->Cargo);
    f("Celular", TipoCampo::Texto, Ocorrencia::Opcional, this->Celular);
    f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, this->Codigo);
    f("Email", TipoCampo::Texto, Ocorrencia::Opcional, this->Email);
    f("Fone", TipoCampo::Texto, Ocorrencia::Opcional, this->Fone);
    f("Nome", TipoCampo::Texto, Ocorrencia::Opcional, this->Nome);
  }
};

struct Motorista {
  std::optional<QString> Apelido;
  std::optional<QString> Nome;
  std::optional<QString> Endereco;
  std::optional<QString> Complemento;
  std::optional<QString> Cep;
  std::optional<QString> Cidade;
  std::optional<QString> Estado;
  std::optional<QString> RG;
  std::optional<QString> CPF;
  std::optional<QString> CNH;
  std::optional<QString> Categoria;
  std::optional<QString> TelefoneCasa;
  std::optional<QString> Celular;
  std::optional<QString> Email;
  // The date-times of this message are nillable, so a driver still employed goes out with
  // DataDemissao as nil instead of a made-up date.
  std::optional<QDateTime> DataAdmissao;
  std::optional<QDateTime> DataDemissao;
  // Unset is sent as false, so a driver record on which this was forgotten reports the driver as
  // inactive.
  std::optional<bool> Ativo;
  std::optional<QDateTime> LicencaMotoristaVencimento;
  std::optional<QDateTime> DataLicenca;
  std::optional<QString> NomePai;
  std::optional<QString> NomeMae;
  // A plain integer without a unit in its name or type; unset, it goes out as 0.
  std::optional<int> TempoServico;
  std::optional<QDateTime> DataValidadeCNH;
  std::optional<QString> TelefoneTrabalho;

  static constexpr const char* nomeTipo = "Motorista";
  template <class F>
  void campos(F&& f) {
    f("Apelido", TipoCampo::Texto, Ocorrencia::Opcional, this->Apelido);
    f("Nome", TipoCampo::Texto, Ocorrencia::Opcional, this->Nome);
    f("Endereco", TipoCampo::Texto, Ocorrencia::Opcional, this->Endereco);
    f("Complemento", TipoCampo::Texto, Ocorrencia::Opcional, this->Complemento);
    f("Cep", TipoCampo::Texto, Ocorrencia::Opcional, this->Cep);
    f("Cidade", TipoCampo::Texto, Ocorrencia::Opcional, this->Cidade);
    f("Estado", TipoCampo::Texto, Ocorrencia::Opcional, this->Estado);
    f("RG", TipoCampo::Texto, Ocorrencia::Opcional, this->RG);
    f("CPF", TipoCampo::Texto, Ocorrencia::Opcional, this->CPF);
    f("CNH", TipoCampo::Texto, Ocorrencia::Opcional, this->CNH);
    f("Categoria", TipoCampo::Texto, Ocorrencia::Opcional, this->Categoria);
    f("TelefoneCasa", TipoCampo::Texto, Ocorrencia::Opcional, this->TelefoneCasa);
    f("Celular", TipoCampo::Texto, Ocorrencia::Opcional, this->Celular);
    f("Email", TipoCampo::Texto, Ocorrencia::Opcional, this->Email);
    f("DataAdmissao", TipoCampo::DataHora, Ocorrencia::Anulavel, this->DataAdmissao);
    f("DataDemissao", TipoCampo::DataHora, Ocorrencia::Anulavel, this->DataDemissao);
    f("Ativo", TipoCampo::Booleano, Ocorrencia::Simples, this->Ativo);
    f("LicencaMotoristaVencimento", TipoCampo::DataHora, Ocorrencia::Anulavel,
      this->LicencaMotoristaVencimento);
    f("DataLicenca", TipoCampo::DataHora, Ocorrencia::Anulavel, this->DataLicenca);
    f("NomePai", TipoCampo::Texto, Ocorrencia::Opcional, this->NomePai);
    f("NomeMae", TipoCampo::Texto, Ocorrencia::Opcional, this->NomeMae);
    f("TempoServico", TipoCampo::Int, Ocorrencia::Simples, this->TempoServico);
    f("DataValidadeCNH", TipoCampo::DataHora, Ocorrencia::Anulavel, this->DataValidadeCNH);
    f("TelefoneTrabalho", TipoCampo::Texto, Ocorrencia::Opcional, this->TelefoneTrabalho);
  }
};

// The coordinates come first on the wire, before the name, as the order of campos below gives
// them.
struct Cliente {
  // Plain, so a client without known coordinates goes out at 0 and 0. The nil form that Entrega
  // has for this case does not exist here.
  std::optional<Decimal> Latitude;
  std::optional<Decimal> Longitude;
  std::optional<QString> Nome;
  std::optional<QString> Cidade;
  std::optional<QString> Codigo;
  std::optional<QString> Endereco;
  std::optional<QString> Email;
  std::optional<QString> Telefone;
  std::optional<QString> Cep;
  std::optional<QString> Bairro;

  static constexpr const char* nomeTipo = "Cliente";
  template <class F>
  void campos(F&& f) {
    f("Latitude", TipoCampo::Decimal, Ocorrencia::Simples, this->Latitude);
    f("Longitude", TipoCampo::Decimal, Ocorrencia::Simples, this->Longitude);
    f("Nome", TipoCampo::Texto, Ocorrencia::Opcional, this->Nome);
    f("Cidade", TipoCampo::Texto, Ocorrencia::Opcional, this->Cidade);
    f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, this->Codigo);
    f("Endereco", TipoCampo::Texto, Ocorrencia::Opcional, this->Endereco);
    f("Email", TipoCampo::Texto, Ocorrencia::Opcional, this->Email);
    f("Telefone", TipoCampo::Texto, Ocorrencia::Opcional, this->Telefone);
    f("Cep", TipoCampo::Texto, Ocorrencia::Opcional, this->Cep);
    f("Bairro", TipoCampo::Texto, Ocorrencia::Opcional, this->Bairro);
  }
};

struct Transportadora {
  std::optional<QString> Nome;
  std::optional<QString> NomeFantasia;
  std::optional<QString> CNPJ;
  std::optional<QString> Endereco;
  std::optional<QString> Complemento;
  std::optional<QString> CEP;
  std::optional<QString> Cidade;
  std::optional<QString> Estado;
  std::optional<QString> Fone;
  std::optional<QString> Fax;
  std::optional<QString> Celular;
  std::optional<QString> Fone2;
  std::optional<QString> Email;
  std::optional<QString> Skype;
  std::optional<QString> Email2;
  std::optional<QString> EmailsPanico;
  std::optional<QString> Observacoes;
  std::optional<QString> Website;
  // A flag here, whereas Unidade in Item and Produto is a text. Unset, both flags go out as false.
  std::optional<bool> Unidade;
  std::optional<bool> Cooperativa;

  static constexpr const char* nomeTipo = "Transportadora";
  template <class F>
  void campos(F&& f) {
    f("Nome", TipoCampo::Texto, Ocorrencia::Opcional, this->Nome);
    f("NomeFantasia", TipoCampo::Texto, Ocorrencia::Opcional, this->NomeFantasia);
    f("CNPJ", TipoCampo::Texto, Ocorrencia::Opcional, this->CNPJ);
    f("Endereco", TipoCampo::Texto, Ocorrencia::Opcional, this->Endereco);
    f("Complemento", TipoCampo::Texto, Ocorrencia::Opcional, this->Complemento);
    f("CEP", TipoCampo::Texto, Ocorrencia::Opcional, this->CEP);
    f("Cidade", TipoCampo::Texto, Ocorrencia::Opcional, this->Cidade);
    f("Estado", TipoCampo::Texto, Ocorrencia::Opcional, this->Estado);
    f("Fone", TipoCampo::Texto, Ocorrencia::Opcional, this->Fone);
    f("Fax", TipoCampo::Texto, Ocorrencia::Opcional, this->Fax);
    f("Celular", TipoCampo::Texto, Ocorrencia::Opcional, this->Celular);
    f("Fone2", TipoCampo::Texto, Ocorrencia::Opcional, this->Fone2);
    f("Email", TipoCampo::Texto, Ocorrencia::Opcional, this->Email);
    f("Skype", TipoCampo::Texto, Ocorrencia::Opcional, this->Skype);
    f("Email2", TipoCampo::Texto, Ocorrencia::Opcional, this->Email2);
    f("EmailsPanico", TipoCampo::Texto, Ocorrencia::Opcional, this->EmailsPanico);
    f("Observacoes", TipoCampo::Texto, Ocorrencia::Opcional, this->Observacoes);
    f("Website", TipoCampo::Texto, Ocorrencia::Opcional, this->Website);
    f("Unidade", TipoCampo::Booleano, Ocorrencia::Simples, this->Unidade);
    f("Cooperativa", TipoCampo::Booleano, Ocorrencia::Simples, this->Cooperativa);
  }
};

struct Produto {
  std::optional<QString> Codigo;
  std::optional<QString> Descricao;
  // Nillable, unlike the plain weights of Item, so an unknown product weight is sent as nil and
  // not as 0.
  std::optional<Decimal> Peso;
  std::optional<Decimal> Cubagem;
  std::optional<Decimal> Valor;
  std::optional<QString> Unidade;
  // Plain: a product whose Status was not set goes out with status 0, whatever that value means to
  // the service.
  std::optional<int> Status;

  static constexpr const char* nomeTipo = "Produto";
  template <class F>
  void campos(F&& f) {
    f("Codigo", TipoCampo::Texto, Ocorrencia::Opcional, this->Codigo);
    f("Descricao", TipoCampo::Texto, Ocorrencia::Opcional, this->Descricao);
    f("Peso", TipoCampo::Decimal, Ocorrencia::Anulavel, this->Peso);
    f("Cubagem", TipoCampo::Decimal, Ocorrencia::Anulavel, this->Cubagem);
    f("Valor", TipoCampo::Decimal, Ocorrencia::Anulavel, this->Valor);
    f("Unidade", TipoCampo::Texto, Ocorrencia::Opcional, this->Unidade);
    f("Status", TipoCampo::Int, Ocorrencia::Simples, this->Status);
  }
};

// The service's list types.
using ArrayOfEntrega = std::vector<Entrega>;
using ArrayOfTable1 = std::vector<Table1>;
using ArrayOfDestinatarioProgramacao = std::vector<DestinatarioProgramacao>;
using ArrayOfAnomalia = std::vector<Anomalia>;
using ArrayOfAnomalia2 = ArrayOfAnomalia;
using ArrayOfItemAnomalia = std::vector<ItemAnomalia>;
using ArrayOfCoordenadaRoteiro = std::vector<CoordenadaRoteiro>;
using ArrayOfEntregaPlanejada = std::vector<EntregaPlanejada>;
using ArrayOfNotaEntregue = std::vector<NotaEntregue>;
using ArrayOfNotaEntregue2 = ArrayOfNotaEntregue;
using ArrayOfIndicadores = std::vector<Indicadores>;
using ArrayOfNotaFiscal = std::vector<NotaFiscal>;
using ArrayOfItem = std::vector<Item>;
using ArrayOfItemDevolucao = std::vector<ItemDevolucao>;
using ArrayOfRetornoDevolucao = std::vector<RetornoDevolucao>;
using ArrayOfRetornoDevolucao2 = ArrayOfRetornoDevolucao;

// The wire text of a date-time: "yyyy-MM-ddThh:mm:ss.zzzZ" of the value as it stands.
QString TextoDataHoraSoap(const QDateTime& valor);

// What a call failed with: the transport's text, the HTTP status, the fault's
// faultstring or what was wrong with the answer. Never holds the password.
class FalhaSoap : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An aggregate with three texts in a row: in a braced initialiser two swapped values still
// compile, so the order of address, namespace and result element matters.
struct ConfiguracaoSoap {
  QString endereco;           // the endpoint (WEB_SERVICE_URL)
  // Serves both directions: the request is written in it, and an answer whose response element
  // lies in another namespace is rejected, so it has to match character by character.
  QString namespaceAlvo;      // the service's target namespace
  // One value for the whole client. Left empty, the name follows the operation:
  // ImportarViagemResult for ImportarViagem, CancelarViagemResult for CancelarViagem. A fixed name
  // cannot vary like that between the operations.
  QString elementoResultado;  // the result element's name; empty: operation + "Result"
  // Evaluated when a configuration object is built without timeouts of its own, not at each call.
  // A client keeps its copy, so a later change of the environment does not reach it.
  net::Timeouts timeouts = net::Timeouts::fromEnvironment("ZORVA_VIAGEM_SOAP", {10000, 60000});
};

// The request envelopes, as they go on the wire.
QByteArray EnvelopeImportarViagem(const QString& ns, const QString& login, const QString& senha,
                                  Viagem& viagem);
// idViagem is a plain int and so has no unset state: a trip known only by its text identifier
// still needs some number here. The texts around it are not told apart by the compiler, so a
// swapped login and password, or identifier and CNPJ, would compile.
QByteArray EnvelopeCancelarViagem(const QString& ns, const QString& login, const QString& senha,
                                  int idViagem, const QString& identificador, const QString& cnpj,
                                  const QString& anomalia);
// The faultstring of a SOAP 1.1 fault envelope (its faultcode when it has none); nothing
// when the text is no fault envelope.
std::optional<QString> TextoFault(const QByteArray& corpo);
// Reads the answer of an operation into its result type T (a message type, or a list of
// one: the result element holds one element per item, named after the item's type), or
// FalhaSoap for a SOAP fault (its faultstring), an envelope that is not SOAP 1.1, a
// response outside the namespace, a missing result element, a value that does not fit
// its field's type or a text that is no XML. A field absent from the answer, or sent nil,
// holds no value.
template <class T>
T LeResposta(const QByteArray& corpo, const QString& ns, const QString& operacao,
             const QString& elementoResultado);
// The same for an operation without a result (GravarLog): only its response element.
void LeRespostaVazia(const QByteArray& corpo, const QString& ns, const QString& operacao);
// The answer of ImportarViagem and CancelarViagem.
Retorno LeRetorno(const QByteArray& corpo, const QString& ns, const QString& operacao,
                  const QString& elementoResultado);

// The service client (GetSiviraFullWebServiceSoap with the configured address). The
// password travels in the body, so it is sent only over https, or to this machine. Every
// operation is one synchronous POST, its SOAP action the namespace + "/" + its name; the
// arguments follow Login and Senha in the order given, each named after its parameter.
class SiviraFullWebServiceSoap {
 public:
  // Explicit, so a configuration is not turned into a client by accident where a client is
  // expected. The configuration is taken by value, and changing the caller's object afterwards has
  // no effect on the client.
  explicit SiviraFullWebServiceSoap(ConfiguracaoSoap c);

  // The parameter names double as element names on the wire, which is why their case is mixed and
  // one of them has the name of its type. Renaming one is a change of the message, not a tidy-up.
  sgrAdicionarProgramacaoResult sgrImportarProgramacao(const QString& Login, const QString& Senha,
                                                       const QString& CNPJUnidade, int IdUnidade,
                                                       const programacao& programacao);
  // Same parameters and result type as sgrImportarProgramacao. The two differ in the operation
  // name, which also goes into the SOAP action and the names of the request and response elements.
  sgrAdicionarProgramacaoResult sgrAdicionarProgramacao(const QString& Login, const QString& Senha,
                                                        const QString& CNPJUnidade, int IdUnidade,
                                                        const programacao& programacao);
  // Four texts follow IdUnidade, and the compiler cannot tell them apart, so check a call against
  // this order: booking, reason code, detail, e-mail.
  sgrCancelaProgramacaoResult sgrCancelaProgramacao(const QString& Login, const QString& Senha,
                                                    const QString& CNPJUnidade, int IdUnidade,
                                                    const QString& cdProgramacao,
                                                    const QString& cdMotivoCancelaProg,
                                                    const QString& dsDetalhamentoCancela,
                                                    const QString& dsEmail);
  sgrEditarProgramacaoResult sgrEditarProgramacao(const QString& Login, const QString& Senha,
                                                  const QString& CNPJUnidade, int IdUnidade,
                                                  const programacao& programacao);
  // Inside the class this name means the method, so the struct of the same name needs ravex::
  // there. The dates are sent with their clock reading unchanged and marked UTC: 14:30 goes out as
  // 14:30Z, whatever the zone of the value passed.
  sgrRetornaReservasClienteResult sgrRetornaReservasCliente(
      const QString& Login, const QString& Senha, const QString& CNPJUnidade, int IdUnidade,
      const QDateTime& dtInicial, const QDateTime& dtFinal);
  // Sends credentials alone. No session or token is kept from it in the class, as each other
  // operation takes login and password again.
  Retorno Autenticar(const QString& Login, const QString& Senha);
  // The trip is a non-const reference because walking it with campos needs a modifiable object. A
  // temporary or a const Viagem is therefore not accepted; keep the trip in a variable.
  Retorno ImportarViagem(const QString& Login, const QString& Senha, Viagem& viagem);
  // This and the next three methods send the same Pessoa. What tells the roles apart is the
  // operation and the argument's element name: Vendedor, Gerente, Supervisor or Promotor.
  Retorno ImportarVendedor(const QString& Login, const QString& Senha, const Pessoa& Vendedor);
  Retorno ImportarGerente(const QString& Login, const QString& Senha, const Pessoa& Gerente);
  Retorno ImportarSupervisor(const QString& Login, const QString& Senha, const Pessoa& Supervisor);
  Retorno ImportarPromotor(const QString& Login, const QString& Senha, const Pessoa& Promotor);
  Retorno ImportarMotorista(const QString& Login, const QString& Senha, const Motorista& Motorista);
  // Returns nothing because the answer has no result element; a failure still shows as a
  // FalhaSoap, so a caller for whom the log is secondary has to catch it.
  void GravarLog(const QString& Login, const QString& Senha, const QString& Texto,
                 const QString& Arquivo);
  Retorno ImportarCliente(const QString& Login, const QString& Senha, const Cliente& Cliente);
  Retorno ImportarTransportadora(const QString& Login, const QString& Senha,
                                 const Transportadora& Transportadora);
  Retorno ImportarProduto(const QString& Login, const QString& Senha, const Produto& Produto);
  // The two flags and the period follow each other, and bool and int convert into one another
  // silently, so a call with the arguments in another order may compile. viagemFechadas and
  // viagensCanceladas keep their spelling as they name the elements.
  std::vector<RetornoDevolucao> RetornarViagemDevolucao(const QString& Login, const QString& Senha,
                                                        const QString& CNPJEmissor,
                                                        bool viagemFechadas, bool viagensCanceladas,
                                                        int periodoHoras);
  // Mirrors the order of EnvelopeCancelarViagem. A partner's refusal that comes as a normal answer
  // is in the Retorno returned, while a fault or an unreadable answer is thrown, so a caller has
  // to look at both.
  Retorno CancelarViagem(const QString& Login, const QString& Senha, int IdViagem,
                         const QString& Identificador, const QString& Cnpj,
                         const QString& Anomalia);
  // TipoRetorno is a text here, although the fields of that name in Anomalia and RetornoDevolucao
  // are integers. The period is two adjacent date-times, start first; swapped, they would still
  // compile.
  std::vector<Indicadores> ConsultaIndicadores(const QString& Login, const QString& Senha,
                                               int IdUnidade, const QString& TipoRetorno,
                                               const QString& CNPJTransportadora,
                                               const QDateTime& InicioPeriodo,
                                               const QDateTime& FimPeriodo);
  Retorno ImportarRoteiroViagem(const QString& Login, const QString& Senha,
                                const RoteiroViagem& Roteiro);
  // Takes the same filter as RetornarViagemDevolucao but returns another message, so the two
  // results cannot stand in for each other.
  std::vector<Anomalia> RetornarAnomalias(const QString& Login, const QString& Senha,
                                          const QString& CNPJEmissor, bool viagemFechadas,
                                          bool viagensCanceladas, int periodoHoras);
  // Has no flag for cancelled trips, unlike the two similar queries, so periodoHoras comes
  // directly after viagemFechadas.
  std::vector<NotaEntregue> RetornarNFsEntregues(const QString& Login, const QString& Senha,
                                                 const QString& CNPJEmissor, bool viagemFechadas,
                                                 int periodoHoras);
  StatusVeiculo RetornarStatusVeiculo(const QString& Login, const QString& Senha,
                                      const QString& Placa);
  StatusVeiculo ConsultarPlacaDisponivel(const QString& Login, const QString& Senha,
                                         const QString& Placa);
  // Takes the trip as const, unlike ImportarViagem, so this one also accepts a temporary. The
  // element is called Viagem here and viagem there, and XML treats those as two names.
  Retorno ImportarViagemFaturada(const QString& Login, const QString& Senha, const Viagem& Viagem);
  Retorno ImportarViagemPlanejada(const QString& Login, const QString& Senha,
                                  const ViagemPlanejada& ViagemPlanejada);
  // Has no Cnpj parameter, in contrast to CancelarViagem, so the text after Identificador is
  // already Anomalia. Copying a call from one to the other shifts the arguments.
  Retorno CancelarViagemPlanejada(const QString& Login, const QString& Senha, int IdViagem,
                                  const QString& Identificador, const QString& Anomalia);

 private:
  // Posts the envelope and gives back the body of a successful answer.
  QByteArray posta(const QString& operacao, const QByteArray& envelope);
  // T occurs only in the return type and cannot be deduced, so a call names it, as in
  // chama<Retorno>. For a query it is the vector type, for example std::vector<Indicadores>.
  template <class T>
  T chama(const QString& operacao, const QByteArray& envelope);

  // Declared before the HTTP client and therefore initialised before it, whatever order a
  // constructor lists them in, so the client can be built from the configured timeouts. Reversing
  // the two members would break such use.
  ConfiguracaoSoap c_;
  // One HTTP client serves all calls of the object, which is why posta and the operations are not
  // const. The class has no lock of its own, so threads that share an object share this member
  // without any ordering from here.
  net::HttpClient http_;
};

}  // namespace ravex
