#pragma once

// The emission manager's CT-e service: every request the CT-e runs make, over the
// manager's client of the electronic documents (its connection, identification header,
// time-outs, size limits and transport errors). Values in a query string or a form body
// are percent-encoded. The requests marked "checked" throw ErroManager on the manager's
// error answer; the others return the answer as it came.

#include <QString>
#include <QStringList>

namespace edocs {
class ManagerEdoc;
}

namespace cte {

class ManagerCTe {
 public:
  explicit ManagerCTe(edocs::ManagerEdoc& m) : m_(m) {}

  edocs::ManagerEdoc& cliente() { return m_; }

  // GET /cte/status. Not checked.
  QString status();
  // GET /cte/modo?Modo={palavra}. Checked.
  QString mudarModo(const QString& palavra);
  // GET /cte/modo?getconfig. Checked.
  QString configuracao();
  // GET /cte/consulta of one key: one 11-field line. Not checked.
  QString consultaChave(const QString& chave);
  // GET /cte/consulta of a batch: one 13-field line per CT-e. Not checked.
  QString consultaLote(qint64 lote);
  // GET /cte/consulta of the cancellation event's XML. Checked.
  QString xmlCancelamento(const QString& chave);
  // GET /cte/xml?ChaveNota={K}: the authorised XML. Not checked.
  QString xml(const QString& chave);
  // GET /cte/xml?Grupo={g}&CNPJ={c}&chavenota={K}: the XML to export. Checked.
  QString xmlExportacao(const QString& chave);
  // POST /cte/email: the form fields (one a line, joined by CR LF) encoded as one piece.
  // Checked.
  QString email(const QString& chave, const QString& destinatario, const QString& numero);
  // POST /cte/envia, "arquivo=" + the batch's text (lines joined by CR LF). Checked.
  QString envia(const QStringList& linhasLote);
  // The DACTE printed by the manager on its default printer ("imprime?...&Url=2");
  // its answer checked.
  QString imprime(const QString& chave);
  // The address of the DACTE's PDF on the manager ("imprime?...&url=1"); checked.
  QString enderecoPdf(const QString& chave);
  // POST /cte/resolve and /cte/descarta, "chaveNota=" + key. Not checked.
  QString resolve(const QString& chave);
  QString descarta(const QString& chave);
  // POST /cte/cancela, "ChaveNota={K}&Justificativa={J}&fuso={F}&CNPJ={c}&Grupo={g}".
  // Checked; the answer must read "protocol{d}cstat{d}message" with a three-digit cstat,
  // anything else (an empty body, an HTML page, garbage, a truncated answer) is an
  // ErroResposta.
  QString cancela(const QString& chave, const QString& justificativa, const QString& fuso);

 private:
  edocs::ManagerEdoc& m_;
};

}  // namespace cte
