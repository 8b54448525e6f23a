/*
 * Turns the field counts of an opened file's rows into status texts.
 */
#include "formfiles/StoredRows.h"

#include "checks/SuitCheck.h"
#include "text/LongText.h"

namespace setarmour::ui {

std::optional<QString> TStoredRows::Forget(std::size_t row, const QString& status) {
  // Taken before the change below, which can alter what Status() returns.
  const QString told = Status();
  if (row == 0) {
    fields_.clear();
  } else if (row < fields_.size()) {
    // Zeroed, not erased, so that later rows keep their index.
    fields_[row] = 0;
  }
  if (told.isEmpty() || status != told) return std::nullopt;
  return Status();
}

QString TStoredRows::Status() const {
  const std::vector<Finding> stored = StoredRowFindings(fields_);
  if (stored.empty()) return {};
  return QStringLiteral("Row %1: %2")
      .arg(stored.front().row)
      .arg(ShownMessage(stored.front().message));
}

}  // namespace setarmour::ui
