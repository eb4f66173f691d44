/*
 * Builds the fixed set of colours and fonts that the grids share, taking one colour, the header
 * text, from the application's palette.
 */
#include "frame/bases/GridStyles.h"

#include <QGuiApplication>
#include <QPalette>

namespace frame {

GridStyles GridStyles::standard() {
  const QFont verdana(QStringLiteral("Verdana"), 8);
  const QFont tahoma(QStringLiteral("Tahoma"), 10);
  const QColor white(Qt::white), black(Qt::black);
  const QColor face(0xD4, 0xD0, 0xC8);  // #D4D0C8
  const QColor navy(0x0A, 0x24, 0x6A);  // #0A246A
  // The palette belongs to the running application; without one, black stands in.
  const QColor windowText =
      QGuiApplication::instance() ? QGuiApplication::palette().color(QPalette::WindowText) : black;

  GridStyles s;
  // Each initialiser follows the field order of GridStyle, background, text, font, so swapping the
  // first two inverts an element.
  s.content = {white, black, verdana};
  s.evenRows = {QColor(0xF1, 0xF0, 0xED), black, verdana};
  s.oddRows = {white, black, verdana};
  s.header = {QColor(0xDE, 0xDE, 0xBC), windowText, verdana};
  s.footer = {face, black, verdana};
  s.group = {QColor(Qt::gray), face, verdana};
  s.groupByBox = {QColor(0x3A, 0x6E, 0xA5), white, verdana};
  s.indicator = {face, black, verdana};
  s.preview = {white, navy, verdana};
  s.inactiveSelection = {navy, white, verdana};
  s.selection = {navy, white, verdana};
  s.bandHeader = {face, black, tahoma};
  return s;
}

}  // namespace frame
