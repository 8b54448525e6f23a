/*
 * Works out the item rows after an insert, delete or move, on the copy each of these functions
 * takes by value, so a caller can compare old and new. The result has as many rows as the input.
 * RowsInserted drops the last rows whatever they hold, so FirstRowPushedOut has to be asked first.
 */
#include "grid/GridRows.h"

#include <algorithm>

namespace setarmour::ui {
namespace {

// An empty row as wide as the rows of `rows`.
QStringList EmptyRow(const TRows& rows) {
  return QStringList(rows.isEmpty() ? 0 : rows.front().size(), QString());
}

}  // namespace

bool RowFilled(const QStringList& row) {
  return std::any_of(row.begin(), row.end(), [](const QString& cell) { return !cell.isEmpty(); });
}

qsizetype FirstRowPushedOut(const TRows& rows, qsizetype count) {
  // A count above the table's size checks every row.
  const qsizetype from = std::max<qsizetype>(0, rows.size() - count);
  for (qsizetype i = from; i < rows.size(); ++i) {
    if (RowFilled(rows[i])) return i;
  }
  return -1;
}

TRows RowsInserted(TRows rows, qsizetype first, qsizetype count) {
  const qsizetype size = rows.size();
  first = std::clamp<qsizetype>(first, 0, size);
  // Limited to the rows from `first` on: 3 rows at index 2 of 4 become 2.
  count = std::clamp<qsizetype>(count, 0, size - first);
  const QStringList empty = EmptyRow(rows);
  for (qsizetype i = 0; i < count; ++i) rows.insert(first, empty);
  rows.resize(size);
  return rows;
}

TRows RowsDeleted(TRows rows, qsizetype first, qsizetype count) {
  const qsizetype size = rows.size();
  first = std::clamp<qsizetype>(first, 0, size);
  count = std::clamp<qsizetype>(count, 0, size - first);
  const QStringList empty = EmptyRow(rows);
  rows.remove(first, count);
  while (rows.size() < size) rows.append(empty);
  return rows;
}

TRows RowsMoved(TRows rows, qsizetype first, qsizetype count, int step) {
  if (count <= 0 || (step != -1 && step != 1)) return rows;
  if (first + step < 0 || first + count + step > rows.size()) return rows;
  // The row passed over goes to the other end of the block.
  if (step < 0) {
    // With `first` 1 and `count` 2, row 0 moves to index 2, behind the block.
    rows.move(first - 1, first + count - 1);
  } else {
    rows.move(first + count, first);
  }
  return rows;
}

}  // namespace setarmour::ui
