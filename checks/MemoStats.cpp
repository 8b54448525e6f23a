#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/MemoReader.h"

namespace setarmour::memo {

namespace {

// A character's stat that the server reads with its modifier added but
// writes as the base alone, and the modifier a set effect writes instead.
struct BaseStat {
  std::string_view name;
  std::string_view modifier;
  std::string_view words;
};

constexpr BaseStat kBaseStats[] = {
    {"STR", "MODSTR", "strength"},
    {"DEX", "MODDEX", "dexterity"},
    {"INT", "MODINT", "intelligence"},
    {"MAXHITS", "MODMAXHITS", "maximum hit points"},
    {"MAXSTAM", "MODMAXSTAM", "maximum stamina"},
    {"MAXMANA", "MODMAXMANA", "maximum mana"},
};

const BaseStat* BaseStatNamed(std::string_view name) {
  for (const BaseStat& stat : kBaseStats) {
    if (EqualsIgnoringCase(stat.name, name)) return &stat;
  }
  return nullptr;
}

}  // namespace

// A full-set or not-full-set line that adds to or takes from a base stat
// of a character ("src.str += 5"). The server turns "KEY += N" into
// "KEY = <KEY> + N": it reads the stat with its modifiers (a curse, a
// spell) and writes the sum as the base, so a modifier active when the
// line runs becomes part of the base for good. The modifier keeps them
// apart. A key with no reference before the stat ("str += 5") is not
// read here: the set functions run on the item, not on the character.
void MemoReader::ReadBaseStatWrite(int memo, int row, const Code& code, std::string_view key) {
  const std::vector<std::string_view> steps = StepsOf(key);
  if (steps.size() < 2) return;
  const std::string_view name = steps.back();
  const BaseStat* stat = BaseStatNamed(name);
  if (stat == nullptr) return;
  const std::string_view rest = code.text.substr(key.size());
  std::size_t at = 0;
  while (at < rest.size() && IsBlank(rest[at])) ++at;
  if (at == 0 || rest.size() - at < 2 || rest[at + 1] != '=' ||
      (rest[at] != '+' && rest[at] != '-')) {
    return;
  }
  const std::string_view op = rest.substr(at, 2);
  const auto name_at = static_cast<std::size_t>(name.data() - code.text.data());
  const bool lower = name.front() >= 'a' && name.front() <= 'z';
  const std::string modifier = lower ? "mod" + LowerCased(name) : "MOD" + std::string(name);
  const std::string instead = std::string(code.text.substr(0, name_at)) + modifier +
                              std::string(code.text.substr(name_at + name.size()));
  const std::string when = memo == 3 ? "completes" : "breaks";
  Add(memo, row, code.offset + name_at,
      "changes " + Quoted(key) + " with " + Quoted(op) + ": the server reads " +
          std::string(stat->name) + " as the " + std::string(stat->words) +
          " with its modifiers (a curse, a spell) and writes the result as the base " +
          std::string(stat->words) + ", without a word, so a modifier active when the set " + when +
          " stays in the character's " + std::string(stat->words) + " for good; write " +
          Quoted(instead) + ", which changes the modifier " + std::string(stat->modifier) +
          " alone",
      Finding::Severity::kWarning);
}

}  // namespace setarmour::memo
