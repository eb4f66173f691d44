// Markers of ODT and DOCX documents filled in the document's XML: null values, unknown
// markers, names in any case, markers split over runs and spans, headers, and packages
// that are no office document.

#include <gtest/gtest.h>

#include "edocs/documents/ModeloOffice.h"

using namespace edocs;

namespace {

// The body goes in as raw XML, so callers write the markers already escaped, and an unbalanced
// body gives an ill-formed document. The package has two entries, which puts anything a test
// appends at index 2 onwards.
QByteArray docx(const QString& corpo) {
  const QString xml = QStringLiteral(
                          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                          "wordprocessingml/2006/main\"><w:body>") +
                      corpo + QStringLiteral("</w:body></w:document>");
  return escreveZip({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
                     {QStringLiteral("word/document.xml"), xml.toUtf8()}});
}

// ODT counterpart of docx(): the text sits in content.xml and the mimetype entry comes first, as
// OpenDocument packages require. The text prefix is declared here so that the bodies can use
// text:p, text:h and text:span.
QByteArray odt(const QString& corpo) {
  const QString xml = QStringLiteral(
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<office:document-content "
                          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                          "<office:body><office:text>") +
                      corpo +
                      QStringLiteral("</office:text></office:body></office:document-content>");
  return escreveZip(
      {{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.text")},
       {QStringLiteral("content.xml"), xml.toUtf8()}});
}

// NOME carries an ampersand and angle brackets, so its value has to be escaped on the way into the
// XML. VAZIO is a null string but still a known marker: it is replaced by nothing, while a name
// absent from this list stays in the text as it was.
const ValoresMarcadores kValores{{QStringLiteral("NOME"), QStringLiteral("Ana & Cia <Ltda>")},
                                 {QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("101")},
                                 {QStringLiteral("VAZIO"), QString()}};

// The body is escaped XML, but the expected value is the plain text read back, with its ampersands
// and angle brackets unescaped.
struct Caso {
  const char* nome;
  bool odt;
  const char* corpo;
  const char* esperado;
};

// In the three-run case the pieces NUME, RO_DOC and UMENTO form NUMERO_DOCUMENTO only when joined
// across the runs, which then yields 101. Field code in instrText is not part of the visible text,
// hence the lone x.
const Caso kCasos[] = {
    {"docx um run", false, "<w:p><w:r><w:t>Sr. &lt;&lt;NOME&gt;&gt;.</w:t></w:r></w:p>",
     "Sr. Ana & Cia <Ltda>."},
    {"docx nulo vira vazio", false, "<w:p><w:r><w:t>[&lt;&lt;VAZIO&gt;&gt;]</w:t></w:r></w:p>",
     "[]"},
    {"docx desconhecido fica", false,
     "<w:p><w:r><w:t>&lt;&lt;OUTRO&gt;&gt; &lt;&lt;NOME&gt;&gt;</w:t></w:r></w:p>",
     "<<OUTRO>> Ana & Cia <Ltda>"},
    {"docx minúsculas", false, "<w:p><w:r><w:t>&lt;&lt;numero_Documento&gt;&gt;</w:t></w:r></w:p>",
     "101"},
    {"docx dividido em três runs", false,
     "<w:p><w:r><w:t xml:space=\"preserve\">CT-e &lt;&lt;NUME</w:t></w:r><w:r><w:rPr><w:b/>"
     "</w:rPr><w:t>RO_DOC</w:t></w:r><w:r><w:t>UMENTO&gt;&gt; e "
     "&lt;&lt;NOME&gt;&gt;</w:t></w:r></w:p>",
     "CT-e 101 e Ana & Cia <Ltda>"},
    {"docx código de campo ignorado", false,
     "<w:p><w:r><w:instrText>&lt;&lt;NOME&gt;&gt;</w:instrText></w:r><w:r><w:t>x</w:t></w:r></w:p>",
     "x"},
    {"odt dividido em spans", true,
     "<text:p>CT-e &lt;&lt;<text:span>NUMERO_DOCUMENTO</text:span>&gt;&gt;, "
     "&lt;&lt;nome&gt;&gt;</text:p>",
     "CT-e 101, Ana & Cia <Ltda>"},
    {"odt título, nulo e desconhecido", true,
     "<text:h>&lt;&lt;VAZIO&gt;&gt;&lt;&lt;SEM_CAMPO&gt;&gt;</text:h>", "<<SEM_CAMPO>>"},
};

TEST(ModeloOffice, MarcadoresSubstituidos) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    const QString corpo = QString::fromUtf8(c.corpo);
    const QByteArray modelo = c.odt ? odt(corpo) : docx(corpo);
    const QByteArray pronto = substituiMarcadores(modelo, kValores);
    EXPECT_EQ(textoDocumento(pronto).toStdString(), std::string(c.esperado));
  }
}

// Substitution has to reach the header part as well as the main document, and hand every other
// entry back in its place.
TEST(ModeloOffice, PacotePreservadoCabecalhoPreenchido) {
  QList<EntradaZip> entradas = leZip(docx(QStringLiteral("<w:p><w:r><w:t>a</w:t></w:r></w:p>")));
  // The byte array is given its length of 6 because the data holds a zero byte; without it the
  // content would end after 4 bytes.
  entradas << EntradaZip{QStringLiteral("word/header1.xml"),
                         QByteArray("<w:hdr xmlns:w=\"w\"><w:p><w:r><w:t>&lt;&lt;NOME&gt;&gt;"
                                    "</w:t></w:r></w:p></w:hdr>")}
           << EntradaZip{QStringLiteral("word/media/image1.png"), QByteArray("\x89PNG\0\1", 6)};
  const QList<EntradaZip> lidas = leZip(substituiMarcadores(escreveZip(entradas), kValores));
  ASSERT_EQ(lidas.size(), 4);
  // Entries 0 and 1 come from docx(), so 2 is the header. The raw bytes are checked here, so the
  // name must appear in its escaped form.
  EXPECT_TRUE(lidas[2].dados.contains("Ana &amp; Cia &lt;Ltda&gt;"));
  EXPECT_EQ(lidas[3].dados, QByteArray("\x89PNG\0\1", 6));
  EXPECT_EQ(formatoOffice(lidas), FormatoOffice::Docx);
}

// Three levels of refusal: bytes that are no zip, a valid zip without any office part, and a
// proper DOCX package whose XML has an unclosed paragraph.
TEST(ModeloOffice, PacoteInvalidoRecusado) {
  EXPECT_THROW(substituiMarcadores(QByteArray("não é zip"), kValores), ErroModeloOffice);
  EXPECT_THROW(
      substituiMarcadores(escreveZip({{QStringLiteral("a.txt"), QByteArray("x")}}), kValores),
      ErroModeloOffice);
  EXPECT_THROW(substituiMarcadores(docx(QStringLiteral("<w:p>")), kValores), ErroModeloOffice);
}

}  // namespace
