#pragma once

// The server checks of one item row's values: ID, Type, Name, Layer and the
// numbers, as the server reads them. Part of CheckSuit.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "checks/NearNames.h"
#include "checks/SuitCheck.h"
#include "suit/SuitState.h"

namespace setarmour {

class ShardNames;

// One item row as Generate writes it.
struct WrittenRow {
  // By column: blanks removed, but the Name, which is trimmed and carries
  // the display suit name in front when the suit asks for it. A value
  // Generate does not write (a Layer, Armour, Damage or Hitpoints of "0")
  // is empty.
  std::array<std::string, ItemTable::kColumns> values;
};

// A finding on one column of the row.
struct ColumnFinding {
  int column;
  std::string message;
  Finding::Severity severity = Finding::Severity::kWarning;
  // For a value that names what neither the server nor the shard defines:
  // the name, and what kind of name it should be.
  std::string word = {};
  NameSort sort = NameSort::kNone;
};

// Returns the findings on the row's values, in column order. `shard` is
// null without the shard's names; `own_items` holds the suit's own item
// definition names, which an ID may name.
[[nodiscard]] std::vector<ColumnFinding> CheckWrittenRow(const WrittenRow& row,
                                                         const ShardNames* shard,
                                                         const std::vector<std::string>& own_items);

// Returns the value's column title and the value quoted: "ID '140a'".
[[nodiscard]] std::string Described(int column, std::string_view value);

}  // namespace setarmour
