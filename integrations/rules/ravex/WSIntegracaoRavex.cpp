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

QString TextoDecimal(double valor) {
  if (!std::isfinite(valor) || valor == 0) return QStringLiteral("0");
  // The value's decimal exponent after rounding to 15 significant digits.
  char e[64];
  std::snprintf(e, sizeof e, "%.14e", valor);
  const char* p = std::strchr(e, 'e');
  const int expoente = p ? std::atoi(p + 1) : 0;
  const int casas = std::max(0, 14 - expoente);
  std::string s(400, '\0');
  const int n = std::snprintf(s.data(), s.size(), "%.*f", std::min(casas, 340), valor);
  s.resize(std::max(0, n));
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return QString::fromLatin1(s.c_str());
}

Decimal DecimalDe(double valor) { return Decimal{TextoDecimal(valor)}; }

QString TextoDataHoraSoap(const QDateTime& valor) {
  return valor.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
         valor.time().toString(QStringLiteral("HH:mm:ss.zzz")) + u'Z';
}

namespace {

const char* const kSoapEnv = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kXsi = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kXsd = "http://www.w3.org/2001/XMLSchema";

std::string u8(const QString& s) { return s.toStdString(); }

void texto(pugi::xml_node pai, const char* nome, const QString& valor) {
  pai.append_child(nome).text().set(u8(valor).c_str());
}

void nil(pugi::xml_node pai, const char* nome) {
  pai.append_child(nome).append_attribute("xsi:nil") = "true";
}

// The zero date-time of the database's engine, for a plain date-time never set.
QDateTime dataZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

template <class T>
void escreve(pugi::xml_node pai, const char* nome, T& objeto);

// One field on the wire by its occurrence.
struct EscritorCampo {
  mutable pugi::xml_node no;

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
      if (tipo == TipoCampo::UnsignedByte) x &= 0xFF;
      if (tipo == TipoCampo::Short) x = qint16(x);
      texto(no, nome, QString::number(x));
    } else if constexpr (std::is_same_v<V, bool>) {
      texto(no, nome, v.value_or(false) ? QStringLiteral("true") : QStringLiteral("false"));
    } else if constexpr (std::is_same_v<V, Decimal>) {
      texto(no, nome, v ? v->texto : QStringLiteral("0"));
    } else if constexpr (std::is_same_v<V, QDateTime>) {
      texto(no, nome, TextoDataHoraSoap(v ? *v : dataZero()));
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

template <class T>
void escreve(pugi::xml_node pai, const char* nome, T& objeto) {
  EscritorCampo e{pai.append_child(nome)};
  objeto.campos(e);
}

// The envelope with the operation element (in the target namespace, as default
// namespace) and its Login and Senha.
pugi::xml_node envelope(pugi::xml_document& doc, const QString& ns, const char* operacao,
                        const QString& login, const QString& senha) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node env = doc.append_child("soap:Envelope");
  env.append_attribute("xmlns:soap") = kSoapEnv;
  env.append_attribute("xmlns:xsi") = kXsi;
  env.append_attribute("xmlns:xsd") = kXsd;
  pugi::xml_node op = env.append_child("soap:Body").append_child(operacao);
  op.append_attribute("xmlns") = u8(ns).c_str();
  texto(op, "Login", login);
  texto(op, "Senha", senha);
  return op;
}

QByteArray textoDe(const pugi::xml_document& doc) {
  std::ostringstream s;
  doc.save(s, "", pugi::format_raw, pugi::encoding_utf8);
  return QByteArray::fromStdString(s.str());
}

}  // namespace

QByteArray EnvelopeImportarViagem(const QString& ns, const QString& login, const QString& senha,
                                  Viagem& viagem) {
  pugi::xml_document doc;
  pugi::xml_node op = envelope(doc, ns, "ImportarViagem", login, senha);
  escreve(op, "Viagem", viagem);
  return textoDe(doc);
}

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

Retorno LeRetorno(const QByteArray& corpo, const QString& ns, const QString& operacao,
                  const QString& elementoResultado) {
  pugi::xml_document doc;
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
  if (const std::optional<QString> f = TextoFault(corpo)) throw FalhaSoap(f->toStdString());
  const std::string nsAlvo = u8(ns);
  const pugi::xml_node resposta =
      xml::filho(body, u8(operacao + QStringLiteral("Response")), nsAlvo);
  if (!resposta)
    throw FalhaSoap(
        QStringLiteral("resposta do webservice sem o elemento %1Response do namespace %2")
            .arg(operacao, ns)
            .toStdString());
  const QString nomeResultado =
      elementoResultado.isEmpty() ? operacao + QStringLiteral("Result") : elementoResultado;
  const pugi::xml_node resultado = xml::filho(resposta, u8(nomeResultado), nsAlvo);
  if (!resultado)
    throw FalhaSoap(QStringLiteral("resposta do webservice sem o elemento %1")
                        .arg(nomeResultado)
                        .toStdString());
  Retorno r;
  bool ok = false;
  if (const pugi::xml_node id = xml::filho(resultado, "Id", nsAlvo)) {
    const QString t = QString::fromUtf8(id.text().get()).trimmed();
    r.Id = t.toInt(&ok);
    if (!ok)
      throw FalhaSoap(QStringLiteral("Id da resposta não é um número: %1").arg(t).toStdString());
  }
  if (const pugi::xml_node m = xml::filho(resultado, "Mensagem", nsAlvo))
    r.Mensagem = QString::fromUtf8(m.text().get());
  if (const pugi::xml_node i = xml::filho(resultado, "Identificador", nsAlvo))
    r.Identificador = QString::fromUtf8(i.text().get());
  return r;
}

SiviraFullWebServiceSoap::SiviraFullWebServiceSoap(ConfiguracaoSoap c)
    : c_(std::move(c)), http_(c_.timeouts) {}

Retorno SiviraFullWebServiceSoap::ImportarViagem(const QString& Login, const QString& Senha,
                                                 Viagem& viagem) {
  return chama(QStringLiteral("ImportarViagem"),
               EnvelopeImportarViagem(c_.namespaceAlvo, Login, Senha, viagem));
}

Retorno SiviraFullWebServiceSoap::CancelarViagem(const QString& Login, const QString& Senha,
                                                 int IdViagem, const QString& Identificador,
                                                 const QString& Cnpj, const QString& Anomalia) {
  return chama(QStringLiteral("CancelarViagem"),
               EnvelopeCancelarViagem(c_.namespaceAlvo, Login, Senha, IdViagem, Identificador, Cnpj,
                                      Anomalia));
}

namespace {

// The password goes in the body: only over TLS, or to this machine.
bool enderecoSeguro(const QUrl& url) {
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  const QString host = url.host();
  return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
         host == QLatin1String("::1");
}

}  // namespace

Retorno SiviraFullWebServiceSoap::chama(const QString& operacao, const QByteArray& envelope) {
  const QUrl url(c_.endereco, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) throw FalhaSoap("endereço do webservice inválido");
  if (!enderecoSeguro(url))
    throw FalhaSoap("o endereço do webservice deve usar https (a senha vai no corpo da mensagem)");
  net::HttpRequest req;
  req.method = "POST";
  req.url = c_.endereco.toUtf8();
  req.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                 {"SOAPAction", '"' + (c_.namespaceAlvo + u'/' + operacao).toUtf8() + '"'}};
  req.body = envelope;
  req.maxBodyBytes = 16 * 1024 * 1024;
  // The window that waits keeps painting (no input reaches it meanwhile).
  req.keepWaiting = [](int) {
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  };
  const net::HttpResponse resp = http_.perform(req);
  if (!resp.transportOk()) throw FalhaSoap(resp.errorText.toStdString());
  // A SOAP 1.1 fault comes with status 500: its faultstring tells more than the status.
  if (!resp.ok()) {
    if (const std::optional<QString> f = TextoFault(resp.body)) throw FalhaSoap(f->toStdString());
    throw FalhaSoap(QStringLiteral("HTTP %1").arg(resp.status).toStdString());
  }
  return LeRetorno(resp.body, c_.namespaceAlvo, operacao, c_.elementoResultado);
}

}  // namespace ravex
