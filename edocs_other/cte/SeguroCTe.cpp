/*
 * Registers a CT-e, or its cancellation, with the insurer's SOAP service and reads the answer into
 * a TXMLAverbacao. averbarCTe drives the path: carregarDadosAverbacao fetches the documents and
 * credentials, a port sends them, and lerRetornoAverbacao interprets what came back. Inside the
 * port, envelopeSoap builds the request and resultadoSoap unwraps the reply, so XML is parsed
 * twice, first the envelope and then the text it carried. Transport, SOAP and content failures
 * that the code detects are thrown as ErroSeguradora.
 */
#include "edocs_other/cte/SeguroCTe.h"

#include <QUrl>

#include <QLocale>

#include <pugixml.hpp>

#include <cstring>

#include "platform/data/Session.h"
#include "platform/net/HttpClient.h"

namespace cte {

namespace {

// Used both in the SOAPAction header and as the namespace of the operation element, so the two
// cannot drift apart.
const QString kNamespace = QStringLiteral("urn:ATMWebSvr");
// The largest answer taken from the insurer (its answers are a few kilobytes).
constexpr qint64 kMaximoResposta = 4 * 1024 * 1024;

// Text for an XML element in ISO-8859-1: the markup characters escaped, every character
// the encoding lacks as a character reference, control characters other than tab and
// line breaks dropped (XML 1.0 has no place for them).
QByteArray latin1Xml(const QString& texto) {
  QByteArray out;
  out.reserve(texto.size() + 16);
  // Working on code points rather than UTF-16 units turns a character beyond U+FFFF into one
  // reference instead of two invalid surrogate ones.
  const QList<uint> codigos = texto.toUcs4();
  for (uint c : codigos) {
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      default:
        break;
    }
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    // An XML parser turns a literal carriage return into a line feed; the reference preserves it.
    if (c == '\r') {
      out += "&#13;";
    } else if (c < 0x100) {
      // Latin-1 bytes equal the first 256 code points: "ç" (U+00E7) goes out as the byte E7, while
      // "€" (U+20AC) takes the branch below and becomes character reference 8364.
      out += char(c);
    } else {
      out += "&#" + QByteArray::number(c) + ';';
    }
  }
  return out;
}

bool mesmoNome(const char* a, const char* b) { return qstricmp(a, b) == 0; }

// The child element of that name, without regard to case or prefix.
pugi::xml_node filho(const pugi::xml_node& pai, const char* nome) {
  // Looks at direct children only and returns the first match. An empty node has no children, so a
  // search on one simply yields another empty node.
  for (pugi::xml_node n = pai.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    // A prefix is cut at the first colon, so "SOAP-ENV:Body" is compared as "Body".
    const char* local = std::strchr(n.name(), ':');
    if (mesmoNome(local ? local + 1 : n.name(), nome)) return n;
  }
  return {};
}

// Makes absence an error that names the element. An element that is present but empty passes.
pugi::xml_node exigido(const pugi::xml_node& pai, const char* nome) {
  const pugi::xml_node n = filho(pai, nome);
  if (!n)
    throw ErroSeguradora(
        QStringLiteral("Retorno da averbação sem o elemento %1.").arg(QString::fromLatin1(nome)));
  return n;
}

// Yields an empty string for an empty element but throws for a missing one, so a blank field in a
// result means the insurer sent it blank. pugixml hands out UTF-8, whatever the encoding of the
// input.
QString texto(const pugi::xml_node& pai, const char* nome) {
  return QString::fromUtf8(exigido(pai, nome).child_value()).trimmed();
}

// Reduces each operation to one call of chamar with a list of values and a list of element names.
// The two lists are paired by position, so adding or moving an entry in one requires the same
// change in the other.
class PortaSoap : public ATMWebSvrPortType {
 public:
  // A transport passed in is only borrowed and must outlive the port. With null the port creates
  // its own client and holds it in proprio_.
  PortaSoap(QString endereco, net::HttpClient* transporte)
      : endereco_(std::move(endereco)), transporte_(transporte) {
    if (!transporte_) {
      proprio_ = std::make_unique<net::HttpClient>(
          net::Timeouts::fromEnvironment("ZORVA_SEGURO_ATM", {10000, 60000}));
      transporte_ = proprio_.get();
    }
  }

  QString averbaCTe(const QString& u, const QString& s, const QString& c,
                    const QString& x) override {
    return chamar(QStringLiteral("averbaCTe"), {u, s, c, x},
                  {"usuario", "senha", "codatm", "xmlCTe"});
  }
  QString averbaCTe20(const QString& u, const QString& s, const QString& c,
                      const QString& x) override {
    return chamar(QStringLiteral("averbaCTe20"), {u, s, c, x},
                  {"usuario", "senha", "codatm", "xmlCTe"});
  }
  QString averbaNFe(const QString& u, const QString& s, const QString& c,
                    const QString& x) override {
    return chamar(QStringLiteral("averbaNFe"), {u, s, c, x},
                  {"usuario", "senha", "codatm", "xmlNFe"});
  }
  QString averbaNFe20(const QString& u, const QString& s, const QString& c,
                      const QString& x) override {
    return chamar(QStringLiteral("averbaNFe20"), {u, s, c, x},
                  {"usuario", "senha", "codatm", "xmlNFe"});
  }
  QString averbaATM(const QString& u, const QString& s, const QString& c,
                    const QStringList& argumentos) override {
    // The order is the contract with the caller: after the three credentials, argumentos[0] is
    // sent as "Serie" and argumentos[2] as "UFOrigem". The names go out as element names exactly
    // as spelled here.
    static const char* const nomes[] = {"usuario",
                                        "senha",
                                        "codatm",
                                        "Serie",
                                        "Numero",
                                        "UFOrigem",
                                        "UFDestino",
                                        "Urbano",
                                        "TipoMercadoria",
                                        "ValorMercadoria",
                                        "Placa",
                                        "CodigoLiberacao",
                                        "CPFMotorista",
                                        "CNPJEmissor",
                                        "OCD",
                                        "IC",
                                        "RI",
                                        "TranspProprio",
                                        "DataEmissao",
                                        "TipoDocto",
                                        "TipoTransporte",
                                        "TipoMovimento",
                                        "TaxaRCFDC",
                                        "PercursoComplementar",
                                        "PercursoComplementarTransporte",
                                        "PercursoComplementarUFOrigem",
                                        "PercursoComplementarUFDestino",
                                        "RGMotorista",
                                        "Ramo",
                                        "Filial",
                                        "Rastreado",
                                        "Escolta",
                                        "Observacoes",
                                        "ValorContainner",
                                        "ValorAcessorios",
                                        "MeiosProprios",
                                        "DataEmbarque",
                                        "ValorFrete",
                                        "ValorDespesas",
                                        "ValorImpostos",
                                        "ValorLucrosEsperados",
                                        "ValorAvarias",
                                        "CodigoDaMercadoria",
                                        "HoraEmbarque",
                                        "CEPOrigem",
                                        "CEPDestino",
                                        "CNPJDDR",
                                        "MercadoriaNova",
                                        "TipoDeViagem"};
    QStringList valores = {u, s, c};
    QList<const char*> n;
    for (const char* x : nomes) n << x;
    // value() returns an empty string past the end, so a short argument list still sends every
    // element, and surplus arguments are ignored.
    for (int i = 3; i < n.size(); ++i) valores << argumentos.value(i - 3);
    return chamar(QStringLiteral("averbaATM"), valores, n);
  }
  QString listaErros(const QString& u, const QString& s, const QString& c) override {
    return chamar(QStringLiteral("listaErros"), {u, s, c}, {"usuario", "senha", "codatm"});
  }
  QString AddBackMail(const QString& u, const QString& s, const QString& c,
                      const QString& aplicacao, const QString& assunto, const QString& remetentes,
                      const QString& destinatarios, const QString& corpo, const QString& chave,
                      const QString& chaveresp) override {
    return chamar(QStringLiteral("AddBackMail"),
                  {u, s, c, aplicacao, assunto, remetentes, destinatarios, corpo, chave, chaveresp},
                  {"usuario", "senha", "codatm", "aplicacao", "assunto", "remetentes",
                   "destinatarios", "corpo", "chave", "chaveresp"});
  }

 private:
  // The single route to the network for all operations: posts the envelope, sorts out transport
  // and HTTP failures, and returns the text of the reply.
  QString chamar(const QString& operacao, const QStringList& valores, const QList<const char*>& n) {
    QStringList nomes;
    for (const char* x : n) nomes << QString::fromLatin1(x);
    net::HttpRequest r;
    r.method = "POST";
    r.url = endereco_.toUtf8();
    // The charset must agree with the XML declaration in envelopeSoap and with the bytes latin1Xml
    // writes. For averbaCTe20 the action header is "urn:ATMWebSvr#averbaCTe20", quotes included.
    r.headers = {{"Content-Type", "text/xml; charset=ISO-8859-1"},
                 {"SOAPAction", "\"" + (kNamespace + QLatin1Char('#') + operacao).toUtf8() + "\""}};
    r.body = envelopeSoap(operacao, nomes, valores);
    r.maxBodyBytes = kMaximoResposta;
    const net::HttpResponse resposta = transporte_->perform(r);
    // Tested before the general transport check so that a timeout gets its own wording. A total of
    // 1500 ms is shown as "1,5 segundos" and 1000 ms as "1 segundo".
    if (resposta.error == net::TransportError::Timeout) {
      // Said in the clerk's words: where the request went (no credentials, no query) and
      // how long it was waited for.
      const double segundos = transporte_->timeouts().totalMs / 1000.0;
      throw ErroSeguradora(
          QStringLiteral("A seguradora não respondeu no tempo limite de %1 %2 (%3).")
              .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(segundos),
                   segundos == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"),
                   QUrl(endereco_).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    }
    if (!resposta.transportOk())
      throw ErroSeguradora(QStringLiteral("Seguradora sem resposta: ") + resposta.errorText);
    // A fault comes with status 500; its text is what tells the user why.
    if (resposta.status != 500 && !resposta.ok())
      throw ErroSeguradora(QStringLiteral("Seguradora respondeu HTTP %1.").arg(resposta.status));
    // A status 500 also arrives here: resultadoSoap throws the fault text, or complains of the
    // envelope if the body is not SOAP.
    return resultadoSoap(resposta.body, operacao);
  }

  QString endereco_;
  // Points to the caller's client or to the one in proprio_, and is set for good in the
  // constructor.
  net::HttpClient* transporte_;
  std::unique_ptr<net::HttpClient> proprio_;
};

// The endpoint of the service "ATMWebSvr", port "ATMWebSvrPort", of a description.
QString enderecoDaDescricao(const QString& descricao, net::HttpClient& transporte) {
  net::HttpRequest r;
  r.url = descricao.toUtf8();
  r.maxBodyBytes = kMaximoResposta;
  const net::HttpResponse resposta = transporte.perform(r);
  if (!resposta.ok())
    throw ErroSeguradora(QStringLiteral("Descrição do serviço da seguradora indisponível: ") +
                         (resposta.transportOk() ? QStringLiteral("HTTP %1").arg(resposta.status)
                                                 : resposta.errorText));
  pugi::xml_document d;
  if (!d.load_buffer(resposta.body.constData(), size_t(resposta.body.size())))
    throw ErroSeguradora(QStringLiteral("Descrição do serviço da seguradora ilegível."));
  const pugi::xml_node definicoes = d.document_element();
  // Element names are matched without prefix or case, but the name attributes of service and port
  // must match exactly.
  for (pugi::xml_node s = definicoes.first_child(); s; s = s.next_sibling()) {
    const char* local = std::strchr(s.name(), ':');
    if (!mesmoNome(local ? local + 1 : s.name(), "service") ||
        std::strcmp(s.attribute("name").value(), "ATMWebSvr") != 0)
      continue;
    for (pugi::xml_node p = s.first_child(); p; p = p.next_sibling()) {
      if (std::strcmp(p.attribute("name").value(), "ATMWebSvrPort") != 0) continue;
      const pugi::xml_node a = filho(p, "address");
      // An address that is missing or blank does not end the search; the error comes only after
      // all services and ports were tried.
      if (a && *a.attribute("location").value())
        return QString::fromUtf8(a.attribute("location").value());
    }
  }
  throw ErroSeguradora(
      QStringLiteral("Descrição do serviço da seguradora sem o endereço de ATMWebSvrPort."));
}

}  // namespace

// Writes one string element per name, in the order given. A name without a value becomes an empty
// element and surplus values are dropped. Values are escaped by latin1Xml, but the operation and
// the names are written as they are and must already be valid XML names.
QByteArray envelopeSoap(const QString& operacao, const QStringList& nomes,
                        const QStringList& valores) {
  QByteArray b =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
      "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
  const QByteArray op = operacao.toLatin1();
  b += "<NS1:" + op + " xmlns:NS1=\"" + kNamespace.toLatin1() + "\">";
  for (int i = 0; i < nomes.size(); ++i) {
    const QByteArray n = nomes[i].toLatin1();
    b += "<" + n + " xsi:type=\"xsd:string\">" + latin1Xml(valores.value(i)) + "</" + n + ">";
  }
  b += "</NS1:" + op + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return b;
}

QString resultadoSoap(const QByteArray& resposta, const QString& operacao) {
  pugi::xml_document d;
  const pugi::xml_parse_result ok = d.load_buffer(resposta.constData(), size_t(resposta.size()));
  const pugi::xml_node envelope = d.document_element();
  const char* local = envelope ? std::strchr(envelope.name(), ':') : nullptr;
  // A parse error is refused even if pugixml kept part of the tree, so a truncated answer is never
  // read as a result.
  if (!ok || !envelope || !mesmoNome(local ? local + 1 : envelope.name(), "Envelope"))
    throw ErroSeguradora(
        QStringLiteral("Resposta da seguradora não é um envelope SOAP (operação %1).")
            .arg(operacao));
  const pugi::xml_node corpo = filho(envelope, "Body");
  if (!corpo) throw ErroSeguradora(QStringLiteral("Resposta da seguradora sem o corpo SOAP."));
  // Has to precede the search below, which takes the first element of the body and would mistake a
  // fault for the operation's answer.
  if (const pugi::xml_node falha = filho(corpo, "Fault")) {
    const pugi::xml_node t = filho(falha, "faultstring");
    throw ErroSeguradora(QStringLiteral("Falha SOAP da seguradora: ") +
                         QString::fromUtf8(t ? t.child_value() : "").trimmed());
  }
  // The return is found by position, not by name: the first element of the body is the operation's
  // response, and the first element inside it is the value. Text and comments between them are
  // skipped.
  pugi::xml_node retorno;
  for (pugi::xml_node n = corpo.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) {
      retorno = n;
      break;
    }
  pugi::xml_node valor;
  for (pugi::xml_node n = retorno ? retorno.first_child() : pugi::xml_node(); n;
       n = n.next_sibling())
    if (n.type() == pugi::node_element) {
      valor = n;
      break;
    }
  if (!valor)
    throw ErroSeguradora(
        QStringLiteral("Resposta da seguradora sem o retorno de %1.").arg(operacao));
  // The value is text that may itself be XML: markup escaped in the envelope comes out unescaped
  // here, ready for lerRetornoAverbacao to parse.
  return QString::fromUtf8(valor.text().get());
}

std::unique_ptr<ATMWebSvrPortType> GetATMWebSvrPortType(bool usarDescricao, const QString& endereco,
                                                        net::HttpClient* transporte) {
  QString a = endereco;
  // An explicit address wins; the environment is consulted only when it is empty, with a separate
  // variable for the description and for the direct endpoint.
  if (a.isEmpty())
    a = qEnvironmentVariable(usarDescricao ? "ZORVA_SEGURO_ATM_WSDL" : "ZORVA_SEGURO_ATM_URL");
  if (a.trimmed().isEmpty())
    throw ErroSeguradora(
        QStringLiteral("O endereço do serviço de averbação da seguradora não está configurado "
                       "(ZORVA_SEGURO_ATM_URL)."));
  if (!usarDescricao) return std::make_unique<PortaSoap>(a, transporte);
  // This client serves only to read the description and is destroyed on return. The port is
  // therefore given null in that case and creates its own, instead of keeping a dangling pointer.
  std::unique_ptr<net::HttpClient> proprio;
  if (!transporte) {
    proprio = std::make_unique<net::HttpClient>(
        net::Timeouts::fromEnvironment("ZORVA_SEGURO_ATM", {10000, 60000}));
    transporte = proprio.get();
  }
  const QString local = enderecoDaDescricao(a, *transporte);
  // A client made here goes with the interface; the caller's stays the caller's.
  return std::make_unique<PortaSoap>(local, proprio ? nullptr : transporte);
}

// Takes the insurance row with the lowest id_cte_seguro among those that pass the filters. The
// coalesce matters because a null situation compared with 'C' would yield null and drop the row;
// counted as 'P', it stays.
TEnvioAverbacao carregarDadosAverbacao(data::Session& s, double id_cte) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT cte.arquivo_cte, cte.xml_cancelamento, seg.utiliza_web_service,"
                     "       seg.codigo_atm, seg.usuario_web_service,"
                     "       zorva_fis.senha_seguradora(seg.id_seguradora)"
                     "  FROM zorva_fis.cte cte"
                     "  JOIN zorva_fis.cte_seguro cte_s ON cte_s.id_cte = cte.id_cte"
                     "  JOIN zorva_fis.seguradora seg ON seg.id_seguradora = cte_s.id_seguradora"
                     " WHERE cte.id_cte = $1 AND cte.tipo_cte = 0 AND cte_s.responsavel_seguro = 4"
                     "   AND coalesce(cte_s.situacao_averbacao, 'P') <> 'C'"
                     " ORDER BY cte_s.id_cte_seguro LIMIT 1"),
      {{id_cte, data::FieldType::Float}});
  TEnvioAverbacao e;
  // No matching row leaves the defaults of TEnvioAverbacao, and averbarCTe then decides by retorno
  // which kind of "not sent" to report.
  if (r.rowCount() == 0) return e;
  e.utilizaWebService = !r.isNull(0, 2) && r.value(0, 2).toInt() == 1;
  e.xmlCte = r.text(0, 0);
  e.xmlCteCancel = r.text(0, 1);
  e.codAtm = r.text(0, 3);
  e.usuario = r.text(0, 4);
  e.senha = r.text(0, 5);
  e.retorno = e.utilizaWebService ? 1 : 0;
  return e;
}

TXMLAverbacao lerRetornoAverbacao(const QString& xml) {
  TXMLAverbacao a;
  a.XML = xml;
  // The kind is decided by searching the upper-cased text for the opening tag, AVERBADO ahead of
  // TESTE. Anything else counts as an error and must then contain an ERRO element under the root,
  // or exigido throws.
  const QString maiusculo = xml.toUpper();
  const TTipoRetorno tipo = maiusculo.contains(QLatin1String("<AVERBADO>")) ? trAverbado
                            : maiusculo.contains(QLatin1String("<TESTE>"))  ? trTeste
                                                                            : trErroAverbacao;
  pugi::xml_document d;
  // The bytes are always UTF-8 here, whatever encoding the declaration inside the text names, so
  // the parser is told so and does not detect it.
  const QByteArray bytes = xml.toUtf8();
  if (!d.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default,
                     pugi::encoding_utf8))
    throw ErroSeguradora(QStringLiteral("Retorno da averbação não é um XML válido."));
  const pugi::xml_node raiz = d.document_element();
  if (!raiz) throw ErroSeguradora(QStringLiteral("Retorno da averbação vazio."));
  const pugi::xml_node no = exigido(raiz, tipo == trAverbado ? "AVERBADO"
                                          : tipo == trTeste  ? "TESTE"
                                                             : "ERRO");
  a.NumDoc = texto(no, "NUMDOC");
  a.SerieDoc = texto(no, "SERIEDOC");
  a.FilialDoc = texto(no, "FILIALDOC");
  a.CNPJEmissor = texto(no, "CNPJEMISSOR");
  // Shared because the protocol sits in different places: directly under the result when accepted
  // or in test, under ERRODETALHE for one error code.
  auto protocolo = [&a](const pugi::xml_node& p) {
    a.DataAverbacao = texto(p, "DATA");
    a.HoraAverbacao = texto(p, "HORA");
    a.ProtocoloAverbacao = texto(p, "PROTOCOLONUMERO");
  };
  if (tipo == trErroAverbacao) {
    const pugi::xml_node det = exigido(no, "ERRODETALHE");
    a.CodigoErro = texto(det, "CODIGO");
    a.ValorEnviado = texto(det, "VALORENVIADO");
    a.ValorEsperado = texto(det, "VALORESPERADO");
    a.Limite = texto(det, "LIMITE");
    a.DescCompletaErro = texto(det, "DESCCOMPLETA");
    // Only code "001" is read with a protocol, and there it is mandatory. Other codes leave date,
    // time and protocol number as they were initialised.
    if (a.CodigoErro == QLatin1String("001")) protocolo(exigido(det, "PROTOCOLO"));
  } else {
    protocolo(exigido(no, "PROTOCOLO"));
  }
  a.tipoRetorno = tipo;
  return a;
}

// Returns the outcome without writing to the database, so recording it is up to the caller. A CT-e
// that does not use the web service is answered before any port is created; failures of the call
// or of its answer pass through as exceptions.
TXMLAverbacao averbarCTe(data::Session& s, int operacao, double id_cte, ATMWebSvrPortType* porta) {
  const TEnvioAverbacao e = carregarDadosAverbacao(s, id_cte);
  TXMLAverbacao r;
  if (!e.utilizaWebService) {
    r.tipoRetorno = e.retorno == -1 ? trNaoPossuiSeguradora : trNaoUtilizaWebService;
    return r;
  }
  // Any other operation returns the default result and sends nothing.
  if (operacao != 0 && operacao != 1) return r;
  std::unique_ptr<ATMWebSvrPortType> propria;
  // The port made here lives in `propria` until the end of the function; one passed in stays with
  // the caller.
  if (!porta) {
    propria = GetATMWebSvrPortType(false, {}, nullptr);
    porta = propria.get();
  }
  // Both operations use the same service method and differ only in the document: 0 sends the
  // CT-e's XML, 1 its cancellation XML.
  const QString resposta =
      porta->averbaCTe20(e.usuario, e.senha, e.codAtm, operacao == 0 ? e.xmlCte : e.xmlCteCancel);
  return lerRetornoAverbacao(resposta);
}

}  // namespace cte
