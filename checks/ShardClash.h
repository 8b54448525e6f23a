#pragma once

// The words of a finding for a name the suit writes that the shard's
// scripts define already, and which set or piece stops working then.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/ShardNames.h"

namespace setarmour {

// A finding's words with the names of the files they quote.
struct Quoting {
  std::string message;
  std::vector<std::pair<std::size_t, std::size_t>> file_names;  // first byte, length
};

// Returns the words for `name`, a definition (or, with `function`, a
// function) that the suit writes and the shard's scripts define already at
// `definition`. The server keeps the one of the file it loads later and
// warns only of item definitions (the stone is one). `lost` names what
// stops working for the file loaded first: "set" for the suit's functions
// and stone, "item" for a piece; `advice` ends the words.
[[nodiscard]] Quoting Redefinition(std::string_view name, const ShardNames& shard,
                                   const ShardNames::Definition& definition, bool function,
                                   std::string_view lost, std::string_view advice);

}  // namespace setarmour
