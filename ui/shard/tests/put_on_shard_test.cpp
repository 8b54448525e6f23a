// "Put on the Shard" through the window: the question shows the script's
// file, the exact line and the table; yes writes both files, cancel
// writes nothing, a folder that cannot be written and a table that cannot
// be saved are told with what was written, and the window says what the
// server needs to load the script.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cerrno>
#include <string>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include "shard/ShardPlacement.h"
#include "tests/TestWindow.h"
#include "text/FileNames.h"

using namespace setarmour::ui;

namespace {

// A shard's list as a Windows editor leaves it: CR LF, no final line end.
constexpr char kTables[] = "[RESOURCES]\r\nitems/\r\n//custom/\r\n\r\n[RUNES]\r\nAn";
constexpr char kAdded[] =
    "[RESOURCES]\r\nitems/\r\n//custom/\r\ncustom/Dark_Plate.scp\r\n\r\n[RUNES]\r\nAn";

// A shard's script folder of the test's own, with kTables and custom/.
struct TShard {
  // Must stay above `folder`, whose initialiser calls dir.filePath: members are initialised in the
  // order they are declared.
  QTemporaryDir dir;
  QString folder = dir.filePath(QStringLiteral("scripts"));
  TShard() {
    QDir().mkpath(folder + QStringLiteral("/custom"));
    WriteBytes(Tables(), kTables);
  }
  [[nodiscard]] QString Tables() const { return folder + QStringLiteral("/spheretables.scp"); }
  // Where the command is expected to propose the worked example's script; the tests compare the
  // question, the files and the messages with this path.
  [[nodiscard]] QString Script() const { return folder + QStringLiteral("/custom/Dark_Plate.scp"); }
};

// The window on the worked example, with the command's folder dialog
// answering `shard`'s folder and its question answered by `answer`, which
// drives the real dialog; what the question showed is kept in `asked`.
struct TPutWindow {
  TWindow w;
  // Looked up inside the form, so it has to be declared after `w`. The form owns it.
  TShardPlacement* placement = w.form.findChild<TShardPlacement*>();
  QStringList asked;
  // Presses the Put button unless a test sets another answer. The question's callback reads this
  // member when it runs, so a test may change it between two calls of Put.
  std::function<void(TPlacementDialog&)> answer = [](TPlacementDialog& dialog) {
    Click(dialog.PutButton());
  };
  // The callbacks keep a reference to `shard` and a pointer to this object, so the shard must
  // outlive the window, and the window must not be copied or moved. The tests declare the shard
  // first.
  explicit TPutWindow(const TShard& shard) {
    w.form.OpenPath(EngineFileName(ExamplePath()));
    placement->UseFolderChooser([&shard] { return shard.folder; });
    // The dialog is shown without a loop of its own, so the answer can press its buttons directly
    // and the result is ready on the next line. The text is kept before the answer runs: what the
    // dialog says after a change of file is not in `asked`.
    placement->UseQuestion([this](TPlacementDialog& dialog) {
      dialog.show();
      asked << dialog.Text();
      answer(dialog);
      return dialog.result() == QDialog::Accepted;
    });
  }
  // The command from the shard's menu, as a user chooses it.
  void Put() {
    QMenu* menu = placement->MenuButton()->menu();
    QVERIFY(menu != nullptr);
    menu->actions().at(0)->trigger();
  }
  // A preview that cannot be read comes back as an empty string. Comparing a file with it proves
  // something only if it is not empty, which the first test checks.
  [[nodiscard]] std::string Preview() { return w.form.ReadPreview().value_or(std::string()); }
};

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// Failing writes: the first `g_room` bytes are written, then the disk is
// full.
long g_room = 0;
// Stands in for the system's write and keeps to its contract: the count of bytes written, or -1
// with errno set. The room is shared by all calls and files: with 100 left, two writes of 60 give
// 60 and 40, and a third gives -1 with ENOSPC.
long FailAfterRoom(int fd, const void* data, unsigned long size) {
  if (g_room <= 0) {
    errno = ENOSPC;
    return -1;
  }
  // A write larger than the room is cut short, not refused, as on a disk that fills up in the
  // middle of a write.
  const unsigned long n = std::min(size, static_cast<unsigned long>(g_room));
#ifdef Q_OS_WIN
  const long put = ::_write(fd, data, static_cast<unsigned>(n));
#else
  const long put = ::write(fd, data, n);
#endif
  // The room shrinks by what was really written, which may be less than `n`; a failed write leaves
  // it alone.
  if (put > 0) g_room -= put;
  return put;
}

}  // namespace

class TestPutOnShard : public QObject {
  Q_OBJECT

 private slots:
  void questionShowsTheLineAndYesWritesBoth();
  void putAgainReplacesAfterTheOverwriteQuestion();
  void cancelWritesNothing();
  void anotherFileInsideTheFolderOnly();
  void aFileOfTheSameNameListedIsRefused();
  void aFolderThatCannotBeWrittenLosesNothing();
  void aTableThatCannotBeSavedIsTold();
};

void TestPutOnShard::questionShowsTheLineAndYesWritesBoth() {
  TShard shard;
  TPutWindow put(shard);
  QVERIFY(put.placement != nullptr);
  QCOMPARE(put.placement->MenuButton()->text(), QStringLiteral("Shard"));
  put.Put();
  // Checked before asked[0] is read: if no question came, the test stops here instead of indexing
  // an empty list.
  QCOMPARE(put.asked.size(), 1);
  QCOMPARE(put.asked[0],
           "The script is saved as\n    " + Native(shard.Script()) + "\n\nLine 4 is added to " +
               Native(shard.Tables()) +
               ":\n    custom/Dark_Plate.scp\n\nThe server loads it only when it starts again: "
               "restart the server. Its resync (.resync) sees spheretables.scp changed, but "
               "loads no file newly listed there.");
  // Compared byte for byte, so a changed line end elsewhere in the table or an added final one
  // fails too.
  QCOMPARE(ReadBytes(shard.Tables()), std::string(kAdded));
  QCOMPARE(ReadBytes(shard.Script()), put.Preview());
  QVERIFY(!put.Preview().empty());
  QCOMPARE(put.w.dialogs.shown.size(), 1);
  QVERIFY2(put.w.dialogs.shown[0].startsWith("message: Saved the script as\n    " +
                                             Native(shard.Script()) + "\nand added line 4 to "),
           qPrintable(put.w.dialogs.shown[0]));
  QCOMPARE(put.w.form.Controls().Edit2->text(),
           QStringLiteral("Put on the shard: restart the server to load it (its resync does not)"));
  // The window works on the file on the shard now.
  QVERIFY(!put.w.form.isWindowModified());
  QVERIFY(put.w.form.windowTitle().contains(QStringLiteral("Dark_Plate.scp")));
  // The folder from the chooser is remembered once the files are written.
  QCOMPARE(put.placement->ChosenFolder(), shard.folder);
}

void TestPutOnShard::putAgainReplacesAfterTheOverwriteQuestion() {
  TShard shard;
  TPutWindow put(shard);
  put.Put();
  put.w.dialogs.shown.clear();
  // The key, from the grid; the file worked on is the default now.
  QVERIFY(Activate(put.w.form));
  put.w.form.Controls().SG1->setFocus();
  QTest::keyClick(put.w.form.Controls().SG1, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  // Two, because `asked` keeps the question of the first Put; only the dialogs' list was cleared.
  QCOMPARE(put.asked.size(), 2);
  QCOMPARE(put.asked[1], "The script is saved as\n    " + Native(shard.Script()) +
                             "\nreplacing the file there (the next question asks first).\n\n" +
                             Native(shard.Tables()) +
                             " loads it already, at line 4, and is left as it is:\n    "
                             "custom/Dark_Plate.scp\n\nWhere the server loaded the script when it "
                             "started, its next resync (.resync in the game) reads the changed "
                             "one; otherwise it loads it only when it starts again.");
  // The overwrite question and then the closing message.
  QCOMPARE(put.w.dialogs.shown.size(), 2);
  QVERIFY2(put.w.dialogs.shown[0].startsWith("ask: Please Confirm | Overwrite file" +
                                             Native(shard.Script()) + " ?"),
           qPrintable(put.w.dialogs.shown[0]));
  // Still the table with one added line: putting the script again must not list it twice.
  QCOMPARE(ReadBytes(shard.Tables()), std::string(kAdded));
  QCOMPARE(put.w.form.Controls().Edit2->text(),
           QStringLiteral("Put on the shard: a resync reads it where the server loaded it at its "
                          "start, otherwise a restart"));
}

void TestPutOnShard::cancelWritesNothing() {
  TShard shard;
  TPutWindow put(shard);
  // The question is answered before anything is written, so cancelling has nothing to undo.
  put.answer = [](TPlacementDialog& dialog) { Click(dialog.CancelButton()); };
  put.Put();
  QCOMPARE(put.asked.size(), 1);
  QCOMPARE(ReadBytes(shard.Tables()), std::string(kTables));
  QVERIFY(!QFileInfo::exists(shard.Script()));
  // The folder is listed whole, so a temporary file left behind would fail the test as well as the
  // script itself.
  QCOMPARE(QDir(shard.folder + "/custom").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
           QStringList{});
  QVERIFY(put.w.dialogs.shown.isEmpty());

  // No to the overwrite question writes nothing either.
  WriteBytes(shard.Script(), "old");
  put.answer = [](TPlacementDialog& dialog) { Click(dialog.PutButton()); };
  // Here the placement question is accepted and the overwrite question after it is refused. The
  // old script and the table both have to stay, so the table may not be written before the
  // overwrite is settled.
  put.w.dialogs.answer = TAnswer::No;
  put.Put();
  QCOMPARE(put.w.dialogs.shown.size(), 1);
  QVERIFY(put.w.dialogs.shown[0].startsWith("ask: Please Confirm | Overwrite file"));
  QCOMPARE(ReadBytes(shard.Script()), std::string("old"));
  QCOMPARE(ReadBytes(shard.Tables()), std::string(kTables));
}

void TestPutOnShard::anotherFileInsideTheFolderOnly() {
  TShard shard;
  QDir().mkpath(shard.folder + "/sets");
  TPutWindow put(shard);
  // The chooser's answers in turn: first a file beside the script folder, which must be refused,
  // then one inside it without an extension, which must be given .scp.
  QStringList chosen{shard.dir.filePath(QStringLiteral("outside.scp")),
                     shard.folder + QStringLiteral("/sets/plate")};
  QStringList started;
  // Notes what it was started with and hands out the next answer. takeFirst needs a list that is
  // not empty, so there must be as many answers as presses of the Change button.
  put.placement->UseFileChooser([&](const QString& folder, const QString& file) {
    started << folder << file;
    return chosen.takeFirst();
  });
  QString after_outside;
  // asked[0] holds the text from before this runs, so the text read after the refused choice can
  // be compared with it.
  put.answer = [&](TPlacementDialog& dialog) {
    Click(dialog.ChangeButton());
    after_outside = dialog.Text();
    Click(dialog.ChangeButton());
    Click(dialog.PutButton());
  };
  put.Put();
  // Both calls start at the proposed script: the refused file did not become the new starting
  // point.
  QCOMPARE(started, (QStringList{shard.folder, shard.Script(), shard.folder, shard.Script()}));
  QCOMPARE(after_outside, put.asked[0]);
  QVERIFY2(put.w.dialogs.shown[0].startsWith(
               "error: \"" + Native(shard.dir.filePath(QStringLiteral("outside.scp"))) +
               "\" is outside the shard's script folder"),
           qPrintable(put.w.dialogs.shown[0]));
  const QString script = shard.folder + QStringLiteral("/sets/plate.scp");
  QCOMPARE(ReadBytes(script), put.Preview());
  // The line is relative to the script folder, with forward slashes, and stands where
  // custom/Dark_Plate.scp would have gone.
  QCOMPARE(
      ReadBytes(shard.Tables()),
      std::string("[RESOURCES]\r\nitems/\r\n//custom/\r\nsets/plate.scp\r\n\r\n[RUNES]\r\nAn"));
  QVERIFY(!QFileInfo::exists(shard.dir.filePath(QStringLiteral("outside.scp"))));
}

void TestPutOnShard::aFileOfTheSameNameListedIsRefused() {
  TShard shard;
  // The listed file is in items/, not custom/, so it is the file name alone that clashes, not the
  // path.
  const std::string tables = "[RESOURCES]\nitems/Dark_Plate.scp\n";
  WriteBytes(shard.Tables(), tables);
  TPutWindow put(shard);
  // Starts as true so that the check below fails if the answer never ran.
  bool put_enabled = true;
  put.answer = [&](TPlacementDialog& dialog) {
    put_enabled = dialog.PutButton()->isEnabled();
    // The press on the disabled button must do nothing; Cancel then ends the question.
    Click(dialog.PutButton());
    Click(dialog.CancelButton());
  };
  put.Put();
  QVERIFY(!put_enabled);
  QVERIFY2(put.asked[0].contains("It cannot be put there: spheretables.scp loads "
                                 "items/Dark_Plate.scp at line 2, a file of the same name"),
           qPrintable(put.asked[0]));
  QCOMPARE(ReadBytes(shard.Tables()), tables);
  QVERIFY(!QFileInfo::exists(shard.Script()));
}

void TestPutOnShard::aFolderThatCannotBeWrittenLosesNothing() {
#ifdef Q_OS_LINUX
  TShard shard;
  const QByteArray custom = QFile::encodeName(shard.folder + QStringLiteral("/custom"));
  // Root writes any folder a mode forbids, but none that is immutable.
  int fd = -1;
  int flags = 0;
  if (::geteuid() == 0) {
    fd = ::open(custom.constData(), O_RDONLY | O_DIRECTORY);
    // The flags are read first and the immutable bit is added to them, so that the other bits go
    // back unchanged later. If opening, reading or setting fails, as on a file system without such
    // flags, the test is skipped; QSKIP returns at once, so the descriptor is closed before it.
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ||
        ::ioctl(fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) != 0) {
      if (fd >= 0) ::close(fd);
      QSKIP("a folder root cannot write needs file flags");
    }
  } else {
    ::chmod(custom.constData(), 0555);
  }
  TPutWindow put(shard);
  put.Put();
  // The folder is made writable again before the first check, because a failing check returns from
  // the test and the temporary folder could then not be removed.
  if (fd >= 0) {
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
  } else {
    ::chmod(custom.constData(), 0755);
  }
  QCOMPARE(put.w.dialogs.shown.size(), 1);
  // The folder named, or the file in it, with the system's reason.
  QVERIFY2(put.w.dialogs.shown[0].startsWith("error: Cannot create file \"" +
                                             Native(shard.folder + QStringLiteral("/custom"))),
           qPrintable(put.w.dialogs.shown[0]));
  QVERIFY(!QFileInfo::exists(shard.Script()));
  // The script is written before the table, so when it fails the table must not list a file that
  // is not there.
  QCOMPARE(ReadBytes(shard.Tables()), std::string(kTables));
  // The window still works on the file it opened.
  QVERIFY(!put.w.form.windowTitle().contains(QStringLiteral("Dark_Plate.scp")));
#else
  QSKIP("folders that cannot be written are made here with POSIX modes and file flags");
#endif
}

void TestPutOnShard::aTableThatCannotBeSavedIsTold() {
  TShard shard;
  TPutWindow put(shard);
  // Room for the script, not for the table.
  put.w.form.BitBtn2Click();
  // Exactly the script's size in bytes, so writing the script brings the room down to 0 and the
  // next write, the table's, fails with ENOSPC. One byte less would make the script fail instead.
  g_room = static_cast<long>(put.Preview().size());
  // Set after the preview was read for its size, and taken out again as soon as the command is
  // done, so that just the writes of Put are counted.
  put.w.form.UseWriteCall(FailAfterRoom);
  put.Put();
  put.w.form.UseWriteCall(nullptr);
  QCOMPARE(ReadBytes(shard.Script()), put.Preview());
  // The old bytes in full: a failed save must not leave the table cut short or empty, as the
  // server's whole list is in it.
  QCOMPARE(ReadBytes(shard.Tables()), std::string(kTables));
  QCOMPARE(put.w.dialogs.shown.size(), 1);
  // The message has to tell both halves, what was saved and what was not, and give the line to add
  // by hand. The reason in the middle is the system's text for ENOSPC.
  QCOMPARE(put.w.dialogs.shown[0],
           "error: The script was saved as \"" + Native(shard.Script()) +
               "\", but its line was not added to the server's list.\n\nCannot create file \"" +
               Native(shard.Tables()) + "\". No space left on device\n\n" + Native(shard.Tables()) +
               " is as it was: the server does not load the script until its [RESOURCES] "
               "section has this line:\n    custom/Dark_Plate.scp");
  QCOMPARE(put.w.form.Controls().Edit2->text(),
           QStringLiteral("The script is saved, but spheretables.scp does not list it"));
}

QTEST_MAIN(TestPutOnShard)
#include "put_on_shard_test.moc"
