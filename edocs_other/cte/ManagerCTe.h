#pragma once

// The emission manager's CT-e service: every request the CT-e runs make, over the
// manager's client of the electronic documents (its connection, identification header,
// time-outs, size limits and transport errors). Values in a query string or a form body
// are percent-encoded. The requests marked "checked" throw ErroManager on the manager's
// error answer; the others return the answer as it came.

#include <QString>
#include <QStringList>

#include "edocs_other/rules/ServicoTransporte.h"

namespace cte {

// Besides its own requests, those all the services share (status, mode, send, resolve,
// discard) under /cte/.
class ManagerCTe : public transporte::ServicoTransporte {
 public:
  explicit ManagerCTe(edocs::ManagerEdoc& m)
      : ServicoTransporte(m, QStringLiteral("/ManagerAPIWeb/cte/")) {}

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
  // The DACTE printed by the manager on its default printer ("imprime?...&Url=2");
  // checked, and its answer must confirm the print ("OK", alone or as its first field):
  // anything else (garbage, a page, an empty answer) throws ErroResposta.
  QString imprime(const QString& chave);
  // The address of the DACTE's PDF on the manager ("imprime?...&url=1"); checked.
  QString enderecoPdf(const QString& chave);
  // POST /cte/cancela, "ChaveNota={K}&Justificativa={J}&fuso={F}&CNPJ={c}&Grupo={g}".
  // Checked; the answer must read "protocol{d}cstat{d}message" with a three-digit cstat,
  // anything else (an empty body, an HTML page, garbage, a truncated answer) is an
  // ErroResposta.
  QString cancela(const QString& chave, const QString& justificativa, const QString& fuso);
};

}  // namespace cte
