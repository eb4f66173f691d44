#pragma once

// A small HTTP client over libcurl. Every request has a connect and a total timeout;
// TLS peers and host names are verified; only http and https are spoken and no
// redirect is followed. A transport failure (no connection, a timeout, a dropped
// answer) and the HTTP status are kept apart from the body. The client writes no log
// and its error texts never carry a header value or a query string, so that
// credentials sent in a header cannot leak through them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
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
  QByteArray method = "GET";  // "GET" or "POST"
  QByteArray url;             // sent as given: the caller encodes what must be encoded
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;  // POST only
};

enum class TransportError {
  None,
  Timeout,  // the connect or the total timeout ran out
  Connect,  // refused, unreachable, name not resolved
  Dropped,  // the peer closed the connection before a complete answer
  Tls,      // certificate or handshake failure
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
  // the same peer.
  HttpResponse perform(const HttpRequest& request);

 private:
  struct Handle;
  Timeouts timeouts_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace net
