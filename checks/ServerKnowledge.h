#pragma once

// What the Sphere server knows without any of the shard's scripts: how it
// reads a value as a number, its built-in item types, its equipment layers
// and the limits of its script reader.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace setarmour {

// The longest script line the server reads whole; at one character more it
// stops reading the script, and every script listed after it.
inline constexpr std::size_t kMaxScriptLine = 4095;
// The longest definition name the server resolves.
inline constexpr std::size_t kMaxDefinitionName = 128;
// The graphics an item's ID may name.
inline constexpr std::int64_t kMaxGraphic = 0x11FFE;

// A value as the server reads it.
struct ServerNumber {
  enum class Kind {
    kEmpty,    // nothing (or only a sign)
    kHex,      // starts with 0, but not "0.": hex digits
    kDecimal,  // starts with another digit, or "0."
    kName,     // starts with no digit: a definition name or an expression
  };
  Kind kind = Kind::kEmpty;
  // The value read, sign applied. Hex: up to 8 digits as a signed 32-bit
  // number. Decimal: the digits with every "." skipped, saturated at
  // kTooLarge.
  std::int64_t value = 0;
  // Hex with more than 8 significant digits, or decimal of kTooLarge or more.
  bool too_large = false;
  // Decimal: how many "." were skipped, and the digits after the first one.
  int points = 0;
  int digits_after_point = 0;
  // What follows the number. After hex the server reads it as a name
  // ("0x10" logs "Undefined symbol 'x10'"); after decimal it is dropped
  // without a word ("140a" is 140).
  std::string_view rest;

  static constexpr std::int64_t kTooLarge = std::int64_t{1} << 40;
};

// Returns what the server does with a script line of `length` characters,
// more than kMaxScriptLine: "4100 characters, longer than the 4095 the
// server reads in one line: it stops reading the script there ..., so the
// rest of it and every script of the shard loaded after it do not load".
[[nodiscard]] std::string TooLongLine(std::size_t length);

// Returns how the server reads `text` (blanks already removed): an optional
// leading "-", then a number or a name.
//   "0140a" -> hex 0x140a;  "140a" -> decimal 140, rest "a";
//   "1.5.5" -> decimal 155, 2 points;  "0x10" -> hex 0, rest "x10";
//   "eed" -> name;  "-1" -> decimal -1;  "" and "-" -> empty
[[nodiscard]] ServerNumber ReadServerNumber(std::string_view text);

// Returns true for a, b, c, d, e, f in either case.
[[nodiscard]] bool IsHexLetter(char c);

// Returns true for ASCII letters, digits and "_", the characters of a
// definition name.
[[nodiscard]] bool IsDefinitionNameChar(char c);

// Returns true when `name` is one of the server's built-in item types,
// letter case aside: true for "t_armor" and "T_Normal", false for
// "t_armorr" and "".
[[nodiscard]] bool IsBuiltinType(std::string_view name);

// Returns the server's built-in item types, in lower case and byte order.
[[nodiscard]] std::span<const std::string_view> BuiltinTypes();

// Returns the name of equipment layer `layer` (0 to 24) as the server's
// source names it, in lower case with blanks ("helm", "half apron"; 0 is
// "carried"), or empty for any other layer.
[[nodiscard]] std::string_view LayerName(std::int64_t layer);

// Returns true when the built-in type `name` carries hit points: clothing,
// armour, shields, weapons other than arrows and bolts, and wands.
[[nodiscard]] bool TypeHasHitpoints(std::string_view name);

// Returns true for the layers where the server leaves a piece in the pack
// without a word when it is equipped: hair 11, beard 16, the backpack 21
// and the internal 25, 29, 30, 54, 81 and 82.
[[nodiscard]] bool LayerLeavesPieceInPack(std::int64_t layer);

// Returns why an item cannot be worn as armour on `layer`, in the server's
// terms, or empty for an equipment layer (1 to 24 but 11, 15, 16 and 21)
// and for 0 (carried, not worn).
//   21 -> "is the backpack: ...";  40 -> "is one of the server's internal
//   layers ...";  6 -> ""
[[nodiscard]] std::string_view LayerProblem(std::int64_t layer);

}  // namespace setarmour
