#pragma once

// The names a shard's own scripts define: item definitions by name and by
// graphic, types, functions and the other defined names, read from the
// scripts' bytes. Names are matched without regard to letter case, as the
// server matches them.

#include <cstddef>
#include <cstdint>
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
  };

  // Adds what one script file defines, `file` naming it in Where. The text
  // is read as the server reads it: lines break at CR LF, CR or LF, "//"
  // starts a comment, a line starting with "[" (after blanks) opens a
  // section, and "[EOF]" ends the file. A definition's DEFNAME= counts only
  // before its first ON= line. Bad input is skipped, never refused.
  void AddScript(std::string_view bytes, std::string_view file);

  // Returns the definition of `name`, letter case aside, or null.
  [[nodiscard]] const Definition* Find(std::string_view name) const;

  // Returns true when `name` is defined as any of `kinds`.
  [[nodiscard]] bool Defines(std::string_view name, unsigned kinds) const;

  // Returns true when some [ITEMDEF 0hex] defines the graphic `id`.
  [[nodiscard]] bool DefinesGraphic(std::int64_t id) const;

  // Returns "file:line" of the definition.
  [[nodiscard]] std::string Where(const Definition& definition) const;
  // Returns the file of the definition, as AddScript was given it.
  [[nodiscard]] const std::string& File(const Definition& definition) const {
    return files_[definition.file];
  }

  // Returns the number of distinct names and of numbered item definitions.
  [[nodiscard]] std::size_t NameCount() const { return names_.size(); }
  [[nodiscard]] std::size_t GraphicCount() const { return graphic_count_; }

 private:
  void Add(std::string_view name, Kind kind, std::size_t line);
  void AddGraphic(std::int64_t id);

  std::unordered_map<std::string, Definition> names_;  // by upper-cased name
  std::vector<std::string> files_;
  std::vector<bool> graphics_;
  std::size_t graphic_count_ = 0;
};

}  // namespace setarmour
