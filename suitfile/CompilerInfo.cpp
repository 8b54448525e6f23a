/*
 * Writes a suit as marked text blocks after "[EOF]" and rebuilds it from them. Reading goes
 * through ScanSavedSuit, which feeds the bytes to a SavedSuitReader, and then SuitOfSaved, which
 * cuts the memos into lines. KeptLines holds memo text in large pieces, or, after CompareWith,
 * keeps nothing and only checks whether the text repeats another memo. The views made from a
 * SavedSuit point into it, so it must outlive them.
 */
#include "suitfile/CompilerInfo.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "suit/SuitState.h"
#include "suitfile/SavedSuitReader.h"
#include "toolkit/Fields.h"
#include "toolkit/LineBlocks.h"

namespace setarmour {

namespace {

// The memos in block order, "[#Memo1]" to "[#Memo5]".
std::array<LineList*, 5> Memos(SuitState& suit) {
  return {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5};
}

// Numbers start at 1: MemoMarker(2, true) gives "[#Memo2 End]".
std::string MemoMarker(std::size_t number, bool end) {
  return "[#Memo" + std::to_string(number) + (end ? " End]" : "]");
}

}  // namespace

// The row text put one blank before every cell; only that blank is
// removed, so cells survive any number of saves and opens unchanged.
void SetStoredRow(std::string_view text, ItemTable& table, int row) {
  SetGridRow(text, table, row);
  const std::size_t fields = SplitFields(text, ',', ItemTable::kColumns).size();
  for (std::size_t i = 0; i < fields; ++i) {
    std::string& cell = table.Cell(static_cast<int>(i), row);
    // Just one blank goes, so a cell that itself began with a blank keeps it: stored as two blanks
    // and "helm", it comes back as one blank and "helm".
    if (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
  }
}

void SetStoredRow(std::string&& text, ItemTable& table, int row) {
  const std::vector<std::string_view> fields = SplitFields(text, ',', ItemTable::kColumns);
  std::size_t longest = 0;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].size() > fields[longest].size()) longest = i;
  }
  // The empty test must come first, because fields[longest] does not exist without fields. Short
  // rows and rows out of range take the copying overload.
  if (fields.empty() || row < 1 || row >= ItemTable::kRows ||
      fields[longest].size() < kLongStoredField) {
    SetStoredRow(std::string_view(text), table, row);
    return;
  }
  auto without_blank = [](std::string_view field) {
    return !field.empty() && field.front() == ' ' ? field.substr(1) : field;
  };
  // The other cells are copied before the text is changed, because the fields are views into it.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != longest) table.Cell(static_cast<int>(i), row).assign(without_blank(fields[i]));
  }
  // The longest field stays where it is in the text, which becomes its
  // cell: a long value is not copied.
  const std::string_view kept = without_blank(fields[longest]);
  const auto start = static_cast<std::size_t>(kept.data() - text.data());
  // The tail is cut before the front, while the offset still holds. In " a, LONG, b" the kept
  // field starts at 4 and is 4 long: the text becomes " a, LONG", then "LONG".
  text.erase(start + kept.size());
  text.erase(0, start);
  table.Cell(static_cast<int>(longest), row) = std::move(text);
}

void WriteCompilerInfo(const SuitView& suit, ChunkedWriter& out) {
  out.Line("[EOF]");
  out.Line(kBanner);
  out.Line("//**       COMPILER INFO                    **");
  out.Line(kBanner);

  auto key_line = [&](std::string_view key, std::string_view value) {
    std::string line(key);
    line.push_back('=');
    line.append(value);
    out.Line(line);
  };
  out.Line("[#Settings]");
  key_line("Edit1", suit.Edit1);
  key_line("Checkbox1", BoolToText(suit.CheckBox1));
  key_line("CheckBox2", BoolToText(suit.CheckBox2));
  key_line("Edit3", suit.Edit3);
  key_line("Edit4", suit.Edit4);
  out.Line("[#Settings End]");

  out.Line("[#Items]");
  // The row text (GridRowText) written piece by piece: a long cell is
  // written where it is, not copied into the line.
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      out.Text(" ");
      out.Text(suit.SG1->Cell(column, row));
      out.Text(",");
    }
    // An empty line adds just the CR LF that ends the row.
    out.Line("");
  }
  out.Line("[#Items End]");

  for (std::size_t m = 0; m < suit.memos.size(); ++m) {
    out.Line(MemoMarker(m + 1, false));
    suit.memos[m].WriteTo(out);
    out.Line(MemoMarker(m + 1, true));
  }
}

void AppendCompilerInfo(const SuitState& suit, std::string& out) {
  ChunkedWriter writer(out);
  WriteCompilerInfo(ViewOf(suit), writer);
}

// The byte total is taken once here, so the expected lines must not change afterwards. They must
// belong to another object, since this one's pieces are cleared first.
void KeptLines::CompareWith(const KeptLines& expected) {
  pieces_.clear();
  expected_ = &expected;
  expected_bytes_ = 0;
  for (const std::string& piece : expected.pieces_) expected_bytes_ += piece.size();
  compared_ = 0;
  differs_at_ = kNone;
}

void KeptLines::Compare(std::string_view bytes) {
  if (differs_at_ != kNone || bytes.empty()) {
    // The count goes on after a difference, so that marks taken later still tell how much was
    // appended.
    compared_ += bytes.size();
    return;
  }
  // With nothing expected, any byte is a difference; returning here also keeps the remainder below
  // from dividing by zero.
  if (expected_bytes_ == 0) {
    differs_at_ = compared_;
    compared_ += bytes.size();
    return;
  }
  // Where the comparison stands within the expected bytes, found piece by
  // piece from the start of a copy.
  std::size_t within = compared_ % expected_bytes_;
  // With pieces of 5 and 3 bytes and 14 bytes compared, the position is 14 % 8 = 6, which lies
  // past the first piece: piece 1, byte 1.
  std::size_t piece = 0;
  while (within >= expected_->pieces_[piece].size()) within -= expected_->pieces_[piece++].size();
  while (!bytes.empty()) {
    const std::string& expected = expected_->pieces_[piece];
    const std::size_t length = std::min(bytes.size(), expected.size() - within);
    if (std::memcmp(bytes.data(), expected.data() + within, length) != 0) {
      // This is where the compared run starts, not the exact differing byte. That is enough for
      // BackTo, because marks from Here stand between appends and never inside a run.
      differs_at_ = compared_;
      compared_ += bytes.size();
      return;
    }
    bytes.remove_prefix(length);
    compared_ += length;
    within += length;
    if (within == expected.size()) {
      within = 0;
      // After the last piece the comparison starts again at the first, which is how several copies
      // in a row are matched.
      piece = piece + 1 == expected_->pieces_.size() ? 0 : piece + 1;
      // Empty pieces are passed over; the loop ends because the expected bytes are not zero, so
      // some piece has text.
      while (expected_->pieces_[piece].empty()) {
        piece = piece + 1 == expected_->pieces_.size() ? 0 : piece + 1;
      }
    }
  }
}

std::optional<std::size_t> KeptLines::Copies() const {
  if (differs_at_ != kNone) return std::nullopt;
  if (expected_bytes_ == 0) return compared_ == 0 ? std::optional<std::size_t>(0) : std::nullopt;
  // With 8 expected bytes, 24 matching bytes give 3 copies, while 20 give nothing, as the third
  // copy is incomplete.
  if (compared_ == 0 || compared_ % expected_bytes_ != 0) return std::nullopt;
  return compared_ / expected_bytes_;
}

void KeptLines::StartPieceIfFull(std::size_t more) {
  // The limit is tested before an append, not after it, so a piece one byte short of kPieceBytes
  // still takes the next append whole and may grow past the limit. This keeps lines from being
  // split between pieces.
  if (!pieces_.empty() && pieces_.back().size() < kPieceBytes) return;
  // The first piece grows as needed, so that a short memo takes little;
  // once a memo is long, every further piece is sized at once.
  const bool first = pieces_.empty();
  pieces_.emplace_back();
  if (!first) pieces_.back().reserve(std::max(more, kPieceBytes));
}

void KeptLines::AppendLines(std::string_view lines) {
  if (expected_ != nullptr) return Compare(lines);
  if (lines.empty()) return;
  StartPieceIfFull(lines.size());
  pieces_.back().append(lines);
}

void KeptLines::AppendLine(std::string_view line) {
  if (expected_ != nullptr) {
    // Two calls work as one, because Compare carries its position from call to call.
    Compare(line);
    Compare("\r\n");
    return;
  }
  StartPieceIfFull(line.size() + 2);
  pieces_.back().append(line);
  pieces_.back().append("\r\n");
}

void KeptLines::AppendToLine(std::string_view part) {
  if (expected_ != nullptr) return Compare(part);
  // Only the very first piece is started here. A full piece simply grows, so a line added in parts
  // stays within one piece.
  if (pieces_.empty()) pieces_.emplace_back();
  pieces_.back().append(part);
}

KeptLines::Mark KeptLines::Here() const {
  // When comparing, the mark holds the total bytes compared and no piece number, so it is valid
  // only in the mode it was taken in.
  if (expected_ != nullptr) return Mark{0, compared_};
  return pieces_.empty() ? Mark{} : Mark{pieces_.size(), pieces_.back().size()};
}

void KeptLines::BackTo(Mark mark) {
  if (expected_ != nullptr) {
    compared_ = mark.bytes;
    // A difference at or after the mark came from text now dropped, so it is forgotten; an earlier
    // one stays.
    if (differs_at_ != kNone && differs_at_ >= compared_) differs_at_ = kNone;
    return;
  }
  // The mark must not lie ahead of the current end, since resizing would then add empty pieces or
  // NUL bytes instead of dropping text.
  pieces_.resize(mark.pieces);
  if (!pieces_.empty()) pieces_.back().resize(mark.bytes);
}

std::vector<LineSpan> KeptLines::Spans() const {
  std::vector<LineSpan> spans;
  spans.reserve(pieces_.size());
  // The flag is true because kept lines end in CR LF, which lets MemoView write each piece whole.
  for (const std::string& piece : pieces_) spans.push_back({piece, true});
  return spans;
}

SuitView SavedSuit::View() const {
  SuitView view;
  view.Edit1 = Edit1;
  view.SG1 = &SG1;
  view.CheckBox1 = CheckBox1;
  view.CheckBox2 = CheckBox2;
  view.Edit3 = Edit3;
  view.Edit4 = Edit4;
  for (std::size_t m = 0; m < memos.size(); ++m) {
    view.memos[m] = MemoView(memos[m].Spans());
  }
  return view;
}

SavedSuit ScanSavedSuit(std::string_view bytes) {
  SavedSuitReader reader;
  reader.Feed(bytes);
  return reader.Finish();
}

SuitState SuitOfSaved(SavedSuit saved) {
  SuitState suit = MakeNewSuit();
  suit.Edit1 = std::move(saved.Edit1);
  suit.CheckBox1 = saved.CheckBox1;
  suit.CheckBox2 = saved.CheckBox2;
  suit.Edit3 = std::move(saved.Edit3);
  suit.Edit4 = std::move(saved.Edit4);
  suit.SG1 = std::move(saved.SG1);
  const std::array<LineList*, 5> memos = Memos(suit);
  for (std::size_t m = 0; m < memos.size(); ++m) {
    for (const std::string& piece : saved.memos[m].pieces()) {
      // Pieces can be cut one by one because no line runs from one into the next.
      for (std::string_view line : SplitLineViews(piece)) memos[m]->emplace_back(line);
    }
  }
  return suit;
}

SuitState ReadSuit(std::string_view bytes) { return SuitOfSaved(ScanSavedSuit(bytes)); }

bool StoresSuit(std::string_view script, const SuitState& suit) {
  std::string block;
  AppendCompilerInfo(suit, block);
  // Both sides are read back, so what storing itself alters is altered alike in both. A cell
  // "a,b", for example, splits into two fields on either side.
  return ReadSuit(script) == ReadSuit(block);
}

std::vector<std::size_t> StoredRowFields(std::string_view bytes) {
  std::vector<std::size_t> fields(ItemTable::kItemRows + 1, 0);
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  const LineViews items = ExtractBlockViews(SplitLineViews(bytes), "[#Items]", "[#Items End]");
  // Element k belongs to item k - 1 of the block; lines past the sixteenth are not counted.
  for (std::size_t k = 1; k <= items.size() && k <= ItemTable::kItemRows; ++k) {
    fields[k] = CountFields(items[k - 1], ',');
  }
  return fields;
}

}  // namespace setarmour

namespace setarmour {

namespace {

// Kept in capitals because the text is searched in capitals. "[#MEMO1]" does not match inside
// "[#MEMO1 END]", as the bracket must follow the number.
constexpr std::array<std::string_view, 14> kBlockMarkers = {
    "[#SETTINGS]",  "[#SETTINGS END]", "[#ITEMS]",     "[#ITEMS END]", "[#MEMO1]",
    "[#MEMO1 END]", "[#MEMO2]",        "[#MEMO2 END]", "[#MEMO3]",     "[#MEMO3 END]",
    "[#MEMO4]",     "[#MEMO4 END]",    "[#MEMO5]",     "[#MEMO5 END]"};

}  // namespace

std::string_view BlockMarkerIn(std::string_view text) {
  // A cheap test first, so that text without "[#" is not copied into capitals.
  if (text.find("[#") == std::string_view::npos) return {};
  const std::string upper = UpperCase(text);
  for (const std::string_view marker : kBlockMarkers) {
    // The table's order decides, not the text's: "[#Items][#Settings]" gives "[#SETTINGS]". The
    // result views a constant, so it stays valid after the text is gone.
    if (upper.find(marker) != std::string::npos) return marker;
  }
  return {};
}

}  // namespace setarmour
