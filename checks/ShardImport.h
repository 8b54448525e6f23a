#pragma once

// A new suit from the shard's items: the shard's item definitions by
// category and subsection, as its scripts group them, and the grid rows
// the chosen ones fill.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/ShardIndex.h"

namespace setarmour {

struct SuitState;

// Returns the categories the shard's items name, sorted letter case
// aside, each once; an item without one is not listed.
[[nodiscard]] std::vector<std::string> ItemCategories(const ShardIndex& index);

// Returns the subsections the items of `category` name, as above.
[[nodiscard]] std::vector<std::string> ItemSubsections(const ShardIndex& index,
                                                       std::string_view category);

// Returns the indexes into index.Items() of the named items of `category`
// and `subsection`, letter case aside, in the order read; an empty
// category or subsection takes every one.
[[nodiscard]] std::vector<std::size_t> ItemsOf(const ShardIndex& index, std::string_view category,
                                               std::string_view subsection);

// The cells an item fills.
struct ImportedRow {
  std::string base_id;  // the definition name without "i_"
  std::string id;       // the definition name, or its graphic
  std::string type;
  std::string layer;
  std::string name;
  std::string weight;
};

// Returns the row of `item`: its own keys, and where it gives none, those
// of the item its ID= names, followed as GraphicOf follows them; Name is
// NAME=, else DESCRIPTION=.
[[nodiscard]] ImportedRow RowOf(const ShardIndex& index, const ShardIndex::Item& item);

// Fills the empty item rows of `suit` (a BaseID that is empty), first to
// last, with `rows`; returns how many found no empty row.
std::size_t FillRows(SuitState& suit, const std::vector<ImportedRow>& rows);

}  // namespace setarmour
