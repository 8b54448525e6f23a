#pragma once

// The item grid: a Qt table with the look and keyboard of the window's
// design, refusing characters no script file can hold.

#include <QBasicTimer>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QTableWidget>
#include <QUndoStack>

#include <vector>

#include "grid/GridRows.h"
#include "text/TextGuard.h"

class QLineEdit;
class QMenu;

namespace setarmour::ui {

// The header row: the grid's standard painting at the grid's row height,
// or higher where the titles' face needs it.
class THeaderRow : public QHeaderView {
  Q_OBJECT
 public:
  THeaderRow(int height, QWidget* parent);
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  int height_;
};

// One cell an edit changes, in grid rows (row 0 is the header).
struct TCellChange {
  int column = 0;
  int row = 0;
  QString before;
  QString after;
};

// The item grid: header row 0 in the fixed header, item rows 1 to 16 below
// it, each cell edited in place. Cells refuse commas and line breaks.
// One block of cells is selected at a time. Ctrl+V pastes rows of
// tab-separated cells as spreadsheets copy them, Ctrl+C copies the
// selected block, Ctrl+X cuts it and Delete empties it. Tab moves from
// cell to cell and leaves the grid after the last cell (Shift+Tab before
// the first); Ctrl+Tab and Ctrl+Shift+Tab leave it at once. The context
// menu adds row operations. Every edit the user makes is one step of the
// grid's own undo history (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z redo), apart
// from the undo of an open cell editor. Every key typed reaches the cell
// it is typed into, however soon after a click: a click on the selected
// cell opens its editor once the double-click interval has passed, unless
// a key or a double click opens it first, and never once the keyboard has
// gone elsewhere.
class TStringGrid : public QTableWidget {
  Q_OBJECT
 public:
  TStringGrid(int columns, int item_rows, int row_height, QWidget* parent);
  ~TStringGrid() override;

  // Cell text in grid rows: row 0 is the header.
  [[nodiscard]] QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);

  // A note on item cell (column, row), shown as the cell's tooltip and
  // read as its accessible description; an empty note removes it. A note
  // that `stops` the set is marked apart from a warning.
  [[nodiscard]] QString Note(int column, int row) const;
  [[nodiscard]] bool NoteStops(int column, int row) const;
  void SetNote(int column, int row, const QString& note, bool stops = false);

  // The user's edits, each one undo step that changes the cells through
  // SetCell, as typing does; an edit that changes no cell is no step.

  // Stores `text` typed into cell (column, row).
  void EditCell(int column, int row, const QString& text);
  // Pastes `text` from the top-left cell of the selection on: rows at line
  // breaks (a final break adds no row), cells at tabs. Cells past the last
  // column or row are dropped and counted in Told. A refused character
  // anywhere refuses the whole paste.
  void Paste(const QString& text);
  // Copies the selected block: its rows ended by line breaks but the
  // last, its cells parted by tabs, as Paste takes them back.
  void Copy() const;
  // Copies the selected block, then empties its cells.
  void Cut();
  // Empties every selected cell.
  void ClearSelected();
  // Inserts as many empty item rows as the selection spans, at its top
  // row. Refused, with the reason in Refused, when that would push a
  // filled row past the last row.
  void InsertRows();
  // Deletes the item rows the selection spans; the rows below move up and
  // empty rows come in at the end.
  void DeleteRows();
  // Moves the item rows the selection spans one row up (`step` -1) or down
  // (1), the selection with them; nothing at the first or last row.
  void MoveRows(int step);
  void Undo();
  void Redo();
  // Forgets every undo step, as when the grid gets another suit.
  void ForgetEdits();
  [[nodiscard]] const QUndoStack& Edits() const { return edits_; }

  // The selected block of item cells, the current cell when none is
  // selected.
  [[nodiscard]] QTableWidgetSelectionRange SelectedBlock() const;
  // Makes `block` the selection, its top-left cell the current one.
  void SelectBlock(const QTableWidgetSelectionRange& block);
  // Adds the context menu's commands to `menu`, enabled as they apply now.
  void FillMenu(QMenu& menu);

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
  // The editor of item cell (column, row) was made and is about to show
  // the cell's text.
  void EditorOpened(int column, int row, QLineEdit* editor);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The item rows' cells, row 1 first.
  [[nodiscard]] TRows ItemRows() const;
  // Pushes the changes of `changes` that change a cell as the undo step
  // `what`, which selects `after`; with none, only selects `after`.
  void Record(const QString& what, std::vector<TCellChange> changes,
              const QTableWidgetSelectionRange& after);
  // Records the item rows becoming `after`, from `before`.
  void RecordRows(const QString& what, const TRows& before, const TRows& after,
                  const QTableWidgetSelectionRange& selected);
  // Keys that type into a cell or move between cells.
  void TypeOrMove(QKeyEvent* event);
  // Pastes the clipboard's text; running out of memory leaves the cells.
  void PasteClipboard();
  // Whether Tab (`forward`) or Shift+Tab from `cell` would wrap around.
  [[nodiscard]] bool AtEdge(const QModelIndex& cell, bool forward) const;

  TRefusals refusals_;
  QUndoStack edits_;
  // The selected cell clicked again, whose editor opens when the timer
  // ends: the base view would drop the keys typed before then.
  QBasicTimer click_edit_;
  QPersistentModelIndex clicked_;
};

}  // namespace setarmour::ui
