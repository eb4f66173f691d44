#pragma once

// The PDF file written straight from the page model: what paintPage draws, as PDF
// operators. Texts keep their glyphs and positions (each face embedded once, as a
// subset of its TrueType program, with a map back to Unicode so the text can be
// searched and copied); page contents are compressed.

#include "platform/reports/PageModel.h"

class QIODevice;

namespace reports {

struct PdfInfo;

// Writes the whole file into an open device. Throws ReportError when the device
// refuses the bytes.
void writePdfFile(const Document& doc, QIODevice& device, const PdfInfo& info);

}  // namespace reports
