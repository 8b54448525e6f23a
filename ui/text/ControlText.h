#pragma once

// The texts the memos show for the suit's bytes, and back. The memos break
// lines with "\n"; the suit keeps memo lines as a list and the preview as
// script bytes with CR LF breaks. Characters convert by Windows-1252
// (text/Cp1252.h).

#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/LineBlocks.h"

namespace setarmour::ui {

// Returns the memo text of `lines`: each line decoded and ended by "\n", so
// that a memo holding one empty line is not an empty memo. No lines give an
// empty text.
[[nodiscard]] QString LinesText(const LineList& lines);

// Returns the preview text of script bytes: each CR LF becomes "\n"; a lone
// CR or LF stays as it is. Total: every byte decodes.
[[nodiscard]] QString PreviewText(std::string_view bytes);

// Returns the lines a memo makes of PreviewText(bytes), without that text
// being made: CR LF, a lone CR and a lone LF each end a line, except that a
// lone CR just before a line's end joins it, as the memo takes CR and then
// "\n" for one break. Always one line at least.
[[nodiscard]] std::vector<QString> PreviewLines(std::string_view bytes);

// Returns whether every CR of `bytes` starts a CR LF and every LF ends one.
[[nodiscard]] bool BreaksOnlyAtCrLf(std::string_view bytes);

// Returns the script bytes of `lines`: each line and CR LF. A memo given
// them shows LinesText(lines) when no line holds CR or LF.
[[nodiscard]] std::string MemoBytesOf(const LineList& lines);

}  // namespace setarmour::ui
