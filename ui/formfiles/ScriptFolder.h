#pragma once

// The shard's script folder of the file the window last opened or saved,
// and the names it defines, read off the window's thread so that nothing
// waits for it, and read again when a file of the folder changes.

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "checks/MemoCompletion.h"
#include "checks/PickLists.h"
#include "checks/SetOverview.h"
#include "checks/SuitCheck.h"
#include "files/ShardScripts.h"

class QThread;

namespace setarmour::ui {

class TShardWatch;

class TScriptFolder : public QObject {
  Q_OBJECT
 public:
  explicit TScriptFolder(QObject* parent = nullptr);
  // Waits for a read in progress.
  ~TScriptFolder() override;

  // Finds the script folder that holds `file`, the nearest folder above it
  // that holds spheretables.scp, and reads it in the background, `file`
  // itself left out; Read follows. Without a folder the checks go back to
  // the server's knowledge at once. A request made while a read runs
  // replaces any other waiting one.
  void Follow(const std::string& file);

  // What the checks know of the shard: the names of the folder last read,
  // or nothing. Valid until the next Read.
  [[nodiscard]] CheckContext Context() const;

  // The index of the folder last read, or null. Valid until the next Read.
  [[nodiscard]] const ShardIndex* Index() const;

  // Keeps what Context() and Index() point to alive while the pointer
  // returned is held, past the next Read: for a check on another thread.
  [[nodiscard]] std::shared_ptr<const void> KeepNames() const { return result_; }

  // The pick list of `column` from the server and the folder last read,
  // made with the read; the server's alone without a folder. Valid until
  // the next Read.
  [[nodiscard]] const std::vector<Pick>& Picks(PickColumn column) const;

  // The combat settings of the shard's sphere.ini beside the folder last
  // read, and the file's path; the server's defaults and an empty path
  // without one.
  [[nodiscard]] CombatSettings Combat() const;
  [[nodiscard]] std::string SettingsPath() const;

  // The names that complete a word of `kind` in a memo, as Picks.
  [[nodiscard]] const std::vector<Pick>& Picks(MemoWordKind kind) const;

  // For the status box's tooltip: a line naming the folder whose names the
  // checks use, then one per file that could not be read; empty without a
  // folder.
  [[nodiscard]] QString Note() const;

  // For tests: the next read fails to start as when memory runs out.
  void FailNextStartForTesting() { fail_next_start_ = true; }

  // For tests: the watch on the folder last read.
  [[nodiscard]] TShardWatch* WatchForTesting() const { return watch_; }

 signals:
  // The names in use changed: a requested read is done, or a file
  // outside any script folder left the names of the last one behind.
  void Read();

 private:
  // The grid's lists, the PickColumn values, then the memos', the
  // MemoWordKind values.
  static constexpr std::size_t kColumns = 4;
  static constexpr std::size_t kLists = kColumns + 3;
  using ColumnLists = std::array<std::vector<Pick>, kLists>;
  // Makes list `list` from `shard`, which may be null.
  [[nodiscard]] static std::vector<Pick> MakeList(std::size_t list, const ShardIndex* shard);
  [[nodiscard]] const std::vector<Pick>& List(std::size_t list) const;
  struct Result {
    std::string folder;
    ShardScripts scripts;
    ColumnLists picks;
    CombatSettings combat;
    std::string settings_path;
  };
  // Starts reading the waiting request's folder, or tells why it cannot.
  void StartNext();
  // Starts the background read; throws std::bad_alloc.
  void StartRead();
  // Reads the folder of the file last followed again.
  void Reread();
  // Watches the folder last read, or nothing without one.
  void WatchResult();

  struct Request {
    std::string file;
    std::string folder;  // empty: none
  };

  std::shared_ptr<Result> result_;
  mutable ColumnLists server_picks_;  // made when first asked for
  QThread* thread_ = nullptr;
  TShardWatch* watch_;
  std::string followed_;  // the file last followed
  Request waiting_;
  bool has_waiting_ = false;
  bool fail_next_start_ = false;
};

}  // namespace setarmour::ui
