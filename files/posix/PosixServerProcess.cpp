/*
 * Runs a server program as a child process and offers what is settled before such a run: a free
 * port, a link to a folder, a check that the program can be executed. RunServer forks, learns
 * through a pipe whether the exec worked, then polls the child until it exits or the watch calls
 * time. The child leads a process group of its own, so that one signal at the end reaches what it
 * started as well. Failures come back as values: 0 for a port, a FileError for the rest.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <thread>

#include "files/ErrorReason.h"
#include "files/ServerProcess.h"

namespace setarmour {

int FreeLoopbackPort(std::string_view address) {
  const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) return 0;
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = 0;
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string text(address);
  int port = 0;
  socklen_t length = sizeof where;
  // Binding to port 0 lets the kernel choose; getsockname then overwrites `where` with the port
  // chosen. If a step fails, `port` stays 0.
  if (inet_pton(AF_INET, text.c_str(), &where.sin_addr) == 1 &&
      bind(sock, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
      getsockname(sock, reinterpret_cast<sockaddr*>(&where), &length) == 0) {
    port = ntohs(where.sin_port);
  }
  close(sock);
  return port;
}

std::optional<FileError> FolderForServer(const std::string& target, const std::string& where,
                                         std::string_view link, std::string& name) {
  // `name` is set only on success, to the link's own name with a slash, so it is relative to
  // `where`. An entry already there under that name is an error, not replaced.
  const std::filesystem::path linked = std::filesystem::path(where) / std::string(link);
  std::error_code error;
  std::filesystem::create_directory_symlink(target, linked, error);
  if (error) return FileError{linked.string(), error.message()};
  name = std::string(link) + "/";
  return std::nullopt;
}

bool IsProgramFile(const std::string& path) {
  struct stat info {};
  // Folders usually carry the execute bit too, hence the test for a regular file.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

ServerRun RunServer(const std::string& program, const std::string& folder, std::string_view output,
                    std::chrono::milliseconds limit, const std::atomic<bool>* cancel,
                    const std::function<bool()>& stopped) {
  ServerRun run;
  const std::string output_name(output);
  // The child reports a failed start through this pipe; a successful exec
  // closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    run.error = FileError{program, ErrorReason(errno)};
    return run;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    run.error = FileError{program, ErrorReason(errno)};
    close(report[0]);
    close(report[1]);
    return run;
  }
  if (pid == 0) {
    // Parent and child both set the group: whichever runs first, it exists before the parent
    // signals it.
    setpgid(0, 0);
    int failure = 0;
    if (chdir(folder.c_str()) != 0) failure = errno;
    const int in = failure == 0 ? open("/dev/null", O_RDONLY) : -1;
    // Opened after chdir, so a relative output name lies in `folder`.
    const int out =
        failure == 0 ? open(output_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (failure == 0 && (in < 0 || out < 0)) failure = errno;
    if (failure == 0) {
      // The copies made by dup2 lack the close-on-exec flag and so outlive the exec, unlike the
      // pipe.
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      failure = errno;
    }
    [[maybe_unused]] const ssize_t written = write(report[1], &failure, sizeof failure);
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  setpgid(pid, pid);
  // While the parent held this end, the read below would never see the end of the pipe after a
  // successful exec.
  close(report[1]);
  int failure = 0;
  const bool failed = read(report[0], &failure, sizeof failure) == sizeof failure;
  close(report[0]);
  ServerWatch watch(start, limit, cancel, stopped);
  bool exited = false;
  while (!failed) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    if (watch.Over(run)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!exited) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    // Reaps the killed child, or one whose start failed, so that no zombie stays.
    waitpid(pid, &status, 0);
  }
  // What the server started is ended with it.
  kill(-pid, SIGKILL);
  if (failed) run.error = FileError{program, ErrorReason(failure)};
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return run;
}

}  // namespace setarmour
