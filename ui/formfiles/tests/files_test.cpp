// Where the window's files are: the folder and name each file dialog
// starts at, the title that names the file, the last folder and the
// recent files kept across runs.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "formfiles/FileHistory.h"
#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"

using setarmour::SuitState;
using namespace setarmour::ui;

namespace {

const QString kFreshTitle =
    QStringLiteral("SetArmour[*] - writes set armour scripts for Sphere shards");

// Writes a saved suit named `name` of one item to `path`.
void WriteSuit(const QString& path, const std::string& name) {
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = name;
  suit.SG1.Cell(0, 1) = "helm";
  WriteBytes(path, setarmour::GenerateScript(suit));
}

// Runs the steps of a row: "open FILE", "save FILE" (Generate first),
// "name NAME", "new".
void Run(TWindow& w, const QStringList& steps, const QDir& folder) {
  TSetArmourForm& f = w.form;
  for (const QString& step : steps) {
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString argument = step.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("open")) {
      w.dialogs.open_file = folder.filePath(argument);
      Click(f.SpeedButton1);
    } else if (verb == QLatin1String("save")) {
      f.PageControl1->setCurrentIndex(4);
      Click(f.BitBtn2);
      w.dialogs.save_file = folder.filePath(argument);
      Click(f.BitBtn3);
    } else if (verb == QLatin1String("name")) {
      Retype(f.Edit1, argument);
    } else if (verb == QLatin1String("new")) {
      Click(f.SpeedButton2);
    } else {
      QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
  }
}

}  // namespace

class TestFiles : public QObject {
  Q_OBJECT
 private slots:
  void dialogsStart_data();
  void dialogsStart();
  void nextRun();
  void suggestedNames_data();
  void suggestedNames();
  void shardFolderOnlyOnWindows();
};

void TestFiles::dialogsStart_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("dialog");  // open, save
  QTest::addColumn<QString>("folder");  // "work", the subfolder "other", or
                                        // "default" for the design's own
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("title");  // "" for the fresh caption

  const auto row = [](const char* tag, const QStringList& steps, const char* dialog,
                      const char* folder, const char* file, const char* title) {
    QTest::newRow(tag) << steps << QString::fromLatin1(dialog) << QString::fromLatin1(folder)
                       << QString::fromLatin1(file) << QString::fromLatin1(title);
  };
  const QStringList none;
  row("fresh, save", none, "save", "default", "New_Suit.scp", "");
  row("fresh, open", none, "open", "default", "", "");
  row("named suit, save", {QStringLiteral("name Dark Plate")}, "save", "default", "Dark_Plate.scp",
      "");
  row("opened, save", {QStringLiteral("open dark_plate.scp")}, "save", "work", "dark_plate.scp",
      "dark_plate.scp[*] - SetArmour");
  row("opened, renamed, save",
      {QStringLiteral("open dark_plate.scp"), QStringLiteral("name Other")}, "save", "work",
      "dark_plate.scp", "dark_plate.scp[*] - SetArmour");
  row("saved elsewhere, save again",
      {QStringLiteral("open dark_plate.scp"), QStringLiteral("save other/kept.scp")}, "save",
      "other", "kept.scp", "kept.scp[*] - SetArmour");
  row("saved elsewhere, open", {QStringLiteral("save other/kept")}, "open", "other", "",
      "kept.scp[*] - SetArmour");
  row("new after an open, save", {QStringLiteral("open dark_plate.scp"), QStringLiteral("new")},
      "save", "work", "New_Suit.scp", "");
}

// Each dialog starts at the file the user works on, through the dialogs'
// seam; the title names that file.
void TestFiles::dialogsStart() {
  QFETCH(QStringList, steps);
  QFETCH(QString, dialog);
  QFETCH(QString, folder);
  QFETCH(QString, file);
  QFETCH(QString, title);

  QTemporaryDir dir;
  const QDir work(dir.path());
  QVERIFY(work.mkdir(QStringLiteral("other")));
  WriteSuit(work.filePath(QStringLiteral("dark_plate.scp")), "Dark Plate");

  TWindow w;
  w.dialogs.stale = TStaleAnswer::Generate;
  Run(w, steps, work);
  QCOMPARE(w.form.windowTitle(), title.isEmpty() ? kFreshTitle : title);

  w.dialogs.open_file.clear();
  w.dialogs.save_file.clear();
  w.dialogs.stale = TStaleAnswer::SaveAsItIs;
  if (dialog == QLatin1String("open")) {
    Click(w.form.SpeedButton1);
  } else {
    w.form.PageControl1->setCurrentIndex(4);
    Click(w.form.BitBtn3);
  }
  const TFileDialogSettings& shown =
      dialog == QLatin1String("open") ? w.dialogs.open_settings : w.dialogs.save_settings;
  const QString expected_folder = folder == QLatin1String("default") ? DefaultScriptFolder()
                                  : folder == QLatin1String("work")  ? work.absolutePath()
                                                                    : work.absoluteFilePath(folder);
  QCOMPARE(QDir(shown.InitialDir).absolutePath(), QDir(expected_folder).absolutePath());
  QCOMPARE(shown.FileName, file);
}

// The last folder and the recent files outlast the window: the next run's
// open dialog starts there, and the open button's menu opens them.
void TestFiles::nextRun() {
  QTemporaryDir dir;
  const QDir work(dir.path());
  for (const char* name : {"a.scp", "b.scp", "c.scp"}) {
    WriteSuit(work.filePath(QLatin1String(name)), name);
  }
  TTestSettings settings;
  {
    TFakeDialogs dialogs;
    TSetArmourForm form;
    form.UseDialogs(dialogs);
    form.RememberFilesIn(settings.settings);
    for (const char* name : {"a.scp", "b.scp", "a.scp", "c.scp"}) {
      dialogs.open_file = work.filePath(QLatin1String(name));
      form.SpeedButton1Click();
    }
  }
  QVERIFY(QFile::remove(work.filePath(QStringLiteral("c.scp"))));

  TWindow w;
  w.form.RememberFilesIn(settings.settings);
  Click(w.form.SpeedButton1);
  QCOMPARE(QDir(w.dialogs.open_settings.InitialDir).absolutePath(), work.absolutePath());

  // The arrow beside the open button drops the menu down, newest first.
  auto* arrow = w.form.findChild<QToolButton*>(QStringLiteral("RecentButton"));
  auto* menu = w.form.findChild<QMenu*>(QStringLiteral("RecentFiles"));
  QVERIFY(arrow != nullptr && menu != nullptr);
  QCOMPARE(arrow->geometry(), QRect(55, 8, 10, 22));
  QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);
  Click(arrow);
  QTRY_VERIFY(menu->isVisible());
  QStringList files;
  for (const QAction* action : menu->actions()) files << action->data().toString();
  QCOMPARE(files, QStringList({work.absoluteFilePath(QStringLiteral("c.scp")),
                               work.absoluteFilePath(QStringLiteral("a.scp")),
                               work.absoluteFilePath(QStringLiteral("b.scp"))}));
  QVERIFY(menu->actions().at(1)->text().startsWith(QStringLiteral("&2 a.scp")));
  menu->actions().at(1)->trigger();
  menu->hide();
  QCOMPARE(w.form.Edit1->text(), QStringLiteral("a.scp"));
  QCOMPARE(w.form.windowTitle(), QStringLiteral("a.scp[*] - SetArmour"));

  // A file gone since: "Invalid Filename", and it leaves the list.
  w.dialogs.shown.clear();
  menu->popup(QPoint());
  menu->actions().at(1)->trigger();
  menu->hide();
  QCOMPARE(w.dialogs.shown, QStringList{QStringLiteral("message: Invalid Filename")});
  menu->popup(QPoint());
  files.clear();
  for (const QAction* action : menu->actions()) files << action->data().toString();
  menu->hide();
  QCOMPARE(files, QStringList({work.absoluteFilePath(QStringLiteral("a.scp")),
                               work.absoluteFilePath(QStringLiteral("b.scp"))}));
}

void TestFiles::suggestedNames_data() {
  QTest::addColumn<QString>("suit");
  QTest::addColumn<QString>("file");
  QTest::newRow("blanks") << "Dark Plate"
                          << "Dark_Plate.scp";
  QTest::newRow("trimmed") << "  Valor  "
                           << "Valor.scp";
  QTest::newRow("refused characters") << "a/b\\c:d*e?f\"g<h>i|j"
                                      << "abcdefghij.scp";
  QTest::newRow("a full stop at the end") << "Set v2."
                                          << "Set_v2.scp";
  QTest::newRow("nothing left") << " ?* "
                                << "suit.scp";
  QTest::newRow("empty") << ""
                         << "suit.scp";
}

void TestFiles::suggestedNames() {
  QFETCH(QString, suit);
  QFETCH(QString, file);
  QCOMPARE(SuggestedFileName(suit), file);
}

void TestFiles::shardFolderOnlyOnWindows() {
#ifdef Q_OS_WIN
  QSKIP("on Windows the shard's script folder is a real place (windows_test)");
#else
  // Elsewhere "c:\sphere\scripts" names a folder below the working one,
  // which is no place for the dialogs to start.
  const QTemporaryDir work;
  QVERIFY(QDir(work.path()).mkpath(QStringLiteral("c:\\sphere\\scripts")));
  const QString saved = QDir::currentPath();
  const auto restore = qScopeGuard([&] { QDir::setCurrent(saved); });
  QVERIFY(QDir::setCurrent(work.path()));
  QCOMPARE(DefaultScriptFolder(), QDir::homePath());
#endif
}

QTEST_MAIN(TestFiles)
#include "files_test.moc"
