// The memo findings kept for the next check: a check that takes them gives
// what a whole check gives, however the suit name, BaseIDs or memos
// changed, and leaves the suit as it was.

#include <QtTest>

#include "checks/SuitCheck.h"
#include "findings/MemoFindingsCache.h"
#include "suit/SuitState.h"

using namespace setarmour;
using setarmour::ui::TMemoFindingsCache;
using setarmour::ui::TMemoVersions;

namespace {

// Every field of the findings, one line each, to compare.
QStringList Lines(const std::vector<Finding>& findings) {
  QStringList lines;
  for (const Finding& f : findings) {
    // The message and the word go in through one two-argument arg call, which fills both markers
    // at once; chained calls would take a "%1" inside a message for a marker of their own.
    QString line = QStringLiteral("%1:%2:%3:%4:%5:%6")
                       .arg(static_cast<int>(f.place))
                       .arg(f.row)
                       .arg(f.column)
                       .arg(static_cast<int>(f.severity))
                       .arg(QString::fromStdString(f.message), QString::fromStdString(f.word));
    for (const auto& suggestion : f.suggestions)
      line += QLatin1Char(' ') + QString::fromStdString(suggestion);
    lines << line;
  }
  return lines;
}

// One item row and three filled memos. Memo1 names i_Knight_helm, which joins the suit name
// "Knight" and the BaseID "helm", so changing either leaves the memo's text alone but not what
// that name matches. Memo1 and Memo3 both hold the misspelt sysmesage, so there are memo findings
// to keep.
SuitState Knight() {
  SuitState suit;
  suit.Edit1 = "Knight";
  suit.SG1.Cell(ItemTable::kBaseId, 1) = "helm";
  suit.SG1.Cell(ItemTable::kId, 1) = "01412";
  suit.SG1.Cell(ItemTable::kType, 1) = "t_armor";
  suit.SG1.Cell(ItemTable::kLayer, 1) = "6";
  suit.Memo1 = {"serv.newitem i_Knight_helm", "src.sysmesage on"};
  suit.Memo3 = {"src.sysmesage full", "[EOF]"};
  suit.Memo5 = {"ON=@Click", "return 1"};
  return suit;
}

}  // namespace

class TestMemoFindingsCache : public QObject {
  Q_OBJECT

 private slots:
  void sameAsAWholeCheck_data();
  void sameAsAWholeCheck();
};

void TestMemoFindingsCache::sameAsAWholeCheck_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("memos_read_again");  // other versions
  // These rows leave the memos and their versions alone: the cache has only the suit itself to
  // tell it that kept findings may no longer hold.
  for (const char* change : {"none", "suit name", "BaseID", "second item", "layer"}) {
    QTest::newRow(change) << QString::fromLatin1(change) << false;
  }
  QTest::newRow("memo mended") << QStringLiteral("memo mended") << true;
  QTest::newRow("memo emptied") << QStringLiteral("memo emptied") << true;
}

void TestMemoFindingsCache::sameAsAWholeCheck() {
  QFETCH(QString, change);
  QFETCH(bool, memos_read_again);
  const TMemoVersions first = {1, 2, 3, 4, 5};
  TMemoVersions now = first;
  TMemoFindingsCache cache;
  SuitState suit = Knight();
  // Fills the cache before the change. The whole check runs on a suit of its own, so nothing the
  // cache does to this one can reach the expected findings.
  QCOMPARE(Lines(cache.Check(suit, {}, first, nullptr)), Lines(CheckSuit(Knight())));
  // At most one of these applies; "none" matches no branch and checks the same suit again.
  if (change == QLatin1String("suit name")) suit.Edit1 = "Paladin";
  if (change == QLatin1String("BaseID")) suit.SG1.Cell(ItemTable::kBaseId, 1) = "cap";
  if (change == QLatin1String("second item")) suit.SG1.Cell(ItemTable::kBaseId, 2) = "gorget";
  if (change == QLatin1String("layer")) suit.SG1.Cell(ItemTable::kLayer, 1) = "x";
  if (change == QLatin1String("memo mended")) suit.Memo3 = {"src.sysmessage full"};
  if (change == QLatin1String("memo emptied")) suit.Memo1.clear();
  if (memos_read_again) now[2] = 6;
  // Copied before the checks below, so that a memo they altered or failed to put back would show.
  const SuitState expected_suit = suit;
  const QStringList whole = Lines(CheckSuit(suit));
  // Twice: taking the findings kept, or keeping them first.
  QCOMPARE(Lines(cache.Check(suit, {}, now, nullptr)), whole);
  QCOMPARE(Lines(cache.Check(suit, {}, now, nullptr)), whole);
  QVERIFY(suit.Memo1 == expected_suit.Memo1 && suit.Memo3 == expected_suit.Memo3 &&
          suit.Memo5 == expected_suit.Memo5);
  // Forgotten, everything is checked again.
  cache.Forget();
  QCOMPARE(Lines(cache.Check(suit, {}, now, nullptr)), whole);
}

// No application object is made: the test uses no widgets and no event loop.
QTEST_APPLESS_MAIN(TestMemoFindingsCache)
#include "memo_findings_cache_test.moc"
