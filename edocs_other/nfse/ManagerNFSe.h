#pragma once

// The emission manager's NFS-e service: every request the service-invoice runs make,
// over the manager's client of the electronic documents (its connection, identification
// header, time-outs, size limits and transport errors). Values in a query string or a
// form body are percent-encoded. None of these checks the manager's error answer: the
// runs do (validaException) where they need to.

#include <QString>
#include <QStringList>

namespace edocs {
class ManagerEdoc;
}

namespace nfse {

// The fields every NFS-e consultation asks for, in the order lerRetornoNFSe reads them.
inline constexpr const char* kCamposConsulta =
    "nprotocolo,idintegracao,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,"
    "nrps,serie,nprotcanc";

class ManagerNFSe {
 public:
  explicit ManagerNFSe(edocs::ManagerEdoc& m) : m_(m) {}

  edocs::ManagerEdoc& cliente() { return m_; }

  // POST /nfse/envia, "arquivo=" + the batch's text (lines joined by CR LF).
  QString envia(const QStringList& linhasLote);
  // POST /nfse/resolve, "NomeCidade=TambaruSP&Handle={h}".
  QString resolve(const QString& handle);
  // GET /nfse/consulta by the manager's handle, by the integration id (the invoice's id)
  // and by the company's CNPJ, RPS number and series.
  QString consultaHandle(const QString& handle);
  QString consultaIntegracao(const QString& idIntegracao);
  QString consultaRps(const QString& cnpj, const QString& numero, const QString& serie);
  // GET /nfse/consulta?limite=1&Campos=handle of the company's RPS with this integration id.
  QString consultaHandleIntegracao(const QString& cnpj, const QString& idIntegracao);
  // GET /nfse/imprime?NomeCidade=…&NumRPS=…&SerieRPS=…&ChaveNota=…&url=1: the address of
  // the RPS's PDF.
  QString enderecoPdf(const QString& cidade, const QString& numero, const QString& serie,
                      const QString& chave);
  // GET /nfse/imprime?…&Impressora=…&ModoImpressao=Impressora&quantidade=1&Url=0: the
  // manager prints the RPS's PDF on its printer (its default when `impressora` is empty).
  QString imprime(const QString& cidade, const QString& numero, const QString& serie,
                  const QString& chave, const QString& impressora);
  // POST /nfse/descarta, "NomeCidade=Tambaru&handle={h}".
  QString descarta(const QString& handle);
  // POST /nfse/email: the e-mail form's lines (EmailTomador, Handle, CNPJ, NomeCidade,
  // EmailCCo, EmailCC, Assunto, Texto; joined by CR LF) encoded as one value, as the NF-e's
  // e-mail is.
  QString email(const QString& destinatario, const QString& handle, const QString& cnpj,
                const QString& cidade, const QString& numero);

 private:
  edocs::ManagerEdoc& m_;
};

}  // namespace nfse
