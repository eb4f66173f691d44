#pragma once

// The two ways a request to the emission manager fails: the manager could not be
// reached or did not answer properly (ErroTransporte: no connection, a timeout, a
// dropped answer, an HTTP status other than 2xx), or it answered with its own error
// answer (ErroManager). Neither message carries the identification header.

#include <QString>
#include <stdexcept>

#include "net/HttpClient.h"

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

}  // namespace edocs
