#pragma once

// The index of what a shard's own scripts define, for pick lists,
// completion and look-up: every item definition with the keys a suit's
// rows take from it, and every type, function, event list, defined name,
// skill and character, each with its file and line. Read from the scripts'
// bytes; names are matched without regard to letter case, as the server
// matches them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace setarmour {

// Returns the lines of the definition that starts at line `line` (from 1)
// of a script's `bytes`: its header and the lines up to the next section
// or "[EOF]", at most `most`, as written; empty when the file has no such
// line.
[[nodiscard]] std::vector<std::string> DefinitionLines(std::string_view bytes, std::size_t line,
                                                       std::size_t most);

class ShardIndexReader;

class ShardIndex {
 public:
  // Where a definition stands: its file (see FileName) and its line,
  // counted from 1.
  struct Place {
    std::size_t file = 0;
    std::size_t line = 0;
  };

  // One [ITEMDEF]: the keys as written, empty where not given. Keys count
  // only before the definition's first ON= line; a key given twice keeps
  // its last value, as the server does.
  struct Item {
    std::string header;         // the header's argument: a name or a graphic
    std::string defname;        // DEFNAME=, or the header when it is a name
    std::int64_t graphic = -1;  // the header's number, else ID='s; -1: none
    std::string id;             // ID=
    std::string type;
    std::string layer;
    std::string name;
    std::string weight;
    std::string value;
    std::string armour;  // ARMOR=
    std::string category;
    std::string subsection;
    std::string description;
    Place place;
  };

  enum Kind : unsigned {
    kItem = 1,        // an item definition (see Items)
    kType = 2,        // [TYPEDEF name], an entry of [TYPEDEFS]
    kFunction = 4,    // [FUNCTION name]
    kEvents = 8,      // [EVENTS name]
    kDefName = 16,    // an entry of a [DEFNAME ...] section
    kSkill = 32,      // KEY= and DEFNAME= of a [SKILL]
    kCharacter = 64,  // [CHARDEF name], DEFNAME= of a character
  };

  // A definition other than an item's.
  struct Entry {
    Kind kind = kType;
    std::string name;
    // What follows the name: a [DEFNAME] or [TYPEDEFS] entry's value
    // (a colour's number), a skill's number; empty otherwise.
    std::string value;
    Place place;
  };

  // One definition of a name: an item (index into Items) or an entry
  // (index into Entries).
  struct Definition {
    Kind kind = kItem;
    std::size_t index = 0;
  };

  // Adds what one script file defines, `file` naming it. The text is read
  // as the server reads it (see ScriptLines); "[EOF]" ends the file. Bad
  // input is skipped, never refused.
  void AddScript(std::string_view bytes, std::string_view file);

  [[nodiscard]] const std::vector<Item>& Items() const { return items_; }
  [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }

  // Returns every definition of `name`, letter case aside, in the order
  // read; empty when the shard does not define it.
  [[nodiscard]] std::vector<Definition> Find(std::string_view name) const;

  // Returns the first item definition named `name`, or null.
  [[nodiscard]] const Item* FindItem(std::string_view name) const;

  // Returns the graphic `item` shows: its own, or that of the item its ID=
  // names, followed through at most 16 names; -1 when none is found.
  [[nodiscard]] std::int64_t GraphicOf(const Item& item) const;

  // Returns the place of a definition.
  [[nodiscard]] const Place& PlaceOf(const Definition& definition) const;

  // Returns the name of the file numbered `file`, as handed to AddScript.
  [[nodiscard]] const std::string& FileName(std::size_t file) const { return files_[file]; }
  [[nodiscard]] std::size_t FileCount() const { return files_.size(); }

  // Returns "file:line".
  [[nodiscard]] std::string Where(const Place& place) const;

 private:
  friend class ShardIndexReader;
  void AddName(std::string_view name, Kind kind, std::size_t index);
  void AddEntry(Kind kind, std::string_view name, std::string_view value, std::size_t line);

  std::vector<std::string> files_;
  std::vector<Item> items_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::vector<Definition>> names_;  // by upper-cased name
};

}  // namespace setarmour
