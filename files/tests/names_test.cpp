// Save targets refused before anything is asked or written: names that
// Windows maps elsewhere (pure rules, checked on every system), and
// targets that are no regular file.

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <string>

#include "files/SuitFile.h"
#include "files/WindowsNames.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Spit;
using testing_support::TempFolder;

// Each row gives a path, the console flag and the verdict. The device name is matched without
// regard to case, up to the first full stop and without blanks before it: "c:/x/Prn .scp" gives
// PRN and "Nul.tar.gz" gives NUL, while "com10.scp" and "lpt0" pass as plain names.
TEST(WindowsNameRefusal, RefusesDevicesStrippedEndsAndStreams) {
  struct Case {
    const char* path;
    // True lets a bare NUL or con through, in either case of letters; "nul.scp" and a bare "aux"
    // stay refused even then.
    bool console_devices;
    bool refused;
    // A part of the expected reason, left empty in the rows that expect no refusal.
    const char* reason_holds;
  };
  const Case cases[] = {
      {"set1.scp", false, false, ""},
      {"c:\\sphere\\scripts\\set1.scp", false, false, ""},
      {"\\\\?\\C:\\sphere\\set1.scp", false, false, ""},
      {"\\\\server\\share\\x.scp", false, false, ""},
      {"console.scp", false, false, ""},
      {"com10.scp", false, false, ""},
      {"lpt0", false, false, ""},
      {"auxiliary.scp", false, false, ""},
      {"aux.scp", false, true, "device AUX"},
      {"AUX", false, true, "device AUX"},
      {"nul.scp", false, true, "device NUL"},
      {"Nul.tar.gz", false, true, "device NUL"},
      {"COM1", false, true, "device COM1"},
      {"c:\\x\\lpt9.scp", false, true, "device LPT9"},
      {"c:/x/Prn .scp", false, true, "device PRN"},
      {"con. .", false, true, "device CON"},
      {"com\xc2\xb9.scp", false, true, "device COM\xc2\xb9"},
      {"conout$.scp", false, true, "device CONOUT$"},
      {"c:\\aux\\set1.scp", false, true, "device AUX"},
      {"set1.scp.", false, true, "ends in a full stop or blank"},
      {"set1.scp ", false, true, "ends in a full stop or blank"},
      {"c:\\folder.\\set1.scp", false, true, "ends in a full stop or blank"},
      {"c:\\x\\set1.scp:hidden", false, true, "stream of another file"},
      {"set1.scp::$DATA", false, true, "stream of another file"},
      {"\\\\?\\C:\\x:y", false, true, "stream of another file"},
      // The command line's documented devices, the whole name alone.
      {"NUL", true, false, ""},
      {"con", true, false, ""},
      {"nul.scp", true, true, "device NUL"},
      {"aux", true, true, "device AUX"},
      {"NUL", false, true, "device NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto refusal = WindowsNameRefusal(c.path, c.console_devices);
    EXPECT_EQ(refusal.has_value(), c.refused);
    // The reason can be read only when there is one; a refusal that failed to come is already
    // reported by the expectation above.
    if (refusal) {
      EXPECT_NE(refusal->find(c.reason_holds), std::string::npos) << *refusal;
    }
  }
}

TEST(RefusedSaveTarget, OnlyARegularFileOrANewNameIsSavedInto) {
  TempFolder folder;
  Spit(folder.File("old.scp"), "old");
  EXPECT_FALSE(RefusedSaveTarget(folder.File("old.scp")));
  EXPECT_FALSE(RefusedSaveTarget(folder.File("new.scp")));
  // The result is an optional error: empty means the save may go ahead, so it is asserted before
  // its reason is read.
  const auto dir = RefusedSaveTarget(folder.path());
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->reason, "Is a directory");
#ifndef _WIN32
  // A named pipe without a reader: refused at once, never opened.
  ASSERT_EQ(::mkfifo(folder.File("x.scp").c_str(), 0600), 0);
  // Both links hold relative text, which the system resolves from the link's own folder: the first
  // leads to the pipe, the second to a name that does not exist.
  ASSERT_EQ(::symlink("x.scp", folder.File("link.scp").c_str()), 0);
  ASSERT_EQ(::symlink("none.scp", folder.File("dangling.scp").c_str()), 0);
  for (const char* name : {"x.scp", "link.scp"}) {
    SCOPED_TRACE(name);
    const auto refusal = RefusedSaveTarget(folder.File(name));
    ASSERT_TRUE(refusal);
    // The refusal names the path as the caller gave it, even when a link led to the pipe.
    EXPECT_EQ(refusal->path, folder.File(name));
    EXPECT_NE(refusal->reason.find("not a regular file"), std::string::npos);
  }
  // A device is refused here although WriteFileAtomically, asked directly, writes into it.
  EXPECT_TRUE(RefusedSaveTarget("/dev/null"));
  // A link to nothing counts as a new name, like new.scp above.
  EXPECT_FALSE(RefusedSaveTarget(folder.File("dangling.scp")));
#else
  EXPECT_TRUE(RefusedSaveTarget("aux.scp"));
#endif
}

}  // namespace
}  // namespace setarmour
