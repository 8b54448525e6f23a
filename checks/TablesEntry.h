#pragma once

// A script put on the shard: the line of spheretables.scp that makes the
// server load it, found or added to the table's bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace setarmour {

// How the system running the server compares file names: Windows ignores
// letter case, others do not.
enum class FileNameCase { kExact, kIgnored };

// What spheretables.scp does with a script, and what to write.
struct TablesEntry {
  enum class Kind {
    kAdd,      // no line loads it: `bytes` holds the table with `line` added
    kListed,   // `line` loads it already, the file or its folder
    kRefused,  // it cannot be loaded this way: `reason` says why
  };
  Kind kind = Kind::kRefused;
  // The line that loads the script, as written in the table: the one
  // added, or the one that loads it already. For kRefused, the line in the
  // way, if any.
  std::string line;
  std::size_t number = 0;  // that line's number, counted from 1; 0 for none
  std::string bytes;       // kAdd: the whole table with the line added
  std::string reason;      // kRefused: why
};

// Returns what spheretables.scp, whose bytes are `tables`, does with the
// script `script`, named from the script folder with "/" ("custom/x.scp"),
// on a system that compares names as `names` says. Its [RESOURCES] lines
// are read as the server reads them (ReadResourceLines), in order: a file
// line naming the script (with "/" or "\", ".scp" taken as given when the
// line has no extension) or a folder line naming the script's own folder
// loads it; a file line naming another file of the script's file name
// (letter case aside, as the server compares them) comes first and keeps
// the server from loading a second one (kRefused).
//
// Otherwise the line is added after the last line, comments included, of
// the last [RESOURCES] section, in the table's own form: "\" where its
// lines use more "\" than "/", ".scp" left out where more of its file
// lines leave it out than write it, and the line end of the line before
// (else the table's first, else LF). A table that ends without a line end
// still does. Without a [RESOURCES] section one is added, before "[EOF]"
// where there is one. Every other byte is kept.
//
// Refused: a name that is empty, absolute, has an empty, "." or ".."
// part, blanks at either end, control characters or bytes outside ASCII,
// or starts with "[" (the server would read a section); a script named
// like spheretables.scp, which the server never loads as a script; and a
// table with a line longer than the server reads before the place of the
// new line, which stops the server reading the table there.
//   ("[RESOURCES]\nitems/\n//custom/\n\n[EOF]\n", "custom/x.scp")
//   -> kAdd, "custom/x.scp" at line 4:
//      "[RESOURCES]\nitems/\n//custom/\ncustom/x.scp\n\n[EOF]\n"
//   ("[RESOURCES]\ncustom/\n", "custom/x.scp") -> kListed, "custom/" at line 2
[[nodiscard]] TablesEntry TablesEntryFor(std::string_view tables, std::string_view script,
                                         FileNameCase names);

}  // namespace setarmour
