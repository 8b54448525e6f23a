/*
 * Builds the bytes of client files in memory, so that readers can be tested against known content.
 * Small writers append numbers low byte first, and the format functions use them to lay out tile
 * data, hues, item art and gumps. SyntheticClient drives it all: it draws each piece as an image,
 * encodes it into a GraphicEntry, and packs the entries as a .mul pair or a .uop package.
 * Positions are taken from the length of the output so far, so the order of appends is part of
 * each format.
 */
#include "testing/ClientBytes.h"

#include <algorithm>
#include <vector>

#include "client/Index.h"

namespace setarmour::testing_support {

namespace {

// Appends the value low byte first whatever the machine's own order: a 16-bit 0x1234 becomes 34
// 12. The type argument sets how many bytes are written, so callers name it outright.
template <typename Unsigned>
void Put(std::string& out, Unsigned value) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

// Overwrites bytes in place and never grows the string, which must already reach at +
// sizeof(Unsigned).
template <typename Unsigned>
void PutAt(std::string& out, std::size_t at, Unsigned value) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// The field is always 20 bytes: longer names are cut, shorter ones filled with zeros. "plate helm"
// takes 10 bytes and 10 zeros; a name of 20 or more leaves no zero at its end.
void PutName(std::string& out, std::string_view name) {
  std::string field(name.substr(0, 20));
  field.resize(20, '\0');
  out += field;
}

// Keeps the fifteen colour bits and drops the top bit, which the files do not carry here.
std::uint16_t Colour(std::uint16_t pixel) { return pixel & 0x7FFF; }

}  // namespace

// Lays out an all-zero file of full size first and then writes the given records over their
// places, so they may come in any order. With an id at or past item_count the replace below throws
// std::out_of_range.
std::string TileDataBytes(std::span<const TileRecord> items, std::size_t item_count, bool wide) {
  const std::size_t flag_bytes = wide ? 8 : 4;
  const std::size_t land_record = flag_bytes + 2 + 20;
  // The sum must match the fields put below, one for one: 41 bytes with wide flags, 37 without.
  const std::size_t item_record = flag_bytes + 1 + 1 + 4 + 2 + 2 + 2 + 1 + 20;
  std::string out;
  // Land records come first, 512 groups of 32, each group behind a 4-byte header. They stay zero,
  // but the items start only after them.
  for (std::size_t group = 0; group < 0x4000 / 32; ++group) out.append(4 + 32 * land_record, '\0');
  const std::size_t items_at = out.size();
  out.append(item_count / 32 * (4 + 32 * item_record), '\0');
  for (const TileRecord& record : items) {
    std::string bytes;
    if (wide) {
      Put<std::uint64_t>(bytes, record.tile.flags);
    } else {
      // The narrow layout has room for the low 32 flag bits only.
      Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(record.tile.flags));
    }
    Put<std::uint8_t>(bytes, record.tile.weight);
    Put<std::uint8_t>(bytes, record.tile.layer);
    Put<std::uint32_t>(bytes, 0);
    Put<std::uint16_t>(bytes, record.tile.animation);
    Put<std::uint16_t>(bytes, 0);
    Put<std::uint16_t>(bytes, 0);
    Put<std::uint8_t>(bytes, record.tile.height);
    PutName(bytes, record.tile.name);
    // Skips the full groups, then this group's header, then the records before it. Wide, id 0x1412
    // is 5138, which is group 160 and record 18: 160 * 1316 + 4 + 18 * 41 = 211302 bytes past
    // items_at.
    const std::size_t at =
        items_at + record.id / 32 * (4 + 32 * item_record) + 4 + record.id % 32 * item_record;
    out.replace(at, bytes.size(), bytes);
  }
  return out;
}

std::string HuesBytes(std::span<const client::Hue> hues) {
  std::string out;
  for (std::size_t i = 0; i < hues.size(); ++i) {
    // A 4-byte header opens each group of eight hues. A hue takes 88 bytes, so a full group is
    // 708. The last group is not filled up when the count is no multiple of eight.
    if (i % 8 == 0) Put<std::uint32_t>(out, 0);
    for (std::uint16_t colour : hues[i].colours) Put<std::uint16_t>(out, colour);
    Put<std::uint16_t>(out, hues[i].table_start);
    Put<std::uint16_t>(out, hues[i].table_end);
    PutName(out, hues[i].name);
  }
  return out;
}

client::Hue RampHue(std::uint16_t brightest, std::string_view name) {
  client::Hue hue;
  const unsigned red = (brightest >> 10) & 0x1F;
  const unsigned green = (brightest >> 5) & 0x1F;
  const unsigned blue = brightest & 0x1F;
  for (unsigned i = 0; i < 32; ++i) {
    // Multiplying before dividing keeps the steps even and makes the ends exact: entry 0 is black
    // and entry 31 is the brightest colour itself. A red of 20 gives 200 / 31 = 6 at entry 10.
    hue.colours[i] = static_cast<std::uint16_t>(((red * i / 31) << 10) | ((green * i / 31) << 5) |
                                                (blue * i / 31));
  }
  hue.name = std::string(name);
  return hue;
}

// Stores only the opaque runs of each row, as gap, length and pixels. With clear, clear, A, B,
// clear a row becomes 2, 2, A, B and the closing 0, 0. The rows are built apart because the table
// of their starts has to come before them.
std::string ItemArtBytes(const client::Image& image) {
  std::string rows;
  std::vector<std::uint16_t> starts;
  for (int y = 0; y < image.height; ++y) {
    // Starts count 16-bit words from the end of the table. The field has 16 bits, so the last row
    // must start below word 65536.
    starts.push_back(static_cast<std::uint16_t>(rows.size() / 2));
    int x = 0;
    int last_end = 0;
    while (x < image.width) {
      if ((image.At(x, y) & client::kOpaque) == 0) {
        ++x;
        continue;
      }
      int end = x;
      while (end < image.width && (image.At(end, y) & client::kOpaque) != 0) ++end;
      // The gap is measured from the end of the run before, not from the row's left edge.
      Put<std::uint16_t>(rows, static_cast<std::uint16_t>(x - last_end));
      Put<std::uint16_t>(rows, static_cast<std::uint16_t>(end - x));
      for (int i = x; i < end; ++i) Put<std::uint16_t>(rows, Colour(image.At(i, y)));
      last_end = end;
      x = end;
    }
    // A zero gap with a zero length ends the row. No run has length zero, so the pair cannot be
    // taken for one; a clear row is this pair alone.
    Put<std::uint32_t>(rows, 0);
  }
  std::string out;
  Put<std::uint32_t>(out, 0x1234);
  Put<std::uint16_t>(out, static_cast<std::uint16_t>(image.width));
  Put<std::uint16_t>(out, static_cast<std::uint16_t>(image.height));
  for (std::uint16_t start : starts) Put<std::uint16_t>(out, start);
  return out + rows;
}

// Unlike item art, clear pixels are stored as runs too, so the lengths in a row add up to the
// width and no end mark is written.
std::string GumpBytes(const client::Image& image) {
  std::string out(4 * static_cast<std::size_t>(image.height), '\0');
  for (int y = 0; y < image.height; ++y) {
    // Row starts count units of four bytes, the size of one run, from the start of the table. With
    // 200 rows the table fills 200 units, so row 0 starts at 200; if that row is a single run, row
    // 1 starts at 201.
    PutAt<std::uint32_t>(out, 4 * static_cast<std::size_t>(y),
                         static_cast<std::uint32_t>(out.size() / 4));
    int x = 0;
    while (x < image.width) {
      const std::uint16_t pixel = image.At(x, y);
      int end = x;
      while (end < image.width && image.At(end, y) == pixel) ++end;
      Put<std::uint16_t>(out, (pixel & client::kOpaque) == 0 ? std::uint16_t{0} : Colour(pixel));
      Put<std::uint16_t>(out, static_cast<std::uint16_t>(end - x));
      x = end;
    }
  }
  return out;
}

MulPair MulBytes(std::span<const GraphicEntry> graphics, std::size_t entries) {
  MulPair pair;
  // Grows the index to the highest graphic given, so that the writes below stay inside it.
  for (const GraphicEntry& graphic : graphics) entries = std::max(entries, graphic.index + 1);
  // An entry takes 12 bytes: offset, length and extra. Those without a graphic stay all ones and
  // so have the offset 0xFFFFFFFF, which tells them from a graphic at offset 0.
  pair.index.assign(entries * 12, '\xFF');
  for (const GraphicEntry& graphic : graphics) {
    const std::size_t at = graphic.index * 12;
    // The offset is the data's length before this graphic is appended, so the append must come
    // last. Graphics of 100 and 60 bytes get the offsets 0 and 100. If an index comes twice, the
    // later entry wins.
    PutAt<std::uint32_t>(pair.index, at, static_cast<std::uint32_t>(pair.data.size()));
    PutAt<std::uint32_t>(pair.index, at + 4, static_cast<std::uint32_t>(graphic.bytes.size()));
    PutAt<std::uint32_t>(pair.index, at + 8, graphic.extra);
    pair.data += graphic.bytes;
  }
  return pair;
}

std::string UopBytes(std::span<const GraphicEntry> graphics, std::string_view folder,
                     std::size_t block_capacity) {
  constexpr std::size_t kEntry = 34;
  // Rounds up, with one block even for no graphics; block_capacity must not be zero. For 250
  // graphics in blocks of 100 that makes 3 blocks, the last with 50 used entries.
  const std::size_t blocks =
      std::max<std::size_t>(1, (graphics.size() + block_capacity - 1) / block_capacity);
  std::string out;
  Put<std::uint32_t>(out, 0x50594D);
  Put<std::uint32_t>(out, 5);
  Put<std::uint32_t>(out, 0xFD23EC43);
  // The address of the first table, which is why the header is padded to 0x200 below.
  Put<std::uint64_t>(out, 0x200);
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(block_capacity));
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(graphics.size()));
  out.resize(0x200, '\0');
  // The tables first, each block full size as the clients' packages are,
  // then the data.
  const std::size_t block_bytes = 12 + block_capacity * kEntry;
  // Every table has its full size, so the start of the data is known before any entry is written.
  // Three blocks of 100 take 3 * 3412 bytes, which puts the data at 512 + 10236 = 10748.
  std::size_t data_at = 0x200 + blocks * block_bytes;
  std::string data;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::size_t first = block * block_capacity;
    const std::size_t count =
        std::min(block_capacity, graphics.size() - std::min(first, graphics.size()));
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(count));
    // Each block names the address of the next one, and zero ends the chain.
    Put<std::uint64_t>(out, block + 1 < blocks ? 0x200 + (block + 1) * block_bytes : 0);
    for (std::size_t i = 0; i < block_capacity; ++i) {
      if (i >= count) {
        out.append(kEntry, '\0');
        continue;
      }
      const GraphicEntry& graphic = graphics[first + i];
      // An address from the start of the file, taken before this graphic's bytes are added to
      // data.
      Put<std::uint64_t>(out, data_at + data.size());
      Put<std::uint32_t>(out, 0);
      // The bytes are stored unpacked, so both length fields hold the same number.
      Put<std::uint32_t>(out, static_cast<std::uint32_t>(graphic.bytes.size()));
      Put<std::uint32_t>(out, static_cast<std::uint32_t>(graphic.bytes.size()));
      // The index is stored only through this hash of the entry's name. It is made with the client
      // code's own functions, so a different folder text would give entries that cannot be found
      // by their name.
      Put<std::uint64_t>(out, client::UopHash(client::UopEntryName(folder, graphic.index)));
      Put<std::uint32_t>(out, 0);
      Put<std::uint16_t>(out, 0);
      data += graphic.bytes;
    }
  }
  return out + data;
}

// A package entry has no extra number, so the size goes before the gump. The row starts inside
// still count from the gump's own table, after these 8 bytes.
std::string UopGumpBytes(const client::Image& image) {
  std::string out;
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(image.width));
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(image.height));
  return out + GumpBytes(image);
}

std::uint32_t GumpExtra(const client::Image& image) {
  // The height must fit in 16 bits or it would run into the width. 120 by 200 gives 0x007800C8.
  return (static_cast<std::uint32_t>(image.width) << 16) | static_cast<std::uint32_t>(image.height);
}

}  // namespace setarmour::testing_support

namespace setarmour::testing_support {

namespace {

struct Piece {
  std::uint32_t id;
  client::ItemTile tile;
  int width;
  int height;
  // Where the piece's gump stands on the body's 120 by 200.
  int gump_x;
  int gump_y;
  int gump_width;
  int gump_height;
};

// Not in order of id, which is why SyntheticClient sorts. A zero animation means that no gump is
// drawn, so the coin's gump fields are not used.
const Piece kPieces[] = {
    {0x1412, {client::kTileEquip2, 5, 6, 0x204, 1, "plate helm"}, 22, 24, 44, 2, 32, 34},
    {0x1415,
     {client::kTileEquip | client::kTileEquip2, 10, 13, 0x206, 2, "platemail"},
     36,
     40,
     28,
     38,
     64,
     84},
    {0x1b76, {client::kTileEquip2, 8, 2, 0x207, 2, "heater shield"}, 28, 30, 2, 84, 36, 48},
    {0x0eed, {client::kTileStackable, 0, 0, 0, 0, "gold coin"}, 12, 10, 0, 0, 0, 0},
};

// A piece's gump: its shape at its place on a clear body-sized canvas.
client::Image PieceGump(const Piece& piece, int narrower);

// A grey shape with a lighter rim, so that hues show on it.
client::Image PieceArt(int width, int height) {
  return MakeImage(width, height, [&](int x, int y) {
    // Doubled distances from the centre keep to whole numbers when the centre falls between two
    // pixels: at width 22 they run from -21 to 21.
    const int dx = 2 * x - width + 1;
    const int dy = 2 * y - height + 1;
    // The ellipse test multiplied out to avoid fractions. The products grow with the fourth power
    // of the size; for the largest shape, 64 by 84, edge * 3 is about 87 million, which fits an
    // int.
    const int r2 = dx * dx * height * height + dy * dy * width * width;
    const int edge = width * width * height * height;
    if (r2 > edge) return 0;
    // The outer quarter of the area is the rim at 28; inside, the level runs from 12 to 17 in
    // diagonal stripes. It is never 0, which MakeImage would take for clear.
    const int level = r2 > edge * 3 / 4 ? 28 : 12 + (x + y) % 6;
    return (level << 10) | (level << 5) | level;
  });
}

client::Image PieceGump(const Piece& piece, int narrower) {
  const client::Image shape = PieceArt(piece.gump_width - narrower, piece.gump_height);
  return MakeImage(120, 200, [&](int x, int y) {
    // Half of what the width loses is added on the left, so the piece stays centred: platemail
    // covers columns 28 to 91, and 30 to 89 when 4 narrower.
    const int sx = x - piece.gump_x - narrower / 2;
    const int sy = y - piece.gump_y;
    // The canvas is larger than the shape, so pixels beside it must be clear without asking the
    // shape for them.
    if (sx < 0 || sy < 0 || sx >= shape.width || sy >= shape.height) return 0;
    return shape.At(sx, sy) & 0x7FFF;
  });
}

client::Image BodyGump(bool female) {
  return MakeImage(120, 200, [female](int x, int y) {
    const int cx = 60;
    const bool head = (x - cx) * (x - cx) + (y - 20) * (y - 20) < 15 * 15;
    // The half width is 0 above row 40, so although the body test begins at row 36, nothing of it
    // shows until row 40.
    const int half = y < 40 ? 0 : y < 120 ? (female ? 26 : 30) : 18;
    const bool body = y >= 36 && y < 196 && x > cx - half && x < cx + half;
    if (!head && !body) return 0;
    return (24 << 10) | (18 << 5) | 14;
  });
}

}  // namespace

std::vector<ClientFile> SyntheticClient(ClientForm form, bool mixed_case) {
  const auto name = [mixed_case](const char* mixed) {
    std::string text = mixed;
    if (!mixed_case) {
      for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
    }
    return text;
  };
  std::vector<TileRecord> records;
  std::vector<GraphicEntry> art;
  std::vector<GraphicEntry> gumps;
  // The size travels with the bytes in a package and in the index's extra number for .mul, so only
  // one of the two is filled.
  const auto add_gump = [&](std::size_t id, const client::Image& image) {
    gumps.push_back({id, form == ClientForm::kUop ? UopGumpBytes(image) : GumpBytes(image),
                     form == ClientForm::kUop ? 0 : GumpExtra(image)});
  };
  add_gump(12, BodyGump(false));
  add_gump(13, BodyGump(true));
  for (const Piece& piece : kPieces) {
    records.push_back({piece.id, piece.tile});
    // Item art follows the 0x4000 land graphics in the same numbering, hence the shift.
    art.push_back({0x4000 + piece.id, ItemArtBytes(PieceArt(piece.width, piece.height))});
    if (piece.tile.animation != 0) {
      // For the helm's animation 0x204, which is 516, these are gumps 50516 and 60516, the second
      // 4 pixels narrower.
      add_gump(50000 + piece.tile.animation, PieceGump(piece, 0));
      add_gump(60000 + piece.tile.animation, PieceGump(piece, 4));
    }
  }
  // Puts the graphics in index order in the files; the coin has the lowest id but comes last in
  // kPieces.
  std::sort(art.begin(), art.end(),
            [](const GraphicEntry& a, const GraphicEntry& b) { return a.index < b.index; });
  std::sort(gumps.begin(), gumps.end(),
            [](const GraphicEntry& a, const GraphicEntry& b) { return a.index < b.index; });
  std::vector<client::Hue> hues;
  for (std::size_t number = 1; number <= 3000; ++number) {
    // Only the low 15 bits are kept. The factor is odd, so no two of the 3000 numbers get the same
    // colour. Number 1 gives 0x79B1: red 30, green 13, blue 17.
    const auto brightest = static_cast<std::uint16_t>((number * 2654435761U) & 0x7FFF);
    hues.push_back(RampHue(brightest, "hue " + std::to_string(number)));
  }
  std::vector<ClientFile> files;
  files.push_back({name("tiledata.mul"), TileDataBytes(records)});
  files.push_back({name("hues.mul"), HuesBytes(hues)});
  if (form == ClientForm::kUop) {
    // The folder text stays in lower case whatever mixed_case says, because it goes into the entry
    // hashes and not into a file name.
    files.push_back({name("artLegacyMUL.uop"), UopBytes(art, "artlegacymul")});
    files.push_back({name("gumpartLegacyMUL.uop"), UopBytes(gumps, "gumpartlegacymul")});
  } else {
    // Room for every land and item graphic, though only four entries are filled.
    MulPair art_files = MulBytes(art, 0x4000 + 0x10000);
    MulPair gump_files = MulBytes(gumps, 0x10000);
    files.push_back({name("Art.mul"), std::move(art_files.data)});
    files.push_back({name("Artidx.mul"), std::move(art_files.index)});
    files.push_back({name("Gumpart.mul"), std::move(gump_files.data)});
    files.push_back({name("Gumpidx.mul"), std::move(gump_files.index)});
  }
  return files;
}

}  // namespace setarmour::testing_support
