#pragma once

// The names a shard's own scripts define: item definitions by name and by
// graphic, types, functions and the other defined names, read from the
// scripts' bytes. Names are matched without regard to letter case, as the
// server matches them. The scripts the server loads are added in the order
// it loads them; those of the shard's folder it does not load are kept
// apart, so that a name defined only there can be told.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace setarmour {

class ShardNames {
 public:
  // What a name was defined as; a name defined twice may be both.
  enum Kind : unsigned {
    kItem = 1,      // [ITEMDEF name], DEFNAME= in an item definition
    kType = 2,      // [TYPEDEF name], an entry of [TYPEDEFS]
    kFunction = 4,  // [FUNCTION name]
    kOther = 8,     // [CHARDEF name], DEFNAME= elsewhere, [DEFNAME] entries,
                    // KEY= of a [SKILL], [EVENTS name]
  };

  struct Definition {
    unsigned kinds = 0;     // every Kind the name was defined as
    std::size_t file = 0;   // the first definition: its file (see File)
    std::size_t line = 0;   // and its line, counted from 1
    std::size_t count = 0;  // how many times the name is defined
    // For an item: the ID= of its first definition that has one, as
    // written; empty without one.
    std::string id;
  };

  // Adds what one script file defines, `file` naming it in Where. The text
  // is read as the server reads it: lines break at CR LF, CR or LF, "//"
  // starts a comment, a line starting with "[" (after blanks) opens a
  // section, and "[EOF]" ends the file. A definition's DEFNAME= counts only
  // before its first ON= line. Bad input is skipped, never refused.
  void AddScript(std::string_view bytes, std::string_view file);

  // Adds what a script file of the shard's folder that the server does not
  // load defines, read as AddScript reads it; none of its names count as
  // defined.
  void AddUnloadedScript(std::string_view bytes, std::string_view file);

  // Records that the script being checked loads here, after the scripts
  // added so far.
  void MarkCheckedScript() { checked_at_ = loaded_.files.size(); }

  // Returns true when the definition's file loads before the script being
  // checked; false when it loads after it, or the checked script's place
  // is not known (it is not loaded).
  [[nodiscard]] bool LoadsBeforeCheckedScript(const Definition& definition) const {
    return checked_at_ != kNotMarked && definition.file < checked_at_;
  }
  [[nodiscard]] bool CheckedScriptLoads() const { return checked_at_ != kNotMarked; }

  // Returns the definition of `name`, letter case aside, or null.
  [[nodiscard]] const Definition* Find(std::string_view name) const;

  // Returns true when `name` is defined as any of `kinds`.
  [[nodiscard]] bool Defines(std::string_view name, unsigned kinds) const;

  // Returns the graphic the item definition `name` shows: its ID= when a
  // number, or the graphic of the definition its ID= names, up to 8 steps;
  // nothing for a name with no ID= that leads to a number.
  [[nodiscard]] std::optional<std::int64_t> GraphicOf(std::string_view name) const;

  // Returns true when some [ITEMDEF 0hex] defines the graphic `id`.
  [[nodiscard]] bool DefinesGraphic(std::int64_t id) const;

  // Returns "file:line" of the definition, and its file alone.
  [[nodiscard]] std::string Where(const Definition& definition) const;
  [[nodiscard]] const std::string& FileOf(const Definition& definition) const {
    return loaded_.files[definition.file];
  }

  // Returns the file, as added, of a script the server does not load that
  // defines `name` as any of `kinds` (or the graphic `id`); empty when none
  // does.
  [[nodiscard]] std::string UnloadedFileDefining(std::string_view name, unsigned kinds) const;
  [[nodiscard]] std::string UnloadedFileDefiningGraphic(std::int64_t id) const;

  // Returns the number of distinct names and of numbered item definitions.
  [[nodiscard]] std::size_t NameCount() const { return loaded_.names.size(); }
  [[nodiscard]] std::size_t GraphicCount() const { return loaded_.graphic_count; }

 private:
  struct Table {
    std::unordered_map<std::string, Definition> names;  // by upper-cased name
    std::vector<std::string> files;
    std::vector<bool> graphics;  // by graphic
    std::size_t graphic_count = 0;
    // For the scripts not loaded: the first file of each graphic.
    bool keeps_graphic_files = false;
    std::unordered_map<std::int64_t, std::size_t> graphic_files;
    // The upper-cased names of the item definition being read, which its
    // ID= line gives a graphic.
    std::vector<std::string> current_items;
  };

  static Table UnloadedTable() {
    Table table;
    table.keeps_graphic_files = true;
    return table;
  }
  // What the lines after a section header define.
  enum class Section {
    kNone,        // nothing (functions, unknown sections, before the first)
    kItem,        // an item definition: DEFNAME= names the item
    kSkill,       // a skill: KEY= names it too, as a character's property
    kDefinition,  // another definition: DEFNAME= names something else
    kTypeList,    // [TYPEDEFS]: one type per line
    kNameList,    // [DEFNAME ...]: one name per line
    kEnd,         // [EOF]: the file ends
  };

  static void Read(Table& table, std::string_view bytes, std::string_view file);
  static Section ReadHeader(Table& table, std::string_view line, std::size_t line_number);
  static void ReadLine(Table& table, Section section, bool& keys_open, std::string_view line,
                       std::size_t line_number);
  static void Add(Table& table, std::string_view name, Kind kind, std::size_t line);
  static void AddGraphic(Table& table, std::int64_t id);

  static constexpr std::size_t kNotMarked = ~std::size_t{0};

  Table loaded_;
  Table unloaded_ = UnloadedTable();
  std::size_t checked_at_ = kNotMarked;
};

}  // namespace setarmour
