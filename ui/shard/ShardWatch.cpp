#include "shard/ShardWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include "text/FileNames.h"

namespace setarmour::ui {

namespace {

// Long enough for an editor's save (a new file, then a rename) or a copy
// of many files to end; short enough to feel at once.
constexpr int kSettleMilliseconds = 400;

}  // namespace

TShardWatch::TShardWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMilliseconds);
  connect(settle_, &QTimer::timeout, this, &TShardWatch::Changed);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &TShardWatch::Touched);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &TShardWatch::Touched);
}

void TShardWatch::Watch(const std::string& folder, const std::vector<std::string>& files) {
  settle_->stop();
  const QStringList files_before = watcher_->files();
  const QStringList folders_before = watcher_->directories();
  if (!files_before.isEmpty()) watcher_->removePaths(files_before);
  if (!folders_before.isEmpty()) watcher_->removePaths(folders_before);
  if (folder.empty()) return;
  QSet<QString> folders{DecodedFileName(folder)};
  QStringList paths;
  paths.reserve(static_cast<qsizetype>(files.size()));
  for (const std::string& file : files) {
    const QString path = DecodedFileName(file);
    paths.append(path);
    folders.insert(QFileInfo(path).path());
  }
  // What cannot be watched (a file gone meanwhile, the system's limit on
  // watches reached) is left out: the rest still tells.
  if (!paths.isEmpty()) (void)watcher_->addPaths(paths);
  (void)watcher_->addPaths(QStringList(folders.begin(), folders.end()));
}

void TShardWatch::SetSettleTimeForTesting(int milliseconds) { settle_->setInterval(milliseconds); }

void TShardWatch::Touched() { settle_->start(); }

}  // namespace setarmour::ui
