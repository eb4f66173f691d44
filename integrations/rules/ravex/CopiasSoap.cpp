/*
 * Turns a trip or a return object into the text of a SOAP envelope and, when a usable path is
 * given, saves the same document to disk. Both public overloads go through monta, which builds the
 * envelope, the operation element and, for requests, the credentials. SerializaRemotableXML then
 * lets the object's campos pass its fields to EscritorCopia, which appends them as elements and
 * recurses into the nested lists. Saving comes before the text is returned, so a write error
 * reaches the caller instead of the envelope.
 */
#include "integrations/rules/ravex/CopiasSoap.h"

#include <pugixml.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "platform/system/FileError.h"
#include "platform/system/SafeFile.h"

namespace ravex {

// Every value other than ImportarViagem reads as CancelarViagem, so a new service needs its own
// branch.
QString NomeServico(TServico s) {
  return s == TServico::ImportarViagem ? QStringLiteral("ImportarViagem")
                                       : QStringLiteral("CancelarViagem");
}

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// An empty value still leaves its element in place, only without text.
void elemento(pugi::xml_node pai, const char* nome, const QString& valor) {
  pugi::xml_node n = pai.append_child(nome);
  if (!valor.isEmpty()) n.text().set(u8(valor).c_str());
}

// The three lists written item by item; any other list is an empty element.
template <class Pai, class Lista>
constexpr bool listaEscrita() {
  // Owner and list type must both match; the same list under another owner is written empty.
  return (std::is_same_v<Pai, Viagem> && std::is_same_v<Lista, std::vector<Entrega>>) ||
         (std::is_same_v<Pai, Entrega> && std::is_same_v<Lista, std::vector<NotaFiscal>>) ||
         (std::is_same_v<Pai, NotaFiscal> && std::is_same_v<Lista, std::vector<Item>>);
}

// Declared ahead because it and EscritorCopia call each other for nested items.
template <class T>
void SerializaRemotableXML(pugi::xml_node pai, T& objeto, const QString& nomeElemento);

// Absent fields are written too: an int as 0, a bool as False, the other types as an empty
// element.
template <class Pai>
struct EscritorCopia {
  // Mutable because operator() is const while append_child is not.
  mutable pugi::xml_node no;

  template <class V>
  void operator()(const char* nome, TipoCampo tipo, Ocorrencia, std::optional<V>& v) const {
    if constexpr (std::is_same_v<V, QString>) {
      elemento(no, nome, v.value_or(QString()));
    } else if constexpr (std::is_same_v<V, int>) {
      int x = v.value_or(0);
      // Values are wrapped to the declared width, not rejected: 300 as UnsignedByte becomes 44,
      // and 40000 as Short becomes -25536.
      if (tipo == TipoCampo::UnsignedByte) x &= 0xFF;
      if (tipo == TipoCampo::Short) x = qint16(x);
      elemento(no, nome, QString::number(x));
    } else if constexpr (std::is_same_v<V, bool>) {
      elemento(no, nome, v.value_or(false) ? QStringLiteral("True") : QStringLiteral("False"));
    } else if constexpr (std::is_same_v<V, Decimal>) {
      // Stays false for an absent value, so that case and unreadable text both give an empty
      // element. The conversion expects a decimal point: "1,5" comes out empty.
      bool ok = false;
      const double d = v ? v->texto.toDouble(&ok) : 0;
      elemento(no, nome, ok ? TextoDecimal(d) : QString());
    } else if constexpr (std::is_same_v<V, QDateTime>) {
      // Converted to the machine's local time and written without a zone, so the text depends on
      // where it runs.
      elemento(no, nome,
               v ? v->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    } else if constexpr (listaEscrita<Pai, V>()) {
      // The list element exists even when the list is absent; each item inside is named after its
      // own type.
      pugi::xml_node lista = no.append_child(nome);
      if (v)
        for (auto& item : *v)
          SerializaRemotableXML(lista, item,
                                QLatin1String(std::remove_reference_t<decltype(item)>::nomeTipo));
    } else {
      no.append_child(nome);
    }
  }
};

template <class T>
void SerializaRemotableXML(pugi::xml_node pai, T& objeto, const QString& nomeElemento) {
  EscritorCopia<T> e{pai.append_child(u8(nomeElemento).c_str())};
  objeto.campos(e);
}

void salva(const pugi::xml_document& doc, const QString& caminho) {
  // An empty path, one without "/" or one in a folder that does not exist skips the save silently;
  // folders are not created.
  if (caminho.isEmpty()) return;
  const int barra = caminho.lastIndexOf(u'/');
  const QString pasta = barra < 0 ? QString() : caminho.left(barra + 1);
  if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) return;
  // A path ending in "/" is taken as a folder and gets the fixed file name; otherwise the path
  // itself is the file.
  const QString arquivo =
      barra == caminho.size() - 1 ? caminho + QStringLiteral("/XMLEnvioViagem.xml") : caminho;
  std::ostringstream texto;
  doc.save(texto, "", pugi::format_raw, pugi::encoding_utf8);
  try {
    sys::writeFile(arquivo, QByteArray::fromStdString(texto.str()));
  } catch (const sys::WriteError& e) {
    // Rethrown with the path and the system's text, so callers need to handle only a standard
    // exception.
    throw std::runtime_error(QStringLiteral("não foi possível gravar o arquivo %1: %2")
                                 .arg(arquivo, e.text())
                                 .toStdString());
  }
}

template <class T>
QString monta(T& objeto, const QString& login, const QString& senha, const QString& caminho,
              TServico servico, bool resposta, const QString& ns) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node env = doc.append_child("soap:Envelope");
  env.append_attribute("xmlns:soap") = "http://schemas.xmlsoap.org/soap/envelope/";
  env.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
  env.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  // For a response this name is used twice: ImportarViagemResponse encloses another
  // ImportarViagemResponse that holds the fields. A request encloses an element named after the
  // object's type.
  const QString nomeOperacao =
      NomeServico(servico) + (resposta ? QStringLiteral("Response") : QString());
  pugi::xml_node op = env.append_child("soap:Body").append_child(u8(nomeOperacao).c_str());
  op.append_attribute("xmlns") = u8(ns).c_str();
  if (!resposta) {
    // In no namespace, under the operation's default namespace.
    pugi::xml_node l = op.append_child("Login");
    l.append_attribute("xmlns") = "";
    if (!login.isEmpty()) l.text().set(u8(login).c_str());
    pugi::xml_node s = op.append_child("Senha");
    s.append_attribute("xmlns") = "";
    if (!senha.isEmpty()) s.text().set(u8(senha).c_str());
  }
  // Added after the credentials, so Login and Senha come first in a request. Unlike them it has no
  // xmlns of its own and inherits the operation's namespace.
  SerializaRemotableXML(op, objeto, resposta ? nomeOperacao : QLatin1String(T::nomeTipo));
  salva(doc, caminho);
  std::ostringstream s;
  doc.save(s, "", pugi::format_raw, pugi::encoding_utf8);
  return QString::fromStdString(s.str());
}

}  // namespace

QString MontaEnvelopeSOAP(Viagem& objeto, const QString& login, const QString& senha,
                          const QString& caminho, TServico servico, bool resposta,
                          const QString& ns) {
  return monta(objeto, login, senha, caminho, servico, resposta, ns);
}

QString MontaEnvelopeSOAP(Retorno& objeto, const QString& login, const QString& senha,
                          const QString& caminho, TServico servico, bool resposta,
                          const QString& ns) {
  return monta(objeto, login, senha, caminho, servico, resposta, ns);
}

}  // namespace ravex
