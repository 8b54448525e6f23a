#pragma once

// The shard's script folder of the file the window last opened or saved,
// and the names it defines, read off the window's thread so that nothing
// waits for it.

#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "checks/SuitCheck.h"
#include "files/ShardScripts.h"

class QThread;

namespace setarmour::ui {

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

  // For the status box's tooltip: a line naming the folder whose names the
  // checks use, then one per file that could not be read; empty without a
  // folder.
  [[nodiscard]] QString Note() const;

  // For tests: the next read fails to start as when memory runs out.
  void FailNextStartForTesting() { fail_next_start_ = true; }

 signals:
  // The names in use changed: a requested read is done, or a file
  // outside any script folder left the names of the last one behind.
  void Read();

 private:
  struct Result {
    std::string folder;
    ShardScripts scripts;
  };
  // Starts reading the waiting request's folder, or tells why it cannot.
  void StartNext();
  // Starts the background read; throws std::bad_alloc.
  void StartRead();

  struct Request {
    std::string file;
    std::string folder;  // empty: none
  };

  std::unique_ptr<Result> result_;
  QThread* thread_ = nullptr;
  Request waiting_;
  bool has_waiting_ = false;
  bool fail_next_start_ = false;
};

}  // namespace setarmour::ui
