/*
 * Tells the two layouts of tiledata.mul apart by size alone and decodes item records from the kept
 * bytes. ReadTileData tries kWide and then kNarrow and stores the layout, the item count and the
 * bytes; Item later works out a record's offset from these. Item checks just the id, so it relies
 * on ReadTileData having accepted the size.
 */
#include "client/TileData.h"

#include <utility>

#include "client/Bytes.h"

namespace setarmour::client {

namespace {

constexpr std::size_t kLandTiles = 0x4000;
constexpr std::size_t kGroup = 32;
constexpr std::size_t kGroupHeader = 4;
constexpr std::size_t kNameBytes = 20;

struct Layout {
  std::size_t flag_bytes;
  std::size_t land_record;
  std::size_t item_record;
  [[nodiscard]] std::size_t LandBytes() const {
    return kLandTiles / kGroup * (kGroupHeader + kGroup * land_record);
  }
  [[nodiscard]] std::size_t ItemGroup() const { return kGroupHeader + kGroup * item_record; }
};

constexpr Layout kWide{8, 8 + 2 + kNameBytes, 8 + 1 + 1 + 4 + 2 + 2 + 2 + 1 + kNameBytes};
constexpr Layout kNarrow{4, 4 + 2 + kNameBytes, 4 + 1 + 1 + 4 + 2 + 2 + 2 + 1 + kNameBytes};

bool Fits(const Layout& layout, std::size_t size) {
  // The first test keeps the unsigned subtraction from wrapping. A file that ends right after its
  // land part passes with zero item groups.
  return size >= layout.LandBytes() && (size - layout.LandBytes()) % layout.ItemGroup() == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

int ServerWeight(const ItemTile& tile) { return IsMovable(tile) ? tile.weight : 1; }

std::optional<ItemTile> TileData::Item(std::size_t id) const {
  if (id >= item_count_) return std::nullopt;
  const Layout& layout = wide_ ? kWide : kNarrow;
  // Whole groups are skipped with their headers, then the header of the record's own group. In the
  // wide layout item 33 lies at 493568 + 1 * 1316 + 4 + 1 * 41 = 494929.
  const std::size_t offset = layout.LandBytes() + id / kGroup * layout.ItemGroup() + kGroupHeader +
                             id % kGroup * layout.item_record;
  const std::string_view bytes = bytes_;
  ItemTile tile;
  tile.flags =
      wide_ ? LittleAt<std::uint64_t>(bytes, offset) : LittleAt<std::uint32_t>(bytes, offset);
  std::size_t at = offset + layout.flag_bytes;
  tile.weight = LittleAt<std::uint8_t>(bytes, at);
  tile.layer = LittleAt<std::uint8_t>(bytes, at + 1);
  tile.animation = LittleAt<std::uint16_t>(bytes, at + 6);
  tile.height = LittleAt<std::uint8_t>(bytes, at + 12);
  std::string_view name = bytes.substr(at + 13, kNameBytes);
  // A name that fills its 20 bytes has no NUL; find then gives npos and substr keeps the whole
  // field.
  name = name.substr(0, name.find('\0'));
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  tile.name = std::string(name);
  return tile;
}

Parsed<TileData> ReadTileData(std::string bytes) {
  TileData data;
  const std::size_t size = bytes.size();
  if (Fits(kWide, size)) {
    data.wide_ = true;
    data.item_count_ = (size - kWide.LandBytes()) / kWide.ItemGroup() * kGroup;
  } else if (Fits(kNarrow, size)) {
    data.wide_ = false;
    data.item_count_ = (size - kNarrow.LandBytes()) / kNarrow.ItemGroup() * kGroup;
  } else {
    return Parsed<TileData>::Fail(
        "tiledata.mul: " + std::to_string(size) +
        " bytes fit neither layout of the tile data (it may be truncated)");
  }
  data.bytes_ = std::move(bytes);
  return Parsed<TileData>::Ok(std::move(data));
}

}  // namespace setarmour::client
