/*
 * Reads SOAP requests with pugixml and builds the answers as text. Elements are matched by local
 * name, so a client may choose its own prefixes. Two services share these helpers: the scripted
 * one finds the operation in the Body and looks its result up in a map, while the accepting one
 * searches for two known operations and echoes their identifiers. Whatever they can't recognise
 * ends in a SOAP fault with status 500.
 */
#include "tests/support/FakeServicoViagem.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstring>
#include <memory>

namespace fake {

namespace {

std::string local(const char* nome) {
  const char* p = std::strchr(nome, ':');
  return p ? std::string(p + 1) : std::string(nome);
}

// Searches depth first and tests an element before its descendants, so the first match in document
// order wins. The node passed in is not tested itself; with no match the result is a null node,
// whose text reads as "".
pugi::xml_node procura(pugi::xml_node n, const std::string& nome) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (local(c.name()) == nome) return c;
    if (pugi::xml_node d = procura(c, nome)) return d;
  }
  return {};
}

std::string escapa(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '&')
      r += "&amp;";
    else if (c == '<')
      r += "&lt;";
    else if (c == '>')
      r += "&gt;";
    else
      r += c;
  }
  return r;
}

}  // namespace

// The result is inserted as raw XML, so the caller must escape the values inside it, as
// retornoSoap does. With "CancelarViagem" the elements are CancelarViagemResponse and
// CancelarViagemResult.
Resposta respostaSoap(const std::string& ns, const std::string& operacao,
                      const std::optional<std::string>& resultado) {
  Resposta r;
  r.tipo = "text/xml; charset=utf-8";
  r.corpo =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><" +
      operacao + "Response xmlns=\"" + escapa(ns) + "\">" +
      (resultado ? "<" + operacao + "Result>" + *resultado + "</" + operacao + "Result>" : "") +
      "</" + operacao + "Response></soap:Body></soap:Envelope>";
  return r;
}

Resposta retornoSoap(const std::string& ns, const std::string& operacao, int id,
                     const std::string& mensagem, const std::string& identificador) {
  return respostaSoap(ns, operacao,
                      "<Id>" + std::to_string(id) + "</Id><Mensagem>" + escapa(mensagem) +
                          "</Mensagem><Identificador>" + escapa(identificador) +
                          "</Identificador>");
}

OperacaoSoap operacaoSoap(const std::string& corpo) {
  pugi::xml_document doc;
  if (!doc.load_buffer(corpo.data(), corpo.size(), pugi::parse_default | pugi::parse_ws_pcdata))
    return {};
  const pugi::xml_node env = doc.document_element();
  if (local(env.name()) != "Envelope") return {};
  for (pugi::xml_node b = env.first_child(); b; b = b.next_sibling())
    if (b.type() == pugi::node_element && local(b.name()) == "Body")
      for (pugi::xml_node o = b.first_child(); o; o = o.next_sibling())
        if (o.type() == pugi::node_element) {
          const char* nome = o.name();
          const char* p = std::strchr(nome, ':');
          const std::string atributo =
              p ? "xmlns:" + std::string(nome, size_t(p - nome)) : std::string("xmlns");
          std::string ns;
          // Resolves the namespace as XML scoping does: for "tem:ImportarViagem" it looks for
          // "xmlns:tem" on the operation, then on the Body, then on the Envelope, and the nearest
          // declaration wins. With none, the namespace stays empty.
          for (pugi::xml_node a = o; a && a.type() == pugi::node_element; a = a.parent())
            if (const pugi::xml_attribute x = a.attribute(atributo.c_str())) {
              ns = x.value();
              break;
            }
          return {local(nome), ns};
        }
  return {};
}

// The handler owns the map, so the caller's copy may go away. A body that is no envelope has an
// empty operation name and gets the fault like any unscripted one.
void roteirizarServicoViagem(FakeManager& f,
                             std::map<std::string, std::optional<std::string>> resultados) {
  f.responder([resultados = std::move(resultados)](const Requisicao& r) {
    const OperacaoSoap o = operacaoSoap(r.corpo);
    const auto it = resultados.find(o.nome);
    if (it == resultados.end()) return faultSoap("Operação desconhecida");
    return respostaSoap(o.ns, o.nome, it->second);
  });
}

Resposta faultSoap(const std::string& faultstring) {
  Resposta r;
  r.status = 500;
  r.tipo = "text/xml; charset=utf-8";
  r.corpo =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
      "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" +
      escapa(faultstring) + "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
  return r;
}

std::string elementoSoap(const std::string& corpo, const std::string& nome) {
  pugi::xml_document doc;
  if (!doc.load_buffer(corpo.data(), corpo.size(), pugi::parse_default | pugi::parse_ws_pcdata))
    return {};
  // The text belongs to the document, so it is copied into the returned string before the document
  // is destroyed.
  return procura(doc, nome).text().get();
}

bool ehSoap(const Requisicao& r) { return r.temCabecalho("SOAPAction"); }

// The caller supplies `n`, which makes the answer depend on its arguments alone: an import with n
// = 3 gets the id 1003.
Resposta atenderServicoViagem(const Requisicao& r, int n) {
  pugi::xml_document doc;
  if (!doc.load_buffer(r.corpo.data(), r.corpo.size(), pugi::parse_default | pugi::parse_ws_pcdata))
    return faultSoap("XML inválido");
  for (const char* op : {"ImportarViagem", "CancelarViagem"}) {
    pugi::xml_node o = procura(doc, op);
    if (!o) continue;
    const std::string ns = o.attribute("xmlns").value();
    // Searched inside the operation only, so an element of that name elsewhere in the envelope is
    // not picked up.
    const std::string identificador = procura(o, "Identificador").text().get();
    if (std::strcmp(op, "ImportarViagem") == 0)
      return retornoSoap(ns, op, 1000 + n, "Viagem importada", identificador);
    // A missing or non-numeric IdViagem comes back as 0, which is what atoi gives for it.
    return retornoSoap(ns, op, std::atoi(procura(o, "IdViagem").text().get()), "Viagem cancelada",
                       identificador);
  }
  return faultSoap("Operação desconhecida");
}

void simularServicoViagem(FakeManager& f) {
  // Every request counts, cancellations and faults included: import, cancel, import gives the
  // trips 1001 and 1003. The shared pointer lets copies of the handler use one counter, as an
  // atomic can't be copied.
  auto contador = std::make_shared<std::atomic<int>>(0);
  f.responder([contador](const Requisicao& r) { return atenderServicoViagem(r, ++*contador); });
}

}  // namespace fake
