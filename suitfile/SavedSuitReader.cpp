#include "suitfile/SavedSuitReader.h"

#include <algorithm>

#include "toolkit/ByteScan.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

constexpr std::size_t kSettings = 0;
constexpr std::size_t kItems = 1;
constexpr std::size_t kFirstMemo = 2;
// A row this long grows faster than a string does by itself.
constexpr std::size_t kLongRowBytes = std::size_t{1} << 20;
constexpr std::size_t kMostRowBytes = std::size_t{1} << 30;

std::vector<BlockMarkers> SavedBlocks() {
  return {{"[#Settings]", "[#Settings End]"}, {"[#Items]", "[#Items End]"},
          {"[#Memo1]", "[#Memo1 End]"},       {"[#Memo2]", "[#Memo2 End]"},
          {"[#Memo3]", "[#Memo3 End]"},       {"[#Memo4]", "[#Memo4 End]"},
          {"[#Memo5]", "[#Memo5 End]"}};
}

// Position after the last line break of `bytes` that certainly ends a line,
// or 0. A CR as the very last byte may be the first half of a CR LF, so the
// line it ends waits for the next bytes.
std::size_t AfterLastBreak(std::string_view bytes) {
  std::size_t end = bytes.size();
  if (end > 0 && bytes[end - 1] == '\n') return end;
  if (end > 0 && bytes[end - 1] == '\r') --end;
  const std::string_view looked = bytes.substr(0, end);
  const std::size_t lf = looked.rfind('\n');
  std::size_t after = lf == std::string_view::npos ? 0 : lf + 1;
  // A lone CR after the last LF ends a line too.
  for (std::size_t cr = looked.find('\r', after); cr != std::string_view::npos;
       cr = looked.find('\r', cr + 1)) {
    after = cr + 1;
  }
  return after;
}

// Position of the first CR or LF in `bytes`, or its size.
std::size_t FirstBreak(std::string_view bytes) {
  const std::size_t cr = bytes.find('\r');
  const std::size_t lf = bytes.find('\n');
  const std::size_t first = cr < lf ? cr : lf;
  return first == std::string_view::npos ? bytes.size() : first;
}

}  // namespace

void SavedSuitReader::Row::Add(std::string_view piece) {
  // Counting ends where CountedFields stops telling more: a line of
  // millions of fields is not walked to its end.
  if (fields >= kMostFields) return;
  const bool was_cut = cut;
  const std::size_t size = piece.size();
  std::size_t keep = size;
  std::size_t i = 0;
  while (i < size) {
    if (piece[i] == ',') {
      if (in_field) {
        // Fields are runs between commas: nothing after the eleventh is
        // kept, so the row is cut where that one ends, and a line of
        // commas alone does not grow it.
        if (!cut && fields >= columns) {
          cut = true;
          keep = i;
        }
        in_field = false;
        ++i;
      } else {
        i = FindByteOtherThan(piece, ',', i + 1);
      }
    } else if (!in_field) {
      in_field = true;
      if (++fields >= kMostFields) break;
      ++i;
    } else {
      // Short fields byte by byte, a long one by the library's search.
      const std::size_t near = std::min(size, i + 16);
      while (i < near && piece[i] != ',') ++i;
      if (i == near && i < size) i = std::min(piece.find(',', i), size);
    }
  }
  if (was_cut) return;
  const std::string_view kept = piece.substr(0, keep);
  // A long row grows by four times its size, not two: it is copied to a
  // new place a third as often, and the room not yet written takes no
  // memory. No row is longer than a readable input (1 GiB), so no more
  // room than that is asked for, unless doubling does.
  if (text.size() >= kLongRowBytes && text.capacity() - text.size() < kept.size()) {
    const std::size_t need = text.size() + kept.size();
    text.reserve(std::min(4 * need, std::max(2 * need, kMostRowBytes)));
  }
  text.append(kept);
}

std::size_t SavedSuitReader::Row::CountedFields() const {
  return fields == 0 ? 1 : fields < kMostFields ? fields : kMostFields;
}

SavedSuitReader::SavedSuitReader(std::size_t long_line_bytes)
    : long_line_bytes_(long_line_bytes > 0 ? long_line_bytes : 1), scanner_(SavedBlocks()) {}

void SavedSuitReader::ReadToCompareWith(const SavedSuit& expected) {
  row_columns_ = 1;
  for (std::size_t m = 0; m < expected.memos.size(); ++m) {
    kept_[kFirstMemo + m].CompareWith(expected.memos[m]);
  }
}

void SavedSuitReader::KeepLine(std::size_t block, std::string_view line) {
  if (block == kItems) {
    if (rows_.size() >= static_cast<std::size_t>(ItemTable::kItemRows)) return;
    Row row;
    row.columns = row_columns_;
    row.Add(line);
    rows_.push_back(std::move(row.text));
    row_fields_.push_back(row.CountedFields());
    return;
  }
  kept_[block].AppendLine(line);
}

void SavedSuitReader::KeepSpan(std::size_t block, LineSpan span) {
  if (span.crlf && block != kItems) {
    kept_[block].AppendLines(span.text);
    return;
  }
  for (std::string_view line : SplitLineViews(span.text)) KeepLine(block, line);
}

void SavedSuitReader::ScanWholeLines(std::string_view text) {
  scanner_.ScanLines(text, [this](std::size_t block, LineSpan span) { KeepSpan(block, span); });
}

void SavedSuitReader::BeginLongLine() {
  in_long_line_ = true;
  long_keeps_.assign(scanner_.size(), false);
  for (std::size_t b = 0; b < scanner_.size(); ++b) {
    if (!scanner_.inside(b)) continue;
    long_keeps_[b] = true;
    long_from_[b] = kept_[b].Here();
  }
  long_row_ = Row{};
  long_row_.columns = row_columns_;
}

void SavedSuitReader::LongLinePiece(std::string_view piece, bool holds_bracket) {
  scanner_.LinePiece(piece, holds_bracket);
  for (std::size_t b = 0; b < scanner_.size(); ++b) {
    if (!long_keeps_[b]) continue;
    if (b == kItems) {
      long_row_.Add(piece);
    } else {
      kept_[b].AppendToLine(piece);
    }
  }
}

void SavedSuitReader::EndLongLine() {
  std::vector<bool> taken;
  scanner_.EndLine(taken);
  for (std::size_t b = 0; b < scanner_.size(); ++b) {
    if (!long_keeps_[b]) continue;
    if (b == kItems) {
      if (taken[b] && rows_.size() < static_cast<std::size_t>(ItemTable::kItemRows)) {
        rows_.push_back(std::move(long_row_.text));
        row_fields_.push_back(long_row_.CountedFields());
      }
    } else if (taken[b]) {
      kept_[b].AppendToLine("\r\n");
    } else {
      kept_[b].BackTo(long_from_[b]);
    }
  }
  in_long_line_ = false;
}

// The long line goes on in `bytes`: one pass finds where it ends (a line
// break, or a NUL that ends the script) and whether it holds a "[" before
// that; the rest of the line is read and dropped, never looked at again.
// Returns the bytes after the line's break; nothing while the line goes on
// or after a NUL.
std::string_view SavedSuitReader::ContinueLongLine(std::string_view bytes) {
  bool bracket = false;
  std::size_t stop = FindLineStop(bytes);
  while (stop < bytes.size() && bytes[stop] == '[') {
    bracket = true;
    stop = FindLineStop(bytes, stop + 1);
  }
  LongLinePiece(bytes.substr(0, stop), bracket);
  if (stop == bytes.size()) return {};
  if (bytes[stop] == '\0') {
    ended_ = true;  // Finish ends the line
    return {};
  }
  std::size_t next = stop + 1;
  if (bytes[stop] == '\r') {
    if (next < bytes.size()) {
      if (bytes[next] == '\n') ++next;
    } else {
      skip_line_feed_ = true;
    }
  }
  EndLongLine();
  return bytes.substr(next);
}

void SavedSuitReader::Feed(std::string_view bytes) { Take(bytes, true); }

void SavedSuitReader::FeedWithoutNul(std::string_view bytes) { Take(bytes, false); }

void SavedSuitReader::FeedLinePart(std::string_view bytes) {
  if (ended_ || bytes.empty()) return;
  if (!in_long_line_) {
    Take(bytes, false);
    return;
  }
  // No LF: a CR that ended the line before needs none.
  skip_line_feed_ = false;
  LongLinePiece(bytes, false);
}

void SavedSuitReader::Take(std::string_view bytes, bool may_hold_nul) {
  if (ended_) return;
  if (skip_line_feed_ && !bytes.empty()) {
    if (bytes.front() == '\n') bytes.remove_prefix(1);
    skip_line_feed_ = false;
  }
  if (in_long_line_) {
    bytes = ContinueLongLine(bytes);
    if (in_long_line_ || ended_) return;
  }
  const std::size_t nul = may_hold_nul ? bytes.find('\0') : std::string_view::npos;
  if (nul != std::string_view::npos) {
    bytes = bytes.substr(0, nul);
    ended_ = true;
  }

  // The line begun in earlier bytes, first.
  while (in_long_line_ || !pending_.empty()) {
    if (bytes.empty()) return;
    if (!in_long_line_ && pending_.back() == '\r') {
      // The line ended at that CR; a LF next belongs to its break.
      if (bytes.front() == '\n') {
        pending_.push_back('\n');
        bytes.remove_prefix(1);
      }
      ScanWholeLines(pending_);
      pending_.clear();
      break;
    }
    if (in_long_line_) {
      bytes = ContinueLongLine(bytes);
      if (in_long_line_) return;
      break;
    }
    const std::size_t stop = FirstBreak(bytes);
    std::size_t take = stop == bytes.size() ? stop : stop + 1;
    if (stop < bytes.size() && bytes[stop] == '\r') {
      if (take == bytes.size()) {
        pending_.append(bytes);  // the CR may be followed by a LF
        return;
      }
      if (bytes[take] == '\n') ++take;
    }
    if (stop == bytes.size() && pending_.size() + bytes.size() > long_line_bytes_) {
      BeginLongLine();
      LongLinePiece(pending_, pending_.find('[') != std::string::npos);
      pending_.clear();
      continue;  // goes on as a long line
    }
    pending_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (stop == take) return;  // no break yet: the line goes on
    ScanWholeLines(pending_);
    pending_.clear();
    break;
  }

  const std::size_t whole = AfterLastBreak(bytes);
  ScanWholeLines(bytes.substr(0, whole));
  const std::string_view rest = bytes.substr(whole);
  if (rest.size() > long_line_bytes_ && rest.back() != '\r') {
    BeginLongLine();
    LongLinePiece(rest, rest.find('[') != std::string_view::npos);
  } else {
    pending_.assign(rest);
  }
}

SavedSuit SavedSuitReader::Finish() {
  if (in_long_line_) {
    EndLongLine();
  } else if (!pending_.empty()) {
    ScanWholeLines(pending_);
    pending_.clear();
  }

  SavedSuit suit;
  suit.SG1 = MakeNewSuit().SG1;
  LineList settings;
  for (const std::string& piece : kept_[kSettings].pieces()) {
    for (std::string_view line : SplitLineViews(piece)) settings.emplace_back(line);
  }
  auto setting = [&](std::string_view key) { return Trim(LookupKey(settings, key, '=', ';')); };
  suit.Edit1 = setting("Edit1");
  suit.CheckBox1 = TextToBool(setting("Checkbox1"));
  suit.CheckBox2 = TextToBool(setting("Checkbox2"));
  suit.Edit3 = setting("Edit3");
  suit.Edit4 = setting("Edit4");
  suit.stored_fields.assign(ItemTable::kItemRows + 1, 0);
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    SetStoredRow(std::move(rows_[k]), suit.SG1, static_cast<int>(k + 1));
    suit.stored_fields[k + 1] = row_fields_[k];
  }
  for (std::size_t m = 0; m < suit.memos.size(); ++m) {
    suit.memos[m] = std::move(kept_[kFirstMemo + m]);
  }
  for (std::size_t b = 0; b < scanner_.size(); ++b) {
    if (scanner_.started(b)) suit.holds_suit = true;
  }
  return suit;
}

void FeedSearched(std::string_view piece, NulSearch& nul, SavedSuitReader& reader) {
  if (nul.found()) return;
  if (FindLineStop(piece) == piece.size()) {
    nul.Skip(piece.size());
    reader.FeedLinePart(piece);
    return;
  }
  nul.Feed(piece);
  if (!nul.found()) reader.FeedWithoutNul(piece);
}

}  // namespace setarmour
