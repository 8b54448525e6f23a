/*
 * Checks which stretches of a script line the highlighter colours, and as what kind, by reading
 * back the formats it leaves in a document's layout. A table of lines and expected spans drives
 * one test, which gives each row a fresh document; SpansOf maps the layout's formats back to
 * kinds, and Describe turns the expected and actual lists into text to compare. A second test
 * replaces the middle line of three and checks all three. The last one needs no text and measures
 * the highlighter's colours against navy.
 */
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <cmath>

#include "ui/ScriptHighlighter.h"

using setarmour::ui::TScriptHighlighter;
using Kind = TScriptHighlighter::Kind;

namespace {

// Positions count UTF-16 units from the start of the block, as the layout's format ranges do. A
// negative length marks a format SpansOf could not match to a kind.
struct TSpan {
  int start;
  int length;
  Kind kind;
  friend bool operator==(const TSpan&, const TSpan&) = default;
};

using TSpans = QList<TSpan>;

}  // namespace

// The macro specialises a Qt template and must stand at global scope, so the unnamed namespace is
// closed before it and reopened after. The table's TSpans column and QFETCH depend on it.
Q_DECLARE_METATYPE(TSpans)

namespace {

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Header: return "header";
    case Kind::Trigger: return "trigger";
    case Kind::Keyword: return "keyword";
    case Kind::Expression: return "expression";
    case Kind::Comment: break;
  }
  return "comment";
}

// Comparing text lets a failed QCOMPARE print both lists: {0, 2, Keyword}, {3, 7, Expression}
// becomes "keyword 0 2; expression 3 7", and no spans give an empty string.
QString Describe(const TSpans& spans) {
  QStringList parts;
  for (const TSpan& s : spans) {
    parts << QStringLiteral("%1 %2 %3")
                 .arg(QLatin1String(KindName(s.kind)))
                 .arg(s.start)
                 .arg(s.length);
  }
  return parts.join(QStringLiteral("; "));
}

// The block's formats as spans; a format that is none of the highlighter's
// fails the test.
TSpans SpansOf(const QTextBlock& block, const TScriptHighlighter& highlighter) {
  TSpans spans;
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    bool known = false;
    for (Kind kind : {Kind::Header, Kind::Trigger, Kind::Keyword,
                      Kind::Expression, Kind::Comment}) {
      // The whole format is compared, so if two kinds ever shared one format, the kind earlier in
      // the list would be reported for both.
      if (range.format == highlighter.Format(kind)) {
        spans << TSpan{range.start, range.length, kind};
        known = true;
        break;
      }
    }
    if (!known) {
      // An unknown format over 0 to 5 is described as "comment 0 -5", which no expected span can
      // equal because their lengths are positive.
      spans << TSpan{range.start, -range.length, Kind::Comment};
    }
  }
  return spans;
}

// A document laid out as a memo's is; without a layout a document reports
// no changes, and nothing would be highlighted.
struct TMemoDocument {
  QTextDocument document;
  TMemoDocument() {
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
  }
};

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each channel is made
// linear before weighting; navy's blue of 128/255 becomes about 0.216, and times 0.0722 that gives
// about 0.0156.
double Luminance(const QColor& c) {
  const auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
         0.0722 * channel(c.blueF());
}

}  // namespace

class THighlighterTest : public QObject {
  Q_OBJECT
 private slots:
  void Line_data();
  void Line();
  void EditedLineIsHighlightedAgain();
  void ColoursStandOutOnNavy();
};

void THighlighterTest::Line_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<TSpans>("spans");
  const Kind H = Kind::Header;
  const Kind T = Kind::Trigger;
  const Kind K = Kind::Keyword;
  const Kind E = Kind::Expression;
  const Kind C = Kind::Comment;

  QTest::newRow("itemdef") << "[ITEMDEF i_dark_plate_helm]" << TSpans{{0, 27, H}};
  QTest::newRow("function") << "[FUNCTION f_set_check]" << TSpans{{0, 22, H}};
  QTest::newRow("eof") << "[EOF]" << TSpans{{0, 5, H}};
  QTest::newRow("block marker") << "[#Settings]" << TSpans{{0, 11, H}};
  QTest::newRow("indented header, comment")
      << "  [ITEMDEF x] // the helm" << TSpans{{2, 11, H}, {14, 11, C}};
  QTest::newRow("trigger") << "ON=@Create" << TSpans{{0, 10, T}};
  QTest::newRow("trigger mixed case") << "On=@Create" << TSpans{{0, 10, T}};
  QTest::newRow("trigger lower case") << "on=@Click" << TSpans{{0, 9, T}};
  QTest::newRow("trigger with blanks") << "ON = @Equip" << TSpans{{0, 11, T}};
  QTest::newRow("trigger, comment")
      << "ON=@Equip // worn" << TSpans{{0, 9, T}, {10, 7, C}};
  QTest::newRow("if") << "IF <src.x>" << TSpans{{0, 2, K}, {3, 7, E}};
  QTest::newRow("if lower case, brackets")
      << "if (<local.x> == 1)" << TSpans{{0, 2, K}, {4, 9, E}};
  QTest::newRow("indented by a tab") << "\tIF <x>" << TSpans{{1, 2, K}, {4, 3, E}};
  QTest::newRow("elseif") << "  elseif (<x>)" << TSpans{{2, 6, K}, {10, 3, E}};
  QTest::newRow("else") << "ELSE" << TSpans{{0, 4, K}};
  QTest::newRow("endif") << "endif" << TSpans{{0, 5, K}};
  QTest::newRow("return") << "Return 1" << TSpans{{0, 6, K}};
  // The name inside the brackets holds "while" without becoming a keyword, and the later "<" has
  // no closing bracket, so it stays plain.
  QTest::newRow("while") << "WHILE (<local._while> < 5)"
                         << TSpans{{0, 5, K}, {7, 14, E}};
  QTest::newRow("endwhile") << "endwhile" << TSpans{{0, 8, K}};
  QTest::newRow("for") << "FOR 5" << TSpans{{0, 3, K}};
  QTest::newRow("endfor") << "EndFor" << TSpans{{0, 6, K}};
  QTest::newRow("begin") << "begin" << TSpans{{0, 5, K}};
  QTest::newRow("end") << "END" << TSpans{{0, 3, K}};
  QTest::newRow("dorand") << "DORAND 3" << TSpans{{0, 6, K}};
  QTest::newRow("doswitch") << "doswitch <local.n>" << TSpans{{0, 8, K}, {9, 9, E}};
  QTest::newRow("enddo") << "ENDDO" << TSpans{{0, 5, K}};
  QTest::newRow("forchars") << "forchars 5" << TSpans{{0, 8, K}};
  QTest::newRow("foritems") << "FORITEMS 3" << TSpans{{0, 8, K}};
  QTest::newRow("forobjs") << "FOROBJS 3" << TSpans{{0, 7, K}};
  QTest::newRow("forplayers") << "ForPlayers 10" << TSpans{{0, 10, K}};
  QTest::newRow("forinstances") << "FORINSTANCES i_gold" << TSpans{{0, 12, K}};
  QTest::newRow("forcont") << "FORCONT <src.uid>" << TSpans{{0, 7, K}, {8, 9, E}};
  QTest::newRow("forcontid") << "FORCONTID i_gold" << TSpans{{0, 9, K}};
  QTest::newRow("forconttype") << "forconttype t_gold" << TSpans{{0, 11, K}};
  QTest::newRow("forcharlayer") << "FORCHARLAYER 1" << TSpans{{0, 12, K}};
  QTest::newRow("forcharmemorytype")
      << "FORCHARMEMORYTYPE 0100" << TSpans{{0, 17, K}};
  QTest::newRow("forclients") << "FORCLIENTS 18" << TSpans{{0, 10, K}};
  QTest::newRow("keyword before a bracket") << "IF(<x>)" << TSpans{{0, 2, K}, {3, 3, E}};
  QTest::newRow("expression in a message")
      << "src.sysmessage <src.name>" << TSpans{{15, 10, E}};
  // The outer expression starts at 10 and its 33 characters take in the inner one, so a single
  // span is expected.
  QTest::newRow("nested expression")
      << "src.tag.x=<src.findlayer(<local.x>).BaseID>"
      << TSpans{{10, 33, E}};
  QTest::newRow("shift after an expression")
      << "x=<a> >> 2" << TSpans{{2, 3, E}};
  QTest::newRow("comparison stays plain")
      << "IF (<local.x> < 5)" << TSpans{{0, 2, K}, {4, 9, E}};
  // The "<" at 8 is never closed and gets no span, yet the closed expression at 11 inside it still
  // does.
  QTest::newRow("unclosed around a closed one")
      << "src.say <a <local.x>" << TSpans{{11, 9, E}};
  // Two touching ranges of equal format come back from the layout as one, hence 0 to 6 and not two
  // spans of 3.
  QTest::newRow("adjacent expressions join")
      << "<a><b>" << TSpans{{0, 6, E}};
  QTest::newRow("comment") << "// a comment" << TSpans{{0, 12, C}};
  QTest::newRow("comment after code")
      << "src.say hi // note" << TSpans{{11, 7, C}};
  // The ">" falls inside the comment, which leaves the "<" at 0 unclosed and plain.
  QTest::newRow("comment cuts an expression") << "<a // b>" << TSpans{{3, 5, C}};
  QTest::newRow("keyword in a comment") << "// IF <x>" << TSpans{{0, 9, C}};
  // Each umlaut counts as one position, so the expression starts at 11; counted in UTF-8 bytes it
  // would be 13.
  QTest::newRow("non-ASCII text")
      << QStringLiteral("src.say \u00C4\u00D6 <src.name>") << TSpans{{11, 10, E}};

  // Lines that stay plain.
  QTest::newRow("empty") << "" << TSpans{};
  QTest::newRow("blanks") << "   \t" << TSpans{};
  // The closing "end" is a keyword when it starts a line, but not here, further along.
  QTest::newRow("message words") << "src.sysmessage Equipped for the set, end"
                                 << TSpans{};
  QTest::newRow("longer word") << "endiff" << TSpans{};
  QTest::newRow("keyword prefix") << "ifx 1" << TSpans{};
  // A dot after the word makes it an object's name, unlike the bracket in "IF(<x>)".
  QTest::newRow("keyword as object") << "if.x" << TSpans{};
  QTest::newRow("keyword later") << "src.say IF ELSE" << TSpans{};
  QTest::newRow("assignment") << "TYPE=t_armor" << TSpans{};
  QTest::newRow("trigger without @") << "ON=Create" << TSpans{};
  QTest::newRow("word starting with on") << "onion=@x" << TSpans{};
  QTest::newRow("unclosed header") << "[ITEMDEF i_x" << TSpans{};
  QTest::newRow("less than") << "a < b" << TSpans{};
  QTest::newRow("greater than") << "a > b" << TSpans{};
  QTest::newRow("shift") << "1 << 3" << TSpans{};
  QTest::newRow("unclosed expression") << "src.say <src.name" << TSpans{};
  QTest::newRow("one slash") << "a / b" << TSpans{};
}

void THighlighterTest::Line() {
  QFETCH(QString, line);
  QFETCH(TSpans, spans);
  TMemoDocument memo;
  QTextDocument& document = memo.document;
  // Attached while the document is still empty, so that setPlainText reaches the highlighter as a
  // change. The spans are read straight afterwards, with no event loop run in between.
  auto* highlighter = new TScriptHighlighter(&document);
  document.setPlainText(line);
  const TSpans actual = SpansOf(document.firstBlock(), *highlighter);
  QCOMPARE(Describe(actual), Describe(spans));
}

void THighlighterTest::EditedLineIsHighlightedAgain() {
  TMemoDocument memo;
  QTextDocument& document = memo.document;
  auto* highlighter = new TScriptHighlighter(&document);
  document.setPlainText(QStringLiteral("[ITEMDEF i_x]\nsrc.say hi\nON=@Click"));
  QTextCursor cursor(document.findBlockByNumber(1));
  // Selects up to the line break but not the break itself, so the insertion replaces the text of
  // block 1 and the document keeps three blocks, numbered as before.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(QStringLiteral("IF <src.x>"));
  QCOMPARE(Describe(SpansOf(document.findBlockByNumber(0), *highlighter)),
           Describe(TSpans{{0, 13, Kind::Header}}));
  QCOMPARE(Describe(SpansOf(document.findBlockByNumber(1), *highlighter)),
           Describe(TSpans{{0, 2, Kind::Keyword}, {3, 7, Kind::Expression}}));
  QCOMPARE(Describe(SpansOf(document.findBlockByNumber(2), *highlighter)),
           Describe(TSpans{{0, 9, Kind::Trigger}}));
}

void THighlighterTest::ColoursStandOutOnNavy() {
  QTextDocument document;
  // Declared after the document, so it is destroyed before it.
  const TScriptHighlighter highlighter(&document);
  const double navy = Luminance(QColor(0, 0, 128));
  const QColor yellow(255, 255, 0);
  for (Kind kind : {Kind::Header, Kind::Trigger, Kind::Keyword,
                    Kind::Expression, Kind::Comment}) {
    const QColor colour = highlighter.Format(kind).foreground().color();
    // Yellow needs its own check because it would pass the contrast test below, with a ratio of
    // about 14.9.
    QVERIFY2(colour != yellow, KindName(kind));
    const double ratio = (Luminance(colour) + 0.05) / (navy + 0.05);
    // With navy at about 0.0156, a ratio of 7 asks for a luminance of at least about 0.41. The
    // first kind to fail ends the test, and its name is the message.
    QVERIFY2(ratio >= 7.0, KindName(kind));
  }
}

// The moc include below is needed because the Q_OBJECT class is declared in a source file, not a
// header.
QTEST_MAIN(THighlighterTest)
#include "highlighter_test.moc"
