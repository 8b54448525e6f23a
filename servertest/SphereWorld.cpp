#include "servertest/SphereWorld.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <utility>

#include "files/ServerProcess.h"
#include "prove/ServerLog.h"
#include "prove/ServerSettings.h"
#include "servertest/ClientFiles.h"

namespace setarmour::servertest {

namespace fs = std::filesystem;

namespace {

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

std::vector<std::string> ReadLogs(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Named by date: a run over midnight writes two, in this order.
  std::sort(files.begin(), files.end());
  std::vector<std::string> log;
  for (const fs::path& file : files) {
    for (std::string& line : LogLines(Slurp(file))) log.push_back(std::move(line));
  }
  return log;
}

}  // namespace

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

SphereWorld::SphereWorld(fs::path home, const fs::path& cases, std::string_view name)
    : home_(std::move(home)), folder_(cases / name) {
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
  // The proof's own settings, with the world's folders.
  std::vector<SettingValue> values = ProofSettings(kProofAddress, port, "scripts/", "mul/");
  values.emplace_back("ServName", "SetArmourTest");
  Spit(folder_ / "sphere.ini", RewrittenSettings(Slurp(home_ / "sphere.ini"), values));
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
    result.port = FreeLoopbackPort(kProofAddress);
    WriteSettings(result.port);
    const ServerRun run = RunServer((home_ / "bin" / "sphere").string(), folder_.string(),
                                    "server.out", kTimeLimit, nullptr, {});
    result.timed_out = run.timed_out || run.error.has_value();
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
