#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/MemoReader.h"

namespace setarmour::memo {

// "<...>" holding one name, alone or after SRC. or SERV.: the server
// resolves it or logs "Can't resolve".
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
  for (std::string_view head : {"SRC.", "SERV."}) {
    if (name.size() > head.size() && EqualsIgnoringCase(name.substr(0, head.size()), head)) {
      name.remove_prefix(head.size());
      break;
    }
  }
  // "B" is among the server's words, but no object resolves <b>.
  if (!IsPlainName(name) || (KnownName(name) && !EqualsIgnoringCase(name, "B"))) return;
  Add(memo, row, column,
      "holds " + Quoted("<" + std::string(inside) + ">") +
          ", a name neither the server nor the shard knows: the server logs "
          "\"Can't resolve <" +
          std::string(inside) + ">.\"" + Unless("the name " + std::string(name)) +
          " and reads it as nothing; write a property or function the server "
          "or the shard defines, or leave out the \"<\" and \">\"");
}

}  // namespace setarmour::memo
