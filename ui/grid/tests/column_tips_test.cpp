// The item grid's column titles tell what each column means in their
// tooltips, through the real header.

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include "grid/ColumnTips.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;
using setarmour::ItemTable;

// Shows a real window, sends its grid header a made-up tooltip event over one column title and
// reads the text Qt then displays. The data slot pairs a column number with a fragment of its
// meaning, and Qt Test runs the test slot once for each pair. The full text is checked last, the
// header's TColumnTips against ColumnMeaning.
class TestColumnTips : public QObject {
  Q_OBJECT

 private slots:
  void titlesTellTheirMeaning_data();
  void titlesTellTheirMeaning();
};

void TestColumnTips::titlesTellTheirMeaning_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("holds");
  QTest::newRow("BaseID against ID")
      << int{ItemTable::kBaseId} << QStringLiteral("Not the item's graphic: that is the ID.");
  QTest::newRow("ID") << int{ItemTable::kId} << QStringLiteral("the item's graphic");
  QTest::newRow("Layer") << int{ItemTable::kLayer} << QStringLiteral("0 or empty: it need only");
  QTest::newRow("Colour") << int{ItemTable::kColour} << QStringLiteral("a colour name the shard");
}

void TestColumnTips::titlesTellTheirMeaning() {
  QFETCH(int, column);
  QFETCH(QString, holds);
  TWindow w;
  QHeaderView* header = w.form.Controls().SG1->horizontalHeader();
  QVERIFY(QTest::qWaitForWindowExposed(&w.form));
  // The middle of the title in viewport coordinates, as the viewport receives the event: a section
  // at 100 and 60 wide gives x = 130.
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(header->viewport(), &help);
  QTRY_VERIFY2(QToolTip::text().contains(holds.toHtmlEscaped()), qPrintable(QToolTip::text()));
  QCOMPARE(w.form.Controls().SG1->findChild<TColumnTips*>()->Tip(column), ColumnMeaning(column));
}

QTEST_MAIN(TestColumnTips)
#include "column_tips_test.moc"
