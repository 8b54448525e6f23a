#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/MemoReader.h"
#include "checks/ServerNames.h"
#include "checks/ServerTables.h"
#include "checks/ShardNames.h"
#include "toolkit/Fields.h"

namespace setarmour::memo {

// The first word of a line.
void MemoReader::ReadKey(int memo, int row, const Code& code, std::string_view key) {
  if (key.empty() || key.find('<') != std::string_view::npos ||
      key.find('[') != std::string_view::npos) {
    return;
  }
  const std::vector<std::string_view> steps = StepsOf(key);
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const std::string_view name = StepName(steps[s]);
    if (!IsPlainName(name)) {
      // UID.0123 and the like: a number after a reference.
      if (!name.empty() && IsDigit(name.front()) && s > 0) continue;
      return;
    }
    // The server reads an account's keys on its own terms, without a word
    // for a name it lacks.
    if (TakesAnyName(name) || EqualsIgnoringCase(name, "ACCOUNT")) return;
    const bool last = s + 1 == steps.size();
    if (!last) {
      // A reference the server knows leads on; anything else is not read
      // here.
      if (IsServerKeyword(name) || IsNumberedKeyword(name)) continue;
      return;
    }
    if (KnownName(name)) {
      if (IsDefinitionVerb(name)) ReadDefinitionArgument(memo, row, code, key, name);
      return;
    }
    const std::size_t column = code.offset + static_cast<std::size_t>(name.data() - key.data());
    const std::string unloaded = UnloadedFile(name, ~0u);
    if (!unloaded.empty()) {
      Add(memo, row, column,
          "starts with " + Quoted(key) + ": the server logs \"Undefined keyword " + Quoted(name) +
              ".\" and skips the line, as " + std::string(name) + " is " + DefinedOnlyIn(unloaded) +
              "; list " + unloaded + " in spheretables.scp");
      return;
    }
    const std::string nearest = Suggestion(name);
    Add(memo, row, column,
        "starts with " + Quoted(key) + ": the server logs \"Undefined keyword " + Quoted(name) +
            ".\"" + Unless("a function " + std::string(name)) + " and skips the line; " +
            (nearest.empty() ? std::string("write a verb, property or function the server or "
                                           "the shard defines")
                             : "write " + nearest));
    Undefined(name, column, NameSort::kKeyword);
    return;
  }
}

// The server's keyword nearest to `name`, lower-cased, or empty; a memo
// of many lines repeats its misspellings, so each is looked up once, and
// past a few hundred different ones no more are, to keep checking quick.
std::string MemoReader::Suggestion(std::string_view name) {
  constexpr std::size_t kMostLookedUp = 256;
  const std::string upper = UpperCase(name);
  auto known = suggestions_.find(upper);
  if (known != suggestions_.end()) return known->second;
  if (suggestions_.size() >= kMostLookedUp) return {};
  return suggestions_.emplace(upper, LowerCased(NearestServerKeyword(name))).first->second;
}

std::string MemoReader::LowerCased(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool MemoReader::IsDefinitionVerb(std::string_view name) {
  for (std::string_view verb : {"NEWITEM", "CONSUME", "RESTEST", "EVENTS"}) {
    if (EqualsIgnoringCase(name, verb)) return true;
  }
  return false;
}

// With the shard's names: the definition NEWITEM, CONSUME, RESTEST or
// EVENTS names, which the server evaluates.
void MemoReader::ReadDefinitionArgument(int memo, int row, const Code& code, std::string_view key,
                                        std::string_view verb) {
  std::string_view rest = code.text.substr(key.size());
  while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == '=')) {
    rest.remove_prefix(1);
  }
  ReadDefinitionName(memo, row,
                     code.offset + static_cast<std::size_t>(rest.data() - code.text.data()), rest,
                     verb);
}

// `args` as NEWITEM NAME[,...], CONSUME [N] NAME, RESTEST [N] NAME and
// EVENTS +NAME take them.
void MemoReader::ReadDefinitionName(int memo, int row, std::size_t column, std::string_view args,
                                    std::string_view verb) {
  if (context_.shard == nullptr) return;
  const char* const start = args.data();
  if (EqualsIgnoringCase(verb, "EVENTS")) {
    if (!args.empty() && (args.front() == '+' || args.front() == '-')) args.remove_prefix(1);
  } else if (!EqualsIgnoringCase(verb, "NEWITEM")) {
    std::size_t digits = 0;
    while (digits < args.size() && IsDigit(args[digits])) ++digits;
    if (digits > 0 && digits < args.size() && IsBlank(args[digits])) {
      args.remove_prefix(digits);
      while (!args.empty() && IsBlank(args.front())) args.remove_prefix(1);
    }
  }
  std::size_t end = 0;
  while (end < args.size() && IsNameChar(args[end])) ++end;
  const std::string_view name = args.substr(0, end);
  if (end < args.size() && !IsBlank(args[end]) && args[end] != ',') return;
  if (!IsPlainName(name) || name.find('_') == std::string_view::npos) return;
  if (KnownName(name)) return;
  const std::string unloaded = UnloadedFile(name, ~0u);
  if (!unloaded.empty()) {
    Add(memo, row, column + static_cast<std::size_t>(name.data() - start),
        "names " + Quoted(name) + ", " + DefinedOnlyIn(unloaded) +
            ": the server logs \"Undefined symbol " + Quoted(name) +
            " [Evaluated expression: " + Quoted(name) + "].\" and " +
            std::string(EqualsIgnoringCase(verb, "NEWITEM") ? "makes no item" : "finds none") +
            "; list " + unloaded + " in spheretables.scp");
    return;
  }
  Add(memo, row, column + static_cast<std::size_t>(name.data() - start),
      "names " + Quoted(name) +
          ", which neither the server nor the shard "
          "defines: the server logs \"Undefined symbol " +
          Quoted(name) + " [Evaluated expression: " + Quoted(name) + "].\" and " +
          std::string(EqualsIgnoringCase(verb, "NEWITEM") ? "makes no item" : "finds none") +
          "; write a definition name the shard defines");
  Undefined(name, column + static_cast<std::size_t>(name.data() - start), NameSort::kDefinition);
}

}  // namespace setarmour::memo
