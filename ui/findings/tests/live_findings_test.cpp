// Findings as the user types, through the real window: memo findings come
// and go a moment after typing stops, the Findings tab counts them, and a
// save of a set that cannot work says so.

#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "findings/LiveFindings.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;
using setarmour::ItemTable;

namespace {

QString FindingsTab(TSetArmourForm& form) {
  return form.Controls().PageControl1->tabText(
      form.Controls().PageControl1->indexOf(form.Controls().TabSheet6));
}

void TypeMemo(TSetArmourForm& form, TMemo* memo, const QString& text) {
  ShowPageOf(form, memo);
  memo->setFocus();
  Retype(memo, text);
}

}  // namespace

class TestLiveFindings : public QObject {
  Q_OBJECT

 private slots:
  void memoFindingsFollowTheTyping();
  void savingASetThatCannotWorkSaysSo();
  void words();
};

void TestLiveFindings::memoFindingsFollowTheTyping() {
  TWindow w;
  TSetArmourForm& f = w.form;
  TypeCell(f, ItemTable::kBaseId, 1, QStringLiteral("helm"));
  TypeCell(f, ItemTable::kId, 1, QStringLiteral("01412"));
  TypeCell(f, ItemTable::kType, 1, QStringLiteral("t_armor"));
  TypeCell(f, ItemTable::kLayer, 1, QStringLiteral("6"));
  QCOMPARE(FindingsTab(f), QStringLiteral("&Findings"));
  TypeMemo(f, f.Controls().Memo3, QStringLiteral("src.sysmesage full"));
  // No Generate: the finding comes a moment after the typing.
  QTRY_COMPARE_WITH_TIMEOUT(FindingsTab(f), QStringLiteral("&Findings (1)"), 10000);
  QVERIFY2(f.Controls().ListView1->topLevelItem(0)->text(1).contains(QStringLiteral("sysmesage")),
           qPrintable(f.Controls().ListView1->topLevelItem(0)->text(1)));
  // Mended, it leaves the list.
  TypeMemo(f, f.Controls().Memo3, QStringLiteral("src.sysmessage full"));
  QTRY_COMPARE_WITH_TIMEOUT(FindingsTab(f), QStringLiteral("&Findings"), 10000);
  // Only the row that says so.
  QCOMPARE(f.Controls().ListView1->topLevelItemCount(), 1);
  QCOMPARE(f.Controls().ListView1->topLevelItem(0)->text(0), QStringLiteral("No findings"));
}

void TestLiveFindings::savingASetThatCannotWorkSaysSo() {
  TWindow w;
  TSetArmourForm& f = w.form;
  TypeCell(f, ItemTable::kBaseId, 1, QStringLiteral("helm"));
  TypeCell(f, ItemTable::kId, 1, QStringLiteral("01412"));
  TypeCell(f, ItemTable::kLayer, 1, QStringLiteral("6"));
  TypeMemo(f, f.Controls().Memo1, QStringLiteral("return 1"));
  QTRY_COMPARE_WITH_TIMEOUT(FindingsTab(f), QStringLiteral("&Findings (1)"), 10000);
  QTemporaryDir folder;
  w.dialogs.save_file = folder.filePath(QStringLiteral("set.scp"));
  f.Controls().PageControl1->setCurrentIndex(4);
  Click(f.Controls().BitBtn2);
  Click(f.Controls().BitBtn3);
  QVERIFY(QFile::exists(w.dialogs.save_file));
  QCOMPARE(f.Controls().Edit2->text(), QStringLiteral("saved, with 1 finding that stops the set"));
  // Over the file, the question names the finding.
  w.dialogs.shown.clear();
  Click(f.Controls().BitBtn3);
  const QString asked = w.dialogs.shown.filter(QStringLiteral("ask: Please Confirm")).value(0);
  QVERIFY2(asked.contains(QStringLiteral("This finding stops the set from working:\n- @Equip line "
                                         "'return' outside any block: the server ends the "
                                         "@Equip trigger")),
           qPrintable(asked));
}

void TestLiveFindings::words() {
  using setarmour::Finding;
  const Finding stop{Finding::Place::kGrid, 1, 5, "Layer stops", Finding::Severity::kBreaksSet};
  const Finding warning{Finding::Place::kGrid, 1, 6, "Weight warns", Finding::Severity::kWarning};
  QCOMPARE(FindingsTabText(0), QStringLiteral("&Findings"));
  QCOMPARE(FindingsTabText(12), QStringLiteral("&Findings (12)"));
  QCOMPARE(SavedWithStopsStatus({warning}), QString());
  QCOMPARE(SavedWithStopsStatus({stop, warning, stop}),
           QStringLiteral("saved, with 2 findings that stop the set"));
  QCOMPARE(StopsQuestion({warning}), QString());
  QCOMPARE(
      StopsQuestion({stop, warning, stop}),
      QStringLiteral("These findings stop the set from working:\n- Layer stops\n- Layer stops"));
}

QTEST_MAIN(TestLiveFindings)
#include "live_findings_test.moc"
