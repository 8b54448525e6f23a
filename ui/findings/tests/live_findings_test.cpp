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

// A suit with one item row, which memo findings need.
void TypeHelm(TSetArmourForm& form) {
  TypeCell(form, ItemTable::kBaseId, 1, QStringLiteral("helm"));
  TypeCell(form, ItemTable::kId, 1, QStringLiteral("01412"));
  TypeCell(form, ItemTable::kType, 1, QStringLiteral("t_armor"));
  TypeCell(form, ItemTable::kLayer, 1, QStringLiteral("6"));
}

// The texts of the findings shown, one a row.
QStringList Shown(TSetArmourForm& form) {
  QStringList rows;
  QTreeWidget* list = form.Controls().ListView1;
  for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(1);
  return rows;
}

const QString kTypo = QStringLiteral("src.sysmesage full");
const QString kMended = QStringLiteral("src.sysmessage full");

}  // namespace

class TestLiveFindings : public QObject {
  Q_OBJECT

 private slots:
  void memoFindingsFollowTheTyping();
  void generateFollowsAMemoEditJustBefore_data();
  void generateFollowsAMemoEditJustBefore();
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

void TestLiveFindings::generateFollowsAMemoEditJustBefore_data() {
  QTest::addColumn<bool>("opened");  // from a saved file, else typed
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<bool>("undone");  // the edit taken back before Generate
  QTest::newRow("mended, typed") << false << kTypo << kMended << false;
  QTest::newRow("broken, typed") << false << kMended << kTypo << false;
  QTest::newRow("mended and undone, typed") << false << kTypo << kMended << true;
  QTest::newRow("mended, opened") << true << kTypo << kMended << false;
  QTest::newRow("broken, opened") << true << kMended << kTypo << false;
  QTest::newRow("mended and undone, opened") << true << kTypo << kMended << true;
}

void TestLiveFindings::generateFollowsAMemoEditJustBefore() {
  QFETCH(bool, opened);
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(bool, undone);
  QTemporaryDir folder;
  TWindow w;
  TSetArmourForm& f = w.form;
  // The memo is edited and Generate pressed before any check after typing.
  f.findChild<TLiveFindings*>()->SetQuietTime(24 * 60 * 60 * 1000);
  TypeHelm(f);
  TypeMemo(f, f.Controls().Memo3, before);
  Click(f.Controls().BitBtn2);
  const QStringList findings_before = Shown(f);
  QCOMPARE(findings_before.filter(QStringLiteral("sysmesage")).size(), before == kTypo ? 1 : 0);
  if (opened) {
    w.dialogs.save_file = folder.filePath(QStringLiteral("set.scp"));
    Click(f.Controls().BitBtn3);
    QVERIFY(QFile::exists(w.dialogs.save_file));
    w.dialogs.open_file = w.dialogs.save_file;
    f.SpeedButton1Click();
  }
  // An opened memo ends with the saved line's break.
  const QString held = opened ? before + QLatin1Char('\n') : before;
  QTRY_COMPARE(f.Controls().Memo3->Text(), held);
  QCOMPARE(Shown(f), findings_before);
  TypeMemo(f, f.Controls().Memo3, after);
  if (undone) {
    for (int i = 0; i < 100 && f.Controls().Memo3->Text() != held; ++i) {
      f.Controls().Memo3->Undo();
    }
    QCOMPARE(f.Controls().Memo3->Text(), held);
  }
  Click(f.Controls().BitBtn2);
  const QString now = undone ? before : after;
  QTRY_COMPARE(Shown(f).filter(QStringLiteral("sysmesage")).size(), now == kTypo ? 1 : 0);
  QCOMPARE(FindingsTab(f),
           now == kTypo ? QStringLiteral("&Findings (1)") : QStringLiteral("&Findings"));
  // Generate again takes the findings just worked out, the edited memo's
  // lines beside the others' kept bytes, and gives the same.
  const QString preview = f.Controls().Memo6->Text();
  const QStringList findings = Shown(f);
  Click(f.Controls().BitBtn2);
  QCOMPARE(f.Controls().Memo6->Text(), preview);
  QCOMPARE(Shown(f), findings);
  // The same as a window that never saw the memo otherwise shows.
  TWindow fresh;
  fresh.form.findChild<TLiveFindings*>()->SetQuietTime(24 * 60 * 60 * 1000);
  TypeHelm(fresh.form);
  TypeMemo(fresh.form, fresh.form.Controls().Memo3, now);
  Click(fresh.form.Controls().BitBtn2);
  QCOMPARE(Shown(f), Shown(fresh.form));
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
