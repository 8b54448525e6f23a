#include "ui/FileNames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace setarmour::ui {

std::string EngineFileName(const QString& name) {
#ifdef Q_OS_WIN
  return name.toStdString();
#else
  return QFile::encodeName(name).toStdString();
#endif
}

QString DecodedFileName(const std::string& path) {
#ifdef Q_OS_WIN
  return QString::fromStdString(path);
#else
  return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

QString ShownFileName(const std::string& path) {
  return QDir::toNativeSeparators(DecodedFileName(path));
}

QString ReasonText(const std::string& reason) {
  QString text = QString::fromStdString(reason);
  // The engine's own reasons are phrases to follow a name and a colon; in a
  // box they stand as a sentence after the name, as the system's do.
  if (!text.isEmpty() && text[0] >= QLatin1Char('a') &&
      text[0] <= QLatin1Char('z')) {
    text[0] = QChar(text[0].unicode() - 'a' + 'A');
  }
  return text;
}

}  // namespace setarmour::ui
