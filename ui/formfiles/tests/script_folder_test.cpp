// The window's checks with the names of the shard's script folder that
// holds the opened or saved file, read off the window's thread.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "formfiles/ScriptFolder.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;

namespace {

// Clicks `button` and waits until the names in use change.
void ClickAndWaitForNames(TSetArmourForm& form, QWidget* button) {
  TScriptFolder* folder = form.findChild<TScriptFolder*>();
  QVERIFY(folder != nullptr);
  QSignalSpy read(folder, &TScriptFolder::Read);
  Click(button);
  if (read.isEmpty()) QVERIFY(read.wait(10000));
}

// A script in the folder that cannot be read while this lives. On POSIX a
// link to a file that is gone; on Windows, where QFile::link makes a
// readable shortcut file instead, a file held open with no sharing.
class TUnreadableFile {
 public:
  explicit TUnreadableFile(const QString& name) {
#ifdef Q_OS_WIN
    WriteBytes(name, "[ITEMDEF i_locked]\r\n");
    handle_ = ::CreateFileW(reinterpret_cast<const wchar_t*>(name.utf16()), GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    made_ = handle_ != INVALID_HANDLE_VALUE;
#else
    made_ = QFile::link(name + QStringLiteral(".gone"), name);
#endif
  }
  ~TUnreadableFile() {
#ifdef Q_OS_WIN
    if (made_) ::CloseHandle(handle_);
#endif
  }
  TUnreadableFile(const TUnreadableFile&) = delete;
  TUnreadableFile& operator=(const TUnreadableFile&) = delete;

  [[nodiscard]] bool made() const { return made_; }

 private:
#ifdef Q_OS_WIN
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
  bool made_ = false;
};

}  // namespace

class TestScriptFolder : public QObject {
  Q_OBJECT

 private slots:
  void namesOfTheFoldersScripts();
  void fileNamesInFindings();
  void noFolderOutsideAShard();
  void newFileDuringAReadDropsTheStaleResult();
  void closingDuringAReadIsSafe();
  void readThatCannotStartIsTheFoldersFailure();
  void indexIsReadAgainWhenTheShardChanges();
};

void TestScriptFolder::namesOfTheFoldersScripts() {
  QTemporaryDir shard;
  QVERIFY(QDir(shard.path()).mkdir(QStringLiteral("sets")));
  WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")),
             "[RESOURCES]\r\nold.scp\r\nsets/\r\n");
  WriteBytes(shard.filePath(QStringLiteral("old.scp")),
             "[ITEMDEF i_Dark_Plate_helm]\r\n[TYPEDEF t_plate]\r\n");
  QVERIFY(QDir(shard.path()).mkdir(QStringLiteral("unused")));
  WriteBytes(shard.filePath(QStringLiteral("unused/x.scp")), "[TYPEDEF t_unused]\r\n");
  const QString opened = shard.filePath(QStringLiteral("sets/dark_plate.scp"));
  QVERIFY(QFile::copy(ExamplePath(), opened));
  const QString broken = shard.filePath(QStringLiteral("broken.scp"));
  const TUnreadableFile unreadable(broken);
  QVERIFY(unreadable.made());

  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = opened;
  ClickAndWaitForNames(f, f.Controls().SpeedButton1);
  // The old script's helm is a redefinition; the opened file's own are not.
  QVERIFY2(f.Controls().SG1->Note(0, 1).contains(QStringLiteral("i_Dark_Plate_helm is already "
                                                                "defined at")),
           qPrintable(f.Controls().SG1->Note(0, 1)));
  QVERIFY(f.Controls().SG1->Note(0, 2).isEmpty());
  const QString status = f.Controls().Edit2->toolTip();
  QVERIFY2(status.contains(QStringLiteral("Names from the script folder ") +
                           QDir::toNativeSeparators(shard.path()) + QStringLiteral(" (2 files)")),
           qPrintable(status));
  QVERIFY2(status.contains(QStringLiteral("Could not read ") + QDir::toNativeSeparators(broken)),
           qPrintable(status));
  QVERIFY2(status.contains(QStringLiteral("\n1 more script file that spheretables.scp does not "
                                          "load: a name defined only there counts as undefined")),
           qPrintable(status));
  TypeCell(f, 2, 1, QStringLiteral("t_unused"));
  QVERIFY2(
      f.Controls().SG1->Note(2, 1).contains(QStringLiteral("defined only in unused/x.scp, which "
                                                           "spheretables.scp does not load")),
      qPrintable(f.Controls().SG1->Note(2, 1)));

  // A type the shard defines is known; edits are checked with its names.
  TypeCell(f, 2, 1, QStringLiteral("t_plate"));
  QVERIFY(f.Controls().SG1->Note(2, 1).isEmpty());
  TypeCell(f, 2, 1, QStringLiteral("t_plates"));
  QVERIFY2(f.Controls().SG1->Note(2, 1).contains(QStringLiteral("nor one the shard defines")),
           qPrintable(f.Controls().SG1->Note(2, 1)));

  // Saved elsewhere, the suit leaves the shard's names behind.
  QTemporaryDir elsewhere;
  w.dialogs.save_file = elsewhere.filePath(QStringLiteral("set.scp"));
  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().BitBtn2);
  QCOMPARE(f.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  ClickAndWaitForNames(f, f.Controls().BitBtn3);
  QVERIFY(QFile::exists(w.dialogs.save_file));
  QVERIFY(f.Controls().SG1->Note(0, 1).isEmpty());
  QVERIFY2(f.Controls().SG1->Note(2, 1).contains(QStringLiteral("none of the server's built-in")),
           qPrintable(f.Controls().SG1->Note(2, 1)));
  QVERIFY(!f.Controls().Edit2->toolTip().contains(QStringLiteral("script folder")));
}

void TestScriptFolder::fileNamesInFindings() {
  // A shard's file named beyond ASCII, in a folder below the shard's: its
  // name reads whole in the findings, with the platform's separators,
  // while the rest of the message is script text.
  QTemporaryDir shard;
  const QString old_folder = QStringLiteral("Rüstungen");
  QVERIFY(QDir(shard.path()).mkdir(old_folder));
  // The server loads the folder's scripts, and the opened one after them.
  WriteBytes(
      shard.filePath(QStringLiteral("spheretables.scp")),
      (QStringLiteral("[RESOURCES]\r\n") + old_folder + QStringLiteral("/\r\ndark_plate.scp\r\n"))
          .toUtf8()
          .toStdString());
  const QString old_file = QStringLiteral("Königsrüstung.scp");
  WriteBytes(QDir(shard.filePath(old_folder)).filePath(old_file),
             "[ITEMDEF i_Dark_Plate_helm]\r\n");
  const QString opened = shard.filePath(QStringLiteral("dark_plate.scp"));
  QVERIFY(QFile::copy(ExamplePath(), opened));
  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = opened;
  ClickAndWaitForNames(f, f.Controls().SpeedButton1);
  const QString path =
      QDir::toNativeSeparators(QDir(shard.filePath(old_folder)).filePath(old_file));
  const QString note = f.Controls().SG1->Note(0, 1);
  QVERIFY2(note.contains(QStringLiteral("i_Dark_Plate_helm is already defined at ") + path +
                         QStringLiteral(":1: the server keeps")),
           qPrintable(note));
  bool listed = false;
  for (int i = 0; i < f.Controls().ListView1->topLevelItemCount(); ++i) {
    listed = listed ||
             f.Controls().ListView1->topLevelItem(i)->text(1).contains(path + QLatin1Char(':'));
  }
  QVERIFY(listed);
}

void TestScriptFolder::noFolderOutsideAShard() {
  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = ExamplePath();
  TScriptFolder* folder = f.findChild<TScriptFolder*>();
  QVERIFY(folder != nullptr);
  QSignalSpy read(folder, &TScriptFolder::Read);
  Click(f.Controls().SpeedButton1);
  QCOMPARE(f.Controls().Edit2->toolTip(), QStringLiteral("2 server findings"));
  QVERIFY(read.isEmpty());  // the names in use stay none
}

// A shard folder of its own with spheretables.scp and one script in
// `sets/`; returns that script's path.
QString MakeShard(const QTemporaryDir& shard) {
  QDir(shard.path()).mkdir(QStringLiteral("sets"));
  WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")),
             "[RESOURCES]\r\nold.scp\r\nsets/\r\n");
  const QString script = shard.filePath(QStringLiteral("sets/dark_plate.scp"));
  QFile::copy(ExamplePath(), script);
  return script;
}

// A second file chosen while the first one's folder is still being read:
// the first result is dropped unseen, and the names are the second
// folder's.
void TestScriptFolder::newFileDuringAReadDropsTheStaleResult() {
  QTemporaryDir first;
  QTemporaryDir second;
  const QString first_script = MakeShard(first);
  const QString second_script = MakeShard(second);
  TScriptFolder folder;
  QSignalSpy read(&folder, &TScriptFolder::Read);
  // Both requests come before the window's thread sees the first read end.
  folder.Follow(QFile::encodeName(first_script).toStdString());
  folder.Follow(QFile::encodeName(second_script).toStdString());
  QVERIFY(read.wait(10000));
  QCOMPARE(read.size(), 1);
  const QString note = folder.Note();
  QVERIFY2(note.contains(QDir::toNativeSeparators(second.path())), qPrintable(note));
  QVERIFY2(!note.contains(QDir::toNativeSeparators(first.path())), qPrintable(note));
  QVERIFY(folder.Context().shard != nullptr);
  // No late Read of the first folder follows.
  QVERIFY(!read.wait(200));
}

// The window closed and gone while its shard's folder is read: the read
// is waited for and its result dropped; nothing is left running.
void TestScriptFolder::closingDuringAReadIsSafe() {
  QTemporaryDir shard;
  const QString script = MakeShard(shard);
  {
    // The file's folder is a shard's, which a window reads.
    TWindow w;
    w.dialogs.open_file = script;
    ClickAndWaitForNames(w.form, w.form.Controls().SpeedButton1);
    QVERIFY(w.form.Controls().Edit2->toolTip().contains(QStringLiteral("script folder")));
  }
  auto window = std::make_unique<TWindow>();
  window->dialogs.open_file = script;
  TScriptFolder* folder = window->form.findChild<TScriptFolder*>();
  QVERIFY(folder != nullptr);
  QSignalSpy read(folder, &TScriptFolder::Read);
  Click(window->form.Controls().SpeedButton1);
  QVERIFY(read.isEmpty());  // the read runs
  window->form.close();
  window.reset();
  // Events the read's end posted find no window.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Memory that runs out while the read of the folder starts is the
// folder's failure: the open and the save that asked still succeed, and
// the status box tells that the folder's names are not known.
void TestScriptFolder::readThatCannotStartIsTheFoldersFailure() {
  QTemporaryDir shard;
  const QString script = MakeShard(shard);
  TWindow w;
  TSetArmourForm& f = w.form;
  TScriptFolder* folder = f.findChild<TScriptFolder*>();
  QVERIFY(folder != nullptr);
  const QString failure = QStringLiteral("Could not read ") +
                          QDir::toNativeSeparators(shard.path()) +
                          QStringLiteral(": Not enough memory to read its scripts");

  w.dialogs.open_file = script;
  folder->FailNextStartForTesting();
  ClickAndWaitForNames(f, f.Controls().SpeedButton1);
  auto no_error_shown = [&] {
    for (const QString& shown : std::as_const(w.dialogs.shown)) {
      QVERIFY2(!shown.startsWith(QStringLiteral("error: ")), qPrintable(shown));
    }
  };
  no_error_shown();
  QVERIFY(f.windowTitle().startsWith(QStringLiteral("dark_plate.scp[*]")));
  QVERIFY2(f.Controls().Edit2->toolTip().contains(failure),
           qPrintable(f.Controls().Edit2->toolTip()));
  QVERIFY(folder->Context().shard == nullptr);

  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().BitBtn2);
  w.dialogs.save_file = shard.filePath(QStringLiteral("sets/saved.scp"));
  folder->FailNextStartForTesting();
  ClickAndWaitForNames(f, f.Controls().BitBtn3);
  QVERIFY(QFile::exists(w.dialogs.save_file));
  QVERIFY(f.windowTitle().startsWith(QStringLiteral("saved.scp[*]")));
  QVERIFY(!f.isWindowModified());
  no_error_shown();
  QVERIFY2(f.Controls().Edit2->toolTip().contains(failure),
           qPrintable(f.Controls().Edit2->toolTip()));
  QVERIFY(folder->Context().shard == nullptr);

  // The next read starts and finds the folder's names.
  ClickAndWaitForNames(f, f.Controls().BitBtn3);
  QVERIFY2(!f.Controls().Edit2->toolTip().contains(failure),
           qPrintable(f.Controls().Edit2->toolTip()));
  QVERIFY(folder->Context().shard != nullptr);
}

// The index of the folder read: changed, added and removed script files
// are read again, without a new open or save.
void TestScriptFolder::indexIsReadAgainWhenTheShardChanges() {
  QTemporaryDir shard;
  const QString script = MakeShard(shard);
  WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")),
             "[RESOURCES]\r\narmour.scp\r\nmore/\r\nsets/\r\n");
  const QString armour = shard.filePath(QStringLiteral("armour.scp"));
  WriteBytes(armour, "[ITEMDEF 01412]\r\nDEFNAME=i_first_helm\r\nNAME=first helm\r\n");
  TScriptFolder folder;
  QSignalSpy read(&folder, &TScriptFolder::Read);
  folder.Follow(QFile::encodeName(script).toStdString());
  QVERIFY(read.wait(10000));
  QVERIFY(folder.Index() != nullptr);
  const setarmour::ShardIndex::Item* first = folder.Index()->FindItem("i_first_helm");
  QVERIFY(first != nullptr);
  QCOMPARE(first->name, std::string("first helm"));
  QCOMPARE(first->graphic, 0x1412);
  // The followed script itself is left out.
  QVERIFY(folder.Index()->FindItem("i_Dark_Plate_helm") == nullptr);

  auto defines = [&folder](const char* name) {
    return folder.Index() != nullptr && !folder.Index()->Find(name).empty();
  };
  WriteBytes(armour, "[ITEMDEF 01412]\r\nDEFNAME=i_second_helm\r\n");
  QTRY_VERIFY_WITH_TIMEOUT(defines("i_second_helm"), 10000);
  QVERIFY(!defines("i_first_helm"));

  QVERIFY(QDir(shard.path()).mkdir(QStringLiteral("more")));
  WriteBytes(shard.filePath(QStringLiteral("more/colours.scp")),
             "[DEFNAME colours]\r\ncolor_new 0481\r\n");
  QTRY_VERIFY_WITH_TIMEOUT(defines("color_new"), 10000);

  QVERIFY(QFile::remove(armour));
  QTRY_VERIFY_WITH_TIMEOUT(!defines("i_second_helm"), 10000);
  QVERIFY(defines("color_new"));
}

QTEST_MAIN(TestScriptFolder)
#include "script_folder_test.moc"
