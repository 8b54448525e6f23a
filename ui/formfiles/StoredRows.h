#pragma once

// The item rows as the file last opened stores them: a row saved with more
// comma fields than the grid has columns lost some when it opened, which
// the checks and the status line tell until the row is edited, the suit is
// saved or another suit replaces it.

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace setarmour::ui {

class TStoredRows {
 public:
  // The comma fields of each item row as the file last opened stores it,
  // by item row (0 unused); empty when no file's rows are known.
  [[nodiscard]] const std::vector<std::size_t>& Fields() const { return fields_; }
  // Exchanges them with `fields`, which cannot fail: the window sets an
  // opened file's fields before it shows the suit, and puts the old ones
  // back should showing it fail.
  void Swap(std::vector<std::size_t>& fields) noexcept { fields_.swap(fields); }
  // Forgets the stored fields of item row `row`, or of every row when
  // `row` is 0. When `status`, the status line shown, named the first
  // stored row's fault, returns the line to show now: the next stored
  // row's fault, or an empty text; otherwise nothing.
  //   // Rows 2 and 3 stored with 12 and 13 fields:
  //   Forget(2, Status()) == "Row 3: the saved file stores this row with 13 ..."
  [[nodiscard]] std::optional<QString> Forget(std::size_t row, const QString& status);
  // The status line for the first item row the opened file stores wrongly,
  // in the words of its finding ("Row 2: the saved file stores this row
  // with 12 fields ..."), or an empty text.
  [[nodiscard]] QString Status() const;

 private:
  std::vector<std::size_t> fields_;
};

}  // namespace setarmour::ui
