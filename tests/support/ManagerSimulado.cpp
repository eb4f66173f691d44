// The fake manager that plays a whole emission manager (FakeManager::simularManager):
// every NF-e it is told of keeps its situation, protocols, dates and correction letters
// between requests, so that a document can be sent, consulted, resolved, cancelled,
// corrected, printed, mailed and exported in any order, as against the real service.

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/FakeManager.h"
#include "tests/support/ManagerMDFeSimulado.h"
#include "tests/support/ManagerNFSe.h"

namespace fake {

namespace {

const std::string kTexto = "text/plain; charset=utf-8";
const std::string kRaiz = "/ManagerAPIWeb/";

// Serves both NF-e and CT-e. The CT-e paths leave the XML instants and the letter count at their
// defaults.
struct DocumentoSimulado {
  std::string situacao;  // "AUTORIZADA" or "CANCELADA"
  std::string protocolo, dataAutorizacao;
  std::string recebimento;  // the authorisation's instant as the XML writes it
  std::string protocoloCancelamento, dataCancelamento, registroCancelamento;
  int cartas = 0;  // the sequence of the last registered correction letter
};

// One mutex covers everything here and, because the handler holds it for the whole request, the
// NFS-e and MDF-e state too.
struct EstadoSimulado {
  std::mutex mutex;
  std::map<std::string, DocumentoSimulado> documentos;
  std::map<std::string, DocumentoSimulado> ctes;  // the CT-e, by key
  // Keys of each batch by its number. CT-e batches carry the prefix "cte:", so both kinds can use
  // the same number without clashing.
  std::map<std::string, std::vector<std::string>> lotes;
  // Shared by NF-e, CT-e, events and number invalidations, so no two protocols drawn here in a run
  // carry the same sequence.
  long long sequencia = 0;
  std::string modo = "Normal";
};

std::string agora(const char* formato) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char texto[40];
  // The longest format used here writes 24 characters, well within the 40.
  std::strftime(texto, sizeof texto, formato, &tm);
  return texto;
}

// "yyyy-mm-ddThh:mm:ss-03:00", the XML's date and time with its offset.
std::string agoraXml() {
  std::string t = agora("%Y-%m-%dT%H:%M:%S%z");
  // strftime's %z gives "-0300"; the colon goes before the last two digits. The offset is that of
  // the machine's time zone.
  if (t.size() > 2) t.insert(t.size() - 2, ":");
  return t;
}

// Checks length and digits only, not the check digit. Callers run it before reading a key's parts,
// since the conversions below throw on text that is no number.
bool chaveValida(const std::string& chave) {
  if (chave.size() != 44) return false;
  for (char c : chave)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The number and the series the key carries (nNF at 26-34, serie at 23-25).
std::string numeroDaChave(const std::string& k) {
  // Position 26 counted from one is index 25. Going through a number drops the leading zeros:
  // "000000123" becomes "123".
  return std::to_string(std::stoll(k.substr(25, 9)));
}
std::string serieDaChave(const std::string& k) {
  return std::to_string(std::stoi(k.substr(22, 3)));
}

// A protocol of 15 digits as the authority numbers them: kind, state, year, sequence.
std::string novoProtocolo(EstadoSimulado& e, const std::string& chave, char tipo) {
  char seq[24];  // room for any value of the counter
  // The ten padded digits complete 1 + 2 + 2 + 10 = 15. With kind 1, state 52, year 24 and
  // sequence 12340001 the result is 152240012340001. Each call uses up a number, so call it only
  // when a protocol is really issued.
  std::snprintf(seq, sizeof seq, "%010lld", ++e.sequencia);
  return std::string(1, tipo) + chave.substr(0, 2) + agora("%y") + seq;
}

// A document it did not issue itself, held by the database as authorised since before
// this manager started: taken as authorised now.
DocumentoSimulado& documento(EstadoSimulado& e, const std::string& chave) {
  // The lookup cannot fail: an unknown key is added. Call it only with a key that passed
  // chaveValida, and use find on the map where an unknown key must stay unknown. The reference
  // stays good while other keys are added, as std::map does not move its entries.
  auto it = e.documentos.find(chave);
  if (it != e.documentos.end()) return it->second;
  DocumentoSimulado& d = e.documentos[chave];
  d.situacao = "AUTORIZADA";
  d.protocolo = novoProtocolo(e, chave, '1');
  d.dataAutorizacao = agora("%d/%m/%Y %H:%M:%S");
  d.recebimento = agoraXml();
  return d;
}

// `nome` carries its own "=" and is looked for anywhere in the target, with case mattering. The
// first place it occurs is the one read.
std::string valorFiltro(const std::string& alvo, const std::string& nome) {
  const size_t p = alvo.find(nome);
  if (p == std::string::npos) return {};
  const size_t inicio = p + nome.size();
  // Without a further "&", find gives npos, and npos - inicio is still large enough for substr to
  // take all the rest.
  return respostas::decodificar(alvo.substr(inicio, alvo.find('&', inicio) - inicio));
}

// The protocol block tells of the authorisation, with cStat 100, even after a cancellation; the
// cancellation has an XML of its own in the consultation.
std::string xmlProcessado(const std::string& chave, const DocumentoSimulado& d) {
  return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe "
         "versao=\"4.00\" Id=\"NFe" +
         chave + "\"><ide><nNF>" + numeroDaChave(chave) + "</nNF><serie>" + serieDaChave(chave) +
         "</serie></ide></infNFe></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>" +
         chave + "</chNFe><dhRecbto>" + d.recebimento + "</dhRecbto><nProt>" + d.protocolo +
         "</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
         "</protNFe></nfeProc>";
}

// The consultation line of a document: 12 fields, and the wrapped XML as the 13th when
// asked for.
std::string linhaDocumento(const std::string& chave, const DocumentoSimulado& d,
                           const std::string& s, bool comXml) {
  const bool cancelada = d.situacao == "CANCELADA";
  // The two delimiters in a row after "N" hold the empty addresses field. The cancellation date
  // and protocol are empty while the document is authorised.
  const std::string linha =
      d.protocolo + s + chave + s + (cancelada ? "101" : "100") + s +
      (cancelada ? "Cancelamento de NF-e homologado" : "Autorizado o uso da NF-e") + s +
      d.situacao + s + "N" + s + s + d.dataCancelamento + s + d.dataAutorizacao + s +
      numeroDaChave(chave) + s + serieDaChave(chave) + s + d.protocoloCancelamento;
  return comXml ? linha + s + "<![CDATA[" + xmlProcessado(chave, d) + "]]>" : linha;
}

std::vector<std::string> linhasTexto(const std::string& texto) {
  std::vector<std::string> linhas;
  size_t inicio = 0;
  // With <= the text after the last line break counts as a line, so "a\n" gives "a" and an empty
  // one. The callers look for prefixes and pass over it.
  while (inicio <= texto.size()) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string l = texto.substr(inicio, fim - inicio);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    linhas.push_back(l);
    inicio = fim + 1;
  }
  return linhas;
}

std::string maiusculas(std::string s) {
  // toupper is undefined for negative values, which accented bytes would give where char is
  // signed; hence the cast.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

Resposta texto(const std::string& corpo) { return {200, kTexto, corpo}; }

// A CT-e's consultation line: protocol, key, cstat, motive, situation, e-mail flag,
// addresses, cancellation date, authorisation date, number, series, and for a batch the
// cancellation protocol and the wrapped XML.
std::string linhaCTe(const std::string& chave, const DocumentoSimulado& d, const std::string& s,
                     bool lote) {
  // Eleven fields for a consultation by key, thirteen for a batch. The client counts positions, so
  // the extra ones may only go at the end.
  const bool cancelado = d.situacao == "CANCELADA";
  std::string linha = d.protocolo + s + chave + s + (cancelado ? "101" : "100") + s +
                      (cancelado ? "Cancelamento de CT-e homologado" : "Autorizado o uso do CT-e") +
                      s + d.situacao + s + "N" + s + s + d.dataCancelamento + s +
                      d.dataAutorizacao + s + numeroDaChave(chave) + s + serieDaChave(chave);
  if (lote)
    linha += s + d.protocoloCancelamento + s +
             "<![CDATA[<cteProc versao=\"4.00\"><CTe><infCte Id=\"CTe" + chave +
             "\"/></CTe><protCTe><infProt><chCTe>" + chave + "</chCTe><nProt>" + d.protocolo +
             "</nProt><cStat>100</cStat></infProt></protCTe></cteProc>]]>";
  return linha;
}

// The CT-e service of the whole manager.
Resposta servicoCTe(EstadoSimulado& e, const Requisicao& r, const std::string& operacao,
                    const std::string& s, const std::string& endereco) {
  // Runs under the lock the handler holds. Operations are tested in turn, and a request that fits
  // none reaches the exception at the end.
  const std::string& alvo = r.alvo;
  auto invalida = [&](const std::string& chave) {
    return texto(respostas::excecao("EspdManCTeHandleNotFoundException",
                                    "Chave de acesso invalida: " + chave, s));
  };
  // The CT-e counterpart of documento: an unknown key is taken as authorised now. Resolving,
  // printing, mailing, cancelling and fetching the XML go through it; a consultation by key and a
  // discard use find instead, so they add nothing.
  auto conhecido = [&](const std::string& chave) -> DocumentoSimulado& {
    auto it = e.ctes.find(chave);
    if (it != e.ctes.end()) return it->second;
    DocumentoSimulado& d = e.ctes[chave];
    d.situacao = "AUTORIZADA";
    d.protocolo = novoProtocolo(e, chave, '1');
    d.dataAutorizacao = agora("%d/%m/%Y %H:%M:%S");
    return d;
  };
  if (r.metodo == "POST" && operacao == "envia") {
    // The batch may come as the form field "arquivo=", whose eight characters are cut, or as the
    // bare body.
    std::string corpo = r.corpo.rfind("arquivo=", 0) == 0 ? r.corpo.substr(8) : r.corpo;
    std::string lote;
    std::vector<std::string> chaves;
    for (const std::string& l : linhasTexto(respostas::decodificar(corpo))) {
      // The upper-case copy serves only to recognise the line. It has the same length, so the
      // value is cut from the original at the same place, and "ID_3=CTe" followed by a key leaves
      // the key alone.
      const std::string m = maiusculas(l);
      if (m.rfind("IDLOTE=", 0) == 0) lote = l.substr(7);
      if (m.rfind("ID_3=CTE", 0) == 0) chaves.push_back(l.substr(8));
    }
    // Every key is checked before any is stored, so one bad key refuses the whole batch and leaves
    // the state as it was.
    for (const std::string& k : chaves)
      if (!chaveValida(k)) return invalida(k);
    for (const std::string& k : chaves) {
      // A resend keeps the protocol, date and any cancellation the CT-e already has.
      if (e.ctes.count(k) && e.ctes[k].situacao != "") continue;
      DocumentoSimulado& d = e.ctes[k];
      d.situacao = "AUTORIZADA";
      d.protocolo = novoProtocolo(e, k, '1');
      d.dataAutorizacao = agora("%d/%m/%Y %H:%M:%S");
    }
    // Without a batch header (layouts before 4.00) the batch is the next one drawn.
    e.lotes["cte:" + lote] = chaves;
    // The fallback for a consultation whose batch number is not on record.
    e.lotes["cte:ultimo"] = chaves;
    return texto("OK" + s + "Lote " + lote + " recebido");
  }
  if (r.metodo == "GET" && operacao.rfind("consulta?", 0) == 0) {
    if (alvo.find("Filtro=lote=") != std::string::npos) {
      auto it = e.lotes.find("cte:" + valorFiltro(alvo, "Filtro=lote="));
      // An unknown or empty batch falls back to the last one sent. Before any send there is none
      // either, and the answer is empty.
      if (it == e.lotes.end() || it->second.empty()) it = e.lotes.find("cte:ultimo");
      std::string corpo;
      if (it != e.lotes.end())
        for (const std::string& k : it->second)
          corpo += linhaCTe(k, conhecido(k), s, true) + "\r\n";
      return texto(corpo);
    }
    const std::string chave = valorFiltro(alvo, "Filtro=chave=");
    // A consultation answers an invalid key with nothing, just as an unknown one, while the other
    // operations answer an exception.
    if (!chaveValida(chave)) return texto("");
    const auto it = e.ctes.find(chave);
    if (alvo.find("Campos=xmlctecancelamento") != std::string::npos) {
      // Only a cancelled CT-e has a cancellation XML; otherwise the answer is empty.
      if (it == e.ctes.end() || it->second.situacao != "CANCELADA") return texto("");
      return texto("<![CDATA[<procEventoCTe versao=\"4.00\"><retEventoCTe><infEvento><chCTe>" +
                   chave + "</chCTe><tpEvento>110111</tpEvento><cStat>135</cStat><nProt>" +
                   it->second.protocoloCancelamento +
                   "</nProt></infEvento></retEventoCTe>"
                   "</procEventoCTe>]]>");
    }
    if (it == e.ctes.end()) return texto("");
    return texto(linhaCTe(chave, it->second, s, false));
  }
  if (r.metodo == "POST" && (operacao == "resolve" || operacao == "descarta")) {
    const std::string chave = respostas::decodificar(respostas::campo(r.corpo, "chaveNota"));
    if (!chaveValida(chave)) return invalida(chave);
    if (operacao == "resolve") {
      // Called for its effect: an unknown key is registered as authorised, and a known one stays
      // as it is.
      conhecido(chave);
      return texto("OK" + s + "CT-e resolvido");
    }
    const auto it = e.ctes.find(chave);
    if (it == e.ctes.end())
      return texto(respostas::excecao("EspdManCTeDescartaException",
                                      "CT-e não foi encontrado no Manager", s));
    if (it->second.situacao == "AUTORIZADA" || it->second.situacao == "CANCELADA")
      return texto(respostas::excecao("EspdManCTeDescartaException",
                                      "CT-e " + it->second.situacao + " nao pode ser descartado",
                                      s));
    e.ctes.erase(it);
    return texto("OK" + s + "CT-e descartado");
  }
  if (r.metodo == "GET" && operacao.rfind("xml?", 0) == 0) {
    std::string chave = valorFiltro(alvo, "ChaveNota=");
    // The search minds the case, so the second spelling of the parameter is tried too.
    if (chave.empty()) chave = valorFiltro(alvo, "chavenota=");
    if (!chaveValida(chave)) return invalida(chave);
    conhecido(chave);
    return texto("<cteProc versao=\"4.00\"><CTe><infCte Id=\"CTe" + chave + "\"/></CTe></cteProc>");
  }
  // The DACTE: printed on the manager's printer, or the address of its PDF.
  if (r.metodo == "GET" && operacao.rfind("imprime?", 0) == 0) {
    const std::string chave = valorFiltro(alvo, "ChaveNota=");
    if (!chaveValida(chave)) return invalida(chave);
    // Registers the key before its address is given out, because the PDF request answers 404 for a
    // CT-e it does not find.
    conhecido(chave);
    if (alvo.find("url=1") == std::string::npos) return texto("OK");
    // The "dacte-" prefix sends the later PDF request to the CT-e map; without it the key would be
    // taken for an NF-e.
    return texto(endereco + "/pdf/dacte-" + chave + ".pdf");
  }
  if (r.metodo == "POST" && operacao == "email") {
    // The form is decoded whole before its fields are read, unlike the cancellation, which picks
    // the field first and decodes it after.
    const std::string formulario = respostas::decodificar(r.corpo);
    const std::string chave = respostas::campo(formulario, "ChaveNota");
    if (!chaveValida(chave)) return invalida(chave);
    conhecido(chave);
    if (respostas::campo(formulario, "EmailDestinatario").empty())
      return texto(
          respostas::excecao("EspdManEmailException", "Destinatario do email nao informado", s));
    return texto("OK,Email enviado com sucesso");
  }
  if (r.metodo == "POST" && operacao == "cancela") {
    const std::string chave = respostas::decodificar(respostas::campo(r.corpo, "ChaveNota"));
    const std::string justificativa =
        respostas::decodificar(respostas::campo(r.corpo, "Justificativa"));
    if (!chaveValida(chave)) return invalida(chave);
    DocumentoSimulado& d = conhecido(chave);
    // The length is that of the decoded text in bytes: 14 are refused, 15 pass.
    if (justificativa.size() < 15)
      return texto(s + "215" + s + "Rejeicao: Justificativa com menos de 15 caracteres");
    // Refusing here keeps the first cancellation's protocol and date from being overwritten.
    if (d.situacao == "CANCELADA")
      return texto(s + "218" + s + "Rejeicao: CT-e ja esta cancelado na base de dados da SEFAZ");
    d.situacao = "CANCELADA";
    d.protocoloCancelamento = novoProtocolo(e, chave, '1');
    d.dataCancelamento = agora("%d/%m/%Y %H:%M:%S");
    return texto(d.protocoloCancelamento + s + "135" + s + "Evento registrado e vinculado a CT-e");
  }
  return texto(respostas::excecao(
      "EspdManNotSupportedException",
      "Pedido nao atendido pelo Manager de demonstracao: " + r.metodo + " " + alvo, s));
}
}  // namespace

// Builds a fresh state and hands the handler shared ownership of it, so it outlives this call. The
// protocol sequence comes from the clock: 1700001234 gives 1234 * 10000 = 12340000, and the first
// protocol ends in 0012340001. The highest start is 999990000, within the ten digits.
void FakeManager::simularManager(const std::string& s) {
  auto estado = std::make_shared<EstadoSimulado>();
  auto nfse = novoEstadoNFSe();
  // Protocols of different runs differ: the sequence starts from the clock.
  estado->sequencia = (static_cast<long long>(std::time(nullptr)) % 100000) * 10000;
  // A local copy lets the handler capture the number itself and not the FakeManager.
  const int porta = porta_;
  // The MDF-e service reads the mode under the lock its caller holds.
  auto mdfe = std::make_shared<ServicoSimulado>(
      servicoMDFeSimulado(s, porta, [estado] { return estado->modo; }));
  responder([estado, nfse, s, porta, mdfe](const Requisicao& r) -> Resposta {
    // Held until the answer is built, so requests run one at a time. std::mutex is not recursive:
    // nothing called from here may lock it again.
    std::lock_guard lock(estado->mutex);
    // The MDF-e service looks first and answers nothing for what is not its own, such as its
    // status and mode requests, which then go on to the shared branches below.
    if (std::optional<Resposta> m = (*mdfe)(r)) return *m;
    EstadoSimulado& e = *estado;
    const std::string& alvo = r.alvo;
    auto comeca = [&](const std::string& prefixo) { return alvo.rfind(prefixo, 0) == 0; };
    const std::string nfe = kRaiz + "nfe/";
    const std::string endereco = "http://127.0.0.1:" + std::to_string(porta);
    auto invalida = [&](const std::string& chave) {
      return texto(respostas::excecao("EspdManNFeHandleNotFoundException",
                                      "Chave de acesso invalida: " + chave, s));
    };

    // The PDFs whose addresses the print requests answer.
    if (r.metodo == "GET" && comeca("/pdf/")) {
      // Takes what lies between "/pdf/" and the first dot: in "/pdf/nfse-301-1.pdf" the dot is at
      // 15, and 15 - 5 = 10 characters give "nfse-301-1".
      const std::string nome = alvo.substr(5, alvo.find('.') - 5);
      if (nome.rfind("dacte-", 0) == 0) {
        const std::string chave = nome.substr(6);
        const auto it = e.ctes.find(chave);
        // An unknown CT-e is not adopted here, unlike an NF-e, whose PDF request goes through
        // documento.
        if (it == e.ctes.end()) return {404, kTexto, "no such file"};
        return {
            200, "application/pdf",
            respostas::pdfTexto({"DACTE - documento de demonstracao", "Chave de acesso: " + chave,
                                 "Protocolo de autorizacao: " + it->second.protocolo + " - " +
                                     it->second.dataAutorizacao,
                                 "Situacao: " + it->second.situacao})};
      }
      if (nome.rfind("nfse-", 0) == 0) {
        // "301-1" is split at its first "-" into number 301 and series 1. The NFS-e state is not
        // consulted, so any number gets a PDF.
        const std::string rps = nome.substr(5);
        return {200, "application/pdf",
                respostas::pdfTexto({"NFS-e - documento de demonstracao",
                                     "RPS " + rps.substr(0, rps.find('-')) + " serie " +
                                         rps.substr(rps.find('-') + 1)})};
      }
      // A correction letter's PDF has the prefix "cce-"; a bare key means the DANFE.
      const bool carta = nome.rfind("cce-", 0) == 0;
      const std::string chave = carta ? nome.substr(4) : nome;
      if (!chaveValida(chave)) return {404, kTexto, "no such file"};
      const DocumentoSimulado& d = documento(e, chave);
      std::vector<std::string> linhas;
      if (carta) {
        linhas = {"CARTA DE CORRECAO ELETRONICA - documento de demonstracao",
                  "Chave de acesso: " + chave, "Sequencia do evento: " + std::to_string(d.cartas)};
      } else {
        linhas = {"DANFE - documento de demonstracao",
                  "NF-e " + numeroDaChave(chave) + " serie " + serieDaChave(chave),
                  "Chave de acesso: " + chave,
                  "Protocolo de autorizacao: " + d.protocolo + " - " + d.dataAutorizacao,
                  "Situacao: " + d.situacao};
        if (d.situacao == "CANCELADA")
          linhas.push_back("Protocolo de cancelamento: " + d.protocoloCancelamento + " - " +
                           d.dataCancelamento);
      }
      return {200, "application/pdf", respostas::pdfTexto(linhas)};
    }
    if (!comeca(kRaiz)) return {404, kTexto, "not found: " + alvo};

    // Modes, status and configuration of every kind of document.
    const std::string resto = alvo.substr(kRaiz.size());
    // "nfe/envia" gives the kind "nfe" and the operation "envia". The operation keeps its query,
    // which is why GET requests are matched by prefix and POST ones by the whole word.
    const std::string tipo = resto.substr(0, resto.find('/'));
    // The comparison adds 1 for the slash only when there is one. For a bare "nfe" the start is 3,
    // the very end, and the operation is empty; 4 would make substr throw.
    const std::string operacao = resto.substr(tipo.size() + (tipo.size() < resto.size()));
    // Tested before the split by kind, since the CT-e and NFS-e services have no status or mode
    // branch of their own.
    if (r.metodo == "GET" && operacao.rfind("status", 0) == 0)
      return texto(respostas::status("Homologação", e.modo));
    if (r.metodo == "GET" && operacao.rfind("modo", 0) == 0) {
      // Makes the parameter names match in any case.
      const std::string u = maiusculas(operacao);
      if (u.find("GETVENCIMENTOCERTIFICADO") != std::string::npos)
        return texto(respostas::vencimentoCertificado(365));
      if (u.find("GETCONFIG") != std::string::npos)
        return texto("NumeroAutomatico=0\r\nModoOperacao=" + maiusculas(e.modo) + "\r\n");
      if (u.find("IMPRIMIRUNIDADETRIBUTADA") != std::string::npos) return texto("OK");
      // Only a target that opens with these ten characters sets the mode; every other mode request
      // that gets this far just reads it. The value is cut from the original text, so its case is
      // kept.
      if (u.rfind("MODO?MODO=", 0) == 0) {
        // The mode is one for all kinds. The MDF-e service reads it at its next request; the NF-e
        // and CT-e sends here do not look at it.
        e.modo = respostas::decodificar(operacao.substr(10));
        return texto("OK" + s + "Modo de emissao alterado para " + e.modo);
      }
      return texto("OK" + s + e.modo);
    }
    if (r.metodo == "POST" && operacao == "inutiliza") {
      // An invalidation of numbers has no access key, so one is made up with 2 + 4 + 38 = 44
      // digits. Only its first two, the state, enter the protocol, and the invalidated range is
      // not recorded.
      const std::string chaveFicticia = "52" + agora("%y%m") + std::string(38, '0');
      return texto(respostas::inutilizacao(novoProtocolo(e, chaveFicticia, '1'),
                                           "Inutilizacao de numero homologado"));
    }
    if (tipo == "cte") return servicoCTe(e, r, operacao, s, endereco);
    if (tipo == "nfse") return servicoNFSe(*nfse, r, operacao, s);
    if (tipo != "nfe")
      return texto(respostas::excecao(
          "EspdManNotSupportedException",
          "Pedido nao atendido pelo Manager de demonstracao: " + r.metodo + " " + alvo, s));

    // The NF-e.
    if (r.metodo == "POST" && operacao == "envia") {
      // Correction letters come through the same "envia" as the NF-e and are told apart by how the
      // body starts, so this test must come before the batch is read.
      if (r.corpo.rfind("DOCUMENTO=CCE", 0) == 0) {
        const std::string chave = respostas::decodificar(respostas::campo(r.corpo, "chavenota"));
        if (!chaveValida(chave)) return invalida(chave);
        DocumentoSimulado& d = documento(e, chave);
        if (d.situacao == "CANCELADA")
          return texto(respostas::cartaRecusada(
              "218", "Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ", s));
        const int seq = std::atoi(respostas::campo(r.corpo, "SeqEvento").c_str());
        // The sequence must grow: after letter 2, another 2 or a 1 is refused and a 3 or a 5
        // accepted. A missing number reads as 0, which is never above the count, so it is refused
        // as well.
        if (seq <= d.cartas)
          return texto(respostas::cartaRecusada("573", "Rejeicao: Duplicidade de Evento", s));
        // Only the sequence is kept, not the letter's text; the letter's PDF shows this number.
        d.cartas = seq;
        return texto(respostas::cartaRegistrada(novoProtocolo(e, chave, '1'), s));
      }
      std::string corpo = r.corpo.rfind("arquivo=", 0) == 0 ? r.corpo.substr(8) : r.corpo;
      std::string lote;
      std::vector<std::string> chaves;
      for (const std::string& l : linhasTexto(respostas::decodificar(corpo))) {
        const std::string m = maiusculas(l);
        if (m.rfind("NUMLOTE=", 0) == 0) lote = l.substr(8);
        // Ten characters, "ID_A03=NFe", come before the key.
        if (m.rfind("ID_A03=NFE", 0) == 0) chaves.push_back(l.substr(10));
      }
      // As with the CT-e, all keys are checked before the first is stored, so a refused batch
      // changes nothing.
      for (const std::string& k : chaves)
        if (!chaveValida(k)) return invalida(k);
      for (const std::string& k : chaves) {
        // A key it holds already keeps what it has (a resend of an authorised NF-e).
        if (e.documentos.count(k)) continue;
        DocumentoSimulado& d = e.documentos[k];
        d.situacao = "AUTORIZADA";
        d.protocolo = novoProtocolo(e, k, '1');
        d.dataAutorizacao = agora("%d/%m/%Y %H:%M:%S");
        d.recebimento = agoraXml();
      }
      // The batch keeps keys and not answers, so a later consultation shows each NF-e as it stands
      // then, cancellation included. A batch sent again under the same number replaces the earlier
      // list.
      e.lotes[lote] = chaves;
      return texto("OK" + s + "Lote " + lote + " recebido");
    }
    if (r.metodo == "GET" && comeca(nfe + "consulta?")) {
      const std::string chave = valorFiltro(alvo, "Filtro=chave=");
      // Tested before the key is checked, because a consultation by batch carries none.
      if (alvo.find("Filtro=lote=") != std::string::npos) {
        std::string corpo;
        const auto it = e.lotes.find(valorFiltro(alvo, "Filtro=lote="));
        // An unknown batch answers an empty body; there is no fallback to the last one as for the
        // CT-e.
        if (it != e.lotes.end())
          for (const std::string& k : it->second)
            corpo += linhaDocumento(k, documento(e, k), s, true) + "\r\n";
        return texto(corpo);
      }
      if (!chaveValida(chave)) return texto("");
      if (alvo.find("Campos=xmlcancdestinatario") != std::string::npos) {
        const auto it = e.documentos.find(chave);
        // An NF-e that is unknown or not cancelled has no cancellation XML, and the answer is
        // empty.
        if (it == e.documentos.end() || it->second.situacao != "CANCELADA") return texto("");
        const DocumentoSimulado& d = it->second;
        return texto(
            "<![CDATA[<procCancNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
            "versao=\"1.00\"><retEvento versao=\"1.00\"><infEvento><chNFe>" +
            chave + "</chNFe><tpEvento>110111</tpEvento><cStat>135</cStat><nProt>" +
            d.protocoloCancelamento + "</nProt><dhRegEvento>" + d.registroCancelamento +
            "</dhRegEvento></infEvento></retEvento></procCancNFe>]]>");
      }
      // The manager knows only what it issued or was asked about: a key never seen
      // answers nothing, as for an NF-e that never reached it.
      const auto it = e.documentos.find(chave);
      if (it == e.documentos.end()) return texto("");
      const DocumentoSimulado& d = it->second;
      // This field list gets eight fields: the twelve of the full line without cstat, number,
      // series and cancellation protocol.
      if (alvo.find("Campos=nprotenvio,chave,motivo,") != std::string::npos)
        return texto(d.protocolo + s + chave + s +
                     (d.situacao == "CANCELADA" ? "Cancelamento de NF-e homologado"
                                                : "Autorizado o uso da NF-e") +
                     s + d.situacao + s + "N" + s + s + d.dataCancelamento + s + d.dataAutorizacao);
      return texto(linhaDocumento(chave, d, s, false));
    }
    if (r.metodo == "POST" && (operacao == "resolve" || operacao == "descarta")) {
      const std::string chave = respostas::decodificar(respostas::campo(r.corpo, "chaveNota"));
      if (!chaveValida(chave)) return invalida(chave);
      if (operacao == "resolve") {
        // Registers an unknown key as authorised; a known one, cancelled or not, is left alone.
        documento(e, chave);
        return texto("OK" + s + "NF-e resolvida");
      }
      const auto it = e.documentos.find(chave);
      // Every NF-e on record is authorised or cancelled, so any key found is refused. A key never
      // seen is answered OK, where the CT-e service answers an exception.
      if (it != e.documentos.end())
        return texto(respostas::excecao("EspdManNFeDescartaException",
                                        "NF-e " + it->second.situacao + " nao pode ser descartada",
                                        s));
      return texto("OK" + s + "NF-e descartada");
    }
    if (r.metodo == "GET" && comeca(nfe + "xml?")) {
      const std::string chave = valorFiltro(alvo, "ChaveNota=");
      if (!chaveValida(chave)) return invalida(chave);
      // The XML goes out bare here, while the batch consultation wraps it in CDATA to keep it as
      // one field of a line.
      return texto(xmlProcessado(chave, documento(e, chave)));
    }
    if (r.metodo == "POST" && operacao == "cancela") {
      const std::string chave = respostas::decodificar(respostas::campo(r.corpo, "ChaveNota"));
      const std::string justificativa =
          respostas::decodificar(respostas::campo(r.corpo, "Justificativa"));
      if (!chaveValida(chave)) return invalida(chave);
      // An unknown key is registered before the checks below, so it stays on record as authorised
      // even when the cancellation is refused.
      DocumentoSimulado& d = documento(e, chave);
      if (justificativa.size() < 15)
        return texto(respostas::excecao("EspdManNFeCancelaException",
                                        "Rejeicao: Justificativa com menos de 15 caracteres", s));
      // A second cancellation is refused before anything is written, so the first protocol and
      // dates stand.
      if (d.situacao == "CANCELADA")
        return texto(respostas::excecao("EspdManNFeCancelaException",
                                        "Rejeicao: Cancelamento para NF-e ja cancelada", s));
      // These four change together: the consultation line reads the first three, and the
      // cancellation XML reads the protocol and the XML instant.
      d.situacao = "CANCELADA";
      d.protocoloCancelamento = novoProtocolo(e, chave, '1');
      d.dataCancelamento = agora("%d/%m/%Y %H:%M:%S");
      d.registroCancelamento = agoraXml();
      return texto(respostas::cancelamento(d.protocoloCancelamento,
                                           "Evento registrado e vinculado a NF-e", s));
    }
    if (r.metodo == "GET" && comeca(nfe + "imprime?")) {
      const std::string chave = valorFiltro(alvo, "ChaveNota=");
      if (!chaveValida(chave)) return invalida(chave);
      documento(e, chave);
      // Without "url=1" the manager prints by itself and has only OK to say; with it, the client
      // gets an address that the PDF branch above answers.
      if (alvo.find("url=1") == std::string::npos) return texto("OK");
      const bool carta = alvo.find("DOCUMENTO=CCE") != std::string::npos;
      return texto(endereco + "/pdf/" + (carta ? "cce-" : "") + chave + ".pdf");
    }
    if (r.metodo == "POST" && operacao == "email") {
      const std::string formulario = respostas::decodificar(r.corpo);
      const std::string chave = respostas::campo(formulario, "ChaveNota");
      if (!chaveValida(chave)) return invalida(chave);
      // Comes before the recipient check, so the key is registered even when the e-mail is
      // refused.
      documento(e, chave);
      if (respostas::campo(formulario, "EmailDestinatario").empty())
        return texto(
            respostas::excecao("EspdManEmailException", "Destinatario do email nao informado", s));
      // Nothing is mailed. The text has no "OK," in front, unlike the CT-e's answer.
      return texto("Email enviado com sucesso");
    }
    // Reached by an NF-e request whose method or operation fits no branch above.
    return texto(respostas::excecao(
        "EspdManNotSupportedException",
        "Pedido nao atendido pelo Manager de demonstracao: " + r.metodo + " " + alvo, s));
  });
}

}  // namespace fake
