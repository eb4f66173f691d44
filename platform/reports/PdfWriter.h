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

// What the files of one run have in common, made once for the run rather than once a
// file (the slips of a run, each a file of its own): each face's glyphs are numbered once,
// in the order the run first shows them, and every file embeds the face as the subset of
// the glyphs the run has shown so far, made again only when new ones came; the images a
// run repeats are compressed once. Each file stays whole, with its own copy of those
// objects (a subset holds a few glyphs more than that file's pages show). Another file of
// the run (the merged print) may take the pages of the file last finished as they were
// written (PdfPages::addWritten). Given in PdfInfo::run; it outlives the files written
// with it and serves one thread.
class PdfRun {
 public:
  PdfRun();
  ~PdfRun();
  PdfRun(const PdfRun&) = delete;
  PdfRun& operator=(const PdfRun&) = delete;

 private:
  friend class PdfPages;
  struct Impl;
  std::unique_ptr<Impl> d_;
};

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
  // With a run (PdfInfo::run): the pages of the run's file last finished, and that file's
  // page `index` added as it was written there rather than drawn again; false, adding
  // nothing, when this file names its fonts or images otherwise (add the page then).
  int lastFilePages() const;
  bool addWritten(int index);
  void finish();
  int pageCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

}  // namespace reports
