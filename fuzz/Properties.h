#pragma once

// The properties the fuzz targets check, shared with the regression test
// that replays every saved fixture through them. Each returns empty text
// when the property holds and a description of the failure otherwise.

#include <string>
#include <string_view>

namespace setarmour::fuzz {

// Arbitrary bytes opened as a saved script, generated, the text opened and
// generated again: the second text equals the first and the suit comes back
// the same. Inputs whose values or memo lines hold a block marker text,
// which the format cannot carry, are checked only for not crashing, and
// only when the server checks warn of it. The server checks of the suit,
// with the bytes also read as a shard's script, give one-line findings in
// places the window can show.
[[nodiscard]] std::string CheckOpenRoundTrip(std::string_view bytes);

// False when the suit opened from the bytes carries a marker text in a value
// or memo line, so that only the first open and generate are checked.
[[nodiscard]] bool RoundTripApplies(std::string_view bytes);

// Every toolkit operation on text, separators, field numbers, positions,
// markers and keys taken from the bytes, compared with the plain reference.
// The bytes are laid out as described in ToolkitProperty.cpp.
[[nodiscard]] std::string CheckToolkit(std::string_view bytes);

// The client readers on arbitrary bytes: a value or an error, never a
// crash, and values that hold together (counts that fit the size, images
// whose pixels fill them). For tile data the first byte picks the layout
// whose land part goes before the rest; for art and gumps the first byte
// picks a .uop package or a .mul file and its index (ClientProperty.cpp).
[[nodiscard]] std::string CheckTileData(std::string_view bytes);
[[nodiscard]] std::string CheckHues(std::string_view bytes);
[[nodiscard]] std::string CheckItemArt(std::string_view bytes);
[[nodiscard]] std::string CheckGumpArt(std::string_view bytes);

// The text with bytes outside printable ASCII shown as \xNN, for messages.
[[nodiscard]] std::string Escaped(std::string_view text);

}  // namespace setarmour::fuzz
