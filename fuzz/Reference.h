#pragma once

// Plain references for the text toolkit, written straight from the rules
// with no attention to speed, so that the fuzz targets can compare the
// engine's fast versions against them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setarmour::fuzz::ref {

char Upper(char c);
std::string UpperCase(std::string_view text);

// Walks the runs of non-separator characters, numbering them from 1, and
// collects run n.
std::string GetField(std::string_view text, std::uint16_t n, char sep);

// k = 1; while field k + 1 is not empty, k = k + 1; with 16-bit k, so the
// count stops at 65535 (field 0 is always empty). Quadratic: small texts.
std::uint16_t CountFieldsByDefinition(std::string_view text, char sep);

// The same count by walking the runs once, for texts too big for the
// definition.
std::uint16_t CountFieldsByRuns(std::string_view text, char sep);

// Every run of non-separator characters, in order.
std::vector<std::string> AllFields(std::string_view text, char sep);

std::string StripChar(std::string_view text, char c);
std::string TrimChar(std::string_view text, char c);
std::string CopyUntil(std::string_view text, std::uint16_t start, char stop);
std::string ReplaceChar(std::string_view text, char find, char replacement);
bool TextToBool(std::string_view text);
std::string Trim(std::string_view text);

std::vector<std::string> SplitLines(std::string_view text);
std::vector<std::string> ExtractBlock(const std::vector<std::string>& lines,
                                      std::string_view start_marker, std::string_view end_marker);
// The key of one line as LookupKey sees it (steps 1 to 3).
std::string LineKey(std::string_view line, char sep, char comment);
std::string LookupKey(const std::vector<std::string>& lines, std::string_view key, char sep,
                      char comment);

}  // namespace setarmour::fuzz::ref
