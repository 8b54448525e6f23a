// The one mapping between the controls and the suit: what each memo's
// lines and the preview read as, a suit written and read back whole, long
// one-line values kept whole, and the control that refuses a read.

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include <array>
#include <functional>
#include <string>

#include "generator/Generator.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"
#include "text/ControlText.h"
#include "text/Cp1252.h"
#include "text/LongText.h"
#include "text/TextGuard.h"
#include "text/tests/PreviewBytes.h"
#include "toolkit/LineBlocks.h"

using namespace setarmour::ui;
using setarmour::ItemTable;
using setarmour::SuitState;
using setarmour::testing_support::PreviewBytes;

namespace {

// The controls of a suit alone on a widget of their own, no window around
// them, with the mapping over them.
struct TMapped {
  QWidget holder;
  QLineEdit* Edit1 = new QLineEdit(&holder);
  QLineEdit* Edit3 = new QLineEdit(&holder);
  QLineEdit* Edit4 = new QLineEdit(&holder);
  QLineEdit* Edit2 = new QLineEdit(&holder);
  QCheckBox* CheckBox1 = new QCheckBox(&holder);
  QCheckBox* CheckBox2 = new QCheckBox(&holder);
  TStringGrid* SG1 = new TStringGrid(ItemTable::kColumns, ItemTable::kItemRows, 16, &holder);
  std::array<TMemo*, 5> memos{new TMemo(&holder), new TMemo(&holder), new TMemo(&holder),
                              new TMemo(&holder), new TMemo(&holder)};
  TMemo* Memo6 = new TMemo(&holder);
  TUnsavedWork work;
  TSuitMapping mapping{{Edit1, Edit3, Edit4, Edit2, CheckBox1, CheckBox2, SG1, memos, Memo6}, work};
};

// A value of `length` bytes whose end tells it from another of the same
// start.
std::string LongValue(std::size_t length, char last) {
  std::string value(length, 'x');
  value.back() = last;
  return value;
}

}  // namespace

class TestSuitMapping : public QObject {
  Q_OBJECT
 private slots:
  void memoText_data();
  void memoText();
  void writtenAsText_data();
  void writtenAsText();
  void previewKeptAsBytes();
  void refusedMemo();
  void roundTrip();
  void longLines();
  void longLineNotRefused();
  void refusedControl();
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
  f.Controls().Memo1->SetText(text);
  f.Controls().Memo6->SetText(text);
  const std::optional<std::string> bytes = EncodeCp1252(f.Controls().Memo1->Text());
  QVERIFY(bytes.has_value());
  const std::optional<SuitState> suit = f.ReadControls();
  QVERIFY(suit.has_value());
  QCOMPARE(suit->Memo1, setarmour::SplitLines(*bytes));
  QCOMPARE(suit->Memo6, PreviewBytes(*bytes));
  const std::optional<std::string> saved = f.ReadPreview();
  QVERIFY(saved.has_value());
  QCOMPARE(*saved, PreviewBytes(*bytes));
}

void TestSuitMapping::writtenAsText_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("a script") << QByteArray("[ITEMDEF i_a]\r\nNAME=a\r\n\r\n[EOF]\r\n");
  QTest::newRow("no final break") << QByteArray("a\r\nb");
  QTest::newRow("lone CR") << QByteArray("a\rb\r\n");
  QTest::newRow("lone LF") << QByteArray("a\nb\r\n");
  QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb");
  QTest::newRow("final CR") << QByteArray("a\r");
  QTest::newRow("code page") << QByteArray("\x80\xE9\t\x81\r\n");
}

// Memos and the preview written from a suit hold what their texts would,
// a memo line holding a break included; the preview's print made from its
// bytes is the one read from the preview, where the bytes break only at
// CR LF.
void TestSuitMapping::writtenAsText() {
  QFETCH(QByteArray, bytes);
  TMapped f;
  SuitState suit = setarmour::MakeNewSuit();
  suit.Memo6 = bytes.toStdString();
  suit.Memo1 = setarmour::SplitLines(suit.Memo6);
  suit.Memo2 = {suit.Memo6};
  f.mapping.Write(suit);
  // What a memo makes of a text: each CR LF, lone CR and lone LF a break.
  const auto shown = [](QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  };
  QCOMPARE(f.memos[0]->Text(), setarmour::ui::LinesText(suit.Memo1));
  // Kept as bytes, the memo reads and prints as the same text in lines.
  QCOMPARE(f.memos[0]->Bytes() != nullptr, !suit.Memo1.empty());
  TMapped typed;
  typed.memos[0]->SetText(setarmour::ui::LinesText(suit.Memo1));
  QVERIFY(typed.memos[0]->Bytes() == nullptr);
  QVERIFY(f.mapping.PartPrint(TPart::Memo1) == typed.mapping.PartPrint(TPart::Memo1));
  QCOMPARE(f.mapping.Read(TSuitParts::kWithMemos).suit->Memo1, suit.Memo1);
  QCOMPARE(f.memos[1]->Text(), shown(setarmour::ui::LinesText(suit.Memo2)));
  QCOMPARE(f.Memo6->Text(), shown(setarmour::ui::PreviewText(suit.Memo6)));

  TMapped generated;
  SuitState again = suit;
  QVERIFY(generated.mapping.WritePreview(again) == !bytes.isEmpty());
  QCOMPARE(generated.Memo6->Text(), f.Memo6->Text());
  bool crlf_only = true;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) crlf_only = false;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) crlf_only = false;
  }
  const std::optional<setarmour::ui::TPrint> print = setarmour::ui::PreviewPrintOf(suit.Memo6);
  QCOMPARE(print.has_value(), crlf_only);
  if (print) QVERIFY(*print == generated.mapping.PartPrint(setarmour::ui::TPart::Memo6));
}

// Generate's script stays the preview's bytes: read, printed and saved as
// they are, left as they are when written again, and turned into lines by
// an edit.
void TestSuitMapping::previewKeptAsBytes() {
  TMapped f;
  SuitState suit = setarmour::MakeNewSuit();
  suit.Memo6 = "[ITEMDEF i_a]\r\n\tNAME=a\r\n\r\n[EOF]\r\n";
  SuitState generated = suit;
  QVERIFY(f.mapping.WritePreview(generated));
  QVERIFY(f.Memo6->Bytes() != nullptr);
  QVERIFY(f.Memo6->IsUndoAvailable());
  const TReadPreview read = f.mapping.ReadPreview();
  QVERIFY(read.bytes.has_value());
  QCOMPARE(*read.bytes, suit.Memo6);
  QVERIFY(f.mapping.PartPrint(TPart::Memo6) == *PreviewPrintOf(suit.Memo6));

  f.mapping.Write(suit);
  QVERIFY(f.Memo6->Bytes() != nullptr);
  QVERIFY(f.Memo6->IsUndoAvailable());
  SuitState again = suit;
  QVERIFY(!f.mapping.WritePreview(again));

  f.Memo6->MoveCaretTo(1, 1);
  f.Memo6->Insert(QStringLiteral("X"));
  QVERIFY(f.Memo6->Bytes() == nullptr);
  const TReadPreview edited = f.mapping.ReadPreview();
  QVERIFY(edited.bytes.has_value());
  QCOMPARE(*edited.bytes, std::string("[ITEMDEF i_a]\r\n\tXNAME=a\r\n\r\n[EOF]\r\n"));
  f.Memo6->Undo();
  QCOMPARE(*f.mapping.ReadPreview().bytes, suit.Memo6);
  f.Memo6->Undo();
  QVERIFY(f.mapping.PreviewEmpty());
}

void TestSuitMapping::refusedMemo() {
  TWindow w;
  TSetArmourForm& f = w.form;
  f.Controls().Memo4->SetText(QStringLiteral("fine\nan \u2192 arrow"));
  QVERIFY(!f.ReadControls().has_value());
  QVERIFY2(f.Controls().Edit2->text().startsWith(QStringLiteral("U+2192 not accepted")),
           qPrintable(f.Controls().Edit2->text()));
  f.Controls().Memo4->SetText(QString());
  f.Controls().Memo6->SetText(QStringLiteral("x\n\u2192"));
  QVERIFY(!f.ReadPreview().has_value());
  QVERIFY(f.Controls().Edit2->text().startsWith(QStringLiteral("U+2192 not accepted")));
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

// A one-line value too long to draw whole shows its start, read-only, and
// reads and prints whole; each box keeps its own, and a short value written
// after it is read as the box shows it again.
void TestSuitMapping::longLines() {
  const auto shown = static_cast<std::size_t>(kShownLength);
  const std::array<std::string SuitState::*, 3> fields = {&SuitState::Edit1, &SuitState::Edit3,
                                                          &SuitState::Edit4};
  const std::array<TPart, 3> parts = {TPart::Edit1, TPart::Edit3, TPart::Edit4};
  for (const std::size_t length : {shown, shown + 1, std::size_t{100000}}) {
    for (std::size_t box = 0; box < fields.size(); ++box) {
      const QByteArray where = QByteArray::number(static_cast<qulonglong>(length)) +
                               " characters in box " +
                               QByteArray::number(static_cast<qulonglong>(box));
      TMapped m;
      const std::array<QLineEdit*, 3> edits = {m.Edit1, m.Edit3, m.Edit4};
      SuitState suit = setarmour::MakeNewSuit();
      suit.*fields[box] = LongValue(length, 'a');
      m.mapping.Write(suit);
      const bool long_value = length > shown;
      for (std::size_t i = 0; i < edits.size(); ++i) {
        QVERIFY2(edits[i]->isReadOnly() == (long_value && i == box), where.constData());
      }
      QCOMPARE(edits[box]->text().size(), static_cast<qsizetype>(long_value ? shown + 1 : length));
      std::optional<SuitState> read = m.mapping.Read(TSuitParts::kItems).suit;
      QVERIFY2(read.has_value(), where.constData());
      for (const auto field : fields) QVERIFY2(*read.*field == suit.*field, where.constData());

      // Another value of the same start prints other than this one.
      const TPrint print = m.mapping.PartPrint(parts[box]);
      suit.*fields[box] = LongValue(length, 'b');
      m.mapping.Write(suit);
      QVERIFY2(!(m.mapping.PartPrint(parts[box]) == print), where.constData());

      // A short value written after a long one reads as the box shows it.
      suit.*fields[box] = "short";
      m.mapping.Write(suit);
      QVERIFY2(!edits[box]->isReadOnly(), where.constData());
      edits[box]->setText(QStringLiteral("typed"));
      read = m.mapping.Read(TSuitParts::kItems).suit;
      QVERIFY2(read.has_value() && *read.*fields[box] == "typed", where.constData());
    }
  }
}

// The start of a long value, longer than a box takes from the user, is the
// window's own text: writing it tells no refusal, and the box's guard
// tells again afterwards.
void TestSuitMapping::longLineNotRefused() {
  TMapped m;
  const TGuardValidator* guard = GuardLineEdit(*m.Edit1, {});
  QSignalSpy refused(guard, &TGuardValidator::Refused);
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = LongValue(100000, 'a');
  m.mapping.Write(suit);
  QCOMPARE(m.Edit1->text().size(), kShownLength + 1);
  QCOMPARE(refused.count(), 0);
  suit.Edit1 = "short";
  m.mapping.Write(suit);
  m.Edit1->setText(QString(kShownLength + 1, QLatin1Char('y')));
  QCOMPARE(refused.count(), 1);
}

// A character no script file holds refuses the read and names the text of
// the first control holding one, in the table's order; the memos and the
// preview refuse only the reads that take them.
void TestSuitMapping::refusedControl() {
  const QString arrow = QStringLiteral("an \u2192 arrow");
  struct TCase {
    const char* name;
    std::function<void(TMapped&)> put;  // puts `arrow` in the control
    TSuitParts refusing;                // the least read that takes the control
  };
  const TCase cases[] = {
      {"suit name", [&](TMapped& m) { m.Edit1->setText(arrow); }, TSuitParts::kItems},
      {"category", [&](TMapped& m) { m.Edit3->setText(arrow); }, TSuitParts::kItems},
      {"subsection", [&](TMapped& m) { m.Edit4->setText(arrow); }, TSuitParts::kItems},
      {"status line", [&](TMapped& m) { m.Edit2->setText(arrow); }, TSuitParts::kItems},
      {"item cell", [&](TMapped& m) { m.SG1->SetCell(3, 16, arrow); }, TSuitParts::kItems},
      {"memo line", [&](TMapped& m) { m.memos[2]->SetText(QStringLiteral("fine\n") + arrow); },
       TSuitParts::kWithMemos},
      {"preview line",
       [&](TMapped& m) {
         m.Memo6->SetText(QStringLiteral("fine\n") + arrow + QStringLiteral("\n"));
       },
       TSuitParts::kWithMemosAndPreview},
      {"subsection before a cell",
       [&](TMapped& m) {
         m.SG1->SetCell(0, 1, QStringLiteral("\u2190"));
         m.Edit4->setText(arrow);
       },
       TSuitParts::kItems},
      {"cell before a memo",
       [&](TMapped& m) {
         m.memos[0]->SetText(QStringLiteral("\u2190"));
         m.SG1->SetCell(0, 1, arrow);
       },
       TSuitParts::kItems},
  };
  for (const TCase& c : cases) {
    TMapped m;
    c.put(m);
    for (const TSuitParts parts :
         {TSuitParts::kItems, TSuitParts::kWithMemos, TSuitParts::kWithMemosAndPreview}) {
      const TReadSuit read = m.mapping.Read(parts);
      const bool refuses = static_cast<int>(parts) >= static_cast<int>(c.refusing);
      QVERIFY2(read.suit.has_value() != refuses, c.name);
      QVERIFY2(read.refused == (refuses ? arrow : QString()), c.name);
    }
  }
}

QTEST_MAIN(TestSuitMapping)
#include "suit_mapping_test.moc"
