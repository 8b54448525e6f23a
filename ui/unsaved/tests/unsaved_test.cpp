// The questions asked before work is lost: which command asks, what each
// answer does to the window and to the saved file.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <cerrno>

#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"

using setarmour::SuitState;
using namespace setarmour::ui;

namespace {

// Has the shape of the system's write call, but fails with ENOSPC, as on a full disk. The row
// saved to full.scp installs it through UseWriteCall, so that a failed save can be tested without
// filling a disk.
long FailToWrite(int, const void*, unsigned long) {
  errno = ENOSPC;
  return -1;
}

// Brings the window to the state a row names.
void MakeChange(TWindow& w, const QString& change, const QDir& folder) {
  // Each step goes through the window's own controls, as a user's would, so the window learns of
  // the change by its usual signals and not by a call from the test.
  TSetArmourForm& f = w.form;
  // The steps run from left to right, so "cell typed, generated, saved" types a cell, then
  // generates, then saves. A step's name must not hold a comma followed by a space, or it would be
  // split in two.
  const QStringList steps = change.split(QStringLiteral(", "));
  for (const QString& step : steps) {
    // An empty branch, so that a row without a change does not fall through to the unknown step at
    // the end.
    if (step == QLatin1String("nothing")) {
    } else if (step == QLatin1String("opened")) {
      Click(f.Controls().SpeedButton1);
    } else if (step == QLatin1String("name typed")) {
      Retype(f.Controls().Edit1, QStringLiteral("Changed"));
    } else if (step == QLatin1String("cell typed")) {
      TypeCell(f, 0, 1, QStringLiteral("helm"));
    } else if (step == QLatin1String("other cell typed")) {
      // Column 3 is one that WriteOneItemSuit leaves alone, so after "opened" this adds to the
      // suit rather than typing over its item.
      TypeCell(f, 3, 1, QStringLiteral("Great Helm"));
    } else if (step == QLatin1String("same cell typed")) {
      // Reads the cell first and types the same text back: an edit takes place, yet the contents
      // stay equal.
      TypeCell(f, 0, 1, f.Controls().SG1->Cell(0, 1));
    } else if (step == QLatin1String("memo typed")) {
      // The memo's page is brought to the front before the typing, as a user would have to do.
      f.Controls().PageControl1->setCurrentIndex(1);
      Retype(f.Controls().Memo1, QStringLiteral("say hello"));
    } else if (step == QLatin1String("option clicked")) {
      Click(f.Controls().CheckBox1);
    } else if (step == QLatin1String("name undone")) {
      // Retyping may leave several undo steps, so one Ctrl+Z need not be enough; the loop ends
      // when the field has no step left.
      while (f.Controls().Edit1->isUndoAvailable()) {
        QTest::keyClick(f.Controls().Edit1, Qt::Key_Z, Qt::ControlModifier);
      }
    } else if (step == QLatin1String("grid undone")) {
      f.Controls().PageControl1->setCurrentIndex(0);
      f.Controls().SG1->setFocus();
      // Sent once only: the row that uses this step passes only if the grid takes back the whole
      // typed cell in one undo.
      QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
    } else if (step == QLatin1String("option clicked back")) {
      // The same click as in "option clicked"; the second one returns the check box to its first
      // state.
      Click(f.Controls().CheckBox1);
    } else if (step == QLatin1String("memo undone")) {
      // Ctrl+Z in the memo until nothing is left to undo.
      f.Controls().PageControl1->setCurrentIndex(1);
      while (f.Controls().Memo1->IsUndoAvailable()) {
        QTest::keyClick(f.Controls().Memo1, Qt::Key_Z, Qt::ControlModifier);
      }
    } else if (step == QLatin1String("preview typed")) {
      f.Controls().PageControl1->setCurrentIndex(4);
      Retype(f.Controls().Memo6, QStringLiteral("hand edit"));
    } else if (step == QLatin1String("generated")) {
      f.Controls().PageControl1->setCurrentIndex(4);
      Click(f.Controls().BitBtn2);
    } else if (step == QLatin1String("saved")) {
      // The step saves to first.scp and then puts the row's own save path back. Otherwise it would
      // create kept.scp, and the check that the command itself wrote that file would prove
      // nothing.
      const QString keep = w.dialogs.save_file;
      w.dialogs.save_file = folder.filePath(QStringLiteral("first.scp"));
      f.Controls().PageControl1->setCurrentIndex(4);
      Click(f.Controls().BitBtn3);
      w.dialogs.save_file = keep;
    } else {
      // QFAIL marks the test as failed but returns only from this helper; the calling test goes on
      // with the steps done so far.
      QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
  }
}

// Maps a row's command to the user action behind it. Names that match no branch are taken as key
// sequences, so "Ctrl+Q" needs no branch of its own. `file` matters to "drop" alone; the open
// dialog gets its path from the fake dialogs.
void RunCommand(TWindow& w, const QString& command, const QString& file) {
  TSetArmourForm& f = w.form;
  if (command == QLatin1String("new")) {
    Click(f.Controls().SpeedButton2);
  } else if (command == QLatin1String("open")) {
    Click(f.Controls().SpeedButton1);
  } else if (command == QLatin1String("drop")) {
    // A drop brings its file along as a local URL, so no open dialog is expected in the rows that
    // use it.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QVERIFY(DragAndDrop(&f, &mime));
  } else if (command == QLatin1String("close")) {
    Click(f.Controls().BitBtn1);
  } else if (command == QLatin1String("close box")) {
    f.close();  // as the window manager's close box asks
  } else if (command == QLatin1String("session end")) {
    // As the session manager asks before it closes the windows.
    if (f.MayEndSession()) f.close();
  } else if (command == QLatin1String("save")) {
    f.Controls().PageControl1->setCurrentIndex(4);
    Click(f.Controls().BitBtn3);
  } else {
    // Qt delivers window shortcuts only in an active window, so the window is activated before the
    // keys are sent.
    QVERIFY(Activate(f));
    QTest::keySequence(&f, QKeySequence(command));
  }
}

// Writes the saved script of a suit of one item to `path`; returns it.
std::string WriteOneItemSuit(const QString& path) {
  // One named item in row 1 is enough for Generate to have something to write. The returned bytes
  // are the ones put in the file, so a test can later compare a regenerated script with them.
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = "Opened";
  suit.SG1.Cell(0, 1) = "helm";
  suit.SG1.Cell(1, 1) = "0140a";
  std::string script = setarmour::GenerateScript(suit);
  WriteBytes(path, script);
  return script;
}

// The kind of each box shown, as "unsaved", "stale", "save", "open".
QStringList Kinds(const QStringList& shown) {
  // Keeps what stands before the first colon: "ask: Please Confirm | Overwrite file" becomes
  // "ask". Tests can then compare the order of the dialogs without their wording.
  QStringList kinds;
  for (const QString& line : shown) kinds << line.section(QLatin1Char(':'), 0, 0);
  return kinds;
}

}  // namespace

// Qt Test runs each private slot as a test; where a slot of the same name ending in _data exists,
// it runs first and the test is repeated for each of its rows.
class TestUnsavedWork : public QObject {
  Q_OBJECT
 private slots:
  void questions_data();
  void questions();
  void cellBeingTyped_data();
  void cellBeingTyped();
  void generateWithoutChange_data();
  void generateWithoutChange();
  void saveAfterOpen_data();
  void saveAfterOpen();
  void losses_data();
  void losses();
  void boxes();
  void markAfterTypingPauses();
  void sessionHook_data();
  void sessionHook();
};

// Each row brings a window to a state, gives one command and sets the answers beforehand. Answers
// are set even where no question is due: with "cancel" there, a question asked by mistake would
// also stop the command, so both `asked` and `after` would show it.
void TestUnsavedWork::questions_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("unsaved");  // save, discard, cancel
  QTest::addColumn<QString>("stale");    // generate, as is, cancel
  QTest::addColumn<QString>("saveAs");   // "" cancels the save dialog
  QTest::addColumn<QStringList>("asked");
  QTest::addColumn<QString>("after");  // closed, kept, fresh, opened
  QTest::addColumn<bool>("written");   // the save file holds the preview
  QTest::addColumn<bool>("modified");

  // Takes plain literals to keep the rows short; Qt Test turns a const char* into the QString its
  // column wants. The values must be streamed in the order in which the columns were added.
  const auto row = [](const char* tag, const char* change, const char* command, const char* unsaved,
                      const char* stale, const char* save_as, const QStringList& asked,
                      const char* after, bool written, bool modified) {
    QTest::newRow(tag) << change << command << unsaved << stale << save_as << asked << after
                       << written << modified;
  };
  const QStringList none;
  // Nothing to lose: no question, whatever the command.
  row("fresh window closes", "nothing", "close", "cancel", "cancel", "", none, "closed", false,
      false);
  row("fresh window, close box", "nothing", "close box", "cancel", "cancel", "", none, "closed",
      false, false);
  row("fresh window, Ctrl+Q", "nothing", "Ctrl+Q", "cancel", "cancel", "", none, "closed", false,
      false);
  row("fresh window, new", "nothing", "new", "cancel", "cancel", "", none, "fresh", false, false);
  // The fake records the open dialog too, so "open" stands in the list although no question about
  // unsaved work was asked.
  row("fresh window, open", "nothing", "open", "cancel", "cancel", "", {"open"}, "opened", false,
      false);
  // `written` is false though the state includes a save: that one went to first.scp, while the
  // column speaks of kept.scp.
  row("saved after Generate, close", "cell typed, generated, saved", "close", "cancel", "cancel",
      "", none, "closed", false, false);
  row("saved after Generate, new", "cell typed, generated, saved", "new", "cancel", "cancel", "",
      none, "fresh", false, false);
  row("saved after Generate, drop", "cell typed, generated, saved", "drop", "cancel", "cancel", "",
      none, "opened", false, false);

  row("fresh window, session end", "nothing", "session end", "cancel", "cancel", "", none, "closed",
      false, false);

  // Cancel changes nothing.
  row("name, close, cancel", "name typed", "close", "cancel", "cancel", "", {"unsaved"}, "kept",
      false, true);
  row("memo, new, cancel", "memo typed", "new", "cancel", "cancel", "", {"unsaved"}, "kept", false,
      true);
  // Only "unsaved" is listed: the question comes before the open dialog, and Cancel means that the
  // dialog is never reached.
  row("preview, open, cancel", "preview typed", "open", "cancel", "cancel", "", {"unsaved"}, "kept",
      false, true);
  row("option, drop, cancel", "option clicked", "drop", "cancel", "cancel", "", {"unsaved"}, "kept",
      false, true);
  // Generate fills the preview but writes no file, so the work still counts as unsaved.
  row("generated, Ctrl+Q, cancel", "cell typed, generated", "Ctrl+Q", "cancel", "cancel", "",
      {"unsaved"}, "kept", false, true);

  row("memo, session end, cancel", "memo typed", "session end", "cancel", "cancel", "", {"unsaved"},
      "kept", false, true);

  // Discard goes on without saving.
  row("name, close box, discard", "name typed", "close box", "discard", "cancel", "", {"unsaved"},
      "closed", false, true);
  // After Discard a new suit sets a new baseline and the mark goes. In the close rows the controls
  // keep the discarded change, so the mark stays on in the closed window.
  row("option, new, discard", "option clicked", "new", "discard", "cancel", "", {"unsaved"},
      "fresh", false, false);
  row("preview, Ctrl+O, discard", "preview typed", "Ctrl+O", "discard", "cancel", "",
      {"unsaved", "open"}, "opened", false, false);
  row("cell, Ctrl+N, discard", "cell typed", "Ctrl+N", "discard", "cancel", "", {"unsaved"},
      "fresh", false, false);

  // The question comes from MayEndSession(); the close() after it must not ask again, or "unsaved"
  // would be listed twice.
  row("preview, session end, discard, asked once", "preview typed", "session end", "discard",
      "cancel", "", {"unsaved"}, "closed", false, true);

  // Save goes on only once the file is written.
  row("preview, drop, save", "preview typed", "drop", "save", "cancel", "kept.scp",
      {"unsaved", "save"}, "opened", true, false);
  // Shows the full chain of a save: the unsaved question, then the stale one, whose Generate fills
  // the preview before the save dialog opens. The file then holds the suit, so the window may
  // close.
  row("cell, close, save generated", "cell typed", "close", "save", "generate", "kept.scp",
      {"unsaved", "stale", "save"}, "closed", true, false);
  // The empty preview holds no suit: written, but the window stays.
  row("cell, close, save as it is", "cell typed", "close", "save", "as is", "kept.scp",
      {"unsaved", "stale", "save"}, "kept", true, true);
  // Cancel at the stale question ends the save before its dialog, and with it the close that was
  // waiting for the save.
  row("cell, close, stale cancelled", "cell typed", "close", "save", "cancel", "kept.scp",
      {"unsaved", "stale"}, "kept", false, true);
  // Here the stale question lets the save go on but the save dialog gives no path. The close is
  // given up all the same, since nothing was written.
  row("cell, close, save dialog cancelled", "cell typed", "close", "save", "as is", "",
      {"unsaved", "stale", "save"}, "kept", false, true);
  // A changed name makes the suit unsaved, but without an item Generate has nothing to write. It
  // fails after the stale question, so no save dialog follows and the window stays.
  row("no items to generate", "name typed", "close", "save", "generate", "kept.scp",
      {"unsaved", "stale"}, "kept", false, true);
  // The preview was generated from the suit as it is, so no stale question comes between "unsaved"
  // and "save".
  row("generated, session end, save", "cell typed, generated", "session end", "save", "cancel",
      "kept.scp", {"unsaved", "save"}, "closed", true, false);
  // The path full.scp makes questions() install FailToWrite. The error box follows the save
  // dialog, and the window stays open with its mark because the file does not hold the suit.
  row("write fails", "cell typed, generated", "close", "save", "cancel", "full.scp",
      {"unsaved", "save", "error"}, "kept", false, true);

  // Saving a preview older than the suit asks first.
  // The file lacks the change: the mark stays.
  row("changed after Generate, save as is", "cell typed, generated, name typed", "save", "cancel",
      "as is", "kept.scp", {"stale", "save"}, "kept", true, true);
  // Generating again takes the changed name into the preview, so the file holds the whole suit and
  // the mark goes, unlike in the row before.
  row("changed after Generate, generate", "cell typed, generated, name typed", "save", "cancel",
      "generate", "kept.scp", {"stale", "save"}, "kept", true, false);
  // The hand edit replaced the stored suit too.
  row("preview edited after Generate", "cell typed, generated, preview typed", "save", "cancel",
      "cancel", "kept.scp", {"save"}, "kept", true, true);
  // Save is not refused when nothing differs: it writes the same preview to a second file without
  // a stale question.
  row("saved, then saved again", "cell typed, generated, saved", "save", "cancel", "cancel",
      "kept.scp", {"save"}, "kept", true, false);
}

// Brings the window to the row's state, clears the record, sets the answers, runs the command and
// then checks in turn the questions, the controls, the mark and the file.
void TestUnsavedWork::questions() {
  QFETCH(QString, change);
  QFETCH(QString, command);
  QFETCH(QString, unsaved);
  QFETCH(QString, stale);
  QFETCH(QString, saveAs);
  QFETCH(QStringList, asked);
  QFETCH(QString, after);
  QFETCH(bool, written);
  QFETCH(bool, modified);

  QTemporaryDir dir;
  // This suit differs from a new one only by its name, and by that name the "opened" outcome is
  // recognised further down.
  const QString opened = dir.filePath(QStringLiteral("opened.scp"));
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = "Opened";
  WriteBytes(opened, setarmour::GenerateScript(suit));

  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = opened;
  w.dialogs.save_file = saveAs.isEmpty() ? QString() : dir.filePath(saveAs);
  // Installed before the state is built. The one row that uses it has no "saved" step, so the
  // failure first shows in the command under test.
  if (saveAs == QLatin1String("full.scp")) f.UseWriteCall(&FailToWrite);
  MakeChange(w, change, QDir(dir.path()));
  // Checks that the steps really led to the state meant: the mark must be on unless nothing was
  // done or the last step was a save. "cell typed, generated" expects it on; "cell typed,
  // generated, saved" expects it off.
  QCOMPARE(f.isWindowModified(),
           change != QLatin1String("nothing") && !change.endsWith(QLatin1String("saved")));
  // The steps may have shown dialogs of their own; from here on the record holds only what the
  // command shows.
  w.dialogs.shown.clear();
  w.dialogs.unsaved = unsaved == QLatin1String("save")      ? TUnsavedAnswer::Save
                      : unsaved == QLatin1String("discard") ? TUnsavedAnswer::Discard
                                                            : TUnsavedAnswer::Cancel;
  w.dialogs.stale = stale == QLatin1String("generate") ? TStaleAnswer::Generate
                    : stale == QLatin1String("as is")  ? TStaleAnswer::SaveAsItIs
                                                       : TStaleAnswer::Cancel;
  // Taken after the steps and before the command, so that a cancelled command can be held against
  // the exact state it found.
  const QStringList before = setarmour::ui::Snapshot(f);
  const QString preview_before = f.Controls().Memo6->Text();

  RunCommand(w, command, opened);

  QCOMPARE(Kinds(w.dialogs.shown), asked);
  QCOMPARE(f.isVisible(), after != QLatin1String("closed"));
  if (after == QLatin1String("kept")) {
    // The suit as it was; only the preview and status a save's Generate
    // fills may differ.
    QStringList now = setarmour::ui::Snapshot(f);
    // Compares entry 0, entries 2 to 10 and the entries from 12 on. Entries 1 and 11 are the two
    // left out, as a Generate during the save may change them.
    QCOMPARE(now.mid(0, 1), before.mid(0, 1));
    QCOMPARE(now.mid(2, 9), before.mid(2, 9));
    QCOMPARE(now.mid(12), before.mid(12));
  } else if (after == QLatin1String("fresh")) {
    // Name, first cell and option cover what the steps of these rows change, so a New that left
    // one of them behind is caught.
    QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("New Suit"));
    QCOMPARE(f.Controls().SG1->Cell(0, 1), QString());
    QVERIFY(!f.Controls().CheckBox1->isChecked());
  } else if (after == QLatin1String("opened")) {
    QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("Opened"));
  }
  QCOMPARE(f.isWindowModified(), modified);
  // Qt shows the modified mark at this placeholder; without it in the title, setWindowModified
  // would have nowhere to put the mark.
  QVERIFY(f.windowTitle().contains(QStringLiteral("[*]")));

  const QString saved = dir.filePath(QStringLiteral("kept.scp"));
  QCOMPARE(QFileInfo::exists(saved), written);
  // Once another file is opened, the preview no longer shows what was saved, so the comparison is
  // left out for those rows.
  if (written && after != QLatin1String("opened")) {
    // The file holds the preview the window shows, byte for byte.
    const std::optional<std::string> preview = f.ReadPreview();
    QVERIFY(preview.has_value());
    QCOMPARE(ReadBytes(saved), *preview);
    const bool regenerated = f.Controls().Memo6->Text() != preview_before;
    // The preview may change only when the stale question was answered with Generate. A save as it
    // is must leave the text alone, and so must a save that asked no stale question.
    QCOMPARE(regenerated, stale == QLatin1String("generate"));
    if (regenerated) QVERIFY(f.Controls().Memo6->Text().contains(QStringLiteral("[EOF]")));
  }
}

void TestUnsavedWork::cellBeingTyped_data() {
  QTest::addColumn<QString>("before");  // what was done before the typing
  QTest::addColumn<QString>("command");
  QTest::addColumn<QStringList>("asked");
  const QStringList unsaved{"unsaved"};
  // Six commands, each from a fresh window and from a saved one, give twelve rows. In the fresh
  // window the open editor holds the only work; in the saved one it alone is newer than the file.
  for (const char* command : {"Ctrl+Q", "close box", "Ctrl+N", "new", "Ctrl+O", "session end"}) {
    QTest::newRow(command) << "nothing" << command << unsaved;
    QTest::newRow(qPrintable(QStringLiteral("saved, ") + command))
        << "cell typed, generated, saved" << command << unsaved;
  }
  // The preview was generated before the typing, so the text in the open editor must already make
  // it older than the suit.
  QTest::newRow("Ctrl+S after Generate") << "cell typed, generated"
                                         << "Ctrl+S" << QStringList{"stale"};
}

// Text typed into a cell whose editor is still open is part of the suit:
// every command that would drop it or save without it asks first.
void TestUnsavedWork::cellBeingTyped() {
  QFETCH(QString, before);
  QFETCH(QString, command);
  QFETCH(QStringList, asked);

  QTemporaryDir dir;
  TWindow w;
  TSetArmourForm& f = w.form;
  MakeChange(w, before, QDir(dir.path()));
  f.Controls().PageControl1->setCurrentIndex(0);
  // The view takes the row first and counts from 0, while Cell takes the column first and counts
  // the items from 1. View row 1, column 0 is therefore Cell(0, 2), which is read at the end.
  f.Controls().SG1->setCurrentCell(1, 0);
  // F2 opens the cell's editor. No Enter follows the typing, so the text is still in the editor
  // when the command comes.
  QTest::keyClick(f.Controls().SG1, Qt::Key_F2);
  QWidget* editor = f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex());
  // Stops the test here if no editor opened, as the typing below needs one.
  QVERIFY(editor != nullptr);
  Type(editor, QStringLiteral("greaves"));
  w.dialogs.shown.clear();
  w.dialogs.unsaved = TUnsavedAnswer::Cancel;
  w.dialogs.stale = TStaleAnswer::Cancel;

  RunCommand(w, command, QString());

  QCOMPARE(Kinds(w.dialogs.shown), asked);
  QVERIFY(f.isVisible());
  // Cancel keeps the typed text: it has reached the grid although the user never left the cell.
  QCOMPARE(f.Controls().SG1->Cell(0, 2), QStringLiteral("greaves"));
  QVERIFY(f.isWindowModified());
}

void TestUnsavedWork::generateWithoutChange_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<bool>("modified");
  // The second Generate gives the script that was just saved, so the preview still equals the
  // baseline.
  QTest::newRow("saved, generated again") << "cell typed, generated, saved" << false;
  // The counterpart: a cell that does change the suit must leave the mark on after Generate.
  QTest::newRow("opened, cell typed") << "opened, other cell typed" << true;
  // Typing the cell's own value changes nothing: Generate gives back the
  // opened file's bytes.
  QTest::newRow("opened, same cell typed") << "opened, same cell typed" << false;
  QTest::newRow("opened, generated") << "opened" << false;
}

// Generate that gives the script the preview already shows, or the opened
// file's bytes, changes nothing: closing then loses nothing.
void TestUnsavedWork::generateWithoutChange() {
  QFETCH(QString, before);
  QFETCH(bool, modified);

  QTemporaryDir dir;
  const QString opened = dir.filePath(QStringLiteral("opened.scp"));
  // Written for every row, though the one that starts from a saved suit never opens it.
  WriteOneItemSuit(opened);

  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = opened;
  MakeChange(w, before, QDir(dir.path()));
  const QString preview_before = f.Controls().Memo6->Text();
  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().BitBtn2);
  // The status begins with "Done" only if Generate went through; without this check, one that
  // failed and left the preview alone could pass as one without change.
  QCOMPARE(f.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  QCOMPARE(f.isWindowModified(), modified);
  // After a save the preview already holds the script and is left as it
  // is; after an open it receives the opened file's bytes again.
  if (before.endsWith(QLatin1String("saved"))) QCOMPARE(f.Controls().Memo6->Text(), preview_before);

  // Ctrl+Q then proves the mark right: with Cancel as the answer the window stays only if a
  // question was asked, so visibility must equal `modified`.
  w.dialogs.shown.clear();
  w.dialogs.unsaved = TUnsavedAnswer::Cancel;
  RunCommand(w, QStringLiteral("Ctrl+Q"), QString());
  QCOMPARE(Kinds(w.dialogs.shown), modified ? QStringList{"unsaved"} : QStringList{});
  QCOMPARE(f.isVisible(), modified);
}

void TestUnsavedWork::saveAfterOpen_data() {
  QTest::addColumn<QString>("stale");
  QTest::addColumn<QStringList>("asked");
  // Names what the save file holds afterwards: the bytes of the opened file, no bytes at all, or
  // no file.
  QTest::addColumn<QString>("file");  // opened, empty, none
  QTest::newRow("generate") << "generate" << QStringList{"stale", "save"} << "opened";
  QTest::newRow("as is") << "as is" << QStringList{"stale", "save"} << "empty";
  QTest::newRow("cancel") << "cancel" << QStringList{"stale"} << "none";
}

// An opened suit's preview is empty until Generate: Save asks before it
// writes that emptiness over a script.
void TestUnsavedWork::saveAfterOpen() {
  QFETCH(QString, stale);
  QFETCH(QStringList, asked);
  QFETCH(QString, file);

  QTemporaryDir dir;
  const QString opened = dir.filePath(QStringLiteral("opened.scp"));
  const std::string script = WriteOneItemSuit(opened);

  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = opened;
  w.dialogs.save_file = dir.filePath(QStringLiteral("kept.scp"));
  w.dialogs.stale = stale == QLatin1String("generate") ? TStaleAnswer::Generate
                    : stale == QLatin1String("as is")  ? TStaleAnswer::SaveAsItIs
                                                       : TStaleAnswer::Cancel;
  Click(f.Controls().SpeedButton1);
  // A preview older than the suit is no loss in itself: right after opening, the mark is off
  // although Save will ask the stale question.
  QVERIFY(!f.isWindowModified());
  w.dialogs.shown.clear();

  RunCommand(w, QStringLiteral("save"), QString());

  QCOMPARE(Kinds(w.dialogs.shown), asked);
  QVERIFY(w.dialogs.shown.first().contains(QStringLiteral("preview is empty")));
  QCOMPARE(QFileInfo::exists(w.dialogs.save_file), file != QLatin1String("none"));
  // Opening a script and generating from it must give the same bytes back, so a save through
  // Generate loses nothing of the file.
  if (file == QLatin1String("opened")) QCOMPARE(ReadBytes(w.dialogs.save_file), script);
  if (file == QLatin1String("empty")) QCOMPARE(ReadBytes(w.dialogs.save_file), std::string());
}

// A script of the server's own pack, which stores no suit.
constexpr char kForeignScript[] =
    "[TYPEDEF t_ore]\r\nON=@DClick\r\n  SRC.SYSMESSAGE Mine it\r\n[EOF]\r\n";

// `answer` serves the stale and the empty-preview question. The unsaved question is answered with
// Cancel in all rows, so a close that asks leaves the window open for the checks.
void TestUnsavedWork::losses_data() {
  QTest::addColumn<QString>("file");   // what is opened: suit, foreign
  QTest::addColumn<QString>("state");  // MakeChange's steps
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("answer");  // the stale or empty-preview answer
  QTest::addColumn<QString>("target");  // opened, new.scp, none
  QTest::addColumn<QStringList>("asked");
  QTest::addColumn<QString>("written");  // as it was, generated, empty, none
  QTest::addColumn<bool>("modified");
  QTest::addColumn<QString>("status");  // what the status line holds

  const auto row = [](const char* tag, const char* file, const char* state, const char* command,
                      const char* answer, const char* target, const QStringList& asked,
                      const char* written, bool modified, const char* status) {
    QTest::newRow(tag) << file << state << command << answer << target << asked << written
                       << modified << status;
  };
  // Saving a preview older than the suit as it is leaves the change out of
  // the file: the mark stays, and closing asks.
  row("changed after Generate, saved as it is", "suit", "cell typed, generated, other cell typed",
      "Ctrl+S", "as is", "new.scp", {"stale", "save"}, "generated", true, "Saved without the suit");
  row("then closing asks", "suit", "cell typed, generated, other cell typed, saved", "Ctrl+Q",
      "as is", "none", {"unsaved"}, "none", true, "");
  // An empty preview is never written over a script: the question offers
  // Generate and save, or Cancel.
  row("opened, saved as it is over itself", "suit", "opened", "Ctrl+S", "as is", "opened",
      {"stale", "save", "ask", "generate"}, "as it was", false, "");
  // Generate at the stale question has already filled the preview when the file is chosen, so the
  // overwrite question follows but the one about an empty preview does not.
  row("opened, generate over itself", "suit", "opened", "Ctrl+S", "generate", "opened",
      {"stale", "save", "ask"}, "generated", false, "Saved as ");
  // To a new file the empty preview may be written, as it destroys nothing. The suit is then in no
  // file saved by this window, so the mark comes on although the suit was not edited.
  row("opened, empty preview to a new file", "suit", "opened", "Ctrl+S", "as is", "new.scp",
      {"stale", "save"}, "empty", true, "Saved without the suit");
  // A script the tool did not write: told at open, in the overwrite
  // question, and never emptied.
  row("foreign script opened", "foreign", "nothing", "Ctrl+O", "as is", "none", {"open", "message"},
      "none", false, "The file stores no suit");
  // A file without a suit gives no items, so its empty preview is not older than the suit and no
  // stale question comes first. The empty-preview question is what keeps the script from being
  // emptied.
  row("foreign script, saved over itself", "foreign", "opened", "Ctrl+S", "as is", "opened",
      {"save", "ask", "generate"}, "as it was", false, "");
  // Generate is chosen but there is no item to write, so it fails and the save stops; the script
  // on disk keeps its bytes.
  row("foreign script, generate over itself", "foreign", "opened", "Ctrl+S", "generate", "opened",
      {"save", "ask", "generate"}, "as it was", false, "No Items Specified");
  // Generate's replacement of hand edits is one undo step, and told.
  row("hand edits replaced", "suit", "opened, preview typed", "F9", "as is", "none", {}, "none",
      false, "Ctrl+Z brings back the hand edits");
  // The state ends with Generate over a hand edit; one Ctrl+Z must bring the edit back, and the
  // mark with it.
  row("hand edits brought back", "suit", "opened, preview typed, generated", "Ctrl+Z", "as is",
      "none", {}, "none", true, "");
  // The mark follows whether anything differs from the last save or open.
  row("memo undone to the saved text", "suit", "opened, generated, saved, memo typed, memo undone",
      "Ctrl+Q", "as is", "none", {}, "none", false, "");
  // The preview goes from empty to the file's own bytes. That differs from the baseline, but the
  // match with the opened file keeps the mark off.
  row("opened, Generate gives back its bytes", "suit", "opened", "F9", "as is", "none", {}, "none",
      false, "Done");
  row("name undone after an open", "suit", "opened, name typed, name undone", "Ctrl+Q", "as is",
      "none", {}, "none", false, "");
  row("option clicked and back", "suit", "opened, option clicked, option clicked back", "Ctrl+Q",
      "as is", "none", {}, "none", false, "");
  // Together with the two rows above, this takes an edit back by each control's own means: the
  // field's undo, a second click and the grid's undo.
  row("cell undone in the grid", "suit", "opened, other cell typed, grid undone", "Ctrl+Q", "as is",
      "none", {}, "none", false, "");
  row("other cell typed, not undone", "suit", "opened, other cell typed", "Ctrl+Q", "as is", "none",
      {"unsaved"}, "none", true, "");
}

// Each way work was lost without a word: the state, the command, the
// answer, and what the file and the mark then hold.
void TestUnsavedWork::losses() {
  QFETCH(QString, file);
  QFETCH(QString, state);
  QFETCH(QString, command);
  QFETCH(QString, answer);
  QFETCH(QString, target);
  QFETCH(QStringList, asked);
  QFETCH(QString, written);
  QFETCH(bool, modified);
  QFETCH(QString, status);

  QTemporaryDir dir;
  const QString opened = dir.filePath(QStringLiteral("opened.scp"));
  const std::string original =
      file == QLatin1String("foreign") ? std::string(kForeignScript) : WriteOneItemSuit(opened);
  // For a suit this repeats the bytes WriteOneItemSuit has just written; for the foreign script it
  // is what creates the file.
  WriteBytes(opened, original);
  const QString saved_path = target == QLatin1String("opened") ? opened
                             : target == QLatin1String("none") ? QString()
                                                               : dir.filePath(target);

  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = opened;
  w.dialogs.unsaved = TUnsavedAnswer::Cancel;
  MakeChange(w, state, QDir(dir.path()));
  const std::optional<std::string> preview_before = f.ReadPreview();
  w.dialogs.shown.clear();
  // Set after the steps, so that the row's target is used by the command under test alone.
  w.dialogs.save_file = saved_path;
  // The empty-preview question offers no saving as it is; there this answer counts as not
  // generating, and the file must stay as it was.
  w.dialogs.stale =
      answer == QLatin1String("generate") ? TStaleAnswer::Generate : TStaleAnswer::SaveAsItIs;
  if (command == QLatin1String("Ctrl+Z")) {
    // Sent to the preview itself, since undo belongs to the memo that has the edits and is no
    // command of the window.
    QTest::keyClick(f.Controls().Memo6, Qt::Key_Z, Qt::ControlModifier);
  } else {
    RunCommand(w, command, QString());
  }

  QCOMPARE(Kinds(w.dialogs.shown), asked);
  // Closing with nothing to lose asks nothing.
  QCOMPARE(f.isVisible(), command != QLatin1String("Ctrl+Q") || !asked.isEmpty());
  QCOMPARE(f.isWindowModified(), modified);
  // On failure the test prints the status line it found, as a bare QVERIFY would only say that the
  // text was missing.
  QVERIFY2(f.Controls().Edit2->text().contains(status), qPrintable(f.Controls().Edit2->text()));
  if (asked.contains(QStringLiteral("ask")) && file == QLatin1String("foreign")) {
    // The kinds were found equal to `asked` above, so a position in `asked` is also the position
    // of that box in the record.
    QVERIFY(w.dialogs.shown[asked.indexOf(QStringLiteral("ask"))].contains(
        QStringLiteral("The file stores no suit")));
  }
  if (asked.contains(QStringLiteral("message"))) {
    QVERIFY(w.dialogs.shown.last().contains(QStringLiteral("stores no suit")));
  }
  if (command == QLatin1String("Ctrl+Z")) {
    QCOMPARE(f.Controls().Memo6->Text(), QStringLiteral("hand edit"));
  }

  // The opened file must keep its bytes in all of these rows, and a target other than that file
  // must not have been created.
  if (written == QLatin1String("none")) {
    if (!saved_path.isEmpty() && saved_path != opened) {
      QVERIFY(!QFileInfo::exists(saved_path));
    }
    QCOMPARE(ReadBytes(opened), original);
  } else if (written == QLatin1String("as it was")) {
    QCOMPARE(ReadBytes(saved_path), original);
  } else if (written == QLatin1String("empty")) {
    QCOMPARE(ReadBytes(saved_path), std::string());
  } else {
    // What the preview showed when the file was written.
    QVERIFY(f.Controls().Memo6->Text().contains(QStringLiteral("[EOF]")));
    const std::optional<std::string> preview = f.ReadPreview();
    QCOMPARE(ReadBytes(saved_path), *preview);
    // Saving the generated script over the file it came from must reproduce that file byte for
    // byte.
    if (target == QLatin1String("opened")) QCOMPARE(*preview, original);
  }
}

// The boxes the real dialogs show: their buttons, default and answers.
void TestUnsavedWork::boxes() {
  QWidget parent;
  const auto unsaved = MakeUnsavedBox(&parent, QStringLiteral("text"));
  QCOMPARE(unsaved->standardButtons(),
           QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  // Enter leads to Save and Escape to Cancel, so neither key can throw work away by a slip.
  QCOMPARE(unsaved->defaultButton(), unsaved->button(QMessageBox::Save));
  // QCOMPARE needs both sides of one type: escapeButton() gives a QAbstractButton, button() a
  // QPushButton.
  QCOMPARE(unsaved->escapeButton(),
           static_cast<QAbstractButton*>(unsaved->button(QMessageBox::Cancel)));
  QCOMPARE(unsaved->text(), QStringLiteral("text"));

  const auto stale = MakeStaleBox(&parent, QStringLiteral("older"), TStaleChoices::GenerateOrAsIs);
  const QList<QAbstractButton*> buttons = stale->buttons();
  QCOMPARE(buttons.size(), 3);
  QStringList answers;
  // Each button is mapped back to its answer through StaleAnswerOf, so the test needs neither
  // labels nor positions. On the way it checks that Generate is the default and Cancel the escape.
  for (QAbstractButton* button : buttons) {
    switch (StaleAnswerOf(*stale, button)) {
      case TStaleAnswer::Generate:
        answers << QStringLiteral("generate");
        QCOMPARE(stale->defaultButton(), button);
        break;
      case TStaleAnswer::SaveAsItIs:
        answers << QStringLiteral("as is");
        break;
      case TStaleAnswer::Cancel:
        answers << QStringLiteral("cancel");
        QCOMPARE(stale->escapeButton(), button);
        break;
    }
  }
  // Sorted because only the set of answers matters here, not the order in which the box lists its
  // buttons.
  answers.sort();
  QCOMPARE(answers, QStringList({"as is", "cancel", "generate"}));
  // A box closed without a button must not count as leave to save.
  QCOMPARE(StaleAnswerOf(*stale, nullptr), TStaleAnswer::Cancel);

  // Before an empty preview would replace a file: no Save As It Is.
  const auto empty = MakeStaleBox(&parent, QStringLiteral("empty"), TStaleChoices::GenerateOnly);
  QStringList only;
  for (QAbstractButton* button : empty->buttons()) {
    // Anything other than Generate is labelled "cancel" here, so the check below is what would
    // catch a button that saves as it is.
    only << (StaleAnswerOf(*empty, button) == TStaleAnswer::Generate ? QStringLiteral("generate")
                                                                     : QStringLiteral("cancel"));
    QVERIFY(StaleAnswerOf(*empty, button) != TStaleAnswer::SaveAsItIs);
  }
  only.sort();
  QCOMPARE(only, QStringList({QStringLiteral("cancel"), QStringLiteral("generate")}));
  QCOMPARE(StaleAnswerOf(*empty, empty->defaultButton()), TStaleAnswer::Generate);
}

// The session manager's end, as the window's hook answers it.
class TFakeSessionEnd final : public TSetArmourForm::TSessionEnd {
 public:
  bool interaction = true;
  // Records the calls in order. The tests compare the whole list, so an extra, missing or
  // misplaced call fails.
  QStringList calls;
  bool AllowsInteraction() override {
    calls << QStringLiteral("interaction?");
    return interaction;
  }
  void Release() override { calls << QStringLiteral("release"); }
  void Cancel() override { calls << QStringLiteral("cancel"); }
};

void TestUnsavedWork::sessionHook_data() {
  QTest::addColumn<bool>("changed");
  QTest::addColumn<bool>("interaction");
  QTest::addColumn<TUnsavedAnswer>("answer");
  QTest::addColumn<QStringList>("calls");  // on the session
  QTest::addColumn<int>("questions");      // unsaved-work questions asked
  QTest::addColumn<bool>("saved");
  const QStringList none;
  // Leave to ask comes before the question and is released once it is answered, so that the
  // session manager can go on.
  const QStringList asked = {"interaction?", "release"};
  // The session is cancelled only after the release, and only when the user answered Cancel.
  const QStringList cancelled = {"interaction?", "release", "cancel"};
  // With nothing to lose, the session manager is not even asked for leave.
  QTest::newRow("nothing to lose") << false << true << TUnsavedAnswer::Cancel << none << 0 << false;
  // Without leave no question may be shown. As nothing was granted, nothing is released, and the
  // session is not cancelled.
  QTest::newRow("no one may ask") << true << false << TUnsavedAnswer::Cancel
                                  << QStringList{"interaction?"} << 0 << false;
  QTest::newRow("Cancel keeps the session")
      << true << true << TUnsavedAnswer::Cancel << cancelled << 1 << false;
  QTest::newRow("Discard ends it")
      << true << true << TUnsavedAnswer::Discard << asked << 1 << false;
  QTest::newRow("Save saves, then ends it")
      << true << true << TUnsavedAnswer::Save << asked << 1 << true;
}

void TestUnsavedWork::sessionHook() {
  QFETCH(bool, changed);
  QFETCH(bool, interaction);
  QFETCH(TUnsavedAnswer, answer);
  QFETCH(QStringList, calls);
  QFETCH(int, questions);
  QFETCH(bool, saved);
  QTemporaryDir dir;
  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.save_file = dir.filePath(QStringLiteral("set.scp"));
  if (changed) {
    // One item, generated, so that a save writes the suit.
    TypeCell(f, 0, 1, QStringLiteral("helm"));
    f.Controls().PageControl1->setCurrentIndex(4);
    Click(f.Controls().BitBtn2);
  }
  w.dialogs.shown.clear();
  w.dialogs.unsaved = answer;
  TFakeSessionEnd session;
  session.interaction = interaction;
  f.EndSession(session);
  QCOMPARE(session.calls, calls);
  // Counts the unsaved question alone, since the row that saves also records the save dialog.
  QCOMPARE(static_cast<int>(w.dialogs.shown.filter(QStringLiteral("unsaved: ")).size()), questions);
  QCOMPARE(QFileInfo::exists(w.dialogs.save_file), saved);
  // A session that goes on ending closes the window without asking again.
  if (!calls.contains(QStringLiteral("cancel")) && questions > 0) {
    w.dialogs.shown.clear();
    // After Discard the earlier answer still covers this close; after Save there is nothing left
    // to lose. Either way the record must stay empty.
    f.close();
    QCOMPARE(w.dialogs.shown, QStringList());
  }
}

// Keys typed into a memo once the mark shows are printed when the typing
// pauses: the mark goes once the memo is back as it was.
void TestUnsavedWork::markAfterTypingPauses() {
  TWindow w;
  TSetArmourForm& f = w.form;
  f.Controls().PageControl1->setCurrentIndex(1);
  f.Controls().Memo1->setFocus();
  // The first key brings the mark on; the second is typed while it already shows, which is the
  // case whose print is put off.
  QTest::keyClicks(f.Controls().Memo1, QStringLiteral("ab"));
  QVERIFY(f.isWindowModified());
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Backspace);
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Backspace);
  // Polls while events run, as the mark goes only after a pause in the typing; a plain QVERIFY
  // would look too soon.
  QTRY_VERIFY(!f.isWindowModified());
}

// Creates a QApplication, which the widgets here need. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUnsavedWork)
#include "unsaved_test.moc"
