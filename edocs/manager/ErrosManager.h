#pragma once

// The ways a request to the emission manager fails: the manager could not be reached or
// did not answer properly (ErroTransporte: no connection, a timeout, a dropped answer,
// an HTTP status other than 2xx, the user gave up waiting), it answered with its own
// error answer (ErroManager), or it answered something that is not what the request
// expects, or more than the answer's size limit (ErroResposta). No message carries the
// identification header.

#include <QString>
#include <stdexcept>

#include "platform/net/HttpClient.h"

namespace edocs {

class ErroManagerEdoc : public std::runtime_error {
 public:
  explicit ErroManagerEdoc(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

class ErroTransporte : public ErroManagerEdoc {
 public:
  ErroTransporte(const QString& mensagem, net::TransportError tipo, int status)
      : ErroManagerEdoc(mensagem), tipo_(tipo), status_(status) {}
  // None when the manager answered with a status other than 2xx (then status()).
  net::TransportError tipo() const { return tipo_; }
  // The manager gave no answer at all: no connection, a timeout, a dropped answer, or
  // the user gave up waiting.
  bool semResposta() const {
    return tipo_ == net::TransportError::Timeout || tipo_ == net::TransportError::Connect ||
           tipo_ == net::TransportError::Dropped || tipo_ == net::TransportError::Cancelled;
  }
  int status() const { return status_; }

 private:
  net::TransportError tipo_;
  int status_;
};

// The manager's error answer: "x{d}Nome{d}Mensagem"; mensagem() is "Nome Mensagem".
class ErroManager : public ErroManagerEdoc {
 public:
  ErroManager(const QString& mensagem, QString resposta)
      : ErroManagerEdoc(mensagem), resposta_(std::move(resposta)) {}
  const QString& resposta() const { return resposta_; }

 private:
  QString resposta_;
};

// An answer that is not what the request expects (an empty body, an HTML page, garbage,
// a text of another form) or is longer than its limit; pedido() names the request
// ("POST /ManagerAPIWeb/nfe/cancela").
class ErroResposta : public ErroManagerEdoc {
 public:
  ErroResposta(const QString& mensagem, QString pedido)
      : ErroManagerEdoc(mensagem), pedido_(std::move(pedido)) {}
  const QString& pedido() const { return pedido_; }

 private:
  QString pedido_;
};

}  // namespace edocs
