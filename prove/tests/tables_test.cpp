// The scratch copy of the server's list of script files.

#include <gtest/gtest.h>

#include <map>

#include "prove/ScriptTables.h"

namespace setarmour {
namespace {

struct TablesCase {
  const char* title;
  const char* tables;
  const char* expected;
  // Full paths of the entries dropped from the list, in the spelling the list or the folder had.
  std::vector<std::string> left_out;
};

TEST(ScriptTables, NamesTheShardsFilesWhereverTheScratchFolderIs) {
  // Stands in for the disk. Only custom/ holds the file to be replaced, under another case, so it
  // must be split up, while items/ can stay one entry.
  const std::map<std::string, std::vector<std::string>> folders{
      {"/shard/scripts/custom/", {"a.scp", "Knight.scp", "z.scp"}},
      {"/shard/scripts/items/", {"i.scp"}},
  };
  // Holds the map by reference, so the map must outlive it. A folder it does not know counts as
  // empty.
  const FolderFiles files_of = [&folders](std::string_view folder) {
    // The map's keys are strings and its find takes no view, hence the copy.
    const auto found = folders.find(std::string(folder));
    return found == folders.end() ? std::vector<std::string>() : found->second;
  };
  // The added lines go right after the last live entry of the section, before a blank line or a
  // comment that ends it, as in the first two cases. A comment behind an entry is kept with one
  // blank in front, whatever stood there. Entries in other sections stay relative.
  const TablesCase cases[] = {
      {"relative entries made absolute, comments kept, added last",
       "VERSION=X1\n[RESOURCES]\nitems/\ncore/defs.scp \t//Must be first\n\n[OBSCENE]\nitems/\n",
       "VERSION=X1\n[RESOURCES]\n/shard/scripts/items/\n/shard/scripts/core/defs.scp "
       "//Must be first\n+d.scp\n+knight.scp\n\n[OBSCENE]\nitems/\n",
       {}},
      {"absolute entries and commented entries kept",
       "[RESOURCES]\n/elsewhere/x.scp\nC:\\sphere\\y.scp\n//custom/\n",
       "[RESOURCES]\n/elsewhere/x.scp\nC:\\sphere\\y.scp\n+d.scp\n+knight.scp\n//custom/\n",
       {}},
      {"the replaced file left out, without case, with or without .scp",
       "[RESOURCES]\ncustom/KNIGHT.scp\nold/knight\nother.scp\n",
       "[RESOURCES]\n/shard/scripts/other.scp\n+d.scp\n+knight.scp\n",
       {"/shard/scripts/custom/KNIGHT.scp", "/shard/scripts/old/knight"}},
      {"a folder that holds it listed file by file",
       "[RESOURCES]\ncustom/\n",
       "[RESOURCES]\n/shard/scripts/custom/a.scp\n/shard/scripts/custom/z.scp\n+d.scp\n"
       "+knight.scp\n",
       {"/shard/scripts/custom/Knight.scp"}},
      {"added to the last [RESOURCES] section",
       "[RESOURCES]\na.scp\n[FAME]\nx\n[RESOURCES]\nb.scp\n[EOF]\n",
       "[RESOURCES]\n/shard/scripts/a.scp\n[FAME]\nx\n[RESOURCES]\n/shard/scripts/b.scp\n+d.scp\n"
       "+knight.scp\n[EOF]\n",
       {}},
      {"no [RESOURCES] section",
       "[FAME]\nx\n",
       "[FAME]\nx\n[RESOURCES]\n+d.scp\n+knight.scp\n",
       {}},
      {"CR LF lines",
       "[RESOURCES]\r\na.scp\r\n",
       "[RESOURCES]\n/shard/scripts/a.scp\n+d.scp\n+knight.scp\n",
       {}},
  };
  for (const TablesCase& c : cases) {
    SCOPED_TRACE(c.title);
    // The second argument is the folder that relative entries are resolved against, the third the
    // file to leave out. The last list is added as it stands and in its order, which is why its
    // names carry a mark instead of a path.
    const RewrittenList list = RewrittenTables(c.tables, "/shard/scripts/", "knight.scp", files_of,
                                               {"+d.scp", "+knight.scp"});
    EXPECT_EQ(list.text, c.expected);
    EXPECT_EQ(list.left_out, c.left_out);
  }
}

}  // namespace
}  // namespace setarmour
