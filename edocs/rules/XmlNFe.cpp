/*
 * Checks that an XML text is the document a given key names, and returns a message for the user at
 * the first fault found. The three models hold the names that differ between the kinds of
 * document, so one pass of a stream reader serves them all. The pass gathers the first group's Id
 * and the protocol keys, and these are compared with the key only after the whole text has proved
 * well formed.
 */
#include "edocs/rules/XmlNFe.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace edocs::documents {

// Built on the first call and shared by later ones. The values follow the field order of
// ModeloXml, where two swapped neighbours would still compile.
const ModeloXml& modeloNFe() {
  static const ModeloXml m{QStringLiteral("nfeProc"),   QStringLiteral("NFe"),
                           QStringLiteral("infNFe"),    QStringLiteral("NFe"),
                           QStringLiteral("chNFe"),     QStringLiteral("uma NF-e"),
                           QStringLiteral("outra NF-e")};
  return m;
}

const ModeloXml& modeloCTe() {
  static const ModeloXml m{QStringLiteral("cteProc"),   QStringLiteral("CTe"),
                           QStringLiteral("infCte"),    QStringLiteral("CTe"),
                           QStringLiteral("chCTe"),     QStringLiteral("um CT-e"),
                           QStringLiteral("outro CT-e")};
  return m;
}

const ModeloXml& modeloMDFe() {
  static const ModeloXml m{QStringLiteral("mdfeProc"),   QStringLiteral("MDFe"),
                           QStringLiteral("infMDFe"),    QStringLiteral("MDFe"),
                           QStringLiteral("chMDFe"),     QStringLiteral("um MDF-e"),
                           QStringLiteral("outro MDF-e")};
  return m;
}

QString problemaXmlNFe(const QString& xml, const QString& chave) {
  return problemaXmlDocumento(xml, chave, modeloNFe());
}

QString problemaXmlDocumento(const QString& xml, const QString& chave, const ModeloXml& m) {
  if (xml.trimmed().isEmpty()) return QStringLiteral("a resposta veio vazia");
  if (xml.contains(QChar(0))) return QStringLiteral("a resposta tem caracteres nulos");
  QXmlStreamReader r(xml);
  QString raiz, idGrupo;
  bool temGrupo = false;
  QStringList chavesProtocolo;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartDocument()) {
      const QString codificacao = r.documentEncoding().toString();
      // compare() gives 0 for equal text, so this branch is for a different name: "utf-8" passes,
      // and so does a text with no encoding declared.
      if (!codificacao.isEmpty() &&
          codificacao.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive))
        return QStringLiteral("o XML declara a codificação %1, não UTF-8").arg(codificacao);
    } else if (r.isDTD()) {
      return QStringLiteral("o XML traz uma declaração de tipo de documento, que %1 não tem")
          .arg(m.um);
    } else if (r.isStartElement()) {
      const QString nome = r.name().toString();
      if (raiz.isEmpty()) {
        raiz = nome;
        if (raiz != m.processado && raiz != m.documento)
          return QStringLiteral("a raiz do XML é <%1>, não <%2> de %3")
              .arg(raiz, m.processado, m.um);
      }
      if (nome == m.grupo && !temGrupo) {
        temGrupo = true;
        idGrupo = r.attributes().value(QLatin1String("Id")).toString().trimmed();
      } else if (nome == m.chaveProtocolo) {
        // readElementText() moves the reader to the closing tag. A child element inside raises a
        // reader error, which ends the loop and is reported below.
        chavesProtocolo << r.readElementText().trimmed();
      }
    }
  }
  if (r.hasError())
    return QStringLiteral("o XML não é bem formado (linha %1, coluna %2: %3)")
        .arg(r.lineNumber())
        .arg(r.columnNumber())
        .arg(r.errorString());
  if (raiz.isEmpty()) return QStringLiteral("a resposta não traz um XML");
  if (!temGrupo) return QStringLiteral("o XML não traz o grupo %1 de %2").arg(m.grupo, m.um);
  // For the NF-e and key 123 the Id must be "NFe123". left(60) bounds how much of a foreign Id
  // enters the message.
  if (idGrupo != m.prefixo + chave)
    return QStringLiteral("o XML é de %1 (Id \"%2\"), não da chave %3")
        .arg(m.outro, idGrupo.left(60), chave);
  // With no protocol key the list is empty and the document passes.
  for (const QString& c : chavesProtocolo)
    if (c != chave)
      return QStringLiteral("o protocolo do XML é de outra chave (%1), não da chave %2")
          .arg(c.left(60), chave);
  return {};
}

}  // namespace edocs::documents
