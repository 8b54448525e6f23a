// A new suit from the shard's items: the dialog's lists driven through its
// widgets, and the rows the window fills from the chosen items.

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "checks/ShardIndex.h"
#include "formfiles/ScriptFolder.h"
#include "shard/ImportDialog.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;
using setarmour::ItemTable;

namespace {

// Four items, each with a gap or quirk that the tests rely on: i_agapite_helm has no TYPE, LAYER
// or WEIGHT and only points at i_platemail_helm through ID, the chest's NAME holds a comma, and
// 0eed has a category but neither a name nor a subsection.
constexpr char kArmour[] =
    "[ITEMDEF 01412]\r\nDEFNAME=i_platemail_helm\r\nTYPE=t_armor\r\nWEIGHT=5.0\r\nLAYER=6\r\n"
    "CATEGORY=Provisions - Armor\r\nSUBSECTION=Platemail Armor\r\nDESCRIPTION=Plate Helm\r\n"
    "[ITEMDEF 01415]\r\nDEFNAME=i_platemail_chest\r\nTYPE=t_armor\r\nLAYER=13\r\nWEIGHT=10\r\n"
    "CATEGORY=Provisions - Armor\r\nSUBSECTION=Platemail Armor\r\nNAME=Plate Tunic, Great\r\n"
    "[ITEMDEF i_agapite_helm]\r\nID=i_platemail_helm\r\nNAME=Agapite Helm\r\n"
    "CATEGORY=Provisions - Armor\r\nSUBSECTION=Agapite\r\n"
    "[ITEMDEF 0eed]\r\nCATEGORY=Coins\r\n";

QStringList Texts(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

}  // namespace

// The first test drives the dialog alone on an index built in memory; the other two go through the
// window and its shortcut, with the chosen items set beforehand in the test's dialogs.
class TestImport : public QObject {
  Q_OBJECT

 private slots:
  void dialogFiltersByCategoryAndSubsection();
  void chosenItemsFillRowsAsOneStep();
  void withoutAShardTheStatusSaysSo();
};

void TestImport::dialogFiltersByCategoryAndSubsection() {
  setarmour::ShardIndex index;
  index.AddScript(kArmour, "armour.scp");
  TImportDialog dialog(index, nullptr);
  dialog.show();
  // The entry for no filter comes first, so the real categories start at index 1 and index 2 below
  // is "Provisions - Armor".
  QCOMPARE(Texts(dialog.Categories()),
           (QStringList{QStringLiteral("(every one)"), QStringLiteral("Coins"),
                        QStringLiteral("Provisions - Armor")}));
  QCOMPARE(dialog.Items()->count(), 4);
  dialog.Categories()->setCurrentIndex(2);
  QCOMPARE(Texts(dialog.Subsections()),
           (QStringList{QStringLiteral("(every one)"), QStringLiteral("Agapite"),
                        QStringLiteral("Platemail Armor")}));
  dialog.Subsections()->setCurrentIndex(2);
  QCOMPARE(Texts(dialog.Items()),
           (QStringList{QStringLiteral("i_platemail_helm: Plate Helm, layer 6"),
                        QStringLiteral("i_platemail_chest: Plate Tunic, Great, layer 13")}));
  // Checked with the keyboard, as a user would.
  dialog.Items()->setFocus();
  // Space toggles the current row, so the focus and the row have to be set before the key is sent.
  dialog.Items()->setCurrentRow(1);
  QTest::keyClick(dialog.Items(), Qt::Key_Space);
  // The chest is number 1 counting from 0, both in the filtered list and among the sections of
  // kArmour.
  QCOMPARE(dialog.Chosen(), std::vector<std::size_t>{1});
  dialog.Subsections()->setCurrentIndex(1);
  // The section itself gives no layer; the 6 comes from i_platemail_helm, which its ID names.
  QCOMPARE(Texts(dialog.Items()),
           QStringList{QStringLiteral("i_agapite_helm: Agapite Helm, layer 6")});
}

void TestImport::chosenItemsFillRowsAsOneStep() {
  QTemporaryDir shard;
  QDir(shard.path()).mkdir(QStringLiteral("sets"));
  WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")), "[RESOURCES]\r\narmour.scp\r\n");
  WriteBytes(shard.filePath(QStringLiteral("armour.scp")), kArmour);
  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = shard.filePath(QStringLiteral("sets/suit.scp"));
  WriteBytes(w.dialogs.open_file, "[EOF]\r\n");
  TScriptFolder* folder = f.findChild<TScriptFolder*>();
  // The spy has to exist before the click: the signal may come during it, and waiting for one
  // already sent would run into the timeout.
  QSignalSpy read(folder, &TScriptFolder::Read);
  Click(f.Controls().SpeedButton1);
  if (read.isEmpty()) QVERIFY(read.wait(10000));
  // Row 1 is taken by hand first, so the imported items are expected in rows 2 and 3.
  TypeCell(f, ItemTable::kBaseId, 1, QStringLiteral("token"));

  w.dialogs.shard_items = {"i_agapite_helm", "i_platemail_chest"};
  f.activateWindow();
  // A shortcut reaches only the active window, so the key must wait for the activation.
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(w.dialogs.shown.contains(QStringLiteral("shard items: 4")));
  QCOMPARE(f.Controls().Edit2->text(), QStringLiteral("2 items added from the shard"));
  const QStringList row2{f.Controls().SG1->Cell(0, 2), f.Controls().SG1->Cell(1, 2),
                         f.Controls().SG1->Cell(2, 2), f.Controls().SG1->Cell(3, 2),
                         f.Controls().SG1->Cell(4, 2), f.Controls().SG1->Cell(5, 2)};
  // The BaseID is the defname without its "i_"; type, layer and weight are those of
  // i_platemail_helm.
  QCOMPARE(row2, (QStringList{QStringLiteral("agapite_helm"), QStringLiteral("i_agapite_helm"),
                              QStringLiteral("t_armor"), QStringLiteral("Agapite Helm"),
                              QStringLiteral("6"), QStringLiteral("5.0")}));
  // The comma of "Plate Tunic, Great" becomes a blank next to the one already there, hence two
  // blanks.
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kName, 3), QStringLiteral("Plate Tunic  Great"));
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kLayer, 3), QStringLiteral("13"));
  QVERIFY(f.isWindowModified());
  // One undo empties both imported rows, while "token", typed before as a step of its own, stays.
  f.Controls().SG1->Undo();
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kBaseId, 2), QString());
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kBaseId, 3), QString());
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kBaseId, 1), QStringLiteral("token"));
}

void TestImport::withoutAShardTheStatusSaysSo() {
  TWindow w;
  w.dialogs.shard_items = {"i_platemail_helm"};
  w.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.form));
  QTest::keyClick(&w.form, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(!w.dialogs.shown.contains(QStringLiteral("shard items: 4")));
  // With no suit opened no script folder was read, so the shortcut ends in this status text.
  QCOMPARE(w.form.Controls().Edit2->text(),
           QStringLiteral("No shard's script folder is read: open or save the suit in one"));
}

QTEST_MAIN(TestImport)
#include "import_test.moc"
