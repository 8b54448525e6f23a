/*
 * Turns one fuzz input into arguments for the toolkit's text operations and compares the results
 * with the reference. CheckToolkit decodes the bytes through a ByteReader, whose position moves
 * with each read, then hands the text to CheckFields, CheckCharacters and CheckLines. Those call
 * the engine by plain name and the reference through ref::, and report to one shared Checker. It
 * keeps the first difference as a message, and an empty message means that the engine and the
 * reference agreed.
 */
#include <array>
#include <cstdint>

#include "fuzz/Properties.h"
#include "fuzz/Reference.h"
#include "toolkit/Fields.h"
#include "toolkit/LineBlocks.h"

namespace setarmour::fuzz {

namespace {

// Input layout: separator, second character, flags, field number (2 bytes,
// little-endian), start position (2 bytes), field limit; then either one
// byte choosing a pair of the reader's markers (flag 2) or two markers of
// their own, each a length byte (mod 16) and its bytes; then a key, a length
// byte and its bytes; the rest is the text. Flags 0xF1 all set repeat the
// text to more than 131070 bytes, so that field numbers and counts reach
// their 16-bit limit; such a text goes only through the operations that
// take field numbers or positions, at the given separator, as the big texts
// cost far more than the rest.
class ByteReader {
 public:
  // Only a view is kept, and Take returns views into the same bytes, so the input must outlive the
  // reader and whatever was taken from it.
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  char Next() {
    // Reading past the end gives zero bytes, so an input of any length decodes: missing numbers
    // become 0 and missing texts empty.
    if (at_ == bytes_.size()) return '\0';
    return bytes_[at_++];
  }
  unsigned NextByte() { return static_cast<unsigned char>(Next()); }
  std::uint16_t NextNumber() {
    // The low byte is read in a statement of its own because the operands of | have no fixed order
    // of evaluation. The bytes 0x34 0x12 give 0x1234.
    const unsigned low = NextByte();
    return static_cast<std::uint16_t>(low | NextByte() << 8);
  }
  std::string_view Take(std::size_t size) {
    const std::string_view part = bytes_.substr(at_, size);
    // Moves on by what was really taken, which is less than asked for near the end, so at_ never
    // passes the size and substr cannot throw.
    at_ += part.size();
    return part;
  }
  std::string_view Rest() { return Take(bytes_.size()); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

constexpr std::array<std::array<std::string_view, 2>, 7> kReaderMarkers = {{
    {"[#Settings]", "[#Settings End]"},
    {"[#Items]", "[#Items End]"},
    {"[#Memo1]", "[#Memo1 End]"},
    {"[#Memo2]", "[#Memo2 End]"},
    {"[#Memo3]", "[#Memo3 End]"},
    {"[#Memo4]", "[#Memo4 End]"},
    {"[#Memo5]", "[#Memo5 End]"},
}};

// The texts of the definition's CountFields loop are kept small: it reads
// the text once per field.
constexpr std::size_t kDefinitionLimit = 512;
// A one-character field and its separator take two bytes, so the unit "a," repeated past this size
// gives more than 70000 fields, beyond the 16-bit limit of 65535.
constexpr std::size_t kRepeatedSize = 140000;
// The bit with value 2, which chooses how markers are read, is not among these, so both ways of
// reading them can occur with a repeated text.
constexpr unsigned kRepeatFlags = 0xF1;

std::string Show(std::string_view text) { return "[" + Escaped(text) + "]"; }
std::string Show(char c) { return Show(std::string_view(&c, 1)); }
// Shows at most eight lines, while the count in front covers the whole list.
std::string Show(const std::vector<std::string>& lines) {
  std::string text = std::to_string(lines.size()) + " lines";
  for (std::size_t i = 0; i < lines.size() && i < 8; ++i) {
    text += " " + Show(lines[i]);
  }
  return text;
}

class Checker {
 public:
  // Both results must have the same type T, which is why callers wrap literals and copy views into
  // strings first.
  template <typename T>
  void Expect(const T& engine, const T& reference, const std::string& call) {
    // Once a difference is stored, later ones are ignored, so the message names the earliest
    // failing call.
    if (!failure_.empty() || engine == reference) return;
    failure_ = call + " gives " + Describe(engine) + ", not " + Describe(reference);
  }
  [[nodiscard]] const std::string& Failure() const { return failure_; }

 private:
  // These overloads cover the types that Expect compares; a further type needs its own.
  static std::string Describe(const std::string& text) { return Show(text); }
  static std::string Describe(std::uint16_t n) { return std::to_string(n); }
  static std::string Describe(bool b) { return b ? "true" : "false"; }
  static std::string Describe(const std::vector<std::string>& lines) { return Show(lines); }

  std::string failure_;
};

void CheckFields(std::string_view text, char sep, std::uint16_t n, std::size_t limit,
                 Checker& check) {
  // Only the first 200 bytes go into messages, as a repeated text exceeds 140000.
  const std::string on = " of " + Show(text.substr(0, 200)) + " at " + Show(sep);
  const std::vector<std::string> fields = ref::AllFields(text, sep);

  // The cast makes n + 1 wrap to 0 when n is 65535, so the list stays within valid 16-bit field
  // numbers.
  const std::uint16_t numbers[] = {0, 1, 2, 3, 11, 12, n, static_cast<std::uint16_t>(n + 1), 65535};
  for (std::uint16_t k : numbers) {
    check.Expect(GetField(text, k, sep), ref::GetField(text, k, sep),
                 "GetField " + std::to_string(k) + on);
  }
  if (text.size() <= kDefinitionLimit) {
    check.Expect(CountFields(text, sep), ref::CountFieldsByDefinition(text, sep),
                 "CountFields" + on);
  }
  // Runs for short texts too, so there the engine's count has to match both references.
  check.Expect(CountFields(text, sep), ref::CountFieldsByRuns(text, sep), "CountFields" + on);

  std::vector<std::string> split;
  for (std::string_view field : SplitFields(text, sep, limit)) {
    split.emplace_back(field);
  }
  // The limit keeps the leading fields: with limit 2, "a,b,c" gives "a" and "b". A limit of 0
  // expects none, and SIZE_MAX expects the full list.
  std::vector<std::string> expected(
      fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(std::min(limit, fields.size())));
  check.Expect(split, expected, "SplitFields " + std::to_string(limit) + on);
}

void CheckCharacters(std::string_view text, char c, char other, std::uint16_t start,
                     Checker& check) {
  const std::string on = " of " + Show(text.substr(0, 200)) + " with " + Show(c);
  check.Expect(StripChar(text, c), ref::StripChar(text, c), "StripChar" + on);
  check.Expect(TrimChar(text, c), ref::TrimChar(text, c), "TrimChar" + on);
  // Starts 0 and 1 both mean the first character; 2 is the first that skips one.
  const std::uint16_t starts[] = {0, 1, 2, start};
  for (std::uint16_t from : starts) {
    check.Expect(CopyUntil(text, from, c), ref::CopyUntil(text, from, c),
                 "CopyUntil from " + std::to_string(from) + on);
  }
  check.Expect(ReplaceChar(text, c, other), ref::ReplaceChar(text, c, other),
               "ReplaceChar by " + Show(other) + on);
  check.Expect(UpperCase(text), ref::UpperCase(text), "UpperCase" + on);
  check.Expect(TextToBool(text), ref::TextToBool(text), "TextToBool" + on);
  check.Expect(Trim(text), ref::Trim(text), "Trim" + on);
}

void CheckLines(std::string_view text, std::string_view start_marker, std::string_view end_marker,
                std::string_view key, char sep, char comment, Checker& check) {
  const LineList lines = SplitLines(text);
  check.Expect(lines, ref::SplitLines(text), "SplitLines of " + Show(text.substr(0, 200)));
  // The checks below work on the engine's own lines, so they mean something only once the split is
  // known to agree.
  if (!check.Failure().empty()) return;

  // Lines written back with AppendLine must split into the same list, empty lines included.
  std::string joined;
  for (const std::string& line : lines) AppendLine(joined, line);
  check.Expect(SplitLines(joined), lines, "SplitLines after AppendLine");

  check.Expect(ExtractBlock(lines, start_marker, end_marker),
               ref::ExtractBlock(lines, start_marker, end_marker),
               "ExtractBlock " + Show(start_marker) + " " + Show(end_marker));
  // The reader's pairs are tried on the text whichever markers the input chose.
  for (const auto& [start, end] : kReaderMarkers) {
    check.Expect(ExtractBlock(lines, start, end), ref::ExtractBlock(lines, start, end),
                 "ExtractBlock " + Show(start));
  }

  const char seps[] = {sep, '='};
  // The blank switches comment cutting off, so each separator is tested with and without it.
  const char comments[] = {comment, ';', ' '};
  for (char s : seps) {
    for (char k : comments) {
      const std::string how = " at " + Show(s) + " comment " + Show(k);
      check.Expect(LookupKey(lines, key, s, k), ref::LookupKey(lines, key, s, k),
                   "LookupKey " + Show(key) + how);
      // A key some line really has, so that a match is tested too.
      if (!lines.empty()) {
        // Taken from the last line, so the lookup has to pass the lines before it. If an earlier
        // line has the same key, both sides must return that line's value.
        const std::string present = ref::LineKey(lines.back(), s, k);
        check.Expect(LookupKey(lines, present, s, k), ref::LookupKey(lines, present, s, k),
                     "LookupKey " + Show(present) + how);
      }
    }
  }
}

}  // namespace

std::string CheckToolkit(std::string_view bytes) {
  // The order of the reads below is the input format; changing it would give saved inputs another
  // meaning. With flag 2 clear and three zero length bytes, the text starts after 11 bytes.
  ByteReader reader(bytes);
  const char sep = reader.Next();
  const char other = reader.Next();
  const unsigned flags = reader.NextByte();
  const std::uint16_t n = reader.NextNumber();
  const std::uint16_t start = reader.NextNumber();
  const unsigned limit_byte = reader.NextByte();
  // Bytes 0 to 15 are the limit itself, and 16 or more means no limit.
  const std::size_t limit = limit_byte >= 16 ? SIZE_MAX : limit_byte;
  std::string_view start_marker;
  std::string_view end_marker;
  if (flags & 2) {
    // The remainder keeps the index inside the table: byte 9 picks index 2, the "[#Memo1]" pair.
    const auto& pair = kReaderMarkers[reader.NextByte() % kReaderMarkers.size()];
    start_marker = pair[0];
    end_marker = pair[1];
  } else {
    start_marker = reader.Take(reader.NextByte() % 16);
    end_marker = reader.Take(reader.NextByte() % 16);
  }
  const std::string_view key = reader.Take(reader.NextByte() % 16);
  std::string text(reader.Rest());
  // An empty text must not be repeated: appending it would never reach the size, and the loop
  // would not end.
  const bool repeated = (flags & kRepeatFlags) == kRepeatFlags && !text.empty();
  if (repeated) {
    // Whole copies are joined with nothing between them, so fields can merge at the seams: "a,b"
    // twice is "a,ba,b", three fields and not four.
    const std::string unit = text;
    while (text.size() <= kRepeatedSize) text += unit;
  }

  Checker check;
  check.Expect(BoolToText(true), std::string("TRUE"), "BoolToText");
  check.Expect(BoolToText(false), std::string("FALSE"), "BoolToText");
  if (repeated) {
    // Only the 16-bit numbers are at stake here.
    CheckFields(text, sep, n, limit, check);
    check.Expect(CopyUntil(text, start, sep), ref::CopyUntil(text, start, sep),
                 "CopyUntil from " + std::to_string(start));
    return check.Failure();
  }
  // The fixed characters make sure that ordinary separators are tried whatever the input's first
  // two bytes are.
  for (char c : {sep, other, ',', ' ', '.', '='}) {
    CheckFields(text, c, n, limit, check);
    CheckCharacters(text, c, other, start, check);
  }
  // The second character of the input serves here as the comment character, having been the
  // replacement in CheckCharacters.
  CheckLines(text, start_marker, end_marker, key, sep, other, check);
  return check.Failure();
}

}  // namespace setarmour::fuzz
