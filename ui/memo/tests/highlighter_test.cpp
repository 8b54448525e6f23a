/*
 * Checks how script lines are split into coloured spans and whether each colour can be read on the
 * memo's navy. Table rows pair a line with its expected spans; the scanner's answer and the
 * expectation are both turned into text before they are compared, so that a failure prints two
 * readable lists. The palette test computes contrast from the style colours themselves. Neither
 * test creates a memo.
 */
#include <QtTest>

#include <cmath>
#include <vector>

#include "memo/ScriptHighlighter.h"

using setarmour::ui::ScriptSpans;
using setarmour::ui::SpanStyle;
using setarmour::ui::TSpan;
using Kind = setarmour::ui::TSpanKind;

using TSpans = std::vector<TSpan>;

// The table's columns and QFETCH need this type known to Qt's meta-type system. The macro
// specialises a Qt template, so it stands at global scope.
Q_DECLARE_METATYPE(TSpans)

namespace {

// The switch has no default, so a compiler can warn when a new kind is not handled; Comment leaves
// by the final return.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Header:
      return "header";
    case Kind::Trigger:
      return "trigger";
    case Kind::Keyword:
      return "keyword";
    case Kind::Expression:
      return "expression";
    case Kind::Comment:
      break;
  }
  return "comment";
}

// Spans {K, 0, 2}, {E, 4, 9} become "keyword 0 2; expression 4 9"; no spans give an empty string.
QString Describe(const TSpans& spans) {
  QStringList parts;
  for (const TSpan& s : spans) {
    parts << QStringLiteral("%1 %2 %3")
                 .arg(QLatin1String(KindName(s.Kind)))
                 .arg(s.Start)
                 .arg(s.Length);
  }
  return parts.join(QStringLiteral("; "));
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by how
// bright it looks, from 0 for black to 1 for white.
double Luminance(const QColor& c) {
  const auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

class THighlighterTest : public QObject {
  Q_OBJECT
 private slots:
  void Line_data();
  void Line();
  void ColoursStandOutOnNavy();
};

// Qt Test pairs this with Line() by the _data suffix and runs Line() once for each row. Spans are
// given as kind, start and length.
void THighlighterTest::Line_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<TSpans>("spans");
  const Kind H = Kind::Header;
  const Kind T = Kind::Trigger;
  const Kind K = Kind::Keyword;
  const Kind E = Kind::Expression;
  const Kind C = Kind::Comment;

  QTest::newRow("itemdef") << "[ITEMDEF i_dark_plate_helm]" << TSpans{{H, 0, 27}};
  QTest::newRow("function") << "[FUNCTION f_set_check]" << TSpans{{H, 0, 22}};
  QTest::newRow("eof") << "[EOF]" << TSpans{{H, 0, 5}};
  QTest::newRow("block marker") << "[#Settings]" << TSpans{{H, 0, 11}};
  QTest::newRow("indented header, comment")
      << "  [ITEMDEF x] // the helm" << TSpans{{H, 2, 11}, {C, 14, 11}};
  QTest::newRow("trigger") << "ON=@Create" << TSpans{{T, 0, 10}};
  QTest::newRow("trigger mixed case") << "On=@Create" << TSpans{{T, 0, 10}};
  QTest::newRow("trigger lower case") << "on=@Click" << TSpans{{T, 0, 9}};
  QTest::newRow("trigger with blanks") << "ON = @Equip" << TSpans{{T, 0, 11}};
  QTest::newRow("trigger, comment") << "ON=@Equip // worn" << TSpans{{T, 0, 9}, {C, 10, 7}};
  QTest::newRow("if") << "IF <src.x>" << TSpans{{K, 0, 2}, {E, 3, 7}};
  QTest::newRow("if lower case, brackets") << "if (<local.x> == 1)" << TSpans{{K, 0, 2}, {E, 4, 9}};
  QTest::newRow("indented by a tab") << "\tIF <x>" << TSpans{{K, 1, 2}, {E, 4, 3}};
  QTest::newRow("elseif") << "  elseif (<x>)" << TSpans{{K, 2, 6}, {E, 10, 3}};
  QTest::newRow("else") << "ELSE" << TSpans{{K, 0, 4}};
  QTest::newRow("endif") << "endif" << TSpans{{K, 0, 5}};
  QTest::newRow("return") << "Return 1" << TSpans{{K, 0, 6}};
  // The second "<" is followed by a blank, so it opens nothing, and the name inside the brackets
  // does not count as a statement.
  QTest::newRow("while") << "WHILE (<local._while> < 5)" << TSpans{{K, 0, 5}, {E, 7, 14}};
  QTest::newRow("endwhile") << "endwhile" << TSpans{{K, 0, 8}};
  QTest::newRow("for") << "FOR 5" << TSpans{{K, 0, 3}};
  QTest::newRow("endfor") << "EndFor" << TSpans{{K, 0, 6}};
  QTest::newRow("begin") << "begin" << TSpans{{K, 0, 5}};
  QTest::newRow("end") << "END" << TSpans{{K, 0, 3}};
  QTest::newRow("dorand") << "DORAND 3" << TSpans{{K, 0, 6}};
  QTest::newRow("doswitch") << "doswitch <local.n>" << TSpans{{K, 0, 8}, {E, 9, 9}};
  QTest::newRow("enddo") << "ENDDO" << TSpans{{K, 0, 5}};
  QTest::newRow("forchars") << "forchars 5" << TSpans{{K, 0, 8}};
  QTest::newRow("foritems") << "FORITEMS 3" << TSpans{{K, 0, 8}};
  QTest::newRow("forobjs") << "FOROBJS 3" << TSpans{{K, 0, 7}};
  QTest::newRow("forplayers") << "ForPlayers 10" << TSpans{{K, 0, 10}};
  QTest::newRow("forinstances") << "FORINSTANCES i_gold" << TSpans{{K, 0, 12}};
  QTest::newRow("forcont") << "FORCONT <src.uid>" << TSpans{{K, 0, 7}, {E, 8, 9}};
  QTest::newRow("forcontid") << "FORCONTID i_gold" << TSpans{{K, 0, 9}};
  QTest::newRow("forconttype") << "forconttype t_gold" << TSpans{{K, 0, 11}};
  QTest::newRow("forcharlayer") << "FORCHARLAYER 1" << TSpans{{K, 0, 12}};
  // At 17 characters this is the longest keyword, just at the length limit of the lookup.
  QTest::newRow("forcharmemorytype") << "FORCHARMEMORYTYPE 0100" << TSpans{{K, 0, 17}};
  QTest::newRow("forclients") << "FORCLIENTS 18" << TSpans{{K, 0, 10}};
  QTest::newRow("keyword before a bracket") << "IF(<x>)" << TSpans{{K, 0, 2}, {E, 3, 3}};
  QTest::newRow("expression in a message") << "src.sysmessage <src.name>" << TSpans{{E, 15, 10}};
  QTest::newRow("nested expression")
      << "src.tag.x=<src.findlayer(<local.x>).BaseID>" << TSpans{{E, 10, 33}};
  // The two ">" of the shift come when no bracket is open and are ignored.
  QTest::newRow("shift after an expression") << "x=<a> >> 2" << TSpans{{E, 2, 3}};
  QTest::newRow("comparison stays plain") << "IF (<local.x> < 5)" << TSpans{{K, 0, 2}, {E, 4, 9}};
  // The "<" at 8 never closes, so the first pass reports nothing; the second skips it and finds
  // the expression at 11.
  QTest::newRow("unclosed around a closed one") << "src.say <a <local.x>" << TSpans{{E, 11, 9}};
  // Two spans of length 3 touch at offset 3 and are of one kind, so they come out as one of 6.
  QTest::newRow("adjacent expressions join") << "<a><b>" << TSpans{{E, 0, 6}};
  QTest::newRow("comment") << "// a comment" << TSpans{{C, 0, 12}};
  QTest::newRow("comment after code") << "src.say hi // note" << TSpans{{C, 11, 7}};
  // The closing ">" lies in the comment, where the bracket search does not reach.
  QTest::newRow("comment cuts an expression") << "<a // b>" << TSpans{{C, 3, 5}};
  QTest::newRow("keyword in a comment") << "// IF <x>" << TSpans{{C, 0, 9}};
  QTest::newRow("non-ASCII text") << QStringLiteral("src.say \u00C4\u00D6 <src.name>")
                                  << TSpans{{E, 11, 10}};

  // Lines that stay plain.
  QTest::newRow("empty") << "" << TSpans{};
  QTest::newRow("blanks") << "   \t" << TSpans{};
  QTest::newRow("message words") << "src.sysmessage Equipped for the set, end" << TSpans{};
  QTest::newRow("longer word") << "endiff" << TSpans{};
  QTest::newRow("keyword prefix") << "ifx 1" << TSpans{};
  // A dot right after the word makes it an object's name.
  QTest::newRow("keyword as object") << "if.x" << TSpans{};
  QTest::newRow("keyword later") << "src.say IF ELSE" << TSpans{};
  QTest::newRow("assignment") << "TYPE=t_armor" << TSpans{};
  QTest::newRow("trigger without @") << "ON=Create" << TSpans{};
  QTest::newRow("word starting with on") << "onion=@x" << TSpans{};
  // Without a "]" there is no header, and a line starting with "[" is not tried as a keyword.
  QTest::newRow("unclosed header") << "[ITEMDEF i_x" << TSpans{};
  QTest::newRow("less than") << "a < b" << TSpans{};
  QTest::newRow("greater than") << "a > b" << TSpans{};
  // The first "<" does open an expression, since another "<" follows, but it is left unclosed and
  // so yields no span.
  QTest::newRow("shift") << "1 << 3" << TSpans{};
  QTest::newRow("unclosed expression") << "src.say <src.name" << TSpans{};
  QTest::newRow("one slash") << "a / b" << TSpans{};
}

void THighlighterTest::Line() {
  QFETCH(QString, line);
  QFETCH(TSpans, spans);
  QCOMPARE(Describe(ScriptSpans(line)), Describe(spans));
}

void THighlighterTest::ColoursStandOutOnNavy() {
  const double navy = Luminance(QColor(0, 0, 128));
  const QColor yellow(255, 255, 0);
  // The kinds are listed by hand: a new one is tested only once it is added here.
  for (Kind kind : {Kind::Header, Kind::Trigger, Kind::Keyword, Kind::Expression, Kind::Comment}) {
    const QColor colour = SpanStyle(kind).Colour;
    QVERIFY2(colour != yellow, KindName(kind));
    // WCAG contrast ratio, with the text taken as the lighter colour. Navy's luminance is about
    // 0.016, so a ratio of 7 needs a text luminance of about 0.41.
    const double ratio = (Luminance(colour) + 0.05) / (navy + 0.05);
    QVERIFY2(ratio >= 7.0, KindName(kind));
  }
}

// The .moc include that follows is needed because the class with Q_OBJECT is defined in a source
// file.
QTEST_MAIN(THighlighterTest)
#include "highlighter_test.moc"
