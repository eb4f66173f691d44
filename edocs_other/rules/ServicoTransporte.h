#pragma once

// The requests the emission manager's CT-e and MDF-e services answer alike, over the
// manager's client of the electronic documents; each service is the same requests under
// its own path ("/ManagerAPIWeb/cte/", "/ManagerAPIWeb/mdfe/"). Values in a query string
// or a form body are percent-encoded. The requests marked "checked" throw ErroManager on
// the manager's error answer; the others return the answer as it came.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace edocs {
class ManagerEdoc;
}

namespace transporte {

class ServicoTransporte {
 public:
  ServicoTransporte(edocs::ManagerEdoc& m, const QString& raiz) : m_(m), raiz_(raiz) {}

  edocs::ManagerEdoc& cliente() { return m_; }

  // GET status. Not checked.
  QString status();
  // GET modo?Modo={palavra}. Checked.
  QString mudarModo(const QString& palavra);
  // POST envia, "arquivo=" + the batch's text (lines joined by CR LF). Checked.
  QString envia(const QStringList& linhasLote);
  // POST resolve and descarta, "chaveNota=" + key. Not checked.
  QString resolve(const QString& chave);
  QString descarta(const QString& chave);

 protected:
  // The service's path ("/ManagerAPIWeb/cte/").
  const QString& raiz() const { return raiz_; }
  static QString enc(const QString& v);
  // POST cancela with the form `corpo`. Checked; the answer must read
  // "protocol{d}cstat{d}message" with a three-digit cstat, anything else (an empty body,
  // an HTML page, garbage, a truncated answer) is an ErroResposta.
  QString postCancela(const QByteArray& corpo);

  edocs::ManagerEdoc& m_;

 private:
  QString raiz_;
};

}  // namespace transporte
