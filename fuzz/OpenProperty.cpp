#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checks/ShardColours.h"
#include "checks/ShardIndex.h"
#include "checks/ShardNames.h"
#include "checks/SuitCheck.h"
#include "fuzz/Properties.h"
#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "suitfile/SavedSuitReader.h"
#include "toolkit/ChunkedWriter.h"
#include "toolkit/Fields.h"
#include "toolkit/NulSearch.h"

namespace setarmour::fuzz {

namespace {

constexpr std::array<std::string_view, 7> kStartMarkers = {
    "[#SETTINGS]", "[#ITEMS]", "[#MEMO1]", "[#MEMO2]", "[#MEMO3]", "[#MEMO4]", "[#MEMO5]"};
constexpr std::array<std::string_view, 7> kEndMarkers = {
    "[#SETTINGS END]", "[#ITEMS END]", "[#MEMO1 END]", "[#MEMO2 END]",
    "[#MEMO3 END]",    "[#MEMO4 END]", "[#MEMO5 END]"};

bool HoldsStartMarker(std::string_view text) {
  const std::string upper = UpperCase(text);
  for (std::string_view marker : kStartMarkers) {
    if (upper.find(marker) != std::string::npos) return true;
  }
  return false;
}

bool HoldsMarker(std::string_view text) {
  if (HoldsStartMarker(text)) return true;
  const std::string upper = UpperCase(text);
  for (std::string_view marker : kEndMarkers) {
    if (upper.find(marker) != std::string::npos) return true;
  }
  return false;
}

const LineList* Memo(const SuitState& suit, int m) {
  const std::array<const LineList*, 5> memos = {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4,
                                                &suit.Memo5};
  return memos[static_cast<std::size_t>(m - 1)];
}

// True when some text the script carries for a value or memo line holds a
// marker text: a later open would take it for a block boundary. Besides the
// values themselves, the item definitions write every column but the name
// with its blanks removed, and the BaseID followed by "]" in the ITEMDEF
// line, so "[#Ite ms]" or a BaseID "[#Items" also become markers there.
bool CarriesMarker(const SuitState& suit) {
  if (HoldsMarker(suit.Edit1) || HoldsMarker(suit.Edit3) || HoldsMarker(suit.Edit4)) {
    return true;
  }
  for (int m = 1; m <= 5; ++m) {
    for (const std::string& line : *Memo(suit, m)) {
      if (HoldsMarker(line)) return true;
    }
  }
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      const std::string& cell = suit.SG1.Cell(column, row);
      if (HoldsMarker(cell) || HoldsMarker(StripChar(cell, ' '))) return true;
    }
    if (HoldsMarker(StripChar(suit.SG1.Cell(ItemTable::kBaseId, row), ' ') + "]")) {
      return true;
    }
  }
  return false;
}

std::string DescribeLines(const LineList& lines) {
  std::string text = std::to_string(lines.size()) + " lines:";
  for (const std::string& line : lines) text += " [" + Escaped(line) + "]";
  return text;
}

// The first field in which two suits differ, or empty.
std::string SuitDifference(const SuitState& a, const SuitState& b) {
  auto text = [](std::string_view name, std::string_view x, std::string_view y) {
    return std::string(name) + ": [" + Escaped(x) + "] then [" + Escaped(y) + "]";
  };
  if (a.Edit1 != b.Edit1) return text("Edit1", a.Edit1, b.Edit1);
  if (a.Edit3 != b.Edit3) return text("Edit3", a.Edit3, b.Edit3);
  if (a.Edit4 != b.Edit4) return text("Edit4", a.Edit4, b.Edit4);
  if (a.CheckBox1 != b.CheckBox1) return "CheckBox1 differs";
  if (a.CheckBox2 != b.CheckBox2) return "CheckBox2 differs";
  for (int row = 0; row < ItemTable::kRows; ++row) {
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      if (a.SG1.Cell(column, row) != b.SG1.Cell(column, row)) {
        return text("SG1 column " + std::to_string(column) + " row " + std::to_string(row),
                    a.SG1.Cell(column, row), b.SG1.Cell(column, row));
      }
    }
  }
  for (int m = 1; m <= 5; ++m) {
    if (*Memo(a, m) != *Memo(b, m)) {
      return "Memo" + std::to_string(m) + ": " + DescribeLines(*Memo(a, m)) + " then " +
             DescribeLines(*Memo(b, m));
    }
  }
  if (a.Memo6 != b.Memo6) return text("Memo6", a.Memo6, b.Memo6);
  if (a.Edit2 != b.Edit2) return text("Edit2", a.Edit2, b.Edit2);
  return a == b ? "" : "suits differ in a field not listed";
}

std::string TextDifference(std::string_view a, std::string_view b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "texts differ at byte " + std::to_string(at) + ": [" + Escaped(a.substr(from, 120)) +
         "] then [" + Escaped(b.substr(std::min(from, b.size()), 120)) + "]";
}

// What every open gives whatever the bytes: a fresh header, no preview and
// no status.
std::string CheckOpened(const SuitState& suit) {
  const SuitState fresh = MakeNewSuit();
  for (int column = 0; column < ItemTable::kColumns; ++column) {
    if (suit.SG1.Cell(column, 0) != fresh.SG1.Cell(column, 0)) {
      return "open changed the header row";
    }
  }
  if (!suit.Memo6.empty() || !suit.Edit2.empty()) {
    return "open left a preview or a status";
  }
  return "";
}

// The server checks of an opened suit, with the bytes also read as one of
// the shard's scripts: every finding is one line and stands where the
// window can show it. Sets `marker` when a finding names a block marker.
std::string CheckFindings(std::string_view bytes, const SuitState& suit, bool& marker) {
  ShardNames names;
  names.AddScript(bytes, "fuzz.scp");
  CheckContext context;
  context.shard = &names;
  context.stored_fields = StoredRowFields(bytes);
  marker = false;
  for (const Finding& finding : CheckSuit(suit, context)) {
    const std::string where =
        " (" + std::to_string(finding.row) + ":" + std::to_string(finding.column) + ")";
    if (finding.message.empty() || finding.message.find_first_of("\r\n") != std::string::npos) {
      return "a finding is no one-line message" + where;
    }
    if (finding.message.find("holds the block marker") != std::string::npos) {
      marker = true;
    }
    switch (finding.place) {
      case Finding::Place::kSuitName:
      case Finding::Place::kCategory:
      case Finding::Place::kSubsection:
        if (finding.row != 0 || finding.column != 0) return "a box finding has a place" + where;
        break;
      case Finding::Place::kGrid:
        if (finding.row < 1 || finding.row > ItemTable::kItemRows || finding.column < 1 ||
            finding.column > ItemTable::kColumns) {
          return "a grid finding stands outside the grid" + where;
        }
        break;
      default: {
        const int m =
            static_cast<int>(finding.place) - static_cast<int>(Finding::Place::kMemo1) + 1;
        const LineList& lines = *Memo(suit, m);
        if (finding.row < 1 || finding.row > static_cast<int>(lines.size()) || finding.column < 1 ||
            finding.column >
                static_cast<int>(lines[static_cast<std::size_t>(finding.row - 1)].size()) + 1) {
          return "a memo finding stands outside its memo" + where;
        }
      }
    }
  }
  return "";
}

// The shard's colour names of the bytes read as one of the shard's
// scripts: each colour's spans in order, apart, and each from its first
// value to its last; one that is not random gives one value, found by it.
std::string CheckColours(std::string_view bytes) {
  ShardIndex index;
  index.AddScript(bytes, "fuzz.scp");
  const ShardColours colours(index);
  for (const ShardColours::Colour& colour : colours.Colours()) {
    const std::vector<ColourValues::Span>& spans = colour.values.spans;
    if (spans.empty()) return "colour " + Escaped(colour.name) + " gives nothing";
    for (std::size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].first > spans[i].last || (i > 0 && spans[i - 1].last + 1 >= spans[i].first)) {
        return "the spans of colour " + Escaped(colour.name) + " are out of order";
      }
    }
    const std::optional<std::int64_t> single = colour.values.Single();
    if (single.has_value() == colour.values.random) {
      return "colour " + Escaped(colour.name) + " is both random and one value, or neither";
    }
    if (single && colours.ValueOf(colour.name) != single) {
      return "colour " + Escaped(colour.name) + " is not found by its name";
    }
  }
  return "";
}

// The suit read in pieces of a size the bytes choose. A text without a
// NUL is fed as the command line feeds it, searched for a NUL first.
SavedSuit ReadInPieces(std::string_view bytes) {
  const std::size_t piece = 1 + bytes.size() % 64;
  SavedSuitReader reader(1 + bytes.size() % 13);
  NulSearch nul;
  const bool searched = bytes.find('\0') == std::string_view::npos;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    if (searched) {
      FeedSearched(bytes.substr(at, piece), nul, reader);
    } else {
      reader.Feed(bytes.substr(at, piece));
    }
  }
  return reader.Finish();
}

}  // namespace

std::string CheckOpenRoundTrip(std::string_view bytes) {
  const SuitState first = ReadSuit(bytes);
  if (std::string failure = CheckOpened(first); !failure.empty()) {
    return failure;
  }
  bool marker_found = false;
  if (std::string failure = CheckFindings(bytes, first, marker_found); !failure.empty()) {
    return failure;
  }
  if (std::string failure = CheckColours(bytes); !failure.empty()) return failure;
  const std::string text = GenerateScript(first);

  // The command line reads the same suit in pieces and writes the same
  // script from it, however the bytes arrive.
  const SavedSuit saved = ReadInPieces(bytes);
  if (saved.stored_fields != StoredRowFields(bytes)) {
    return "the fields of the stored rows read in pieces differ";
  }
  if (std::string difference = SuitDifference(first, SuitOfSaved(saved)); !difference.empty()) {
    return "the suit read in pieces differs: " + difference;
  }
  std::string streamed;
  ChunkedWriter out(streamed);
  WriteScript(saved.View(), out);
  if (streamed != text) {
    return "the script from the suit read in pieces differs: " + TextDifference(text, streamed);
  }

  // The command: "Done" and the script with items, otherwise the status
  // alone and the preview kept.
  SuitState commanded = first;
  commanded.Memo6 = "previous preview";
  const bool has_items = CountItems(first.SG1) > 0;
  if (Generate(commanded) != has_items) return "Generate's result is wrong";
  if (has_items ? (commanded.Memo6 != text || commanded.Edit2 != kDoneStatus)
                : (commanded.Memo6 != "previous preview" || commanded.Edit2 != kNoItemsStatus)) {
    return "Generate set the preview or the status wrongly";
  }

  std::string block;
  AppendCompilerInfo(first, block);
  if (text.size() < block.size() ||
      text.compare(text.size() - block.size(), block.size(), block) != 0) {
    return "the script does not end with the suit's compiler-info block";
  }

  // The round trip is skipped only where the checks warn that the saved
  // file cannot carry a marker text, so a marker they miss fails it.
  if (CarriesMarker(first) && marker_found) return "";

  // Without a marker in any value the only block openers are the seven
  // marker lines of the compiler-info block.
  int openers = 0;
  for (const std::string& line : SplitLines(text)) {
    if (HoldsStartMarker(line)) ++openers;
  }
  if (openers != 7) {
    return "the script holds " + std::to_string(openers) + " block start lines, not 7";
  }

  const SuitState second = ReadSuit(text);
  if (std::string difference = SuitDifference(first, second); !difference.empty()) {
    return "the reopened suit differs: " + difference;
  }
  const std::string again = GenerateScript(second);
  if (again != text) {
    return "the second script differs: " + TextDifference(text, again);
  }
  return "";
}

bool RoundTripApplies(std::string_view bytes) { return !CarriesMarker(ReadSuit(bytes)); }

std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '\\') {
      result += c;
    } else {
      result += "\\x";
      result += kHex[byte >> 4];
      result += kHex[byte & 15];
    }
  }
  return result;
}

}  // namespace setarmour::fuzz
