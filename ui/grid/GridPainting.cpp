// The item grid's painting: row colours, black plain text and the marks of
// a cell with a server finding.

#include "grid/GridPainting.h"

#include <QPainter>

#include <array>

#include "grid/StringGrid.h"
#include "text/LongText.h"

namespace {

// The marks of a cell with a server finding: a corner for a warning; for
// one that stops the set also a thick frame, so that the two differ by
// shape and not by colour alone.
const QColor kStopMark(255, 0, 0);
const QColor kWarningMark(176, 96, 0);
constexpr int kCornerSize = 7;
constexpr int kFrameWidth = 2;

}  // namespace

namespace setarmour::ui {

void PaintItemCell(QPainter* Canvas, const TStringGrid& grid, int ACol, int ARow,
                   const QRect& Rect) {
  // The header row keeps the grid's standard painting.
  if (ARow == 0) return;
  const QColor light_red(255, 150, 150);
  const QColor light_blue(150, 150, 255);
  Canvas->setPen(light_red);
  Canvas->setBrush(light_red);
  Canvas->fillRect(Rect, light_red);
  if (ARow % 2 == 1) {
    Canvas->setPen(light_blue);
    Canvas->setBrush(light_blue);
    Canvas->fillRect(Rect, light_blue);
  }
  Canvas->setPen(Qt::black);
  QFont plain = grid.font();
  plain.setBold(false);
  plain.setItalic(false);
  plain.setUnderline(false);
  plain.setStrikeOut(false);
  Canvas->setFont(plain);
  Canvas->drawText(Rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   setarmour::ui::ShownPart(grid.Cell(ACol, ARow)));
  // A server finding: a top-right corner, as spreadsheets mark a note.
  if (!grid.Note(ACol, ARow).isEmpty()) {
    const bool stops = grid.NoteStops(ACol, ARow);
    const QColor colour = stops ? kStopMark : kWarningMark;
    if (stops) {
      const QRect inside = Rect.adjusted(0, 0, -1, -1);
      for (int i = 0; i < kFrameWidth; ++i) {
        Canvas->setPen(colour);
        Canvas->setBrush(Qt::NoBrush);
        Canvas->drawRect(inside.adjusted(i, i, -i, -i));
      }
    }
    const QPoint corner = Rect.topRight();
    const std::array<QPoint, 3> mark = {corner, corner - QPoint(kCornerSize, 0),
                                        corner + QPoint(0, kCornerSize)};
    Canvas->setPen(colour);
    Canvas->setBrush(colour);
    Canvas->drawPolygon(mark.data(), static_cast<int>(mark.size()));
  }
}

}  // namespace setarmour::ui
