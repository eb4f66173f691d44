#pragma once

// Enumerations of the report engine.

namespace reports {

enum class Orientation { Portrait, Landscape };

// How a text that is longer than its box is kept inside it.
enum class TextMode {
  Clip,  // one line, cut at the box's edges
  Wrap,  // broken at word boundaries (or anywhere when a word alone is too wide);
         // lines below the box's bottom are left out
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

enum class Symbology {
  Interleaved2of5,  // numeric, even length (the bank-slip bar code)
  QrCode,           // any text (UTF-8), encoded by the symbol library
};

// How much of a QR code may be lost and still read: about 7, 15, 25 and 30 per cent.
enum class QrErrorCorrection { Low, Medium, Quartile, High };

enum class BandKind {
  Title,         // once, at the top of the first page (below the page header)
  PageHeader,    // at the top of every page
  ColumnHeader,  // below the page header (and the title) on every page
  GroupHeader,   // when a group's value changes, and before the first row
  Detail,        // once per row
  GroupFooter,   // after the last row of a group
  Summary,       // once, after the last row
  PageFooter,    // at the bottom of every page
};

// Where a text element of a band takes its text from.
enum class TextSource {
  Static,    // the element's text
  Field,     // the display text of a field of the current row
  System,    // the element's text with {page}, {pages}, {date}, {time}, {datetime}
  Function,  // a callback of the element
};

enum class ColumnWidthRule {
  ByContent,  // a column as wide as its caption + 3 and its widest value + 5
  Fixed,      // the application's default width
};

}  // namespace reports
