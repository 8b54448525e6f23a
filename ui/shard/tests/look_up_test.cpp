// Look-up through the real window: F1 on a name in a memo or a cell tells
// where the shard defines it, with its lines, or that it is the server's.

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "formfiles/ScriptFolder.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;
using setarmour::ItemTable;

namespace {

constexpr char kScript[] =
    "// the shard's own\r\n"
    "[FUNCTION f_bless_set]\r\nSRC.STR += 5\r\nSRC.DEX += 5\r\n\r\n"
    "[ITEMDEF 01412]\r\nDEFNAME=i_platemail_helm\r\nNAME=platemail helm\r\n";

struct TShardWindow {
  QTemporaryDir shard;
  TWindow w;
  QString script;
  TShardWindow() {
    QDir(shard.path()).mkdir(QStringLiteral("sets"));
    WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")), "[RESOURCES]\r\nshard.scp\r\n");
    script = shard.filePath(QStringLiteral("shard.scp"));
    WriteBytes(script, kScript);
    w.dialogs.open_file = shard.filePath(QStringLiteral("sets/suit.scp"));
    WriteBytes(w.dialogs.open_file, "[EOF]\r\n");
    TScriptFolder* folder = w.form.findChild<TScriptFolder*>();
    QSignalSpy read(folder, &TScriptFolder::Read);
    Click(w.form.Controls().SpeedButton1);
    if (read.isEmpty()) read.wait(10000);
  }
  // What Ctrl+click at `point` of `widget` showed, once the click is done.
  QString CtrlClick(QWidget* widget, const QPoint& point) {
    w.dialogs.shown.clear();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ControlModifier, point);
    if (!QTest::qWaitFor([this] { return !w.dialogs.shown.isEmpty(); })) return {};
    return w.dialogs.shown.value(0);
  }
  // What F1 on `widget` showed.
  QString LookUp(QWidget* widget) {
    w.dialogs.shown.clear();
    QTest::keyClick(widget, Qt::Key_F1);
    return w.dialogs.shown.value(0);
  }
};

}  // namespace

class TestLookUp : public QObject {
  Q_OBJECT

 private slots:
  void namesInAMemo();
  void namesInACell();
  void ctrlClickLooksUp();
};

void TestLookUp::namesInAMemo() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  ShowPageOf(f, f.Controls().Memo3);
  f.Controls().Memo3->setFocus();
  Retype(f.Controls().Memo3, QStringLiteral("f_bless_set 5\nsrc.sysmessage hi\nf_nowhere"));
  f.Controls().Memo3->MoveCaretTo(0, 4);
  QCOMPARE(s.LookUp(f.Controls().Memo3),
           QStringLiteral("message: f_bless_set is defined by the shard:\n\n") +
               QDir::toNativeSeparators(s.script) +
               QStringLiteral(":2\n  [FUNCTION f_bless_set]\n  SRC.STR += 5\n  SRC.DEX += 5\n  "));
  f.Controls().Memo3->MoveCaretTo(1, 6);
  QCOMPARE(s.LookUp(f.Controls().Memo3),
           QStringLiteral("message: sysmessage is the server's own word."));
  f.Controls().Memo3->MoveCaretTo(2, 9);
  QCOMPARE(s.LookUp(f.Controls().Memo3),
           QStringLiteral("message: f_nowhere is defined neither by the server nor by the shard."));
  // On a number, nothing.
  f.Controls().Memo3->MoveCaretTo(0, 12);
  QCOMPARE(s.LookUp(f.Controls().Memo3), QString());
}

void TestLookUp::namesInACell() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  TypeCell(f, ItemTable::kId, 1, QStringLiteral("i_platemail_helm"));
  f.Controls().SG1->setFocus();
  f.Controls().SG1->setCurrentCell(0, ItemTable::kId);
  const QString answer = s.LookUp(f.Controls().SG1);
  QVERIFY2(
      answer.startsWith(QStringLiteral("message: i_platemail_helm is defined by the shard:\n\n") +
                        QDir::toNativeSeparators(s.script) +
                        QStringLiteral(":6\n  [ITEMDEF 01412]\n  DEFNAME=i_platemail_helm")),
      qPrintable(answer));
  // In an open editor, what it holds.
  TypeCell(f, ItemTable::kType, 1, QStringLiteral("t_armor"));
  f.Controls().SG1->setCurrentCell(0, ItemTable::kType);
  QTest::keyClick(f.Controls().SG1, Qt::Key_F2);
  QWidget* editor = f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex());
  QVERIFY(editor != nullptr);
  QCOMPARE(s.LookUp(editor), QStringLiteral("message: t_armor is the server's own word."));
}

// Ctrl+click on a name does what F1 does, where the pointer is.
void TestLookUp::ctrlClickLooksUp() {
  TShardWindow s;
  TSetArmourForm& f = s.w.form;
  TMemo* memo = f.Controls().Memo3;
  ShowPageOf(f, memo);
  memo->setFocus();
  Retype(memo, QStringLiteral("src.sysmessage hi\nf_bless_set 5"));
  // The point of the second line's fourth character, from the caret's
  // own rectangle, whatever the face.
  memo->MoveCaretTo(1, 3);
  const QPoint point =
      memo->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() - memo->viewport()->pos();
  memo->MoveCaretTo(0, 0);
  const QString answer = s.CtrlClick(memo->viewport(), point);
  QVERIFY2(answer.startsWith(QStringLiteral("message: f_bless_set is defined by the shard:")),
           qPrintable(answer));
  QCOMPARE(memo->CaretLine(), 1);
  QCOMPARE(memo->Text(), QStringLiteral("src.sysmessage hi\nf_bless_set 5"));
  // A plain click looks nothing up.
  s.w.dialogs.shown.clear();
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  QCoreApplication::processEvents();
  QVERIFY(s.w.dialogs.shown.isEmpty());
  // In the grid, the cell under the pointer, not the current one.
  TypeCell(f, ItemTable::kId, 1, QStringLiteral("i_platemail_helm"));
  TypeCell(f, ItemTable::kType, 2, QStringLiteral("t_armor"));
  TStringGrid* grid = f.Controls().SG1;
  grid->setCurrentCell(1, ItemTable::kType);
  const QPoint cell = grid->visualRect(grid->model()->index(0, ItemTable::kId)).center();
  const QString in_cell = s.CtrlClick(grid->viewport(), cell);
  QVERIFY2(in_cell.startsWith(QStringLiteral("message: i_platemail_helm is defined by the shard:")),
           qPrintable(in_cell));
  const QPoint type_cell = grid->visualRect(grid->model()->index(1, ItemTable::kType)).center();
  QCOMPARE(s.CtrlClick(grid->viewport(), type_cell),
           QStringLiteral("message: t_armor is the server's own word."));
}

QTEST_MAIN(TestLookUp)
#include "look_up_test.moc"
