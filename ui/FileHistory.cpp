/*
 * Keeps the list of recent files and the last folder in a QSettings store, and proposes a folder
 * and a file name for saving. Each read and write goes through Settings(), which opens the user's
 * own store on first use unless UseSettings has supplied another.
 */
#include "FileHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace setarmour::ui {
namespace {

const QString kLastFolderKey = QStringLiteral("Files/LastFolder");
const QString kRecentKey = QStringLiteral("Files/Recent");

}  // namespace

TFileHistory::TFileHistory() = default;
TFileHistory::~TFileHistory() = default;

// Only the address is kept, so the store passed in must outlive its use here. Call this before the
// first read or write, or those go to the user's own store.
void TFileHistory::UseSettings(QSettings& settings) { settings_ = &settings; }

QSettings& TFileHistory::Settings() {
  if (!settings_) {
    own_ = std::make_unique<QSettings>(QSettings::UserScope,
                                       QStringLiteral("SetArmour"),
                                       QStringLiteral("SetArmour"));
    settings_ = own_.get();
  }
  return *settings_;
}

QString TFileHistory::LastFolder() {
  return Settings().value(kLastFolderKey).toString();
}

QStringList TFileHistory::RecentFiles() {
  QStringList files = Settings().value(kRecentKey).toStringList();
  // The stored list is cleaned on each read, so callers get no empty or repeated entries whatever
  // the store holds.
  files.removeAll(QString());
  files.removeDuplicates();
  if (files.size() > kMostRecent) files.resize(kMostRecent);
  return files;
}

void TFileHistory::Remember(const QString& file) {
  QStringList files = RecentFiles();
  // Taking the file out first moves a known one to the front instead of listing it twice.
  files.removeAll(file);
  files.prepend(file);
  if (files.size() > kMostRecent) files.resize(kMostRecent);
  QSettings& settings = Settings();
  settings.setValue(kRecentKey, files);
  settings.setValue(kLastFolderKey, QFileInfo(file).absolutePath());
}

void TFileHistory::Forget(const QString& file) {
  QStringList files = RecentFiles();
  // Nothing is written when the file was not listed; the last folder stays as it is.
  if (files.removeAll(file) > 0) Settings().setValue(kRecentKey, files);
}

QString DefaultScriptFolder() {
  const QString sphere = QStringLiteral("c:\\sphere\\scripts");
  return QDir(sphere).exists() ? sphere : QDir::homePath();
}

QString SuggestedFileName(const QString& suit_name) {
  // No file name holds these on Windows, nor a character below a blank.
  const QString refused = QStringLiteral("\\/:*?\"<>|");
  QString name;
  for (const QChar c : suit_name.trimmed()) {
    if (c == QLatin1Char(' ')) {
      name += QLatin1Char('_');
    } else if (c.unicode() >= 0x20 && !refused.contains(c)) {
      name += c;
    }
  }
  // Nor does a name end in a full stop there.
  while (name.endsWith(QLatin1Char('.'))) name.chop(1);
  if (name.isEmpty()) name = QStringLiteral("suit");
  return name + QStringLiteral(".scp");
}

}  // namespace setarmour::ui
