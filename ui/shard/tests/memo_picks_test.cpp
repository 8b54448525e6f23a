// Completion in the memos, driven through the real memos and the list's
// popup, with the names of a shard's script folder that the test writes.

#include <QAbstractItemView>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "formfiles/ScriptFolder.h"
#include "shard/MemoPicks.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;

namespace {

// Three kinds of section, so that the list has shard names besides the server's own. The tests
// look for two of them: the skill shows under its KEY as "Alchemy  shard skill", the function
// under its header's name as "f_bless_set  shard function".
constexpr char kShardScript[] =
    "[FUNCTION f_bless_set]\r\nSRC.STR += 5\r\n"
    "[SKILL 0]\r\nKEY=Alchemy\r\n"
    "[DEFNAME colours]\r\ncolor_o_gold 045e\r\n";

// A window whose script folder is a shard's that the test writes, read.
struct TShardWindow {
  // Declared before the window, so the folder exists when the window is built and is removed after
  // the window is gone.
  QTemporaryDir shard;
  TWindow w;
  TShardWindow() {
    QDir(shard.path()).mkdir(QStringLiteral("sets"));
    WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")),
               "[RESOURCES]\r\nfunctions.scp\r\n");
    WriteBytes(shard.filePath(QStringLiteral("functions.scp")), kShardScript);
    w.dialogs.open_file = shard.filePath(QStringLiteral("sets/suit.scp"));
    // The opened file lies in sets/, one folder below spheretables.scp. It holds no names itself,
    // so the shard names the tests find come from functions.scp, which the table lists.
    WriteBytes(w.dialogs.open_file, "[EOF]\r\n");
    TScriptFolder* folder = w.form.findChild<TScriptFolder*>();
    // The spy is set up before the click, so a Read sent during the click is counted too. The wait
    // below runs when none has come yet; waiting after the signal had already passed would use up
    // the whole ten seconds.
    QSignalSpy read(folder, &TScriptFolder::Read);
    Click(w.form.Controls().SpeedButton1);
    if (read.isEmpty()) read.wait(10000);
  }
};

// Null when the memo has no TMemoPicks child or its popup is not an item view, so callers test the
// result before using it.
QAbstractItemView* PopupOf(TMemo* memo) {
  auto* picks = memo->findChild<TMemoPicks*>();
  return picks == nullptr ? nullptr : qobject_cast<QAbstractItemView*>(picks->Popup());
}

bool Showing(TMemo* memo) {
  QAbstractItemView* popup = PopupOf(memo);
  return popup != nullptr && popup->isVisible();
}

// Reads the popup's model whether or not the popup is visible, and gives an empty list when there
// is no popup. A test that needs an open list checks Showing as well.
QStringList Rows(TMemo* memo) {
  QStringList rows;
  QAbstractItemView* popup = PopupOf(memo);
  for (int r = 0; popup != nullptr && r < popup->model()->rowCount(); ++r) {
    rows << popup->model()->index(r, 0).data().toString();
  }
  return rows;
}

// Where keys go: the list while it shows, the memo otherwise.
QWidget* KeyTarget(TMemo* memo) {
  if (Showing(memo)) return PopupOf(memo);
  return memo;
}

// The target is asked for again at each character, because one character can open or close the
// list: in "src." the dot may open it, and the next letter then has to go to the popup.
void TypeOn(TMemo* memo, const QString& text) {
  for (const QChar c : text) {
    // Qt's key codes for ASCII letters and digits are their upper-case characters, so 's' is sent
    // as Key_S with the text "s". Others, such as '.' or '<', go as Key_unknown and are carried by
    // their text alone.
    const Qt::Key key = c.unicode() < 0x80 && c.isLetterOrNumber()
                            ? static_cast<Qt::Key>(c.toUpper().unicode())
                            : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, KeyTarget(memo), key, QString(c), Qt::NoModifier);
  }
}

void Press(TMemo* memo, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(KeyTarget(memo), key, modifiers);
}

// The memo on its page, with the keyboard in it.
TMemo* Focused(TSetArmourForm& form, TMemo* memo) {
  ShowPageOf(form, memo);
  memo->setFocus();
  return memo;
}

}  // namespace

class TestMemoPicks : public QObject {
  Q_OBJECT

 private slots:
  void opensByItselfAfterADotAndFollowsTheWord();
  void functionsAfterAnAngleBracketAndTabTakesTheFirst();
  void triggersAfterOnInTheTriggersMemo();
  void escapeClosesAndTypingGoesOn();
  void enterWithNothingChosenBreaksTheLine();
};

// Lower-case "st" has to narrow the list to the upper-case names that begin with ST, and the entry
// taken replaces the typed letters instead of being added after them.
void TestMemoPicks::opensByItselfAfterADotAndFollowsTheWord() {
  TShardWindow s;
  TMemo* memo = Focused(s.w.form, s.w.form.Controls().Memo3);
  TypeOn(memo, QStringLiteral("src."));
  QTRY_VERIFY(Showing(memo));
  QVERIFY(Rows(memo).contains(QStringLiteral("Alchemy  shard skill")));
  TypeOn(memo, QStringLiteral("st"));
  QCOMPARE(memo->Text(), QStringLiteral("src.st"));
  const QStringList rows = Rows(memo);
  QVERIFY(!rows.isEmpty());
  for (const QString& row : rows) QVERIFY2(row.startsWith(QStringLiteral("ST")), qPrintable(row));
  // indexOf gives -1 for a missing row, so this is checked before it sets the number of key
  // presses.
  const int str = static_cast<int>(rows.indexOf(QStringLiteral("STR  server")));
  QVERIFY(str >= 0);
  // The list opens with no row chosen, so the first Down reaches row 0 and row n takes n + 1
  // presses: three for row 2. Hence <= and not <.
  for (int i = 0; i <= str; ++i) Press(memo, Qt::Key_Down);
  Press(memo, Qt::Key_Return);
  QVERIFY(!Showing(memo));
  QCOMPARE(memo->Text(), QStringLiteral("src.STR"));
  // Taking the entry is one step of the memo's undo.
  memo->Undo();
  QCOMPARE(memo->Text(), QStringLiteral("src.st"));
}

// Tab takes the first row without any Down before it, unlike Return, which needs a chosen row. The
// name replaces "f_bl" and no closing bracket is added.
void TestMemoPicks::functionsAfterAnAngleBracketAndTabTakesTheFirst() {
  TShardWindow s;
  TMemo* memo = Focused(s.w.form, s.w.form.Controls().Memo1);
  TypeOn(memo, QStringLiteral("IF (<"));
  QTRY_VERIFY(Showing(memo));
  TypeOn(memo, QStringLiteral("f_bl"));
  QCOMPARE(Rows(memo), QStringList{QStringLiteral("f_bless_set  shard function")});
  Press(memo, Qt::Key_Tab);
  QVERIFY(!Showing(memo));
  QCOMPARE(memo->Text(), QStringLiteral("IF (<f_bless_set"));
}

void TestMemoPicks::triggersAfterOnInTheTriggersMemo() {
  TShardWindow s;
  TMemo* memo = Focused(s.w.form, s.w.form.Controls().Memo5);
  TypeOn(memo, QStringLiteral("ON=@equ"));
  QVERIFY(!Showing(memo));  // "@" opens nothing by itself
  Press(memo, Qt::Key_Space, Qt::ControlModifier);
  QTRY_VERIFY(Showing(memo));
  // The whole list is compared, so both the order and the absence of other names count. Tab then
  // takes EQUIP, the first, and replaces "equ" while the "@" stays.
  QCOMPARE(Rows(memo), (QStringList{QStringLiteral("EQUIP  item trigger"),
                                    QStringLiteral("EQUIPTEST  item trigger")}));
  Press(memo, Qt::Key_Tab);
  QCOMPARE(memo->Text(), QStringLiteral("ON=@EQUIP"));

  // The same line in another memo is a plain word.
  TMemo* other = Focused(s.w.form, s.w.form.Controls().Memo3);
  TypeOn(other, QStringLiteral("ON=@equ"));
  Press(other, Qt::Key_Space, Qt::ControlModifier);
  // Rows is empty when no list was made, so this holds both for a closed list and for one with
  // other names.
  QVERIFY(!Rows(other).contains(QStringLiteral("EQUIP  item trigger")));
}

// Escape has to last for the rest of the word: "dex" follows the same dot and must not open the
// list again. The dot of a later word opens it as usual.
void TestMemoPicks::escapeClosesAndTypingGoesOn() {
  TShardWindow s;
  TMemo* memo = Focused(s.w.form, s.w.form.Controls().Memo4);
  TypeOn(memo, QStringLiteral("src."));
  QTRY_VERIFY(Showing(memo));
  Press(memo, Qt::Key_Escape);
  QVERIFY(!Showing(memo));
  TypeOn(memo, QStringLiteral("dex += 5"));
  QVERIFY(!Showing(memo));
  QCOMPARE(memo->Text(), QStringLiteral("src.dex += 5"));

  // A word that ends closes the list.
  TypeOn(memo, QStringLiteral(" + src.de"));
  QTRY_VERIFY(Showing(memo));
  TypeOn(memo, QStringLiteral(" "));
  QVERIFY(!Showing(memo));
  QCOMPARE(memo->Text(), QStringLiteral("src.dex += 5 + src.de "));
}

// Return with no row chosen closes the list and still reaches the memo as a line break. The "x"
// typed after it shows that the caret stands on the new line.
void TestMemoPicks::enterWithNothingChosenBreaksTheLine() {
  TShardWindow s;
  TMemo* memo = Focused(s.w.form, s.w.form.Controls().Memo2);
  TypeOn(memo, QStringLiteral("src."));
  QTRY_VERIFY(Showing(memo));
  Press(memo, Qt::Key_Return);
  QVERIFY(!Showing(memo));
  TypeOn(memo, QStringLiteral("x"));
  QCOMPARE(memo->Text(), QStringLiteral("src.\nx"));
}

QTEST_MAIN(TestMemoPicks)
#include "memo_picks_test.moc"
