// Where the window's files are: the folder and name each file dialog
// starts at, the title that names the file, the last folder and the
// recent files kept across runs.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#ifndef Q_OS_WIN
#include <dirent.h>
#endif
#include <sys/stat.h>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
      Click(f.Controls().SpeedButton1);
    } else if (verb == QLatin1String("save")) {
      f.Controls().PageControl1->setCurrentIndex(4);
      Click(f.Controls().BitBtn2);
      w.dialogs.save_file = folder.filePath(argument);
      Click(f.Controls().BitBtn3);
    } else if (verb == QLatin1String("name")) {
      Retype(f.Controls().Edit1, argument);
    } else if (verb == QLatin1String("new")) {
      Click(f.Controls().SpeedButton2);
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
  void savedUnderTheOpenedBytes();
  void recentFolderAndControls();
  void changedOnDisk();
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
    Click(w.form.Controls().SpeedButton1);
  } else {
    w.form.Controls().PageControl1->setCurrentIndex(4);
    Click(w.form.Controls().BitBtn3);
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
  Click(w.form.Controls().SpeedButton1);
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
  QCOMPARE(w.form.Controls().Edit1->text(), QStringLiteral("a.scp"));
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

// A file whose name is no valid UTF-8 is saved under the bytes it was
// opened as when the save dialog's suggestion is taken as it is, and a
// new name in such a folder goes into that folder; in every locale, since
// only bytes are compared.
void TestFiles::savedUnderTheOpenedBytes() {
#ifdef Q_OS_WIN
  QSKIP("Windows names are UTF-16, which the dialogs hold whole");
#else
  QTemporaryDir dir;
  const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/d\xff";
  QVERIFY(::mkdir(folder.c_str(), 0700) == 0);
  const std::string opened = folder + "/n\xff\xfe.scp";
  // Qt cannot name what is in the folder to remove it.
  const auto remove = qScopeGuard([&] {
    ::unlink(opened.c_str());
    ::unlink((folder + "/new.scp").c_str());
    ::rmdir(folder.c_str());
  });
  // The suit as saved, to write it out through the same bytes.
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = "Bytes";
  suit.SG1.Cell(0, 1) = "helm";
  { std::ofstream(opened, std::ios::binary) << setarmour::GenerateScript(suit); }
  TWindow w;
  w.form.OpenStartupFile({"setarmour", opened});
  QCOMPARE(w.form.Controls().Edit1->text(), QStringLiteral("Bytes"));
  w.form.Controls().PageControl1->setCurrentIndex(4);
  Click(w.form.Controls().BitBtn2);
  Retype(w.form.Controls().Memo6, QStringLiteral("saved"));
  // Enter in the save dialog: the name it suggests.
  w.dialogs.save_file.clear();
  Click(w.form.Controls().BitBtn3);
  const QString suggested =
      QDir(w.dialogs.save_settings.InitialDir).filePath(w.dialogs.save_settings.FileName);
  w.dialogs.save_file = suggested;
  Click(w.form.Controls().BitBtn3);
  w.dialogs.save_file =
      QDir(w.dialogs.save_settings.InitialDir).filePath(QStringLiteral("new.scp"));
  Click(w.form.Controls().BitBtn3);
  // Nothing else was written: no name with replacement characters.
  const auto names = [](const std::string& in) {
    std::vector<std::string> found;
    DIR* const listing = ::opendir(in.c_str());
    while (const dirent* entry = listing != nullptr ? ::readdir(listing) : nullptr) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") found.push_back(name);
    }
    if (listing != nullptr) ::closedir(listing);
    std::sort(found.begin(), found.end());
    return found;
  };
  QCOMPARE(names(QFile::encodeName(dir.path()).toStdString()), std::vector<std::string>{"d\xff"});
  QCOMPARE(names(folder), (std::vector<std::string>{"new.scp", "n\xff\xfe.scp"}));
  const auto bytes = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  QCOMPARE(bytes(opened), std::string("saved"));
  QCOMPARE(bytes(folder + "/new.scp"), std::string("saved"));
#endif
}

// A recent file that is a folder now says so, and leaves the list; a name
// with controls shows them escaped, in the menu and its tips.
void TestFiles::recentFolderAndControls() {
  QTemporaryDir dir;
  const QDir work(dir.path());
  // A direction override, and on POSIX systems controls, which Windows
  // names cannot hold.
  QString odd = QStringLiteral("a") + QChar(0x202e) + QStringLiteral("b.scp");
#ifndef Q_OS_WIN
  odd.prepend(QStringLiteral("\n\x1b[31m"));
#endif
  for (const QString& name : {QStringLiteral("a.scp"), odd}) WriteSuit(work.filePath(name), "x");
  TTestSettings settings;
  TWindow w;
  w.form.RememberFilesIn(settings.settings);
  for (const QString& name : {QStringLiteral("a.scp"), odd}) {
    w.dialogs.open_file = work.filePath(name);
    Click(w.form.Controls().SpeedButton1);
  }
  auto* menu = w.form.findChild<QMenu*>(QStringLiteral("RecentFiles"));
  QVERIFY(menu != nullptr);
  menu->popup(QPoint());
  const QString shown = menu->actions().at(0)->text() + menu->actions().at(0)->toolTip();
  menu->hide();
  for (const QChar c : {QChar(0x202e), QChar(0x1b), QChar('\n')}) {
    QVERIFY2(!shown.contains(c), qPrintable(shown));
  }
  QVERIFY2(shown.contains(QStringLiteral("a\\u202eb.scp")), qPrintable(shown));

  QVERIFY(QFile::remove(work.filePath(QStringLiteral("a.scp"))));
  QVERIFY(work.mkdir(QStringLiteral("a.scp")));
  w.dialogs.shown.clear();
  menu->popup(QPoint());
  menu->actions().at(1)->trigger();
  menu->hide();
  QCOMPARE(w.dialogs.shown,
           QStringList{QStringLiteral("error: Cannot open file \"") +
                       QDir::toNativeSeparators(work.absoluteFilePath(QStringLiteral("a.scp"))) +
                       QStringLiteral("\". Is a folder")});
  menu->popup(QPoint());
  QCOMPARE(menu->actions().size(), 1);
  menu->hide();
}

// A file that another program changed since the window opened or saved it
// is told in the overwrite question; one that did not change is not.
void TestFiles::changedOnDisk() {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("a.scp"));
  WriteSuit(path, "a");
  TWindow w;
  w.dialogs.open_file = path;
  Click(w.form.Controls().SpeedButton1);
  const QString told = QStringLiteral("The file has changed on disk");
  const auto save = [&] {
    w.dialogs.shown.clear();
    w.form.Controls().PageControl1->setCurrentIndex(4);
    Click(w.form.Controls().BitBtn2);
    w.dialogs.save_file = path;
    Click(w.form.Controls().BitBtn3);
    return w.dialogs.shown.join(QLatin1Char('|'));
  };
  QString shown = save();
  QVERIFY2(shown.contains(QStringLiteral("Overwrite file")) && !shown.contains(told),
           qPrintable(shown));
  WriteBytes(path, "another program's longer bytes");
  shown = save();
  QVERIFY2(shown.contains(told), qPrintable(shown));
  shown = save();
  QVERIFY2(!shown.contains(told), qPrintable(shown));
}

QTEST_MAIN(TestFiles)
#include "files_test.moc"
