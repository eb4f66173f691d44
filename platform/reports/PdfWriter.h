#pragma once

// The PDF file written straight from the page model: what paintPage draws, as PDF
// operators. Texts keep their glyphs and positions (each face embedded once, as a
// subset of its TrueType program, with a map back to Unicode so the text can be
// searched and copied); page contents are compressed.

#include <memory>

#include "platform/reports/PageModel.h"
#include "platform/reports/Renderer.h"

class QIODevice;

namespace reports {

// Writes the whole file into an open device. Throws ReportError when the device
// refuses the bytes.
void writePdfFile(const Document& doc, QIODevice& device, const PdfInfo& info);

// The same a page at a time, for a file whose pages come one by one (the merged print of
// a run of slips): each page goes to the device as it is added; the faces used, the
// page tree and the rest with finish(), after which nothing more is added. The device
// stays open for the whole file.
class PdfPages {
 public:
  PdfPages(QIODevice& device, const PdfInfo& info);
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;
  void add(const Page& page);
  void finish();
  int pageCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace reports
