#pragma once

// The emission manager's MDF-e service: every request the MDF-e runs make, over the
// manager's client of the electronic documents (its connection, identification header,
// time-outs, size limits and transport errors). Values in a query string or a form body
// are percent-encoded, so a driver's name or a justification with "&" or "=" stays one
// value. The requests marked "checked" throw ErroManager on the manager's error answer;
// the others return the answer as it came.

#include <QString>
#include <QStringList>

#include "edocs_other/rules/ServicoTransporte.h"

namespace mdfe {

// What an event request carries besides the key.
struct EventoMDFe {
  QString dhEvento;                               // "YYYY-MM-DDTHH:MI:SS-03:00"
  QString numProtocolo;                           // the authorisation's protocol
  QString dataEncerramento, codUf, codMunicipio;  // the closing
  QString nomeCondutor, cpfCondutor;              // the driver inclusion
};

// Besides its own requests, those all the services share (status, mode, send, resolve,
// discard) under /mdfe/.
class ManagerMDFe : public transporte::ServicoTransporte {
 public:
  explicit ManagerMDFe(edocs::ManagerEdoc& m)
      : ServicoTransporte(m, QStringLiteral("/ManagerAPIWeb/mdfe/")) {}

  // GET /mdfe/consulta of one key: one 14-field line. Not checked.
  QString consultaChave(const QString& chave);
  // GET /mdfe/consulta of one key with the batch's 15 fields. Not checked.
  QString consultaEnvio(const QString& chave);
  // GET /mdfe/consulta of the authorised XML (Campos=xml) and of the cancellation's XML
  // (Campos=xmlcancdestinatario). Not checked.
  QString xmlConsulta(const QString& chave);
  QString xmlCancelamento(const QString& chave);
  // GET /mdfe/xml?ChaveNota={K}: the XML export. Checked.
  QString xml(const QString& chave);
  // POST /mdfe/cancela "ChaveNota={K}&Justificativa={J}&DHEvento={dh}". Checked; the
  // answer must read "protocol{d}cstat{d}message" with a three-digit cstat, anything
  // else (an empty body, an HTML page, garbage) is an ErroResposta.
  QString cancela(const QString& chave, const QString& justificativa, const QString& dhEvento);
  // POST /mdfe/encerra "ChaveNota&DHEvento&NumProtocolo&SequenciaEvento=1&DataEncerramento
  // &CodUfEncerramento&CodMunicipioEncerramento". Checked.
  QString encerra(const QString& chave, const EventoMDFe& e);
  // POST /mdfe/inccond "ChaveNota&DHEvento&NumProtocolo&SequenciaEvento=1&Documento=ICO
  // &NomeCondutor&CPFCondutor". Checked.
  QString incluiCondutor(const QString& chave, const EventoMDFe& e);
  // POST /mdfe/email of one MDF-e to one address: the seven lines (EmailDestinatario,
  // ChaveNota, EmailCCo, EmailCC, Assunto, Texto, AnexaPDF; joined by CR LF) encoded as
  // one value. Checked.
  QString email(const QString& chave, const QString& destinatario);
  // GET /mdfe/imprime?ChaveNota={K}&Url=1: the address of the PDF. Checked.
  QString enderecoPdf(const QString& chave);
};

}  // namespace mdfe
