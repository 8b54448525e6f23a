// Pick lists in the item grid's cells, driven through the real grid, its
// cell editors and the list's popup, with the names of a shard's script
// folder that the test writes.

#include <QAbstractItemView>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "formfiles/ScriptFolder.h"
#include "shard/CellPicks.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;
using setarmour::ItemTable;

namespace {

constexpr char kArmour[] =
    "[ITEMDEF 01412]\r\nDEFNAME=i_platemail_helm\r\nNAME=platemail helm\r\nTYPE=t_armor\r\n"
    "[ITEMDEF 01415]\r\nDEFNAME=i_platemail_chest\r\nNAME=platemail tunic\r\n"
    "[TYPEDEFS]\r\nt_set_token 300\r\n"
    "[DEFNAME colours]\r\ncolor_o_gold 045e\r\ncolor_dark 0455\r\n";

// A shard's script folder with the armour above and a suit in `sets/`;
// returns the suit's path.
QString MakeShard(const QTemporaryDir& shard) {
  QDir(shard.path()).mkdir(QStringLiteral("sets"));
  WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")), "[RESOURCES]\r\narmour.scp\r\n");
  WriteBytes(shard.filePath(QStringLiteral("armour.scp")), kArmour);
  const QString suit = shard.filePath(QStringLiteral("sets/suit.scp"));
  WriteBytes(suit, "[EOF]\r\n");
  return suit;
}

// A window whose script folder is the test's shard, read.
struct TShardWindow {
  QTemporaryDir shard;
  TWindow w;
  TShardWindow() {
    w.dialogs.open_file = MakeShard(shard);
    TScriptFolder* folder = w.form.findChild<TScriptFolder*>();
    QSignalSpy read(folder, &TScriptFolder::Read);
    Click(w.form.Controls().SpeedButton1);
    if (read.isEmpty()) read.wait(10000);
  }
};

QAbstractItemView* PopupOf(TSetArmourForm& form) {
  auto* picks = form.Controls().SG1->findChild<TCellPicks*>();
  return picks == nullptr ? nullptr : qobject_cast<QAbstractItemView*>(picks->Popup());
}

bool Showing(TSetArmourForm& form) {
  QAbstractItemView* popup = PopupOf(form);
  return popup != nullptr && popup->isVisible();
}

QStringList Rows(TSetArmourForm& form) {
  QStringList rows;
  QAbstractItemView* popup = PopupOf(form);
  if (popup == nullptr) return rows;
  for (int r = 0; r < popup->model()->rowCount(); ++r) {
    rows << popup->model()->index(r, 0).data().toString();
  }
  return rows;
}

// Opens the editor of item cell (column, row) and types `text` into it;
// returns the editor.
QLineEdit* StartTyping(TSetArmourForm& form, int column, int row, const QString& text) {
  form.Controls().SG1->setCurrentCell(row - 1, column);
  QTest::keyClick(form.Controls().SG1, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(
      form.Controls().SG1->indexWidget(form.Controls().SG1->currentIndex()));
  if (editor != nullptr) Type(editor, text);
  return editor;
}

// Sends `key` where the keyboard is: the popup while it shows.
void Press(TSetArmourForm& form, QWidget* editor, Qt::Key key) {
  QWidget* target = Showing(form) ? PopupOf(form) : editor;
  QTest::keyClick(target, key);
}

}  // namespace

class TestCellPicks : public QObject {
  Q_OBJECT

 private slots:
  void listsFilteredAsTheUserTypes_data();
  void listsFilteredAsTheUserTypes();
  void enterTakesTheChosenEntryAsOneUndoStep();
  void escapeClosesTheListAndTypingGoesOn();
  void ctrlSpaceOpensTheListInACell();
  void serversWordsWithoutAShard();
  void aBaseIdTheShardTakesIsToldAtOnce();
};

void TestCellPicks::listsFilteredAsTheUserTypes_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("rows");  // empty: no list opens by itself
  // Names that hold it first, then what the items are.
  QTest::newRow("ID by name") << int{ItemTable::kId} << QStringLiteral("plate")
                              << QStringList{
                                     QStringLiteral("i_platemail_chest: platemail tunic, "
                                                    "01415"),
                                     QStringLiteral("i_platemail_helm: platemail helm, "
                                                    "01412"),
                                     QStringLiteral("01412: platemail helm (i_platemail_helm)"),
                                     QStringLiteral("01415: platemail tunic (i_platemail_chest)")};
  QTest::newRow("ID by what the item is")
      << int{ItemTable::kId} << QStringLiteral("tunic")
      << QStringList{QStringLiteral("01415: platemail tunic (i_platemail_chest)"),
                     QStringLiteral("i_platemail_chest: platemail tunic, 01415")};
  QTest::newRow("ID by graphic") << int{ItemTable::kId} << QStringLiteral("01412")
                                 << QStringList{
                                        QStringLiteral("01412: platemail helm (i_platemail_helm)"),
                                        QStringLiteral("i_platemail_helm: platemail helm, 01412")};
  QTest::newRow("Type, the shard's") << int{ItemTable::kType} << QStringLiteral("t_set")
                                     << QStringList{QStringLiteral("t_set_token: shard type, 300")};
  QTest::newRow("Colour") << int{ItemTable::kColour} << QStringLiteral("gold")
                          << QStringList{QStringLiteral("color_o_gold: 045e")};
  QTest::newRow("Layer waits for Ctrl+Space")
      << int{ItemTable::kLayer} << QStringLiteral("1") << QStringList{};
  QTest::newRow("Name offers nothing")
      << int{ItemTable::kName} << QStringLiteral("plate") << QStringList{};
}

void TestCellPicks::listsFilteredAsTheUserTypes() {
  QFETCH(int, column);
  QFETCH(QString, typed);
  QFETCH(QStringList, rows);
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  QLineEdit* editor = StartTyping(f, column, 1, typed);
  QVERIFY(editor != nullptr);
  if (rows.isEmpty()) {
    QVERIFY(!Showing(f));
  } else {
    QTRY_VERIFY(Showing(f));
    QCOMPARE(Rows(f), rows);
  }
  // Typing went on into the cell whatever showed.
  QCOMPARE(editor->text(), typed);
}

void TestCellPicks::enterTakesTheChosenEntryAsOneUndoStep() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  TypeCell(f, ItemTable::kId, 2, QStringLiteral("0eed"));
  QLineEdit* editor = StartTyping(f, ItemTable::kId, 2, QStringLiteral("helm"));
  QVERIFY(editor != nullptr);
  QTRY_VERIFY(Showing(f));
  Press(f, editor, Qt::Key_Down);
  Press(f, editor, Qt::Key_Return);
  QVERIFY(!Showing(f));
  QCoreApplication::processEvents();  // the grid stores the cell queued
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kId, 2), QStringLiteral("i_platemail_helm"));
  f.Controls().SG1->Undo();
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kId, 2), QStringLiteral("0eed"));
}

void TestCellPicks::escapeClosesTheListAndTypingGoesOn() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  QLineEdit* editor = StartTyping(f, ItemTable::kType, 1, QStringLiteral("t_arm"));
  QVERIFY(editor != nullptr);
  QTRY_VERIFY(Showing(f));
  QVERIFY2(Rows(f).value(0) == QStringLiteral("t_armor: server type"),
           qPrintable(Rows(f).join('|')));
  Press(f, editor, Qt::Key_Escape);
  QVERIFY(!Showing(f));
  // The cell is still being edited, with what was typed.
  QCOMPARE(f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex()), editor);
  QCOMPARE(editor->text(), QStringLiteral("t_arm"));
  Type(editor, QStringLiteral("or_leather"));
  QCOMPARE(editor->text(), QStringLiteral("t_armor_leather"));
  QTRY_VERIFY(Showing(f));
  QCOMPARE(Rows(f), QStringList{QStringLiteral("t_armor_leather: server type")});
  // Enter with no entry chosen stores what was typed.
  Press(f, editor, Qt::Key_Return);
  QVERIFY(!Showing(f));
  QCoreApplication::processEvents();
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kType, 1), QStringLiteral("t_armor_leather"));
}

void TestCellPicks::ctrlSpaceOpensTheListInACell() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  f.Controls().SG1->setFocus();
  f.Controls().SG1->setCurrentCell(0, ItemTable::kLayer);
  QTest::keyClick(f.Controls().SG1, Qt::Key_Space, Qt::ControlModifier);
  QTRY_VERIFY(Showing(f));
  const QStringList rows = Rows(f);
  QCOMPARE(rows.size(), 25);
  QCOMPARE(rows.value(0), QStringLiteral("0: carried"));
  QCOMPARE(rows.value(6), QStringLiteral("6: helm"));
  QCOMPARE(rows.value(13), QStringLiteral("13: chest"));
  auto* editor =
      qobject_cast<QLineEdit*>(f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex()));
  QVERIFY(editor != nullptr);
  for (int i = 0; i < 7; ++i) Press(f, editor, Qt::Key_Down);
  // Tab takes the entry, stores it and moves on.
  Press(f, editor, Qt::Key_Tab);
  QVERIFY(!Showing(f));
  QCoreApplication::processEvents();
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kLayer, 1), QStringLiteral("6"));
  QCOMPARE(f.Controls().SG1->currentColumn(), ItemTable::kLayer + 1);

  // In an open editor, Ctrl+Space lists what fits the text so far.
  editor = StartTyping(f, ItemTable::kLayer, 2, QStringLiteral("2"));
  QVERIFY(editor != nullptr);
  QVERIFY(!Showing(f));
  QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
  QTRY_VERIFY(Showing(f));
  QCOMPARE(Rows(f).value(0), QStringLiteral("2: hand2"));
  QCOMPARE(editor->text(), QStringLiteral("2"));  // no blank typed
}

void TestCellPicks::serversWordsWithoutAShard() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QLineEdit* editor = StartTyping(f, ItemTable::kType, 1, QStringLiteral("t_weapon_m"));
  QVERIFY(editor != nullptr);
  QTRY_VERIFY(Showing(f));
  QVERIFY(Rows(f).contains(QStringLiteral("t_weapon_mace_smith: server type")));
  Press(f, editor, Qt::Key_Escape);
  // No shard: the ID column has nothing to offer.
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the grid stores the cell queued
  editor = StartTyping(f, ItemTable::kId, 1, QStringLiteral("i_"));
  QVERIFY(editor != nullptr);
  QVERIFY(!Showing(f));
}

void TestCellPicks::aBaseIdTheShardTakesIsToldAtOnce() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  // The shard's armour defines i_platemail_helm: a suit named "platemail"
  // with the BaseID "helm" would make it again.
  Retype(f.Controls().Edit1, QStringLiteral("platemail"));
  QLineEdit* editor = StartTyping(f, ItemTable::kBaseId, 1, QStringLiteral("hel"));
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->toolTip(), QString());
  Type(editor, QStringLiteral("m"));
  QVERIFY2(editor->toolTip().startsWith(QStringLiteral("i_platemail_helm is already defined at ")),
           qPrintable(editor->toolTip()));
  Type(editor, QStringLiteral("2"));
  QCOMPARE(editor->toolTip(), QString());
}

QTEST_MAIN(TestCellPicks)
#include "cell_picks_test.moc"
