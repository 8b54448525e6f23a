#pragma once

// Watching a shard's script folder: the files it was read from and the
// folders that hold them, so that the index is read again when the shard
// changes.

#include <QObject>

#include <string>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace setarmour::ui {

class TShardWatch : public QObject {
  Q_OBJECT
 public:
  explicit TShardWatch(QObject* parent = nullptr);

  // Watches `folder`, every file of `files` and the folders that hold them,
  // in place of what was watched before; an empty folder watches nothing.
  // Paths are the engine's (see DecodedFileName).
  void Watch(const std::string& folder, const std::vector<std::string>& files);

  // For tests: the time a change is left to settle, in milliseconds.
  void SetSettleTimeForTesting(int milliseconds);

 signals:
  // A watched file or folder changed, and nothing more changed for a
  // moment: an editor's save or a copied folder is told once.
  void Changed();

 private:
  void Touched();

  QFileSystemWatcher* watcher_;
  QTimer* settle_;
};

}  // namespace setarmour::ui
