/*
 * Turns script text into tables of defined names and graphics, and answers lookups on them.
 * Reading is a small state machine: a line starting with "[" picks the section, and that section
 * decides what the lines after it define, until the next header or "[EOF]". The same reader fills
 * two separate tables, one for loaded and one for unloaded scripts. The general lookups see the
 * loaded table alone, while the two that return an unloaded file see the other. Names are
 * upper-cased both when stored and when looked up, so letter case never matters.
 */
#include "checks/ShardNames.h"

#include "checks/ScriptLines.h"
#include "checks/ServerKnowledge.h"
#include "toolkit/Fields.h"

namespace setarmour {

void ShardNames::AddScript(std::string_view bytes, std::string_view file) {
  Read(loaded_, bytes, file);
}

void ShardNames::AddUnloadedScript(std::string_view bytes, std::string_view file) {
  Read(unloaded_, bytes, file);
}

void ShardNames::Read(Table& table, std::string_view bytes, std::string_view file) {
  // The file is listed before its lines are read, because Add and AddGraphic take the last entry
  // of files as the file they are reading.
  table.files.emplace_back(file);
  Section section = Section::kNone;
  bool keys_open = false;  // a definition's keys end at its first ON= line
  ScriptLines lines(bytes);
  std::string_view line;
  std::size_t line_number = 0;
  while (lines.Next(line, line_number)) {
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
  // A header without its "]" is still read, up to the end of the line. "[ITEMDEF i_helm]" gives
  // the keyword ITEMDEF and the argument i_helm.
  if (close != std::string_view::npos) inside = inside.substr(0, close);
  inside = TrimScriptText(inside);
  const std::string_view keyword = FirstScriptWord(inside);
  const std::string_view argument = FirstScriptWord(TrimScriptText(inside.substr(keyword.size())));
  // Forgotten at any header, so that an ID= line cannot give its graphic to the items of an
  // earlier section.
  table.current_items.clear();
  if (EqualsUpper(keyword, "EOF")) return Section::kEnd;
  if (EqualsUpper(keyword, "ITEMDEF")) {
    const ServerNumber number = ReadServerNumber(argument);
    if (number.kind == ServerNumber::Kind::kName) {
      Add(table, argument, kItem, line_number);
      table.current_items.push_back(UpperCase(argument));
    } else if (number.kind != ServerNumber::Kind::kEmpty) {
      // A numbered header records a graphic and no name, so current_items stays empty until a
      // DEFNAME= line of the section adds one.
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
  // An unrecognised section with an argument is taken for a definition, whose DEFNAME= still
  // counts; without an argument its lines are passed over.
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
      const ScriptKeyLine key = SplitScriptKeyLine(line);
      if (EqualsUpper(key.key, "ON")) {
        // Stays closed until the next header, so a DEFNAME= or ID= among the trigger lines is not
        // taken for a key of the definition.
        keys_open = false;
      } else if (section == Section::kSkill && EqualsUpper(key.key, "KEY")) {
        Add(table, FirstScriptWord(key.value), kOther, line_number);
      } else if (EqualsUpper(key.key, "DEFNAME")) {
        Add(table, FirstScriptWord(key.value), section == Section::kItem ? kItem : kOther,
            line_number);
        if (section == Section::kItem && !FirstScriptWord(key.value).empty()) {
          table.current_items.push_back(UpperCase(FirstScriptWord(key.value)));
        }
      } else if (section == Section::kItem && EqualsUpper(key.key, "ID")) {
        // The ID= goes to the names gathered so far, from the header and from DEFNAME= lines. A
        // name that already has one keeps it, so the first ID= wins when an item is defined twice.
        for (const std::string& name : table.current_items) {
          std::string& id = table.names[name].id;
          if (id.empty()) id = std::string(FirstScriptWord(key.value));
        }
      }
      break;
    }
    case Section::kTypeList:
      Add(table, FirstScriptWord(line), kType, line_number);
      break;
    case Section::kNameList:
      Add(table, FirstScriptWord(line), kOther, line_number);
      break;
  }
}

void ShardNames::Add(Table& table, std::string_view name, Kind kind, std::size_t line) {
  if (name.empty()) return;
  Definition& definition = table.names[UpperCase(name)];
  // The first definition fixes the place; later ones add their kind and raise the count. An item
  // redefined as a type ends with kinds 1 | 2 = 3 and count 2, still at the item's line.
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
  // Sized once, at the first graphic, with one place more than kMaxGraphic so that kMaxGraphic
  // itself is a valid index.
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
  // Follows ID= from name to name: with i_a having ID=i_b and i_b having a number, the second step
  // returns that number. The bound ends a circle such as i_a to i_b and back, which gives nothing.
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
  // The sign is tested before the cast, which would turn a negative id into a huge index. The size
  // test also covers a table without graphics, whose vector is empty.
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
