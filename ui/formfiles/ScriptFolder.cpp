#include "formfiles/ScriptFolder.h"

#include <QThread>

#include <new>
#include <utility>

#include "files/ScriptFiles.h"
#include "text/FileNames.h"

namespace setarmour::ui {

TScriptFolder::TScriptFolder(QObject* parent) : QObject(parent) {}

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
    waiting_ = {file, FindScriptFolder(file)};
  } catch (const std::bad_alloc&) {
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
    emit Read();
  }
}

void TScriptFolder::StartRead() {
  if (std::exchange(fail_next_start_, false)) throw std::bad_alloc();
  auto result = std::make_shared<Result>();
  result->folder = waiting_.folder;
  std::unique_ptr<QThread> thread(QThread::create([file = waiting_.file, result] {
    // Memory that runs out in the background is told as the folder's error;
    // nothing may leave the thread.
    try {
      result->scripts = ReadShardScripts(result->folder, file);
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
    emit Read();
  });
  thread_ = thread.release();
  thread_->start();
}

CheckContext TScriptFolder::Context() const {
  CheckContext context;
  if (result_ && !result_->folder.empty() && !result_->scripts.error) {
    context.shard = &result_->scripts.names;
  }
  return context;
}

QString TScriptFolder::Note() const {
  if (!result_ || result_->folder.empty()) return {};
  const ShardScripts& scripts = result_->scripts;
  QString note = QStringLiteral("Names from the script folder %1 (%2 files)")
                     .arg(ShownFileName(result_->folder))
                     .arg(scripts.files);
  auto could_not_read = [&](const FileError& error) {
    note += QStringLiteral("\nCould not read %1: %2")
                .arg(ShownFileName(error.path), ReasonText(error.reason));
  };
  if (scripts.error) could_not_read(*scripts.error);
  for (const FileError& error : scripts.unreadable) could_not_read(error);
  return note;
}

}  // namespace setarmour::ui
