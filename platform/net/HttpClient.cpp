#include "net/HttpClient.h"

#include <curl/curl.h>

#include <QUrl>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "net/Charset.h"

namespace net {

namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int millisecondsFromEnvironment(const QByteArray& name, int fallback) {
  bool ok = false;
  const double seconds = qEnvironmentVariable(name.constData()).trimmed().toDouble(&ok);
  if (!ok || !(seconds > 0) || !std::isfinite(seconds)) return fallback;
  const double ms = std::round(seconds * 1000.0);
  return ms >= 2147483647.0 ? 2147483647 : std::max(1, int(ms));
}

size_t appendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
  return size * count;
}

TransportError kindOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return TransportError::Timeout;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransportError::Connect;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return TransportError::Dropped;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return TransportError::Tls;
    default:
      return TransportError::Other;
  }
}

// "GET http://host:port/path": the address without its query string, for error texts.
QString describe(const HttpRequest& r) {
  const QUrl url(QString::fromUtf8(r.url));
  const QString where =
      url.isValid() ? url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                    : QStringLiteral("(endereço inválido)");
  return QString::fromLatin1(r.method) + u' ' + where;
}

}  // namespace

Timeouts Timeouts::fromEnvironment(const char* prefix, Timeouts defaults) {
  const QByteArray p(prefix);
  return {millisecondsFromEnvironment(p + "_CONNECT_TIMEOUT", defaults.connectMs),
          millisecondsFromEnvironment(p + "_TIMEOUT", defaults.totalMs)};
}

QString HttpResponse::text() const { return decodeBody(body, contentType); }

struct HttpClient::Handle {
  CURL* curl = nullptr;
  Handle() {
    initialiseCurlOnce();
    curl = curl_easy_init();
  }
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

HttpClient::HttpClient(Timeouts timeouts)
    : timeouts_(timeouts), handle_(std::make_unique<Handle>()) {}

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::perform(const HttpRequest& request) {
  HttpResponse answer;
  CURL* c = handle_->curl;
  if (!c) {
    answer.error = TransportError::Other;
    answer.errorText = QStringLiteral("Cliente HTTP indisponível");
    return answer;
  }
  curl_easy_reset(c);
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_URL, request.url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts_.connectMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeouts_.totalMs));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);

  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers)
    headers = curl_slist_append(headers, (name + ": " + value).constData());
  // No "Expect: 100-continue" round trip before a larger body.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

  if (request.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
  } else if (request.method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.constData());
  }

  const CURLcode code = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  char* contentType = nullptr;
  curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);
  curl_slist_free_all(headers);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);

  answer.status = int(status);
  if (contentType) answer.contentType = contentType;
  if (code != CURLE_OK) {
    answer.error = kindOf(code);
    const QString detail = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer).trimmed()
                                          : QString::fromUtf8(curl_easy_strerror(code));
    answer.errorText = describe(request) + QStringLiteral(": ") + detail;
    answer.body.clear();
  }
  return answer;
}

}  // namespace net
