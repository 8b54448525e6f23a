/*
 * Judges the cells of one item row as they stand in the script and says, column by column, where
 * the server would read something other than what is written. CheckWrittenRow builds a RowChecker
 * for the row, and its Run visits the columns from the ID on, each cut at a "//" before it is
 * judged. ReadServerNumber sorts a value into empty, name, hex or decimal, and that kind picks the
 * path: names are looked up among built-in knowledge, the suit's own items and the shard's names,
 * while numbers pass the digit checks before their range checks. A check that finds the reading
 * itself wrong usually ends there, so a range is judged only on a number the server really gets.
 * Messages gather in one shared list, in column order.
 */
#include "checks/ValueCheck.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "checks/ServerKnowledge.h"
#include "checks/ServerTables.h"
#include "checks/ShardNames.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

using Kind = ServerNumber::Kind;

// The most an unsigned 16-bit field holds. Weight compares it with tenths of a stone, the other
// columns with the number itself.
constexpr std::int64_t kMax16 = 0xFFFF;
// The lower bound of a Value is derived from this as -kMaxSigned32 - 1, that is -2147483648.
constexpr std::int64_t kMaxSigned32 = 0x7FFFFFFF;

// Field numbers run one ahead of the column indexes used here, hence the + 1.
std::string Title(int column) {
  return GetField(ItemTable::kHeaderText, static_cast<FieldNumber>(column + 1), ',');
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Lower-case hex digits of the value's 64 bits, as the server prints them.
std::string HexDigits(std::int64_t value) {
  // 64 bits take at most 16 hex digits, so the conversion cannot run out of room and its error
  // code need not be looked at.
  char buffer[32];
  // The cast to unsigned makes a negative value print as its bits (-1 gives sixteen f's) instead
  // of with a minus sign. to_chars writes no terminating null, so the returned end pointer bounds
  // the string.
  char* end =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned long long>(value), 16).ptr;
  return std::string(buffer, end);
}

std::string Hex(std::int64_t value) { return "0x" + HexDigits(value); }

// The graphic as a script writes it: hex with a leading 0.
std::string ScriptHex(std::int64_t value) { return "0" + HexDigits(value); }

// An empty text is refused here, while AllHexDigits accepts one: its caller tests for an empty
// rest itself.
bool AllHexLetters(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsHexLetter(c)) return false;
  }
  return true;
}

bool AllHexDigits(std::string_view text) {
  for (char c : text) {
    if (!(c >= '0' && c <= '9') && !IsHexLetter(c)) return false;
  }
  return true;
}

// The key each column is written under, with what stands before it.
std::string_view WrittenKey(int column) {
  // CheckColumn needs only the length of these texts, to measure the whole written line. The
  // blanks before Hitpoints and Color therefore count, and a key that changes where the script is
  // written must change here too.
  switch (column) {
    case ItemTable::kId:
      return "ID=";
    case ItemTable::kType:
      return "Type=";
    case ItemTable::kName:
      return "Description=";  // longer than "Name="
    case ItemTable::kLayer:
      return "Layer=";
    case ItemTable::kWeight:
      return "Weight=";
    case ItemTable::kValue:
      return "Value=";
    case ItemTable::kArmour:
      return "Armor=";
    case ItemTable::kDamage:
      return "Dam=";
    case ItemTable::kHitpoints:
      return "    Hitpoints=";
    case ItemTable::kColour:
      return "     Color=";
    default:
      return {};
  }
}

// Tenths of a stone as the server shows them: "0.4", "6552.6".
std::string Stones(std::int64_t tenths) {
  // Takes tenths of 0 or more: -5 would come out as "0.-5". CheckWeight wraps negative weights
  // into 0 to 65535 before it calls this.
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

class RowChecker {
 public:
  // The row and the list of own items are kept by reference and must outlive the checker. A null
  // shard is allowed and means that only built-in knowledge applies.
  RowChecker(const WrittenRow& row, const ShardNames* shard,
             const std::vector<std::string>& own_items)
      : row_(row), shard_(shard), own_items_(own_items) {}

  std::vector<ColumnFinding> Run() {
    // Starting at kId leaves out the columns before it, so the BaseID gets no finding from this
    // class.
    for (int column = ItemTable::kId; column < ItemTable::kColumns; ++column) {
      CheckColumn(column);
    }
    // A member is not moved out on return by itself; the explicit move avoids copying the list. It
    // also gives the findings away, so a checker is good for one Run.
    return std::move(findings_);
  }

 private:
  void Add(int column, std::string message,
           Finding::Severity severity = Finding::Severity::kWarning) {
    findings_.push_back({column, std::move(message), severity});
  }

  // Marks the last finding as one about `word`, a name of `sort` that
  // neither the server nor the shard defines.
  void Undefined(std::string_view word, NameSort sort) {
    // Relies on an Add just before it: with no finding in the list, back() would be undefined, and
    // after another Add the word would land on the wrong finding.
    findings_.back().word = std::string(word);
    findings_.back().sort = sort;
  }

  void CheckColumn(int column) {
    const std::string& written = row_.values[static_cast<std::size_t>(column)];
    // These three lines are written even when their cell is empty, so an empty cell still has to
    // be judged. Any other empty cell writes no line and is skipped.
    const bool always_written =
        column == ItemTable::kId || column == ItemTable::kType || column == ItemTable::kName;
    if (written.empty() && !always_written) return;
    // Key and value together must fit the server's line: ID "0eed" makes "ID=0eed", 7 characters.
    const std::size_t line = WrittenKey(column).size() + written.size();
    if (line > kMaxScriptLine) {
      // An overlong line gets this finding alone; what the value would mean is not judged.
      Add(column, Title(column) + " makes a line of " + TooLongLine(line) + "; shorten it",
          Finding::Severity::kBreaksSet);
      return;
    }
    std::string_view value = written;
    // From here on the checks see only what the server sees. A Weight of "5//old" is reported for
    // the comment and then judged as 5, so one cell can yield several findings.
    const std::size_t comment = value.find("//");
    if (comment != std::string_view::npos) {
      value = value.substr(0, comment);
      Add(column, Described(column, written) +
                      " holds \"//\": the server reads the rest of the line "
                      "as a comment, so it reads " +
                      Quoted(value) + "; write it without \"//\"");
    }
    switch (column) {
      case ItemTable::kId:
        CheckId(value);
        break;
      case ItemTable::kType:
        CheckType(value);
        break;
      case ItemTable::kName:
        CheckName(value);
        break;
      default:
        // Layer, Weight, Value, Armour, Damage, Hitpoints and Colour share one path, which splits
        // again by column once the text is known to be a number.
        CheckNumber(column, value);
        break;
    }
    // Depends on the Type cell, not on the number, so it runs whatever CheckNumber found. An empty
    // Hitpoints cell has already returned above.
    if (column == ItemTable::kHitpoints) CheckHitpointsType();
  }

  // Letter case is ignored on both sides, so an ID may spell one of the suit's own items in
  // another case.
  [[nodiscard]] bool OwnItem(std::string_view name) const {
    const std::string upper = UpperCase(name);
    for (const std::string& item : own_items_) {
      if (UpperCase(item) == upper) return true;
    }
    return false;
  }

  // The order of the cases decides the advice: first empty, then names, then digits that are
  // misread, then the range of graphics, and last whether the shard has an item definition for the
  // graphic.
  void CheckId(std::string_view value) {
    constexpr int kColumn = ItemTable::kId;
    constexpr std::string_view kFallback = " and the item falls back to a default graphic";
    const ServerNumber number = ReadServerNumber(value);
    if (number.kind == Kind::kEmpty) {
      Add(kColumn, "ID is empty: the server logs \"Setting unknown base ID\"" +
                       std::string(kFallback) +
                       "; write the item's graphic in hex with a leading 0, "
                       "such as 0eed");
      return;
    }
    if (number.kind == Kind::kName) {
      // An ID may name an item from the suit's own list, which the shard's scripts need not hold,
      // so this comes before the shard is asked.
      if (OwnItem(value)) return;
      if (shard_ != nullptr && shard_->Defines(value, ShardNames::kItem | ShardNames::kOther)) {
        return;
      }
      const std::string symbol = "\"Undefined symbol " + Quoted(value) + "\"";
      const std::string unloaded =
          shard_ != nullptr
              ? shard_->UnloadedFileDefining(value, ShardNames::kItem | ShardNames::kOther)
              : std::string();
      // The most specific advice wins. A name defined in a script that is not loaded needs that
      // script listed, even if it is all hex letters; a hex-letter name such as "eed" most likely
      // lacks its leading 0; only what remains is called undefined.
      if (!unloaded.empty()) {
        Add(kColumn, Described(kColumn, value) + " is " + DefinedOnlyIn(unloaded) +
                         ": the server logs " + symbol + std::string(kFallback) + "; list " +
                         unloaded + " in spheretables.scp, or write an item the shard loads");
      } else if (AllHexLetters(value)) {
        Add(kColumn, Described(kColumn, value) +
                         " is read as a name, not as hex: the server logs " + symbol +
                         std::string(kFallback) + "; write 0" + std::string(value) +
                         " for the graphic 0x" + std::string(value));
      } else if (shard_ != nullptr) {
        // Without a shard, a name such as "i_helm_open" cannot be told from a wrong one, so this
        // finding is given only when the shard's names are known.
        Add(kColumn, Described(kColumn, value) +
                         " names no item the shard or the server defines: the "
                         "server logs " +
                         symbol + std::string(kFallback) +
                         "; write a defined item's name or a graphic in hex "
                         "with a leading 0, such as 0eed");
        // Only this case marks the word: the two above already tell what to write, and need no
        // near names.
        Undefined(value, NameSort::kItem);
      }
      return;
    }
    // False means the finding is already added and the server reads a different number, so a range
    // check would only mislead.
    if (!CheckDigits(kColumn, value, number)) return;
    if (number.too_large || number.value < 1 || number.value > kMaxGraphic) {
      Add(kColumn, Described(kColumn, value) + " is outside the graphics 1 to " + Hex(kMaxGraphic) +
                       ": the server logs \"Setting unknown base ID\"" + std::string(kFallback) +
                       "; write the item's graphic in hex with a leading 0, "
                       "such as 0eed");
      return;
    }
    // Needs the shard's names; without them each graphic in range passes. The number is shown as a
    // script writes it, so 3821 appears as 0eed.
    if (shard_ != nullptr && !shard_->DefinesGraphic(number.value)) {
      const std::string unloaded = shard_->UnloadedFileDefiningGraphic(number.value);
      if (!unloaded.empty()) {
        Add(kColumn, Described(kColumn, value) + ": [ITEMDEF " + ScriptHex(number.value) + "] is " +
                         DefinedOnlyIn(unloaded) +
                         ": the server logs \"Setting unknown base ID=" + ScriptHex(number.value) +
                         "\"" + std::string(kFallback) + "; list " + unloaded +
                         " in spheretables.scp, or write the graphic of an item the "
                         "shard loads");
        return;
      }
      Add(kColumn, Described(kColumn, value) + ": the shard's scripts hold no [ITEMDEF " +
                       ScriptHex(number.value) + "]: the server logs \"Setting unknown base ID=" +
                       ScriptHex(number.value) + "\"" + std::string(kFallback) +
                       "; write the graphic of an item the shard defines");
    }
  }

  // Only names are judged: an empty Type or a number passes without a finding. Built-in types come
  // first, so they pass even when no shard is known.
  void CheckType(std::string_view value) {
    if (ReadServerNumber(value).kind != Kind::kName) return;
    if (IsBuiltinType(value)) return;
    if (shard_ != nullptr && shard_->Defines(value, ShardNames::kType)) return;
    const std::string unloaded =
        shard_ != nullptr ? shard_->UnloadedFileDefining(value, ShardNames::kType) : std::string();
    if (!unloaded.empty()) {
      Add(ItemTable::kType, Described(ItemTable::kType, value) + " is " + DefinedOnlyIn(unloaded) +
                                ": the server logs \"Undefined symbol " + Quoted(value) +
                                "\" when the item is made; list " + unloaded +
                                " in spheretables.scp, or write a type such as t_armor");
      return;
    }
    // Without a shard the message is conditional, since the shard's own scripts may still define
    // the type.
    Add(ItemTable::kType,
        Described(ItemTable::kType, value) +
            (shard_ != nullptr ? " is neither one of the server's types nor one the shard "
                                 "defines: the server logs \"Undefined symbol "
                               : " is none of the server's built-in types: unless the "
                                 "shard's scripts define it, the server logs \"Undefined "
                                 "symbol ") +
            Quoted(value) +
            "\" when the item is made; write a type such as t_armor or "
            "t_normal");
    Undefined(value, NameSort::kType);
  }

  void CheckName(std::string_view value) {
    constexpr int kColumn = ItemTable::kName;
    // The first "%" counts, as the shown name ends there: "Helm%s" is quoted back as 'Helm'.
    const std::size_t percent = value.find('%');
    if (percent != std::string_view::npos) {
      Add(kColumn, Described(kColumn, value) +
                       " holds \"%\": the server takes it for a plural mark and "
                       "shows the name only up to it (" +
                       Quoted(Trim(value.substr(0, percent))) +
                       "); write \"percent\" or leave it out");
    }
  }

  // Findings on digits the server drops or joins without a word; returns
  // false when the value is read as something else entirely.
  bool CheckDigits(int column, std::string_view value, const ServerNumber& number) {
    const std::string what = Described(column, value);
    // Hex that breaks off, as in "0x10": the server reads 0 and stops at the "x". What becomes of
    // the rest differs by column, so each gets its own message.
    if (number.kind == Kind::kHex && !number.rest.empty()) {
      const std::string stops =
          what + " stops being hex at " + Quoted(number.rest.substr(0, 1)) + ": the server reads ";
      constexpr std::string_view kInstead =
          "; write hex digits only after the leading 0, such as 010";
      if (column == ItemTable::kValue) {
        // A Value evaluates the rest as a name.
        Add(column, stops + "the number " + Hex(number.value) + " and logs \"Undefined symbol " +
                        Quoted(number.rest) + "\" for the rest" + std::string(kInstead));
      } else if (column == ItemTable::kId && number.value < 1) {
        // Covers an ID whose hex part reads below 1. One such as "0eedx" still gives a graphic and
        // falls to the last branch.
        Add(column, stops +
                        "the graphic 0 and logs \"Setting unknown base ID=00\" "
                        "and the item falls back to a default graphic" +
                        std::string(kInstead));
      } else if (column == ItemTable::kLayer) {
        // No finding here, and true so that CheckLayer goes on: "0x10" reads 0, which it reports
        // as a layer that keeps the set from completing. A warning about digits would hide that.
        return true;  // the layer it reads is judged as a layer
      } else {
        Add(column, stops + Hex(number.value) + " and drops the rest without a word" +
                        std::string(kInstead));
      }
      return false;
    }
    if (number.kind != Kind::kDecimal) return true;
    // True when the whole rest could be hex, as in "140a", which suggests a missing leading 0. In
    // "140kg" the "k" rules that out, and the advice becomes the number alone.
    const bool hex_letters =
        !number.rest.empty() && number.points == 0 && AllHexDigits(number.rest);
    // Has to come before the general cases below, which say that the rest is dropped without a
    // word; for a Value the server logs an error instead.
    if (!number.rest.empty() && column == ItemTable::kValue) {
      // A Value evaluates what follows its digits as a name.
      Add(column, what + " is read as " + std::to_string(number.value) +
                      ": the server takes what follows the digits for a name and " +
                      (hex_letters ? std::string("logs \"Undefined symbol ''\" over and over, "
                                                 "then \"Deadlock detected while parsing\"")
                                   : "logs \"Undefined symbol " + Quoted(number.rest) + "\"") +
                      "; write " +
                      (hex_letters ? "0" + std::string(value) + " for the hex number"
                                   : std::string("the number alone")));
      return false;
    }
    // For "140a" the message says decimal 140 (0x8c), not 0x140a, and advises 0140a.
    if (hex_letters) {
      Add(column, what + " starts with " + std::string(1, value.front()) +
                      " but holds a hex letter: the server reads it as decimal " +
                      std::to_string(number.value) + " (" + Hex(number.value) + "), not 0x" +
                      std::string(value) + ", dropping the rest without a word; write 0" +
                      std::string(value) + " for the hex number");
      return false;
    }
    if (!number.rest.empty()) {
      Add(column, what + " is read as " + std::to_string(number.value) +
                      ": the server drops what follows the digits without a "
                      "word; write the number alone");
      return false;
    }
    // An Armour of "1.5" is read as 15. Weight is left out because there a point has a meaning,
    // tenths of a stone, which CheckWeight judges.
    if (number.points > 0 && column != ItemTable::kWeight) {
      Add(column, what + " is read as " + std::to_string(number.value) +
                      ": the server skips the \".\" and joins the digits "
                      "without a word; write a whole number");
      return false;
    }
    return true;
  }

  void CheckNumber(int column, std::string_view value) {
    const ServerNumber number = ReadServerNumber(value);
    const std::string what = Described(column, value);
    // An empty cell does not get this far, but one that begins with "//" does, since the cut
    // leaves nothing before the comment.
    if (number.kind == Kind::kEmpty) {
      Add(column, what + " is no number: the server reads 0; write a number");
      return;
    }
    if (number.kind == Kind::kName) {
      // Any name the shard knows is accepted, whatever its sort. Its value is not looked up, so no
      // range check applies to it.
      if (shard_ != nullptr && shard_->Find(value) != nullptr) return;
      const std::string symbol = "\"Undefined symbol " + Quoted(value) + "\"";
      // An undefined name reads 0 in each of these columns, but only on Layer does that break the
      // set, because the set functions test the piece on that layer.
      Add(column,
          what +
              (shard_ != nullptr ? " is no number and no name the shard defines: the "
                                   "server logs " +
                                       symbol + " and reads 0"
                                 : " is no number: unless the shard defines the name, "
                                   "the server logs " +
                                       symbol + " and reads 0") +
              (column == ItemTable::kLayer ? ", so the piece cannot be worn while the set "
                                             "functions test it on that layer; write a layer 1 "
                                             "to 24, or nothing for a piece that is only carried"
                                           : "; write a number"),
          column == ItemTable::kLayer ? Finding::Severity::kBreaksSet
                                      : Finding::Severity::kWarning);
      Undefined(value, NameSort::kDefName);
      return;
    }
    if (!CheckDigits(column, value, number)) return;
    // Adds a warning without stopping the range check: a Layer of "014" is reported as reading 20
    // and is then judged as layer 20.
    CheckLeadingZero(column, value, number);
    switch (column) {
      case ItemTable::kLayer:
        CheckLayer(value, number);
        break;
      case ItemTable::kWeight:
        CheckWeight(value, number);
        break;
      case ItemTable::kValue:
        CheckValue(value, number);
        break;
      default:
        CheckSixteenBits(column, value, number);
        break;
    }
  }

  // Decimal digits after a leading 0 read as hex where the number is
  // usually written in decimal: 014 is layer 20, an Armour of 030 is 48;
  // 07 reads 7 either way. IDs and colours are written in hex on purpose.
  void CheckLeadingZero(int column, std::string_view value, const ServerNumber& number) {
    if (column == ItemTable::kId || column == ItemTable::kColour) return;
    // The upper length leaves at most 17 digits after the 0, which keeps the decimal sum below far
    // from overflowing 64 bits.
    if (number.kind != Kind::kHex || value.size() < 2 || value.size() > 18 ||
        value.front() != '0') {
      return;
    }
    std::int64_t decimal = 0;
    for (const char c : value) {
      if (c < '0' || c > '9') return;
      decimal = decimal * 10 + (c - '0');
    }
    // The readings agree when only the last digit is not 0, as in 07, and then there is nothing to
    // warn about. For 030 they are 48 and 30.
    if (decimal == number.value) return;
    Add(column, Described(column, value) + " starts with 0, so the server reads it as hex: " +
                    std::to_string(number.value) + ", not " + std::to_string(decimal) +
                    ", without a word; write " + std::to_string(decimal) + " if " +
                    std::to_string(decimal) + " is meant");
  }

  void CheckLayer(std::string_view value, const ServerNumber& number) {
    constexpr int kColumn = ItemTable::kLayer;
    constexpr std::string_view kInstead =
        "; write the piece's equipment layer, 1 to 24 but 11, 15, 16 and 21, "
        "or nothing for a piece that is only carried";
    // Handled apart from the other layers because it breaks the set: "00" reads 0, yet the piece
    // is still tested as worn there, which can never hold.
    if (number.value == 0 && !number.too_large) {
      Add(kColumn,
          Described(kColumn, value) +
              " reads 0, no layer, but the set functions test the "
              "piece as worn on it, so the set never completes; write "
              "0 or nothing for a piece that is only carried",
          Finding::Severity::kBreaksSet);
      return;
    }
    // An empty text means the layer is fine. For a number too large to hold, the value says
    // nothing, so the next line asks with -1, an impossible layer, to get wording that fits.
    std::string_view problem = LayerProblem(number.value);
    if (number.too_large) problem = LayerProblem(-1);
    if (problem.empty()) return;
    Add(kColumn, "Layer " + std::string(value) + " " + std::string(problem) + std::string(kInstead),
        (LayerLeavesPieceInPack(number.value) || number.value == 31) && !number.too_large
            ? Finding::Severity::kBreaksSet
            : Finding::Severity::kWarning);
  }

  void CheckWeight(std::string_view value, const ServerNumber& number) {
    constexpr int kColumn = ItemTable::kWeight;
    const std::string what = Described(kColumn, value);
    // Without a point the server counts stones, with one tenths of a stone.
    const bool tenths_written = number.points > 0;
    // Everything below works in tenths of a stone: "2" becomes 20, while "1.5" has already been
    // joined to 15 and is taken as it is.
    const std::int64_t tenths = tenths_written ? number.value : number.value * 10;
    // The remainder of a negative number is negative in C++, so 65536 is added and the remainder
    // taken again: -1 stone is -10 tenths, stored as 65526, shown as 6552.6.
    if (number.value < 0) {
      Add(kColumn, what +
                       " is negative: the server stores tenths of a stone "
                       "without sign, so it becomes " +
                       Stones(((tenths % 65536) + 65536) % 65536) + " stones; write 0 or more");
      return;
    }
    // The limit is on tenths: 7000 stones are 70000 tenths, which leave 4464 and show as 446.4
    // stones.
    if (number.too_large || tenths > kMax16) {
      Add(kColumn, what +
                       " is more than the 6553.5 stones the server stores: "
                       "it wraps around to " +
                       Stones(number.too_large ? 0 : tenths % 65536) +
                       " stones; write at most 6553");
      return;
    }
    // Only one point with one digit after it reads as meant. "1.55" joins to 155 tenths, so it
    // weighs 15.5 stones.
    if (tenths_written && (number.points > 1 || number.digits_after_point != 1)) {
      Add(kColumn, what + " is read as " + Stones(tenths) +
                       " stones: the server joins the digits around the "
                       "\".\" as tenths of a stone; write whole stones or "
                       "one digit after the point, as in 1.5");
      return;
    }
    // This weight fits 16 bits and so passes the limit above, but has a special meaning. Whole
    // stones give multiples of ten, so it takes a written point, as in 6553.5.
    if (tenths == kMax16) {
      Add(kColumn, what +
                       " is 65535 tenths of a stone, which the server reads "
                       "as \"cannot be moved\"; write at most 6553 unless "
                       "the item should not move");
      return;
    }
    // A character carries 40 stones and 3.5 for each point of strength.
    constexpr std::int64_t kCarriedAtStrength100 = 3900;
    // An empty Layer marks a piece that is only carried. Just such a piece must stay in the pack
    // to count, so worn pieces are not held to this weight; exactly 390 stones still pass.
    const bool carried = row_.values[static_cast<std::size_t>(ItemTable::kLayer)].empty();
    if (carried && tenths > kCarriedAtStrength100) {
      Add(kColumn, what +
                       " is more than a character of strength 100 can carry (390 stones): "
                       "the giver stone puts the piece at the feet of such a character, "
                       "not in the pack, and there it does not count for the set, unless "
                       "a game master's GM mode is on; make the piece lighter");
    }
  }

  void CheckValue(std::string_view value, const ServerNumber& number) {
    if (number.kind != Kind::kDecimal) return;  // hex is read as 32 bits
    // too_large is tested first, as the value of such a number cannot be relied on for the
    // comparison.
    if (!number.too_large && number.value >= -kMaxSigned32 - 1 && number.value <= kMaxSigned32) {
      return;  // a negative value is the server's floating price
    }
    std::string becomes = "wraps around";
    if (!number.too_large) {
      // The casts keep the low 32 bits and read them as signed: 3000000000 becomes -1294967296,
      // which the message then calls a floating price.
      const auto wrapped = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(static_cast<std::uint64_t>(number.value)));
      becomes = "becomes " + std::to_string(wrapped) +
                (wrapped < 0 ? ", which the server takes for a floating price" : "");
    }
    Add(ItemTable::kValue, Described(ItemTable::kValue, value) +
                               " is outside -2147483648 to 2147483647, the server's signed 32-bit "
                               "value: it " +
                               becomes + "; write at most 2147483647");
  }

  // Serves Armour, Damage, Hitpoints and Colour. A negative number wraps as in CheckWeight, so -1
  // reads 65535, and 70000 reads 4464.
  void CheckSixteenBits(int column, std::string_view value, const ServerNumber& number) {
    const std::string what = Described(column, value);
    if (number.value < 0) {
      Add(column, what +
                      " is negative: the server stores 16 bits without "
                      "sign, so it reads " +
                      std::to_string(((number.value % 65536) + 65536) % 65536) +
                      "; write 0 to 65535");
    } else if (number.too_large || number.value > kMax16) {
      Add(column, what +
                      " is more than 65535, the most the server stores in "
                      "16 bits: it reads " +
                      (number.too_large ? std::string("another number")
                                        : std::to_string(number.value % 65536)) +
                      "; write 0 to 65535");
    }
  }

  void CheckHitpointsType() {
    std::string type = row_.values[ItemTable::kType];
    // An empty Type stands for t_normal, so Hitpoints beside an empty Type are judged by that
    // type.
    if (type.empty()) type = "t_normal";
    // A type that is not built in passes, since nothing here tells whether the shard's own type
    // has hitpoints.
    if (!IsBuiltinType(type) || TypeHasHitpoints(type)) return;
    Add(ItemTable::kHitpoints,
        "Hitpoints on an item of Type " + type +
            ": the server logs \"Item:Hitpoints assigned for non-weapon ...\" "
            "when the item is made; give it an armour or weapon type such as "
            "t_armor, or leave Hitpoints empty");
  }

  const WrittenRow& row_;
  const ShardNames* shard_;
  const std::vector<std::string>& own_items_;
  // Filled in column order, and within a column in the order of the checks. Undefined writes to
  // the last element, so entries must only be added at the end.
  std::vector<ColumnFinding> findings_;
};

}  // namespace

// Gives the opening words most messages share, such as Weight '1.5'. The value is quoted as passed
// in, so a caller that has cut a comment quotes the shorter text.
std::string Described(int column, std::string_view value) {
  return Title(column) + " " + Quoted(value);
}

// The checker lives only for this call, so the references it keeps to the row and the own items
// need to last no longer than that. An empty result means that none of these checks objected.
std::vector<ColumnFinding> CheckWrittenRow(const WrittenRow& row, const ShardNames* shard,
                                           const std::vector<std::string>& own_items) {
  return RowChecker(row, shard, own_items).Run();
}

}  // namespace setarmour
