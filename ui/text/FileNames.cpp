#include "text/FileNames.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include "files/SuitFile.h"
#include "toolkit/ShownText.h"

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
  return QDir::toNativeSeparators(DecodedFileName(EscapedText(path)));
}

QString FileErrorText(const QString& what, const setarmour::FileError& error) {
  return QStringLiteral("%1 \"%2\". %3")
      .arg(what, ShownFileName(error.path), ReasonText(error.reason));
}

QString ReasonText(const std::string& reason) {
  QString text = QString::fromStdString(EscapedText(reason));
  // The engine's own reasons are phrases to follow a name and a colon; in a
  // box they stand as a sentence after the name, as the system's do.
  if (!text.isEmpty() && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z')) {
    text[0] = QChar(text[0].unicode() - 'a' + 'A');
  }
  return text;
}

QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

std::string DroppedPath(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
#ifdef Q_OS_WIN
    // Windows names are UTF-16, which the decoded text holds whole.
    return EngineFileName(url.toLocalFile());
#else
    // The encoded path keeps each byte of the name as it came, where the
    // decoded text would replace bytes that are no UTF-8.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
#endif
  }
  return {};
}

std::vector<std::string> ProgramArguments(int argc, char* argv[]) {
#ifdef Q_OS_WIN
  static_cast<void>(argc);
  static_cast<void>(argv);
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments()) {
    arguments.push_back(EngineFileName(argument));
  }
  return arguments;
#else
  return std::vector<std::string>(argv, argv + argc);
#endif
}

}  // namespace setarmour::ui
