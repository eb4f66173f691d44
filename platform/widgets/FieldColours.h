#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace widgets {

// The states a field is shown in.
enum class FieldState {
  Editable,     // white (clWindow), black text
  Locked,       // read-only: the menu colour (clMenu)
  Disabled,     // disabled: the menu colour, grey text
  Highlighted,  // editable and highlighted: light yellow ($00AEFFFF), black text
  LockedFace,   // locked on the button face (clBtnFace) with grey text ($808080)
};

// One palette of field states. The system colours take the classic Windows values
// ("Windows Standard", as the grids' styles do).
struct FieldColours {
  QColor window{0xFF, 0xFF, 0xFF};          // clWindow
  QColor windowText{0x00, 0x00, 0x00};      // clWindowText
  QColor menu{0xD4, 0xD0, 0xC8};            // clMenu
  QColor btnFace{0xD4, 0xD0, 0xC8};         // clBtnFace
  QColor grayText{0x80, 0x80, 0x80};        // $808080
  QColor highlight{0xFF, 0xFF, 0xAE};       // $00AEFFFF (blue, green, red bytes)
  QColor inactiveBorder{0xD4, 0xD0, 0xC8};  // clInactiveBorder

  QColor background(FieldState s) const;
  QColor text(FieldState s) const;

  static const FieldColours& standard();
};

// Puts a control into a state: Editable and Highlighted enable it and make it
// writable; Locked and LockedFace make it read-only (enabled state untouched);
// Disabled disables it. Then paints it in the state's colours. Read-only is set on
// data-aware controls and on any widget with a "readOnly" property.
void applyFieldState(QWidget* control, FieldState state,
                     const FieldColours& colours = FieldColours::standard());
// Only paints (background and text) without touching enabled or read-only. A
// data-aware control showing the view-only look keeps these colours for when its
// source is writable again.
void paintField(QWidget* control, const QColor& background, const QColor& text = {});
// The same colours into a palette (every colour group; invalid colours untouched).
void paintPalette(QPalette& p, const QColor& background, const QColor& text);

}  // namespace widgets
