#include "checks/ShardNames.h"

#include "checks/ScriptLines.h"
#include "checks/ServerKnowledge.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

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
  ScriptLines lines(bytes);
  std::string_view line;
  std::size_t line_number = 0;
  while (lines.Next(line, line_number)) {
    if (line.front() == '[') {
      const auto [keyword, argument] = ReadScriptHeader(line);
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
        const ScriptKeyLine key = SplitScriptKeyLine(line);
        if (EqualsUpper(key.key, "ON")) {
          keys_open = false;
        } else if (section == Section::kSkill && EqualsUpper(key.key, "KEY")) {
          Add(FirstScriptWord(key.value), kOther, line_number);
        } else if (EqualsUpper(key.key, "DEFNAME")) {
          Add(FirstScriptWord(key.value), section == Section::kItem ? kItem : kOther, line_number);
        }
        break;
      }
      case Section::kTypeList:
        Add(FirstScriptWord(line), kType, line_number);
        break;
      case Section::kNameList:
        Add(FirstScriptWord(line), kOther, line_number);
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
