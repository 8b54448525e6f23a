// The texts the memos show for the suit's bytes and back, without a window.

#include <QtTest>

#include <optional>
#include <string>
#include <vector>

#include "memo/MemoText.h"
#include "text/ControlText.h"
#include "text/Cp1252.h"
#include "text/LongText.h"
#include "text/tests/PreviewBytes.h"

using setarmour::LineList;
using setarmour::testing_support::PreviewBytes;
using setarmour::ui::LinesText;
using setarmour::ui::PreviewText;

namespace {

// Copies by stored length, not up to a terminator, so the rows that hold a NUL reach the functions
// under test whole.
std::string Bytes(const QByteArray& data) { return data.toStdString(); }

}  // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name with "_data",
// when there is one, to fill its table. The test then runs once per row, and QFETCH reads the
// columns by name and type, so both must agree with addColumn.
class TestControlText : public QObject {
  Q_OBJECT
 private slots:
  void linesText_data();
  void linesText();
  void previewText_data();
  void previewText();
  void previewBytes_data();
  void previewBytes();
  void previewLines_data();
  void previewLines();
  void memoBytesOf_data();
  void memoBytesOf();
  void previewRoundTrip_data();
  void previewRoundTrip();
  void shownPart_data();
  void shownPart();
  void longValueStatus();
};

void TestControlText::linesText_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("text");
  QTest::newRow("no lines") << QStringList() << QString();
  QTest::newRow("one empty line") << QStringList{QString()} << QStringLiteral("\n");
  QTest::newRow("two lines") << QStringList{"a", "b"} << QStringLiteral("a\nb\n");
  // The two characters are U+0080 and U+00E9. toLatin1 in the test turns them into bytes 0x80 and
  // 0xE9, and decoding must give the euro sign for the first and leave the second at its own
  // value.
  QTest::newRow("code page bytes") << QStringList{QStringLiteral("\x80\xE9")}
                                   << QString(QChar(0x20AC)) + QChar(0xE9) + QLatin1Char('\n');
}

void TestControlText::linesText() {
  QFETCH(QStringList, lines);
  QFETCH(QString, text);
  LineList list;
  for (const QString& line : lines) list.push_back(Bytes(line.toLatin1()));
  QCOMPARE(LinesText(list), text);
}

void TestControlText::previewText_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QByteArray() << QString();
  QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb\n");
  QTest::newRow("lone CR stays") << QByteArray("a\rb") << QStringLiteral("a\rb");
  QTest::newRow("lone LF stays") << QByteArray("a\nb") << QStringLiteral("a\nb");
  // Only the CR directly before the LF is dropped: the first CR is followed by another CR and is
  // kept, so three break bytes become CR and "\n".
  QTest::newRow("CR before CR LF") << QByteArray("a\r\r\n") << QStringLiteral("a\r\n");
  QTest::newRow("final CR") << QByteArray("a\r") << QStringLiteral("a\r");
  // The length is given because the literal starts with a NUL, at which a QByteArray made from the
  // pointer alone would end.
  QTest::newRow("NUL and high bytes")
      << QByteArray("\0\x9D\xFF", 3) << QString(QChar(0)) + QChar(0x9D) + QChar(0xFF);
}

void TestControlText::previewText() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QCOMPARE(PreviewText(Bytes(bytes)), text);
}

void TestControlText::previewBytes_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("empty") << QByteArray() << QByteArray();
  QTest::newRow("no break") << QByteArray("abc") << QByteArray("abc");
  QTest::newRow("breaks") << QByteArray("a\n\nb\n") << QByteArray("a\r\n\r\nb\r\n");
  // PreviewBytes doesn't look at what precedes a "\n", so a CR already there gets a second one
  // after it. The round trip of CR CR LF depends on this.
  QTest::newRow("CR kept") << QByteArray("a\r\n") << QByteArray("a\r\r\n");
}

void TestControlText::previewBytes() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(QByteArray::fromStdString(PreviewBytes(Bytes(text))), bytes);
}

namespace {

// The lines of a memo given `text`.
QStringList MemoLinesOfText(const QString& text) {
  setarmour::ui::TMemoText memo;
  memo.SetText(text);
  QStringList lines;
  for (int i = 0; i < memo.LineCount(); ++i) lines << memo.Line(i);
  return lines;
}

}  // namespace

// The preview's lines made from the bytes are those the memo makes of the
// preview's text.
void TestControlText::previewLines_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
  QTest::newRow("lone CR") << QByteArray("a\rb");
  QTest::newRow("lone LF") << QByteArray("a\nb");
  // The lone CR absorbs the CR LF after it, a break of three bytes, which gives "a" and "b".
  QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb");
  // The first CR is followed by a lone CR, which it does not absorb, so it ends "a" by itself. The
  // second joins the CR LF and ends an empty line: "a", "", "b".
  QTest::newRow("two CRs before CR LF") << QByteArray("a\r\r\r\nb");
  // A CR LF never takes in the LF after it, so an empty line stands between "a" and "b".
  QTest::newRow("CR before LF") << QByteArray("a\r\n\nb");
  QTest::newRow("LF before CR") << QByteArray("a\n\rb");
  // Each CR is a break of its own, and the text after the last one counts as a line: three empty
  // lines.
  QTest::newRow("CRs") << QByteArray("\r\r");
  QTest::newRow("final CR") << QByteArray("a\r");
  QTest::newRow("final CR before LF") << QByteArray("a\r\n");
  QTest::newRow("NUL and high bytes") << QByteArray("\0\x9D\r\n\xFF\x80", 6);
}

void TestControlText::previewLines() {
  QFETCH(QByteArray, bytes);
  const std::vector<QString> lines = setarmour::ui::PreviewLines(Bytes(bytes));
  QCOMPARE(QStringList(lines.begin(), lines.end()), MemoLinesOfText(PreviewText(Bytes(bytes))));
}

// Shares the rows of linesText; the "text" column stays unread here, since the expected lines come
// from a memo given LinesText.
void TestControlText::memoBytesOf_data() { linesText_data(); }

// A memo given the suit's lines as bytes shows their text.
void TestControlText::memoBytesOf() {
  QFETCH(QStringList, lines);
  LineList list;
  for (const QString& line : lines) list.push_back(Bytes(line.toLatin1()));
  setarmour::ui::TMemoText memo;
  memo.SetBytes(setarmour::ui::MemoBytesOf(list));
  // Ends the row here if the memo has no bytes to give after SetBytes, before any line is
  // compared.
  QVERIFY(memo.Bytes() != nullptr);
  QStringList shown;
  for (int i = 0; i < memo.LineCount(); ++i) shown << memo.Line(i);
  QCOMPARE(shown, MemoLinesOfText(LinesText(list)));
}

// What Generate puts in the preview is saved byte for byte.
void TestControlText::previewRoundTrip_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("script") << QByteArray("[ITEMDEF i_a]\r\nNAME=a\r\n\r\n[EOF]\r\n");
  QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb\r\n");
  QTest::newRow("final CR") << QByteArray("a\r\nb\r");
  QTest::newRow("every byte but LF") << [] {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
      // LF is left out because a lone one would come back as CR LF. The CR is followed by 0x0E, so
      // it stays a lone CR both ways.
      if (b != '\n') all.append(static_cast<char>(b));
    }
    return all;
  }();
}

void TestControlText::previewRoundTrip() {
  QFETCH(QByteArray, bytes);
  const std::optional<std::string> shown = setarmour::ui::EncodeCp1252(PreviewText(Bytes(bytes)));
  // Must come before the dereference below; it also shows that each decoded character has a byte
  // to go back to.
  QVERIFY(shown.has_value());
  QCOMPARE(QByteArray::fromStdString(PreviewBytes(*shown)), bytes);
}

void TestControlText::shownPart_data() {
  using setarmour::ui::kShownLength;
  const QString ellipsis(QChar(0x2026));
  const QString pair = QString::fromUcs4(U"\U0001F600");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  QTest::newRow("empty") << QString() << QString();
  QTest::newRow("at the bound") << QString(kShownLength, 'a') << QString(kShownLength, 'a');
  QTest::newRow("one past") << QString(kShownLength + 1, 'a')
                            << QString(kShownLength, 'a') + ellipsis;
  // The pair would straddle the cut, so it is left out whole and the shown text has one unit fewer
  // than the bound before the ellipsis.
  QTest::newRow("pair across the bound")
      << QString(kShownLength - 1, 'a') + pair << QString(kShownLength - 1, 'a') + ellipsis;
  // Here the pair ends exactly at the bound and is kept; only the "b" after it is cut.
  QTest::newRow("pair inside the bound")
      << QString(kShownLength - 2, 'a') + pair + QStringLiteral("b")
      << QString(kShownLength - 2, 'a') + pair + ellipsis;
}

void TestControlText::shownPart() {
  QFETCH(QString, text);
  QFETCH(QString, shown);
  QCOMPARE(setarmour::ui::ShownPart(text), shown);
  // Bytes decode to single characters, so a code page text is cut alike.
  if (const std::optional<std::string> bytes = setarmour::ui::EncodeCp1252(text)) {
    // Rows with the surrogate pair don't get here, as EncodeCp1252 refuses them.
    QCOMPARE(setarmour::ui::ShownBytes(*bytes), shown);
  }
}

// The lengths are written out instead of taken from kShownLength, so a change of the limit fails
// here, while the rows of shownPart move with it.
void TestControlText::longValueStatus() {
  using setarmour::ui::LongValueStatus;
  QCOMPARE(LongValueStatus(QStringLiteral("The suit name"), 0), QString());
  QCOMPARE(LongValueStatus(QStringLiteral("The suit name"), 4095), QString());
  QCOMPARE(LongValueStatus(QStringLiteral("The suit name"), 4096),
           QStringLiteral("The suit name holds 4096 characters, more than the "
                          "server reads in one line (4095); only its start is "
                          "shown"));
}

// Runs the tests without creating an application object, so nothing tested here may come to need
// one.
QTEST_APPLESS_MAIN(TestControlText)
#include "control_text_test.moc"
