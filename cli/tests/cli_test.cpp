#include "cli/Cli.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace setarmour {
namespace {

const std::string kExample = std::string(SETARMOUR_EXAMPLES) + "/dark_plate.scp";

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

CliRun RunWith(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(args, in, out, err);
  return {status, out.str(), err.str()};
}

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "setarmour-cli-" + std::to_string(::getpid()) + "-" + name;
}

TEST(CliGenerate, RebuildsTheExampleByteForByte) {
  const CliRun run = RunWith({"generate", kExample});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out == Slurp(kExample));
  EXPECT_EQ(run.err, "");
}

TEST(CliGenerate, ReadsStandardInputAndWritesOutputFile) {
  const std::string output = TempPath("out.scp");
  const CliRun run = RunWith({"generate", "-", "-o", output}, Slurp(kExample));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Slurp(output) == Slurp(kExample));
  std::remove(output.c_str());
}

TEST(CliGenerate, ExitStatusAndMessages) {
  const std::string missing = TempPath("missing.scp");
  const std::string no_folder = TempPath("none") + "/out.scp";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err_contains;
  };
  const Case cases[] = {
      {"no trailing block", {"generate", "-"}, "[ITEMDEF x]\r\n", 1,
       "-: No Items Specified"},
      {"missing input", {"generate", missing}, "", 2,
       missing + ": No such file or directory"},
      {"unwritable output", {"generate", kExample, "-o", no_folder}, "", 2,
       no_folder + ": No such file or directory"},
      {"full disk", {"generate", kExample, "-o", "/dev/full"}, "", 2,
       "/dev/full: No space left on device"},
      {"no command", {}, "", 2, "Usage: setarmour-cli"},
      {"unknown command", {"make"}, "", 2, "unknown command make"},
      {"no input", {"generate"}, "", 2, "no input file given"},
      {"two inputs", {"generate", "a", "b"}, "", 2, "more than one input"},
      {"-o without file", {"generate", "a", "-o"}, "", 2, "needs a file name"},
      {"unknown option", {"generate", "-x", "a"}, "", 2, "unknown option -x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunWith(c.args, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.err_contains), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(CliGenerate, HelpAndVersion) {
  CliRun run = RunWith({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("generate INPUT [-o OUTPUT]"), std::string::npos);
  run = RunWith({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("setarmour-cli ", 0), 0u);
}

// The installed program itself: exit status and standard streams.
TEST(CliProgram, RunsAsAProcess) {
  const std::string output = TempPath("program.scp");
  const std::string command = std::string(SETARMOUR_CLI) + " generate - < " +
                              kExample + " > " + output + " 2>/dev/null";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Slurp(output) == Slurp(kExample));

  status = std::system((std::string(SETARMOUR_CLI) +
                        " generate /dev/null 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);

  status = std::system((std::string(SETARMOUR_CLI) + " generate " + kExample +
                        " > /dev/full 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::remove(output.c_str());
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

TEST(CliCheck, ListsFindingsInCompilerForm) {
  // The bundled example trips the server twice: IDs "140a" and "eed".
  const CliRun run = RunWith({"check", kExample});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            kExample + ":1:2: ID '140a' starts with 1 but holds a hex letter: the "
            "server reads it as decimal 140 (0x8c), not 0x140a, dropping the "
            "rest without a word; write 0140a for the hex number\n" +
            kExample + ":2:2: ID 'eed' is read as a name, not as hex: the "
            "server logs \"Undefined symbol 'eed'\" and the item falls back to "
            "a default graphic; write 0eed for the graphic 0xeed\n");
  EXPECT_EQ(run.err, "");
}

TEST(CliCheck, ExitStatus) {
  const std::string clean =
      "[#Settings]\r\nEdit1=S\r\n[#Settings End]\r\n[#Items]\r\n"
      " helm, 0140a, t_armor,\r\n[#Items End]\r\n";
  CliRun run = RunWith({"check", "-"}, clean);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  run = RunWith({"check", TempPath("missing")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("No such file or directory"), std::string::npos);
  run = RunWith({"check"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Usage:"), std::string::npos);
  run = RunWith({"check", "a", "b"});
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace setarmour
