// Reading the server's log.

#include <gtest/gtest.h>

#include "prove/ServerLog.h"

namespace setarmour {
namespace {

TEST(ServerLog, CutsTheTimes) {
  // CR LF and LF both end a line. A time needs two digits on each side, so "1:2:" stays in the
  // text. The blank line is kept as an empty entry, but the last line feed opens no further one:
  // four lines in all.
  EXPECT_EQ(LogLines("12:34:Loading a\r\n12:34:ERROR:(a.scp,3)x\n1:2:not a time\n\n"),
            (std::vector<std::string>{"Loading a", "ERROR:(a.scp,3)x", "1:2:not a time", ""}));
}

TEST(ServerLog, TheLineTheServerLogsAsItStops) {
  struct Case {
    std::string_view tail;
    bool stopped;
  };
  // The text is the raw end of a log, not yet cut into lines, so a match may stand with or without
  // a time in front. Both the FATAL level and "Server terminated" are needed: the driver's own
  // FATAL and a trace with the same words are not enough.
  const Case cases[] = {
      {"16:56:T:SetArmour proof: end\r\n16:56:FATAL:Server terminated: X command on console "
       "(code 1)\r\n",
       true},
      {"16:55:FATAL:Server terminated: Failed to load server settings (code -3)\n", true},
      // Cut anywhere in front of the line, as the last bytes of a log are.
      {"ved (save/spheredata.scp).\nFATAL:Server terminated: X command", true},
      {"16:56:FATAL:(setarmour_proof_driver.scp,120)Immediate Shutdown initialized!\n", false},
      {"16:56:T:Server terminated\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(SaysServerStopped(c.tail), c.stopped);
  }
}

TEST(ServerLog, AServerThatStoppedOnAnError) {
  // The FATAL lines are joined with "; " in log order, their level cut off, so the cause comes
  // before the server's closing line. The indexing line is no FATAL and is left out.
  const std::vector<std::string> no_client_files = {
      "Indexing the client files...", "FATAL:File 'multi.idx' not found...",
      "FATAL:Server terminated: Failed to load server settings (code -3)"};
  EXPECT_EQ(StoppedOnError(no_client_files),
            "File 'multi.idx' not found...; Server terminated: Failed to load server settings "
            "(code -3)");
  // Stopped by the driver, as asked.
  const std::vector<std::string> asked = {
      "(setarmour_proof_driver.scp,119)T:SetArmour proof: end",
      "FATAL:(setarmour_proof_driver.scp,120)Immediate Shutdown initialized!",
      "FATAL:Server terminated: X command on console (code 1)"};
  EXPECT_EQ(StoppedOnError(asked), std::nullopt);
  // A FATAL alone is no stop: without the "Server terminated" line there is no result, whatever
  // the error says.
  EXPECT_EQ(StoppedOnError({"FATAL:Unable to bind listen socket 127.0.0.2 port 1"}), std::nullopt);
  EXPECT_EQ(StoppedOnError({}), std::nullopt);
}

TEST(ServerLog, TheLineALineNames) {
  struct Case {
    const char* line;
    std::optional<NamedLine> named;
  };
  const Case cases[] = {
      {"ERROR:(knight.scp,30)Undefined symbol 'eed'", NamedLine{"knight.scp", 30}},
      {"WARNING:(a b.scp,1)x", NamedLine{"a b.scp", 1}},
      {"(driver.scp,12)T:end", NamedLine{"driver.scp", 12}},
      {"CRITICAL:(x,y.scp,7)z", NamedLine{"x,y.scp", 7}},
      {"ERROR:no place", std::nullopt},
      {"ERROR:(knight.scp,)x", std::nullopt},
      {"ERROR:(knight.scp,3x)x", std::nullopt},
      {"ERROR:(knight.scp,30", std::nullopt},
      {"ERROR:(knight.scp,99999999999999)x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<NamedLine> named = NamedScriptLine(c.line);
    // Must be an ASSERT: if the line named a place and the case expected none, the code below
    // would read an empty optional.
    ASSERT_EQ(named.has_value(), c.named.has_value());
    if (named) {
      EXPECT_EQ(named->file, c.named->file);
      EXPECT_EQ(named->line, c.named->line);
    }
  }
}

TEST(ServerLog, TheProblemsAboutAFolder) {
  // Two ways to belong to the folder: logged while one of its files loads, or naming such a file
  // at any time. "named later" comes while z.scp loads and counts by its k.scp. "Done loading
  // scripts" ends the first way, so the unnamed ERROR after it is dropped, while a CRITICAL counts
  // wherever it stands.
  const std::vector<std::string> log{
      "Loading scripts/items/a.scp",  "ERROR:(a.scp,3)of the pack",
      "Loading scripts/suits/k.scp",  "WARNING:while it loads",
      "Loading scripts/z.scp",        "ERROR:(k.scp,9)named later",
      "ERROR:(z.scp,1)another file",  "CRITICAL:anything grave",
      "Done loading scripts",         "FATAL:(driver.scp,17)Immediate Shutdown initialized!",
      "ERROR:after loading, unnamed", "(k.scp,4)T:traced",
      "Not a problem (k.scp,1)",
  };
  EXPECT_EQ(ProblemsAbout(log, "scripts/suits/"),
            (std::vector<std::string>{"WARNING:while it loads", "ERROR:(k.scp,9)named later",
                                      "CRITICAL:anything grave"}));
  // Only a line that begins with its place and goes on with "T:" is a trace, so the last line,
  // with k.scp in its middle, is neither trace nor problem.
  EXPECT_EQ(Trace(log), std::vector<std::string>{"traced"});
  EXPECT_EQ(LogText({"a", "b"}), "a\nb\n");
}

}  // namespace
}  // namespace setarmour
