/*
 * Reads script text into lists of items and entries and finds them by name. AddScript records the
 * file name, then a ShardIndexReader goes through the lines: OpenSection sets what the following
 * lines mean, and ReadLine acts on that state. Items go straight into items_ and the rest through
 * AddEntry, while names_ maps upper-cased names to positions in either list. Positions stay right
 * as the vectors grow, but a pointer from FindItem can go stale at the next AddScript.
 * DefinitionLines stands apart and works on raw bytes alone.
 */
#include "checks/ShardIndex.h"

#include "checks/ScriptLines.h"
#include "checks/ServerKnowledge.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// The item keys the index keeps, by upper-cased key.
struct ItemKey {
  std::string_view key;
  std::string ShardIndex::Item::*field;
};

// Adding a key here is enough for ReadItemKey to store it. DEFNAME is left out because it must
// also enter the name into names_.
constexpr ItemKey kItemKeys[] = {
    {"ID", &ShardIndex::Item::id},
    {"TYPE", &ShardIndex::Item::type},
    {"LAYER", &ShardIndex::Item::layer},
    {"NAME", &ShardIndex::Item::name},
    {"WEIGHT", &ShardIndex::Item::weight},
    {"VALUE", &ShardIndex::Item::value},
    {"ARMOR", &ShardIndex::Item::armour},
    {"CATEGORY", &ShardIndex::Item::category},
    {"SUBSECTION", &ShardIndex::Item::subsection},
    {"DESCRIPTION", &ShardIndex::Item::description},
};

// What the lines after a section header define.
enum class Section {
  kNone,        // nothing (functions, unknown sections, before the first)
  kItem,        // an item definition: its keys
  kSkill,       // a skill: KEY= and DEFNAME= name it
  kCharacter,   // a character: DEFNAME= names it
  kDefinition,  // another definition: DEFNAME= is a defined name
  kTypeList,    // [TYPEDEFS]: one type per line
  kNameList,    // [DEFNAME ...]: one name per line
};

bool IsName(std::string_view argument) {
  return ReadServerNumber(argument).kind == ServerNumber::Kind::kName;
}

}  // namespace

std::vector<std::string> DefinitionLines(std::string_view bytes, std::size_t line,
                                         std::size_t most) {
  std::vector<std::string> lines;
  std::size_t number = 0;
  std::size_t pos = 0;
  while (pos < bytes.size() && lines.size() < most) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    const std::string_view text = bytes.substr(pos, end - pos);
    pos = end;
    if (pos < bytes.size()) {
      // "\r\n" is one line break and a lone "\r" or "\n" is one as well; counting the pair as two
      // would shift every later number.
      const bool crlf = bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
      pos += crlf ? 2 : 1;
    }
    ++number;
    if (number < line) continue;
    // The next section ends the definition.
    const std::string_view code = TrimScriptText(text);
    // The starting line is exempt, since it is normally a header and would otherwise end the
    // definition at once.
    if (number > line && !code.empty() && code.front() == '[') break;
    lines.emplace_back(text);
  }
  return lines;
}

// Reads one script into the index: each section header, then the lines
// under it, each by a function of its own.
class ShardIndexReader {
 public:
  explicit ShardIndexReader(ShardIndex& index) : index_(index) {}

  void Read(std::string_view bytes) {
    ScriptLines lines(bytes);
    std::string_view line;
    std::size_t number = 0;
    while (lines.Next(line, number)) {
      // front() needs a line of at least one character, so Next must not hand out empty ones.
      if (line.front() != '[') {
        ReadLine(line, number);
      } else if (!OpenSection(ReadScriptHeader(line), number)) {
        return;
      }
    }
  }

 private:
  using Kind = ShardIndex::Kind;

  // Opens the section `header` starts; false at "[EOF]".
  bool OpenSection(const ScriptHeader& header, std::size_t number) {
    const auto [keyword, argument] = header;
    // Reset first, so that a function, or an unknown header without an argument, leaves kNone
    // behind and the lines under it are skipped instead of going to the section before.
    section_ = Section::kNone;
    keys_open_ = true;
    // Kept for the lines of a [SKILL], whose names are stored with the header's argument as their
    // value. It is a view, so the text behind it must last as long as the section.
    argument_ = argument;
    if (EqualsUpper(keyword, "EOF")) return false;
    if (EqualsUpper(keyword, "ITEMDEF")) {
      OpenItem(argument, number);
    } else if (EqualsUpper(keyword, "TYPEDEF")) {
      section_ = Section::kDefinition;
      index_.AddEntry(ShardIndex::kType, argument, {}, number);
    } else if (EqualsUpper(keyword, "TYPEDEFS")) {
      section_ = Section::kTypeList;
    } else if (EqualsUpper(keyword, "DEFNAME")) {
      section_ = Section::kNameList;
    } else if (EqualsUpper(keyword, "EVENTS")) {
      section_ = Section::kDefinition;
      index_.AddEntry(ShardIndex::kEvents, argument, {}, number);
    } else if (EqualsUpper(keyword, "SKILL")) {
      section_ = Section::kSkill;
    } else if (EqualsUpper(keyword, "FUNCTION")) {
      index_.AddEntry(ShardIndex::kFunction, argument, {}, number);
    } else if (EqualsUpper(keyword, "CHARDEF")) {
      section_ = Section::kCharacter;
      // A character headed by a number gets no entry here; a DEFNAME= line below can still name
      // it.
      if (IsName(argument)) index_.AddEntry(ShardIndex::kCharacter, argument, {}, number);
    } else if (!argument.empty()) {
      section_ = Section::kDefinition;
    }
    return true;
  }

  void OpenItem(std::string_view argument, std::size_t number) {
    // Leaves the section at kNone. ReadItemKey writes to the last item, so opening the section
    // without adding one would put these keys on the item before.
    if (argument.empty()) return;
    section_ = Section::kItem;
    ShardIndex::Item& item = index_.items_.emplace_back();
    item.header = argument;
    // AddScript has just added the file's name, so the last position in files_ is the file being
    // read.
    item.place = {index_.files_.size() - 1, number};
    const ServerNumber graphic = ReadServerNumber(argument);
    if (graphic.kind == ServerNumber::Kind::kName) {
      item.defname = argument;
      index_.AddName(argument, ShardIndex::kItem, index_.items_.size() - 1);
    } else if (graphic.value >= 0) {
      item.graphic = graphic.value;
    }
  }

  // A line under the section's header.
  void ReadLine(std::string_view line, std::size_t number) {
    // Each line of a list is an entry of its own, so ON is not special here and keys_open_ is not
    // asked.
    if (section_ == Section::kTypeList || section_ == Section::kNameList) {
      const ScriptKeyLine entry = SplitScriptKeyLine(line);
      index_.AddEntry(section_ == Section::kTypeList ? ShardIndex::kType : ShardIndex::kDefName,
                      entry.key, entry.value, number);
      return;
    }
    if (section_ == Section::kNone || !keys_open_) return;
    const ScriptKeyLine key = SplitScriptKeyLine(line);
    // Lines after the first ON= belong to triggers, where a NAME= must not change the item. Keys
    // stay closed until the next header.
    if (EqualsUpper(key.key, "ON")) {
      keys_open_ = false;
      return;
    }
    const bool defname = EqualsUpper(key.key, "DEFNAME");
    if (section_ == Section::kItem) {
      ReadItemKey(key);
    } else if (section_ == Section::kSkill) {
      // KEY= and DEFNAME= each add an entry, so a skill can be found by either name.
      if (defname || EqualsUpper(key.key, "KEY")) {
        index_.AddEntry(ShardIndex::kSkill, FirstScriptWord(key.value), argument_, number);
      }
    } else if (defname) {
      index_.AddEntry(
          section_ == Section::kCharacter ? ShardIndex::kCharacter : ShardIndex::kDefName,
          FirstScriptWord(key.value), {}, number);
    }
  }

  void ReadItemKey(const ScriptKeyLine& key) {
    ShardIndex::Item& item = index_.items_.back();
    // A later DEFNAME= replaces item.defname, but the earlier name stays in names_, so an item
    // headed by one name and given another is found under both.
    if (EqualsUpper(key.key, "DEFNAME")) {
      const std::string_view name = FirstScriptWord(key.value);
      if (name.empty()) return;
      item.defname = name;
      index_.AddName(name, ShardIndex::kItem, index_.items_.size() - 1);
      return;
    }
    for (const ItemKey& known : kItemKeys) {
      // Assigning without a test for an earlier value is what makes the last of two equal keys
      // count.
      if (EqualsUpper(key.key, known.key)) item.*known.field = key.value;
    }
    // A named definition shows the graphic its ID= gives; a numbered one
    // is its graphic.
    if (EqualsUpper(key.key, "ID") && IsName(item.header)) {
      const ServerNumber graphic = ReadServerNumber(key.value);
      const bool numbered =
          graphic.kind == ServerNumber::Kind::kHex || graphic.kind == ServerNumber::Kind::kDecimal;
      // With ID=0f52 the graphic is 3922. An ID that is a name gives -1, which also clears the
      // number of an earlier ID= line and tells GraphicOf to follow the name.
      item.graphic = numbered && graphic.value >= 0 ? graphic.value : -1;
    }
  }

  ShardIndex& index_;
  Section section_ = Section::kNone;
  bool keys_open_ = false;     // a definition's keys end at its first ON= line
  std::string_view argument_;  // the section header's argument
};

void ShardIndex::AddScript(std::string_view bytes, std::string_view file) {
  // Must come before the read, because places are stored as files_.size() - 1.
  files_.emplace_back(file);
  ShardIndexReader(*this).Read(bytes);
}

void ShardIndex::AddName(std::string_view name, Kind kind, std::size_t index) {
  names_[UpperCase(name)].push_back({kind, index});
}

void ShardIndex::AddEntry(Kind kind, std::string_view name, std::string_view value,
                          std::size_t line) {
  // A header or line without a name adds nothing, so names_ gets no empty key from here.
  if (name.empty()) return;
  entries_.push_back({kind, std::string(name), std::string(value), {files_.size() - 1, line}});
  // Runs after the push, so the position is that of the new entry.
  AddName(name, kind, entries_.size() - 1);
}

std::vector<ShardIndex::Definition> ShardIndex::Find(std::string_view name) const {
  const auto found = names_.find(UpperCase(name));
  return found == names_.end() ? std::vector<Definition>{} : found->second;
}

const ShardIndex::Item* ShardIndex::FindItem(std::string_view name) const {
  const auto found = names_.find(UpperCase(name));
  if (found == names_.end()) return nullptr;
  // The first item wins here, unlike defined colours, where the last definition counts. Entries of
  // other kinds under the same name are passed over.
  for (const Definition& definition : found->second) {
    if (definition.kind == kItem) return &items_[definition.index];
  }
  return nullptr;
}

std::int64_t ShardIndex::GraphicOf(const Item& item) const {
  const Item* at = &item;
  // Looks at the item itself and up to 16 more. If a has ID=b and b has ID=0f52, the second pass
  // returns 3922. An unknown name ends the loop with null, and a circle of several items runs out
  // of steps; both give -1.
  for (int step = 0; step <= 16 && at != nullptr; ++step) {
    if (at->graphic >= 0) return at->graphic;
    if (at->id.empty()) return -1;
    const Item* next = FindItem(FirstScriptWord(at->id));
    if (next == at) return -1;
    at = next;
  }
  return -1;
}

const ShardIndex::Place& ShardIndex::PlaceOf(const Definition& definition) const {
  // The kind decides which list the index belongs to; the same number in the other list is an
  // unrelated definition.
  return definition.kind == kItem ? items_[definition.index].place
                                  : entries_[definition.index].place;
}

std::string ShardIndex::Where(const Place& place) const {
  return files_[place.file] + ":" + std::to_string(place.line);
}

}  // namespace setarmour
