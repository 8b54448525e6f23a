#pragma once

// One world of the real Sphere server for one test case: a folder of its own
// with the server's settings, the standard script pack, synthetic client
// files, the scripts under test and a driver script, run headless on a free
// loopback port with a time limit and judged from its log.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace setarmour::servertest {

// A script file under test, in the folder "suits/", which loads last.
struct ScriptFile {
  std::string name;   // file name, such as "dark_plate.scp"
  std::string bytes;  // its text, as written
};

// What one run of the server left behind.
struct RunResult {
  std::vector<std::string> log;  // the log's lines, in order, times cut off
  bool timed_out = false;        // killed at the time limit
  int port = 0;                  // the port it listened on
};

// Every file of the pack in `from` linked into `to` (copied where it cannot
// be linked): the pack's files are read-only, and a world replaces the
// files it changes, never writing through a link.
void LinkTree(const std::filesystem::path& from, const std::filesystem::path& to);

// The synthetic client files, written once for all the worlds under
// `cases`; returns their folder.
[[nodiscard]] std::filesystem::path SharedClientFiles(const std::filesystem::path& cases);

class SphereWorld {
 public:
  // A fresh world folder `name` under the cases folder; the server and the
  // pack come from `home` (what build-server.sh made).
  SphereWorld(std::filesystem::path home, const std::filesystem::path& cases,
              std::string_view name);

  // Replaces the scripts under test, loaded in this order.
  void SetSuits(const std::vector<ScriptFile>& suits);

  // Runs the server once: `driver` holds the lines of the function the
  // server calls once its world has loaded; the run ends when the driver
  // stops the server or at the time limit. The world (saves included)
  // stays for the next run.
  RunResult Run(std::string_view driver);

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  void WriteSettings(int port) const;
  void WriteDriver(std::string_view driver) const;

  std::filesystem::path home_;
  std::filesystem::path folder_;
  int runs_ = 0;
};

}  // namespace setarmour::servertest
