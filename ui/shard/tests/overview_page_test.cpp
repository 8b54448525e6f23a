// The set overview page, driven through the real window: its verdict and
// totals follow what the grid and the memos hold, and the combat settings
// of the shard's sphere.ini.

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "formfiles/ScriptFolder.h"
#include "tests/TestWindow.h"

using namespace setarmour::ui;
using setarmour::ItemTable;

namespace {

// Every row gets the same id and type, so the rows differ just in what the armour total depends on
// here: layer and armour. Rows count from 1.
void FillHelm(TSetArmourForm& form, int row, const QString& base_id, const QString& layer,
              const QString& armour) {
  TypeCell(form, ItemTable::kBaseId, row, base_id);
  TypeCell(form, ItemTable::kId, row, QStringLiteral("01412"));
  TypeCell(form, ItemTable::kType, row, QStringLiteral("t_armor"));
  TypeCell(form, ItemTable::kLayer, row, layer);
  TypeCell(form, ItemTable::kArmour, row, armour);
}

// The overview's text, its page shown.
QString Overview(TSetArmourForm& form) {
  // Found by object name. If it is missing, the marker text makes the callers' checks fail with a
  // readable message instead of a null access.
  auto* view = form.findChild<QTextBrowser*>(QStringLiteral("Overview1"));
  if (view == nullptr) return QStringLiteral("(no overview)");
  // The overview's page stays the current one afterwards, so the tests go back to page 0 or to a
  // memo's page before they type again.
  form.Controls().PageControl1->setCurrentIndex(
      form.Controls().PageControl1->indexOf(view->parentWidget()));
  return view->toPlainText();
}

}  // namespace

class TestOverviewPage : public QObject {
  Q_OBJECT

 private slots:
  void verdictAndTotalsFollowTheSuit();
  void combatSettingsOfTheShard();
};

void TestOverviewPage::verdictAndTotalsFollowTheSuit() {
  // No shard is opened in this test, so the combat settings checked below are the ones used
  // without a sphere.ini: both off.
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Overview(f).contains(QStringLiteral("No items yet")));
  f.Controls().PageControl1->setCurrentIndex(0);
  FillHelm(f, 1, QStringLiteral("helm"), QStringLiteral("6"), QStringLiteral("30"));
  QString text = Overview(f);
  QVERIFY2(text.contains(QStringLiteral("The set can complete")), qPrintable(text));
  // 30 × 15% is 4.5 and the page shows 4: the fraction is dropped, not rounded up.
  QVERIFY2(
      text.contains(QStringLiteral("Armour: 4, as the server computes it (head 30 \u00d7 15%)")),
      qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("stacked armour off, elemental engine off")),
           qPrintable(text));

  // A second helm on the chest's layer, and a ring whose armour counts for
  // nothing.
  f.Controls().PageControl1->setCurrentIndex(0);
  FillHelm(f, 2, QStringLiteral("chest"), QStringLiteral("13"), QStringLiteral("40"));
  FillHelm(f, 3, QStringLiteral("ring"), QStringLiteral("8"), QStringLiteral("5"));
  // The total has to go from 4 to 18: the chest piece with its 40 brings the other 14, and the
  // ring's 5 adds nothing but is named with the reason.
  text = Overview(f);
  QVERIFY2(text.contains(QStringLiteral("Armour: 18")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("counts for nothing: layer 8 covers no body region")),
           qPrintable(text));

  // A memo line that returns before the link call: the set never completes.
  ShowPageOf(f, f.Controls().Memo1);
  f.Controls().Memo1->setFocus();
  Retype(f.Controls().Memo1, QStringLiteral("return 1"));
  text = Overview(f);
  QVERIFY2(text.contains(QStringLiteral("The set can never complete as it is")), qPrintable(text));
  QVERIFY2(text.contains(
               QStringLiteral("Memo1 line 1: @Equip line 'return' outside any block: the server "
                              "ends the @Equip trigger")),
           qPrintable(text));
  // Replacing the return with a harmless line has to turn the verdict back, which shows that it is
  // worked out anew and not kept from the last look.
  ShowPageOf(f, f.Controls().Memo1);
  Retype(f.Controls().Memo1, QStringLiteral("src.sysmessage on"));
  QVERIFY(Overview(f).contains(QStringLiteral("The set can complete")));
}

void TestOverviewPage::combatSettingsOfTheShard() {
  QTemporaryDir server;
  // sphere.ini lies beside scripts/, and the opened file is in scripts/sets/, so the settings have
  // to be found two folders above the file.
  QVERIFY(QDir(server.path()).mkpath(QStringLiteral("scripts/sets")));
  WriteBytes(server.filePath(QStringLiteral("sphere.ini")), "[SPHERE]\r\nCombatFlags=01000\r\n");
  WriteBytes(server.filePath(QStringLiteral("scripts/spheretables.scp")), "[RESOURCES]\r\n");
  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = server.filePath(QStringLiteral("scripts/sets/suit.scp"));
  WriteBytes(w.dialogs.open_file, "[EOF]\r\n");
  TScriptFolder* folder = f.findChild<TScriptFolder*>();
  // The spy comes before the click so that a Read sent during it is not missed. Here a signal that
  // never comes fails the test, since the settings checked below depend on the folder having been
  // read.
  QSignalSpy read(folder, &TScriptFolder::Read);
  Click(f.Controls().SpeedButton1);
  if (read.isEmpty()) QVERIFY(read.wait(10000));
  f.Controls().PageControl1->setCurrentIndex(0);
  FillHelm(f, 1, QStringLiteral("chest"), QStringLiteral("13"), QStringLiteral("40"));
  // The robe is typed cell by cell because FillHelm would make it t_armor. Its id is left empty.
  TypeCell(f, ItemTable::kBaseId, 2, QStringLiteral("robe"));
  TypeCell(f, ItemTable::kType, 2, QStringLiteral("t_clothing"));
  TypeCell(f, ItemTable::kLayer, 2, QStringLiteral("22"));
  TypeCell(f, ItemTable::kArmour, 2, QStringLiteral("10"));
  const QString text = Overview(f);
  QVERIFY2(text.contains(QStringLiteral("from ") +
                         QDir::toNativeSeparators(server.filePath(QStringLiteral("sphere.ini")))),
           qPrintable(text));
  // Without a shard this setting reads off, as the test above checks, so "on" can come only from
  // the sphere.ini written here.
  QVERIFY2(text.contains(QStringLiteral("stacked armour on")), qPrintable(text));
  // Stacked, the chest sums the tunic and the robe.
  QVERIFY2(text.contains(QStringLiteral("Armour: 21")), qPrintable(text));
}

QTEST_MAIN(TestOverviewPage)
#include "overview_page_test.moc"
