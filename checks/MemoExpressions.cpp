#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/MemoReader.h"
#include "checks/ServerNames.h"
#include "checks/ShardNames.h"
#include "toolkit/Fields.h"

namespace setarmour::memo {

// "<...>" holding one name, alone or after SRC. or SERV., or a first name
// that leads on to others: the server resolves it or logs "Can't
// resolve".
void MemoReader::ReadExpressions(int memo, int row, const Code& code) {
  const std::string_view text = code.text;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const std::size_t close = text.find('>', at + 1);
    if (close == std::string_view::npos) return;
    const std::string_view inside = text.substr(at + 1, close - at - 1);
    if (inside.find('<') != std::string_view::npos) {
      at = at + 1;
      continue;
    }
    ReadExpression(memo, row, code.offset + at, inside);
    // <src.restest 1 NAME>: the definition is evaluated too.
    const std::vector<std::string_view> steps = StepsOf(KeyOf(inside));
    const std::string_view last = StepName(steps.back());
    if (EqualsIgnoringCase(last, "RESTEST")) {
      std::string_view args = inside.substr(KeyOf(inside).size());
      while (!args.empty() && IsBlank(args.front())) args.remove_prefix(1);
      ReadDefinitionName(
          memo, row, code.offset + static_cast<std::size_t>(args.data() - text.data()), args, last);
    }
    at = close + 1;
  }
}

void MemoReader::ReadExpression(int memo, int row, std::size_t column, std::string_view inside) {
  std::string_view name = inside;
  std::string_view read_on;  // empty: the object the lines run on
  for (std::string_view head : {"SRC.", "SERV."}) {
    if (name.size() > head.size() && EqualsIgnoringCase(name.substr(0, head.size()), head)) {
      name.remove_prefix(head.size());
      read_on = head;
      break;
    }
  }
  if (ReadDefinitionValue(memo, row, column, inside, name)) return;
  // SRC is the character wherever the memos run; the set's functions
  // (Memo3, Memo4) run on the character, the triggers (Memo1, Memo2,
  // Memo5) on the item. @Create has no character as SRC.
  const bool on_character = read_on.empty() ? (memo == 3 || memo == 4) : read_on == "SRC.";
  if ((read_on.empty() || (read_on == "SRC." && memo != 5)) &&
      ReadOtherKindsName(memo, row, column, inside, name, on_character)) {
    return;
  }
  // A reference and what follows it (<src.tago.x>): the server resolves
  // the first name before it reads on, so one it does not know is "Can't
  // resolve" whatever follows.
  if (!IsPlainName(name)) {
    const std::vector<std::string_view> steps = StepsOf(name);
    if (steps.size() < 2) return;
    const std::string_view first = StepName(steps.front());
    if (first.size() != steps.front().size() || !IsPlainName(first) || KnownName(first) ||
        IsNumberedKeyword(first)) {
      return;
    }
    name = first;
  } else if (KnownName(name) && !EqualsIgnoringCase(name, "B")) {
    // "B" is among the server's words, but no object resolves <b>.
    return;
  }
  Add(memo, row, column,
      "holds " + Quoted("<" + std::string(inside) + ">") +
          ", a name neither the server nor the shard knows: the server logs "
          "\"Can't resolve <" +
          std::string(inside) + ">.\"" + Unless("the name " + std::string(name)) +
          " and reads it as nothing; write a property or function the server "
          "or the shard defines, or leave out the \"<\" and \">\"");
  Undefined(name, column + 1 + static_cast<std::size_t>(name.data() - inside.data()),
            NameSort::kKeyword);
}

// A name the server resolves only on the other kind of object, read
// alone: "Can't resolve". Returns true when `name` is such a name.
bool MemoReader::ReadOtherKindsName(int memo, int row, std::size_t column, std::string_view inside,
                                    std::string_view name, bool on_character) {
  if (!IsPlainName(name) || OwnName(name) || ShardDefines(name, ~0u)) return false;
  if (on_character ? !IsItemOnlyName(name) : !IsCharacterOnlyName(name)) return false;
  const std::string upper = UpperCase(name);
  const std::string quoted = "<" + std::string(inside) + ">";
  const std::string hint =
      on_character ? "read it on an item, such as <src.findlayer(LAYER)." + std::string(name) + ">"
                   : "write <src." + std::string(name) + "> for the character's";
  Add(memo, row, column,
      "holds " + Quoted(quoted) + ", but the server knows " + upper + " only on " +
          (on_character ? "an item" : "a character") + ", and " +
          (on_character ? "it reads this on the character" : "these lines run on the item") +
          ": the server logs \"Can't resolve " + quoted + ".\"" +
          Unless("a function " + std::string(name)) + " and reads it as nothing; " + hint);
  return true;
}

// <def.NAME> reads the value of an entry of a [DEFNAME] section; for a
// name no such section holds the server reads nothing, without a word.
// Known only with the shard's names. Returns true when `name` is such a
// read.
bool MemoReader::ReadDefinitionValue(int memo, int row, std::size_t column, std::string_view inside,
                                     std::string_view name) {
  const std::vector<std::string_view> steps = StepsOf(name);
  if (steps.size() != 2) return false;
  const std::string_view head = steps.front();
  if (!EqualsIgnoringCase(head, "DEF") && !EqualsIgnoringCase(head, "DEF0")) return false;
  const std::string_view entry = steps.back();
  if (context_.shard == nullptr || !IsPlainName(entry) || ShardDefines(entry, ShardNames::kOther)) {
    return true;
  }
  const bool zero = EqualsIgnoringCase(head, "DEF0");
  Add(memo, row, column,
      "holds " + Quoted("<" + std::string(inside) + ">") + ", but no [DEFNAME] section of the " +
          "shard holds " + std::string(entry) + ": the server reads it as " +
          (zero ? "0" : "nothing") + " without a word; write a name a [DEFNAME] section defines",
      Finding::Severity::kWarning);
  Undefined(entry, column + 1 + static_cast<std::size_t>(entry.data() - inside.data()),
            NameSort::kDefName);
  return true;
}

}  // namespace setarmour::memo
