#include "formfiles/ScriptFolder.h"

#include <QThread>

#include <new>
#include <utility>

#include "files/ScriptFiles.h"
#include "shard/ShardWatch.h"
#include "text/FileNames.h"

namespace setarmour::ui {

TScriptFolder::TScriptFolder(QObject* parent) : QObject(parent), watch_(new TShardWatch(this)) {
  connect(watch_, &TShardWatch::Changed, this, &TScriptFolder::Reread);
}

TScriptFolder::~TScriptFolder() {
  if (thread_ != nullptr) {
    thread_->wait();
    delete thread_;
  }
}

void TScriptFolder::Follow(const std::string& file) {
  // Finding the folder takes a few folder listings; only reading it is
  // left to the background. Memory that runs out meanwhile leaves the
  // folder unknown, as when the file is in no shard: the save or open that
  // asks has already succeeded, and its checks go on without the names.
  try {
    followed_ = file;
    waiting_ = {file, FindScriptFolder(file)};
  } catch (const std::bad_alloc&) {
    followed_.clear();
    waiting_ = {};
  }
  has_waiting_ = true;
  if (thread_ == nullptr) StartNext();
}

namespace {

// The folder's error when memory runs out before or while its scripts are
// read; without memory even for that, the folder's names are simply not
// known.
void KeepOutOfMemory(ShardScripts& scripts, const std::string& folder) {
  scripts = {};
  try {
    scripts.error = setarmour::FileError{folder, "not enough memory to read its scripts"};
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

void TScriptFolder::StartNext() {
  has_waiting_ = false;
  if (waiting_.folder.empty()) {
    const bool had_names = result_ && !result_->folder.empty();
    result_.reset();
    WatchResult();
    if (had_names) emit Read();
    return;
  }
  // Starting the read takes memory too; running out there is the folder's
  // read failing, never the failure of the save or open that asked.
  try {
    StartRead();
  } catch (const std::bad_alloc&) {
    result_.reset();
    try {
      auto result = std::make_unique<Result>();
      result->folder = waiting_.folder;
      KeepOutOfMemory(result->scripts, result->folder);
      result_ = std::move(result);
    } catch (const std::bad_alloc&) {
      // The names in use go back to the server's knowledge.
    }
    WatchResult();
    emit Read();
  }
}

void TScriptFolder::StartRead() {
  if (std::exchange(fail_next_start_, false)) throw std::bad_alloc();
  auto result = std::make_shared<Result>();
  result->folder = waiting_.folder;
  std::unique_ptr<QThread> thread(QThread::create([file = waiting_.file, result] {
    // Memory that runs out in the background is reported as the folder's
    // error; no exception may leave the thread.
    try {
      result->scripts = ReadShardScripts(result->folder, file);
      if (!result->scripts.error) {
        for (std::size_t list = 0; list < kLists; ++list) {
          result->picks[list] = MakeList(list, &result->scripts.index);
        }
        const ServerSettingsFile settings = ReadServerSettings(result->folder);
        if (!settings.path.empty()) {
          result->combat = ReadCombatSettings(settings.bytes);
          result->settings_path = settings.path;
        }
      }
    } catch (const std::bad_alloc&) {
      KeepOutOfMemory(result->scripts, result->folder);
    }
  }));
  connect(thread.get(), &QThread::finished, this, [this, result] {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    // A newer request makes this result stale.
    if (has_waiting_) {
      StartNext();
      return;
    }
    result_ = std::make_unique<Result>(std::move(*result));
    WatchResult();
    emit Read();
  });
  thread_ = thread.release();
  thread_->start();
}

void TScriptFolder::Reread() {
  if (!followed_.empty()) Follow(std::string(followed_));
}

void TScriptFolder::WatchResult() {
  // Watching takes memory too; without it the folder is simply not
  // watched.
  try {
    if (result_ && !result_->scripts.error) {
      watch_->Watch(result_->folder, result_->scripts.read);
    } else {
      watch_->Watch({}, {});
    }
  } catch (const std::bad_alloc&) {
  }
}

const ShardIndex* TScriptFolder::Index() const {
  if (result_ && !result_->folder.empty() && !result_->scripts.error) {
    return &result_->scripts.index;
  }
  return nullptr;
}

std::vector<Pick> TScriptFolder::MakeList(std::size_t list, const ShardIndex* shard) {
  if (list < kColumns) return ColumnPicks(static_cast<PickColumn>(list), shard);
  return MemoPicks(static_cast<MemoWordKind>(list - kColumns), shard);
}

CombatSettings TScriptFolder::Combat() const {
  return Index() != nullptr ? result_->combat : CombatSettings{};
}

std::string TScriptFolder::SettingsPath() const {
  return Index() != nullptr ? result_->settings_path : std::string();
}

const std::vector<Pick>& TScriptFolder::Picks(PickColumn column) const {
  return List(static_cast<std::size_t>(column));
}

const std::vector<Pick>& TScriptFolder::Picks(MemoWordKind kind) const {
  return List(kColumns + static_cast<std::size_t>(kind));
}

const std::vector<Pick>& TScriptFolder::List(std::size_t list) const {
  if (Index() != nullptr) return result_->picks[list];
  // The server's words alone are few; made once, when first asked for.
  // Without the memory for them the list stays empty.
  try {
    if (server_picks_[list].empty()) server_picks_[list] = MakeList(list, nullptr);
  } catch (const std::bad_alloc&) {
    server_picks_[list].clear();
  }
  return server_picks_[list];
}

CheckContext TScriptFolder::Context() const {
  CheckContext context;
  if (result_ && !result_->folder.empty() && !result_->scripts.error) {
    context.shard = &result_->scripts.names;
    context.index = &result_->scripts.index;
  }
  return context;
}

QString TScriptFolder::Note() const {
  if (!result_ || result_->folder.empty()) return {};
  const ShardScripts& scripts = result_->scripts;
  QString note = QStringLiteral("Names from the script folder %1 (%2 files)")
                     .arg(ShownFileName(result_->folder))
                     .arg(scripts.files);
  if (scripts.unloaded_files > 0) {
    note += (scripts.unloaded_files == 1
                 ? QStringLiteral("\n1 more script file that spheretables.scp does not load")
                 : QStringLiteral("\n%1 more script files that spheretables.scp does not load")
                       .arg(scripts.unloaded_files)) +
            QStringLiteral(": a name defined only there counts as undefined");
  }
  auto could_not_read = [&](const FileError& error) {
    note += QStringLiteral("\nCould not read %1: %2")
                .arg(ShownFileName(error.path), ReasonText(error.reason));
  };
  if (scripts.error) could_not_read(*scripts.error);
  for (const FileError& error : scripts.unreadable) could_not_read(error);
  return note;
}

}  // namespace setarmour::ui
