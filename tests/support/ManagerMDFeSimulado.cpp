// The MDF-e service of the whole fake manager (see ManagerMDFeSimulado.h).

#include "tests/support/ManagerMDFeSimulado.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace fake {

namespace {

const std::string kTexto = "text/plain; charset=utf-8";
const std::string kRaiz = "/ManagerAPIWeb/mdfe/";

// An empty `situacao` marks an entry that the map has just created, which is how `envia` tells a
// new manifest from one sent before. The protocols and dates are empty until their event takes
// place.
struct MDFeSimulado {
  std::string situacao;  // REGISTRADA (in contingency), AUTORIZADA, CANCELADA, ENCERRADA
  std::string protocolo, dataAutorizacao, lote;
  std::string protocoloCancelamento, dataCancelamento;
  std::string protocoloEncerramento, dataEncerramento;
  std::vector<std::string> condutores;
};

std::string agora(const char* formato) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char texto[40];
  std::strftime(texto, sizeof texto, formato, &tm);
  return texto;
}

// Exactly 44 digits. This is what makes `numeroDaChave` and `serieDaChave` usable: on a shorter
// key or on letters, their `substr` or conversion can throw.
bool chaveValida(const std::string& chave) {
  if (chave.size() != 44) return false;
  for (char c : chave)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Takes the nine digits from index 25; going through a number drops the leading zeros, so
// "000000123" becomes "123".
std::string numeroDaChave(const std::string& k) {
  return std::to_string(std::stoll(k.substr(25, 9)));
}
// Three digits from index 22, without leading zeros: "001" becomes "1".
std::string serieDaChave(const std::string& k) {
  return std::to_string(std::stoi(k.substr(22, 3)));
}

// `nome` carries its own '=' and is searched for as plain text anywhere in the target, so it can
// span two levels, as "Filtro=chave=" does. The value runs to the next '&' or, when there is none,
// to the end, because `substr` cuts an oversized count.
std::string valor(const std::string& alvo, const std::string& nome) {
  const size_t p = alvo.find(nome);
  if (p == std::string::npos) return {};
  const size_t inicio = p + nome.size();
  return respostas::decodificar(alvo.substr(inicio, alvo.find('&', inicio) - inicio));
}

std::vector<std::string> linhas(const std::string& texto) {
  std::vector<std::string> l;
  size_t inicio = 0;
  // The `<=` gives a text that ends in a line break one last empty line, and an empty text a
  // single empty line. After the last piece `inicio` is one past the size, which ends the loop.
  while (inicio <= texto.size()) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string x = texto.substr(inicio, fim - inicio);
    if (!x.empty() && x.back() == '\r') x.pop_back();
    l.push_back(x);
    inicio = fim + 1;
  }
  return l;
}

// Refusals go out through here as well: status 200, with the outcome told only by the body.
Resposta texto(const std::string& corpo) { return {200, kTexto, corpo}; }

struct Estado {
  std::map<std::string, MDFeSimulado> mdfe;
  long long sequencia = 0;
  // Builds 15 digits: "9", the first two of the key, the year in two and the counter in ten. A key
  // starting with "35", in a year ending in 24, with the counter reaching 123450001, gives
  // 935240123450001. Each call moves the counter, so no two events of one service share a number.
  std::string protocolo(const std::string& chave) {
    char seq[24];  // room for any value of the counter
    std::snprintf(seq, sizeof seq, "%010lld", ++sequencia);
    return "9" + chave.substr(0, 2) + agora("%y") + seq;
  }
};

}  // namespace

// Lays out 14 fields in the same order as the answer of `consulta` below; the twelfth, which there
// holds the cancellation protocol, stays empty here. The key must be a full one, since its number
// and series are cut out of it.
std::string linhaMDFe(const std::string& protocolo, const std::string& chave,
                      const std::string& cstat, const std::string& motivo,
                      const std::string& situacao, const std::string& dataAutorizacao,
                      const std::string& dataCancelamento, const std::string& dataEncerramento,
                      const std::string& protocoloEncerramento, const std::string& d) {
  return protocolo + d + chave + d + cstat + d + motivo + d + situacao + d + "N" + d + d +
         dataCancelamento + d + dataAutorizacao + d + numeroDaChave(chave) + d +
         serieDaChave(chave) + d + d + dataEncerramento + d + protocoloEncerramento;
}

// Any mode but the normal one is a contingency.
bool emContingencia(const std::function<std::string()>& modo) {
  // With no function to ask, the service counts as being in normal mode.
  if (!modo) return false;
  std::string m = modo();
  // Upper-cased so that "Normal" and "NORMAL" read alike; an empty mode does not contain the word
  // and so counts as contingency.
  for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return m.find("NORMAL") == std::string::npos;
}

// Returns a handler that gives `nullopt` for requests it leaves to others, and an answer for the
// rest. `modo` is asked on each request that depends on it, so a change of mode takes effect
// without rebuilding the service. `porta` only goes into the address that `imprime` answers with.
ServicoSimulado servicoMDFeSimulado(const std::string& d, int porta,
                                    std::function<std::string()> modo) {
  // Owned by the handler, so copies of it share the same manifests and counter.
  auto e = std::make_shared<Estado>();
  // Starts the counter from the clock, so that a service started again soon does not repeat
  // protocols: seconds ending in 12345 start it at 123450000, leaving 10000 numbers for each
  // second. The start value comes round again after 100000 seconds, a little over a day.
  e->sequencia = (static_cast<long long>(std::time(nullptr)) % 100000) * 10000;
  const std::string endereco = "http://127.0.0.1:" + std::to_string(porta);
  return [e, d, endereco, modo](const Requisicao& r) -> std::optional<Resposta> {
    const std::string& alvo = r.alvo;
    // This path lies outside `kRaiz`, so it has to be handled before the test that turns other
    // paths away. The 10 below is the length of "/pdf/mdfe-".
    if (r.metodo == "GET" && alvo.rfind("/pdf/mdfe-", 0) == 0) {
      const std::string chave = alvo.substr(10, alvo.find('.') - 10);
      const auto it = e->mdfe.find(chave);
      // The key is checked before it is used because the number and series printed in the document
      // are cut from it.
      if (!chaveValida(chave) || it == e->mdfe.end()) return Resposta{404, kTexto, "no such file"};
      return Resposta{
          200, "application/pdf",
          respostas::pdfTexto({"DAMDFE - documento de demonstracao",
                               "MDF-e " + numeroDaChave(chave) + " serie " + serieDaChave(chave),
                               "Chave de acesso: " + chave,
                               "Protocolo de autorizacao: " + it->second.protocolo,
                               "Situacao: " + it->second.situacao})};
    }
    if (alvo.rfind(kRaiz, 0) != 0) return std::nullopt;
    const std::string op = alvo.substr(kRaiz.size());
    // Status and mode are left to whoever calls this handler, even though they sit under the same
    // root.
    if (op.rfind("status", 0) == 0 || op.rfind("modo", 0) == 0) return std::nullopt;
    auto invalida = [&](const std::string& chave) {
      return texto(respostas::excecao("EspdManMDFeHandleNotFoundException",
                                      "Chave de acesso invalida: " + chave, d));
    };
    // The situation picks both the code and its text; whatever is not cancelled, closed or
    // registered reads as authorised. Fields that do not apply are sent empty, so each one keeps
    // its position.
    auto linha = [&](const std::string& chave, const MDFeSimulado& m) {
      const bool c = m.situacao == "CANCELADA", f = m.situacao == "ENCERRADA",
                 g = m.situacao == "REGISTRADA";
      return m.protocolo + d + chave + d +
             (c   ? "101"
              : f ? "132"
              : g ? "999"
                  : "100") +
             d +
             (c   ? "Cancelamento de MDF-e homologado"
              : f ? "Encerramento de MDF-e homologado"
              : g ? "MDF-e emitido em contingencia, aguardando transmissao"
                  : "Autorizado o uso do MDF-e") +
             d + m.situacao + d + "N" + d + d + m.dataCancelamento + d + m.dataAutorizacao + d +
             numeroDaChave(chave) + d + serieDaChave(chave) + d + m.protocoloCancelamento + d +
             m.dataEncerramento + d + m.protocoloEncerramento;
    };
    // Picks the field first and decodes it after, so an encoded '&' in a justification or a
    // driver's name does not end the value early.
    auto evento = [&](const std::string& nome) {
      return respostas::decodificar(respostas::campo(r.corpo, nome));
    };
    if (r.metodo == "POST" && op == "envia") {
      // The text may come as a form field or as the bare body; 8 is the length of "arquivo=".
      const std::string corpo = r.corpo.rfind("arquivo=", 0) == 0 ? r.corpo.substr(8) : r.corpo;
      std::string lote;
      std::vector<std::string> chaves;
      for (const std::string& l : linhas(respostas::decodificar(corpo))) {
        if (l.rfind("idLote=", 0) == 0) lote = l.substr(7);
        // The manager reads the TX2 names whatever their case.
        std::string nome = l.substr(0, 9);
        for (char& ch : nome) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // Only the nine-character copy is lowered for the comparison; the key is cut from the line
        // as it came.
        if (nome == "id_3=mdfe") chaves.push_back(l.substr(9));
      }
      if (chaves.empty())
        return texto(respostas::excecao("EspdManMDFeEnviaException", "Lote sem MDF-e", d));
      // All the keys are checked before any is stored, so one bad key refuses the lot without
      // leaving part of it registered.
      for (const std::string& k : chaves)
        if (!chaveValida(k)) return invalida(k);
      std::string resposta;
      if (emContingencia(modo)) {
        // Kept by the manager until it can reach the authority: the answer names the key
        // first.
        for (const std::string& k : chaves) {
          MDFeSimulado& m = e->mdfe[k];
          // A manifest already known keeps its situation and its first lot. No protocol is given
          // here; it comes when `resolve` transmits it.
          if (m.situacao.empty()) {
            m.situacao = "REGISTRADA";
            m.lote = lote;
          }
          resposta += k + d + "999" + d + "MDF-e registrado em CONTINGÊNCIA no Manager\r\n";
        }
        return texto(resposta);
      }
      for (const std::string& k : chaves) {
        MDFeSimulado& m = e->mdfe[k];
        // Sending a known key again changes nothing stored: its protocol, date and lot remain
        // those of the first time.
        if (m.situacao.empty()) {
          m.situacao = "AUTORIZADA";
          m.protocolo = e->protocolo(k);
          m.dataAutorizacao = agora("%d/%m/%Y %H:%M:%S");
          m.lote = lote;
        }
        // One line for each manifest, led by the lot; the contingency answer above leads with the
        // key instead.
        resposta += lote + d + k + d + "100" + d + "Autorizado o uso do MDF-e\r\n";
      }
      return texto(resposta);
    }
    if (r.metodo == "GET" && op.rfind("consulta?", 0) == 0) {
      const std::string chave = valor(alvo, "Filtro=chave=");
      const auto it = e->mdfe.find(chave);
      // The two XML requests are told apart by their `Campos` before the plain line is built. The
      // cancellation XML exists only for a cancelled manifest; otherwise the body is empty.
      if (alvo.find("Campos=xmlcancdestinatario") != std::string::npos) {
        if (it == e->mdfe.end() || it->second.situacao != "CANCELADA") return texto("");
        return texto("<![CDATA[<procCancMDFe versao=\"3.00\"><retEventoMDFe><infEvento><chMDFe>" +
                     chave + "</chMDFe><tpEvento>110111</tpEvento><cStat>135</cStat><nProt>" +
                     it->second.protocoloCancelamento +
                     "</nProt></infEvento></retEventoMDFe>"
                     "</procCancMDFe>]]>");
      }
      // The closing '&' keeps longer names that begin with "xml" from matching, so this field must
      // be followed by another parameter.
      if (alvo.find("Campos=xml&") != std::string::npos) {
        if (it == e->mdfe.end()) return texto("");
        return texto("<mdfeProc versao=\"3.00\"><MDFe><infMDFe Id=\"MDFe" + chave +
                     "\"/></MDFe><protMDFe><infProt><chMDFe>" + chave + "</chMDFe><nProt>" +
                     it->second.protocolo + "</nProt></infProt></protMDFe></mdfeProc>");
      }
      if (it == e->mdfe.end()) return texto("");
      std::string l = linha(chave, it->second);
      // The lot goes at the end, as a fifteenth field, so the positions of the other 14 do not
      // move when it is asked for.
      if (alvo.find("nlote") != std::string::npos) l += d + it->second.lote;
      return texto(l);
    }
    if (r.metodo == "POST" && (op == "resolve" || op == "descarta")) {
      const std::string chave = evento("chaveNota");
      if (!chaveValida(chave)) return invalida(chave);
      const auto it = e->mdfe.find(chave);
      if (op == "resolve") {
        if (it == e->mdfe.end())
          return texto(respostas::excecao("EspdManMDFeHandleNotFoundException",
                                          "MDF-e nao encontrado no Manager", d));
        // Back in normal mode, a manifest registered in contingency is transmitted.
        if (it->second.situacao == "REGISTRADA" && !emContingencia(modo)) {
          // The protocol and the authorisation date are set only now, as registration in
          // contingency left them empty.
          it->second.situacao = "AUTORIZADA";
          it->second.protocolo = e->protocolo(chave);
          it->second.dataAutorizacao = agora("%d/%m/%Y %H:%M:%S");
        }
        // The same answer is given when nothing changed, whether the manifest was already past
        // registration or the mode is still a contingency; the caller has to query to learn the
        // situation.
        return texto("OK" + d + "MDF-e resolvido");
      }
      // A key the service does not hold is answered with OK, while a held one is removed only from
      // the situation REJEITADA.
      if (it != e->mdfe.end()) {
        if (it->second.situacao != "REJEITADA")
          return texto(
              respostas::excecao("EspdManMDFeDescartaException",
                                 "MDF-e " + it->second.situacao + " nao pode ser descartado", d));
        e->mdfe.erase(it);
      }
      return texto("OK" + d + "MDF-e descartado");
    }
    // Cancelling, closing and adding a driver share the key check and the lookup, then part ways
    // below.
    if (r.metodo == "POST" && (op == "cancela" || op == "encerra" || op == "inccond")) {
      const std::string chave = evento("ChaveNota");
      if (!chaveValida(chave)) return invalida(chave);
      // A manifest it never saw is one the database holds as authorised since before this
      // manager started (the demo's).
      auto it = e->mdfe.find(chave);
      if (it == e->mdfe.end()) {
        // This entry is made before the event's own checks, so it stays as authorised even if the
        // event is then refused.
        it = e->mdfe.emplace(chave, MDFeSimulado{}).first;
        it->second.situacao = "AUTORIZADA";
        it->second.protocolo = e->protocolo(chave);
        it->second.dataAutorizacao = agora("%d/%m/%Y %H:%M:%S");
      }
      MDFeSimulado& m = it->second;
      if (op == "cancela") {
        // The length is in bytes of the decoded text and is checked before the situation, so a
        // short justification gets 215 even on a manifest already cancelled. Both refusals start
        // with the separator, leaving empty the field where a success puts the protocol.
        if (evento("Justificativa").size() < 15)
          return texto(d + "215" + d + "Rejeicao: Justificativa com menos de 15 caracteres");
        if (m.situacao != "AUTORIZADA")
          return texto(d + "218" + d + "Rejeicao: MDF-e " + m.situacao + " nao pode ser cancelado");
        m.situacao = "CANCELADA";
        m.protocoloCancelamento = e->protocolo(chave);
        m.dataCancelamento = agora("%d/%m/%Y %H:%M:%S");
        return texto(m.protocoloCancelamento + d + "135" + d +
                     "Evento registrado e vinculado a MDF-e");
      }
      // Reached by closing and by adding a driver: a manifest registered, cancelled or closed
      // accepts neither. The refusal is an exception text, not the code line used for
      // cancellation.
      if (m.situacao != "AUTORIZADA")
        return texto(respostas::excecao("EspdManMDFeEventoException",
                                        "Rejeicao: MDF-e " + m.situacao + " nao aceita o evento",
                                        d));
      if (op == "encerra") {
        m.situacao = "ENCERRADA";
        m.protocoloEncerramento = e->protocolo(chave);
        m.dataEncerramento = agora("%d/%m/%Y %H:%M:%S");
        return texto(m.protocoloEncerramento + d + "135" + d +
                     "Evento registrado e vinculado a MDF-e");
      }
      // Only the length is tested, so a number sent with punctuation is refused.
      if (evento("CPFCondutor").size() != 11)
        return texto(respostas::excecao("EspdManMDFeEventoException",
                                        "Rejeicao: CPF do condutor invalido", d));
      m.condutores.push_back(evento("NomeCondutor"));
      // The event gets a protocol of its own, which is returned but not stored with the manifest.
      return texto(e->protocolo(chave) + d + "135" + d + "Evento registrado e vinculado a MDF-e");
    }
    if (r.metodo == "GET" && op.rfind("xml?", 0) == 0) {
      const std::string chave = valor(alvo, "ChaveNota=");
      const auto it = e->mdfe.find(chave);
      // Here an unknown key is an exception, whereas `consulta` answers it with an empty body.
      if (it == e->mdfe.end()) return invalida(chave);
      return texto("<mdfeProc versao=\"3.00\"><MDFe><infMDFe Id=\"MDFe" + chave +
                   "\"/></MDFe></mdfeProc>");
    }
    if (r.metodo == "GET" && op.rfind("imprime?", 0) == 0) {
      const std::string chave = valor(alvo, "ChaveNota=");
      if (e->mdfe.find(chave) == e->mdfe.end()) return invalida(chave);
      // Answers with an address, not the document: the caller then fetches it and lands in the PDF
      // branch at the top of this handler, which finds the same key.
      return texto(endereco + "/pdf/mdfe-" + chave + ".pdf");
    }
    if (r.metodo == "POST" && op == "email") {
      // The body is decoded as a whole before its fields are picked, the reverse of what `evento`
      // does, because here the entire form arrives encoded.
      const std::string formulario = respostas::decodificar(r.corpo);
      const std::string chave = respostas::campo(formulario, "ChaveNota");
      if (e->mdfe.find(chave) == e->mdfe.end()) return invalida(chave);
      if (respostas::campo(formulario, "EmailDestinatario").empty())
        return texto(
            respostas::excecao("EspdManEmailException", "Destinatario do email nao informado", d));
      return texto("OK,Email enviado com sucesso");
    }
    // Other requests under the MDF-e root end here with an exception that names the method and the
    // target, instead of being passed on with `nullopt`.
    return texto(respostas::excecao(
        "EspdManNotSupportedException",
        "Pedido nao atendido pelo Manager de demonstracao: " + r.metodo + " " + alvo, d));
  };
}

}  // namespace fake
