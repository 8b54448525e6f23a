#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h before windows.h, which would bring the old winsock.h.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "files/ServerProcess.h"
#include "files/windows/WindowsCalls.h"
#include "files/windows/WindowsText.h"
#include "prove/ScriptText.h"

namespace setarmour {

namespace {

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  [[nodiscard]] HANDLE get() const { return handle_; }
  [[nodiscard]] bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// A file handle the server inherits as a standard stream.
HANDLE InheritedFile(const wchar_t* name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A job that ends every process in it when its last handle closes (so
// also when this process dies), and ends a process of it that crashes at
// once, without the system's crash dialog.
HANDLE MakeServerJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

}  // namespace

int FreeLoopbackPort(std::string_view address) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
  int port = 0;
  const SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (sock != INVALID_SOCKET) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = 0;
    const std::string text(address);
    int length = sizeof where;
    if (inet_pton(AF_INET, text.c_str(), &where.sin_addr) == 1 &&
        bind(sock, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&where), &length) == 0) {
      port = ntohs(where.sin_port);
    }
    closesocket(sock);
  }
  WSACleanup();
  return port;
}

std::optional<FileError> FolderForServer(const std::string& target, const std::string&,
                                         std::string_view, std::string& name) {
  name = target;
  if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
  return std::nullopt;
}

// A regular file named *.exe.
bool IsProgramFile(const std::string& path) {
  std::wstring wide;
  if (!WideFromUtf8(path, wide)) return false;
  const std::filesystem::path name(wide);
  std::error_code error;
  return std::filesystem::is_regular_file(name, error) &&
         EqualsNoCase(name.extension().string(), ".exe");
}

// The Windows server is a program with a window of its own: it is started
// with that window hidden. It writes what it has to say into its log file,
// not to standard output.
ServerRun RunServer(const std::string& program, const std::string& folder, std::string_view output,
                    std::chrono::milliseconds limit, const std::atomic<bool>* cancel,
                    const std::function<bool()>& stopped) {
  ServerRun run;
  const auto start = std::chrono::steady_clock::now();
  std::wstring wide_program;
  std::wstring wide_folder;
  std::wstring wide_output;
  if (!WideFromUtf8(program, wide_program)) {
    run.error = FileError{program, "the name is no valid UTF-8"};
    return run;
  }
  if (!WideFromUtf8(folder, wide_folder) ||
      !WideFromUtf8(folder + "\\" + std::string(output), wide_output)) {
    run.error = FileError{folder, "the name is no valid UTF-8"};
    return run;
  }
  const Handle in(InheritedFile(L"NUL", GENERIC_READ, OPEN_EXISTING));
  const Handle out(InheritedFile(wide_output.c_str(), GENERIC_WRITE, CREATE_ALWAYS));
  if (!in.valid() || !out.valid()) {
    run.error = WindowsError(folder + "\\" + std::string(output), GetLastError());
    return run;
  }
  const Handle job(MakeServerJob());
  if (!job.valid()) {
    run.error = WindowsError(program, GetLastError());
    return run;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = out.get();
  // CREATE_NO_WINDOW keeps a console build of the server from opening a
  // console; the usual build is a window program, hidden by SW_HIDE. The
  // command line is the program's quoted name; CreateProcessW may write
  // into it.
  std::wstring command = L"\"" + wide_program + L"\"";
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(wide_program.c_str(), command.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, wide_folder.c_str(), &startup,
                      &process)) {
    run.error = WindowsError(program, GetLastError());
    run.took = Since(start);
    return run;
  }
  const Handle process_handle(process.hProcess);
  const Handle thread_handle(process.hThread);
  // In the job before it runs a single instruction, so that whatever it
  // starts is in the job too.
  if (!AssignProcessToJobObject(job.get(), process.hProcess)) {
    run.error = WindowsError(program, GetLastError());
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    run.took = Since(start);
    return run;
  }
  ResumeThread(process.hThread);
  ServerWatch watch(start, limit, cancel, stopped);
  bool exited = false;
  for (;;) {
    if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) {
      exited = true;
      break;
    }
    if (watch.Over(run)) break;
  }
  // What the server started is ended with it.
  TerminateJobObject(job.get(), 1);
  if (!exited) WaitForSingleObject(process.hProcess, INFINITE);
  run.took = Since(start);
  return run;
}

}  // namespace setarmour
