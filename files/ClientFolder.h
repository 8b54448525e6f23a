#pragma once

// The client's files in a folder, opened for the client readers: tile data
// and hues read whole, the art's index or table of contents read once, and
// each graphic read from its file when first asked for.

#include <optional>
#include <string>
#include <vector>

#include "client/Graphics.h"
#include "client/Hues.h"
#include "client/TileData.h"

namespace setarmour {

struct ClientFiles {
  std::optional<client::TileData> tiles;
  std::optional<client::Hues> hues;
  std::optional<client::ItemArt> art;
  std::optional<client::GumpArt> gumps;
  // One line for each file that is there but cannot be used, with the
  // system's reason or what is wrong with its bytes.
  std::vector<std::string> errors;

  // True when none of the files could be opened.
  [[nodiscard]] bool Empty() const { return !tiles && !hues && !art && !gumps; }
};

// Opens the client's files in `folder` (UTF-8), their names matched without
// regard to case: tiledata.mul, hues.mul, and for art artLegacyMUL.uop when
// it is there, else art.mul with artidx.mul; for gumps gumpartLegacyMUL.uop,
// else gumpart.mul with gumpidx.mul. A file that is missing is left out
// without an error; a folder that cannot be listed gives one error.
[[nodiscard]] ClientFiles OpenClientFolder(const std::string& folder);

}  // namespace setarmour
