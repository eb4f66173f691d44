#pragma once

// Office documents of the document models: ODT (OpenDocument text) and DOCX (Office Open
// XML) files whose markers, a field name between "<<" and ">>", are replaced by values.
//
// The replacement works on the document's XML inside its zip package: the paragraphs of
// the body, headers and footers (ODT content.xml and styles.xml; DOCX word/document.xml,
// word/header*.xml, word/footer*.xml). A marker may be split over several runs (DOCX) or
// spans (ODT), as word processors do when part of a word changes format: its text is
// read across the pieces of one paragraph, the value goes into the piece where the
// marker starts and the rest of the marker is taken out of the following pieces, so the
// format of the first piece is the value's. Names are compared in upper case; a marker
// without a value stays as it is.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <stdexcept>

namespace edocs {

// A package or XML part that cannot be read or written. The text is Portuguese, for the
// user.
class ErroModeloOffice : public std::runtime_error {
 public:
  explicit ErroModeloOffice(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

enum class FormatoOffice { Odt, Docx };

// One file of a zip package.
struct EntradaZip {
  QString nome;
  QByteArray dados;
};

// The files of a zip package in their order. Throws ErroModeloOffice.
QList<EntradaZip> leZip(const QByteArray& pacote);
// A zip package of the files in list order; an entry "mimetype" is stored without
// compression (OpenDocument asks for it), the others are deflated.
QByteArray escreveZip(const QList<EntradaZip>& entradas);

// ODT or DOCX by the package's parts. Throws ErroModeloOffice for anything else.
FormatoOffice formatoOffice(const QList<EntradaZip>& entradas);
// ".odt" or ".docx".
QString extensaoOffice(FormatoOffice formato);

// Values by field name in upper case; a null value is written as an empty text.
using ValoresMarcadores = QHash<QString, QString>;

// The XML part with its markers replaced in every paragraph (w:p for DOCX, text:p and
// text:h for ODT). Throws ErroModeloOffice when the part is not well-formed XML.
QByteArray substituiMarcadoresXml(const QByteArray& xml, FormatoOffice formato,
                                  const ValoresMarcadores& valores);

// The document (the package's bytes) with its markers replaced in every part that holds
// text. Throws ErroModeloOffice.
QByteArray substituiMarcadores(const QByteArray& documento, const ValoresMarcadores& valores);

// The text of the paragraphs of the document's body, one line per paragraph (for
// checks and tests).
QString textoDocumento(const QByteArray& documento);

}  // namespace edocs
