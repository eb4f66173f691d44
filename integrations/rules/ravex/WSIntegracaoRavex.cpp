/*
 * Builds SOAP 1.1 requests for the trip service, posts them and reads the answers into typed
 * objects. Each service method names its operation and writes its arguments into an envelope;
 * chama then posts it and hands the body to the reader for the expected answer type. The data
 * types list their own fields through campos, which is given a writing visitor for requests and a
 * reading one for answers, so both directions follow one description. The checks made here raise
 * FalhaSoap, whose text is meant to be shown. Address, target namespace, result element and
 * time-outs come from the settings given at construction.
 */
#include "integrations/rules/ravex/WSIntegracaoRavex.h"

#include <pugixml.hpp>

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <sstream>
#include <string>
#include <type_traits>

#include "integrations/rules/ravex/XmlSoap.h"

namespace ravex {

// Writes a number in plain notation, with up to 15 significant digits and no trailing zeros.
// 1234.5 has exponent 3, hence 14 - 3 = 11 decimals, "1234.50000000000", trimmed to "1234.5". The
// 15 digits also hide binary noise: 0.1 + 0.2 gives "0.3".
QString TextoDecimal(double valor) {
  // Infinity and not-a-number have no decimal notation and go out as "0".
  if (!std::isfinite(valor) || valor == 0) return QStringLiteral("0");
  // The value's decimal exponent after rounding to 15 significant digits.
  char e[64];
  // The exponent is taken from the rounded text because rounding can raise it: 9.999999999999999
  // becomes 1.00000000000000e+01, exponent 1 and not 0.
  std::snprintf(e, sizeof e, "%.14e", valor);
  const char* p = std::strchr(e, 'e');
  const int expoente = p ? std::atoi(p + 1) : 0;
  const int casas = std::max(0, 14 - expoente);
  // Room for the longest results: 309 digits before the point for the largest double, or 338
  // decimals for the smallest.
  std::string s(400, '\0');
  const int n = std::snprintf(s.data(), s.size(), "%.*f", std::min(casas, 340), valor);
  s.resize(std::max(0, n));
  // Zeros are trimmed only after a decimal point. From 1e14 on there are no decimals, and trimming
  // would turn 1000000000000000 into 1.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return QString::fromLatin1(s.c_str());
}

Decimal DecimalDe(double valor) { return Decimal{TextoDecimal(valor)}; }

// Writes the date and clock reading as they stand and adds "Z"; nothing is converted. A value must
// already hold UTC time: 14:30 in any zone goes out as 14:30:00.000Z.
QString TextoDataHoraSoap(const QDateTime& valor) {
  return valor.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
         valor.time().toString(QStringLiteral("HH:mm:ss.zzz")) + u'Z';
}

namespace {

// The SOAP 1.1 namespace. Answers are compared with it too, so an envelope of another SOAP version
// is refused.
const char* const kSoapEnv = "http://schemas.xmlsoap.org/soap/envelope/";
// Declared on each request for xsi:nil, and used to recognise nil in answers whatever prefix they
// use.
const char* const kXsi = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kXsd = "http://www.w3.org/2001/XMLSchema";

std::string u8(const QString& s) { return s.toStdString(); }

// Takes the raw text: pugixml escapes characters such as & and < when the document is saved, so
// escaping them beforehand would do it twice.
void texto(pugi::xml_node pai, const char* nome, const QString& valor) {
  pai.append_child(nome).text().set(u8(valor).c_str());
}

// Relies on the xsi prefix that envelope declares on the root element.
void nil(pugi::xml_node pai, const char* nome) {
  pai.append_child(nome).append_attribute("xsi:nil") = "true";
}

// The zero date-time of the database's engine, for a plain date-time never set.
QDateTime dataZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

// Declared ahead because the two call each other: escreve hands an object's fields to
// EscritorCampo, which calls escreve again for nested objects and list items.
template <class T>
void escreve(pugi::xml_node pai, const char* nome, T& objeto);

// One field on the wire by its occurrence.
struct EscritorCampo {
  // The element that receives the fields. It is mutable because the call operator is const while
  // append_child is not.
  mutable pugi::xml_node no;

  // An embedded document goes out as its own element (a schema keeps its name and
  // namespace); a text that is no XML element is refused before anything is sent.
  static void documento(pugi::xml_node pai, const char* nome, const DocumentoXml& d) {
    // Only a scratch document: append_copy below makes a deep copy, so nothing refers to it once
    // this returns. The field's name serves only the error message.
    pugi::xml_document doc;
    const std::string t = u8(d.texto);
    if (!doc.load_buffer(t.data(), t.size()) || !doc.document_element())
      throw FalhaSoap(QStringLiteral("o campo %1 não é um documento XML")
                          .arg(QLatin1String(nome))
                          .toStdString());
    pai.append_copy(doc.document_element());
  }

  // The field's C++ type picks the text form, and TipoCampo only narrows integers. A field without
  // a value is left out when optional; otherwise texts go out empty, numbers as 0, booleans as
  // false, date-times as the zero date and lists as an empty element, while an unset object or
  // embedded document writes nothing.
  template <class V>
  void operator()(const char* nome, TipoCampo tipo, Ocorrencia oc, std::optional<V>& v) const {
    if (!v) {
      if (oc == Ocorrencia::Opcional) return;
      // Numbers and booleans always hold a value (0 or false); only a date-time or a
      // decimal can be empty, and a nillable one then goes out as nil.
      if constexpr (std::is_same_v<V, Decimal> || std::is_same_v<V, QDateTime>)
        if (oc == Ocorrencia::Anulavel) return nil(no, nome);
    }
    if constexpr (std::is_same_v<V, QString>) {
      texto(no, nome, v ? *v : QString());
    } else if constexpr (std::is_same_v<V, int>) {
      int x = v.value_or(0);
      // Too large a number wraps instead of failing: as an unsigned byte 256 goes out as 0 and 300
      // as 44. The reader, by contrast, refuses such values.
      if (tipo == TipoCampo::UnsignedByte) x &= 0xFF;
      if (tipo == TipoCampo::Short) x = qint16(x);
      texto(no, nome, QString::number(x));
    } else if constexpr (std::is_same_v<V, bool>) {
      texto(no, nome, v.value_or(false) ? QStringLiteral("true") : QStringLiteral("false"));
    } else if constexpr (std::is_same_v<V, Decimal>) {
      // The text is sent as the object holds it, so a total written as "10.0" keeps its decimal.
      texto(no, nome, v ? v->texto : QStringLiteral("0"));
    } else if constexpr (std::is_same_v<V, QDateTime>) {
      texto(no, nome, TextoDataHoraSoap(v ? *v : dataZero()));
    } else if constexpr (std::is_same_v<V, DocumentoXml>) {
      if (v) documento(no, nome, *v);
    } else if constexpr (requires { V::nomeTipo; }) {
      // A nested object is named after the field, not after its type; only list items take the
      // type's name.
      if (v) escreve(no, nome, *v);
    } else {
      // A list: one element named after the field, one child per item named after its
      // type.
      pugi::xml_node lista = no.append_child(nome);
      if (v)
        for (auto& item : *v)
          escreve(lista, std::remove_reference_t<decltype(item)>::nomeTipo, item);
    }
  }
};

// The elements come out in the order in which campos names the fields, so reordering them there
// changes the message.
template <class T>
void escreve(pugi::xml_node pai, const char* nome, T& objeto) {
  EscritorCampo e{pai.append_child(nome)};
  objeto.campos(e);
}

// The envelope with the operation element (in the target namespace, as default
// namespace) and its Login and Senha.
pugi::xml_node envelope(pugi::xml_document& doc, const QString& ns, const char* operacao,
                        const QString& login, const QString& senha) {
  // The declaration has to be the first node of the document.
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node env = doc.append_child("soap:Envelope");
  env.append_attribute("xmlns:soap") = kSoapEnv;
  env.append_attribute("xmlns:xsi") = kXsi;
  env.append_attribute("xmlns:xsd") = kXsd;
  pugi::xml_node op = env.append_child("soap:Body").append_child(operacao);
  // Login, Senha and the arguments carry no prefix, so this default namespace covers them as well.
  // An embedded document that declares its own namespace overrides it.
  op.append_attribute("xmlns") = u8(ns).c_str();
  texto(op, "Login", login);
  texto(op, "Senha", senha);
  return op;
}

// Raw format adds no indentation or line breaks. The bytes are UTF-8, as both the XML declaration
// and the Content-Type header say.
QByteArray textoDe(const pugi::xml_document& doc) {
  std::ostringstream s;
  doc.save(s, "", pugi::format_raw, pugi::encoding_utf8);
  return QByteArray::fromStdString(s.str());
}

// One argument after Login and Senha, named after its parameter.
template <class V>
void argumento(pugi::xml_node op, const char* nome, TipoCampo tipo, const V& valor) {
  // The writer takes a changeable optional, so the value is copied into one; the caller's object
  // stays untouched, at the cost of a full copy of a large trip. Being set and marked Simples, the
  // argument is written even when it is 0, false or an empty text.
  std::optional<V> v(valor);
  EscritorCampo{op}(nome, tipo, Ocorrencia::Simples, v);
}

// The request envelope of an operation: escreve(op) writes its further arguments.
template <class Escreve>
QByteArray montaEnvelope(const QString& ns, const char* operacao, const QString& login,
                         const QString& senha, Escreve&& escreve) {
  pugi::xml_document doc;
  // Here escreve is the caller's function, which hides the template of the same name. It runs
  // after Login and Senha are in place, so the arguments follow them.
  escreve(envelope(doc, ns, operacao, login, senha));
  return textoDe(doc);
}

}  // namespace

// Only builds the text and sends nothing. It writes straight from the caller's trip, without the
// copy that argumento makes.
QByteArray EnvelopeImportarViagem(const QString& ns, const QString& login, const QString& senha,
                                  Viagem& viagem) {
  pugi::xml_document doc;
  pugi::xml_node op = envelope(doc, ns, "ImportarViagem", login, senha);
  escreve(op, "Viagem", viagem);
  return textoDe(doc);
}

// Builds the text only, with the elements in the same order as the CancelarViagem method; a change
// to one belongs in the other too.
QByteArray EnvelopeCancelarViagem(const QString& ns, const QString& login, const QString& senha,
                                  int idViagem, const QString& identificador, const QString& cnpj,
                                  const QString& anomalia) {
  pugi::xml_document doc;
  pugi::xml_node op = envelope(doc, ns, "CancelarViagem", login, senha);
  texto(op, "IdViagem", QString::number(idViagem));
  texto(op, "Identificador", identificador);
  texto(op, "Cnpj", cnpj);
  texto(op, "Anomalia", anomalia);
  return textoDe(doc);
}

// Gives no value when the body is not XML, not a SOAP 1.1 envelope or holds no fault. When there
// is a fault the text is never empty: faultstring, else faultcode, else "SOAP Fault". Callers can
// therefore take any value as a failure and show it as it is.
std::optional<QString> TextoFault(const QByteArray& corpo) {
  pugi::xml_document doc;
  if (!doc.load_buffer(corpo.constData(), size_t(corpo.size()),
                       pugi::parse_default | pugi::parse_ws_pcdata))
    return std::nullopt;
  const pugi::xml_node env = doc.document_element();
  if (xml::nomeLocal(env) != "Envelope" || xml::namespaceDe(env) != kSoapEnv) return std::nullopt;
  const pugi::xml_node fault = xml::filho(xml::filho(env, "Body", kSoapEnv), "Fault", kSoapEnv);
  if (!fault) return std::nullopt;
  // faultstring and faultcode are unqualified in SOAP 1.1.
  QString texto = QString::fromUtf8(xml::filhoLocal(fault, "faultstring").text().get());
  if (texto.isEmpty()) texto = QString::fromUtf8(xml::filhoLocal(fault, "faultcode").text().get());
  if (texto.isEmpty()) texto = QStringLiteral("SOAP Fault");
  return texto;
}

namespace {

// Tells list types from object types at compile time, for the field reader and for LeResposta.
template <class T>
struct ehLista : std::false_type {};
template <class T>
struct ehLista<std::vector<T>> : std::true_type {};

// xsi:nil="true" (or "1"), whatever prefix the answer gave the instance namespace.
bool ehNil(pugi::xml_node n) {
  // Finds an attribute whose local name is "nil" and resolves its prefix by walking up from the
  // element to the declaration. An i:nil="true" counts when xmlns:i, perhaps on the envelope,
  // names the instance namespace; a "nil" without a prefix does not.
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* nome = a.name();
    const char* p = std::strchr(nome, ':');
    if (!p || std::strcmp(p + 1, "nil") != 0) continue;
    const std::string declaracao = "xmlns:" + std::string(nome, size_t(p - nome));
    for (pugi::xml_node e = n; e && e.type() == pugi::node_element; e = e.parent())
      if (const pugi::xml_attribute x = e.attribute(declaracao.c_str())) {
        if (std::strcmp(x.value(), kXsi) == 0)
          return std::strcmp(a.value(), "true") == 0 || std::strcmp(a.value(), "1") == 0;
        // The nearest declaration decides, as it hides those further out; the search then goes on
        // with the next attribute.
        break;
      }
  }
  return false;
}

// The element as a document of its own: the declaration of its prefix copied onto it
// when an ancestor made it.
QString textoDocumento(pugi::xml_node n) {
  pugi::xml_document doc;
  pugi::xml_node copia = doc.append_copy(n);
  const char* nome = n.name();
  const char* p = std::strchr(nome, ':');
  // For an element named a:schema this is "xmlns:a", for one without a prefix plain "xmlns".
  const std::string declaracao =
      p ? "xmlns:" + std::string(nome, size_t(p - nome)) : std::string("xmlns");
  // Added only when the element lacks it, since the same attribute twice would make the text
  // malformed.
  if (!copia.attribute(declaracao.c_str())) {
    const std::string ns = xml::namespaceDe(n);
    if (!ns.empty()) copia.append_attribute(declaracao.c_str()) = ns.c_str();
  }
  std::ostringstream s;
  doc.save(s, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return QString::fromStdString(s.str());
}

// Builds the exception and leaves the throwing to the caller. An Id of "abc" reads "Id da resposta
// não é um número: abc".
FalhaSoap valorInvalido(const char* nome, const char* tipo, const QString& t) {
  return FalhaSoap(QStringLiteral("%1 da resposta não é %2: %3")
                       .arg(QLatin1String(nome), QString::fromUtf8(tipo), t)
                       .toStdString());
}

// Declared ahead for the same reason as escreve: objects, lists and fields are read by functions
// that call one another.
template <class T>
void le(pugi::xml_node no, const std::string& ns, T& objeto);

// Takes the direct children that bear the item type's name in the target namespace, in document
// order. Other elements, and the blank text nodes that the parser is told to keep, are passed over
// without an error.
template <class T>
void leItens(pugi::xml_node lista, const std::string& ns, std::vector<T>& itens) {
  for (pugi::xml_node c = lista.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && xml::nomeLocal(c) == T::nomeTipo &&
        xml::namespaceDe(c) == ns) {
      T item;
      le(c, ns, item);
      itens.push_back(std::move(item));
    }
}

// One field of an answer: absent or nil, it holds no value.
struct LeitorCampo {
  pugi::xml_node no;
  // Held by reference: the string must outlive the reader. LeResposta keeps it in a local for the
  // whole read.
  const std::string& ns;

  // Fields are looked up by name, so their order in the answer does not matter and elements that
  // no field asks for are ignored.
  template <class V>
  void operator()(const char* nome, TipoCampo tipo, Ocorrencia, std::optional<V>& v) const {
    // Cleared first, so that an object used twice never shows a value from an earlier answer.
    v.reset();
    if constexpr (std::is_same_v<V, DocumentoXml>) {
      // An embedded document keeps its own namespace.
      if (const pugi::xml_node c = xml::filhoLocal(no, nome)) v = DocumentoXml{textoDocumento(c)};
      return;
    } else {
      const pugi::xml_node c = xml::filho(no, nome, ns);
      if (!c || ehNil(c)) return;
      const QString t = QString::fromUtf8(c.text().get());
      if constexpr (std::is_same_v<V, QString>) {
        // Kept untrimmed. An empty element gives an empty text, whereas an absent one gives no
        // value at all.
        v = t;
      } else if constexpr (std::is_same_v<V, int>) {
        bool ok = false;
        const int x = t.trimmed().toInt(&ok);
        // An empty element is refused too, as it holds no number. Short accepts -32768 to 32767
        // and the unsigned byte 0 to 255, so 300 raises an error here instead of wrapping.
        if (!ok || (tipo == TipoCampo::Short && x != qint16(x)) ||
            (tipo == TipoCampo::UnsignedByte && (x < 0 || x > 255)))
          throw valorInvalido(nome, "um número", t);
        v = x;
      } else if constexpr (std::is_same_v<V, bool>) {
        // Only the four forms of the XML Schema boolean are accepted, case included: "True" raises
        // an error.
        const QString b = t.trimmed();
        if (b == QLatin1String("true") || b == QLatin1String("1"))
          v = true;
        else if (b == QLatin1String("false") || b == QLatin1String("0"))
          v = false;
        else
          throw valorInvalido(nome, "um booleano", t);
      } else if constexpr (std::is_same_v<V, Decimal>) {
        bool ok = false;
        // Converted only to check that it is a number. The text itself is kept, so "10.50" stays
        // "10.50" and no digit is lost in a double.
        t.trimmed().toDouble(&ok);
        if (!ok) throw valorInvalido(nome, "um número", t);
        v = Decimal{t.trimmed()};
      } else if constexpr (std::is_same_v<V, QDateTime>) {
        QDateTime d = QDateTime::fromString(t.trimmed(), Qt::ISODateWithMs);
        if (!d.isValid()) throw valorInvalido(nome, "uma data e hora", t);
        // Without a zone the value stands as it came, as the service's own are sent.
        d = d.timeSpec() == Qt::LocalTime ? QDateTime(d.date(), d.time(), Qt::UTC) : d.toUTC();
        v = d;
      } else if constexpr (ehLista<V>::value) {
        // Set before reading, so an empty list element gives an empty list and only an absent or
        // nil one gives no value.
        v.emplace();
        leItens(c, ns, *v);
      } else {
        v.emplace();
        le(c, ns, *v);
      }
    }
  }
};

template <class T>
void le(pugi::xml_node no, const std::string& ns, T& objeto) {
  objeto.campos(LeitorCampo{no, ns});
}

// The operation's response element, after the checks every answer goes through.
pugi::xml_node resposta(pugi::xml_document& doc, const QByteArray& corpo, const QString& ns,
                        const QString& operacao) {
  // The checks run from the outside in: XML, envelope, Body, fault, response element, each with a
  // message of its own. The node returned belongs to doc, so the caller has to keep doc alive
  // while using it.
  const pugi::xml_parse_result lido = doc.load_buffer(corpo.constData(), size_t(corpo.size()),
                                                      pugi::parse_default | pugi::parse_ws_pcdata);
  if (!lido)
    throw FalhaSoap(QStringLiteral("resposta do webservice não é um XML válido (%1)")
                        .arg(QString::fromUtf8(lido.description()))
                        .toStdString());
  const pugi::xml_node env = doc.document_element();
  if (xml::nomeLocal(env) != "Envelope" || xml::namespaceDe(env) != kSoapEnv)
    throw FalhaSoap("resposta do webservice não é um envelope SOAP 1.1");
  const pugi::xml_node body = xml::filho(env, "Body", kSoapEnv);
  if (!body) throw FalhaSoap("resposta do webservice sem o corpo do envelope");
  // Looked for before the response element, so that the service's own explanation is raised and
  // not a mere "element missing". TextoFault parses the body again by itself.
  if (const std::optional<QString> f = TextoFault(corpo)) throw FalhaSoap(f->toStdString());
  // For CancelarViagem the element looked for is CancelarViagemResponse.
  const pugi::xml_node r = xml::filho(body, u8(operacao + QStringLiteral("Response")), u8(ns));
  if (!r)
    throw FalhaSoap(
        QStringLiteral("resposta do webservice sem o elemento %1Response do namespace %2")
            .arg(operacao, ns)
            .toStdString());
  return r;
}

}  // namespace

// Reads the result element inside the response into a T. An answer without it raises an error, so
// a default-built T is never passed off as an answer.
template <class T>
T LeResposta(const QByteArray& corpo, const QString& ns, const QString& operacao,
             const QString& elementoResultado) {
  pugi::xml_document doc;
  const pugi::xml_node r = resposta(doc, corpo, ns, operacao);
  const std::string nsAlvo = u8(ns);
  // A configured name replaces the default for each operation that returns something; without one,
  // ImportarViagem looks for ImportarViagemResult.
  const QString nomeResultado =
      elementoResultado.isEmpty() ? operacao + QStringLiteral("Result") : elementoResultado;
  const pugi::xml_node resultado = xml::filho(r, u8(nomeResultado), nsAlvo);
  if (!resultado)
    throw FalhaSoap(QStringLiteral("resposta do webservice sem o elemento %1")
                        .arg(nomeResultado)
                        .toStdString());
  T t;
  // For a list the items sit directly under the result element; for an object its fields do.
  if constexpr (ehLista<T>::value)
    leItens(resultado, nsAlvo, t);
  else
    le(resultado, nsAlvo, t);
  return t;
}

// The body of LeResposta is in this source file, so other files can link only against the types
// instantiated here. A new answer type used elsewhere needs its own line.
template sgrAdicionarProgramacaoResult LeResposta(const QByteArray&, const QString&, const QString&,
                                                  const QString&);
template sgrCancelaProgramacaoResult LeResposta(const QByteArray&, const QString&, const QString&,
                                                const QString&);
template sgrEditarProgramacaoResult LeResposta(const QByteArray&, const QString&, const QString&,
                                               const QString&);
template sgrRetornaReservasClienteResult LeResposta(const QByteArray&, const QString&,
                                                    const QString&, const QString&);
template Retorno LeResposta(const QByteArray&, const QString&, const QString&, const QString&);
template std::vector<RetornoDevolucao> LeResposta(const QByteArray&, const QString&, const QString&,
                                                  const QString&);
template std::vector<Indicadores> LeResposta(const QByteArray&, const QString&, const QString&,
                                             const QString&);
template std::vector<Anomalia> LeResposta(const QByteArray&, const QString&, const QString&,
                                          const QString&);
template std::vector<NotaEntregue> LeResposta(const QByteArray&, const QString&, const QString&,
                                              const QString&);
template StatusVeiculo LeResposta(const QByteArray&, const QString&, const QString&,
                                  const QString&);

// For operations that return nothing: the same checks as for other answers, so a fault or a
// missing response element still raises an error.
void LeRespostaVazia(const QByteArray& corpo, const QString& ns, const QString& operacao) {
  pugi::xml_document doc;
  resposta(doc, corpo, ns, operacao);
}

Retorno LeRetorno(const QByteArray& corpo, const QString& ns, const QString& operacao,
                  const QString& elementoResultado) {
  return LeResposta<Retorno>(corpo, ns, operacao, elementoResultado);
}

// The time-outs are read from c_ because c has been moved from by then. This needs c_ to be
// declared before http_ in the class, as members are built in order of declaration.
SiviraFullWebServiceSoap::SiviraFullWebServiceSoap(ConfiguracaoSoap c)
    : c_(std::move(c)), http_(c_.timeouts) {}

namespace {

// The password goes in the body: only over TLS, or to this machine.
bool enderecoSeguro(const QUrl& url) {
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  const QString host = url.host();
  // QUrl gives an IPv6 host without its brackets, hence "::1". The three names are compared
  // literally; any other host needs https.
  return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
         host == QLatin1String("::1");
}

}  // namespace

QByteArray SiviraFullWebServiceSoap::posta(const QString& operacao, const QByteArray& envelope) {
  // Checked at each call, before anything is sent, so a bad address shows up at the first call and
  // not at construction. Strict mode rejects a malformed address where the default mode would try
  // to repair it.
  const QUrl url(c_.endereco, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) throw FalhaSoap("endereço do webservice inválido");
  if (!enderecoSeguro(url))
    throw FalhaSoap("o endereço do webservice deve usar https (a senha vai no corpo da mensagem)");
  net::HttpRequest req;
  req.method = "POST";
  req.url = c_.endereco.toUtf8();
  // The action is the namespace, a slash and the operation, inside quotes that belong to the
  // header's value: namespace urn:x and CancelarViagem give "urn:x/CancelarViagem".
  req.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                 {"SOAPAction", '"' + (c_.namespaceAlvo + u'/' + operacao).toUtf8() + '"'}};
  req.body = envelope;
  req.maxBodyBytes = 16 * 1024 * 1024;
  // The window that waits keeps painting (no input reaches it meanwhile).
  req.keepWaiting = [](int) {
    // Timers and queued calls still run here, in the middle of the request, so state they share
    // with the caller may have changed when perform returns. Without an application object there
    // is no event loop to serve.
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The wait is never given up from here.
    return true;
  };
  const net::HttpResponse resp = http_.perform(req);
  if (!resp.transportOk()) throw FalhaSoap(resp.errorText.toStdString());
  // A SOAP 1.1 fault comes with status 500: its faultstring tells more than the status.
  if (!resp.ok()) {
    // Any failing status is searched for a fault, not just 500; a body without one leaves only the
    // status, as in "HTTP 404".
    if (const std::optional<QString> f = TextoFault(resp.body)) throw FalhaSoap(f->toStdString());
    throw FalhaSoap(QStringLiteral("HTTP %1").arg(resp.status).toStdString());
  }
  return resp.body;
}

// The one path behind every service method: post the envelope, then read the body as a T. The
// target namespace that qualified the request is also the one expected in the answer, and void
// selects the reader that only checks.
template <class T>
T SiviraFullWebServiceSoap::chama(const QString& operacao, const QByteArray& envelope) {
  const QByteArray corpo = posta(operacao, envelope);
  if constexpr (std::is_void_v<T>)
    LeRespostaVazia(corpo, c_.namespaceAlvo, operacao);
  else
    return LeResposta<T>(corpo, c_.namespaceAlvo, operacao, c_.elementoResultado);
}

// The operation's name is given twice, and the two must agree: the first makes the SOAPAction
// header and the expected response element, the second the element in the body. This holds for all
// the methods below. Arguments go out in the order of the argumento calls.
sgrAdicionarProgramacaoResult SiviraFullWebServiceSoap::sgrImportarProgramacao(
    const QString& Login, const QString& Senha, const QString& CNPJUnidade, int IdUnidade,
    const programacao& programacao) {
  return chama<sgrAdicionarProgramacaoResult>(
      QStringLiteral("sgrImportarProgramacao"),
      montaEnvelope(c_.namespaceAlvo, "sgrImportarProgramacao", Login, Senha,
                    [&](pugi::xml_node op) {
                      argumento(op, "CNPJUnidade", TipoCampo::Texto, CNPJUnidade);
                      argumento(op, "IdUnidade", TipoCampo::Int, IdUnidade);
                      argumento(op, "programacao", TipoCampo::Objeto, programacao);
                    }));
}

// Takes the same arguments and gives the same answer type as sgrImportarProgramacao; only the
// operation differs.
sgrAdicionarProgramacaoResult SiviraFullWebServiceSoap::sgrAdicionarProgramacao(
    const QString& Login, const QString& Senha, const QString& CNPJUnidade, int IdUnidade,
    const programacao& programacao) {
  return chama<sgrAdicionarProgramacaoResult>(
      QStringLiteral("sgrAdicionarProgramacao"),
      montaEnvelope(c_.namespaceAlvo, "sgrAdicionarProgramacao", Login, Senha,
                    [&](pugi::xml_node op) {
                      argumento(op, "CNPJUnidade", TipoCampo::Texto, CNPJUnidade);
                      argumento(op, "IdUnidade", TipoCampo::Int, IdUnidade);
                      argumento(op, "programacao", TipoCampo::Objeto, programacao);
                    }));
}

// The reason, the detail and the e-mail are not checked here; an empty one still goes out as an
// empty element.
sgrCancelaProgramacaoResult SiviraFullWebServiceSoap::sgrCancelaProgramacao(
    const QString& Login, const QString& Senha, const QString& CNPJUnidade, int IdUnidade,
    const QString& cdProgramacao, const QString& cdMotivoCancelaProg,
    const QString& dsDetalhamentoCancela, const QString& dsEmail) {
  return chama<sgrCancelaProgramacaoResult>(
      QStringLiteral("sgrCancelaProgramacao"),
      montaEnvelope(
          c_.namespaceAlvo, "sgrCancelaProgramacao", Login, Senha, [&](pugi::xml_node op) {
            argumento(op, "CNPJUnidade", TipoCampo::Texto, CNPJUnidade);
            argumento(op, "IdUnidade", TipoCampo::Int, IdUnidade);
            argumento(op, "cdProgramacao", TipoCampo::Texto, cdProgramacao);
            argumento(op, "cdMotivoCancelaProg", TipoCampo::Texto, cdMotivoCancelaProg);
            argumento(op, "dsDetalhamentoCancela", TipoCampo::Texto, dsDetalhamentoCancela);
            argumento(op, "dsEmail", TipoCampo::Texto, dsEmail);
          }));
}

// Sends the same arguments as the import and add operations but has an answer type of its own.
sgrEditarProgramacaoResult SiviraFullWebServiceSoap::sgrEditarProgramacao(
    const QString& Login, const QString& Senha, const QString& CNPJUnidade, int IdUnidade,
    const programacao& programacao) {
  return chama<sgrEditarProgramacaoResult>(
      QStringLiteral("sgrEditarProgramacao"),
      montaEnvelope(c_.namespaceAlvo, "sgrEditarProgramacao", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "CNPJUnidade", TipoCampo::Texto, CNPJUnidade);
        argumento(op, "IdUnidade", TipoCampo::Int, IdUnidade);
        argumento(op, "programacao", TipoCampo::Objeto, programacao);
      }));
}

// Both ends of the period must be valid and hold UTC clock times, since they are written with "Z"
// and no conversion. An invalid one counts as set and is not replaced by the zero date.
sgrRetornaReservasClienteResult SiviraFullWebServiceSoap::sgrRetornaReservasCliente(
    const QString& Login, const QString& Senha, const QString& CNPJUnidade, int IdUnidade,
    const QDateTime& dtInicial, const QDateTime& dtFinal) {
  return chama<sgrRetornaReservasClienteResult>(
      QStringLiteral("sgrRetornaReservasCliente"),
      montaEnvelope(c_.namespaceAlvo, "sgrRetornaReservasCliente", Login, Senha,
                    [&](pugi::xml_node op) {
                      argumento(op, "CNPJUnidade", TipoCampo::Texto, CNPJUnidade);
                      argumento(op, "IdUnidade", TipoCampo::Int, IdUnidade);
                      argumento(op, "dtInicial", TipoCampo::DataHora, dtInicial);
                      argumento(op, "dtFinal", TipoCampo::DataHora, dtFinal);
                    }));
}

// Sends only Login and Senha, which envelope writes, so the function for further arguments is
// empty.
Retorno SiviraFullWebServiceSoap::Autenticar(const QString& Login, const QString& Senha) {
  return chama<Retorno>(
      QStringLiteral("Autenticar"),
      montaEnvelope(c_.namespaceAlvo, "Autenticar", Login, Senha, [](pugi::xml_node) {}));
}

// A refusal by the service is not an exception: it comes back as a Retorno, and callers have to
// look at its Id. Exceptions are left for faults, transport errors and unreadable answers.
Retorno SiviraFullWebServiceSoap::ImportarViagem(const QString& Login, const QString& Senha,
                                                 Viagem& viagem) {
  return chama<Retorno>(
      QStringLiteral("ImportarViagem"),
      montaEnvelope(c_.namespaceAlvo, "ImportarViagem", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "Viagem", TipoCampo::Objeto, viagem);
      }));
}

// The first of four operations that send a Pessoa. They differ in the operation and in the
// element's name, which is the role (Vendedor, Gerente, Supervisor, Promotor) and never the type's
// name.
Retorno SiviraFullWebServiceSoap::ImportarVendedor(const QString& Login, const QString& Senha,
                                                   const Pessoa& Vendedor) {
  return chama<Retorno>(
      QStringLiteral("ImportarVendedor"),
      montaEnvelope(c_.namespaceAlvo, "ImportarVendedor", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "Vendedor", TipoCampo::Objeto, Vendedor);
      }));
}

Retorno SiviraFullWebServiceSoap::ImportarGerente(const QString& Login, const QString& Senha,
                                                  const Pessoa& Gerente) {
  return chama<Retorno>(
      QStringLiteral("ImportarGerente"),
      montaEnvelope(c_.namespaceAlvo, "ImportarGerente", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "Gerente", TipoCampo::Objeto, Gerente);
      }));
}

Retorno SiviraFullWebServiceSoap::ImportarSupervisor(const QString& Login, const QString& Senha,
                                                     const Pessoa& Supervisor) {
  return chama<Retorno>(
      QStringLiteral("ImportarSupervisor"),
      montaEnvelope(c_.namespaceAlvo, "ImportarSupervisor", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "Supervisor", TipoCampo::Objeto, Supervisor);
      }));
}

Retorno SiviraFullWebServiceSoap::ImportarPromotor(const QString& Login, const QString& Senha,
                                                   const Pessoa& Promotor) {
  return chama<Retorno>(
      QStringLiteral("ImportarPromotor"),
      montaEnvelope(c_.namespaceAlvo, "ImportarPromotor", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "Promotor", TipoCampo::Objeto, Promotor);
      }));
}

// Inside the body Motorista means the parameter, which hides the type of the same name; the other
// methods that name a parameter after its type work alike.
Retorno SiviraFullWebServiceSoap::ImportarMotorista(const QString& Login, const QString& Senha,
                                                    const Motorista& Motorista) {
  return chama<Retorno>(
      QStringLiteral("ImportarMotorista"),
      montaEnvelope(c_.namespaceAlvo, "ImportarMotorista", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "Motorista", TipoCampo::Objeto, Motorista);
      }));
}

// Returns nothing, yet it waits for the answer and raises an error on a fault, so a caller for
// whom logging is optional has to catch it.
void SiviraFullWebServiceSoap::GravarLog(const QString& Login, const QString& Senha,
                                         const QString& Texto, const QString& Arquivo) {
  chama<void>(QStringLiteral("GravarLog"),
              montaEnvelope(c_.namespaceAlvo, "GravarLog", Login, Senha, [&](pugi::xml_node op) {
                argumento(op, "Texto", TipoCampo::Texto, Texto);
                argumento(op, "Arquivo", TipoCampo::Texto, Arquivo);
              }));
}

// The client goes out whole: unset fields are written or left out by the occurrence that its
// campos gives them.
Retorno SiviraFullWebServiceSoap::ImportarCliente(const QString& Login, const QString& Senha,
                                                  const Cliente& Cliente) {
  return chama<Retorno>(
      QStringLiteral("ImportarCliente"),
      montaEnvelope(c_.namespaceAlvo, "ImportarCliente", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "Cliente", TipoCampo::Objeto, Cliente);
      }));
}

Retorno SiviraFullWebServiceSoap::ImportarTransportadora(const QString& Login, const QString& Senha,
                                                         const Transportadora& Transportadora) {
  return chama<Retorno>(QStringLiteral("ImportarTransportadora"),
                        montaEnvelope(c_.namespaceAlvo, "ImportarTransportadora", Login, Senha,
                                      [&](pugi::xml_node op) {
                                        argumento(op, "Transportadora", TipoCampo::Objeto,
                                                  Transportadora);
                                      }));
}

Retorno SiviraFullWebServiceSoap::ImportarProduto(const QString& Login, const QString& Senha,
                                                  const Produto& Produto) {
  return chama<Retorno>(
      QStringLiteral("ImportarProduto"),
      montaEnvelope(c_.namespaceAlvo, "ImportarProduto", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "Produto", TipoCampo::Objeto, Produto);
      }));
}

// The booleans go out as "true" or "false". A result element with no matching items gives an empty
// list, while an answer without that element raises an error.
std::vector<RetornoDevolucao> SiviraFullWebServiceSoap::RetornarViagemDevolucao(
    const QString& Login, const QString& Senha, const QString& CNPJEmissor, bool viagemFechadas,
    bool viagensCanceladas, int periodoHoras) {
  return chama<std::vector<RetornoDevolucao>>(
      QStringLiteral("RetornarViagemDevolucao"),
      montaEnvelope(c_.namespaceAlvo, "RetornarViagemDevolucao", Login, Senha,
                    [&](pugi::xml_node op) {
                      argumento(op, "CNPJEmissor", TipoCampo::Texto, CNPJEmissor);
                      argumento(op, "viagemFechadas", TipoCampo::Booleano, viagemFechadas);
                      argumento(op, "viagensCanceladas", TipoCampo::Booleano, viagensCanceladas);
                      argumento(op, "periodoHoras", TipoCampo::Int, periodoHoras);
                    }));
}

// All four values are written even when empty or 0. As with ImportarViagem, a refusal is returned
// in the Retorno and not raised.
Retorno SiviraFullWebServiceSoap::CancelarViagem(const QString& Login, const QString& Senha,
                                                 int IdViagem, const QString& Identificador,
                                                 const QString& Cnpj, const QString& Anomalia) {
  return chama<Retorno>(
      QStringLiteral("CancelarViagem"),
      montaEnvelope(c_.namespaceAlvo, "CancelarViagem", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "IdViagem", TipoCampo::Int, IdViagem);
        argumento(op, "Identificador", TipoCampo::Texto, Identificador);
        argumento(op, "Cnpj", TipoCampo::Texto, Cnpj);
        argumento(op, "Anomalia", TipoCampo::Texto, Anomalia);
      }));
}

// The period follows the rule of sgrRetornaReservasCliente: UTC clock times, sent unconverted.
std::vector<Indicadores> SiviraFullWebServiceSoap::ConsultaIndicadores(
    const QString& Login, const QString& Senha, int IdUnidade, const QString& TipoRetorno,
    const QString& CNPJTransportadora, const QDateTime& InicioPeriodo,
    const QDateTime& FimPeriodo) {
  return chama<std::vector<Indicadores>>(
      QStringLiteral("ConsultaIndicadores"),
      montaEnvelope(c_.namespaceAlvo, "ConsultaIndicadores", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "IdUnidade", TipoCampo::Int, IdUnidade);
        argumento(op, "TipoRetorno", TipoCampo::Texto, TipoRetorno);
        argumento(op, "CNPJTransportadora", TipoCampo::Texto, CNPJTransportadora);
        argumento(op, "InicioPeriodo", TipoCampo::DataHora, InicioPeriodo);
        argumento(op, "FimPeriodo", TipoCampo::DataHora, FimPeriodo);
      }));
}

// The element is called Roteiro, after the service's parameter, although the type is
// RoteiroViagem.
Retorno SiviraFullWebServiceSoap::ImportarRoteiroViagem(const QString& Login, const QString& Senha,
                                                        const RoteiroViagem& Roteiro) {
  return chama<Retorno>(QStringLiteral("ImportarRoteiroViagem"),
                        montaEnvelope(c_.namespaceAlvo, "ImportarRoteiroViagem", Login, Senha,
                                      [&](pugi::xml_node op) {
                                        argumento(op, "Roteiro", TipoCampo::Objeto, Roteiro);
                                      }));
}

// Sends the same arguments as RetornarViagemDevolucao, in the same order; the difference lies in
// the operation and the items returned.
std::vector<Anomalia> SiviraFullWebServiceSoap::RetornarAnomalias(
    const QString& Login, const QString& Senha, const QString& CNPJEmissor, bool viagemFechadas,
    bool viagensCanceladas, int periodoHoras) {
  return chama<std::vector<Anomalia>>(
      QStringLiteral("RetornarAnomalias"),
      montaEnvelope(c_.namespaceAlvo, "RetornarAnomalias", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "CNPJEmissor", TipoCampo::Texto, CNPJEmissor);
        argumento(op, "viagemFechadas", TipoCampo::Booleano, viagemFechadas);
        argumento(op, "viagensCanceladas", TipoCampo::Booleano, viagensCanceladas);
        argumento(op, "periodoHoras", TipoCampo::Int, periodoHoras);
      }));
}

// Unlike the two queries with similar filters, this one has no argument for cancelled trips.
std::vector<NotaEntregue> SiviraFullWebServiceSoap::RetornarNFsEntregues(const QString& Login,
                                                                         const QString& Senha,
                                                                         const QString& CNPJEmissor,
                                                                         bool viagemFechadas,
                                                                         int periodoHoras) {
  return chama<std::vector<NotaEntregue>>(
      QStringLiteral("RetornarNFsEntregues"),
      montaEnvelope(c_.namespaceAlvo, "RetornarNFsEntregues", Login, Senha, [&](pugi::xml_node op) {
        argumento(op, "CNPJEmissor", TipoCampo::Texto, CNPJEmissor);
        argumento(op, "viagemFechadas", TipoCampo::Booleano, viagemFechadas);
        argumento(op, "periodoHoras", TipoCampo::Int, periodoHoras);
      }));
}

// Fields that the answer omits or marks nil are left without a value, so callers should test each
// before using it.
StatusVeiculo SiviraFullWebServiceSoap::RetornarStatusVeiculo(const QString& Login,
                                                              const QString& Senha,
                                                              const QString& Placa) {
  return chama<StatusVeiculo>(
      QStringLiteral("RetornarStatusVeiculo"),
      montaEnvelope(c_.namespaceAlvo, "RetornarStatusVeiculo", Login, Senha,
                    [&](pugi::xml_node op) { argumento(op, "Placa", TipoCampo::Texto, Placa); }));
}

// Differs from RetornarStatusVeiculo only in the operation: same argument, same answer type.
StatusVeiculo SiviraFullWebServiceSoap::ConsultarPlacaDisponivel(const QString& Login,
                                                                 const QString& Senha,
                                                                 const QString& Placa) {
  return chama<StatusVeiculo>(
      QStringLiteral("ConsultarPlacaDisponivel"),
      montaEnvelope(c_.namespaceAlvo, "ConsultarPlacaDisponivel", Login, Senha,
                    [&](pugi::xml_node op) { argumento(op, "Placa", TipoCampo::Texto, Placa); }));
}

// Sends the same Viagem type under the same element name as ImportarViagem, so a trip built for
// one fits the other's message.
Retorno SiviraFullWebServiceSoap::ImportarViagemFaturada(const QString& Login, const QString& Senha,
                                                         const Viagem& Viagem) {
  return chama<Retorno>(QStringLiteral("ImportarViagemFaturada"),
                        montaEnvelope(c_.namespaceAlvo, "ImportarViagemFaturada", Login, Senha,
                                      [&](pugi::xml_node op) {
                                        argumento(op, "Viagem", TipoCampo::Objeto, Viagem);
                                      }));
}

Retorno SiviraFullWebServiceSoap::ImportarViagemPlanejada(const QString& Login,
                                                          const QString& Senha,
                                                          const ViagemPlanejada& ViagemPlanejada) {
  return chama<Retorno>(QStringLiteral("ImportarViagemPlanejada"),
                        montaEnvelope(c_.namespaceAlvo, "ImportarViagemPlanejada", Login, Senha,
                                      [&](pugi::xml_node op) {
                                        argumento(op, "ViagemPlanejada", TipoCampo::Objeto,
                                                  ViagemPlanejada);
                                      }));
}

// Has no Cnpj argument, unlike CancelarViagem, so the two calls are not interchangeable.
Retorno SiviraFullWebServiceSoap::CancelarViagemPlanejada(const QString& Login,
                                                          const QString& Senha, int IdViagem,
                                                          const QString& Identificador,
                                                          const QString& Anomalia) {
  return chama<Retorno>(QStringLiteral("CancelarViagemPlanejada"),
                        montaEnvelope(c_.namespaceAlvo, "CancelarViagemPlanejada", Login, Senha,
                                      [&](pugi::xml_node op) {
                                        argumento(op, "IdViagem", TipoCampo::Int, IdViagem);
                                        argumento(op, "Identificador", TipoCampo::Texto,
                                                  Identificador);
                                        argumento(op, "Anomalia", TipoCampo::Texto, Anomalia);
                                      }));
}

}  // namespace ravex
