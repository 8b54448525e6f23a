// Every golden file and every example, loaded in the server: nothing about
// them is logged, except the findings a file is known for.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "servertest/tests/ServerCase.h"

namespace setarmour::servertest {
namespace {

namespace fs = std::filesystem;

struct LoadCase {
  fs::path file;
  // Text in each line the server logs about the file, in order.
  std::vector<std::string> logged;
};

// The worked example is kept as a fixture, findings and all: its token's ID
// "eed" is a name, not hex. The examples users open have none.
std::vector<std::string> KnownFindings(const fs::path& file) {
  if (file == fs::path(SETARMOUR_TESTDATA) / "dark_plate.scp") {
    return {"ERROR:(dark_plate.scp,30)Undefined symbol 'eed'",
            "ERROR:(dark_plate.scp,30)Setting unknown base ID=00 for base type i_Dark_Plate_token",
            "ERROR:(dark_plate.scp,30)Undefined symbol 'eed'",
            "ERROR:(dark_plate.scp,30)Setting unknown base ID=00 for base type i_Dark_Plate_token"};
  }
  return {};
}

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.file.string(); }

std::vector<LoadCase> Cases() {
  std::vector<LoadCase> cases;
  for (const char* folder : {SETARMOUR_EXAMPLES, SETARMOUR_TESTDATA}) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().extension() == ".scp")
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) cases.push_back({file, KnownFindings(file)});
  }
  return cases;
}

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class LoadsClean : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadsClean, NothingLoggedButItsFindings) {
  const LoadCase& c = GetParam();
  const std::string script = Slurp(c.file);
  SphereWorld world = CaseWorld();
  world.SetSuits({{c.file.filename().string(), script}});
  // Definitions are read when an item of them is first made.
  std::string driver;
  for (const std::string& name : ItemDefNames(script)) {
    driver += "serv.newitem " + name + "\nserv.log T:" + name + " <new.baseid>\n";
  }
  const RunResult run = world.Run(driver);
  ASSERT_FALSE(run.timed_out);
  const std::vector<std::string> problems = SuitProblems(run.log);
  ASSERT_EQ(problems.size(), c.logged.size()) << LogText(problems);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_NE(problems[i].find(c.logged[i]), std::string::npos) << problems[i];
  }
  // Every definition was made, and the run reached its end.
  std::vector<std::string> expected;
  for (const std::string& name : ItemDefNames(script)) expected.push_back(name + " " + name);
  expected.push_back("end");
  EXPECT_EQ(Trace(run.log), expected) << LogText(run.log);
}

INSTANTIATE_TEST_SUITE_P(Scripts, LoadsClean, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LoadCase>& param) {
                           return PlainName(param.param.file.parent_path().filename().string() +
                                            "_" + param.param.file.stem().string());
                         });

}  // namespace
}  // namespace setarmour::servertest
