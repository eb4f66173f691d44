#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "platform/system/SafeFile.h"

namespace sys {

// A PDF that could not be read, merged or written. The text is Portuguese and meant
// for the user.
class PdfError : public std::runtime_error {
 public:
  explicit PdfError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Writes the pages of the input files, in list order, into one new file (libqpdf).
// Form fields and annotations of the inputs come along. The output is written whole
// (writeFile), so an input may be the output itself and a failed merge leaves an
// existing output as it was. Throws PdfError, naming the output when it cannot be
// written. A Transient output (a working file) is not synced to the disk.
void mergePdfFiles(const QStringList& inputs, const QString& output,
                   Durability durability = Durability::Synced);

// Size in points (MediaBox width and height) of each page of a PDF, in page order.
// Throws PdfError.
QList<QSizeF> pdfPageSizes(const QString& path);

}  // namespace sys
