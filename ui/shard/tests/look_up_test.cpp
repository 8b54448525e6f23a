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

QTEST_MAIN(TestLookUp)
#include "look_up_test.moc"
