// "Did you mean" through the real window: a finding about an undefined
// name lists the nearest names; taking one replaces the name in its cell
// or memo line as one undo step, and the finding leaves the list at once.
// Long memos are rechecked off the window's thread as the user types.

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "findings/BackgroundCheck.h"
#include "findings/LiveFindings.h"
#include "formfiles/ScriptFolder.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;
using setarmour::ItemTable;

namespace {

constexpr char kScript[] =
    "[ITEMDEF 01412]\r\nDEFNAME=i_platemail_helm\r\nNAME=platemail helm\r\n"
    "[FUNCTION f_bless_set]\r\nSRC.STR += 5\r\n";

// A window whose suit is in a shard's folder, its names read.
struct TShardWindow {
  QTemporaryDir shard;
  TWindow w;
  explicit TShardWindow(const std::string& suit = "[EOF]\r\n") {
    QDir(shard.path()).mkdir(QStringLiteral("sets"));
    WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")), "[RESOURCES]\r\nshard.scp\r\n");
    WriteBytes(shard.filePath(QStringLiteral("shard.scp")), kScript);
    w.dialogs.open_file = shard.filePath(QStringLiteral("sets/suit.scp"));
    WriteBytes(w.dialogs.open_file, suit);
    TScriptFolder* folder = w.form.findChild<TScriptFolder*>();
    QSignalSpy read(folder, &TScriptFolder::Read);
    Click(w.form.Controls().SpeedButton1);
    if (read.isEmpty()) read.wait(10000);
  }
};

QTreeWidget* List(TSetArmourForm& form) { return form.Controls().ListView1; }

// The listed finding that quotes `word`, or null.
QTreeWidgetItem* Listed(TSetArmourForm& form, const QString& word) {
  QTreeWidget* list = List(form);
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(1).contains(QLatin1Char('\'') + word + QLatin1Char('\''))) {
      return list->topLevelItem(i);
    }
  }
  return nullptr;
}

// Selects the first suggestion of the finding on `word` and presses Enter.
void TakeByKey(TSetArmourForm& form, const QString& word) {
  QTreeWidgetItem* finding = Listed(form, word);
  QVERIFY(finding != nullptr);
  QVERIFY(finding->childCount() > 0);
  ShowPageOf(form, List(form));
  List(form)->setFocus();
  List(form)->setCurrentItem(finding->child(0));
  QTest::keyClick(List(form), Qt::Key_Return);
}

// Whether `widget` has the keyboard, or gets it when the window is active:
// on the offscreen platform, after a popup menu, the window is not.
bool HasKeyboard(TSetArmourForm& form, QWidget* widget) {
  return QApplication::focusWidget() == widget ||
         (QApplication::focusWidget() == nullptr && form.focusWidget() == widget);
}

void FillRow(TSetArmourForm& f) {
  TypeCell(f, ItemTable::kBaseId, 1, QStringLiteral("helm"));
  TypeCell(f, ItemTable::kId, 1, QStringLiteral("01412"));
  TypeCell(f, ItemTable::kType, 1, QStringLiteral("t_armor"));
  TypeCell(f, ItemTable::kLayer, 1, QStringLiteral("6"));
}

}  // namespace

class TestSuggestions : public QObject {
  Q_OBJECT

 private slots:
  void takenInACell_data();
  void takenInACell();
  void takenInAMemoLine();
  void aChangedLineIsLeftAlone();
  void memoFindingsFollowTheShardsNames();
  void longMemosAreCheckedAsTheUserTypes();
  void aStaleCheckIsDropped();
};

void TestSuggestions::takenInACell_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("word");
  QTest::addColumn<QString>("taken");
  QTest::addColumn<int>("how");  // 0 Enter, 1 the button, 2 the context menu
  QTest::newRow("an item of the shard, by Enter")
      << int{ItemTable::kId} << QStringLiteral("i_platemal_helm")
      << QStringLiteral("i_platemal_helm") << QStringLiteral("i_platemail_helm") << 0;
  QTest::newRow("a server type, by its button")
      << int{ItemTable::kType} << QStringLiteral("t_armr") << QStringLiteral("t_armr")
      << QStringLiteral("t_armor") << 1;
  QTest::newRow("a server type, by the context menu")
      << int{ItemTable::kType} << QStringLiteral("t_armr") << QStringLiteral("t_armr")
      << QStringLiteral("t_armor") << 2;
}

void TestSuggestions::takenInACell() {
  QFETCH(int, column);
  QFETCH(QString, typed);
  QFETCH(QString, word);
  QFETCH(QString, taken);
  QFETCH(int, how);
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  FillRow(f);
  TypeCell(f, column, 1, typed);
  QTreeWidgetItem* finding = Listed(f, word);
  QVERIFY(finding != nullptr);
  QCOMPARE(finding->child(0)->text(1), QStringLiteral("Did you mean \"%1\"?").arg(taken));
  const int steps = f.Controls().SG1->Edits().count();
  if (how == 2) {
    // The finding's own row: its menu offers each name, then its place.
    ShowPageOf(f, List(f));
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (const QAction* action : menu->actions()) offered << action->text();
      menu->setActiveAction(menu->actions().front());
      QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint point = List(f)->visualItemRect(finding).center();
    QContextMenuEvent menu_event(QContextMenuEvent::Mouse, point,
                                 List(f)->viewport()->mapToGlobal(point));
    QApplication::sendEvent(List(f)->viewport(), &menu_event);
    QCOMPARE(offered, QStringList({QStringLiteral("Replace 't_armr' with 't_armor'"),
                                   QStringLiteral("Go to the place")}));
    QCOMPARE(f.Controls().SG1->Cell(column, 1), taken);
  } else if (how == 1) {
    ShowPageOf(f, List(f));
    auto* replace = qobject_cast<QPushButton*>(List(f)->itemWidget(finding->child(0), 0));
    QVERIFY(replace != nullptr);
    QCOMPARE(replace->text(), QStringLiteral("Replace"));
    Click(replace);
    QTRY_COMPARE(f.Controls().SG1->Cell(column, 1), taken);
  } else {
    TakeByKey(f, word);
    QCOMPARE(f.Controls().SG1->Cell(column, 1), taken);
  }
  QCOMPARE(Listed(f, word), nullptr);
  // One step, at the cell, which Ctrl+Z takes back with its finding.
  QCOMPARE(f.Controls().SG1->Edits().count(), steps + 1);
  QVERIFY(HasKeyboard(f, f.Controls().SG1));
  QCOMPARE(f.Controls().SG1->currentColumn(), column);
  QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.Controls().SG1->Cell(column, 1), typed);
  QVERIFY(Listed(f, word) != nullptr);
}

void TestSuggestions::takenInAMemoLine() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  FillRow(f);
  TMemo* memo = f.Controls().Memo3;
  ShowPageOf(f, memo);
  memo->setFocus();
  Retype(memo, QStringLiteral("src.str += 1\nf_bles_set now"));
  QTRY_VERIFY_WITH_TIMEOUT(Listed(f, QStringLiteral("f_bles_set")) != nullptr, 10000);
  QCOMPARE(Listed(f, QStringLiteral("f_bles_set"))->child(0)->text(1),
           QStringLiteral("Did you mean \"f_bless_set\"?"));
  TakeByKey(f, QStringLiteral("f_bles_set"));
  QCOMPARE(memo->Line(1), QStringLiteral("f_bless_set now"));
  QCOMPARE(memo->Line(0), QStringLiteral("src.str += 1"));
  // Gone at once, before any recheck.
  QCOMPARE(Listed(f, QStringLiteral("f_bles_set")), nullptr);
  QVERIFY(HasKeyboard(f, memo));
  QCOMPARE(memo->CaretLine(), 1);
  // One step back.
  QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(memo->Line(1), QStringLiteral("f_bles_set now"));
  QCOMPARE(memo->Line(0), QStringLiteral("src.str += 1"));
  QTRY_VERIFY_WITH_TIMEOUT(Listed(f, QStringLiteral("f_bles_set")) != nullptr, 10000);
}

// A suggestion of a line the user changed meanwhile replaces nothing.
void TestSuggestions::aChangedLineIsLeftAlone() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  FillRow(f);
  TMemo* memo = f.Controls().Memo3;
  ShowPageOf(f, memo);
  memo->setFocus();
  Retype(memo, QStringLiteral("src.sysmesage hi"));
  QTRY_VERIFY_WITH_TIMEOUT(Listed(f, QStringLiteral("src.sysmesage")) != nullptr, 10000);
  memo->SetText(QStringLiteral("other words"));
  TakeByKey(f, QStringLiteral("src.sysmesage"));
  QCOMPARE(memo->Text(), QStringLiteral("other words"));
  QVERIFY(Listed(f, QStringLiteral("src.sysmesage")) != nullptr);
}

// An opened suit's memos are checked before the shard's folder is read;
// once it is, their findings know the shard's names and suggest them.
void TestSuggestions::memoFindingsFollowTheShardsNames() {
  TShardWindow s(
      "[#Settings]\r\nEdit1=S\r\n[#Settings End]\r\n[#Items]\r\n helm, 01412, t_armor, Helm, "
      "6,\r\n[#Items End]\r\n[#Memo3]\r\nf_bles_set\r\n[#Memo3 End]\r\n");
  TSetArmourForm& f = s.w.form;
  QTRY_VERIFY_WITH_TIMEOUT(Listed(f, QStringLiteral("f_bles_set")) != nullptr &&
                               Listed(f, QStringLiteral("f_bles_set"))->childCount() == 1,
                           10000);
  QCOMPARE(Listed(f, QStringLiteral("f_bles_set"))->child(0)->text(1),
           QStringLiteral("Did you mean \"f_bless_set\"?"));
  QVERIFY2(!Listed(f, QStringLiteral("f_bles_set"))->text(1).contains(QStringLiteral("unless")),
           qPrintable(Listed(f, QStringLiteral("f_bles_set"))->text(1)));
}

void TestSuggestions::longMemosAreCheckedAsTheUserTypes() {
  TWindow w;
  TSetArmourForm& f = w.form;
  FillRow(f);
  TMemo* memo = f.Controls().Memo3;
  QStringList lines(20001, QStringLiteral("src.sysmessage hi"));
  memo->SetText(lines.join(QLatin1Char('\n')));
  ShowPageOf(f, memo);
  memo->setFocus();
  memo->MoveCaretToEnd();
  auto* background = f.findChild<TBackgroundCheck*>();
  QVERIFY(background != nullptr);
  // Checked as soon as the window's events run, so that the typing below
  // comes while the check runs.
  f.findChild<TLiveFindings*>()->SetQuietTime(0);
  QTest::keyClick(memo, Qt::Key_Return);
  Type(memo, QStringLiteral("src.sysmesage full"));
  QCoreApplication::processEvents();
  QTest::keyClick(memo, Qt::Key_Home);
  for (int i = 0; i < 4; ++i) QTest::keyClick(memo, Qt::Key_Right);
  QTest::keyClick(memo, Qt::Key_Delete);
  Type(memo, QStringLiteral("S"));
  // No Generate: the finding on the line as typed last comes on its own,
  // every key landed, and the stale finding on the line as it was is gone.
  QTRY_VERIFY_WITH_TIMEOUT(Listed(f, QStringLiteral("src.Sysmesage")) != nullptr, 20000);
  QCOMPARE(Listed(f, QStringLiteral("src.Sysmesage"))->child(0)->text(1),
           QStringLiteral("Did you mean \"sysmessage\"?"));
  QCOMPARE(memo->Line(20001), QStringLiteral("src.Sysmesage full"));
  QCOMPARE(memo->LineCount(), 20002);
  QTRY_VERIFY_WITH_TIMEOUT(!background->Running(), 20000);
  QCOMPARE(Listed(f, QStringLiteral("src.sysmesage")), nullptr);
  QVERIFY(f.Controls().PageControl1->tabText(f.Controls().PageControl1->indexOf(
              f.Controls().TabSheet6)) == QStringLiteral("&Findings (1)"));
}

// A check whose suit changed while it ran shows nothing; the next does.
void TestSuggestions::aStaleCheckIsDropped() {
  std::vector<std::size_t> shown;
  TBackgroundCheck check(
      [&shown](std::vector<setarmour::Finding> findings) { shown.push_back(findings.size()); },
      nullptr);
  QSignalSpy dropped(&check, &TBackgroundCheck::Dropped);
  setarmour::SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = "S";
  suit.SG1.Cell(ItemTable::kBaseId, 1) = "helm";
  suit.SG1.Cell(ItemTable::kId, 1) = "01412";
  suit.SG1.Cell(ItemTable::kLayer, 1) = "6";
  suit.Memo3.assign(20001, "src.sysmessage hi");
  suit.Memo3.push_back("src.sysmesage full");
  check.Start(suit, {}, nullptr);
  QVERIFY(check.Running());
  check.SuitChanged();
  QTRY_VERIFY_WITH_TIMEOUT(!check.Running(), 20000);
  QVERIFY(shown.empty());
  // So that the suit is checked again.
  QCOMPARE(dropped.count(), 1);
  // Asked for while one runs, the later check alone shows.
  check.Start(suit, {}, nullptr);
  suit.Memo3.push_back("src.sysmesage again");
  check.Start(suit, {}, nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(!check.Running(), 20000);
  QCOMPARE(shown, std::vector<std::size_t>{2});
  // The one replaced by a later one is no loss.
  QCOMPARE(dropped.count(), 1);
}

QTEST_MAIN(TestSuggestions)
#include "suggestions_test.moc"
