// Inputs that once froze or crashed the window, opened through the real
// open command: long values, devices, pipes and files past the size limit.

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

// The address-space limit, the device and the named pipe are POSIX's;
// on Windows those cases are skipped.
#ifndef Q_OS_WIN
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <fstream>
#include <string>

#include "files/SuitFile.h"
#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"
#include "text/LongText.h"
#include "toolkit/tests/Sanitized.h"

using namespace setarmour::ui;
using setarmour::SuitState;
using setarmour::testing_support::kSanitized;

namespace {

// A saved script whose suit name has `name_length` characters and whose
// Name cell of row 1 has `cell_length`.
std::string LongScript(std::size_t name_length, std::size_t cell_length) {
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = std::string(name_length, 'n');
  suit.SG1.Cell(0, 1) = "helm";
  suit.SG1.Cell(3, 1) = std::string(cell_length, 'c');
  return setarmour::GenerateScript(suit);
}

#ifndef Q_OS_WIN
// The process's address space in bytes, from /proc/self/statm.
std::uint64_t AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Lets the process map only `room` more bytes while it lives. Large blocks
// are mapped on their own and unmapped when freed, so that memory the heap
// keeps from earlier tests does not count as room.
class TMemoryLimit {
 public:
  explicit TMemoryLimit(std::uint64_t room) {
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    ::malloc_trim(0);
    ::getrlimit(RLIMIT_AS, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(AddressSpace() + room);
    ::setrlimit(RLIMIT_AS, &limit);
  }
  ~TMemoryLimit() { ::setrlimit(RLIMIT_AS, &saved_); }
  TMemoryLimit(const TMemoryLimit&) = delete;
  TMemoryLimit& operator=(const TMemoryLimit&) = delete;

 private:
  rlimit saved_{};
};
#endif

}  // namespace

class TestBigInput : public QObject {
  Q_OBJECT
 private slots:
  void longValues_data();
  void longValues();
  void refusedFiles_data();
  void refusedFiles();
  void startUpNameBytes();
  void longMemosSavedAsOpened();
  void outOfMemory_data();
  void outOfMemory();
};

void TestBigInput::longValues_data() {
  QTest::addColumn<int>("nameLength");
  QTest::addColumn<int>("cellLength");
  QTest::addColumn<QString>("status");
  QTest::newRow("short values") << 40 << 40 << QString();
  QTest::newRow("as long as the server reads") << 4095 << 4095 << QString();
  QTest::newRow("long name") << 100000 << 4095 << "The suit name holds 100000 characters";
  QTest::newRow("long cell") << 4095 << 300000 << "Row 1, column 4 holds 300000 characters";
}

// The boxes and the grid draw the start of a long value; the suit keeps it
// whole through Generate and save.
void TestBigInput::longValues() {
  QFETCH(int, nameLength);
  QFETCH(int, cellLength);
  QFETCH(QString, status);
  const auto name_length = static_cast<std::size_t>(nameLength);
  const auto cell_length = static_cast<std::size_t>(cellLength);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long.scp"));
  WriteBytes(path, LongScript(name_length, cell_length));

  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = path;
  Click(f.Controls().SpeedButton1);
  QCOMPARE(w.dialogs.shown.size(), 1);  // the open dialog only

  const bool long_name = name_length > static_cast<std::size_t>(kShownLength);
  QCOMPARE(f.Controls().Edit1->text().size(),
           long_name ? kShownLength + 1 : static_cast<qsizetype>(name_length));
  QCOMPARE(f.Controls().Edit1->text().endsWith(QChar(0x2026)), long_name);
  QCOMPARE(f.Controls().Edit1->isReadOnly(), long_name);
  QCOMPARE(f.Controls().SG1->Cell(3, 1).size(), static_cast<qsizetype>(cell_length));
  if (status.isEmpty()) {
    QCOMPARE(f.Controls().Edit2->text(), QString());
    QVERIFY(!f.Controls().Edit2->toolTip().contains(QStringLiteral("characters")));
  } else {
    QVERIFY2(f.Controls().Edit2->text().startsWith(status), qPrintable(f.Controls().Edit2->text()));
    // Wider than its box: the status box's tooltip reads it whole.
    QVERIFY2(
        f.Controls().Edit2->toolTip().startsWith(f.Controls().Edit2->text() + QLatin1Char('\n')),
        qPrintable(f.Controls().Edit2->toolTip()));
  }

  // The findings quoting a long value show its start in their tooltips.
  QVERIFY(f.Controls().Edit1->toolTip().size() < 2 * kShownLength);
  QVERIFY(f.Controls().SG1->Note(3, 1).size() < 2 * kShownLength);

  // The cell draws its start only: what its painting records stays small
  // however long the cell.
  QPicture cell;
  {
    QPainter painter(&cell);
    f.SG1DrawCell(&painter, 3, 1, QRect(0, 0, 174, 16));
  }
  QVERIFY2(cell.size() < 64 * 1024, qPrintable(QString::number(cell.size())));

  // Painting the page and fitting the column draw only the start.
  QPixmap page(f.Controls().TabSheet1->size());
  f.Controls().TabSheet1->render(&page);
  f.Controls().Panel1->render(&page);
  f.Controls().SG1->resizeColumnToContents(3);
  QVERIFY(f.Controls().SG1->columnWidth(3) < 100000);

  // The cell's editor opens on the start and stores nothing back.
  f.Controls().SG1->setCurrentCell(0, 3);
  QTest::keyClick(f.Controls().SG1, Qt::Key_F2);
  auto* editor =
      qobject_cast<QLineEdit*>(f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex()));
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->isReadOnly(), cell_length > static_cast<std::size_t>(kShownLength));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(f.Controls().SG1->Cell(3, 1).size(), static_cast<qsizetype>(cell_length));

  const std::optional<SuitState> suit = f.ReadControls();
  QVERIFY(suit.has_value());
  QCOMPARE(suit->Edit1, std::string(name_length, 'n'));
  QCOMPARE(suit->SG1.Cell(3, 1), std::string(cell_length, 'c'));

  // Generate and save write the whole values.
  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().BitBtn2);
  w.dialogs.save_file = dir.filePath(QStringLiteral("saved.scp"));
  Click(f.Controls().BitBtn3);
  const setarmour::OpenResult saved =
      setarmour::OpenSuitFile(QFile::encodeName(w.dialogs.save_file).toStdString());
  QVERIFY(!saved.error);
  QCOMPARE(saved.suit.Edit1.size(), name_length);
  QCOMPARE(saved.suit.SG1.Cell(3, 1).size(), cell_length);

  // A new suit makes the boxes editable again.
  Click(f.Controls().SpeedButton2);
  QVERIFY(!f.Controls().Edit1->isReadOnly());
  QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("New Suit"));
}

void TestBigInput::refusedFiles_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");  // the box's last sentence
#ifndef Q_OS_WIN
  QTest::newRow("device") << "device"
                          << "Not a regular file";
  QTest::newRow("named pipe without writer") << "fifo"
                                             << "Not a regular file";
#endif
  QTest::newRow("past the size limit") << "sparse"
                                       << "Larger than 1 GiB, the most an input may hold";
  QTest::newRow("a NUL byte") << "nul"
                              << "Line 2, column 7: a NUL byte, which a saved script cannot hold";
}

// Each is refused at once with the error box; the suit stays as it was.
void TestBigInput::refusedFiles() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  QString path;
  if (kind == QLatin1String("device")) {
    path = QStringLiteral("/dev/zero");
#ifndef Q_OS_WIN
  } else if (kind == QLatin1String("fifo")) {
    path = dir.filePath(QStringLiteral("pipe.scp"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
  } else if (kind == QLatin1String("nul")) {
    // No script holds one; read as the end, it would drop the items.
    path = dir.filePath(QStringLiteral("nul.scp"));
    WriteBytes(path, std::string("[#Items]\r\n helm,\0 140a,\r\n", 25));
  } else {
    // Sparse: its size is past the limit, its blocks take no room.
    path = dir.filePath(QStringLiteral("huge.scp"));
    QFile huge(path);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(static_cast<qint64>(setarmour::kMaxInputBytes) + 1));
  }

  TWindow w;
  TSetArmourForm& f = w.form;
  Retype(f.Controls().Edit1, QStringLiteral("Kept"));
  const QStringList before = Snapshot(f);
  w.dialogs.open_file = path;
  w.dialogs.unsaved = TUnsavedAnswer::Discard;
  Click(f.Controls().SpeedButton1);
  QCOMPARE(w.dialogs.shown.size(), 3);  // unsaved, open, error
  QCOMPARE(w.dialogs.shown[2],
           "error: Cannot open file \"" + QDir::toNativeSeparators(path) + "\". " + reason);
  QCOMPARE(Snapshot(f), before);
  QVERIFY(f.isWindowModified());
}

// `setarmour FILE` and a dropped file open by their bytes, a name that is
// no UTF-8 too.
void TestBigInput::startUpNameBytes() {
#ifdef Q_OS_WIN
  QSKIP("Windows names are UTF-16 text, never bytes that are no text");
#else
  QTemporaryDir dir;
  const std::string path = QFile::encodeName(dir.path()).toStdString() + "/set\xE9\xFF.scp";
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = "Latin-1 Name";
  {
    std::ofstream out(path, std::ios::binary);
    out << setarmour::GenerateScript(suit);
  }
  TWindow w;
  w.form.OpenStartupFile({"setarmour", path});
  QCOMPARE(w.dialogs.shown, QStringList());
  QCOMPARE(w.form.Controls().Edit1->text(), QStringLiteral("Latin-1 Name"));

  // Dropped, as a file manager names it: each byte percent-encoded.
  TWindow dropped;
  QMimeData mime;
  mime.setUrls(
      {QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
  QVERIFY(DragAndDrop(&dropped.form, &mime));
  QCOMPARE(dropped.dialogs.shown, QStringList());
  QCOMPARE(dropped.form.Controls().Edit1->text(), QStringLiteral("Latin-1 Name"));
#endif
}

// Memos and a preview longer than many reads of the file, kept as their
// bytes: opened, Generated and saved they give the file back byte for byte,
// with the same findings, and so they do again after an edit undone.
void TestBigInput::longMemosSavedAsOpened() {
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = "Long Memos";
  suit.SG1.Cell(0, 1) = "helm";
  suit.SG1.Cell(1, 1) = "140a";
  suit.SG1.Cell(2, 1) = "t_armor";
  suit.SG1.Cell(4, 1) = "6";
  suit.Memo1 = {"\tsrc.sysmessage \xE9quipped", "", "src.say [#"};
  for (int line = 0; line < 20'000; ++line) {
    suit.Memo3.push_back("src.sysmessage Full set " + std::to_string(line));
  }
  const std::string script = setarmour::GenerateScript(suit);
  QVERIFY(script.size() > std::size_t{4} << 17);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("memos.scp"));
  WriteBytes(path, script);

  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = path;
  Click(f.Controls().SpeedButton1);
  QVERIFY(f.Controls().Memo3->Bytes() != nullptr);
  QCOMPARE(f.Controls().Memo3->LineCount(), 20'001);
  QCOMPARE(f.Controls().Memo1->Line(0), QStringLiteral("\tsrc.sysmessage \u00E9quipped"));
  const int findings_page = f.Controls().PageControl1->indexOf(f.Controls().TabSheet6);
  const QString findings = f.Controls().PageControl1->tabText(findings_page);

  const auto generate_and_save = [&](const QString& name) {
    f.Controls().PageControl1->setCurrentIndex(4);
    Click(f.Controls().BitBtn2);
    QVERIFY(f.Controls().Memo6->Bytes() != nullptr);
    QCOMPARE(f.Controls().PageControl1->tabText(findings_page), findings);
    w.dialogs.save_file = dir.filePath(name);
    Click(f.Controls().BitBtn3);
    QFile saved(w.dialogs.save_file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().toStdString(), script);
  };
  generate_and_save(QStringLiteral("saved.scp"));

  // A key typed into the long memo turns it into lines; undone, the suit
  // is the one opened.
  f.Controls().PageControl1->setCurrentIndex(2);
  f.Controls().Memo3->setFocus();
  f.Controls().Memo3->MoveCaretTo(10'000, 3);
  QTest::keyClick(f.Controls().Memo3, Qt::Key_X);
  QVERIFY(f.Controls().Memo3->Bytes() == nullptr);
  QCOMPARE(f.Controls().Memo3->Line(10'000), QStringLiteral("srcx.sysmessage Full set 10000"));
  f.Controls().Memo3->Undo();
  generate_and_save(QStringLiteral("again.scp"));
}

void TestBigInput::outOfMemory_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("Generate") << "generate";
  QTest::newRow("open") << "open";
  QTest::newRow("paste into a memo") << "paste";
}

// A command that runs out of memory shows the error box and leaves the suit
// as it was; the window goes on working.
void TestBigInput::outOfMemory() {
  QFETCH(QString, command);
#ifdef Q_OS_WIN
  QSKIP("the address space is limited with POSIX's setrlimit");
#else
  if (kSanitized) QSKIP("the sanitizers' allocator aborts instead of failing");
  // Sixteen items each carry the 8 MiB of Memo5: a 128 MiB script, which
  // cannot be held in 16 MiB more.
  const std::string big(8u << 20, 'x');
  SuitState suit = setarmour::MakeNewSuit();
  for (int r = 1; r < setarmour::ItemTable::kRows; ++r) {
    suit.SG1.Cell(0, r) = "i_" + std::to_string(r);
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.scp"));

  TWindow w;
  TSetArmourForm& f = w.form;
  if (command == QLatin1String("generate")) {
    suit.Memo5 = {big};
  } else {
    // No items, so that the file holds the memo once: 8 MiB.
    SuitState saved = setarmour::MakeNewSuit();
    saved.Memo1 = {big};
    WriteBytes(path, setarmour::GenerateScript(saved));
    w.dialogs.open_file = path;
  }
  f.WriteControls(suit);
  f.Controls().PageControl1->setCurrentIndex(4);
  f.Controls().Memo6->SetText(QStringLiteral("previous"));
  if (command == QLatin1String("paste")) {
    // 16 Mi characters in lines of 99, which the memo holds as 32 MiB and
    // more.
    QString text;
    for (int i = 0; i < (16 << 20) / 100; ++i) {
      text += QString(99, QLatin1Char('p')) + QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(text);
    f.Controls().Memo6->setFocus();
  }
  const QStringList before = Snapshot(f);
  {
    const TMemoryLimit limit(16u << 20);
    if (command == QLatin1String("generate")) {
      f.BitBtn2Click();
    } else if (command == QLatin1String("open")) {
      f.SpeedButton1Click();
    } else {
      QTest::keyClick(f.Controls().Memo6, Qt::Key_V, Qt::ControlModifier);
    }
  }
  QVERIFY2(!w.dialogs.shown.isEmpty(), "the command had memory enough");
  // The reader or the window, whichever meets the limit, says so.
  QVERIFY2(w.dialogs.shown.back().startsWith(QStringLiteral("error: ")) &&
               w.dialogs.shown.back().contains(QStringLiteral("enough memory")),
           qPrintable(w.dialogs.shown.back()));
  QCOMPARE(Snapshot(f), before);
  // With memory again, the same command works.
  f.BitBtn2Click();
  QVERIFY(f.Controls().Memo6->Text().contains(QStringLiteral("[EOF]")));
#endif
}

QTEST_MAIN(TestBigInput)
#include "big_input_test.moc"
