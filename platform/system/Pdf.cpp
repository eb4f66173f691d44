// New code: no PointerHolder, only std::shared_ptr in qpdf's interfaces.
#define POINTERHOLDER_TRANSITION 4

#include "platform/system/Pdf.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "platform/system/SafeFile.h"

namespace sys {

namespace {

// qpdf takes names as raw bytes, so the path is encoded the way Qt encodes it for the file system.
std::string fileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Reads the bytes as UTF-8; trimming drops the line break that a collected qpdf message may end
// with.
QString fromText(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed();
}

}  // namespace

void mergePdfFiles(const QStringList& inputs, const QString& output, Durability durability) {
  if (inputs.isEmpty())
    throw PdfError(QStringLiteral("Nenhum arquivo PDF foi informado para juntar."));

  QStringList absolute;
  // Each input is checked before qpdf starts, so a missing file or a folder gets a message that
  // names it.
  for (const QString& in : inputs) {
    const QFileInfo fi(in);
    if (!fi.isFile())
      throw PdfError(QStringLiteral("O arquivo PDF \"%1\" não foi encontrado.").arg(in));
    // Absolute paths also keep qpdf from reading "." as its primary input.
    absolute << fi.absoluteFilePath();
  }

  // The merged file is made in memory and written whole, so an input may be the output
  // itself and a failure leaves an existing output as it was.
  std::string messages;
  std::string merged;
  try {
    QPDFJob job;
    auto log = QPDFLogger::create();
    auto sink = std::make_shared<Pl_String>("qpdf", nullptr, messages);
    // Progress notes are dropped, while warnings and errors both gather in messages for the
    // exception below.
    log->setInfo(log->discard());
    log->setWarn(sink);
    log->setError(sink);
    // Output sent to "-" arrives at the save pipeline, which appends the PDF's bytes to merged.
    log->setSave(std::make_shared<Pl_String>("qpdf output", nullptr, merged), false);
    job.setLogger(log);

    auto config = job.config();
    config->emptyInput()->outputFile("-");
    auto pages = config->pages();
    // In a qpdf page range z is the last page, so "1-z" takes the whole input.
    for (const QString& in : absolute) pages->pageSpec(fileName(in), "1-z");
    pages->endPages();
    config->checkConfiguration();
    job.run();
    // Only the error status fails the merge; a run that ended with mere warnings still delivers
    // its file.
    if (job.getExitCode() == QPDFJob::EXIT_ERROR) throw std::runtime_error(messages);
  } catch (const std::exception& e) {
    throw PdfError(QStringLiteral("Não foi possível juntar os arquivos PDF em \"%1\": %2")
                       .arg(output, fromText(e.what())));
  }

  try {
    writeFile(output, QByteArray::fromStdString(merged), FileAccess::Usual, durability);
  } catch (const WriteError& e) {
    // The text already names the output and gives the reason, so it passes on without another
    // prefix.
    throw PdfError(e.text());
  }
}

QList<QSizeF> pdfPageSizes(const QString& path) {
  QList<QSizeF> sizes;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(fileName(path).c_str());
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
      // The box need not start at zero: [10 10 605 852] gives 595 x 842. The page's rotation is
      // not applied.
      const auto r = page.getMediaBox().getArrayAsRectangle();
      sizes << QSizeF(r.urx - r.llx, r.ury - r.lly);
    }
  } catch (const std::exception& e) {
    throw PdfError(QStringLiteral("Não foi possível ler o arquivo PDF \"%1\": %2")
                       .arg(path, fromText(e.what())));
  }
  return sizes;
}

}  // namespace sys
