/*
 * Runs short scripts of edits on a TMemoText and compares the result with a text that carries its
 * own caret and selection marks. Load turns a marked text into a store, Step applies one scripted
 * step to it, and Marked writes the store back in the same notation, so a table row reads as
 * before, steps, after. Tests with a _data partner run once per row of its table. Besides the text
 * they check reported changes, offsets, word bounds and line widths, and that text held as bytes
 * reads like text held as lines. No store is shared between tests.
 */
#include <QtTest>

#include <vector>

#include "memo/MemoText.h"
#include "text/ControlText.h"

using setarmour::ui::TMemoText;
using setarmour::ui::TTextChange;
using setarmour::ui::TTextPos;

namespace {

// Texts in the tables mark the anchor with "[" and the caret with "|";
// with no "[" nothing is selected.
void Load(TMemoText& store, QString marked) {
  TTextPos caret;
  TTextPos anchor;
  bool has_anchor = false;
  QString plain;
  // Position in the plain text read so far. The two marks do not advance it, so they take up no
  // column, and a text for Load cannot contain either of them as a character.
  TTextPos at;
  // For "a[b\ncd\ne|f" the plain text is "ab\ncd\nef", the anchor {0,1} and the caret {2,1}.
  for (const QChar c : marked) {
    if (c == QLatin1Char('|')) {
      caret = at;
    } else if (c == QLatin1Char('[')) {
      anchor = at;
      has_anchor = true;
    } else {
      plain += c;
      if (c == QLatin1Char('\n')) {
        at = {at.line + 1, 0};
      } else {
        ++at.column;
      }
    }
  }
  store.SetText(plain);
  // Select comes after SetText because both positions count in the new text. Anchor and caret are
  // passed as found, so a caret marked ahead of the anchor gives a backward selection.
  store.Select(has_anchor ? anchor : caret, caret);
}

// The inverse of Load: it rebuilds the text line by line and puts the marks back in, so a failed
// comparison shows text, caret and selection in one string.
QString Marked(const TMemoText& store) {
  QString text;
  for (int line = 0; line < store.LineCount(); ++line) {
    if (line > 0) text += QLatin1Char('\n');
    const QString& chars = store.Line(line);
    // Runs one past the last character, since a caret or anchor may stand at the end of a line,
    // and an empty line still has column 0.
    for (int column = 0; column <= chars.size(); ++column) {
      const TTextPos at{line, column};
      if (store.HasSelection() && store.Anchor() == at) text += '[';
      if (store.Caret() == at) text += '|';
      if (column < chars.size()) text += chars[column];
    }
  }
  return text;
}

TTextPos Pos(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  return {parts.value(0).toInt(), parts.value(1).toInt()};
}

// Runs one step: "type:T" types T a character at a time, "edit:T"
// replaces the selection by T at once, "move:L,C" and "extend:L,C" move
// the caret without and with the anchor, "drop:L,C" moves the selection,
// "lines:T" replaces the whole text by the lines of T at once, "bytes:B"
// by the script bytes B, "undo" and "redo"; returns what the store
// answered.
bool Step(TMemoText& store, const QString& step) {
  // Takes everything after the first colon, so the argument may itself contain colons; "undo" and
  // "redo" have none and leave it empty.
  const QString arg = step.section(QLatin1Char(':'), 1);
  if (step.startsWith(QLatin1String("type:"))) {
    bool changed = true;
    // Edit stands before the && so that the remaining characters are still typed after one was
    // refused; the result is true only if each of them changed the text.
    for (const QChar c : arg) changed = store.Edit(QString(c), true) && changed;
    return changed;
  }
  if (step.startsWith(QLatin1String("edit:"))) return store.Edit(arg, false);
  if (step.startsWith(QLatin1String("move:"))) {
    // Caret moves answer true whether or not the caret went anywhere, so for a row ending in one
    // the "changed" column says nothing about the store.
    store.MoveCaret(Pos(arg), false);
    return true;
  }
  if (step.startsWith(QLatin1String("extend:"))) {
    store.MoveCaret(Pos(arg), true);
    return true;
  }
  if (step.startsWith(QLatin1String("drop:"))) {
    return store.MoveSelection(Pos(arg));
  }
  if (step.startsWith(QLatin1String("lines:"))) {
    // Splitting an empty argument gives one empty string, so "lines:" hands over a single empty
    // line, not an empty vector.
    const QStringList lines = arg.split(QLatin1Char('\n'));
    return store.ReplaceLines(std::vector<QString>(lines.begin(), lines.end()));
  }
  if (step.startsWith(QLatin1String("bytes:"))) return store.ReplaceBytes(arg.toStdString());
  if (step == QLatin1String("undo")) return store.Undo();
  if (step == QLatin1String("redo")) return store.Redo();
  // Aborts the whole run, so that a misspelt step cannot pass for one that changed nothing.
  qFatal("unknown step %s", qPrintable(step));
}

}  // namespace

class TMemoTextTest : public QObject {
  Q_OBJECT
 private slots:
  void Steps_data();
  void Steps();
  void Changes_data();
  void Changes();
  void Offsets_data();
  void Offsets();
  void OffsetsFollowEdits();
  void WidestLine();
  void Words_data();
  void Words();
  void BytesAsLines_data();
  void BytesAsLines();
  void SetLinesAsSetText_data();
  void SetLinesAsSetText();
};

void TMemoTextTest::Steps_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("expected");
  // Whether the last step changed anything.
  QTest::addColumn<bool>("changed");
  // Most rows end in a step that changes something, so "changed" defaults to true and only the
  // refusals spell it out.
  const auto row = [](const char* name, const QString& text, const QStringList& steps,
                      const QString& expected, bool changed = true) {
    QTest::newRow(name) << text << steps << expected << changed;
  };
  row("typing", "|", {"type:abc"}, "abc|");
  row("typing is one undo step", "x|", {"type:abc", "undo"}, "x|");
  // Typing "ab", moving between the letters and typing "x" gives "ax|b"; undo takes back only the
  // "x", as the move closed the first run of typing.
  row("a caret move ends the step", "|", {"type:ab", "move:0,1", "type:x", "undo"}, "a|b");
  row("an edit ends the step", "|", {"type:ab", "edit:\n", "type:cd", "undo", "undo"}, "ab|");
  row("typed text after an edit is a step of its own", "|", {"edit:ab", "type:cd", "undo"}, "ab|");
  row("selection replaced across lines", "a[b\ncd\ne|f", {"edit:X"}, "aX|f");
  row("undo gives the selection back", "a[b\ncd\ne|f", {"edit:X", "undo"}, "a[b\ncd\ne|f");
  // The caret stands before the anchor here, so undo has to restore the direction of the selection
  // and not just its two ends.
  row("undo keeps which end the caret was", "a|b\ncd\ne[f", {"edit:X", "undo"}, "a|b\ncd\ne[f");
  row("redo leaves the caret after the text", "a[bc|d", {"edit:X\nY", "undo", "redo"}, "aX\nY|d");
  // Typing "b" after the undo discards the undone "a", so the redo finds nothing and answers
  // false.
  row("an edit drops the redo", "|", {"type:a", "undo", "type:b", "redo"}, "b|", false);
  row("nothing to undo", "ab|", {"undo"}, "ab|", false);
  row("an empty edit with nothing selected", "ab|", {"edit:"}, "ab|", false);
  row("an empty edit deletes the selection", "[ab|c", {"edit:"}, "|c");
  row("CR LF, CR and LF break lines", "|", {"edit:a\r\nb\rc\nd"}, "a\nb\nc\nd|");
  row("a break at the start of a line", "|ab", {"edit:\n"}, "\n|ab");
  row("a break at the end of the text", "ab|", {"edit:\n"}, "ab\n|");
  row("joining lines by deleting the break", "ab[\n|cd", {"edit:"}, "ab|cd");
  row("moves clamp to the text", "ab\ncd|", {"move:9,9"}, "ab\ncd|");
  row("moves clamp the column to the line", "ab\nc|d", {"move:0,7"}, "ab|\ncd");
  row("extend selects", "ab|cd", {"extend:0,4"}, "ab[cd|");
  row("undo of many steps in turn", "|", {"type:a", "edit:\n", "type:b", "undo", "undo", "undo"},
      "|");
  row("redo of many steps in turn", "|",
      {"type:a", "edit:\n", "type:b", "undo", "undo", "undo", "redo", "redo", "redo"}, "a\nb|");

  // A drop target counts in the text before the selection is taken out. Column 4 of "abcdef" lies
  // between "d" and "e"; with "ab" gone that place is column 2, giving "cdabef".
  row("drop later on the line", "[ab|cdef", {"drop:0,4"}, "cd[ab|ef");
  row("drop earlier on the line", "abcd[ef|", {"drop:0,1"}, "a[ef|bcd");
  row("drop on a later line", "x[ab|y\nz\n12", {"drop:2,1"}, "xy\nz\n1[ab|2");
  // Here taking out the selection also removes a line break: target {1,2} in "a\nbcd" becomes
  // {0,1} in the remaining "cd", between its two letters.
  row("drop of lines later on their last line", "[a\nb|cd", {"drop:1,2"}, "c[a\nb|d");
  row("drop of lines on a later line", "[a\nb|c\nde", {"drop:2,1"}, "c\nd[a\nb|e");
  row("drop of lines earlier", "xy\n[a\nb|c", {"drop:0,1"}, "x[a\nb|y\nc");
  row("drop inside the selection", "a[bcd|e", {"drop:0,2"}, "a[bcd|e", false);
  // Dropping on the edge of the selection would put the text back where it was, so it counts as no
  // change, like a drop inside it.
  row("drop at the selection's end", "a[bcd|e", {"drop:0,4"}, "a[bcd|e", false);
  row("drop with nothing selected", "ab|cd", {"drop:0,0"}, "ab|cd", false);
  row("a drop undone in one step", "x[ab|y\nz", {"drop:1,1", "undo"}, "x[ab|y\nz");
  // Undo gives the selection back, but redo leaves only a caret after the moved text, as it does
  // for other edits.
  row("a drop redone in one step", "x[ab|y\nz", {"drop:1,1", "undo", "redo"}, "xy\nzab|");

  row("typing undone and redone in one step", "x|", {"type:abc", "undo", "redo"}, "xabc|");
  row("typing redone, then undone again", "x|", {"type:ab", "undo", "redo", "undo"}, "x|");
  row("undo and redo across lines in turn", "a[b\nc|d",
      {"edit:X\nY", "type:z", "undo", "undo", "redo", "redo"}, "aX\nYz|d");
  row("the whole text replaced by lines", "a[b|c\nd", {"lines:x\n\ny"}, "x\n\ny|");
  row("lines undone give text and selection back", "a[b|c\nd", {"lines:x\ny", "undo"}, "a[b|c\nd");
  row("lines redone", "a[b|c\nd", {"lines:x\ny", "undo", "redo"}, "x\ny|");
  row("lines after lines undone in turn", "ab|", {"lines:x", "lines:y\nz", "undo", "undo"}, "ab|");
  row("typing after lines is a step of its own", "ab|", {"lines:x", "type:cd", "undo"}, "x|");
  // Replacing an empty text by one empty line changes nothing and answers false; over a non-empty
  // text the same step counts as an edit.
  row("no lines over an empty text", "|", {"lines:"}, "|", false);
  row("no lines over a text empty it", "ab\n|c", {"lines:"}, "|");
  row("lines drop the redo", "|", {"type:a", "undo", "lines:b", "redo"}, "b|", false);

  // The final CR LF opens an empty last line, and that is where the caret lands.
  row("the whole text replaced by bytes", "a[b|c", {"bytes:x\r\n\r\ny\r\n"}, "x\n\ny\n|");
  row("bytes undone", "a[b|c", {"bytes:x\r\ny", "undo"}, "a[b|c");
  row("bytes redone", "a[b|c", {"bytes:x\r\ny", "undo", "redo"}, "x\ny|");
  row("typing into bytes", "|", {"bytes:ab\r\ncd", "move:1,1", "type:X"}, "ab\ncX|d");
  row("typing into bytes undone", "|", {"bytes:ab\r\ncd", "move:1,1", "type:X", "undo"}, "ab\nc|d");
  // The selection covers "b\ncd\ne", so the edit has to join the first and third lines of a text
  // that came in as bytes.
  row("a selection across bytes deleted", "|",
      {"bytes:ab\r\ncd\r\nef", "move:0,1", "extend:2,1", "edit:"}, "a|f");
  row("bytes over bytes undone in turn", "q|", {"bytes:a\r\nb", "bytes:c", "undo", "undo"}, "q|");
  row("bytes with a lone break", "|", {"bytes:a\nb\rc"}, "a\nb\nc|");
  row("no bytes over an empty text", "|", {"bytes:"}, "|", false);
  row("a drop in bytes", "|", {"bytes:ab\r\ncd", "move:0,0", "extend:0,1", "drop:1,2"}, "b\ncd[a|");
}

void TMemoTextTest::Steps() {
  QFETCH(QString, text);
  QFETCH(QStringList, steps);
  QFETCH(QString, expected);
  QFETCH(bool, changed);
  TMemoText store;
  Load(store, text);
  bool last = true;
  // Only the answer of the last step is kept; earlier steps show their effect through the final
  // text.
  for (const QString& step : steps) last = Step(store, step);
  QCOMPARE(Marked(store), expected);
  QCOMPARE(last, changed);
}

void TMemoTextTest::Changes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("steps");
  // One "line,column:removed>inserted" for each change reported in the
  // last step.
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("typed") << "ab|" << QStringList{"type:c"} << QStringList{"0,2:>c"};
  QTest::newRow("replaced") << "a[b\nc|d" << QStringList{"edit:X"} << QStringList{"0,1:b\nc>X"};
  QTest::newRow("undone") << "a[b\nc|d" << QStringList{"edit:X", "undo"}
                          << QStringList{"0,1:X>b\nc"};
  QTest::newRow("redone") << "a[b|" << QStringList{"edit:X", "undo", "redo"}
                          << QStringList{"0,1:b>X"};
  // A drop is reported as one change spanning both places: "ab\ncd" becomes "\ncabd", so from
  // {0,0} "ab\nc" gives way to "\ncab", and the "d" after it is untouched.
  QTest::newRow("dropped") << "[ab|\ncd" << QStringList{"drop:1,1"}
                           << QStringList{"0,0:ab\nc>\ncab"};
  QTest::newRow("drop undone") << "[ab|\ncd" << QStringList{"drop:1,1", "undo"}
                               << QStringList{"0,0:\ncab>ab\nc"};
  // Moving backwards, the span starts at the target: "x\nab" as a whole is replaced by "abx\n".
  QTest::newRow("dropped earlier")
      << "x\n[ab|" << QStringList{"drop:0,0"} << QStringList{"0,0:x\nab>abx\n"};
  QTest::newRow("refused drop") << "[ab|" << QStringList{"drop:0,1"} << QStringList{};
}

void TMemoTextTest::Changes() {
  QFETCH(QString, text);
  QFETCH(QStringList, steps);
  QFETCH(QStringList, expected);
  TMemoText store;
  Load(store, text);
  QStringList reported;
  // Set after Load, so that loading the text is not among the reports.
  store.SetChangeListener([&reported](const TTextChange& change) {
    // The two texts go into one arg call, which fills both places at once; with separate calls a
    // "%4" inside the removed text would be taken for a placeholder.
    reported << QStringLiteral("%1,%2:%3>%4")
                    .arg(change.start.line)
                    .arg(change.start.column)
                    .arg(change.removed.toString(), change.inserted.toString());
  });
  for (const QString& step : steps) {
    // Emptied before each step, so the changes left at the end are those of the last step alone.
    reported.clear();
    Step(store, step);
  }
  QCOMPARE(reported, expected);
}

void TMemoTextTest::Offsets_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");
  QTest::newRow("start") << "ab\ncd" << 0 << 0 << 0;
  QTest::newRow("before a break") << "ab\ncd" << 2 << 0 << 2;
  QTest::newRow("after a break") << "ab\ncd" << 3 << 1 << 0;
  QTest::newRow("end") << "ab\ncd" << 5 << 1 << 2;
  QTest::newRow("empty lines") << "\n\n\n" << 2 << 2 << 0;
  QTest::newRow("empty text") << "" << 0 << 0 << 0;
}

void TMemoTextTest::Offsets() {
  QFETCH(QString, text);
  QFETCH(int, offset);
  QFETCH(int, line);
  QFETCH(int, column);
  TMemoText store;
  store.SetText(text);
  QCOMPARE(store.PosOf(offset), (TTextPos{line, column}));
  QCOMPARE(store.OffsetOf({line, column}), offset);
  QCOMPARE(store.CharacterCount(), static_cast<int>(text.size()));
  // Offsets out of the text fall to its ends.
  QCOMPARE(store.PosOf(-4), TTextPos{});
  QCOMPARE(store.PosOf(store.CharacterCount() + 7), store.End());
}

// Offsets counted before an edit must not be used after it.
void TMemoTextTest::OffsetsFollowEdits() {
  TMemoText store;
  store.SetText(QStringLiteral("a\nbb\nccc\ndddd"));
  // Lines of 1, 2 and 3 characters with their breaks come to 2 + 3 + 4 = 9. Asking before the edit
  // gives the store a chance to keep counts that the edit then makes stale.
  QCOMPARE(store.OffsetOf({3, 0}), 9);
  QCOMPARE(store.PosOf(9), (TTextPos{3, 0}));
  store.MoveCaret({1, 1}, false);
  store.Edit(QStringLiteral("X\nY\n"), false);
  QCOMPARE(store.Text(), QStringLiteral("a\nbX\nY\nb\nccc\ndddd"));
  // The four characters put in move the start of "dddd" from 9 to 13, and its line from 3 to 5.
  QCOMPARE(store.OffsetOf({5, 0}), 13);
  QCOMPARE(store.PosOf(13), (TTextPos{5, 0}));
  QCOMPARE(store.CharacterCount(), 17);
  store.Undo();
  QCOMPARE(store.PosOf(9), (TTextPos{3, 0}));
  QCOMPARE(store.CharacterCount(), 13);
  store.SetText(QStringLiteral("xyz"));
  // Offset 9 was valid in the old text; in "xyz" it lies past the end and falls to column 3.
  QCOMPARE(store.PosOf(9), (TTextPos{0, 3}));
  QCOMPARE(store.OffsetOf({0, 2}), 2);
}

void TMemoTextTest::WidestLine() {
  TMemoText store;
  QCOMPARE(store.WidestColumns(), 0);
  store.SetText(QStringLiteral("ab\n\tx\nabcdef"));
  // A tab runs to column 8, so "\tx" is the widest.
  QCOMPARE(store.WidestColumns(), 9);
  // Empties the widest line, so the width has to drop to the 6 columns of "abcdef" and return to 9
  // on undo. A maximum that only grew would fail here.
  store.MoveCaret({1, 0}, false);
  store.MoveCaret({1, 2}, true);
  store.Edit(QString(), false);
  QCOMPARE(store.WidestColumns(), 6);
  store.Undo();
  QCOMPARE(store.WidestColumns(), 9);
  store.MoveCaret({0, 0}, false);
  store.MoveCaret(store.End(), true);
  store.Edit(QStringLiteral("y"), false);
  QCOMPARE(store.WidestColumns(), 1);
}

void TMemoTextTest::Words_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("word_left");
  QTest::addColumn<QString>("word_right");
  QTest::addColumn<QString>("word_at");
  QTest::newRow("in a word") << "say he|llo"
                             << "say |hello"
                             << "say hello|"
                             << "say [hello|";
  // Punctuation is not part of the word beside it: the caret stops after "<", and the word taken
  // there is "<" alone.
  QTest::newRow("before a word") << "say |<src>"
                                 << "|say <src>"
                                 << "say <|src>"
                                 << "say [<|src>";
  // Moving left skips the blanks and the word before them, moving right stops where the next word
  // begins, and the word at the caret is the whole run of blanks.
  QTest::newRow("in blanks") << "a  | b"
                             << "|a   b"
                             << "a   |b"
                             << "a[   |b";
  // Moving right crosses the line break, while the word at the caret is the one before it and
  // stays on the line.
  QTest::newRow("at a line end") << "ab|\ncd"
                                 << "|ab\ncd"
                                 << "ab\n|cd"
                                 << "[ab|\ncd";
  QTest::newRow("at a line start") << "ab\n|cd"
                                   << "ab|\ncd"
                                   << "ab\ncd|"
                                   << "ab\n[cd|";
  // Start and end of the word coincide on an empty line, so nothing is selected and no anchor mark
  // appears.
  QTest::newRow("on an empty line") << "ab\n|\ncd"
                                    << "ab|\n\ncd"
                                    << "ab\n\n|cd"
                                    << "ab\n|\ncd";
  QTest::newRow("underscores in words") << "|i_helm x"
                                        << "|i_helm x"
                                        << "i_helm |x"
                                        << "[i_helm| x";
}

void TMemoTextTest::Words() {
  QFETCH(QString, text);
  QFETCH(QString, word_left);
  QFETCH(QString, word_right);
  QFETCH(QString, word_at);
  TMemoText store;
  Load(store, text);
  // Saved before the first move, so that all three lookups start from the marked caret and not
  // from where the last one left it.
  const TTextPos from = store.Caret();
  store.MoveCaret(store.WordLeft(from), false);
  QCOMPARE(Marked(store), word_left);
  store.MoveCaret(store.WordRight(from), false);
  QCOMPARE(Marked(store), word_right);
  const auto [start, end] = store.WordAt(from);
  store.Select(start, end);
  QCOMPARE(Marked(store), word_at);
}

void TMemoTextTest::BytesAsLines_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("kept");
  // "kept" tells whether the store still holds the bytes after ReplaceBytes. The rows kept have CR
  // LF as their only line break, or none; a lone CR or LF makes the store go over to lines.
  QTest::newRow("a script") << QByteArray("[ITEMDEF a]\r\n\tNAME=a b\r\n\r\n[EOF]\r\n") << true;
  QTest::newRow("no final break") << QByteArray("a\r\nbc") << true;
  QTest::newRow("one line") << QByteArray("abc") << true;
  QTest::newRow("breaks only") << QByteArray("\r\n\r\n") << true;
  QTest::newRow("code page") << QByteArray("\x80\xE9\x81\r\nq") << true;
  QTest::newRow("a lone LF") << QByteArray("a\nb\r\n") << false;
  QTest::newRow("a lone CR") << QByteArray("a\rb") << false;
}

// A text of kept bytes reads as the same text of lines does, and an edit
// turns it into lines.
void TMemoTextTest::BytesAsLines() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, kept);
  TMemoText by_bytes;
  by_bytes.ReplaceBytes(bytes.toStdString());
  TMemoText by_lines;
  // The reference store gets its lines from PreviewLines, so both stores start from the same bytes
  // and must agree in each reading below.
  by_lines.ReplaceLines(setarmour::ui::PreviewLines(bytes.toStdString()));
  QCOMPARE(by_bytes.Bytes() != nullptr, kept);
  QCOMPARE(by_bytes.LineCount(), by_lines.LineCount());
  for (int l = 0; l < by_lines.LineCount(); ++l) {
    QCOMPARE(by_bytes.LineSize(l), by_lines.LineSize(l));
    QCOMPARE(by_bytes.Line(l), by_lines.Line(l));
  }
  // The loop above read the lines one by one; dropping what was decoded checks that the text can
  // be read again afterwards.
  by_bytes.ForgetDecoded();
  QCOMPARE(by_bytes.DecodedLines(), std::size_t{0});
  QCOMPARE(by_bytes.Text(), by_lines.Text());
  QCOMPARE(by_bytes.TextOf({0, 1}, by_bytes.End()), by_lines.TextOf({0, 1}, by_lines.End()));
  QVERIFY(by_bytes.End() == by_lines.End());
  QCOMPARE(by_bytes.WidestColumns(), by_lines.WidestColumns());
  QCOMPARE(by_bytes.CharacterCount(), by_lines.CharacterCount());
  // An offset counts CR LF as one character although it takes two bytes: in "a\r\nbc" offset 4 is
  // the end of the text, while the byte at index 4 is the "c".
  QVERIFY(by_bytes.PosOf(4) == by_lines.PosOf(4));
  QVERIFY(by_bytes.WordRight({0, 0}) == by_lines.WordRight({0, 0}));
  by_bytes.MoveCaret({0, 1}, false);
  by_lines.MoveCaret({0, 1}, false);
  // The tab makes the widths worth comparing after the edit: "abc" becomes "a\tXbc", where the tab
  // runs to column 8 and the line grows from 3 to 11 columns.
  QVERIFY(by_bytes.Edit(QStringLiteral("\tX"), true));
  QVERIFY(by_lines.Edit(QStringLiteral("\tX"), true));
  QVERIFY(by_bytes.Bytes() == nullptr);
  QCOMPARE(by_bytes.Text(), by_lines.Text());
  QCOMPARE(by_bytes.WidestColumns(), by_lines.WidestColumns());
  QVERIFY(by_bytes.Undo());
  QVERIFY(by_lines.Undo());
  QCOMPARE(by_bytes.Text(), by_lines.Text());
}

void TMemoTextTest::SetLinesAsSetText_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  QTest::newRow("one line") << QStringLiteral("a");
  QTest::newRow("a tab and a final break") << QStringLiteral("a\n\tbc\n");
  QTest::newRow("breaks only") << QStringLiteral("\n\n");
}

// SetLines of a text's lines leaves the store as SetText of the text does.
void TMemoTextTest::SetLinesAsSetText() {
  QFETCH(QString, text);
  const QStringList split = text.split(QLatin1Char('\n'));
  TMemoText by_text;
  by_text.SetText(text);
  TMemoText by_lines;
  // Gives the store an undo step and a caret away from the start, so the checks below show that
  // SetLines clears both. ReplaceLines, in contrast, can be undone.
  by_lines.Edit(QStringLiteral("old"), true);
  by_lines.SetLines(std::vector<QString>(split.begin(), split.end()));
  QCOMPARE(by_lines.Text(), by_text.Text());
  QCOMPARE(by_lines.LineCount(), by_text.LineCount());
  QCOMPARE(by_lines.WidestColumns(), by_text.WidestColumns());
  QVERIFY(by_lines.Caret() == by_text.Caret());
  QVERIFY(!by_lines.CanUndo());
}

// The store needs no application object, so the tests run without one and without a display.
QTEST_APPLESS_MAIN(TMemoTextTest)
#include "memo_text_test.moc"
