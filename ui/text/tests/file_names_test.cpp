// Dropped data as the window opens it: the first local file among the
// dropped URLs, its path as the file system's bytes.

#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <string>

#include "text/FileNames.h"

using namespace setarmour::ui;

class TFileNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void droppedFiles_data();
  void droppedFiles();
};

void TFileNamesTest::droppedFiles_data() {
  QTest::addColumn<bool>("none");  // no data at all
  QTest::addColumn<QStringList>("urls");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("path");
#ifdef Q_OS_WIN
  const QString suit = QStringLiteral("file:///C:/sphere/scripts/dark plate.scp");
  const QString suit_file = QStringLiteral("C:/sphere/scripts/dark plate.scp");
  const QByteArray suit_path = "C:/sphere/scripts/dark plate.scp";
#else
  const QString suit = QStringLiteral("file:///srv/scripts/dark%20plate.scp");
  const QString suit_file = QStringLiteral("/srv/scripts/dark plate.scp");
  const QByteArray suit_path = "/srv/scripts/dark plate.scp";
#endif
  QTest::newRow("nothing dropped") << true << QStringList() << QString() << QByteArray();
  QTest::newRow("text, no URL") << false << QStringList() << QString() << QByteArray();
  QTest::newRow("a web page") << false << QStringList{QStringLiteral("https://example.org/a.scp")}
                              << QString() << QByteArray();
  QTest::newRow("the first local file after a web page")
      << false
      << QStringList{QStringLiteral("https://example.org/a.scp"), suit,
                     QStringLiteral("file:///tmp/other.scp")}
      << suit_file << suit_path;
#ifdef Q_OS_WIN
  // A name no code page holds reaches the engine as UTF-8.
  QTest::newRow("a name no code page holds")
      << false << QStringList{QStringLiteral("file:///C:/scripts/%E2%9C%93.scp")}
      << QStringLiteral("C:/scripts/\u2713.scp") << QByteArray("C:/scripts/\xe2\x9c\x93.scp");
#else
  // A name that is no UTF-8 keeps its bytes, so that the file opens.
  QTest::newRow("a name that is no UTF-8")
      << false << QStringList{QStringLiteral("file:///srv/scripts/r%E9ve.scp")}
      << QStringLiteral("/srv/scripts/r\uFFFDve.scp") << QByteArray("/srv/scripts/r\xe9ve.scp");
#endif
}

void TFileNamesTest::droppedFiles() {
  QFETCH(bool, none);
  QFETCH(QStringList, urls);
  QFETCH(QString, file);
  QFETCH(QByteArray, path);
  auto data = std::make_unique<QMimeData>();
  data->setText(QStringLiteral("dark plate"));
  QList<QUrl> list;
  for (const QString& url : urls) list << QUrl(url, QUrl::StrictMode);
  if (!list.isEmpty()) data->setUrls(list);
  const QMimeData* dropped = none ? nullptr : data.get();
  QCOMPARE(DroppedFile(dropped), file);
  QCOMPARE(DroppedPath(dropped), path.toStdString());
}

QTEST_MAIN(TFileNamesTest)
#include "file_names_test.moc"
