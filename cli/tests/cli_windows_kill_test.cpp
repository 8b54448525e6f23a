// setarmour-cli on Windows ended by TerminateProcess at random moments of
// a long save, 200 times: the output always holds one whole version, and
// once a save completes, nothing else is left in its folder. Slow: CTest
// label "kill".

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/windows/WindowsText.h"
#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempFolder;

constexpr int kRounds = 200;

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  EXPECT_TRUE(WideFromUtf8(utf8, wide)) << utf8;
  return wide;
}

// Starts `setarmour-cli generate INPUT -o OUTPUT`; its streams go to NUL.
PROCESS_INFORMATION StartGenerate(const std::string& input, const std::string& output) {
  std::string program = SETARMOUR_CLI;
  std::replace(program.begin(), program.end(), '/', '\\');
  std::wstring command =
      L"\"" + Wide(program) + L"\" generate \"" + Wide(input) + L"\" -o \"" + Wide(output) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  EXPECT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &process))
      << WindowsErrorText(::GetLastError());
  return process;
}

TEST(CliWindowsKilledSaves, LeaveNothingOnceASaveCompletes) {
  TempFolder inputs;
  TempFolder folder;
  // A suit whose script runs to some megabytes, so that a save takes a while.
  SuitState suit;
  suit.Edit1 = "Big";
  suit.SG1.Cell(0, 1) = " helm";
  suit.SG1.Cell(4, 1) = " 6";
  for (int line = 0; line < 20000; ++line) suit.Memo1.push_back(std::string(100, 'x'));
  const std::string input = inputs.File("big.scp");
  Spit(input, GenerateScript(suit));
  const std::string output = folder.File("out.scp");
  Spit(output, "old");
  const ULONGLONG started = ::GetTickCount64();
  PROCESS_INFORMATION first = StartGenerate(input, output);
  ::WaitForSingleObject(first.hProcess, INFINITE);
  // Kills fall anywhere in a run, the program's start included.
  const auto run_ms = static_cast<DWORD>(::GetTickCount64() - started);
  ::CloseHandle(first.hThread);
  ::CloseHandle(first.hProcess);
  const std::string whole = Slurp(output);
  ASSERT_GT(whole.size(), 2000000u);

  std::mt19937 random(17);
  std::uniform_int_distribution<DWORD> delay(0, run_ms);
  std::size_t most_left = 0;
  for (int round = 0; round < kRounds; ++round) {
    PROCESS_INFORMATION process = StartGenerate(input, output);
    ::Sleep(delay(random));
    ::TerminateProcess(process.hProcess, 9);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    const std::string holds = Slurp(output);
    ASSERT_TRUE(holds == whole) << "torn in round " << round << ": " << holds.size()
                                << " bytes; folder holds "
                                << ::testing::PrintToString(folder.Entries());
    most_left = std::max(most_left, folder.Entries().size() - 1);
  }
  // Each save removes what the kills before it left.
  EXPECT_LE(most_left, 2u);
  PROCESS_INFORMATION last = StartGenerate(input, output);
  ::WaitForSingleObject(last.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(last.hProcess, &status);
  ::CloseHandle(last.hThread);
  ::CloseHandle(last.hProcess);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.scp"});
}

}  // namespace
}  // namespace setarmour
