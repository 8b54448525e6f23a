#pragma once

// Server checks: what in a suit generates fine but trips the Sphere server
// when it loads the script, with what to write instead. Checking never
// changes what Generate writes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace setarmour {

struct SuitState;
struct SuitView;

struct Finding {
  // Where the finding stands. For kGrid, `row` is the item row (1 to 16) and
  // `column` the grid column counted from 1 (1 is BaseID, 11 is Colour). For
  // a memo, `row` is the memo line and `column` the character position, both
  // counted from 1. For the suit name, category and subsection both are 0.
  enum class Place {
    kSuitName,
    kGrid,
    kMemo1,
    kMemo2,
    kMemo3,
    kMemo4,
    kMemo5,
    kCategory,
    kSubsection
  };
  Place place;
  int row;
  int column;
  // One line: what the server will do and what to write instead.
  std::string message;
  // kBreaksSet: the server rejects what is written, or the set can never
  // complete; kWarning: the set works, but not quite as written.
  enum class Severity { kWarning, kBreaksSet };
  Severity severity = Severity::kWarning;
  // Where `message` quotes the names of the shard's files, whose bytes are
  // the file system's (UTF-8 on Windows) rather than script text: the first
  // byte and the length of each, in order; empty when it quotes none.
  std::vector<std::pair<std::size_t, std::size_t>> file_names = {};
  // For a finding about a name that neither the server nor the shard
  // defines: the name as its cell or memo line holds it, the column there
  // where it starts (counted from 1), and the nearest names the server and
  // the shard define, nearest first. Empty and 0 for other findings, and
  // `suggestions` empty when no name is near.
  std::string word = {};
  int word_column = 0;
  std::vector<std::string> suggestions = {};

  friend bool operator==(const Finding&, const Finding&) = default;
};

class ShardNames;
class ShardIndex;
struct ClientFacts;

// What else is known when checking a suit.
struct CheckContext {
  // The names the shard's script folder defines; null when no folder is
  // known, and the server's built-in knowledge applies alone.
  const ShardNames* shard = nullptr;
  // The index of the same folder's loaded scripts: the names that the
  // findings about undefined names suggest, and the graphic of an ID that
  // names a definition for the client's checks; null without one.
  const ShardIndex* index = nullptr;
  // For a suit opened from a saved script: the number of comma fields of
  // each stored item row's text, by item row (index 0 unused); a row not
  // listed, or 0, is not known.
  std::vector<std::size_t> stored_fields;
  // What the client's files tell (ClientCheck.h); null when no client
  // folder is known.
  const ClientFacts* client = nullptr;
};

// Returns the findings for the suit, in order: suit name, category,
// subsection, item rows with their cells left to right, then memos 1 to 5
// line by line. Values are checked as Generate writes them, with blanks
// removed (but for the Name), and as the server then reads them; the
// server's rules apply to item rows (a BaseID neither empty nor "0") only.
// Every message says what the server will do and what to write instead.
//
// What the server reads:
// - ID: empty, or a name made only of hex letters ("eed": "Undefined
//   symbol", a default graphic); a number outside 1 to 0x11FFE; with the
//   shard's names, a name the shard does not define or a number without a
//   numbered item definition ("Setting unknown base ID"). Other names
//   ("i_helm_open") are valid.
// - Type: neither built in nor defined by the shard. Empty is t_normal.
// - Layer: not one that holds armour (11, 15, 16, 21, over 24), or one
//   that reads 0 but is tested as worn ("00", "abc").
// - numbers: hex followed by more ("0x10"); decimal with letters or points
//   that the server drops or joins without a word ("140a" is 140, Value
//   "1.5" is 15, Weight "1.5.5" is 15.5 stones); out of the stored range
//   (Colour, Armour, Damage, Hitpoints 0 to 65535, Weight 0 to 6553
//   stones, Value up to 2147483647; a negative Value is a floating price).
// - Hitpoints on a built-in type that has none.
// - names: a BaseID or suit name with characters a definition name cannot
//   hold, or a definition name over 128 characters; a BaseID on an earlier
//   row too; an empty suit name; with the shard's names, a definition or
//   function the shard already defines ("Redefinition").
// - Name: "%" (the server cuts the name there) or "<" (an expression).
// - "//" in any written value (the rest of the line is a comment), and
//   lines longer than the server's 4095 characters, the saved block's
//   included: the server reads every line of the file, after "[EOF]" too.
// - memo lines that start with "[" (ending the definition or function;
//   "[EOF]" ends the file).
//
// What the saved file cannot carry, on every row, item or not:
// - a block marker of the saved form ("[#Items]", "[#Memo3 End]" ...) in
//   any text; a comma in a cell; ";" or "=" in the category or subsection;
//   a stored row with more fields than columns (from `context`).
[[nodiscard]] std::vector<Finding> CheckSuit(const SuitState& suit,
                                             const CheckContext& context = {});

// Returns the message CheckSuit gives when the shard already defines the
// item that BaseID `base_id` makes in the suit named `suit_name`, as the
// BaseID is being typed; empty when it does not, or without the shard's
// names.
[[nodiscard]] std::string BaseIdTaken(std::string_view suit_name, std::string_view base_id,
                                      const CheckContext& context);

// Returns the first finding CheckSuit gives for a block marker, in its
// order and words, or nothing when the suit holds none: a suit that the
// saved file cannot carry back, which Generate must not write.
[[nodiscard]] std::optional<Finding> FirstBlockMarker(const SuitView& suit);

// Returns the caption of memo `number` (1 to 5) on its page, which the
// findings on its lines name: "@Equip", "@Unequip", "Wearing Full Set",
// "Not Wearing Full Set", "Other Item Triggers"; "Memo" with the number
// for any other.
[[nodiscard]] std::string MemoCaption(int number);

// Returns whether the finding stands in one of the five memos; false for the
// grid, the suit name, the category and the subsection.
[[nodiscard]] bool IsOnMemo(const Finding& finding);

// Returns the findings CheckSuit gives for the stored rows alone: one for
// each item row stored with more fields than columns, in row order, at the
// row's BaseID. Empty for empty `stored_fields`.
[[nodiscard]] std::vector<Finding> StoredRowFindings(const std::vector<std::size_t>& stored_fields);

}  // namespace setarmour
