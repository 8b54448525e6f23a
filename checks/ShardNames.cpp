#include "checks/ShardNames.h"

#include "checks/ServerKnowledge.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimView(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::size_t end = text.size();
  while (end > start && IsBlank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(text[i]) != upper[i]) return false;
  }
  return true;
}

// The first word of `text`: up to a blank or "=".
std::string_view FirstWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != '=') ++end;
  return text.substr(0, end);
}

// The key of a definition's line, "KEY=value" or "KEY value", and its value.
struct KeyLine {
  std::string_view key;
  std::string_view value;
};

KeyLine SplitKeyLine(std::string_view line) {
  const std::string_view key = FirstWord(line);
  std::string_view value = TrimView(line.substr(key.size()));
  if (!value.empty() && value.front() == '=') value = TrimView(value.substr(1));
  return {key, value};
}

// What the lines after a section header define.
enum class Section {
  kNone,        // nothing (functions, unknown sections, before the first)
  kItem,        // an item definition: DEFNAME= names the item
  kSkill,       // a skill: KEY= names it too, as a character's property
  kDefinition,  // another definition: DEFNAME= names something else
  kTypeList,    // [TYPEDEFS]: one type per line
  kNameList,    // [DEFNAME ...]: one name per line
};

}  // namespace

void ShardNames::AddScript(std::string_view bytes, std::string_view file) {
  files_.emplace_back(file);
  Section section = Section::kNone;
  bool keys_open = false;  // a definition's keys end at its first ON= line
  std::size_t line_number = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end;
    if (pos < bytes.size()) {
      const bool crlf = bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
      pos += crlf ? 2 : 1;
    }
    ++line_number;

    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    line = TrimView(line);
    if (line.empty()) continue;

    if (line.front() == '[') {
      std::string_view inside = line.substr(1);
      const std::size_t close = inside.find(']');
      if (close != std::string_view::npos) inside = inside.substr(0, close);
      inside = TrimView(inside);
      const std::string_view keyword = FirstWord(inside);
      const std::string_view argument = FirstWord(TrimView(inside.substr(keyword.size())));
      section = Section::kNone;
      keys_open = true;
      if (EqualsUpper(keyword, "EOF")) return;
      if (EqualsUpper(keyword, "ITEMDEF")) {
        section = Section::kItem;
        const ServerNumber number = ReadServerNumber(argument);
        if (number.kind == ServerNumber::Kind::kName) {
          Add(argument, kItem, line_number);
        } else if (number.kind != ServerNumber::Kind::kEmpty) {
          AddGraphic(number.value);
        }
      } else if (EqualsUpper(keyword, "TYPEDEF")) {
        section = Section::kDefinition;
        Add(argument, kType, line_number);
      } else if (EqualsUpper(keyword, "TYPEDEFS")) {
        section = Section::kTypeList;
      } else if (EqualsUpper(keyword, "DEFNAME")) {
        section = Section::kNameList;
      } else if (EqualsUpper(keyword, "EVENTS")) {
        section = Section::kDefinition;
        Add(argument, kOther, line_number);
      } else if (EqualsUpper(keyword, "SKILL")) {
        section = Section::kSkill;
      } else if (EqualsUpper(keyword, "FUNCTION")) {
        Add(argument, kFunction, line_number);
      } else if (EqualsUpper(keyword, "CHARDEF")) {
        section = Section::kDefinition;
        if (ReadServerNumber(argument).kind == ServerNumber::Kind::kName) {
          Add(argument, kOther, line_number);
        }
      } else if (!argument.empty()) {
        section = Section::kDefinition;
      }
      continue;
    }

    switch (section) {
      case Section::kNone:
        break;
      case Section::kItem:
      case Section::kSkill:
      case Section::kDefinition: {
        if (!keys_open) break;
        const KeyLine key = SplitKeyLine(line);
        if (EqualsUpper(key.key, "ON")) {
          keys_open = false;
        } else if (section == Section::kSkill && EqualsUpper(key.key, "KEY")) {
          Add(FirstWord(key.value), kOther, line_number);
        } else if (EqualsUpper(key.key, "DEFNAME")) {
          Add(FirstWord(key.value), section == Section::kItem ? kItem : kOther, line_number);
        }
        break;
      }
      case Section::kTypeList:
        Add(FirstWord(line), kType, line_number);
        break;
      case Section::kNameList:
        Add(FirstWord(line), kOther, line_number);
        break;
    }
  }
}

void ShardNames::Add(std::string_view name, Kind kind, std::size_t line) {
  if (name.empty()) return;
  Definition& definition = names_[UpperCase(name)];
  if (definition.count == 0) {
    definition.file = files_.size() - 1;
    definition.line = line;
  }
  definition.kinds |= kind;
  ++definition.count;
}

void ShardNames::AddGraphic(std::int64_t id) {
  if (id < 0 || id > kMaxGraphic) return;
  const auto index = static_cast<std::size_t>(id);
  if (graphics_.empty()) graphics_.resize(static_cast<std::size_t>(kMaxGraphic) + 1);
  if (!graphics_[index]) ++graphic_count_;
  graphics_[index] = true;
}

const ShardNames::Definition* ShardNames::Find(std::string_view name) const {
  const auto found = names_.find(UpperCase(name));
  return found == names_.end() ? nullptr : &found->second;
}

bool ShardNames::Defines(std::string_view name, unsigned kinds) const {
  const Definition* definition = Find(name);
  return definition != nullptr && (definition->kinds & kinds) != 0;
}

bool ShardNames::DefinesGraphic(std::int64_t id) const {
  return id >= 0 && static_cast<std::size_t>(id) < graphics_.size() &&
         graphics_[static_cast<std::size_t>(id)];
}

std::string ShardNames::Where(const Definition& definition) const {
  return files_[definition.file] + ":" + std::to_string(definition.line);
}

}  // namespace setarmour
