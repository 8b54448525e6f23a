#include "formfiles/FileHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace setarmour::ui {
namespace {

const QString kLastFolderKey = QStringLiteral("Files/LastFolder");
const QString kRecentKey = QStringLiteral("Files/Recent");

}  // namespace

QString TFileHistory::LastFolder() {
  return settings_ ? settings_->value(kLastFolderKey).toString() : QString();
}

QStringList TFileHistory::RecentFiles() {
  if (!settings_) return {};
  QStringList files = settings_->value(kRecentKey).toStringList();
  files.removeAll(QString());
  files.removeDuplicates();
  if (files.size() > kMostRecent) files.resize(kMostRecent);
  return files;
}

void TFileHistory::Remember(const QString& file) {
  if (!settings_) return;
  QStringList files = RecentFiles();
  files.removeAll(file);
  files.prepend(file);
  if (files.size() > kMostRecent) files.resize(kMostRecent);
  settings_->setValue(kRecentKey, files);
  settings_->setValue(kLastFolderKey, QFileInfo(file).absolutePath());
}

void TFileHistory::Forget(const QString& file) {
  if (!settings_) return;
  QStringList files = RecentFiles();
  if (files.removeAll(file) > 0) settings_->setValue(kRecentKey, files);
}

QString DefaultScriptFolder() {
  // A drive letter makes no absolute path outside Windows, where the name
  // would be a folder below the working one.
  const QDir sphere(QStringLiteral("c:\\sphere\\scripts"));
  return sphere.isAbsolute() && sphere.exists() ? QStringLiteral("c:\\sphere\\scripts")
                                                : QDir::homePath();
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
