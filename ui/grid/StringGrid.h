#pragma once

// The item grid: a Qt table with the look and keyboard of the window's
// design, refusing characters no script file can hold.

#include <QHeaderView>
#include <QTableWidget>

#include "text/TextGuard.h"

namespace setarmour::ui {

// The header row: the grid's standard painting at the grid's row height.
class THeaderRow : public QHeaderView {
  Q_OBJECT
 public:
  THeaderRow(int height, QWidget* parent);
  [[nodiscard]] QSize sizeHint() const override;

 private:
  int height_;
};

// The item grid: header row 0 in the fixed header, item rows 1 to 16 below
// it, each cell edited in place. Cells refuse commas and line breaks.
// Ctrl+V pastes rows of tab-separated cells as spreadsheets copy them,
// Ctrl+C copies the current cell and Delete empties it. Tab moves from
// cell to cell and leaves the grid after the last cell (Shift+Tab before
// the first); Ctrl+Tab and Ctrl+Shift+Tab leave it at once.
class TStringGrid : public QTableWidget {
  Q_OBJECT
 public:
  TStringGrid(int columns, int item_rows, int row_height, QWidget* parent);

  // Cell text in grid rows: row 0 is the header.
  [[nodiscard]] QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);

  // A note on item cell (column, row), shown as the cell's tooltip; an
  // empty note removes it.
  [[nodiscard]] QString Note(int column, int row) const;
  void SetNote(int column, int row, const QString& note);

  // Pastes `text` from the current cell on: rows at line breaks (a final
  // break adds no row), cells at tabs. Cells past the last column or row
  // are dropped and counted in Told. A refused character anywhere refuses
  // the whole paste.
  void Paste(const QString& text);

  // Stores what an open cell editor holds and closes it.
  void CommitEdit();
  // Stores an open cell editor and moves the keyboard to the next control
  // (`forward`) or the one before, as Ctrl+Tab and Ctrl+Shift+Tab do.
  void Leave(bool forward);

  [[nodiscard]] const TRefusals& CellRefusals() const { return refusals_; }

 signals:
  // Paints item row `row` (from 1) of `column` into `rect`.
  void DrawCell(QPainter* canvas, int column, int row, const QRect& rect);
  void Refused(const QString& message);
  // A status line about what a command did, such as cells a paste dropped.
  void Told(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor,
                   QAbstractItemDelegate::EndEditHint hint) override;

 private:
  // Whether Tab (`forward`) or Shift+Tab from `cell` would wrap around.
  [[nodiscard]] bool AtEdge(const QModelIndex& cell, bool forward) const;

  TRefusals refusals_;
};

}  // namespace setarmour::ui
