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

QString ReasonText(const std::string& reason) { return QString::fromStdString(reason); }

}  // namespace setarmour::ui
