/*
 * Runs the five memos through one MemoReader and returns its findings by memo and line; it also
 * holds the text helpers and name lookups the reader uses. CodeOf strips a line to its code, KeyOf
 * takes the leading key from that, StepsOf splits the key at its points and StepName drops a
 * step's arguments. Name lookups ask the server's names, the suit's own names and, when the
 * context has them, the shard's. Undefined adds to the finding made last, so it has to follow the
 * matching Add.
 */
#include "checks/MemoCheck.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/MemoReader.h"
#include "checks/ServerNames.h"
#include "checks/ShardNames.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace memo {

// Control characters count as blanks. The cast keeps bytes from 0x80 on out of them where char is
// signed, as they would compare as negative.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// "_ring2" is a plain name; "2ring" and an empty text are not.
bool IsPlainName(std::string_view text) {
  if (text.empty() || IsDigit(text.front())) return false;
  return std::all_of(text.begin(), text.end(), IsNameChar);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

Code CodeOf(std::string_view line) {
  // The first "//" ends the code wherever it stands in the line.
  const std::size_t comment = line.find("//");
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = line.size();
  while (end > start && IsBlank(line[end - 1])) --end;
  // The offset counts from 0 in the full line, so columns can be given for the line as written: "
  // src.str // x" gives "src.str" and 2. The text is a view into the caller's line and must not
  // outlive it.
  return {line.substr(start, end - start), start};
}

// Inside parentheses every character belongs to the key, blanks included: "src.a(1 + 2).b 5" gives
// "src.a(1 + 2).b", and "ON=@Equip" gives "ON". A parenthesis left open takes in the rest of the
// line.
std::string_view KeyOf(std::string_view code) {
  std::size_t i = 0;
  int depth = 0;
  for (; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (depth == 0 && !IsNameChar(c) && c != '.' && c != '<' && c != '>' && c != '[' &&
               c != ']') {
      break;
    }
  }
  return code.substr(0, i);
}

std::string_view StepName(std::string_view step) {
  // Without a "(" the search gives npos, which min brings down to the full length.
  return step.substr(0, std::min(step.find('('), step.size()));
}

// A point inside parentheses does not split: "src.a(b.c).d" gives "src", "a(b.c)" and "d". Empty
// steps are kept, so an empty key still gives one step and callers can read the first without a
// test.
std::vector<std::string_view> StepsOf(std::string_view key) {
  std::vector<std::string_view> steps;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] == '(') ++depth;
    if (key[i] == ')' && depth > 0) --depth;
    if (key[i] == '.' && depth == 0) {
      steps.push_back(key.substr(start, i - start));
      start = i + 1;
    }
  }
  steps.push_back(key.substr(start));
  return steps;
}

bool IsNumberedKeyword(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && IsDigit(name[end - 1])) --end;
  // Both parts are needed: "ARGV0" passes, while "ARGV" has no digits and "12" has no word before
  // them.
  if (end == name.size() || end == 0) return false;
  const std::string head = UpperCase(name.substr(0, end));
  return head == "REF" || head == "ARGN" || head == "ARGV" || head == "ARGS" || head == "LOCAL" ||
         head == "TAG";
}

std::vector<MemoFinding> MemoReader::Run() {
  // The item's triggers in the order the definition names them.
  triggers_.emplace_back("@Create");
  Read(5);
  triggers_.emplace_back("@EQUIP");
  Read(1);
  triggers_.emplace_back("@UNEQUIP");
  Read(2);
  Read(3);
  Read(4);
  // Memo5 was read first, so the findings must be put back in memo order. The stable sort keeps
  // several findings on one line in the order they were made.
  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const MemoFinding& a, const MemoFinding& b) {
                     return std::pair(a.memo, a.line) < std::pair(b.memo, b.line);
                   });
  // Moves the findings out and leaves the trigger names filled, so a reader serves for one run
  // only.
  return std::move(findings_);
}

// An empty call means that no set function follows the memo. Read tests for that, and the text on
// what happens without the call is then not used.
Setting MemoReader::SettingOf(int memo) const {
  const std::string& key = context_.suit_key;
  switch (memo) {
    case 1:
      return {"the @Equip trigger", key + "_PieceMoved",
              "so wearing the pieces never completes the set"};
    case 2:
      return {"the @UnEquip trigger", key + "_PieceMoved",
              "so taking a piece off does not break the set: it breaks only when a "
              "piece is next put on while the set is incomplete"};
    case 3:
      return {"the link function", {}, {}};
    case 4:
      return {"the delink function", {}, {}};
    default:
      return {"the @Create trigger", {}, {}};
  }
}

void MemoReader::Add(int memo, int line, std::size_t column, std::string message,
                     Finding::Severity severity) {
  // Takes the column counted from 0 and stores it counted from 1.
  findings_.push_back({memo, line, static_cast<int>(column + 1),
                       MemoCaption(memo) + " line " + std::move(message), severity});
}

void MemoReader::Undefined(std::string_view word, std::size_t column, NameSort sort) {
  // Needs at least one finding, and fills in whichever was added last.
  MemoFinding& finding = findings_.back();
  finding.word = std::string(word);
  finding.word_column = static_cast<int>(column + 1);
  finding.sort = sort;
}

bool MemoReader::ShardDefines(std::string_view name, unsigned kinds) const {
  return context_.shard != nullptr && context_.shard->Defines(name, kinds);
}

bool MemoReader::OwnName(std::string_view name) const {
  return std::any_of(context_.own_names.begin(), context_.own_names.end(),
                     [&](const std::string& own) { return EqualsIgnoringCase(own, name); });
}

bool MemoReader::KnownName(std::string_view name) const {
  // The mask has all bits set, so a shard definition of any kind makes the name known.
  return IsServerKeyword(name) || TakesAnyName(name) || IsNumberedKeyword(name) || OwnName(name) ||
         ShardDefines(name, ~0u);
}

std::string MemoReader::UnloadedFile(std::string_view name, unsigned kinds) const {
  if (context_.shard == nullptr) return {};
  return context_.shard->UnloadedFileDefining(name, kinds);
}

std::string MemoReader::Unless(std::string_view what) const {
  // With the shard's names at hand the lookup has settled the question, so the message needs no
  // such reservation.
  if (context_.shard != nullptr) return {};
  return " (unless the shard's scripts define " + std::string(what) + ")";
}

}  // namespace memo

std::vector<MemoFinding> CheckMemoLines(const std::array<const LineList*, 5>& memos,
                                        const MemoContext& context) {
  return memo::MemoReader(memos, context).Run();
}

}  // namespace setarmour
