#pragma once

// The compiler-info block: the suit's inputs stored after "[EOF]" in every
// generated script, and the reader that rebuilds a suit from a script's
// bytes.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suit/SuitState.h"
#include "suit/SuitView.h"
#include "toolkit/BlockScanner.h"
#include "toolkit/ChunkedWriter.h"
#include "toolkit/LineBlocks.h"

namespace setarmour {

// The 46-character line of stars above and below every section title of a
// generated script, the COMPILER INFO title included.
inline constexpr std::string_view kBanner = "//********************************************";

// Returns the block marker of the saved form that `text` holds as the
// reader matches markers (anywhere, letter case aside), in capitals
// ("[#MEMO4]"), or empty when it holds none.
[[nodiscard]] std::string_view BlockMarkerIn(std::string_view text);

// Writes "[EOF]", the COMPILER INFO banner and the seven blocks (settings,
// items, memos 1 to 5) for `suit`, each line ended by CR LF.
void WriteCompilerInfo(const SuitView& suit, ChunkedWriter& out);

// WriteCompilerInfo appended to a whole text.
void AppendCompilerInfo(const SuitState& suit, std::string& out);

// Lines kept of a saved script, each ended by CR LF, in pieces of whole
// lines, so that keeping more never moves what is kept.
class KeptLines {
 public:
  // Appends whole lines, each ended by CR LF.
  void AppendLines(std::string_view lines);
  // Appends one line and CR LF.
  void AppendLine(std::string_view line);
  // Appends a part of the line being kept; its CR LF follows last.
  void AppendToLine(std::string_view part);

  // A point to go back to, dropping what was kept after it.
  struct Mark {
    std::size_t pieces = 0;
    std::size_t bytes = 0;  // of the last piece
  };
  [[nodiscard]] Mark Here() const;
  void BackTo(Mark mark);

  // From now on nothing is kept: what is appended is compared with the
  // lines of `expected` (its pieces, which must outlive this), once or
  // several times over, for a reader that needs to know only whether a
  // memo repeats another (Copies), not to hold it.
  void CompareWith(const KeptLines& expected);
  // After CompareWith: how many times over the lines appended repeat the
  // expected lines, whole; 0 when neither has any; nothing when they are no
  // whole number of copies of them.
  [[nodiscard]] std::optional<std::size_t> Copies() const;

  // The pieces, each of whole lines.
  [[nodiscard]] const std::vector<std::string>& pieces() const { return pieces_; }
  // The pieces as spans, for a MemoView; they must outlive it.
  [[nodiscard]] std::vector<LineSpan> Spans() const;

  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

 private:
  void StartPieceIfFull(std::size_t more);
  // Compares `bytes` with the expected bytes from where the comparison
  // stands.
  void Compare(std::string_view bytes);
  std::vector<std::string> pieces_;
  // The comparison: the expected lines, their bytes, the bytes appended
  // and where the first difference stands (kNone while there is none).
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const KeptLines* expected_ = nullptr;
  std::size_t expected_bytes_ = 0;
  std::size_t compared_ = 0;
  std::size_t differs_at_ = kNone;
};

// The suit stored in a saved script as ReadSuit reads it, with each memo
// kept as text, every line ended by CR LF, which the generator writes
// whole.
struct SavedSuit {
  std::string Edit1;
  ItemTable SG1;
  bool CheckBox1 = false;
  bool CheckBox2 = false;
  std::string Edit3;
  std::string Edit4;
  std::array<KeptLines, 5> memos;  // Memo1 to Memo5
  // The comma fields of each stored item row's text, as StoredRowFields
  // counts them: element k for item row k, element 0 unused, 0 for a row
  // the file does not store.
  std::vector<std::size_t> stored_fields;
  // Whether the script stores a suit: a line holds the start marker of one
  // of the seven blocks. A script the tool did not write holds none, and
  // reads as the empty suit.
  bool holds_suit = false;

  // The suit for the generator; this must outlive it.
  [[nodiscard]] SuitView View() const;
};

// Returns the window's suit for a saved one: the memos cut into lines.
[[nodiscard]] SuitState SuitOfSaved(SavedSuit saved);

// Fills item row `row` from its stored row text: as SetGridRow, then every
// filled cell loses the one blank its row text put before it.
void SetStoredRow(std::string_view text, ItemTable& table, int row);

// A stored field at least this long is taken into its cell uncopied.
inline constexpr std::size_t kLongStoredField = std::size_t{1} << 20;

// As above, taking the text: its longest field, when long, becomes its cell
// in the text's own memory, so that a long value is held once.
void SetStoredRow(std::string&& text, ItemTable& table, int row);

// Returns the suit stored in a saved script's bytes as ReadSuit finds it,
// without cutting the memos into lines. Never fails.
[[nodiscard]] SavedSuit ScanSavedSuit(std::string_view bytes);

// Returns the suit stored in a saved script's bytes: a fresh suit, then the
// settings, item rows and memos found by their block markers anywhere in the
// text. Lines break at CR LF, lone CR or lone LF; a NUL ends the text. Each
// item cell loses the one blank its row text put before it. A text without
// blocks gives an empty suit (empty name, category and subsection, options
// off, empty rows and memos). The preview and status stay empty. Never
// fails.
[[nodiscard]] SuitState ReadSuit(std::string_view bytes);

// Returns whether `script` stores `suit` as far as a script can store one:
// ReadSuit of `script` equals ReadSuit of the compiler-info block that
// Generate writes for `suit`. A script without blocks stores no suit but
// the empty one.
//   StoresSuit(GenerateScript(s), s) -> true
[[nodiscard]] bool StoresSuit(std::string_view script, const SuitState& suit);

// Returns the number of comma fields of each stored item row text in a
// saved script's bytes, as ReadSuit finds the rows: element k for item row
// k, element 0 unused, 0 for a row the file does not store. ReadSuit keeps
// the first 11 fields of a row and drops the rest.
[[nodiscard]] std::vector<std::size_t> StoredRowFields(std::string_view bytes);

}  // namespace setarmour
