#pragma once

// Values too long to draw whole. The suit keeps every value whole; the
// grid and the one-line boxes draw only the start of a long one, since
// laying out millions of characters takes Qt's text layout seconds, and
// hundreds of millions crash it.

#include <QString>

#include <string_view>

#include "checks/ServerKnowledge.h"
#include "suit/SuitState.h"

namespace setarmour::ui {

// The most characters of one value the window draws or measures: the
// server reads script lines of up to kMaxScriptLine characters, so no more
// of a value reaches it in one line anyway, and no room is that wide.
inline constexpr auto kShownLength = static_cast<qsizetype>(kMaxScriptLine);

// Returns `text` whole when it has at most kShownLength characters,
// otherwise its first kShownLength characters (a surrogate pair is not
// split) followed by "…".
[[nodiscard]] QString ShownPart(const QString& text);

// Returns the decoded start of script bytes as ShownPart shows it, decoding
// no more than it shows.
[[nodiscard]] QString ShownBytes(std::string_view bytes);

// Returns a message or finding of script bytes as the window shows it:
// ShownBytes of the bytes with their controls escaped (EscapedText), so
// that a value from a file cannot break or hide a line of it.
[[nodiscard]] QString ShownMessage(std::string_view bytes);

// Returns the status line for a value of `length` characters held by
// `what` ("The suit name", "Row 3, column 4"): empty for a value the box
// draws whole, otherwise that the value is longer than the server reads:
//   LongValueStatus("The suit name", 5000) == "The suit name holds 5000
//   characters, more than the server reads in one line (4096); only its
//   start is shown"
[[nodiscard]] QString LongValueStatus(const QString& what, std::size_t length);

// Returns the status line for the first value of `suit` too long to draw
// whole (the suit name, category, subsection, then the item cells row by
// row), or an empty text when every value draws whole.
[[nodiscard]] QString LongValuesStatus(const SuitState& suit);

}  // namespace setarmour::ui
