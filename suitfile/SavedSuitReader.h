#pragma once

// Reading the suit stored in a saved script as the script comes in, piece by
// piece, keeping only what the suit needs, so that a long script is never
// held whole.

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "suitfile/CompilerInfo.h"
#include "toolkit/BlockScanner.h"
#include "toolkit/Fields.h"
#include "toolkit/NulSearch.h"

namespace setarmour {

// Gives the same suit as ReadSuit of all the pieces joined: the blocks'
// lines are kept, memo lines ended by CR LF, item rows only up to their
// eleventh field and only the first sixteen; the rest is read and
// dropped, the fields of each kept row counted as StoredRowFields counts
// them. A line longer than `long_line_bytes` is read in pieces rather
// than gathered whole, so that a huge line costs no memory unless a block
// keeps it.
class SavedSuitReader {
 public:
  // Half a read's 128 KiB: a line that spans reads is gathered into fresh
  // memory only up to this.
  static constexpr std::size_t kLongLineBytes = std::size_t{1} << 16;

  explicit SavedSuitReader(std::size_t long_line_bytes = kLongLineBytes);

  // Before the first Feed: the memos are not kept but compared with those
  // of `expected`, which must outlive this (KeptLines::CompareWith), and
  // item rows are kept only to their first field (the BaseID, which tells
  // a row with an item), so that a script read only to compare it with a
  // suit costs no memory for its memos or long values.
  void ReadToCompareWith(const SavedSuit& expected);

  // Reads the next bytes of the script; after a NUL nothing more is read.
  void Feed(std::string_view bytes);
  // As Feed, for bytes that the caller has looked through and found to
  // hold no NUL (NulSearch), which spares looking for one again.
  void FeedWithoutNul(std::string_view bytes);
  // As Feed, for bytes that hold no NUL, CR, LF or "[" (FindLineStop found
  // none): the middle of a long line, taken without looking at it again.
  void FeedLinePart(std::string_view bytes);

  // Ends the script; returns its suit. Call once, after the last Feed.
  [[nodiscard]] SavedSuit Finish();

 private:
  // An item row being kept: cut where its eleventh field ends, its fields
  // counted to the end or to kMostFields.
  struct Row {
    static constexpr std::size_t kMostFields = std::numeric_limits<FieldNumber>::max();
    std::string text;
    std::size_t columns = ItemTable::kColumns;  // the fields kept
    std::size_t fields = 0;
    bool in_field = false;
    bool cut = false;
    void Add(std::string_view piece);
    // The fields as CountFields gives them: at least 1, at most 65535.
    [[nodiscard]] std::size_t CountedFields() const;
  };

  void KeepSpan(std::size_t block, LineSpan span);
  void KeepLine(std::size_t block, std::string_view line);
  void ScanWholeLines(std::string_view text);
  void BeginLongLine();
  // `holds_bracket` false: the piece holds no "[", and so no marker.
  void LongLinePiece(std::string_view piece, bool holds_bracket);
  void EndLongLine();
  [[nodiscard]] std::string_view ContinueLongLine(std::string_view bytes);
  void Take(std::string_view bytes, bool may_hold_nul);

  std::size_t long_line_bytes_;
  BlockScanner scanner_;
  std::array<KeptLines, 7> kept_;  // settings, items (unused), memos 1 to 5
  std::vector<std::string> rows_;
  std::vector<std::size_t> row_fields_;         // of each of rows_
  std::string pending_;                         // the start of a line not yet ended
  bool in_long_line_ = false;                   // a long line is being read in pieces
  bool skip_line_feed_ = false;                 // a long line ended at a CR: a LF next
                                                // is the rest of its break
  std::vector<bool> long_keeps_;                // blocks the long line started inside
  std::array<KeptLines::Mark, 7> long_from_{};  // where its kept bytes start
  Row long_row_;
  std::size_t row_columns_ = ItemTable::kColumns;  // the fields kept of each row
  bool ended_ = false;                             // a NUL was read
};

// Feeds `piece` to `reader` after `nul` has looked through it, as the
// command line reads its input: nothing once a NUL is found (the input is
// refused), and a piece of a long line that holds no break, NUL or "["
// is looked at once for both.
void FeedSearched(std::string_view piece, NulSearch& nul, SavedSuitReader& reader);

}  // namespace setarmour
