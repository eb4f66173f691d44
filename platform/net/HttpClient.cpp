/*
 * Runs one HTTP request at a time through libcurl and returns the status, type and body, or a
 * transport error with its text. perform sets its options afresh on a reused easy handle, drives
 * it through a multi handle in short polls and then maps libcurl's result code to a
 * TransportError. A Receiver carries the size limit into the write callback and the too-large
 * verdict back out. The busy flag in Handle keeps a nested call from touching handles that are in
 * use.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <QElapsedTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/net/Charset.h"

namespace net {

namespace {

// libcurl's global set-up has to come before the first handle; call_once lets clients built in
// several threads share a single run of it.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int millisecondsFromEnvironment(const QByteArray& name, int fallback) {
  bool ok = false;
  const double seconds = qEnvironmentVariable(name.constData()).trimmed().toDouble(&ok);
  // Written as !(seconds > 0) so that a NaN is refused too; an unset variable reads as empty text
  // and already fails the conversion.
  if (!ok || !(seconds > 0) || !std::isfinite(seconds)) return fallback;
  const double ms = std::round(seconds * 1000.0);
  // 0.0001 s would round to 0, which libcurl takes as its default connect timeout or as no total
  // timeout, so the result is at least 1 ms; large values stop at the top of int.
  return ms >= 2147483647.0 ? 2147483647 : std::max(1, int(ms));
}

// State of a single transfer, kept on perform's stack; it points at the answer's body and does not
// own it.
struct Receiver {
  CURL* curl;
  QByteArray* body;
  qint64 limit = 0;  // 0: none
  bool sized = false;
  bool tooLarge = false;
};

// The body grows once to its announced length, not chunk by chunk; an answer longer
// than the limit stops the transfer (returning less than was given aborts it).
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  auto* r = static_cast<Receiver*>(target);
  const size_t n = size * count;
  if (!r->sized) {
    // The length is looked up at the first chunk only, when the headers have already been read.
    r->sized = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(r->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0) {
      if (r->limit > 0 && length > r->limit) {
        r->tooLarge = true;
        return 0;
      }
      // An announced length of 1 GiB or more is not reserved up front; such a body grows as its
      // data really arrives.
      if (length < (curl_off_t(1) << 30)) r->body->reserve(qsizetype(length));
    }
  }
  // Checked before appending, so the body stays within the limit: with a limit of 10 and 8 bytes
  // held, a chunk of 3 is refused whole.
  if (r->limit > 0 && qint64(r->body->size()) + qint64(n) > r->limit) {
    r->tooLarge = true;
    return 0;
  }
  r->body->append(data, qsizetype(n));
  return n;
}

// Groups libcurl's codes by what the caller can tell its user. CURLE_ABORTED_BY_CALLBACK and
// CURLE_FILESIZE_EXCEEDED are also set by perform itself, so both must keep their cases here.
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
    case CURLE_FILESIZE_EXCEEDED:
      return TransportError::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
      return TransportError::Cancelled;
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

QByteArray basicAuthorization(const QString& user, const QString& password) {
  return "Basic " + (user + u':' + password).toUtf8().toBase64();
}

QByteArray bearerAuthorization(const QString& token) { return "Bearer " + token.toUtf8(); }

QString HttpResponse::text() const { return decodeBody(body, contentType); }

// The easy handle runs inside a multi handle of its own, so that the wait for an answer
// can be cut into short polls (keepWaiting) and the connection stays in the multi
// handle's cache between requests.
struct HttpClient::Handle {
  CURL* curl = nullptr;
  CURLM* multi = nullptr;
  bool busy = false;
  // Either pointer may stay null when libcurl cannot create its handle; perform checks both before
  // using them.
  Handle() {
    initialiseCurlOnce();
    curl = curl_easy_init();
    multi = curl_multi_init();
  }
  ~Handle() {
    // The easy handle is no longer attached at this point, because perform removes it from the
    // multi handle before it returns.
    if (multi) curl_multi_cleanup(multi);
    if (curl) curl_easy_cleanup(curl);
  }
};

HttpClient::HttpClient(Timeouts timeouts)
    : timeouts_(timeouts), handle_(std::make_unique<Handle>()) {}

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::perform(const HttpRequest& request) {
  HttpResponse answer;
  CURL* c = handle_->curl;
  CURLM* m = handle_->multi;
  // keepWaiting may run arbitrary caller code, window events included, and so lead back here;
  // without this test the nested call would reset the handle in the middle of its transfer.
  if (!c || !m || handle_->busy) {
    answer.error = TransportError::Other;
    answer.errorText = handle_->busy ? QStringLiteral("Cliente HTTP ocupado com outro pedido")
                                     : QStringLiteral("Cliente HTTP indisponível");
    return answer;
  }
  handle_->busy = true;
  // Drops the options of the previous request, so that a method, body or limit cannot carry over;
  // live connections survive a reset.
  curl_easy_reset(c);
  // libcurl keeps this pointer to a local array, hence it is detached again before perform
  // returns.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_URL, request.url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  if (request.followRedirects) {
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts_.connectMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeouts_.totalMs));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
  // A negative maxBodyBytes is treated like 0, no limit.
  Receiver receiver{c, &answer.body, std::max<qint64>(0, request.maxBodyBytes)};
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &receiver);
  // An announced length over the limit is refused before the body comes.
  if (receiver.limit > 0)
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(receiver.limit));

  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers)
    headers = curl_slist_append(headers, (name + ": " + value).constData());
  // No "Expect: 100-continue" round trip before a larger body.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

  // A body goes out with any method; the method word is then set over the POST that
  // carries it.
  if (request.method == "POST" || !request.body.isEmpty()) {
    // libcurl does not copy the POSTFIELDS data: request.body has to stay unchanged until the
    // transfer ends. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
  }
  // Without a body, a method such as DELETE only replaces the word of a plain GET. A GET with a
  // body needs its word put back, since the POST option above has changed it.
  if (request.method != "GET" && request.method != "POST")
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.constData());
  else if (request.method == "GET" && !request.body.isEmpty())
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "GET");

  CURLcode code = CURLE_OK;
  bool cancelled = false;
  if (curl_multi_add_handle(m, c) != CURLM_OK) {
    code = CURLE_FAILED_INIT;
  } else {
    QElapsedTimer elapsed;
    elapsed.start();
    bool done = false;
    // Each round advances the transfer, collects its result if it is finished, asks the caller
    // whether to go on, and sleeps until there is something to do.
    while (!done) {
      int running = 0;
      if (curl_multi_perform(m, &running) != CURLM_OK) {
        code = CURLE_FAILED_INIT;
        break;
      }
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(m, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
          code = msg->data.result;
          done = true;
        }
      if (done) break;
      // Nothing is running and no result was reported: leaving here avoids waiting for a message
      // that will not come.
      if (running == 0) {
        code = CURLE_GOT_NOTHING;
        break;
      }
      bool goOn = true;
      if (request.keepWaiting) {
        // An exception of the caller's wait counts as giving up.
        try {
          goOn = request.keepWaiting(int(std::min<qint64>(elapsed.elapsed(), 2147483647)));
        } catch (...) {
          goOn = false;
        }
      }
      if (!goOn) {
        cancelled = true;
        code = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      // Returns early when a socket becomes active, so 50 ms is the longest pause and keepWaiting
      // may be called more often during a busy transfer.
      curl_multi_poll(m, nullptr, 0, 50, nullptr);
    }
    // Needed before the handle can be added again by the next request; the connection remains in
    // the multi handle's cache.
    curl_multi_remove_handle(m, c);
  }
  // A callback that returns too little surfaces as a write error, so the flag decides that the
  // limit was the real cause.
  if (receiver.tooLarge) code = CURLE_FILESIZE_EXCEEDED;
  long status = 0;
  // Stays 0 when no response line arrived. After a failure in the body it still holds the status
  // received, so status alone does not mean success.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  char* contentType = nullptr;
  curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);
  // The list had to outlive the transfer, as libcurl only refers to it; the option is then cleared
  // so the handle keeps no pointer to freed memory.
  curl_slist_free_all(headers);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  handle_->busy = false;

  answer.status = int(status);
  // The text belongs to the easy handle and is copied here, before another request can replace it.
  if (contentType) answer.contentType = contentType;
  if (code != CURLE_OK) {
    answer.error = kindOf(code);
    // The buffer names the concrete cause when libcurl filled it in; otherwise the general text of
    // the code is used.
    QString detail = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer).trimmed()
                                    : QString::fromUtf8(curl_easy_strerror(code));
    if (answer.error == TransportError::TooLarge)
      detail = QStringLiteral("resposta maior que o limite de %1 bytes").arg(receiver.limit);
    else if (cancelled)
      detail = QStringLiteral("espera interrompida");
    answer.errorText = describe(request) + QStringLiteral(": ") + detail;
    // A partial body is dropped, so a caller cannot mistake it for a complete answer.
    answer.body.clear();
  }
  return answer;
}

}  // namespace net
