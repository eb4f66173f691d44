#pragma once

#include <QColor>
#include <QFont>

namespace frame {

// One look of a grid element: background, text colour and font.
struct GridStyle {
  QColor background;
  QColor text;
  QFont font;
};

// The shared look of the module's grids (plain and banded tables share it; the
// band header is used by banded ones only).
struct GridStyles {
  GridStyle content, evenRows, oddRows, header, footer, group, groupByBox, indicator, preview,
      inactiveSelection, selection, bandHeader;

  static GridStyles standard();  // "Windows Standard"
};

}  // namespace frame
