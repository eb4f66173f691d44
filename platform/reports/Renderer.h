#pragma once

// One painter for the page model, whatever the device: a PDF file, the print system,
// a picture per page for the preview.

#include <QImage>
#include <QString>

#include "platform/reports/PageModel.h"
#include "platform/system/SafeFile.h"

class QPainter;
class QPrinter;
class QIODevice;

namespace reports {

// Draws a page on an active painter whose device has `dpi` dots per inch, with the
// page's top-left corner at the painter's current origin.
void paintPage(QPainter& painter, const Page& page, double dpi);

class PdfRun;

struct PdfInfo {
  QString title;
  QString creator = QStringLiteral("ZORVA - Sistemas Corporativos");
  PdfRun* run = nullptr;  // the work shared with the other files of a run (PdfWriter.h)
};

// Writes the document as a PDF file, straight from the page model (PdfWriter.h): it
// shows what paintPage draws. The file appears complete or not at all (sys::writeFile);
// a document without pages or a path that cannot be written throws ReportError, whose
// text names the file. A Transient file (a working file of the private temporary folder)
// is not synced to the disk.
void writePdf(const Document& doc, const QString& path, const PdfInfo& info = {},
              sys::Durability durability = sys::Durability::Synced);
// The same into a device open for writing.
void writePdf(const Document& doc, QIODevice& device, const PdfInfo& info = {});

// Prints the document on a set-up printer (its page range, when given, is honoured;
// pages are 1-based). Throws ReportError when the printer cannot start.
void printDocument(const Document& doc, QPrinter& printer);

// A picture of one page (0-based) at `dpi`, for the preview.
QImage renderPage(const Page& page, double dpi, const QColor& background = Qt::white);

}  // namespace reports
