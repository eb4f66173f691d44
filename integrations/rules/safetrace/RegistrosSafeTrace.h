#pragma once

// The meat-traceability message of a shipping manifest: its sales orders, the boxes
// shipped for each and the slaughter entries the meat came from, and the text stored
// and sent. Each field is also its element's name, in this order. The text is written
// by hand, byte for byte: integers in decimal ("0" included), an empty text or list as
// an empty element "<x/>", only "&", "<" and ">" escaped, no attributes, no namespaces.

#include <QString>
#include <optional>
#include <vector>

namespace safetrace {

struct loteDesossa {
  QString inter;
};

struct caixa {
  qint32 codigoArquivo = 0;
  QString numeroPedido;
  qint64 codigoProduto = 0;
  QString nomeProduto;
  QString pesoLiquidoProduto;
  QString idCaixa;
  QString dataDesossa;
  std::optional<safetrace::loteDesossa> loteDesossa;  // a child record
  QString sifFrigorifico;
  QString numeroNota;
  QString palete;
  qint64 cnpjDestino = 0;
};

struct entrada {
  qint32 codigoArquivo = 0;
  QString numeroPedido;
  QString dataAbate;
  QString loteAbate;
  QString sequencialAbateLote;
  QString sexo;
  QString idBanda;
  qint32 qtdeDentes = 0;
  QString acabamento;
  QString pesoCarcacaQuente;
  QString dataDesossa;
  QString loteDesossa;  // a plain text here
  QString nomeQuarto;
  QString sifFrigorifico;
  QString razaosocialFrigorifico;
  qint64 cnpjFrigorifico = 0;
  QString ufFrigorifico;
  QString municipioFrigorifico;
  QString nomePropriedade;
  QString razaoSocialPropriedade;
  qint64 cnpjPropriedade = 0;
  QString ufPropriedade;
  QString nirfPropriedade;
  QString municipioPropriedade;
  QString latitudePropriedade;
  QString longitudePropriedade;
  QString CAR;
  QString codPropriedade;
  QString nfPropriedade;
  QString GTA;
  QString sifDesossa;
};

struct pedido {
  QString tipoProteina;
  QString numeroPedido;
  QString emailRetorno;
  QString sifFrigorifico;
  QString siglaWebService;
  std::vector<entrada> entradas;
  std::vector<caixa> caixas;
};

struct romaneio {
  std::vector<pedido> pedidos;
};

// The element of one record (named after its class) with its fields, appended to `saida`.
void SerializaObjetoSafeTrace(QString& saida, const romaneio& r);
void SerializaObjetoSafeTrace(QString& saida, const pedido& p);
void SerializaObjetoSafeTrace(QString& saida, const caixa& c);
void SerializaObjetoSafeTrace(QString& saida, const entrada& e);
void SerializaObjetoSafeTrace(QString& saida, const loteDesossa& l);

// The text stored and sent: "<?xml version=\"1.0\"?>" CR LF, the tree on one line, CR LF;
// the manifest's text holds its "pedidos" element, an order's its "pedido" element.
QString GeraXMLSafeTrace(const romaneio& r);
QString GeraXMLSafeTrace(const pedido& p);

}  // namespace safetrace
