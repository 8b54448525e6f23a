/*
 * Drives the whole main window through its own controls and checks what the controls, the files on
 * disk and the dialogs hold afterwards. Apart from the test of the boxes themselves, each test
 * builds its own TWindow, whose form puts its questions to a fake in w.dialogs: the test sets the
 * fake's answers and file names, clicks, then compares the strings recorded in `shown`, in the
 * order they were asked. Whole-window state is compared as Snapshot lists taken before and after a
 * step. A function ending in _data fills the rows that the test of the same name fetches. The one
 * variable outside the tests is g_room, which saveFaults sets anew before each failing save.
 */
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "FormDialogs.h"
#include "SetArmourUnit1.h"
#include "checks/SuitCheck.h"
#include "files/HiddenSaveName.h"
#include "generator/Generator.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"
#include "text/Cp1252.h"
#ifdef Q_OS_WIN
#include "files/windows/WindowsText.h"
#endif

using setarmour::SuitState;
using setarmour::ui::Activate;
using setarmour::ui::Click;
using setarmour::ui::DragAndDrop;
using setarmour::ui::Erase;
using setarmour::ui::ExamplePath;
using setarmour::ui::ReadBytes;
using setarmour::ui::Retype;
using setarmour::ui::ShowPageOf;
using setarmour::ui::Snapshot;
using setarmour::ui::TAnswer;
using setarmour::ui::TFileDialogSettings;
using setarmour::ui::TMemo;
using setarmour::ui::TWindow;
using setarmour::ui::Type;
using setarmour::ui::TypeCell;
using setarmour::ui::WriteBytes;

// Lets overwrite_data keep a TAnswer in a column and QFETCH read it back. The macro specialises a
// Qt template, so it has to stand outside any other namespace.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// The question open asks of a suit with changes, as the fake records it.
const QString kUnsavedBeforeOpen = QStringLiteral(
    "unsaved: The suit has changes that are not saved.\n"
    "Save the previewed script before opening another script?");

// The cells (column, grid row) that carry a note.
QStringList NotedCells(const TSetArmourForm& form) {
  QStringList cells;
  // Row 0 is the title row, so the items start at row 1, while columns start at 0. Note counts
  // both the same way. The list comes out row by row; callers that compare it sort it as text
  // first.
  for (int r = 1; r < setarmour::ItemTable::kRows; ++r) {
    for (int c = 0; c < setarmour::ItemTable::kColumns; ++c) {
      if (!form.Controls().SG1->Note(c, r).isEmpty()) {
        cells << QStringLiteral("%1,%2").arg(c).arg(r);
      }
    }
  }
  return cells;
}

// The save tests' write call: writes `g_room` bytes in all, then fails as
// a full disk does.
long g_room = 0;
// Has the signature of the system's write, so that UseWriteCall can put it in that call's place.
// With g_room at 5, a call for 20 bytes writes 5 and returns 5, a short write; the caller's next
// call gets -1 and ENOSPC. A save thus meets both a partial write and the failure after it.
long FailAfterRoom(int fd, const void* data, unsigned long size) {
  if (g_room <= 0) {
    errno = ENOSPC;
    return -1;
  }
  // The cast to unsigned is sound only because the check above has let nothing but a positive
  // g_room through.
  const unsigned long n = std::min(size, static_cast<unsigned long>(g_room));
  const long put = ::write(fd, data, n);
  // Only bytes really written use up the room. A failed write returns -1, and subtracting that
  // would make the room grow.
  if (put > 0) g_room -= put;
  return put;
}

// The saved script as the engine writes it for `suit`.
QString ExpectedPreview(const SuitState& suit) {
  // The engine writes CP1252 bytes with CR LF line ends, while a memo's Text() parts its lines
  // with a bare LF, so the text is decoded and its line ends changed before the two are compared.
  QString text = setarmour::ui::DecodeCp1252(setarmour::GenerateScript(suit));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

class TestSetArmourForm : public QObject {
  Q_OBJECT

 private slots:
  void startUp();
  void dialogBoxes();
  void newSuit();
  void generate_data();
  void generate();
  void fullCycle();
  void invalidFilename();
  void overwrite_data();
  void overwrite();
  void overwriteLiveSet();
  void failedWrite();
#ifndef Q_OS_WIN
  // POSIX only: named pipes, and the POSIX reasons for them and folders.
  void nonRegularTarget();
#endif
  void leftHiddenFiles();
  void shownNamesEscaped();
  void drop_data();
  void drop();
  void startUpFile_data();
  void startUpFile();
  void shortcuts_data();
  void shortcuts();
  void findingMarks();
  void findingsFollowCommands_data();
  void findingsFollowCommands();
  void saveFaults();
};

void TestSetArmourForm::startUp() {
#ifdef Q_OS_WIN
  // The dialogs start in the shard's script folder, here there for the test.
  const QString start = QStringLiteral("c:\\sphere\\scripts");
  // Stands before the window, since the form has taken its start folder by the time the window is
  // built, and lives until the test ends.
  const setarmour::ui::TShardScriptFolder shard;
  QVERIFY(QDir(start).exists());
#else
  // The dialogs start in the home folder, here one of the test's own.
  const QTemporaryDir home;
  const QByteArray saved_home = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  // Runs on every way out, a failed QCOMPARE included, since that returns from the function.
  // Locals go in reverse order: first the window, then HOME is put back, and only then is the
  // temporary folder removed.
  const auto restore_home = qScopeGuard([&] { qputenv("HOME", saved_home); });
  const QString start = home.path();
#endif
  TWindow w;
  TSetArmourForm& f = w.form;
  QCOMPARE(f.objectName(), QStringLiteral("SetArmourForm"));
  QVERIFY(f.windowTitle().contains(QStringLiteral("Sphere")));
  QVERIFY(f.windowTitle().contains(QStringLiteral("set armour")));
  // Asks the form, not the application: QWidget::focusWidget names the child that would have the
  // focus even while the window is not the active one, so this test need not activate it.
  QCOMPARE(f.focusWidget(), f.Controls().Edit1);
  QCOMPARE(f.Controls().PageControl1->currentIndex(), 0);
  const QStringList titles = {"BaseID", "ID",     "Type",   "Name",      "Layer", "Weight",
                              "Value",  "Armour", "Damage", "Hitpoints", "Colour"};
  // The order is Snapshot's own: 12 entries for the boxes, check marks and memos, then the 11
  // titles, then 16 rows of 11 cells, 199 strings in all. A change to Snapshot's order has to be
  // made here too.
  QStringList expected = {"New Suit", "", "VLM Set Items", "", "0", "0", "", "", "", "", "", ""};
  expected << titles;
  for (int i = 0; i < 16 * 11; ++i) expected << QString();
  QCOMPARE(Snapshot(f), expected);
  for (int c = 0; c < 11; ++c) {
    QCOMPARE(f.Controls().SG1->horizontalHeaderItem(c)->text(), titles[c]);
  }
  QCOMPARE(f.Controls().OD1.Title, QStringLiteral("Choose the Generated Set Armour Edit"));
  QCOMPARE(f.Controls().OD1.Filter, QStringLiteral("Script Files (*.scp);;All Files (*.*)"));
  QCOMPARE(f.Controls().SD1.Title, QStringLiteral("Choose Where to Save the Script"));
  QCOMPARE(f.Controls().SD1.Filter, QStringLiteral("Script Files (*.scp);;All Files (*.*)"));
  QCOMPARE(f.Controls().OD1.InitialDir, start);
  QCOMPARE(f.Controls().SD1.InitialDir, start);
}

// Builds each box and file dialog with its Make function and inspects it without running it, so no
// modal loop starts and nobody has to answer. The form tests use a fake for the dialogs, which
// makes this the place where the real buttons, icons and options are pinned.
void TestSetArmourForm::dialogBoxes() {
  using namespace setarmour::ui;
  const auto question = MakeQuestionBox(nullptr, QStringLiteral("Please Confirm"),
                                        QStringLiteral("Overwrite file/x ?"));
  QCOMPARE(question->windowTitle(), QStringLiteral("Please Confirm"));
  QCOMPARE(question->text(), QStringLiteral("Overwrite file/x ?"));
  QCOMPARE(question->icon(), QMessageBox::NoIcon);
  QCOMPARE(question->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Enter answers Yes here. The box for a set live on the shard, checked below, has Cancel as its
  // default instead.
  QCOMPARE(question->defaultButton(), question->button(QMessageBox::Yes));

  const auto message = MakeMessageBox(nullptr, QStringLiteral("Invalid Filename"));
  QCOMPARE(message->text(), QStringLiteral("Invalid Filename"));
  QCOMPARE(message->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(message->icon(), QMessageBox::NoIcon);

  // Over a set live on the shard: a warning, and only a button that says
  // what it does goes on.
  const auto live = MakeLiveSetBox(nullptr, QStringLiteral("Please Confirm"), QStringLiteral("x"));
  QCOMPARE(live->icon(), QMessageBox::Warning);
  QCOMPARE(live->defaultButton(), live->button(QMessageBox::Cancel));
  // Escape has to mean Cancel as well. The cast gives both sides of QCOMPARE the same pointer
  // type.
  QCOMPARE(live->escapeButton(), static_cast<QAbstractButton*>(live->button(QMessageBox::Cancel)));
  QStringList captions;
  for (QAbstractButton* button : live->buttons()) captions << button->text();
  // Sorted so that the comparison does not hang on the order in which the box lists its buttons,
  // which is not what is tested here.
  captions.sort();
  QCOMPARE(captions,
           QStringList({QStringLiteral("&Cancel"), QStringLiteral("&Overwrite the File")}));

  // Every box's buttons have Alt letters, none twice in a box.
  const auto error = MakeErrorBox(nullptr, QStringLiteral("Cannot open file"));
  QCOMPARE(error->icon(), QMessageBox::Critical);
  const auto unsaved = MakeUnsavedBox(nullptr, QStringLiteral("x"));
  // The stale box is built for both of its choices, so that the letters of either set of buttons
  // are checked.
  const auto stale = MakeStaleBox(nullptr, QStringLiteral("x"), TStaleChoices::GenerateOrAsIs);
  const auto empty = MakeStaleBox(nullptr, QStringLiteral("x"), TStaleChoices::GenerateOnly);
  for (const QMessageBox* box : {question.get(), message.get(), live.get(), error.get(),
                                 unsaved.get(), stale.get(), empty.get()}) {
    // A new set for each box: two boxes may use the same letter, but two buttons of one box may
    // not, or Alt with that letter would not pick one of them.
    QSet<QString> letters;
    for (const QAbstractButton* button : box->buttons()) {
      // For "&Overwrite the File" this gives Alt+O. A caption without an ampersand gives an empty
      // sequence, which the next check turns down.
      const QString letter = QKeySequence::mnemonic(button->text()).toString();
      QVERIFY2(!letter.isEmpty(), qPrintable(button->text()));
      QVERIFY2(!letters.contains(letter), qPrintable(button->text()));
      letters.insert(letter);
    }
  }

  // One settings value serves both dialogs. Its filter string holds two filters parted by ";;",
  // which have to arrive in the dialog as a list of two.
  const TFileDialogSettings settings{QStringLiteral("Title"),
                                     QStringLiteral("Script Files (*.scp);;All Files (*.*)"),
                                     QDir::tempPath(), QStringLiteral("start.scp")};
  const auto open = MakeOpenDialog(nullptr, settings);
  const auto save = MakeSaveDialog(nullptr, settings);
  QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
  QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
  for (QFileDialog* d : {open.get(), save.get()}) {
    QCOMPARE(d->windowTitle(), settings.Title);
    QCOMPARE(d->nameFilters(), QStringList({"Script Files (*.scp)", "All Files (*.*)"}));
    QCOMPARE(d->directory().absolutePath(), QDir(QDir::tempPath()).absolutePath());
    // AnyFile holds for the open dialog too, so a name with no file behind it can come back from
    // it. The form answers such a name itself, with "Invalid Filename".
    QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
    // The dialog adds no suffix, because the form does: given "dark", it saves dark.scp, as
    // fullCycle shows.
    QVERIFY(d->defaultSuffix().isEmpty());
    // The file the dialog starts at is chosen, so that Enter takes it.
    QCOMPARE(d->selectedFiles(),
             QStringList{QDir(QDir::tempPath()).filePath(QStringLiteral("start.scp"))});
  }
  // The form asks its own overwrite question, with notes and warnings the dialog could not give.
  // Without this option the user would be asked twice.
  QVERIFY(save->testOption(QFileDialog::DontConfirmOverwrite));
}

// Changes controls of each kind on several pages, then expects one click on SpeedButton2 to bring
// back exactly the snapshot of the fresh window, cells, check marks and preview included.
void TestSetArmourForm::newSuit() {
  TWindow w;
  TSetArmourForm& f = w.form;
  const QStringList fresh = Snapshot(f);
  Retype(f.Controls().Edit1, QStringLiteral("Dark Plate"));
  TypeCell(f, 0, 1, QStringLiteral("helm"));
  // Column 10 of row 16 is the last cell of the grid. With column 0 of row 1 above, both ends are
  // filled, so a clearing loop that stops one short is caught.
  TypeCell(f, 10, 16, QStringLiteral("481"));
  Click(f.Controls().CheckBox1);
  f.Controls().PageControl1->setCurrentIndex(1);
  Retype(f.Controls().Memo1, QStringLiteral("say hello"));
  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().CheckBox2);
  Retype(f.Controls().Edit3, QStringLiteral("Cat"));
  Retype(f.Controls().Edit4, QStringLiteral("Sub"));
  Retype(f.Controls().Memo6, QStringLiteral("preview"));
  Click(f.Controls().BitBtn2);
  // Makes sure that the edits really arrived. If they had not, the comparison after the click
  // would pass without testing anything.
  QVERIFY(Snapshot(f) != fresh);
  Click(f.Controls().SpeedButton2);
  QCOMPARE(Snapshot(f), fresh);
  // The fake discards what the question offers to save.
  QCOMPARE(w.dialogs.shown.size(), 1);
  QVERIFY(w.dialogs.shown[0].startsWith(QStringLiteral("unsaved: ")));
}

void TestSetArmourForm::generate_data() {
  QTest::addColumn<QString>("baseId");
  QTest::addColumn<QString>("status");
  QTest::newRow("with an item") << "helm"
                                << "Done";
  QTest::newRow("without items") << ""
                                 << "No Items Specified";
  // A cell that is not empty can still name no item: the 0 counts as none even with blanks around
  // it.
  QTest::newRow("BaseID 0 is no item") << " 0 "
                                       << "No Items Specified";
}

// Generates with and without an item. With one, the preview must equal what the engine writes for
// the same suit, and the replaced text must come back by undo; without one, the preview must stay
// as it was.
void TestSetArmourForm::generate() {
  QFETCH(QString, baseId);
  QFETCH(QString, status);
  TWindow w;
  TSetArmourForm& f = w.form;
  f.Controls().PageControl1->setCurrentIndex(4);
  Retype(f.Controls().Memo6, QStringLiteral("previous"));
  f.Controls().PageControl1->setCurrentIndex(0);
  TypeCell(f, 0, 1, baseId);
  // The name is filled in for every row of data, so a row with a name but no usable BaseID is
  // tried as well: the BaseID alone decides whether there is an item.
  TypeCell(f, 3, 1, QStringLiteral("Great Helm"));
  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().BitBtn2);
  // The status can go on after its first words. The text is cut at the first colon and then at the
  // first ". ", so "Done. More text" is compared as "Done".
  QCOMPARE(
      f.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0).section(QLatin1String(". "), 0, 0),
      status);
  if (status == QLatin1String("Done")) {
    // The preview held hand edits, which Ctrl+Z brings back.
    QVERIFY(f.Controls().Edit2->text().endsWith(setarmour::ui::TUnsavedWork::UndoGenerateStatus()));
    // The same suit is built without the window: the engine's new suit plus the two cells typed
    // above. A control that the form read wrongly would make the two scripts differ.
    SuitState suit = setarmour::MakeNewSuit();
    suit.SG1.Cell(0, 1) = baseId.toStdString();
    suit.SG1.Cell(3, 1) = "Great Helm";
    QCOMPARE(f.Controls().Memo6->Text(), ExpectedPreview(suit));
    // Generating the same text again must add no undo step. The history stays "previous", then the
    // script, so the single Ctrl+Z below lands on "previous"; with a second step it would land on
    // the script again.
    Click(f.Controls().BitBtn2);  // the same text again
    QCOMPARE(f.Controls().Memo6->Text(), ExpectedPreview(suit));
    // The replacement was one step of the preview's undo.
    QTest::keyClick(f.Controls().Memo6, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Controls().Memo6->Text(), QStringLiteral("previous"));
    QTest::keyClick(f.Controls().Memo6, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.Controls().Memo6->Text(), ExpectedPreview(suit));
  } else {
    // A refused Generate must not clear the preview, which may hold work typed by hand.
    QCOMPARE(f.Controls().Memo6->Text(), QStringLiteral("previous"));
  }
}

// Fills the window, generates, edits the preview, saves, starts a new suit and opens the saved
// file. The window must then match its snapshot from before the save, so whatever the stored suit
// loses or alters shows up as a difference.
void TestSetArmourForm::fullCycle() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QTemporaryDir dir;
  Retype(f.Controls().Edit1, QStringLiteral("Dark Plate"));
  const QStringList helm = {"helm", "140a", "t_armor", "Helm", "6",  "5",
                            "200",  "30",   "",        "40",   "481"};
  for (int c = 0; c < 11; ++c) TypeCell(f, c, 1, helm[c]);
  // Row 16 is used while rows 2 to 15 stay empty, so an item must come back in its own row and not
  // move up to the first free one. The name in the next line starts with blanks, which must
  // survive too.
  TypeCell(f, 0, 16, QStringLiteral("ring"));
  TypeCell(f, 3, 16, QStringLiteral("  Ring of Night"));
  Click(f.Controls().CheckBox1);
  f.Controls().PageControl1->setCurrentIndex(1);
  // The memos hold what a format made of lines loses most easily: an empty line in the middle,
  // indentation, a line end after the last line, a memo of just one line end, a leading tab, and a
  // line that looks like a script trigger.
  Retype(f.Controls().Memo1, QStringLiteral("say Hello\n\n  indented"));
  Retype(f.Controls().Memo2, QStringLiteral("say Bye\n"));
  f.Controls().PageControl1->setCurrentIndex(2);
  Retype(f.Controls().Memo3, QStringLiteral("\n"));
  Retype(f.Controls().Memo4, QStringLiteral("\tsay broken"));
  f.Controls().PageControl1->setCurrentIndex(3);
  Retype(f.Controls().Memo5, QStringLiteral("On=@Click\nsay click"));
  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().CheckBox2);
  Retype(f.Controls().Edit3, QStringLiteral("Axis Sets"));
  Retype(f.Controls().Edit4, QStringLiteral("Plate"));
  Click(f.Controls().BitBtn2);
  QCOMPARE(f.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  // Generate leaves the memos as typed, their undo history included.
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("say Hello\n\n  indented"));
  QVERIFY(f.Controls().Memo1->IsUndoAvailable());
  // What the user types into the preview is saved.
  f.Controls().Memo6->MoveCaretToStart();
  Type(f.Controls().Memo6, QStringLiteral("// checked"));
  QTest::keyClick(f.Controls().Memo6, Qt::Key_Return);
  // Taken after the last edit and before the save, so it includes the status and the preview. Both
  // are blanked further down, as opening a file fills neither.
  QStringList before = Snapshot(f);
  const QString preview = f.Controls().Memo6->Text();
  QVERIFY(preview.startsWith(QStringLiteral("// checked\n")));

  // Given without a suffix; the file read back below is dark.scp.
  w.dialogs.save_file = dir.filePath(QStringLiteral("dark"));
  Click(f.Controls().BitBtn3);
  // The preview parts its lines with LF and the file with CR LF. Everything else must reach the
  // disk unchanged, the line typed by hand included.
  QString saved_bytes = preview;
  saved_bytes.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  QCOMPARE(QString::fromStdString(ReadBytes(dir.filePath("dark.scp"))), saved_bytes);

  Click(f.Controls().SpeedButton2);
  QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("New Suit"));
  w.dialogs.open_file = dir.filePath(QStringLiteral("dark.scp"));
  Click(f.Controls().SpeedButton1);
  before[setarmour::ui::snapshot::kEdit2].clear();  // the status line
  before[setarmour::ui::snapshot::kMemo6].clear();  // the preview: opening does not generate
  QCOMPARE(Snapshot(f), before);
  // The list also shows what was not asked: no overwrite question, as dark.scp was not there yet,
  // and no question about unsaved changes before the new suit or the opening, as the save had
  // covered them.
  QCOMPARE(w.dialogs.shown, QStringList({"save: Choose Where to Save the Script",
                                         "open: Choose the Generated Set Armour Edit"}));
}

// An open that fails must leave the window as it was, even though the user has already agreed to
// drop the changes. The suit may be cleared only once the new file has proved readable.
void TestSetArmourForm::invalidFilename() {
  TWindow w;
  QTemporaryDir dir;
  Retype(w.form.Controls().Edit1, QStringLiteral("Kept"));
  const QStringList before = Snapshot(w.form);
  // Two names that cannot be opened: one with nothing behind it, and one that is a folder.
  for (const QString& name : {dir.filePath("missing.scp"), dir.path()}) {
    w.dialogs.shown.clear();
    w.dialogs.open_file = name;
    Click(w.form.Controls().SpeedButton1);
    // The order matters: the unsaved changes are asked about before the dialog opens. The question
    // comes in both rounds, because a failed open leaves the suit changed.
    QCOMPARE(w.dialogs.shown,
             QStringList({kUnsavedBeforeOpen, "open: Choose the Generated Set Armour Edit",
                          "message: Invalid Filename"}));
    QCOMPARE(Snapshot(w.form), before);
  }
  // Cancelling the dialog does nothing.
  w.dialogs.open_file.clear();
  Click(w.form.Controls().SpeedButton1);
  QCOMPARE(Snapshot(w.form), before);
}

// No and Cancel both leave the old bytes alone; only Yes replaces them. The last row has the block
// markers of a stored suit in the old file, for which the question carries no extra note.
void TestSetArmourForm::overwrite_data() {
  QTest::addColumn<TAnswer>("answer");
  QTest::addColumn<QString>("old");
  QTest::addColumn<QString>("content");
  QTest::newRow("Yes") << TAnswer::Yes << "old"
                       << "new";
  QTest::newRow("No") << TAnswer::No << "old"
                      << "old";
  QTest::newRow("Cancel") << TAnswer::Cancel << "old"
                          << "old";
  QTest::newRow("Yes, over a stored suit")
      << TAnswer::Yes << "[#Settings]\r\nEdit1=Old\r\n[#Settings End]\r\n"
      << "new";
}

// The question of the design, which also tells a file without a stored
// suit: a script the tool did not write.
void TestSetArmourForm::overwrite() {
  QFETCH(TAnswer, answer);
  QFETCH(QString, old);
  QFETCH(QString, content);
  TWindow w;
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("old.scp"));
  WriteBytes(target, old.toStdString());
  // Expected only for the file that holds plain "old". A file with a stored suit gets the bare
  // question.
  const QString note = old == QLatin1String("old")
                           ? QStringLiteral(
                                 "\n\nThe file stores no suit: SetArmour did not "
                                 "write it, and what it holds is replaced.")
                           : QString();
  w.form.Controls().PageControl1->setCurrentIndex(4);
  // Typed straight into the preview, with no Generate. The save writes it as it is and adds no
  // line end, so the file must then hold exactly "new".
  Retype(w.form.Controls().Memo6, QStringLiteral("new"));
  w.dialogs.answer = answer;
  w.dialogs.save_file = dir.filePath(QStringLiteral("old"));  // ".scp" added
  Click(w.form.Controls().BitBtn3);
  // The fake gave the name without its suffix, yet the question names old.scp. The suffix is
  // therefore added before the form looks for an existing file; the other way round, old.scp would
  // be replaced without a question.
  QCOMPARE(w.dialogs.shown, QStringList({"save: Choose Where to Save the Script",
                                         "ask: Please Confirm | Overwrite file" +
                                             QDir::toNativeSeparators(target) + " ?" + note}));
  QCOMPARE(QString::fromStdString(ReadBytes(target)), content);
}

// Saving over the same set's script with other not-full-set lines adds a
// warning to the overwrite question; the same lines add none.
void TestSetArmourForm::overwriteLiveSet() {
  TWindow w;
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("live.scp"));
  // Works on a copy, as the saves below write to the file.
  QVERIFY(QFile::copy(ExamplePath(), target));
  w.dialogs.open_file = target;
  Click(w.form.Controls().SpeedButton1);
  w.dialogs.save_file = target;
  QString question =
      "ask: Please Confirm | Overwrite file" + QDir::toNativeSeparators(target) + " ?";
  // Opening fills the suit but not the preview, so the save first asks about a preview that does
  // not match the suit. This answer has it generated before the save goes on, and it holds for
  // both saves.
  w.dialogs.stale = setarmour::ui::TStaleAnswer::Generate;
  Click(w.form.Controls().BitBtn3);
  // skip
  QCOMPARE(w.dialogs.shown.last(), question);

  w.form.Controls().PageControl1->setCurrentIndex(1);
  Retype(w.form.Controls().Memo4, QStringLiteral("src.modstr -= 9"));
  w.dialogs.shown.clear();
  Click(w.form.Controls().BitBtn3);
  // Asked as a warning, Cancel the default.
  question.replace(QStringLiteral("ask: "), QStringLiteral("live: "));
  // The whole text is compared, the memo line that was not there before included, so a change in
  // the wording has to be made here as well.
  QCOMPARE(w.dialogs.shown.last(),
           question +
               "\n\nWarning: it replaces a script of the same set with other "
               "full-set or not-full-set lines (Memo4 line 1 'src.modstr -= 9' was "
               "not there): characters who wear the set "
               "complete now will have the new not-full-set lines run when it "
               "breaks, not the old ones.");
  // The new line was typed into a memo and not into the preview, so it can be in the file only if
  // the second save generated the script afresh.
  QVERIFY(ReadBytes(target).find("src.modstr -= 9") != std::string::npos);
}

void TestSetArmourForm::failedWrite() {
  TWindow w;
  QTemporaryDir dir;
  w.form.Controls().PageControl1->setCurrentIndex(4);
  Retype(w.form.Controls().Memo6, QStringLiteral("text"));
  const QStringList before = Snapshot(w.form);
  // The folders on the way to the file do not exist. The form must report that and not create
  // them.
  const QString target = dir.filePath(QStringLiteral("no/such/folder/x.scp"));
  w.dialogs.save_file = target;
  Click(w.form.Controls().BitBtn3);
  // Just the file dialog and the error: there is no file yet, so no overwrite question comes
  // between them.
  QCOMPARE(w.dialogs.shown.size(), 2);
  const QString error = w.dialogs.shown[1];
  QVERIFY2(
      error.startsWith("error: Cannot create file \"" + QDir::toNativeSeparators(target) + "\""),
      qPrintable(error));
  // The system's own reason for a folder that is not there.
#ifdef Q_OS_WIN
  constexpr unsigned long kPathNotFound = 3;  // ERROR_PATH_NOT_FOUND
  // The expected reason is asked of the system, not spelled out, so the test holds whatever
  // language the system's messages are in.
  const QString reason = QString::fromStdString(setarmour::WindowsErrorText(kPathNotFound));
#else
  const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
#endif
  QVERIFY2(error.contains(reason), qPrintable(error));
  // The failed save changes nothing in the window: the text stays in the preview and can be saved
  // under another name.
  QCOMPARE(Snapshot(w.form), before);
  QVERIFY(!QFileInfo::exists(target));
}

#ifndef Q_OS_WIN
// A named pipe (no reader: opening it to write would wait for ever) or a
// folder is refused with the reason before the overwrite question; the
// suit stays unsaved.
void TestSetArmourForm::nonRegularTarget() {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("x.scp"));
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString link = dir.filePath(QStringLiteral("link.scp"));
  // A link to the pipe has to be refused as well, so the check must look at what the link leads to
  // and not at the link itself.
  QVERIFY(QFile::link(fifo, link));
  const QString folder = dir.filePath(QStringLiteral("folder.scp"));
  QVERIFY(QDir().mkdir(folder));
  for (const QString& target : {fifo, link, folder}) {
    // A new window for each target, so that the recorded questions and the unsaved mark come from
    // this one save.
    TWindow w;
    w.form.Controls().PageControl1->setCurrentIndex(4);
    Retype(w.form.Controls().Memo6, QStringLiteral("text"));
    w.dialogs.save_file = target;
    Click(w.form.Controls().BitBtn3);
    // Two entries, the file dialog and the error, prove that the refusal came before any overwrite
    // question.
    QCOMPARE(w.dialogs.shown.size(), 2);
    const QString error = w.dialogs.shown[1];
    // A folder gets a reason of its own; the pipe and the link to it share the other one.
    QVERIFY2(
        error.startsWith("error: Cannot create file \"" + QDir::toNativeSeparators(target) +
                         "\". " + (target == folder ? "Is a directory" : "Not a regular file")),
        qPrintable(error));
    QVERIFY(w.form.isWindowModified());
  }
  // The pipe must still be a pipe. A save that put a new file in its place would leave a regular
  // file under this name.
  QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
}
#endif

// Hidden files that ended saves left beside the target are removed; one
// that cannot be (made immutable, which needs root) is told on the status
// line once the save is done. A user's own files of like names stay, the
// opened one too.
void TestSetArmourForm::leftHiddenFiles() {
  QTemporaryDir dir;
  // Names that saves of this machine would leave, by a process that no
  // system gives.
  setarmour::HiddenSaveMaker ended = setarmour::ThisSaveMaker();
  ended.process = 0x7ffffff1;
  // The two names differ only in their number. The first file can be removed; the second is the
  // one made immutable below, where the system allows it.
  const QString left = dir.filePath(QString::fromStdString(setarmour::HiddenSaveName(ended, 1)));
  const QString stuck = dir.filePath(QString::fromStdString(setarmour::HiddenSaveName(ended, 2)));
  const QStringList users = {dir.filePath(QStringLiteral(".setarmour-backup")),
                             dir.filePath(QStringLiteral(".setarmour-20270104"))};
  for (const QString& user : users) WriteBytes(user, "the user's");
  const QString opened = dir.filePath(QStringLiteral(".setarmour-MyWork"));
  // The opened file has to hold a script the window accepts, or the open would fail and the case
  // of a hidden file in use would not be tried.
  const std::string opened_bytes =
      setarmour::GenerateScript(SuitState{});  // any script the window opens
  WriteBytes(left, "ended");
  WriteBytes(stuck, "ended");
#ifdef Q_OS_LINUX
  // Kept open until after the save, because the same descriptor is used to take the flag off
  // again.
  const int fd = ::open(QFile::encodeName(stuck).constData(), O_RDONLY);
  int flags = 0;
  // True only if each step worked: the test runs as root, the file system reports its flags, and
  // it accepts them with the immutable bit added. The bit stays in `flags` and is cleared there
  // later.
  const bool immutable = ::geteuid() == 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         ::ioctl(fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) == 0;
#else
  // Only Linux's file flags make a file that cannot be removed here.
  const bool immutable = false;
#endif
  WriteBytes(opened, opened_bytes);
  TWindow w;
  w.dialogs.open_file = opened;
  // Opens the user's hidden file first, so that the save into the same folder, with its clearing
  // up, happens while that file is the opened one.
  Click(w.form.Controls().SpeedButton1);
  w.form.Controls().PageControl1->setCurrentIndex(4);
  Retype(w.form.Controls().Memo6, QStringLiteral("text"));
  const QString target = dir.filePath(QStringLiteral("set1.scp"));
  w.dialogs.save_file = target;
  Click(w.form.Controls().BitBtn3);
#ifdef Q_OS_LINUX
  if (immutable) {
    // The flag comes off before the first check. A failed check returns from the function, and the
    // temporary folder could not be removed with an immutable file in it.
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
#endif
  QCOMPARE(QString::fromStdString(ReadBytes(target)), QStringLiteral("text"));
  // A file that could not be cleared away does not make the save a failure: the suit counts as
  // saved.
  QVERIFY(!w.form.isWindowModified());
  QVERIFY(!QFileInfo::exists(left));
  for (const QString& user : users) QCOMPARE(ReadBytes(user), std::string("the user's"));
  QCOMPARE(ReadBytes(opened), opened_bytes);
  // Placed after the checks that hold for any user, so that an ordinary run still tests the
  // removal and the user's files, and skips only the part about the file that stays.
  if (!immutable) QSKIP("a file that cannot be removed needs root and file flags");
  QVERIFY(QFileInfo::exists(stuck));
  QVERIFY2(w.form.Controls().Edit2->text().startsWith("Saved, but left \"" +
                                                      QDir::toNativeSeparators(stuck) + "\". "),
           qPrintable(w.form.Controls().Edit2->text()));
}

// A name that would turn the direction of the question or break its line
// is shown with that character escaped, as setarmour-cli shows it.
void TestSetArmourForm::shownNamesEscaped() {
  QTemporaryDir dir;
  // U+202E is the right-to-left override, which would make the text after it read backwards: the
  // end of this name would no longer look like "txt.scp".
  const QString target = dir.filePath(QStringLiteral("x\u202Etxt.scp"));
  WriteBytes(target, "old");
  TWindow w;
  w.form.Controls().PageControl1->setCurrentIndex(4);
  Retype(w.form.Controls().Memo6, QStringLiteral("new"));
  // With No, the test needs only the wording of the question; the file is left as it was.
  w.dialogs.answer = TAnswer::No;
  w.dialogs.save_file = target;
  Click(w.form.Controls().BitBtn3);
  QCOMPARE(w.dialogs.shown.size(), 2);
  // The one character becomes six visible ones, a backslash, "u" and four hex digits, while the
  // rest of the path is shown as it stands.
  QCOMPARE(w.dialogs.shown[1],
           "ask: Please Confirm | Overwrite file" +
               QDir::toNativeSeparators(dir.filePath(QStringLiteral("x\\u202etxt.scp"))) +
               " ?\n\nThe file stores no suit: SetArmour did not write it, and what it holds "
               "is replaced.");
}

void TestSetArmourForm::drop_data() {
  QTest::addColumn<QString>("target");  // object name; "" is the window
  QTest::addColumn<bool>("exists");
  QTest::newRow("on the window") << "" << true;
  QTest::newRow("on the grid") << "SG1" << true;
  QTest::newRow("on a memo") << "Memo1" << true;
  QTest::newRow("on the preview") << "Memo6" << true;
  QTest::newRow("on the suit name") << "Edit1" << true;
  QTest::newRow("a missing file") << "Memo1" << false;
}

// Drops a file name on the window and on controls that can take dropped text themselves. The drop
// carries the name as text too, so a control that took it would gain a path where the window
// should open the file.
void TestSetArmourForm::drop() {
  QFETCH(QString, target);
  QFETCH(bool, exists);
  TWindow w;
  TSetArmourForm& f = w.form;
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("dropped.scp"));
  if (exists) {
    // The file is written by the engine from a suit built here, so the values expected after the
    // drop are known exactly.
    SuitState suit = setarmour::MakeNewSuit();
    suit.Edit1 = "Dropped";
    suit.SG1.Cell(0, 1) = "helm";
    suit.Memo1 = {"say dropped"};
    WriteBytes(name, setarmour::GenerateScript(suit));
  }
  f.Controls().PageControl1->setCurrentIndex(4);
  // Unsaved work in the preview, so that a drop has to ask about it first, as opening by the
  // button does.
  Retype(f.Controls().Memo6, QStringLiteral("previous"));
  const QStringList before = Snapshot(f);

  QWidget* widget = target.isEmpty() ? &f : f.findChild<QWidget*>(target);
  QVERIFY(widget != nullptr);
  // A scroll area shows its contents in its viewport, the widget that lies under the pointer, so
  // that is where a real drop arrives. The grid below gets the same treatment.
  if (auto* memo = qobject_cast<TMemo*>(widget)) widget = memo->viewport();
  if (auto* grid = qobject_cast<QAbstractScrollArea*>(widget)) {
    widget = grid->viewport();
  }
  ShowPageOf(f, widget);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(name)});
  mime.setText(name);  // as file managers add it
  // The drop is accepted even when the file is missing; only the attempt to open it finds that out
  // and gives the message.
  QVERIFY(DragAndDrop(widget, &mime));
  if (exists) {
    QCOMPARE(w.dialogs.shown, QStringList({kUnsavedBeforeOpen}));
    QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("Dropped"));
    QCOMPARE(f.Controls().SG1->Cell(0, 1), QStringLiteral("helm"));
    // The suit stores the single line "say dropped", and the memo gives it back with a line end
    // after it.
    QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("say dropped\n"));
    // The hand-typed preview is gone, since it belonged to the suit that was replaced.
    QCOMPARE(f.Controls().Memo6->Text(), QString());
  } else {
    QCOMPARE(w.dialogs.shown, QStringList({kUnsavedBeforeOpen, "message: Invalid Filename"}));
    QCOMPARE(Snapshot(f), before);
  }

  // Text dragged from elsewhere still goes into a memo, not to the window.
  QMimeData text;
  // Only text and no file address: the window itself must turn it down, while the memo takes it as
  // an ordinary edit.
  text.setText(QStringLiteral("dragged"));
  QVERIFY(!DragAndDrop(&f, &text));
  f.Controls().PageControl1->setCurrentIndex(1);
  QVERIFY(DragAndDrop(f.Controls().Memo2->viewport(), &text));
  QVERIFY2(f.Controls().Memo2->Text().contains(QStringLiteral("dragged")),
           qPrintable(f.Controls().Memo2->Text()));
}

// The first argument is the program's own name, as in main, so a file to open can stand only from
// the second on. In the row with two files the later one does not exist; had it been tried, a
// message would have been recorded.
void TestSetArmourForm::startUpFile_data() {
  QTest::addColumn<QStringList>("arguments");  // "EXAMPLE" stands for the file
  QTest::addColumn<QString>("suitName");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("no file") << QStringList{"setarmour"} << "New Suit" << QStringList();
  QTest::newRow("a saved script") << QStringList{"setarmour", "EXAMPLE"} << "Dark Plate"
                                  << QStringList();
  QTest::newRow("only the first file")
      << QStringList{"setarmour", "EXAMPLE", "missing.scp"} << "Dark Plate" << QStringList();
  QTest::newRow("a missing file") << QStringList{"setarmour", "no/such/file.scp"} << "New Suit"
                                  << QStringList{"message: Invalid Filename"};
}

void TestSetArmourForm::startUpFile() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, suitName);
  QFETCH(QStringList, shown);
  arguments.replaceInStrings(QStringLiteral("EXAMPLE"), ExamplePath());
  std::vector<std::string> bytes;
  // The form takes the arguments as the system passes them, in the encoding of file names, so the
  // strings are encoded before the call.
  for (const QString& argument : arguments) {
    bytes.push_back(QFile::encodeName(argument).toStdString());
  }
  TWindow w;
  w.form.OpenStartupFile(bytes);
  QCOMPARE(w.dialogs.shown, shown);
  QCOMPARE(w.form.Controls().Edit1->text(), suitName);
  // Opening at start fills the suit but generates nothing, and the window stays on its first page.
  QCOMPARE(w.form.Controls().Memo6->Text(), QString());
  QCOMPARE(w.form.Controls().PageControl1->currentIndex(), 0);
}

// Each row types its keys in another control, among them memos, one-line boxes and the grid, which
// handle keys of their own. The window's shortcut has to win over them.
void TestSetArmourForm::shortcuts_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<QString>("focus");   // the control the keys are typed in
  QTest::addColumn<QString>("button");  // whose tooltip names the keys
  QTest::addColumn<QString>("tooltip");
  QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << "Memo1"
                          << "SpeedButton2"
                          << "New suit (Ctrl+N)";
  QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << "Edit3"
                          << "SpeedButton1"
                          << "Open a saved script (Ctrl+O)";
  QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "SG1"
                          << "BitBtn3"
                          << "Save the previewed script (Ctrl+S)";
  QTest::newRow("F9") << QKeySequence(Qt::Key_F9) << "Memo5"
                      << "BitBtn2"
                      << "Generate the script (F9)";
  QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "Edit1"
                          << "BitBtn1"
                          << "Close the window (Ctrl+Q)";
}

void TestSetArmourForm::shortcuts() {
  QFETCH(QKeySequence, keys);
  QFETCH(QString, focus);
  QFETCH(QString, button);
  QFETCH(QString, tooltip);
  TWindow w;
  TSetArmourForm& f = w.form;
  QCOMPARE(f.findChild<QWidget*>(button)->toolTip(), tooltip);
  // Gives F9 an item, without which the status would not be "Done". The changed name on the next
  // line tells a suit left alone from a new one and from an opened one.
  TypeCell(f, 0, 1, QStringLiteral("helm"));
  Retype(f.Controls().Edit1, QStringLiteral("Changed"));
  QTemporaryDir dir;
  // Both names are set for every row, so a key that starts the wrong command has what it needs to
  // do its work, and the checks below see it.
  w.dialogs.open_file = ExamplePath();
  w.dialogs.save_file = dir.filePath(QStringLiteral("saved"));
  // Widgets get the keyboard focus only in an active window, and only on a page that is shown,
  // hence the order: activate, show the page, set the focus.
  QVERIFY(Activate(f));
  QWidget* control = f.findChild<QWidget*>(focus);
  QVERIFY(control != nullptr);
  ShowPageOf(f, control);
  control->setFocus();
  QCOMPARE(QApplication::focusWidget(), control);
  QTest::keySequence(control, keys);

  // The row's name picks the results. Each row checks the effects of all the commands, so a key
  // that also set off another one would fail.
  const QString name = QTest::currentDataTag();
  QCOMPARE(f.isVisible(), name != QLatin1String("Ctrl+Q"));
  QCOMPARE(f.Controls().Edit1->text(), name == QLatin1String("Ctrl+N")   ? "New Suit"
                                       : name == QLatin1String("Ctrl+O") ? "Dark Plate"
                                                                         : "Changed");
  // Ctrl+S saves the empty preview as it is, which holds no suit.
  QCOMPARE(f.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0),
           name == QLatin1String("F9") ? QStringLiteral("Done")
           : name == QLatin1String("Ctrl+S")
               ? setarmour::ui::TUnsavedWork::SuitLeftOutStatus().section(QLatin1Char(':'), 0, 0)
               : QString());
  // Only Ctrl+S may create the file, and again under the name with the suffix added.
  QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("saved.scp"))),
           name == QLatin1String("Ctrl+S"));
}

// Builds a suit with known faults and compares the window's marks with what CheckSuit finds when
// called directly, then checks the tooltips, the descriptions for screen readers and finally the
// painted pixels.
void TestSetArmourForm::findingMarks() {
  TWindow w;
  TSetArmourForm& f = w.form;
  const QStringList helm = {"helm", "140a", "t_armor", "Helm"};
  // "HELM" repeats the BaseID "helm" in capitals, so the clash must be found whatever the case.
  // The ID lacks its leading zero and the Type is misspelt.
  const QStringList ring = {"HELM", "eed", "t_armorr", "Ring"};
  for (int c = 0; c < 4; ++c) {
    TypeCell(f, c, 1, helm[c]);
    TypeCell(f, c, 3, ring[c]);
  }
  TypeCell(f, 0, 2, QStringLiteral("boots"));
  TypeCell(f, 1, 2, QStringLiteral("0170b"));
  TypeCell(f, 2, 2, QStringLiteral("t_armor"));
  // Two worn pieces on one layer.
  TypeCell(f, 4, 1, QStringLiteral("6"));
  TypeCell(f, 4, 3, QStringLiteral("6"));
  // Gives a finding that belongs to no cell, so the total of findings is not the number of marks
  // in the grid.
  Erase(f.Controls().Edit1);
  // Block markers as an opened file holds them: typed, they are refused.
  f.Controls().Memo3->SetText(QStringLiteral("say set\nsay [#Memo1]"));
  f.Controls().PageControl1->setCurrentIndex(4);
  f.Controls().Edit4->setText(QStringLiteral("x[#Items]y"));
  QVERIFY(!f.Controls().Edit4->toolTip().isEmpty());  // checked as it changes
  QVERIFY(f.Controls().Edit3->toolTip().isEmpty());
  Click(f.Controls().BitBtn2);
  // Checks block nothing: the script is written as ever.
  QCOMPARE(f.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  QVERIFY(f.Controls().Memo6->Text().contains(QStringLiteral("[ITEMDEF")));

  // Reads the suit back from the controls, so that the engine judges exactly what the window
  // holds.
  const std::optional<SuitState> suit = f.ReadControls();
  QVERIFY(suit.has_value());
  const std::vector<setarmour::Finding> findings = setarmour::CheckSuit(*suit);
  // After the status line, which is wider than its box.
  QVERIFY2(f.Controls().Edit2->toolTip().endsWith(
               QStringLiteral("\n%1 server findings").arg(findings.size())),
           qPrintable(f.Controls().Edit2->toolTip()));
  QStringList expected;
  for (const setarmour::Finding& finding : findings) {
    // Findings on the suit name, the memos or the other boxes show there and have no cell to be
    // compared.
    if (finding.place != setarmour::Finding::Place::kGrid) continue;
    // A finding counts its columns from 1 and the grid from 0, while both count rows from 1:
    // column 2 of row 1 becomes "1,1".
    const QString cell = QStringLiteral("%1,%2").arg(finding.column - 1).arg(finding.row);
    // A cell with several findings is listed once, as NotedCells lists it, but its note must
    // contain the message of each.
    if (!expected.contains(cell)) expected << cell;
    QVERIFY(f.Controls()
                .SG1->Note(finding.column - 1, finding.row)
                .contains(QString::fromStdString(finding.message)));
  }
  // Findings come in the order of the checks and noted cells row by row, so both lists are sorted
  // as text before they are compared.
  std::sort(expected.begin(), expected.end());
  QStringList noted = NotedCells(f);
  std::sort(noted.begin(), noted.end());
  QCOMPARE(noted, expected);
  // ID "140a", on row 3 ID "eed" and unknown Type, and on both rows of each
  // clash the repeated BaseID and the shared layer, which stops the set.
  for (const char* cell : {"1,1", "0,1", "0,3", "1,3", "2,3", "4,1", "4,3"}) {
    QVERIFY2(noted.contains(QLatin1String(cell)), cell);
  }
  // The layer shared by two worn pieces stops the set on both rows; the short ID on row 3 only
  // warns.
  QVERIFY(f.Controls().SG1->NoteStops(4, 1));
  QVERIFY(f.Controls().SG1->NoteStops(4, 3));
  QVERIFY(!f.Controls().SG1->NoteStops(1, 3));
  // A screen reader reads a cell's findings as its description.
  QAccessibleInterface* grid_face = QAccessible::queryAccessibleInterface(f.Controls().SG1);
  QVERIFY(grid_face != nullptr && grid_face->tableInterface() != nullptr);
  for (const auto& [column, row] : {std::pair{4, 1}, std::pair{1, 3}, std::pair{5, 2}}) {
    // The accessible table counts its rows from 0 without the titles, as the model does, so grid
    // cell (4, 1) is cellAt(0, 4).
    QAccessibleInterface* cell_face = grid_face->tableInterface()->cellAt(row - 1, column);
    QVERIFY(cell_face != nullptr);
    QCOMPARE(cell_face->text(QAccessible::Description), f.Controls().SG1->Note(column, row));
  }
  const QModelIndex index = f.Controls().SG1->model()->index(0, 1);
  QCOMPARE(index.data(Qt::ToolTipRole).toString(), f.Controls().SG1->Note(1, 1));
  QVERIFY(f.Controls().SG1->Note(1, 1).contains(QStringLiteral("0140a")));
  QVERIFY(!f.Controls().Edit1->toolTip().isEmpty());
  // The marker stands in the second line of the memo, and the note counts lines from 1.
  QVERIFY2(f.Controls().Memo3->toolTip().startsWith(QStringLiteral("Line 2: ")),
           qPrintable(f.Controls().Memo3->toolTip()));
  QVERIFY(f.Controls().Memo1->Notes().isEmpty());
  // The memos' tooltips and descriptions end by how to leave them.
  QCOMPARE(f.Controls().Memo1->toolTip(), setarmour::ui::TMemo::LeaveHint());
  QVERIFY(f.Controls().Memo3->toolTip().endsWith(
      QStringLiteral("\nTab types a tab; Ctrl+Tab leaves the box")));
  QCOMPARE(f.Controls().Memo3->accessibleDescription(), f.Controls().Memo3->toolTip());
  QVERIFY(f.Controls().Memo5->accessibleDescription().startsWith(
      QStringLiteral("Here you can enter code")));
  QVERIFY(f.Controls().Memo5->accessibleDescription().endsWith(setarmour::ui::TMemo::LeaveHint()));

  // The marks, after the row colour: the top-right corner, red and with a
  // thick frame for a finding that stops the set, brown without for a
  // warning.
  f.Controls().PageControl1->setCurrentIndex(0);
  f.Controls().SG1->setCurrentCell(6, 10);  // its focus frame away from the marks
  setarmour::ui::TStringGrid& g = *f.Controls().SG1;
  const QImage image = g.grab().toImage();
  const auto cell = [&](int column, int row) {
    // visualRect counts from the viewport's corner, but the image shows the whole grid with its
    // headers, so the rectangle is moved by the viewport's place in the grid.
    return g.visualRect(g.model()->index(row - 1, column)).translated(g.viewport()->pos());
  };
  const QColor red(255, 0, 0);
  const QColor brown(176, 96, 0);
  int stops = 0;
  int warnings = 0;
  for (int row = 1; row <= 3; ++row) {
    for (int column = 0; column < 6; ++column) {
      const QRect r = cell(column, row);
      // Odd rows are bluish and even rows reddish. An unmarked cell must show this colour at each
      // point tried below.
      const QColor background = row % 2 == 1 ? QColor(150, 150, 255) : QColor(255, 150, 150);
      const bool marked = noted.contains(QStringLiteral("%1,%2").arg(column).arg(row));
      const bool stop = marked && f.Controls().SG1->NoteStops(column, row);
      const QColor mark = stop ? red : marked ? brown : background;
      if (stop) {
        ++stops;
      } else if (marked) {
        ++warnings;
      }
      // Three points fix the shape of the mark: the corner itself, one 5 pixels to the left and 1
      // down, and one 1 to the left and 5 down. A dot or a single line would miss one of them.
      QCOMPARE(image.pixelColor(r.topRight()), mark);
      QCOMPARE(image.pixelColor(r.topRight() + QPoint(-5, 1)), mark);
      QCOMPARE(image.pixelColor(r.topRight() + QPoint(-1, 5)), mark);
      // The frame's two pixels on the left edge, and none inside them.
      const QPoint left(r.left(), r.center().y());
      QCOMPARE(image.pixelColor(left), stop ? red : background);
      QCOMPARE(image.pixelColor(left + QPoint(1, 0)), stop ? red : background);
      // The third pixel from the left edge must not be red even in a cell that stops the set,
      // which fixes the width of the frame at two.
      QCOMPARE(image.pixelColor(left + QPoint(2, 0)) == red, false);
      QCOMPARE(image.pixelColor(r.bottomLeft() + QPoint(4, 0)), stop ? red : background);
    }
  }
  // Both kinds must have turned up among the 18 cells looked at, or the loop would have tested
  // plain backgrounds only.
  QVERIFY(stops > 0);
  QVERIFY(warnings > 0);
}

void TestSetArmourForm::findingsFollowCommands_data() {
  // Each starts from Generate on the example's two findings plus an unknown
  // Type on row 3.
  QTest::addColumn<QString>("command");
  QTest::addColumn<QStringList>("noted");
  QTest::addColumn<QString>("count");
  QTest::newRow("generated") << "none" << QStringList{"1,1", "1,2", "2,3"} << "3 server findings";
  QTest::newRow("new suit") << "new suit" << QStringList() << "No server findings";
  QTest::newRow("open") << "open" << QStringList{"1,1", "1,2"} << "2 server findings";
  QTest::newRow("mending a cell") << "mend" << QStringList{"1,2", "2,3"} << "2 server findings";
  QTest::newRow("a new finding while typing")
      << "break" << QStringList{"1,1", "1,2", "1,4", "2,3"} << "4 server findings";
  // Four findings but three cells: the one on the empty suit name counts in the total and marks
  // the box, not the grid.
  QTest::newRow("suit name emptied")
      << "no name" << QStringList{"1,1", "1,2", "2,3"} << "4 server findings";
}

// Checks that the marks and the count follow each command at once, with no second Generate: after
// it, one command runs and the cells, the count and the suit name's tooltip are compared.
void TestSetArmourForm::findingsFollowCommands() {
  QFETCH(QString, command);
  QFETCH(QStringList, noted);
  QFETCH(QString, count);
  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = ExamplePath();
  Click(f.Controls().SpeedButton1);
  TypeCell(f, 0, 3, QStringLiteral("boots"));
  TypeCell(f, 1, 3, QStringLiteral("0170b"));
  TypeCell(f, 2, 3, QStringLiteral("t_armorr"));
  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().BitBtn2);
  QCOMPARE(f.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  if (command == QLatin1String("new suit")) Click(f.Controls().SpeedButton2);
  // Opens the example again over the edited suit, so the fault typed into row 3 must vanish and
  // the example's own two findings remain.
  if (command == QLatin1String("open")) Click(f.Controls().SpeedButton1);
  if (command == QLatin1String("mend")) TypeCell(f, 1, 1, "0140a");
  // A BaseID alone in row 4 is enough: the finding lands on the empty ID cell beside it, "1,4".
  if (command == QLatin1String("break")) TypeCell(f, 0, 4, "gorget");
  if (command == QLatin1String("no name")) Erase(f.Controls().Edit1);
  // Sorted as text, the order in which the rows of data list their cells.
  QStringList shown = NotedCells(f);
  std::sort(shown.begin(), shown.end());
  QCOMPARE(shown, noted);
  QCOMPARE(f.Controls().Edit2->toolTip(), count);
  QCOMPARE(f.Controls().Edit1->toolTip().isEmpty(), command != QLatin1String("no name"));
}

// Lets the disk fill up after each possible number of bytes and checks that a failed save leaves
// the old script whole and no other file beside it, then that the same save works once writing
// does.
void TestSetArmourForm::saveFaults() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("old.scp"));
  const std::string old_bytes = "old script\r\n[EOF]\r\n";
  WriteBytes(target, old_bytes);
  f.Controls().PageControl1->setCurrentIndex(4);
  Retype(f.Controls().Memo6, QStringLiteral("[ITEMDEF i_new]\nID=0eed\n"));
  const std::string new_bytes = "[ITEMDEF i_new]\r\nID=0eed\r\n";
  w.dialogs.save_file = target;
  w.dialogs.answer = TAnswer::Yes;
  // From here on the form's saves write through FailAfterRoom, until the null pointer below gives
  // them the usual call back.
  f.UseWriteCall(&FailAfterRoom);
  const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
  // The new script has 26 bytes, 17 in its first line and 9 in its second, line ends included. So
  // n runs from 0, where nothing can be written, to 25, where only the last byte is missing.
  for (long n = 0; n < static_cast<long>(new_bytes.size()); ++n) {
    w.dialogs.shown.clear();
    // Set anew each time, because the save before has used the room up.
    g_room = n;
    Click(f.Controls().BitBtn3);
    QVERIFY2(ReadBytes(target) == old_bytes, qPrintable(QString::number(n)));
    // Hidden files are listed too, as a save's half-written file would have a hidden name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"old.scp"}));
    // The file dialog, the overwrite question and the error. The question comes each time, as the
    // old file is still there.
    QCOMPARE(w.dialogs.shown.size(), 3);
    QCOMPARE(w.dialogs.shown[2],
             "error: Cannot create file \"" + QDir::toNativeSeparators(target) + "\". " + reason);
  }
  f.UseWriteCall(nullptr);
  w.dialogs.shown.clear();
  Click(f.Controls().BitBtn3);
  // The same text can be saved after all the failures: only the dialog and the question are
  // recorded, and no error.
  QCOMPARE(w.dialogs.shown.size(), 2);
  QVERIFY(ReadBytes(target) == new_bytes);
}

QTEST_MAIN(TestSetArmourForm)
#include "ui_test.moc"
