/*
 * Plays the insurer's SOAP operation: the handler pulls the escaped XML out of the request, finds
 * the 44-digit access key in it and cuts the document's number, series and issuer out of that key.
 * Those fields and a fresh protocol number then go into the answer that the current mode selects,
 * escaped again as the text of the return element. The mode and the protocol counter live in an
 * object the test owns, and both are atomic because requests may be served while the test changes
 * the mode.
 */
#include "tests/support/FakeSeguradora.h"

#include <cstdio>
#include <regex>

namespace fake {

namespace {

// Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and not "<". An entity it does not know
// is copied unchanged, and an ampersand with no semicolon after it stays as it is.
std::string decodificarXml(std::string t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '&') {
      out += t[i];
      continue;
    }
    const size_t fim = t.find(';', i);
    if (fim == std::string::npos) {
      out += t[i];
      continue;
    }
    const std::string e = t.substr(i + 1, fim - i - 1);
    if (e == "lt")
      out += '<';
    else if (e == "gt")
      out += '>';
    else if (e == "amp")
      out += '&';
    else if (e == "quot")
      out += '"';
    else if (e == "apos")
      out += '\'';
    else if (!e.empty() && e[0] == '#') {
      // A decimal reference becomes UTF-8 bytes: "&#231;" is 0xE7, which needs two bytes, 0xC3 and
      // 0xA7.
      const unsigned long c = std::stoul(e.substr(1));
      if (c < 0x80)
        out += char(c);
      else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
      } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
      }
    } else {
      out += t.substr(i, fim - i + 1);
    }
    i = fim;
  }
  return out;
}

std::string escapar(const std::string& t) {
  std::string out;
  for (char c : t) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

// The result travels as a string, not as child elements, so its markup has to be escaped. Its
// bytes are not converted to the declared ISO-8859-1, which is why the texts passed in keep to
// ASCII.
Resposta envelope(const std::string& retorno) {
  Resposta r;
  r.tipo = "text/xml; charset=ISO-8859-1";
  r.corpo =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<SOAP-ENV:Body><ns1:averbaCTe20Response xmlns:ns1=\"urn:ATMWebSvr\">"
      "<return xsi:type=\"xsd:string\">" +
      escapar(retorno) + "</return></ns1:averbaCTe20Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return r;
}

}  // namespace

std::string argumentoSoap(const std::string& corpo, const std::string& nome) {
  // The name goes into the pattern as it is, so it must hold no regex characters. Attributes need
  // a space before them, which keeps "xmlCTe" from matching a longer tag name; the lazy body stops
  // at the first closing tag.
  const std::regex e("<" + nome + "(\\s[^>]*)?>([\\s\\S]*?)</" + nome + ">");
  std::smatch m;
  if (!std::regex_search(corpo, m, e)) return {};
  return decodificarXml(m[2].str());
}

// The handler keeps a reference to `s`, so `s` must outlive the peer's use of it.
void simularSeguradora(FakeManager& f, SeguradoraFalsa& s) {
  f.responder([&s](const Requisicao& r) -> Resposta {
    if (r.metodo != "POST" || r.cabecalho("SOAPAction") != "\"urn:ATMWebSvr#averbaCTe20\"") {
      Resposta n;
      n.status = 404;
      n.corpo = "not found";
      return n;
    }
    const std::string xml = argumentoSoap(r.corpo, "xmlCTe");
    std::smatch m;
    const std::regex chave("(\\d{44})");
    // The first 44 digits in a row are taken as the key. The fallback has the same length, so the
    // substr calls below stay in range.
    const std::string k = std::regex_search(xml, m, chave) ? m[1].str() : std::string(44, '0');
    // Going through a number drops the leading zeros: "000000123" is answered as 123.
    const std::string numero = std::to_string(std::stol(k.substr(25, 9)));
    const std::string serie = std::to_string(std::stoi(k.substr(22, 3)));
    const std::string cnpj = k.substr(6, 14);
    char protocolo[32];
    // Counted before the mode is looked at, so failing modes use up a number too. The first is
    // 010427100000000001: seven fixed digits and eleven of counter.
    std::snprintf(protocolo, sizeof protocolo, "0104271%011d", ++s.protocolos);
    const std::string doc = "<NUMDOC>" + numero + "</NUMDOC><SERIEDOC>" + serie +
                            "</SERIEDOC><FILIALDOC>1</FILIALDOC><CNPJEMISSOR>" + cnpj +
                            "</CNPJEMISSOR>";
    const std::string prot =
        "<PROTOCOLO><DATA>16/12/2026</DATA><HORA>10:15:30</HORA>"
        "<PROTOCOLONUMERO>" +
        std::string(protocolo) + "</PROTOCOLONUMERO></PROTOCOLO>";
    switch (s.modo.load()) {
      case ModoSeguradora::Averbado:
        return envelope("<Averbacao><AVERBADO>" + doc + prot + "</AVERBADO></Averbacao>");
      case ModoSeguradora::Teste:
        return envelope("<Averbacao><TESTE>" + doc + prot + "</TESTE></Averbacao>");
      case ModoSeguradora::Erro:
        return envelope("<Averbacao><ERRO>" + doc +
                        "<ERRODETALHE><CODIGO>105</CODIGO><VALORENVIADO>0</VALORENVIADO>"
                        "<VALORESPERADO>1</VALORESPERADO><LIMITE>0</LIMITE>"
                        "<DESCCOMPLETA>Usuario ou senha invalidos</DESCCOMPLETA>"
                        "</ERRODETALHE></ERRO></Averbacao>");
      case ModoSeguradora::Erro001:
        // The protocol here is a constant, not the one just counted, and sits inside the error
        // detail.
        return envelope("<Averbacao><ERRO>" + doc +
                        "<ERRODETALHE><CODIGO>001</CODIGO><VALORENVIADO></VALORENVIADO>"
                        "<VALORESPERADO></VALORESPERADO><LIMITE></LIMITE>"
                        "<DESCCOMPLETA>Documento ja averbado</DESCCOMPLETA>" +
                        "<PROTOCOLO><DATA>15/12/2026</DATA><HORA>08:00:00</HORA>"
                        "<PROTOCOLONUMERO>010427100000000099</PROTOCOLONUMERO></PROTOCOLO>"
                        "</ERRODETALHE></ERRO></Averbacao>");
      case ModoSeguradora::Falha: {
        Resposta f;
        f.status = 500;
        f.tipo = "text/xml; charset=ISO-8859-1";
        f.corpo =
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
            "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
            "<faultstring>Servico de averbacao indisponivel</faultstring></SOAP-ENV:Fault>"
            "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        return f;
      }
      case ModoSeguradora::Html: {
        Resposta h;
        h.tipo = "text/html";
        h.corpo = "<html><body><h1>Manutencao programada</h1></body></html>";
        return h;
      }
      case ModoSeguradora::Truncado: {
        Resposta t = envelope("<Averbacao><AVERBADO>" + doc + prot + "</AVERBADO></Averbacao>");
        // Halving the finished envelope loses its closing tags, so it can't parse as XML.
        t.corpo.resize(t.corpo.size() / 2);
        return t;
      }
      case ModoSeguradora::Lento: {
        Resposta l = envelope("<Averbacao><AVERBADO>" + doc + prot + "</AVERBADO></Averbacao>");
        // The content is a complete success; only a client that waits less than 3000 ms sees a
        // failure.
        l.atrasoMs = 3000;
        return l;
      }
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
  });
}

}  // namespace fake
