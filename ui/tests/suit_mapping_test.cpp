// The one mapping between the controls and the suit: what each memo's
// lines and the preview read as, and a suit written and read back whole.

#include <QLineEdit>
#include <QtTest>

#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"
#include "text/ControlText.h"
#include "text/Cp1252.h"
#include "text/tests/PreviewBytes.h"
#include "toolkit/LineBlocks.h"

using namespace setarmour::ui;
using setarmour::SuitState;
using setarmour::testing_support::PreviewBytes;

class TestSuitMapping : public QObject {
  Q_OBJECT
 private slots:
  void memoText_data();
  void memoText();
  void refusedMemo();
  void roundTrip();
};

void TestSuitMapping::memoText_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  QTest::newRow("one line") << "a";
  QTest::newRow("final break") << "a\n";
  QTest::newRow("only a break") << "\n";
  QTest::newRow("empty lines between") << "a\n\n\nb";
  QTest::newRow("two final breaks") << "a\n\n";
  QTest::newRow("CR LF and lone CR") << "a\r\nb\rc";
  QTest::newRow("code page") << "\u20AC\u00E9\t\u0081";
}

// Memos and the preview read line by line as their whole text would read.
void TestSuitMapping::memoText() {
  QFETCH(QString, text);
  TWindow w;
  TSetArmourForm& f = w.form;
  f.Memo1->SetText(text);
  f.Memo6->SetText(text);
  const std::optional<std::string> bytes = EncodeCp1252(f.Memo1->Text());
  QVERIFY(bytes.has_value());
  const std::optional<SuitState> suit = f.ReadControls();
  QVERIFY(suit.has_value());
  QCOMPARE(suit->Memo1, setarmour::SplitLines(*bytes));
  QCOMPARE(suit->Memo6, PreviewBytes(*bytes));
  const std::optional<std::string> saved = f.ReadPreview();
  QVERIFY(saved.has_value());
  QCOMPARE(*saved, PreviewBytes(*bytes));
}

void TestSuitMapping::refusedMemo() {
  TWindow w;
  TSetArmourForm& f = w.form;
  f.Memo4->SetText(QStringLiteral("fine\nan \u2192 arrow"));
  QVERIFY(!f.ReadControls().has_value());
  QVERIFY2(f.Edit2->text().startsWith(QStringLiteral("U+2192 not accepted")),
           qPrintable(f.Edit2->text()));
  f.Memo4->SetText(QString());
  f.Memo6->SetText(QStringLiteral("x\n\u2192"));
  QVERIFY(!f.ReadPreview().has_value());
  QVERIFY(f.Edit2->text().startsWith(QStringLiteral("U+2192 not accepted")));
}

// Every field of a suit through the controls and back.
void TestSuitMapping::roundTrip() {
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = "Dark Plate";
  suit.Edit3 = "Cat";
  suit.Edit4 = "Sub";
  suit.CheckBox1 = true;
  suit.SG1.Cell(0, 1) = "helm";
  suit.SG1.Cell(10, 16) = "481";
  suit.Memo1 = {"say hi", ""};
  suit.Memo2 = {"a"};
  suit.Memo3 = {""};
  suit.Memo5 = {"x", "y"};
  setarmour::Generate(suit);
  TWindow w;
  w.form.WriteControls(suit);
  const std::optional<SuitState> read = w.form.ReadControls();
  QVERIFY(read.has_value());
  QCOMPARE(read->Edit1, suit.Edit1);
  QCOMPARE(read->Edit2, suit.Edit2);
  QCOMPARE(read->Edit3, suit.Edit3);
  QCOMPARE(read->Edit4, suit.Edit4);
  QCOMPARE(read->CheckBox1, suit.CheckBox1);
  QCOMPARE(read->CheckBox2, suit.CheckBox2);
  QVERIFY(read->SG1 == suit.SG1);
  QCOMPARE(read->Memo1, suit.Memo1);
  QCOMPARE(read->Memo2, suit.Memo2);
  QCOMPARE(read->Memo3, suit.Memo3);
  QCOMPARE(read->Memo4, suit.Memo4);
  QCOMPARE(read->Memo5, suit.Memo5);
  QCOMPARE(read->Memo6, suit.Memo6);
}

QTEST_MAIN(TestSuitMapping)
#include "suit_mapping_test.moc"
