// The window on Windows: file names that no ANSI code page holds, opened,
// saved, dropped from Explorer and given on the command line; the shard's
// script folder where the dialogs start; the design's face.

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <optional>

#include "fit/TextFit.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;

namespace {

// Through Qt, which takes Windows names as UTF-16 whole.
QByteArray ReadWhole(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList Errors(const QStringList& shown) {
  QStringList errors;
  for (const QString& line : shown) {
    if (line.startsWith(QStringLiteral("error: ")) ||
        line.startsWith(QStringLiteral("message: "))) {
      errors << line;
    }
  }
  return errors;
}

}  // namespace

class TestWindowsWindow : public QObject {
  Q_OBJECT

 private slots:
  void wideNames_data();
  void wideNames();
  void defaultFolder_data();
  void defaultFolder();
  void designFace();
};

void TestWindowsWindow::wideNames_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("Greek") << QStringLiteral("\u03A0\u03B1\u03BD\u03BF\u03C0\u03BB\u03AF\u03B1.scp");
  QTest::newRow("Japanese") << QStringLiteral("\u93A7\u30BB\u30C3\u30C8.scp");
  QTest::newRow("Latin and Cyrillic")
      << QStringLiteral("R\u00FCstung \u0414\u043E\u0441\u043F\u0435\u0445.scp");
  QTest::newRow("beyond 16 bits") << QStringLiteral("\U0001F6E1 shield.scp");
}

void TestWindowsWindow::wideNames() {
  QFETCH(QString, name);
  QTemporaryDir dir;
  const QString opened = dir.filePath(name);
  const QString saved = dir.filePath(QStringLiteral("saved ") + name);
  QVERIFY(QFile::copy(ExamplePath(), opened));
  const QByteArray example = ReadWhole(ExamplePath());
  QVERIFY(!example.isEmpty());

  // Opened and saved through the dialogs: the saved script is the
  // example's own bytes, as the example is what Generate makes of it.
  {
    TWindow w;
    TSetArmourForm& f = w.form;
    w.dialogs.open_file = opened;
    Click(f.Controls().SpeedButton1);
    QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("Dark Plate"));
    f.Controls().PageControl1->setCurrentIndex(4);
    Click(f.Controls().BitBtn2);
    QCOMPARE(f.Controls().Edit2->text().left(4), QStringLiteral("Done"));
    w.dialogs.save_file = saved;
    Click(f.Controls().BitBtn3);
    QCOMPARE(Errors(w.dialogs.shown), QStringList());
    QCOMPARE(ReadWhole(saved), example);
  }

  // Given on the command line, as the program hands its first argument
  // over from the UTF-16 command line.
  {
    TWindow w;
    w.form.OpenFile(saved);
    QCOMPARE(Errors(w.dialogs.shown), QStringList());
    QCOMPARE(w.form.Controls().Edit1->text(), QStringLiteral("Dark Plate"));
  }

  // Dropped from Explorer, which hands over the file as a URL.
  {
    TWindow w;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(saved)});
    QVERIFY(DragAndDrop(&w.form, &mime));
    QCOMPARE(Errors(w.dialogs.shown), QStringList());
    QCOMPARE(w.form.Controls().Edit1->text(), QStringLiteral("Dark Plate"));
  }
}

void TestWindowsWindow::defaultFolder_data() {
  QTest::addColumn<bool>("shardFolder");
  QTest::newRow("c:\\sphere\\scripts there") << true;
  QTest::newRow("no c:\\sphere\\scripts") << false;
}

void TestWindowsWindow::defaultFolder() {
  QFETCH(bool, shardFolder);
  const QString sphere = QStringLiteral("c:\\sphere\\scripts");
  const QDir folder(sphere);
  if (!shardFolder && folder.exists()) QSKIP("this machine has its own c:\\sphere\\scripts");
  std::optional<TShardScriptFolder> made;
  if (shardFolder) made.emplace();
  QVERIFY(folder.exists() == shardFolder);
  const QString expected = shardFolder ? sphere : QDir::homePath();
  TWindow w;
  QCOMPARE(w.form.Controls().OD1.InitialDir, expected);
  QCOMPARE(w.form.Controls().SD1.InitialDir, expected);
}

void TestWindowsWindow::designFace() {
  // The design's face is Windows' own "MS Sans Serif" at 11 pixels.
  QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")),
           "the fonts given to the test lack MS Sans Serif");
  QCOMPARE(WindowFont().family(), QStringLiteral("MS Sans Serif"));
  TWindow w;
  const QFontInfo shown(w.form.Controls().Edit1->font());
  QCOMPARE(shown.family(), QStringLiteral("MS Sans Serif"));
  QCOMPARE(shown.pixelSize(), 11);
}

QTEST_MAIN(TestWindowsWindow)
#include "windows_test.moc"
