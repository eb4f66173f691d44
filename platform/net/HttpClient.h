#pragma once

// A small HTTP client over libcurl. Every request has a connect and a total timeout;
// TLS peers and host names are verified; only http and https are spoken and no
// redirect is followed unless the request asks for it. A transport failure (no connection, a
// timeout, a dropped answer, an answer over its size limit, a wait the caller gave up) and the HTTP
// status are kept apart from the body. The client writes no log
// and its error texts never carry a header value or a query string, so that
// credentials sent in a header cannot leak through them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace net {

struct Timeouts {
  int connectMs = 10000;
  int totalMs = 60000;

  // <PREFIX>_CONNECT_TIMEOUT and <PREFIX>_TIMEOUT, in seconds (fractions allowed), from
  // the environment; a missing, malformed or non-positive value keeps the default.
  static Timeouts fromEnvironment(const char* prefix, Timeouts defaults);
};

struct HttpRequest {
  QByteArray method = "GET";  // any method: GET, POST, PUT, DELETE, PATCH ...
  QByteArray url;             // sent as given: the caller encodes what must be encoded
  QList<QPair<QByteArray, QByteArray>> headers;
  // Sent with any method (also GET and DELETE) when not empty; POST sends it even empty.
  QByteArray body;
  // Follows up to five redirects, to http or https only.
  bool followRedirects = false;
  // The largest body accepted, in bytes (0: no limit). A longer answer is refused as
  // soon as it is announced or grows past the limit, and never held whole.
  qint64 maxBodyBytes = 0;
  // Called about every 50 ms while the request waits or transfers, with the time
  // elapsed; false gives up at once (TransportError::Cancelled). The caller may let
  // its window repaint here.
  std::function<bool(int elapsedMs)> keepWaiting;
};

enum class TransportError {
  None,
  Timeout,    // the connect or the total timeout ran out
  Connect,    // refused, unreachable, name not resolved
  Dropped,    // the peer closed the connection before a complete answer
  Tls,        // certificate or handshake failure
  TooLarge,   // the answer is longer than the request's maxBodyBytes
  Cancelled,  // keepWaiting gave up
  Other,
};

struct HttpResponse {
  TransportError error = TransportError::None;
  QString errorText;  // what went wrong, without header values or query strings
  int status = 0;     // the HTTP status, 0 without an answer
  QByteArray contentType;
  QByteArray body;

  bool transportOk() const { return error == TransportError::None; }
  bool ok() const { return transportOk() && status >= 200 && status < 300; }
  // The body decoded by the Content-Type's charset (net::decodeBody).
  QString text() const;
};

// The value of an Authorization header: "Basic " and base64 of "user:password"
// (preemptive basic authentication), or "Bearer " and the token.
QByteArray basicAuthorization(const QString& user, const QString& password);
QByteArray bearerAuthorization(const QString& token);

class HttpClient {
 public:
  explicit HttpClient(Timeouts timeouts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const Timeouts& timeouts() const { return timeouts_; }
  void setTimeouts(Timeouts t) { timeouts_ = t; }

  // Runs the request synchronously; never throws for a transport failure or an HTTP
  // status (both are in the answer). The connection is kept for the next request to
  // the same peer. Not reentrant: a call from inside keepWaiting fails at once.
  HttpResponse perform(const HttpRequest& request);

 private:
  struct Handle;
  Timeouts timeouts_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace net
