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

}  // namespace

void ShardNames::AddScript(std::string_view bytes, std::string_view file) {
  Read(loaded_, bytes, file);
}

void ShardNames::AddUnloadedScript(std::string_view bytes, std::string_view file) {
  Read(unloaded_, bytes, file);
}

void ShardNames::Read(Table& table, std::string_view bytes, std::string_view file) {
  table.files.emplace_back(file);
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
      section = ReadHeader(table, line, line_number);
      if (section == Section::kEnd) return;
      keys_open = true;
    } else {
      ReadLine(table, section, keys_open, line, line_number);
    }
  }
}

ShardNames::Section ShardNames::ReadHeader(Table& table, std::string_view line,
                                           std::size_t line_number) {
  std::string_view inside = line.substr(1);
  const std::size_t close = inside.find(']');
  if (close != std::string_view::npos) inside = inside.substr(0, close);
  inside = TrimView(inside);
  const std::string_view keyword = FirstWord(inside);
  const std::string_view argument = FirstWord(TrimView(inside.substr(keyword.size())));
  table.current_items.clear();
  if (EqualsUpper(keyword, "EOF")) return Section::kEnd;
  if (EqualsUpper(keyword, "ITEMDEF")) {
    const ServerNumber number = ReadServerNumber(argument);
    if (number.kind == ServerNumber::Kind::kName) {
      Add(table, argument, kItem, line_number);
      table.current_items.push_back(UpperCase(argument));
    } else if (number.kind != ServerNumber::Kind::kEmpty) {
      AddGraphic(table, number.value);
    }
    return Section::kItem;
  }
  if (EqualsUpper(keyword, "TYPEDEF")) {
    Add(table, argument, kType, line_number);
    return Section::kDefinition;
  }
  if (EqualsUpper(keyword, "TYPEDEFS")) return Section::kTypeList;
  if (EqualsUpper(keyword, "DEFNAME")) return Section::kNameList;
  if (EqualsUpper(keyword, "EVENTS")) {
    Add(table, argument, kOther, line_number);
    return Section::kDefinition;
  }
  if (EqualsUpper(keyword, "SKILL")) return Section::kSkill;
  if (EqualsUpper(keyword, "FUNCTION")) {
    Add(table, argument, kFunction, line_number);
    return Section::kNone;
  }
  if (EqualsUpper(keyword, "CHARDEF")) {
    if (ReadServerNumber(argument).kind == ServerNumber::Kind::kName) {
      Add(table, argument, kOther, line_number);
    }
    return Section::kDefinition;
  }
  return argument.empty() ? Section::kNone : Section::kDefinition;
}

void ShardNames::ReadLine(Table& table, Section section, bool& keys_open, std::string_view line,
                          std::size_t line_number) {
  switch (section) {
    case Section::kNone:
    case Section::kEnd:
      break;
    case Section::kItem:
    case Section::kSkill:
    case Section::kDefinition: {
      if (!keys_open) break;
      const KeyLine key = SplitKeyLine(line);
      if (EqualsUpper(key.key, "ON")) {
        keys_open = false;
      } else if (section == Section::kSkill && EqualsUpper(key.key, "KEY")) {
        Add(table, FirstWord(key.value), kOther, line_number);
      } else if (EqualsUpper(key.key, "DEFNAME")) {
        Add(table, FirstWord(key.value), section == Section::kItem ? kItem : kOther, line_number);
        if (section == Section::kItem && !FirstWord(key.value).empty()) {
          table.current_items.push_back(UpperCase(FirstWord(key.value)));
        }
      } else if (section == Section::kItem && EqualsUpper(key.key, "ID")) {
        for (const std::string& name : table.current_items) {
          std::string& id = table.names[name].id;
          if (id.empty()) id = std::string(FirstWord(key.value));
        }
      }
      break;
    }
    case Section::kTypeList:
      Add(table, FirstWord(line), kType, line_number);
      break;
    case Section::kNameList:
      Add(table, FirstWord(line), kOther, line_number);
      break;
  }
}

void ShardNames::Add(Table& table, std::string_view name, Kind kind, std::size_t line) {
  if (name.empty()) return;
  Definition& definition = table.names[UpperCase(name)];
  if (definition.count == 0) {
    definition.file = table.files.size() - 1;
    definition.line = line;
  }
  definition.kinds |= kind;
  ++definition.count;
}

void ShardNames::AddGraphic(Table& table, std::int64_t id) {
  if (id < 0 || id > kMaxGraphic) return;
  const auto index = static_cast<std::size_t>(id);
  if (table.graphics.empty()) table.graphics.resize(static_cast<std::size_t>(kMaxGraphic) + 1);
  if (table.graphics[index]) return;
  table.graphics[index] = true;
  ++table.graphic_count;
  if (table.keeps_graphic_files) table.graphic_files.emplace(id, table.files.size() - 1);
}

const ShardNames::Definition* ShardNames::Find(std::string_view name) const {
  const auto found = loaded_.names.find(UpperCase(name));
  return found == loaded_.names.end() ? nullptr : &found->second;
}

bool ShardNames::Defines(std::string_view name, unsigned kinds) const {
  const Definition* definition = Find(name);
  return definition != nullptr && (definition->kinds & kinds) != 0;
}

std::optional<std::int64_t> ShardNames::GraphicOf(std::string_view name) const {
  std::string at(name);
  for (int step = 0; step < 8; ++step) {
    const Definition* definition = Find(at);
    if (definition == nullptr || definition->id.empty()) return std::nullopt;
    const ServerNumber number = ReadServerNumber(definition->id);
    if (number.kind == ServerNumber::Kind::kHex || number.kind == ServerNumber::Kind::kDecimal) {
      return number.value;
    }
    if (number.kind != ServerNumber::Kind::kName) return std::nullopt;
    at = definition->id;
  }
  return std::nullopt;
}

bool ShardNames::DefinesGraphic(std::int64_t id) const {
  return id >= 0 && static_cast<std::size_t>(id) < loaded_.graphics.size() &&
         loaded_.graphics[static_cast<std::size_t>(id)];
}

std::string ShardNames::Where(const Definition& definition) const {
  return loaded_.files[definition.file] + ":" + std::to_string(definition.line);
}

std::string ShardNames::UnloadedFileDefining(std::string_view name, unsigned kinds) const {
  const auto found = unloaded_.names.find(UpperCase(name));
  if (found == unloaded_.names.end() || (found->second.kinds & kinds) == 0) return {};
  return unloaded_.files[found->second.file];
}

std::string ShardNames::UnloadedFileDefiningGraphic(std::int64_t id) const {
  const auto found = unloaded_.graphic_files.find(id);
  return found == unloaded_.graphic_files.end() ? std::string() : unloaded_.files[found->second];
}

}  // namespace setarmour
