#include "cli/Cli.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "suitfile/tests/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::NoSuchFileReason;
using testing_support::NoSuchFolderReason;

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
#ifdef _WIN32
  const int process = ::_getpid();
#else
  const int process = ::getpid();
#endif
  return testing::TempDir() + "setarmour-cli-" + std::to_string(process) + "-" + name;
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
  std::vector<Case> cases = {
      {"no trailing block", {"generate", "-"}, "[ITEMDEF x]\r\n", 1,
       "-: No Items Specified"},
      {"missing input", {"generate", missing}, "", 2,
       missing + ": " + NoSuchFileReason()},
      {"unwritable output", {"generate", kExample, "-o", no_folder}, "", 2,
       no_folder + ": " + NoSuchFolderReason()},
      {"no command", {}, "", 2, "Usage: setarmour-cli"},
      {"unknown command", {"make"}, "", 2, "unknown command make"},
      {"no input", {"generate"}, "", 2, "no input file given"},
      {"two inputs", {"generate", "a", "b"}, "", 2, "more than one input"},
      {"-o without file", {"generate", "a", "-o"}, "", 2, "needs a file name"},
      {"unknown option", {"generate", "-x", "a"}, "", 2, "unknown option -x"},
  };
#ifndef _WIN32
  cases.push_back({"full disk", {"generate", kExample, "-o", "/dev/full"}, "", 2,
                   "/dev/full: No space left on device"});
#endif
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

#ifndef _WIN32
// The installed program itself: exit status and standard streams. Windows
// runs its own in cli_windows_test.cpp.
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
#endif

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
            "server reads it as decimal 140 (0x8c), not 0x140a; write 0140a for "
            "the hex number\n" +
            kExample + ":2:2: ID 'eed' does not start with a digit: the server "
            "reads it as the name of another definition (Undefined symbol 'eed') "
            "and the item gets no graphic; write a hex graphic with a leading 0, "
            "such as 0eed\n");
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
  EXPECT_NE(run.err.find(NoSuchFileReason()), std::string::npos);
  run = RunWith({"check"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Usage:"), std::string::npos);
  run = RunWith({"check", "a", "b"});
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace setarmour
