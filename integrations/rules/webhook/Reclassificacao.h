#pragma once

// The reclassification webhook: tells the partner that the products of a document were
// reclassified from one product code to another. The document's header and its
// origin-to-destination product pairs are read on the shared session, and one JSON
// document is posted (always by POST) to the resource "Reclassificacao" of the registry
// API "MerovantWebhooks":
//
//   {"documento":"Reclassificacao","operacao":"delete","id_integracao":15,
//    "dados":{"codigo_empresa":1,"data":"2024-05-10 00:00:00","documento":"ROM15",
//      "itens":[{"codigo_produto_origem":"1001","codigo_almoxarifado_origem":3,
//                "id_endereco_origem":" ","codigo_produto_destino":"2002",
//                "codigo_almoxarifado_destino":3,"id_endereco_destino":" ",
//                "quantidade":4,"peso":52.3}]}}
//
// The document types, each by its key: "FAT" the invoicing of a load, "OP" a cutting
// table (its production orders' product cut into its items' products), "NF" an incoming
// invoice whose goods were received as another product of a composition, "EP" a boning
// (the composition children of the weighed product, reclassified out of the stock).
// Another type has no document.

#include <QString>

#include "platform/net/HttpClient.h"
#include "platform/system/Clock.h"

namespace data {
class Session;
}

namespace webhooks {

inline constexpr const char* kApiWebhooks = "MerovantWebhooks";
inline constexpr const char* kRecursoReclassificacao = "Reclassificacao";

class TReclassificacao {
 public:
  explicit TReclassificacao(data::Session& compartilhada,
                            const sys::Clock& relogio = sys::Clock::system(),
                            net::Timeouts timeouts = {10000, 60000});
  // With the webhook log's connection given (tests).
  TReclassificacao(data::Session& compartilhada, data::Session& conexaoLog,
                   const sys::Clock& relogio, net::Timeouts timeouts);

  // Posts the document of type ATipoReclassificacao with key AId_Reclassificacao;
  // AOperacao gives the "operacao" word and the log's operation; AJsonRetorno "N" asks
  // for the webhook's status word. "OK" when the resource is not enabled or there is no
  // such document (nothing posted); "Não foi encontrado o item para a Reclassificacao
  // informada: <key>" when it has no product pair; otherwise the webhook's result or
  // the error text. Never throws.
  QString Post_Reclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao,
                               const QString& ATipoReclassificacao, const QString& AJsonRetorno);

  // The document that would be posted ("" when there is none); for tests and the log.
  QString Documento(const QString& AId_Reclassificacao, const QString& AOperacao,
                    const QString& ATipoReclassificacao, QString* semItens = nullptr);

 private:
  data::Session& compartilhada_;
  data::Session* conexaoLog_ = nullptr;
  const sys::Clock& relogio_;
  net::Timeouts timeouts_;
};

}  // namespace webhooks
