#pragma once

// The XML of an NF-e as the manager hands it for export: a well-formed document without
// a document type declaration, in UTF-8 (or with no encoding declared), whose root is
// the processed NF-e (nfeProc) or the NF-e itself (NFe), whose infNFe group carries the
// access key asked for (its Id is "NFe" + key), and whose authorisation protocol, when
// there is one, names the same key.

#include <QString>

namespace edocs::documents {

// Empty when the XML is that of the NF-e of `chave`; otherwise what is wrong with it, for
// the user ("o XML não é bem formado (linha 1, coluna 7: …)").
QString problemaXmlNFe(const QString& xml, const QString& chave);

// The same checks for the other documents of the manager, named by what identifies them.
struct ModeloXml {
  QString processado, documento;  // the two roots: "cteProc" / "CTe"
  QString grupo;                  // the signed group, whose Id is prefixo + key: "infCte"
  QString prefixo;                // "CTe"
  QString chaveProtocolo;         // the key element of the authorisation: "chCTe"
  QString um, outro;              // "um CT-e", "outro CT-e"
};
const ModeloXml& modeloNFe();
const ModeloXml& modeloCTe();
const ModeloXml& modeloMDFe();
QString problemaXmlDocumento(const QString& xml, const QString& chave, const ModeloXml& m);

}  // namespace edocs::documents
