/*
 * Lays down a set of client files in which only the tile table has content. WriteClientFiles sizes
 * the map, statics and multi files from the constants and fills them with zeros, then writes the
 * table that TileDataBytes builds in memory. That table is made from kWorn and kChecked, the same
 * arrays the two accessors hand out, so what a test reads from them is what the server finds on
 * disk. The first write that fails stops the later ones.
 */
#include "servertest/ClientFiles.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace setarmour::servertest {

namespace {

// A graphic should stand here once, as a later entry would overwrite its layer; layers may repeat.
// Layer 0 would mean not wearable.
constexpr std::array<WornGraphic, 22> kWorn{{
    {0x1412, 6},   // plate helm
    {0x140a, 6},   // helmet
    {0x1415, 13},  // plate chest
    {0x1410, 19},  // plate arms
    {0x1411, 4},   // plate legs
    {0x1414, 7},   // plate gloves
    {0x1413, 10},  // plate gorget
    {0x1b76, 2},   // heater shield
    {0x13b9, 1},   // viking sword
    {0x0f4d, 2},   // bardiche, two-handed
    {0x108a, 8},   // ring
    {0x1086, 14},  // bracelet
    {0x1087, 18},  // earrings
    {0x1088, 10},  // necklace
    {0x1f03, 22},  // robe
    {0x1515, 20},  // cloak
    {0x153b, 12},  // half apron
    {0x1517, 5},   // shirt
    {0x152e, 4},   // short pants
    {0x170f, 3},   // shoes
    {0x0e75, 21},  // backpack
    {0x09b2, 21},  // backpack
}};

constexpr std::uint64_t kWearable = 0x2;

// In the order graphic, flags, weight, layer. These records replace whatever the general rules
// give the tile.
constexpr std::array<TileGraphic, 3> kChecked{{
    {0x18a0, 0, 7, 0},
    {0x18a1, kWearable, 9, 6},
    {0x18a2, 0, 255, 0},
}};
constexpr std::uint64_t kStackable = 0x800;

struct MapSize {
  std::uint32_t width;
  std::uint32_t height;
};
// The index is the map's number in the file names. Sizes are in tiles and multiples of 8, as the
// maps are stored in blocks of 8 by 8.
constexpr std::array<MapSize, 6> kMaps{
    {{7168, 4096}, {7168, 4096}, {2304, 1600}, {2560, 2048}, {1448, 1448}, {1280, 4096}}};

// A 4-byte header and 64 cells of 3 bytes each.
constexpr std::size_t kMapBlockBytes = 196;
constexpr std::size_t kIndexEntryBytes = 12;
constexpr std::size_t kLandTiles = 0x4000;
constexpr std::size_t kItemTiles = 0x10000;
constexpr std::size_t kTilesPerGroup = 32;
constexpr std::size_t kLandRecordBytes = 4 + 4 + 2 + 20;

// A file of `size` zero bytes; the system keeps it sparse.
bool WriteZeros(const std::filesystem::path& path, std::size_t size) {
  // resize_file needs a file that exists, so it is created first; emptying an old one makes sure
  // that all its bytes are zeros after it grows.
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  std::error_code error;
  std::filesystem::resize_file(path, size, error);
  return !error;
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

template <typename Unsigned>
void AppendLittleEndian(std::string& out, Unsigned value) {
  // Lowest byte first, whatever the host's byte order: 0x800 as 64 bits gives 00 08 and six zero
  // bytes.
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

// One item record: flags, weight, layer, unused, animation, hue, light,
// height, 20-byte name.
void AppendItemRecord(std::string& out, std::uint64_t flags, std::uint8_t layer,
                      std::uint8_t weight) {
  // Weight goes out before layer, though the parameters come the other way round. Both are single
  // bytes, so a swap would compile and only show as wrong items. A record is 41 bytes.
  AppendLittleEndian<std::uint64_t>(out, flags);
  out.push_back(static_cast<char>(weight));  // in stones
  out.push_back(static_cast<char>(layer));
  AppendLittleEndian<std::uint32_t>(out, 0);
  AppendLittleEndian<std::uint16_t>(out, 0);
  AppendLittleEndian<std::uint16_t>(out, 0);
  AppendLittleEndian<std::uint16_t>(out, 0);
  out.push_back(static_cast<char>(1));  // height
  out.append(20, '\0');
}

}  // namespace

std::string TileDataBytes() {
  // Indexed by graphic, so the loop over 65536 tiles needs no search; a 16-bit graphic cannot fall
  // outside it.
  std::vector<std::uint8_t> layers(kItemTiles, 0);
  for (const WornGraphic& worn : kWorn) layers[worn.graphic] = worn.layer;
  std::string out;
  for (std::size_t group = 0; group < kLandTiles / kTilesPerGroup; ++group) {
    // Land comes first: 512 groups of 4 + 32 * 30 = 964 bytes.
    out.append(4 + kTilesPerGroup * kLandRecordBytes, '\0');
  }
  for (std::size_t tile = 0; tile < kItemTiles; ++tile) {
    // A 4-byte header opens each group of 32 items; without it all later records would be read
    // from the wrong place.
    if (tile % kTilesPerGroup == 0) out.append(4, '\0');
    std::uint64_t flags = layers[tile] != 0 ? kWearable : 0;
    if (tile >= 0x0eed && tile <= 0x0eef) flags |= kStackable;  // gold coins
    std::uint8_t weight = 1;
    std::uint8_t layer = layers[tile];
    // Last, so that it overrides all three values: 0x18a1 ends with weight 9 and layer 6 instead
    // of weight 1 and layer 0.
    for (const TileGraphic& checked : kChecked) {
      if (checked.graphic == tile)
        flags = checked.flags, weight = checked.weight, layer = checked.layer;
    }
    AppendItemRecord(out, flags, layer, weight);
  }
  return out;
}

std::span<const TileGraphic> CheckGraphics() { return kChecked; }

std::span<const WornGraphic> WornGraphics() { return kWorn; }

bool WriteClientFiles(const std::filesystem::path& folder) {
  bool ok = true;
  for (std::size_t map = 0; map < kMaps.size(); ++map) {
    // Map 0 has 896 * 512 = 458752 blocks, so map0.mul is 89915392 bytes long and staidx0.mul
    // 5505024.
    const std::size_t blocks =
        std::size_t{kMaps[map].width / 8} * std::size_t{kMaps[map].height / 8};
    const std::string n = std::to_string(map);
    ok = ok && WriteZeros(folder / ("map" + n + ".mul"), blocks * kMapBlockBytes);
    ok = ok && WriteZeros(folder / ("staidx" + n + ".mul"), blocks * kIndexEntryBytes);
    ok = ok && WriteZeros(folder / ("statics" + n + ".mul"), 8);
  }
  ok = ok && WriteZeros(folder / "multi.idx", 0x4000 * kIndexEntryBytes);
  ok = ok && WriteZeros(folder / "multi.mul", 8);
  ok = ok && WriteBytes(folder / "tiledata.mul", TileDataBytes());
  return ok;
}

}  // namespace setarmour::servertest
