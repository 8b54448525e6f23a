// The item grid's edits: typing, paste, cut, copy and delete of a block,
// the row operations of the context menu, and the undo history they make.

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QUndoCommand>

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

#include "grid/StringGrid.h"

namespace setarmour::ui {
namespace {

// One edit of the grid: the cells it changes and the selection before and
// after it.
class TCellsEdit final : public QUndoCommand {
 public:
  // Two row counts meet here: a change names its row from 1, as SetCell does, while the selections
  // count rows from 0.
  TCellsEdit(TStringGrid& grid, const QString& what, std::vector<TCellChange> changes,
             const QTableWidgetSelectionRange& before, const QTableWidgetSelectionRange& after)
      : QUndoCommand(what),
        grid_(grid),
        changes_(std::move(changes)),
        before_(before),
        after_(after) {}

  // The undo stack also calls this when the edit is pushed, so the first run and a later redo take
  // the same path.
  void redo() override {
    for (const TCellChange& change : changes_) {
      grid_.SetCell(change.column, change.row, change.after);
    }
    grid_.SelectBlock(after_);
  }

  // Goes through the changes backwards, so that a cell listed twice ends with the value it had
  // before the first of them.
  void undo() override {
    std::for_each(changes_.rbegin(), changes_.rend(), [this](const auto& change) {
      grid_.SetCell(change.column, change.row, change.before);
    });
    grid_.SelectBlock(before_);
  }

 private:
  // The edit refers to the grid without owning it; the grid's own history holds the edit.
  TStringGrid& grid_;
  std::vector<TCellChange> changes_;
  QTableWidgetSelectionRange before_;
  QTableWidgetSelectionRange after_;
};

// The block of `rows` item rows from `top` (from 0) over the columns of
// `columns`.
QTableWidgetSelectionRange RowsOf(const QTableWidgetSelectionRange& columns, int top, int rows) {
  // The bottom row is inclusive, hence the 1 taken off: 2 rows from top 3 give rows 3 to 4.
  return {top, columns.leftColumn(), top + rows - 1, columns.rightColumn()};
}

}  // namespace

// The one block that most commands here act on, with rows from 0 and both ends inclusive. Of
// several selected ranges the first counts; with none it is the current cell, and without a
// current cell the top left one.
QTableWidgetSelectionRange TStringGrid::SelectedBlock() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  if (!ranges.isEmpty()) return ranges.front();
  const QModelIndex current = currentIndex();
  const int row = current.isValid() ? current.row() : 0;
  const int column = current.isValid() ? current.column() : 0;
  return {row, column, row, column};
}

// The current cell is set first because that clears the old selection; done after the range, it
// would cut the block down to one cell. An empty block leaves the selection as it is.
void TStringGrid::SelectBlock(const QTableWidgetSelectionRange& block) {
  if (block.rowCount() <= 0 || block.columnCount() <= 0) return;
  setCurrentCell(block.topRow(), block.leftColumn(), QItemSelectionModel::ClearAndSelect);
  setRangeSelected(block, true);
}

// A copy of the whole table by row and then column, for the row operations to compute their result
// from. Index 0 of the result is grid row 1.
TRows TStringGrid::ItemRows() const {
  TRows rows;
  rows.reserve(rowCount());
  for (int r = 1; r <= rowCount(); ++r) {
    QStringList row;
    row.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c) row.append(Cell(c, r));
    rows.append(std::move(row));
  }
  return rows;
}

// The way into the history for every edit in this file. The selection at the time of the call is
// stored as the one undo returns to, so callers must not move it beforehand.
void TStringGrid::Record(const QString& what, std::vector<TCellChange> changes,
                         const QTableWidgetSelectionRange& after) {
  // Changes that keep a cell's text are dropped. If none is left just the selection moves: no
  // empty undo step appears, and the steps that can be redone survive, which a push would discard.
  changes.erase(
      std::remove_if(changes.begin(), changes.end(),
                     [](const TCellChange& change) { return change.before == change.after; }),
      changes.end());
  if (changes.empty()) {
    SelectBlock(after);
    return;
  }
  // Pushing runs the edit.
  edits_.push(new TCellsEdit(*this, what, std::move(changes), SelectedBlock(), after));
}

// Turns two states of the table into one edit by pairing up their cells. Cells that are the same
// in both are passed on too, as Record drops them. Rows or cells that just one side has are
// ignored.
void TStringGrid::RecordRows(const QString& what, const TRows& before, const TRows& after,
                             const QTableWidgetSelectionRange& selected) {
  std::vector<TCellChange> changes;
  for (qsizetype r = 0; r < before.size() && r < after.size(); ++r) {
    for (qsizetype c = 0; c < before[r].size() && c < after[r].size(); ++c) {
      changes.push_back({static_cast<int>(c), static_cast<int>(r) + 1, before[r][c], after[r][c]});
    }
  }
  Record(what, std::move(changes), selected);
}

// A position outside the item rows, which count from 1, or outside the columns is ignored.
void TStringGrid::EditCell(int column, int row, const QString& text) {
  if (row < 1 || row > rowCount() || column < 0 || column >= columnCount()) {
    return;
  }
  // Selection ranges count rows from 0: a cell in row 3 is selected as row 2.
  const QTableWidgetSelectionRange cell(row - 1, column, row - 1, column);
  Record(QStringLiteral("Typing"), {{column, row, Cell(column, row), text}}, cell);
}

// Checks the whole text before it touches a cell, so a refused paste changes nothing. Cells that
// do not fit are another matter: they are dropped and counted while the rest is pasted.
void TStringGrid::Paste(const QString& text) {
  if (text.isEmpty()) return;
  // The pair comes first in the pattern, so that a Windows line end counts as one break and not as
  // two with an empty row between them.
  static const QRegularExpression line_break(QStringLiteral("\\r\\n|\\r|\\n"));
  QStringList rows = text.split(line_break);
  // Text that ends in a line break splits into one empty row too many, which would empty a cell
  // below the block. Just one is removed, so further blank lines at the end still count as rows.
  if (rows.size() > 1 && rows.back().isEmpty()) rows.removeLast();
  // Line breaks and tabs part rows and cells here; anything else a cell
  // refuses refuses the whole paste, named by its place in the text.
  TRefusals within_cells;
  for (const TRefusal& refusal : refusals_) {
    // An entry that lists the line feed is left out whole, along with any other characters it
    // names.
    if (!refusal.Chars.contains(QLatin1Char('\n'))) {
      within_cells.push_back(refusal);
    }
  }
  // A marker lies within one cell: it holds no tab or line break.
  QString message = RefusedPasteMessage(text, within_cells);
  // Looked for when the first check found nothing, so that one message at most is told.
  if (message.isEmpty()) message = MarkerRefusalMessage(text, /*pasted=*/true);
  if (!message.isEmpty()) {
    emit Refused(message);
    return;
  }
  // Just the top left corner of the selection matters; the text decides how far the paste reaches.
  const QTableWidgetSelectionRange start = SelectedBlock();
  const int top = start.topRow();
  const int left = start.leftColumn();
  std::vector<TCellChange> changes;
  int dropped = 0;
  int bottom = top;
  int right = left;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QStringList cells = rows[i].split(QLatin1Char('\t'));
    for (qsizetype j = 0; j < cells.size(); ++j) {
      // Rows of the text may differ in length, and a short one leaves the cells to its right
      // alone. With 11 columns and the left one at 9, a row of three cells fills columns 9 and 10
      // and drops the third.
      const qsizetype row = top + i;
      const qsizetype column = left + j;
      if (row < rowCount() && column < columnCount()) {
        const int r = static_cast<int>(row);
        const int c = static_cast<int>(column);
        changes.push_back({c, r + 1, Cell(c, r + 1), cells[j]});
        bottom = std::max(bottom, r);
        right = std::max(right, c);
      } else {
        ++dropped;
      }
    }
  }
  // The selection becomes the rectangle around the pasted cells, which can include untouched ones
  // beside short rows.
  Record(QStringLiteral("Paste"), std::move(changes), {top, left, bottom, right});
  if (dropped > 0) {
    emit Told(QStringLiteral("%1 pasted %2 dropped, past the last column or "
                             "row")
                  .arg(dropped)
                  .arg(dropped == 1 ? QStringLiteral("cell") : QStringLiteral("cells")));
  }
}

void TStringGrid::PasteClipboard() {
  try {
    // Menu commands run inside Qt's event handling, which does not support exceptions passing
    // through it, so running out of memory ends here as a message.
    Paste(QGuiApplication::clipboard()->text());
  } catch (const std::bad_alloc&) {
    emit Refused(
        QStringLiteral("Not enough memory to paste; the cells are "
                       "as they were"));
  }
}

// Writes tabs between cells and line feeds between rows, the separators that Paste splits at, with
// no line break at the end. Further selected ranges are not copied.
void TStringGrid::Copy() const {
  const QTableWidgetSelectionRange block = SelectedBlock();
  QStringList rows;
  for (int r = block.topRow(); r <= block.bottomRow(); ++r) {
    QStringList cells;
    for (int c = block.leftColumn(); c <= block.rightColumn(); ++c) {
      cells.append(Cell(c, r + 1));
    }
    rows.append(cells.join(QLatin1Char('\t')));
  }
  QGuiApplication::clipboard()->setText(rows.join(QLatin1Char('\n')));
}

// The copy must come first, while the cells still hold their text. Undo brings the cells back but
// leaves the clipboard alone.
void TStringGrid::Cut() {
  Copy();
  const QTableWidgetSelectionRange block = SelectedBlock();
  std::vector<TCellChange> changes;
  for (int r = block.topRow(); r <= block.bottomRow(); ++r) {
    for (int c = block.leftColumn(); c <= block.rightColumn(); ++c) {
      changes.push_back({c, r + 1, Cell(c, r + 1), QString()});
    }
  }
  Record(QStringLiteral("Cut"), std::move(changes), block);
}

// Unlike Cut, this empties every selected range, in one undo step. Afterwards just the first range
// is selected.
void TStringGrid::ClearSelected() {
  const QTableWidgetSelectionRange block = SelectedBlock();
  std::vector<TCellChange> changes;
  for (const QTableWidgetSelectionRange& range : selectedRanges()) {
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
      for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
        changes.push_back({c, r + 1, Cell(c, r + 1), QString()});
      }
    }
  }
  // With nothing selected, the block is the current cell, and that one is emptied.
  if (changes.empty()) {
    changes.push_back({block.leftColumn(), block.topRow() + 1,
                       Cell(block.leftColumn(), block.topRow() + 1), QString()});
  }
  Record(QStringLiteral("Delete"), std::move(changes), block);
}

// Inserts as many rows as the block has, at its top. The selection keeps its place.
void TStringGrid::InsertRows() {
  const QTableWidgetSelectionRange block = SelectedBlock();
  const TRows rows = ItemRows();
  // A negative result means that no filled row would be lost. Otherwise it is a row index from 0,
  // which the message shows counted from 1.
  const qsizetype pushed = FirstRowPushedOut(rows, block.rowCount());
  if (pushed >= 0) {
    emit Refused(QStringLiteral("No row inserted: row %1 is filled and would be pushed "
                                "out, as the table holds %2 rows; empty or delete a "
                                "row first")
                     .arg(pushed + 1)
                     .arg(rowCount()));
    return;
  }
  RecordRows(block.rowCount() == 1 ? QStringLiteral("Insert Row") : QStringLiteral("Insert Rows"),
             rows, RowsInserted(rows, block.topRow(), block.rowCount()), block);
}

// Whole rows go, even when the block covers just some of their columns. The selection stays at the
// same place in the table.
void TStringGrid::DeleteRows() {
  const QTableWidgetSelectionRange block = SelectedBlock();
  const TRows rows = ItemRows();
  RecordRows(block.rowCount() == 1 ? QStringLiteral("Delete Row") : QStringLiteral("Delete Rows"),
             rows, RowsDeleted(rows, block.topRow(), block.rowCount()), block);
}

void TStringGrid::MoveRows(int step) {
  const QTableWidgetSelectionRange block = SelectedBlock();
  const int top = block.topRow() + step;
  // Moves by one row at a time and stays within the table. In a table of 6 rows, a block of 2 at
  // top 3 can move down, as 4 + 2 is 6; from top 4 it cannot.
  if ((step != -1 && step != 1) || top < 0 || top + block.rowCount() > rowCount()) {
    return;
  }
  // The selection moves along with the rows and keeps its columns, so the same command can be
  // repeated on them.
  const TRows rows = ItemRows();
  RecordRows(step < 0 ? QStringLiteral("Move Up") : QStringLiteral("Move Down"), rows,
             RowsMoved(rows, block.topRow(), block.rowCount(), step),
             RowsOf(block, top, block.rowCount()));
}

// Commits an edit in progress first, so that it cannot land on top of the state that undo brings
// back.
void TStringGrid::Undo() {
  CommitEdit();
  edits_.undo();
}

void TStringGrid::Redo() {
  // If the commit records a change, the steps that could be redone are gone and the redo below
  // does nothing.
  CommitEdit();
  edits_.redo();
}

// The steps hold cell texts by position and make sense just for the contents they were recorded
// on. The cells themselves stay as they are.
void TStringGrid::ForgetEdits() { edits_.clear(); }

void TStringGrid::FillMenu(QMenu& menu) {
  struct TCommand {
    QString text;
    QKeySequence keys;
    bool enabled;
    std::function<void()> run;
  };
  // What is enabled and the names of the undo steps are worked out now, so the menu must be filled
  // right before it is shown.
  const QTableWidgetSelectionRange block = SelectedBlock();
  // With no step to undo or redo the name is empty, and trimming takes off the space left after
  // the verb.
  const std::vector<std::vector<TCommand>> groups = {
      {{QStringLiteral("&Undo %1").arg(edits_.undoText()).trimmed(), QKeySequence::Undo,
        edits_.canUndo(), [this] { Undo(); }},
       {QStringLiteral("&Redo %1").arg(edits_.redoText()).trimmed(), QKeySequence::Redo,
        edits_.canRedo(), [this] { Redo(); }}},
      {{QStringLiteral("Cu&t"), QKeySequence::Cut, true, [this] { Cut(); }},
       {QStringLiteral("&Copy"), QKeySequence::Copy, true, [this] { Copy(); }},
       {QStringLiteral("&Paste"), QKeySequence::Paste,
        !QGuiApplication::clipboard()->text().isEmpty(), [this] { PasteClipboard(); }}},
      {{QStringLiteral("&Insert Row"), {}, true, [this] { InsertRows(); }},
       {QStringLiteral("&Delete Row"), {}, true, [this] { DeleteRows(); }},
       {QStringLiteral("&Move Up"), {}, block.topRow() > 0, [this] { MoveRows(-1); }},
       {QStringLiteral("Move Do&wn"), {}, block.bottomRow() < rowCount() - 1, [this] {
          MoveRows(1);
        }}}};
  for (const std::vector<TCommand>& group : groups) {
    // No separator stands before the first group unless the menu already held something.
    if (!menu.isEmpty()) menu.addSeparator();
    for (const TCommand& command : group) {
      QAction* action = menu.addAction(command.text);
      action->setEnabled(command.enabled);
      if (!command.keys.isEmpty()) {
        action->setShortcut(command.keys);
        // Qt can hide shortcuts in context menus, depending on the platform; this asks for them to
        // be shown.
        action->setShortcutVisibleInContextMenu(true);
      }
      // The connection keeps its own copy of the function, so the commands still work once the
      // local groups are gone.
      connect(action, &QAction::triggered, this, command.run);
    }
  }
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event) {
  // Committed before the menu is filled, so that its undo entry and enabled states take the edit
  // in progress into account.
  CommitEdit();
  QPoint at = event->globalPos();
  if (event->reason() != QContextMenuEvent::Mouse) {
    // From the keyboard: below the current cell.
    const QRect cell = visualRect(currentIndex());
    // A current cell without a visible rectangle puts the menu at the viewport's top left corner.
    at = viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
  }
  QMenu menu(this);
  FillMenu(menu);
  // Returns once the menu is closed, so the menu can live on the stack.
  menu.exec(at);
  event->accept();
}

}  // namespace setarmour::ui
