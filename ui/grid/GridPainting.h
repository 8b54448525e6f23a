#pragma once

// The item grid's painting, for the form's SG1DrawCell.

class QPainter;
class QRect;

namespace setarmour::ui {

class TStringGrid;

// Paints cell (ACol, ARow) of `grid` into `Rect`: row 0 keeps the grid's
// standard painting; item rows are light blue when odd and light red when
// even, their text black and plain at 2 pixels from the left edge. A cell
// with a server finding gets a corner mark, brown for a warning; one whose
// finding stops the set is red and framed by a thick red border as well.
void PaintItemCell(QPainter* Canvas, const TStringGrid& grid, int ACol, int ARow,
                   const QRect& Rect);

}  // namespace setarmour::ui
