/*
 * Checks that a text is the XML of the NF-e with the given key, and returns the first problem
 * found as a Portuguese phrase, or an empty string when there is none. One streaming pass rejects
 * a wrong encoding, doctype or root at once and gathers the Id and the protocol keys; these are
 * compared with the key only after the whole text has proved well formed.
 */
#include "edocs/documents/XmlNFe.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace edocs::documents {

QString problemaXmlNFe(const QString& xml, const QString& chave) {
  if (xml.trimmed().isEmpty()) return QStringLiteral("a resposta veio vazia");
  if (xml.contains(QChar(0))) return QStringLiteral("a resposta tem caracteres nulos");
  QXmlStreamReader r(xml);
  QString raiz, idInfNFe;
  bool temInfNFe = false;
  QStringList chavesProtocolo;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartDocument()) {
      // Empty when the XML declares no encoding, which is accepted.
      const QString codificacao = r.documentEncoding().toString();
      if (!codificacao.isEmpty() &&
          codificacao.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive))
        return QStringLiteral("o XML declara a codificação %1, não UTF-8").arg(codificacao);
    } else if (r.isDTD()) {
      return QStringLiteral("o XML traz uma declaração de tipo de documento, que uma NF-e não tem");
    } else if (r.isStartElement()) {
      const QString nome = r.name().toString();
      if (raiz.isEmpty()) {
        raiz = nome;
        if (raiz != QLatin1String("nfeProc") && raiz != QLatin1String("NFe"))
          return QStringLiteral("a raiz do XML é <%1>, não <nfeProc> de uma NF-e").arg(raiz);
      }
      // Only the first infNFe gives the Id. A flag records it, so a group without an Id is
      // reported as a mismatch and not as a missing group.
      if (nome == QLatin1String("infNFe") && !temInfNFe) {
        temInfNFe = true;
        idInfNFe = r.attributes().value(QLatin1String("Id")).toString().trimmed();
      } else if (nome == QLatin1String("chNFe")) {
        // readElementText moves on to the closing tag. A child element inside chNFe raises a
        // reader error, reported after the loop.
        chavesProtocolo << r.readElementText().trimmed();
      }
    }
  }
  // An error also ends the loop, so it is tested before the checks for missing content; otherwise
  // a cut-off text could be reported as lacking infNFe.
  if (r.hasError())
    return QStringLiteral("o XML não é bem formado (linha %1, coluna %2: %3)")
        .arg(r.lineNumber())
        .arg(r.columnNumber())
        .arg(r.errorString());
  if (raiz.isEmpty()) return QStringLiteral("a resposta não traz um XML");
  if (!temInfNFe) return QStringLiteral("o XML não traz o grupo infNFe de uma NF-e");
  // The Id must be "NFe" followed by exactly `chave`. Both arguments go into one arg call, so a
  // "%2" inside the Id is not taken for a placeholder.
  if (idInfNFe != QLatin1String("NFe") + chave)
    return QStringLiteral("o XML é de outra NF-e (Id \"%1\"), não da chave %2")
        .arg(idInfNFe.left(60), chave);
  // Without any chNFe the loop does nothing, so a bare NFe without a protocol passes.
  for (const QString& c : chavesProtocolo)
    if (c != chave)
      return QStringLiteral("o protocolo do XML é de outra chave (%1), não da chave %2")
          .arg(c.left(60), chave);
  return {};
}

}  // namespace edocs::documents
