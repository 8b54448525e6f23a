// The program as a Windows process: UTF-16 arguments, binary standard
// streams, messages and exit statuses.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/SuitFile.h"
#include "files/windows/WindowsText.h"
#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "testing/TestFiles.h"

namespace setarmour {
namespace {

using testing_support::NoSuchFileReason;
using testing_support::Slurp;
using testing_support::Spit;
using testing_support::TempFolder;

// Each test starts the setarmour-cli executable through RunProgram, which supplies its standard
// input, waits for it to end and returns the exit status with the captured output and error bytes.
// The tests compare these with a stored script, with the result of Generate called in the test
// process, or with the start of an expected message. A run writes its streams to fixed file names
// in the caller's TempFolder, so runs that share a folder must follow one another; the results are
// copied into strings before the next run overwrites those files.
const std::string kExample = std::string(SETARMOUR_WORKED_EXAMPLE);
const std::string kGolden = std::string(SETARMOUR_TESTDATA) + "/dark_plate.scp";
const std::string kGoldenBlock = std::string(SETARMOUR_TESTDATA) + "/dark_plate_block.scp";

// A failed conversion marks the test as failed but does not stop it, so the caller goes on with
// whatever `wide` then holds.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  EXPECT_TRUE(WideFromUtf8(utf8, wide)) << utf8;
  return wide;
}

// A file handle the started program inherits as one of its standard
// streams.
HANDLE InheritedFile(const std::string& path, bool for_writing) {
  // The TRUE makes the handle inheritable; without it the started program could not use the handle
  // as a stream.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // Opening for writing empties an earlier capture, so a run never sees the last one's output.
  // Opening for reading needs the file to exist already. The caller closes the handle.
  return ::CreateFileW(Wide(path).c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A status of 0 is also what remains when the process could not be started; RunProgram reports
// that case as a test failure of its own.
struct ProcessRun {
  unsigned long status = 0;
  std::string out;
  std::string err;
};

// A pipe delivers its bytes in pieces and has no size to ask for, while NUL is at its end from the
// first read.
enum class Input { kFile, kPipe, kNul };

// Runs setarmour-cli with `args`, its standard input the bytes `input` (from
// a file, or written into a pipe while it runs) and its standard output and
// error captured in files.
ProcessRun RunProgram(const TempFolder& folder, const std::vector<std::string>& args,
                      const std::string& input = "", Input input_kind = Input::kFile) {
  const std::string in_path = folder.File("stdin");
  const std::string out_path = folder.File("stdout");
  const std::string err_path = folder.File("stderr");
  Spit(in_path, input);
  // Named from the pipe's side: bytes go in at `pipe_in`, held by the test, and come out at
  // `pipe_out`, read by the program.
  HANDLE pipe_in = INVALID_HANDLE_VALUE;
  HANDLE pipe_out = INVALID_HANDLE_VALUE;
  if (input_kind == Input::kPipe) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Both ends start out inheritable, then the writing end is taken back. If the program
    // inherited that end too, its own copy would keep the pipe open and it would never reach the
    // end of its input.
    EXPECT_TRUE(::CreatePipe(&pipe_out, &pipe_in, &inherit, 4096));
    ::SetHandleInformation(pipe_in, HANDLE_FLAG_INHERIT, 0);
  }
  std::string program = SETARMOUR_CLI;
  for (char& c : program) {
    if (c == '/') c = '\\';
  }
  std::wstring command = L"\"" + Wide(program) + L"\"";
  // Quotes keep an argument with spaces in one piece. Nothing is escaped, so an argument must not
  // hold a quote or end in a backslash.
  for (const std::string& arg : args) command += L" \"" + Wide(arg) + L"\"";

  ProcessRun run;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // For a pipe this is the reading end itself, so closing `startup.hStdInput` at the end closes it
  // as well.
  startup.hStdInput = input_kind == Input::kPipe  ? pipe_out
                      : input_kind == Input::kNul ? InheritedFile("NUL", false)
                                                  : InheritedFile(in_path, false);
  startup.hStdOutput = InheritedFile(out_path, true);
  startup.hStdError = InheritedFile(err_path, true);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the modifiable buffer. Handle
  // inheritance must be on for the three streams to reach the program.
  const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  EXPECT_TRUE(started) << WindowsErrorText(::GetLastError());
  if (input_kind == Input::kPipe) {
    // More than the pipe holds: the program reads while this writes.
    std::size_t done = 0;
    // Without a started process nobody would empty the pipe, and a write larger than its buffer
    // would wait forever.
    while (started && done < input.size()) {
      DWORD put = 0;
      if (!::WriteFile(pipe_in, input.data() + done, static_cast<DWORD>(input.size() - done), &put,
                       nullptr)) {
        break;
      }
      // One write may take fewer bytes than offered, so the next starts where it stopped. Closing
      // the writing end afterwards is what tells the program that its input is over.
      done += put;
    }
    ::CloseHandle(pipe_in);
  }
  if (started) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    run.status = status;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(startup.hStdInput);
  ::CloseHandle(startup.hStdOutput);
  ::CloseHandle(startup.hStdError);
  // Read only after the process has ended, when its output is complete.
  run.out = Slurp(out_path);
  run.err = Slurp(err_path);
  return run;
}

TEST(CliWindowsProgram, GenerateWritesTheSameBytesAsEverywhere) {
  TempFolder folder;
  const std::string golden = Slurp(kGolden);
  // An empty expected script would let a program that prints nothing pass.
  ASSERT_FALSE(golden.empty());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    Input input_kind = Input::kFile;
  };
  // The example, the finished script and its block alone must all give the same bytes, so
  // generating from a finished script changes nothing.
  const Case cases[] = {
      {"worked example, named", {"generate", kExample}, ""},
      {"worked example, standard input", {"generate", "-"}, Slurp(kExample)},
      {"worked example, piped", {"generate", "-"}, Slurp(kExample), Input::kPipe},
      {"golden script, named", {"generate", kGolden}, ""},
      {"golden block alone, standard input", {"generate", "-"}, Slurp(kGoldenBlock)},
      {"golden script to standard output by name", {"generate", kGolden, "-o", "-"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessRun run = RunProgram(folder, c.args, c.input, c.input_kind);
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, golden);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CliWindowsProgram, BytesPassThroughTheStandardStreamsUnchanged) {
  // CR LF, lone LF and CR, and the byte 0x1A that ends text-mode input.
  std::string input = Slurp(kExample);
  const std::string memo = "[#Memo1]\r\n";
  const std::size_t at = input.find(memo);
  // The search includes CR LF, so a worked example stored with bare LF line ends stops the test
  // here.
  ASSERT_NE(at, std::string::npos);
  input.insert(at + memo.size(), "say \x1a stop\r\nlone LF\nlone CR\r\xff\xe9\r\n");
  // Far more than a pipe holds at once.
  std::string long_memo;
  for (int i = 0; i < 20'000; ++i) long_memo += "line " + std::to_string(i) + "\x1a\r\n";
  // Inserted at the same offset, the long text lands ahead of the odd bytes above. It adds 248,890
  // bytes against the 4096 asked for the pipe, and a reader that stops at 0x1A would already stop
  // in its first line.
  input.insert(at + memo.size(), long_memo);

  // The engine's bytes, as generate writes them on every system.
  SuitState suit = ReadSuit(input);
  ASSERT_TRUE(Generate(suit));
  const std::string expected = suit.Memo6;
  // Makes sure the odd bytes reach the expected output; otherwise the comparisons below could pass
  // without testing them.
  ASSERT_NE(expected.find("say \x1a stop\r\n"), std::string::npos);

  TempFolder folder;
  for (const Input kind : {Input::kFile, Input::kPipe}) {
    SCOPED_TRACE(kind == Input::kPipe ? "pipe" : "file");
    const ProcessRun run = RunProgram(folder, {"generate", "-"}, input, kind);
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CliWindowsProgram, NamesBeyondTheCodePage) {
  TempFolder folder;
  const std::string input = folder.File("R\xc3\xbcstung.scp");
  const std::string output =
      folder.File("\xce\xa0\xce\xb1\xce\xbd\xcf\x8c\xcf\x80\xce\xbb\xce\xb9\xce\xb1.scp");
  // The call returns an error when it fails, so false means the file was written.
  ASSERT_FALSE(WriteFileAtomically(input, Slurp(kExample)));

  ProcessRun run = RunProgram(folder, {"generate", input, "-o", output});
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(run.err, "");
  const ReadResult written = ReadFileBytes(output);
  ASSERT_FALSE(written.error) << written.error->Message();
  EXPECT_EQ(written.bytes, Slurp(kGolden));

  // The message names the file in UTF-8 when standard error is a file.
  const std::string missing = folder.File("fehlt-R\xc3\xbcstung.scp");
  run = RunProgram(folder, {"generate", missing});
  EXPECT_EQ(run.status, 2u);
  EXPECT_EQ(run.err, "setarmour-cli: " + missing + ": " + NoSuchFileReason() + "\n");
  EXPECT_EQ(run.out, "");
}

TEST(CliWindowsProgram, ExitStatuses) {
  TempFolder folder;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    unsigned long status;
    std::string out_starts;
    std::string err_starts;
    Input input_kind = Input::kFile;
  };
  // Status 1 goes with input that was read but has no items or has findings, and 2 with a bad
  // command line or a refused output name.
  const Case cases[] = {
      {"no items",
       {"generate", "-"},
       "[ITEMDEF x]\r\n",
       1,
       "",
       "setarmour-cli: standard input: No Items Specified\n"},
      {"the empty device as input",
       {"generate", "-"},
       "",
       1,
       "",
       "setarmour-cli: standard input: No Items Specified\n",
       Input::kNul},
      // Names Windows maps to a device or another file are refused; the
      // documented NUL alone is written as asked.
      {"-o aux.scp",
       {"generate", kExample, "-o", folder.File("aux.scp")},
       "",
       2,
       "",
       "setarmour-cli: " + folder.File("aux.scp") +
           ": \"aux.scp\" is the name of the Windows device AUX"},
      {"-o COM1",
       {"generate", kExample, "-o", "COM1"},
       "",
       2,
       "",
       "setarmour-cli: COM1: \"COM1\" is the name of the Windows device COM1"},
      {"-o a name ending in a dot",
       {"generate", kExample, "-o", folder.File("x.scp.")},
       "",
       2,
       "",
       "setarmour-cli: " + folder.File("x.scp.") + ": \"x.scp.\" ends in a full stop"},
      {"-o a stream",
       {"generate", kExample, "-o", folder.File("x.scp:s")},
       "",
       2,
       "",
       "setarmour-cli: " + folder.File("x.scp:s") + ": holds \":\" after the drive letter"},
      {"-o NUL", {"generate", kExample, "-o", "NUL"}, "", 0, "", ""},
      {"findings", {"check", kExample}, "", 1, kExample + ":1:2: ID '140a'", ""},
      {"no command", {}, "", 2, "", "setarmour-cli: no command given\nUsage:"},
      {"unknown option", {"generate", "-x", "a"}, "", 2, "", "setarmour-cli: unknown option -x\n"},
      {"help", {"--help"}, "", 0, "Usage: setarmour-cli generate", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessRun run = RunProgram(folder, c.args, c.input, c.input_kind);
    EXPECT_EQ(run.status, c.status);
    // Only the beginning is compared. Output shorter than the expected prefix is simply unequal,
    // and an empty prefix matches any output.
    EXPECT_EQ(run.out.substr(0, c.out_starts.size()), c.out_starts);
    EXPECT_EQ(run.err.substr(0, c.err_starts.size()), c.err_starts);
    // For standard error an empty prefix means more: nothing at all may be written there.
    if (c.err_starts.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
}  // namespace setarmour
