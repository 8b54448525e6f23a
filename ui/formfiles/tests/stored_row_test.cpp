// A saved script whose stored item rows have more fields than the grid has
// columns, opened through the open button: the window tells each such row
// in the words of the command line's check, until the row is edited or the
// suit is saved or replaced. And the stored rows on their own, without a
// window: what forgetting a row leaves and what the status line then
// tells.

#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <string>
#include <vector>

#include "checks/SuitCheck.h"
#include "formfiles/StoredRows.h"
#include "suitfile/CompilerInfo.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;

namespace {

// The example with a comma in the Name of row 2 (twelve fields) and a row 3
// of thirteen fields.
std::string FaultyBytes() {
  std::string bytes = ReadBytes(ExamplePath());
  const auto replace = [&bytes](const std::string& from, const std::string& to) {
    const std::size_t at = bytes.find(from);
    QVERIFY(at != std::string::npos);
    bytes.replace(at, from.size(), to);
  };
  replace(" token, eed, t_normal, Set Token,", " token, eed, t_normal, Set, Token,");
  replace("\r\n , , , , , , , , , , ,\r\n",
          "\r\n boots, 0170b, t_armor, Boots, 3, 4, , , , , , extra, more,\r\n");
  return bytes;
}

// The message `setarmour-cli check` gives for each item row of `bytes`
// that it reports as stored with more fields than columns.
std::map<int, QString> CheckedStoredRows(const std::string& bytes) {
  setarmour::CheckContext context;
  context.stored_fields = setarmour::StoredRowFields(bytes);
  std::map<int, QString> rows;
  for (const setarmour::Finding& finding :
       setarmour::CheckSuit(setarmour::ReadSuit(bytes), context)) {
    const QString message = QString::fromStdString(finding.message);
    if (message.startsWith(QStringLiteral("the saved file stores this row"))) {
      rows[finding.row] = message;
    }
  }
  return rows;
}

}  // namespace

class TestStoredRows : public QObject {
  Q_OBJECT
 private slots:
  void toldAfterOpen_data();
  void toldAfterOpen();
  void forget_data();
  void forget();
};

void TestStoredRows::toldAfterOpen_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QList<int>>("rows");  // told on their BaseID cell
  // "row N": the finding of row N; anything else: that text.
  QTest::addColumn<QString>("status");
  QTest::newRow("opened") << "none" << QList<int>{2, 3} << "row 2";
  QTest::newRow("its row edited") << "edit row 2" << QList<int>{3} << "row 3";
  QTest::newRow("both rows edited") << "edit rows 2 and 3" << QList<int>{} << "";
  QTest::newRow("another row edited") << "edit row 5" << QList<int>{2, 3} << "row 2";
  QTest::newRow("generated") << "generate" << QList<int>{2, 3} << "Done";
  // The split name leaves "Token" in row 2's Layer, no layer: the set
  // cannot work, which the save tells.
  QTest::newRow("saved") << "generate and save" << QList<int>{}
                         << "saved, with 1 finding that stops the set";
  QTest::newRow("saved file opened again") << "save and open again" << QList<int>{} << "";
  QTest::newRow("new suit") << "new suit" << QList<int>{} << "";
  QTest::newRow("another file opened") << "open example" << QList<int>{} << "";
}

void TestStoredRows::toldAfterOpen() {
  QFETCH(QString, command);
  QFETCH(QList<int>, rows);
  QFETCH(QString, status);
  QTemporaryDir dir;
  const QString faulty = dir.filePath(QStringLiteral("faulty.scp"));
  const std::string bytes = FaultyBytes();
  WriteBytes(faulty, bytes);
  const std::map<int, QString> checked = CheckedStoredRows(bytes);
  QCOMPARE(checked.size(), std::size_t{2});
  QVERIFY(
      checked.at(2).startsWith(QStringLiteral("the saved file stores this row with 12 fields")));
  QVERIFY(
      checked.at(3).startsWith(QStringLiteral("the saved file stores this row with 13 fields")));

  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = faulty;
  Click(f.Controls().SpeedButton1);
  // Opening split the Name and dropped the fields past the last column, as
  // ever.
  QCOMPARE(f.Controls().SG1->Cell(setarmour::ItemTable::kName, 2), QStringLiteral("Set"));
  QCOMPARE(f.Controls().SG1->Cell(setarmour::ItemTable::kColour, 3), QString());

  const QString saved = dir.filePath(QStringLiteral("saved.scp"));
  w.dialogs.save_file = saved;
  if (command == QLatin1String("edit row 2")) TypeCell(f, 4, 2, QStringLiteral("0"));
  if (command == QLatin1String("edit rows 2 and 3")) {
    TypeCell(f, 3, 2, QStringLiteral("Set Token"));
    TypeCell(f, 10, 3, QStringLiteral("0481"));
  }
  if (command == QLatin1String("edit row 5")) TypeCell(f, 0, 5, QStringLiteral("belt"));
  if (command == QLatin1String("generate") || command == QLatin1String("generate and save") ||
      command == QLatin1String("save and open again")) {
    f.Controls().PageControl1->setCurrentIndex(4);
    Click(f.Controls().BitBtn2);
  }
  if (command == QLatin1String("generate and save") ||
      command == QLatin1String("save and open again")) {
    Click(f.Controls().BitBtn3);
    QVERIFY(QFileInfo::exists(saved));
  }
  if (command == QLatin1String("save and open again")) {
    w.dialogs.open_file = saved;
    Click(f.Controls().SpeedButton1);
  }
  if (command == QLatin1String("new suit")) Click(f.Controls().SpeedButton2);
  if (command == QLatin1String("open example")) {
    w.dialogs.open_file = ExamplePath();
    Click(f.Controls().SpeedButton1);
  }

  for (int row = 1; row < setarmour::ItemTable::kRows; ++row) {
    const QString note = f.Controls().SG1->Note(setarmour::ItemTable::kBaseId, row);
    if (rows.contains(row)) {
      QVERIFY2(note.split(QLatin1Char('\n')).contains(checked.at(row)), qPrintable(note));
    } else {
      QVERIFY2(!note.contains(QStringLiteral("the saved file stores")),
               qPrintable(QStringLiteral("row %1: %2").arg(row).arg(note)));
    }
  }
  if (status.startsWith(QLatin1String("row "))) {
    const int row = status.mid(4).toInt();
    QCOMPARE(f.Controls().Edit2->text(), QStringLiteral("Row %1: ").arg(row) + checked.at(row));
  } else {
    // After Generate, "Done" and the count of findings; after a save, the
    // findings that stop the set.
    QCOMPARE(f.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0), status);
  }
}

void TestStoredRows::forget_data() {
  QTest::addColumn<QList<int>>("stored");  // fields by item row, 0 unused
  QTest::addColumn<int>("row");            // forgotten; 0 is every row
  QTest::addColumn<QString>("shown");      // "told": the status before
  QTest::addColumn<QList<int>>("left");
  QTest::addColumn<bool>("retold");     // the status line is replaced
  QTest::addColumn<QString>("status");  // its start
  const QString told = QStringLiteral("told");
  QTest::newRow("told row forgotten, the next one told")
      << QList<int>{0, 0, 12, 13} << 2 << told << QList<int>{0, 0, 0, 13} << true
      << "Row 3: the saved file stores this row with 13 fields for the 11 columns";
  QTest::newRow("last told row forgotten")
      << QList<int>{0, 0, 12} << 2 << told << QList<int>{0, 0, 0} << true << "";
  QTest::newRow("a later row forgotten, the first still told")
      << QList<int>{0, 0, 12, 13} << 3 << told << QList<int>{0, 0, 12, 0} << true
      << "Row 2: the saved file stores this row with 12 fields";
  QTest::newRow("status line telling something else")
      << QList<int>{0, 0, 12, 13} << 2 << "Done: no findings" << QList<int>{0, 0, 0, 13} << false
      << "";
  QTest::newRow("every row forgotten")
      << QList<int>{0, 12, 13} << 0 << told << QList<int>{} << true << "";
  QTest::newRow("row past the stored ones")
      << QList<int>{0, 12} << 99 << told << QList<int>{0, 12} << true << "Row 1: ";
  QTest::newRow("nothing stored") << QList<int>{} << 0 << "" << QList<int>{} << false << "";
  QTest::newRow("rows within the columns tell nothing")
      << QList<int>{0, 11, 3} << 1 << "" << QList<int>{0, 0, 3} << false << "";
}

void TestStoredRows::forget() {
  QFETCH(QList<int>, stored);
  QFETCH(int, row);
  QFETCH(QString, shown);
  QFETCH(QList<int>, left);
  QFETCH(bool, retold);
  QFETCH(QString, status);
  const auto fields = [](const QList<int>& list) {
    return std::vector<std::size_t>(list.begin(), list.end());
  };
  TStoredRows rows;
  std::vector<std::size_t> opened = fields(stored);
  rows.Swap(opened);
  QVERIFY(opened.empty());
  QCOMPARE(rows.Fields(), fields(stored));
  if (shown == QLatin1String("told")) shown = rows.Status();

  const std::optional<QString> now = rows.Forget(static_cast<std::size_t>(row), shown);
  QCOMPARE(rows.Fields(), fields(left));
  QCOMPARE(now.has_value(), retold);
  if (now) {
    QVERIFY2(status.isEmpty() ? now->isEmpty() : now->startsWith(status), qPrintable(*now));
    QCOMPARE(*now, rows.Status());
  }
  // Swapping back returns what is left, as the window does should showing
  // an opened suit fail.
  rows.Swap(opened);
  QCOMPARE(opened, fields(left));
  QVERIFY(rows.Fields().empty());
}

QTEST_MAIN(TestStoredRows)
#include "stored_row_test.moc"
