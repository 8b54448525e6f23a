#include "servertest/SphereWorld.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "servertest/ClientFiles.h"

namespace setarmour::servertest {

namespace fs = std::filesystem;

namespace {

// The server binds this address alone; 127.0.0.1 would not be taken as
// "this address only".
constexpr const char* kAddress = "127.0.0.2";
// A run takes about a second; the limit leaves room for a loaded machine.
constexpr std::chrono::seconds kTimeLimit{90};
constexpr int kBindTries = 5;

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Spit(const fs::path& path, std::string_view bytes) {
  // Never write through a link into the shared pack.
  fs::remove(path);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HH:MM:" in front of a log line.
std::string WithoutTime(const std::string& line) {
  if (line.size() >= 6 && IsDigit(line[0]) && IsDigit(line[1]) && line[2] == ':' &&
      IsDigit(line[3]) && IsDigit(line[4]) && line[5] == ':') {
    return line.substr(6);
  }
  return line;
}

// Every file of the pack linked into `to`: the pack's files are read-only,
// and the two that a world changes are replaced, never written through.
void LinkTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      std::error_code error;
      fs::create_hard_link(entry.path(), target, error);
      if (error) fs::copy_file(entry.path(), target);
    }
  }
}

// `text` with `insert` after the first line that starts with `anchor`.
std::string InsertedAfter(const std::string& text, std::string_view anchor,
                          std::string_view insert) {
  std::vector<std::string> lines = Lines(text);
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.rfind(anchor, 0) == 0; });
  if (at == lines.end()) return {};
  lines.insert(std::next(at), std::string(insert));
  return Joined(lines);
}

// A port nothing listens on now; parallel worlds may still race for it,
// which the run retries.
int FreePort() {
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  if (sock < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  inet_pton(AF_INET, kAddress, &address.sin_addr);
  int port = 0;
  socklen_t length = sizeof address;
  if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(sock);
  return port;
}

// Starts the server in `folder`, standard input from /dev/null, its output
// into server.out; kills its process group at the time limit.
bool RunServer(const fs::path& program, const fs::path& folder) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("server.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return false;
}

std::vector<std::string> ReadLogs(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Named by date: a run over midnight writes two, in this order.
  std::sort(files.begin(), files.end());
  std::vector<std::string> log;
  for (const fs::path& file : files) {
    for (const std::string& line : Lines(Slurp(file))) log.push_back(WithoutTime(line));
  }
  return log;
}

// The client files, written once for all the worlds under `cases` and
// linked into each: parallel cases each write a folder of their own and the
// first to finish puts it in place.
fs::path SharedClientFiles(const fs::path& cases) {
  // Named after the tile table, so that a build whose table changed writes
  // the files afresh rather than reusing those of an earlier build.
  const fs::path shared =
      cases / ("client-files-" + std::to_string(std::hash<std::string>{}(TileDataBytes())));
  if (fs::exists(shared / "tiledata.mul")) return shared;
  const fs::path mine = cases / ("client-files." + std::to_string(getpid()));
  fs::remove_all(mine);
  fs::create_directories(mine);
  WriteClientFiles(mine);
  std::error_code error;
  fs::rename(mine, shared, error);
  if (error) fs::remove_all(mine);
  return shared;
}

}  // namespace

SphereWorld::SphereWorld(const fs::path& home, const fs::path& cases, std::string_view name)
    : home_(home), folder_(cases / name) {
  fs::remove_all(folder_);
  for (const char* sub : {"mul", "save", "accounts", "logs"}) {
    fs::create_directories(folder_ / sub);
  }
  const fs::path scripts = folder_ / "scripts";
  LinkTree(home_ / "scripts", scripts);
  fs::create_directories(scripts / "suits");
  fs::create_directories(scripts / "test");
  // The files under test load after the pack, and after the driver: a line
  // too long for the server stops it reading every later folder.
  Spit(scripts / "spheretables.scp",
       InsertedAfter(Slurp(home_ / "scripts" / "spheretables.scp"), "//custom/", "test/\nsuits/"));
  // The driver runs once the world has loaded.
  Spit(scripts / "core" / "serv_triggers.scp",
       InsertedAfter(Slurp(home_ / "scripts" / "core" / "serv_triggers.scp"),
                     "[FUNCTION f_onserver_start]", "f_setarmour_test"));
  fs::copy_file(home_ / "sphereCrypt.ini", folder_ / "sphereCrypt.ini");
  LinkTree(SharedClientFiles(cases), folder_ / "mul");
}

void SphereWorld::SetSuits(const std::vector<ScriptFile>& suits) {
  const fs::path folder = folder_ / "scripts" / "suits";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const ScriptFile& suit : suits) Spit(folder / suit.name, suit.bytes);
}

void SphereWorld::WriteSettings(int port) const {
  const std::array<std::pair<std::string, std::string>, 14> keys{{
      {"AGREE", "1"},
      {"ServIP", kAddress},
      {"ServPort", std::to_string(port)},
      {"ScpFiles", "scripts/"},
      {"MulFiles", "mul/"},
      {"WorldSave", "save/"},
      {"AcctFiles", "accounts/"},
      {"Log", "logs/"},
      {"UseHttp", "0"},
      {"Secure", "0"},
      {"SavePeriod", "0"},
      {"BackupLevels", "0"},
      {"LogMask", "0fff00"},
      {"ServName", "SetArmourTest"},
  }};
  // The pack's [SERVERS] list names the shard on 127.0.0.1:2593, which would
  // take the place of the address and port set here: it is left out.
  std::vector<std::string> lines;
  bool in_servers = false;
  for (std::string& line : Lines(Slurp(home_ / "sphere.ini"))) {
    if (line.rfind('[', 0) == 0) in_servers = line.rfind("[SERVERS]", 0) == 0;
    if (!in_servers) lines.push_back(std::move(line));
  }
  std::vector<bool> set(keys.size(), false);
  for (std::string& line : lines) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    if (line.compare(start, 2, "//") == 0) start = line.find_first_not_of(" \t", start + 2);
    if (start == std::string::npos) continue;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string& key = keys[k].first;
      const std::size_t after = start + key.size();
      if (set[k] || line.compare(start, key.size(), key) != 0 || after >= line.size()) continue;
      const std::size_t equals = line.find_first_not_of(" \t", after);
      if (equals == std::string::npos || line[equals] != '=') continue;
      line = key + "=" + keys[k].second;
      set[k] = true;
    }
  }
  auto section = std::find(lines.begin(), lines.end(), "[SPHERE]");
  if (section != lines.end()) ++section;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!set[k]) section = std::next(lines.insert(section, keys[k].first + "=" + keys[k].second));
  }
  Spit(folder_ / "sphere.ini", Joined(lines));
}

void SphereWorld::WriteDriver(std::string_view driver) const {
  std::string text = "[FUNCTION f_setarmour_test]\n";
  text += driver;
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "serv.log T:end\nserv.console x\n";
  Spit(folder_ / "scripts" / "test" / "driver.scp", text);
}

RunResult SphereWorld::Run(std::string_view driver) {
  WriteDriver(driver);
  RunResult result;
  for (int attempt = 0; attempt < kBindTries; ++attempt) {
    // Each run reads a log of its own.
    ++runs_;
    if (fs::exists(folder_ / "logs")) {
      fs::rename(folder_ / "logs", folder_ / ("logs." + std::to_string(runs_)));
    }
    fs::create_directories(folder_ / "logs");
    result.port = FreePort();
    WriteSettings(result.port);
    result.timed_out = !RunServer(home_ / "bin" / "sphere", folder_);
    result.log = ReadLogs(folder_ / "logs");
    const bool port_taken =
        std::any_of(result.log.begin(), result.log.end(), [](const std::string& line) {
          return line.find("Unable to bind listen socket") != std::string::npos;
        });
    if (!port_taken) break;
  }
  return result;
}

}  // namespace setarmour::servertest
