#pragma once

// Row operations on the item rows of a table of text cells, as the grid's
// context menu runs them: pure functions of the rows, with no widget in
// them. The table keeps its number of rows, so an insert pushes rows out at
// the end and a delete brings empty rows in there.

#include <QList>
#include <QString>
#include <QStringList>

namespace setarmour::ui {

// Item rows from the first, each a list of its cells, all of one length.
using TRows = QList<QStringList>;

// Returns whether any cell of `row` holds text, blanks included.
[[nodiscard]] bool RowFilled(const QStringList& row);

// Returns the index of the first filled row that inserting `count` rows
// would push out past the last row, or -1 when none would.
//   FirstRowPushedOut({{"a"}, {""}}, 1) == -1
//   FirstRowPushedOut({{"a"}, {"b"}}, 1) == 1
[[nodiscard]] qsizetype FirstRowPushedOut(const TRows& rows, qsizetype count);

// Returns `rows` with `count` empty rows at index `first` and as many
// rows dropped at the end; `first` and `count` are clamped to the rows.
[[nodiscard]] TRows RowsInserted(TRows rows, qsizetype first, qsizetype count);

// Returns `rows` without the `count` rows from index `first`, as many
// empty rows added at the end; `first` and `count` are clamped to the rows.
[[nodiscard]] TRows RowsDeleted(TRows rows, qsizetype first, qsizetype count);

// Returns `rows` with the `count` rows from index `first` moved one row up
// (`step` -1) or down (`step` 1), the row they pass over taking their old
// place; `rows` unchanged when the block would leave the table.
//   RowsMoved({{"a"}, {"b"}, {"c"}}, 1, 2, -1) == {{"b"}, {"c"}, {"a"}}
[[nodiscard]] TRows RowsMoved(TRows rows, qsizetype first, qsizetype count, int step);

}  // namespace setarmour::ui
