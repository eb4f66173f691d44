/*
 * Plays the slip service in memory: one handler, installed on the fake peer, matches method and
 * path and works on a state it shares with the test. A registration stores ids there, a
 * consultation looks them up, a print request turns a list of ids into a protocol, and a download
 * turns the protocol back into a PDF. A client must therefore register before it consults and
 * print before it downloads.
 */
#include "tests/support/FakePlugBoleto.h"

#include <nlohmann/json.hpp>

namespace fake {

namespace {

using Json = nlohmann::ordered_json;

Resposta jsonResposta(const std::string& corpo, int status = 200) {
  Resposta r;
  r.status = status;
  r.tipo = "application/json; charset=utf-8";
  r.corpo = corpo;
  return r;
}

// Drops empty parts: "PB1,,PB2," gives PB1 and PB2, and an empty text gives no parts.
std::vector<std::string> separa(const std::string& s, char sep) {
  std::vector<std::string> partes;
  std::string atual;
  for (char c : s) {
    if (c == sep) {
      if (!atual.empty()) partes.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  if (!atual.empty()) partes.push_back(atual);
  return partes;
}

Resposta erro(int status, const std::string& mensagem) {
  Json j = {{"_status", "erro"}, {"_mensagem", mensagem}};
  return jsonResposta(j.dump(), status);
}

}  // namespace

std::string pdfPlugBoleto(const std::vector<std::string>& ids) {
  std::string linha = "Boletos:";
  for (const std::string& id : ids) linha += " " + id;
  return respostas::pdfTexto({"PlugBoleto", linha});
}

std::shared_ptr<EstadoPlugBoleto> simularPlugBoleto(FakeManager& f) {
  auto estado = std::make_shared<EstadoPlugBoleto>();
  f.responder([estado](const Requisicao& r) -> Resposta {
    const std::string caminho = r.alvo.substr(0, r.alvo.find('?'));
    const std::string consulta =
        r.alvo.find('?') == std::string::npos ? std::string() : r.alvo.substr(r.alvo.find('?') + 1);
    // Held for the whole request, so no id or protocol is handed out twice; a test that touches
    // the state while requests are served must take this mutex too.
    std::lock_guard<std::mutex> trava(estado->mutex);
    if (r.metodo == "POST" && caminho == "/api/v1/boletos/lote") {
      // With exceptions off, a malformed body parses to a discarded value, which is no array and
      // so gets the 400 below.
      const Json corpo = Json::parse(r.corpo, nullptr, false);
      if (!corpo.is_array() || corpo.empty()) return erro(400, "Corpo inválido");
      Json sucesso = Json::array();
      for (const Json& t : corpo) {
        if (!t.is_object() || t.value("CedenteContaNumero", std::string()).empty())
          return erro(400, "CedenteContaNumero obrigatório");
        const std::string id = estado->prefixoId + std::to_string(estado->proximoId++);
        // The registration answers SALVO; this stored situation is the one later consultations
        // show.
        estado->situacoes[id] = estado->situacaoInicial;
        sucesso.push_back({{"idintegracao", id},
                           {"situacao", "SALVO"},
                           {"TituloNossoNumero", t.value("TituloNossoNumero", std::string())}});
      }
      Json a = {{"_status", "sucesso"},
                {"_dados", {{"_sucesso", sucesso}, {"_falha", Json::array()}}}};
      return jsonResposta(a.dump());
    }
    if (r.metodo == "GET" && caminho == "/api/v1/boletos") {
      const auto igual = consulta.find('=');
      Json dados = Json::array();
      // Takes all the text after the first '=', whatever the parameter's name, and splits it once
      // decoded; unknown ids are left out without an error.
      if (igual != std::string::npos)
        for (const std::string& id :
             separa(respostas::decodificar(consulta.substr(igual + 1)), ',')) {
          const auto it = estado->situacoes.find(id);
          if (it == estado->situacoes.end()) continue;
          Json e = {{"idintegracao", id}, {"situacao", it->second}};
          if (it->second == "FALHA") e["motivo"] = "Título recusado pelo banco";
          dados.push_back(e);
        }
      Json a = {{"_status", "sucesso"}, {"_dados", dados}};
      return jsonResposta(a.dump());
    }
    if (r.metodo == "POST" && caminho == "/api/v1/boletos/impressao/lote") {
      const Json corpo = Json::parse(r.corpo, nullptr, false);
      if (!corpo.is_object() || !corpo.contains("Boletos")) return erro(400, "Corpo inválido");
      std::vector<std::string> ids;
      // An id sent as a JSON number becomes its digits (7 gives "7"), the form the keys have when
      // the prefix is empty.
      for (const Json& id : corpo["Boletos"])
        ids.push_back(id.is_string() ? id.get<std::string>() : id.dump());
      // One failed slip refuses the whole batch before a protocol is used up. The count test comes
      // first because operator[] alone would add an unknown id to the map.
      for (const std::string& id : ids)
        if (estado->situacoes.count(id) && estado->situacoes[id] == "FALHA")
          return jsonResposta(Json({{"_status", "erro"}, {"_mensagem", "FALHA"}}).dump());
      const std::string protocolo = "PR" + std::to_string(estado->proximoProtocolo++);
      estado->lotes[protocolo] = ids;
      Json a = {{"_status", "sucesso"},
                {"_dados", {{"situacao", "PROCESSANDO"}, {"protocolo", protocolo}}}};
      return jsonResposta(a.dump());
    }
    const std::string prefixoPdf = "/api/v1/boletos/impressao/lote/";
    if (r.metodo == "GET" && caminho.rfind(prefixoPdf, 0) == 0) {
      // The query is already cut off, so what follows the prefix is the protocol, such as PR1.
      const auto it = estado->lotes.find(caminho.substr(prefixoPdf.size()));
      if (it == estado->lotes.end()) return erro(404, "Protocolo não encontrado");
      Resposta pdf;
      pdf.tipo = "application/pdf";
      pdf.corpo = pdfPlugBoleto(it->second);
      return pdf;
    }
    return erro(404, "Recurso não encontrado");
  });
  return estado;
}

}  // namespace fake
