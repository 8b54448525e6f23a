// Inputs that once froze or crashed the window, opened through the real
// open command: long values, devices, pipes and files past the size limit.

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "suitfile/SuitFile.h"
#include "ui/LongText.h"
#include "ui/tests/TestWindow.h"

using namespace setarmour::ui;
using setarmour::SuitState;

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

}  // namespace

class TestBigInput : public QObject {
  Q_OBJECT
 private slots:
  void longValues_data();
  void longValues();
  void refusedFiles_data();
  void refusedFiles();
  void startUpNameBytes();
};

void TestBigInput::longValues_data() {
  QTest::addColumn<int>("nameLength");
  QTest::addColumn<int>("cellLength");
  QTest::addColumn<QString>("status");
  QTest::newRow("short values") << 40 << 40 << QString();
  QTest::newRow("as long as the server reads") << 4096 << 4096 << QString();
  QTest::newRow("long name") << 100000 << 4096
                             << "The suit name holds 100000 characters";
  QTest::newRow("long cell") << 4096 << 300000
                             << "Row 1, column 4 holds 300000 characters";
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
  Click(f.SpeedButton1);
  QCOMPARE(w.dialogs.shown.size(), 1);  // the open dialog only

  const bool long_name = name_length > static_cast<std::size_t>(kShownLength);
  QCOMPARE(f.Edit1->text().size(),
           long_name ? kShownLength + 1 : static_cast<qsizetype>(name_length));
  QCOMPARE(f.Edit1->text().endsWith(QChar(0x2026)), long_name);
  QCOMPARE(f.Edit1->isReadOnly(), long_name);
  QCOMPARE(f.SG1->Cell(3, 1).size(), static_cast<qsizetype>(cell_length));
  if (status.isEmpty()) {
    QCOMPARE(f.Edit2->text(), QString());
  } else {
    QVERIFY2(f.Edit2->text().startsWith(status), qPrintable(f.Edit2->text()));
  }

  // Painting the page and fitting the column draw only the start.
  QPixmap page(f.TabSheet1->size());
  f.TabSheet1->render(&page);
  f.Panel1->render(&page);
  f.SG1->resizeColumnToContents(3);
  QVERIFY(f.SG1->columnWidth(3) < 100000);

  // The cell's editor opens on the start and stores nothing back.
  f.SG1->setCurrentCell(0, 3);
  QTest::keyClick(f.SG1, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(f.SG1->indexWidget(f.SG1->currentIndex()));
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->isReadOnly(), cell_length > static_cast<std::size_t>(kShownLength));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(f.SG1->Cell(3, 1).size(), static_cast<qsizetype>(cell_length));

  const std::optional<SuitState> suit = f.ReadControls();
  QVERIFY(suit.has_value());
  QCOMPARE(suit->Edit1, std::string(name_length, 'n'));
  QCOMPARE(suit->SG1.Cell(3, 1), std::string(cell_length, 'c'));

  // Generate and save write the whole values.
  f.PageControl1->setCurrentIndex(4);
  Click(f.BitBtn2);
  w.dialogs.save_file = dir.filePath(QStringLiteral("saved.scp"));
  Click(f.BitBtn3);
  const setarmour::OpenResult saved = setarmour::OpenSuitFile(
      QFile::encodeName(w.dialogs.save_file).toStdString());
  QVERIFY(!saved.error);
  QCOMPARE(saved.suit.Edit1.size(), name_length);
  QCOMPARE(saved.suit.SG1.Cell(3, 1).size(), cell_length);

  // A new suit makes the boxes editable again.
  Click(f.SpeedButton2);
  QVERIFY(!f.Edit1->isReadOnly());
  QCOMPARE(f.Edit1->text(), QStringLiteral("New Suit"));
}

void TestBigInput::refusedFiles_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("device") << "device";
  QTest::newRow("named pipe without writer") << "fifo";
  QTest::newRow("past the size limit") << "sparse";
}

// Each is refused at once with the error box; the suit stays as it was.
void TestBigInput::refusedFiles() {
  QFETCH(QString, kind);
  QTemporaryDir dir;
  QString path;
  if (kind == QLatin1String("device")) {
    path = QStringLiteral("/dev/zero");
  } else if (kind == QLatin1String("fifo")) {
    path = dir.filePath(QStringLiteral("pipe.scp"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  } else {
    // Sparse: its size is past the limit, its blocks take no room.
    path = dir.filePath(QStringLiteral("huge.scp"));
    QFile huge(path);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(static_cast<qint64>(setarmour::kMaxInputBytes) + 1));
  }

  TWindow w;
  TSetArmourForm& f = w.form;
  Retype(f.Edit1, QStringLiteral("Kept"));
  const QStringList before = Snapshot(f);
  w.dialogs.open_file = path;
  w.dialogs.unsaved = TUnsavedAnswer::Discard;
  Click(f.SpeedButton1);
  QCOMPARE(w.dialogs.shown.size(), 3);  // unsaved, open, error
  QVERIFY2(w.dialogs.shown[2].startsWith(QStringLiteral("error: Cannot open file")),
           qPrintable(w.dialogs.shown[2]));
  QVERIFY(w.dialogs.shown[2].contains(path));
  QCOMPARE(Snapshot(f), before);
  QVERIFY(f.isWindowModified());
}

// `setarmour FILE` opens FILE by its bytes, a name that is no UTF-8 too.
void TestBigInput::startUpNameBytes() {
  QTemporaryDir dir;
  const std::string path =
      QFile::encodeName(dir.path()).toStdString() + "/set\xE9\xFF.scp";
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = "Latin-1 Name";
  {
    std::ofstream out(path, std::ios::binary);
    out << setarmour::GenerateScript(suit);
  }
  TWindow w;
  w.form.OpenStartupFile({"setarmour", path});
  QCOMPARE(w.dialogs.shown, QStringList());
  QCOMPARE(w.form.Edit1->text(), QStringLiteral("Latin-1 Name"));
}

QTEST_MAIN(TestBigInput)
#include "big_input_test.moc"
