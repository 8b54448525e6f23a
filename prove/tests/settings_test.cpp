// The scratch copy of the server's settings: the listening address and
// port, the folders it writes, and nothing that listens or writes
// elsewhere.

#include <gtest/gtest.h>

#include "prove/ServerSettings.h"

namespace setarmour {
namespace {

struct RewriteCase {
  const char* title;
  const char* ini;
  // Keys to force in the [SPHERE] section; the spelling given here is the one written out.
  std::vector<SettingValue> values;
  const char* expected;
};

TEST(ServerSettings, RewritesTheKeysItSets) {
  // A line that sets a key is replaced whole: "  servport = 2593 // the shard's" loses its indent,
  // its blanks and its comment. A key with no live line is added right under the section's head,
  // and a missing section is put in front of the text. Line ends come out as LF whatever came in.
  const RewriteCase cases[] = {
      {"set where it is, other keys kept",
       "[SPHERE]\nServName=Mine\nServPort=2593\nLog=logs/\n",
       {{"ServPort", "4000"}},
       "[SPHERE]\nServName=Mine\nServPort=4000\nLog=logs/\n"},
      {"keys compared without case, blanks around them",
       "[SPHERE]\n  servport = 2593 // the shard's\n",
       {{"ServPort", "4000"}},
       "[SPHERE]\nServPort=4000\n"},
      {"every line that sets it: the server takes the last",
       "[SPHERE]\nServPort=1\nServPort=2\n",
       {{"ServPort", "4000"}},
       "[SPHERE]\nServPort=4000\nServPort=4000\n"},
      {"a commented key is a comment; the key is added after the head",
       "// intro\n[SPHERE]\n//MulFiles=mul/\nLog=x\n",
       {{"MulFiles", "/mul/"}},
       "// intro\n[SPHERE]\nMulFiles=/mul/\n//MulFiles=mul/\nLog=x\n"},
      {"keys of other sections untouched",
       "[SPHERE]\nLog=x\n[BlockIP]\nServPort=1\n",
       {{"ServPort", "4000"}},
       "[SPHERE]\nServPort=4000\nLog=x\n[BlockIP]\nServPort=1\n"},
      {"the shard list and the web pages left out",
       "[SPHERE]\nLog=x\n[WEBPAGE 1]\nWEBPAGEFILE=/srv/www/status.htm\n[SERVERS]\nMine\n"
       "127.0.0.1\n2593\n[BlockIP]\n[EOF]\n",
       {},
       "[SPHERE]\nLog=x\n[BlockIP]\n[EOF]\n"},
      {"CR LF lines",
       "[SPHERE]\r\nServPort=2593\r\n",
       {{"ServPort", "1"}},
       "[SPHERE]\nServPort=1\n"},
      {"no [SPHERE] section", "[EOF]\n", {{"AGREE", "1"}}, "[SPHERE]\nAGREE=1\n[EOF]\n"},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(RewrittenSettings(c.ini, c.values), c.expected);
  }
}

TEST(ServerSettings, ReadsAKeyOfTheSphereSection) {
  // The value ends before the blanks and the comment, so ScpFiles gives "scripts/". The commented
  // MulFiles line is passed over for the live one below it, and the backslash at the end of a
  // Windows path stays in the value.
  const std::string ini =
      "[SPHERE]\nScpFiles = scripts/ // where\n//MulFiles=old/\nmulfiles=C:\\UO\\\n"
      "[OTHER]\nLog=no\n";
  EXPECT_EQ(SettingOf(ini, "ScpFiles"), "scripts/");
  EXPECT_EQ(SettingOf(ini, "MULFILES"), "C:\\UO\\");
  // Log is set, but in another section, which must read the same as not set at all.
  EXPECT_EQ(SettingOf(ini, "Log"), std::nullopt);
  EXPECT_EQ(SettingOf("", "Log"), std::nullopt);
}

TEST(ServerSettings, AProofListensOnLoopbackAndWritesInTheScratchFolder) {
  // The values go through the rewrite and are read back with SettingOf, so the test checks what a
  // server would find in the file and not just the list of values.
  const std::vector<SettingValue> values = ProofSettings("127.0.0.2", 4321, "/s/scripts/", "");
  const std::string ini = RewrittenSettings(
      "[SPHERE]\nServIP=0.0.0.0\nServPort=2593\nUseHttp=2\nWorldSave=/live/save/\n"
      "AcctFiles=/live/accounts/\nLog=/live/logs/\nMulFiles=/uo/\n",
      values);
  EXPECT_EQ(SettingOf(ini, "ServIP"), "127.0.0.2");
  EXPECT_EQ(SettingOf(ini, "ServPort"), "4321");
  // The web server must be off: left at 2, the copy would answer for the shard's pages.
  EXPECT_EQ(SettingOf(ini, "UseHttp"), "0");
  // The shard's absolute folders must give way to relative ones, or the proof would write over the
  // live world, accounts and logs.
  EXPECT_EQ(SettingOf(ini, "WorldSave"), "save/");
  EXPECT_EQ(SettingOf(ini, "AcctFiles"), "accounts/");
  EXPECT_EQ(SettingOf(ini, "Log"), "logs/");
  EXPECT_EQ(SettingOf(ini, "ScpFiles"), "/s/scripts/");
  // Neither this key nor ScpFiles is in the text above, so both show that missing keys are added.
  EXPECT_EQ(SettingOf(ini, "SavePeriod"), "0");
  // The client files stay where the shard has them, unless told.
  EXPECT_EQ(SettingOf(ini, "MulFiles"), "/uo/");
  // Rewrites text that was already rewritten, this time with a client folder, which must take the
  // place of /uo/.
  EXPECT_EQ(
      SettingOf(RewrittenSettings(ini, ProofSettings("127.0.0.2", 1, "s/", "/c/")), "MulFiles"),
      "/c/");
}

}  // namespace
}  // namespace setarmour
