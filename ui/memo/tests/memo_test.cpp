/*
 * Drives a TMemo with synthetic key, mouse, clipboard, input method and menu events, then compares
 * its text, selection, signals, scroll range and painted pixels with what is expected. The larger
 * tests are tables: a _data function fills the rows, and the test of the same name builds a fresh
 * memo for each row. Key steps go through Run and Type, so they take the memo's own event handling
 * and not a shortcut into its text. Places for the mouse and for pixel checks are worked out from
 * the caret rectangle and the font's metrics. The clipboard is the one state that outlives a test,
 * so a test that reads it fills it first.
 */
#include "memo/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "grid/StringGrid.h"
#include "text/Cp1252.h"

using setarmour::ui::TMemo;

namespace {

// Types `text` a character at a time, as the keyboard does.
void Type(QWidget* widget, const QString& text) {
  // One press and release is sent per UTF-16 unit, so a character outside the basic plane would
  // arrive as two halves. No Shift is sent for capitals; the event's text carries the case.
  for (const QChar c : text) {
    // Qt's key codes for ASCII letters and digits equal the upper-case character codes: 'a' (0x61)
    // becomes Key_A (0x41). Other characters, such as '|' or U+2192, go out as Key_unknown, and
    // the memo can tell them only by the event's text.
    const Qt::Key key = c.unicode() < 0x80 && c.isLetterOrNumber()
                            ? static_cast<Qt::Key>(c.toUpper().unicode())
                            : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
  }
}

// Runs steps on `memo`: "type:TEXT" types TEXT, anything else is a key
// sequence such as "Shift+Left" or "Ctrl+Z".
void Run(TMemo* memo, const QStringList& steps) {
  for (const QString& step : steps) {
    if (step.startsWith(QLatin1String("type:"))) {
      Type(memo, step.mid(5));
      continue;
    }
    // The step is read in Qt's portable spelling, hence names such as "PgDown" and "PgUp",
    // whatever the language of the desktop.
    const QKeySequence keys = QKeySequence::fromString(step);
    // An empty step has no key and "Ctrl+K, Ctrl+C" has two, so both fail here. The failure
    // returns from Run alone: later steps are skipped, but the calling test still goes on to its
    // own comparison.
    QVERIFY2(keys.count() == 1, qPrintable(step));
    const QKeyCombination combination = keys[0];
    QTest::keyClick(memo, combination.key(), combination.keyboardModifiers());
  }
}

// The memo's colours: its navy background, its yellow text, and the
// script language's colours of headers, triggers, keywords, <...>
// expressions and comments.
const QColor kNavy(0, 0, 128);
// The names are the values that the "ink" column of Paints_data may hold, besides "none". A new
// highlight colour needs an entry here before a row can expect it.
const std::array<std::pair<const char*, QColor>, 6> kInks = {{
    {"plain", QColor(255, 255, 0)},
    {"header", QColor(0, 255, 255)},
    {"trigger", QColor(144, 238, 144)},
    {"keyword", QColor(255, 255, 255)},
    {"expression", QColor(255, 184, 128)},
    {"comment", QColor(168, 184, 216)},
}};

// The ink that the strongest pixel of `box` is drawn in: antialiased
// glyphs blend their ink with the navy background, so the pixel lies on
// the way from navy to its ink. "none" when `box` holds only background.
QString InkIn(const QImage& image, const QRect& box) {
  const auto channels = [](const QColor& c) {
    return std::array<double, 3>{static_cast<double>(c.red()), static_cast<double>(c.green()),
                                 static_cast<double>(c.blue())};
  };
  const std::array<double, 3> navy = channels(kNavy);
  // Starting from navy itself makes "none" fall out of the sums: with no pixel off the background,
  // t is 0 for every ink below and each one is skipped.
  std::array<double, 3> strongest = navy;
  double most = 0;
  // Clipping keeps image.pixel() within the image. If nothing is left of the box, both loops run
  // zero times and the answer is "none".
  const QRect inside = box & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const std::array<double, 3> p = channels(QColor(image.pixel(x, y)));
      double off = 0;
      for (std::size_t i = 0; i < 3; ++i) off += (p[i] - navy[i]) * (p[i] - navy[i]);
      // Distances stay squared, since only their order matters. The pixel farthest from navy is
      // the least blended one, so it tells its ink best.
      if (off > most) {
        most = off;
        strongest = p;
      }
    }
  }
  QString best = QStringLiteral("none");
  double best_miss = 30 * 30;  // how far off the way from navy a pixel may lie
  for (const auto& [name, ink] : kInks) {
    const std::array<double, 3> to = channels(ink);
    double along = 0;
    double length = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      along += (strongest[i] - navy[i]) * (to[i] - navy[i]);
      length += (to[i] - navy[i]) * (to[i] - navy[i]);
    }
    // The pixel's place on the line from navy to this ink: 0 is navy, 1 the pure ink. For yellow,
    // a pixel (128, 128, 64) gives 73472 / 146434, about 0.50, which just passes the limit below.
    const double t = along / length;
    if (t < 0.5) continue;  // too faint to tell its ink
    double miss = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      // Capping t at 1 measures a pixel beyond the ink from the ink itself, not from a point past
      // it. White against the expression colour has t of about 1.13; capped, its miss is 71*71 +
      // 127*127 = 21170, far over the 900 allowed.
      const double on_way = navy[i] + std::min(t, 1.0) * (to[i] - navy[i]);
      miss += (strongest[i] - on_way) * (strongest[i] - on_way);
    }
    // Passing the t test is not enough to name an ink: pure cyan reaches t of about 0.56 on the
    // way to white, but misses that way by about 36100. On the way to the header colour its miss
    // is 0, so "header" wins.
    if (miss < best_miss) {
      best_miss = miss;
      best = QLatin1String(name);
    }
  }
  return best;
}

}  // namespace

// QtTest finds the tests through the meta-object, so each must stay a private slot. A slot named
// like a test with _data added is called first, and the test then runs once for each row it made.
class TMemoTest : public QObject {
  Q_OBJECT
 private slots:
  void Editing_data();
  void Editing();
  void RoundTrip_data();
  void RoundTrip();
  void SetTextClearsHistory();
  void Clipboard();
  void Refusals_data();
  void Refusals();
  void InputMethod();
  void Mouse();
  void ContextMenu();
  void HorizontalRangeFollowsWidestLine();
  void Paints_data();
  void Paints();
};

// Each case ends by typing "|" where the caret is, when the caret matters.
void TMemoTest::Editing_data() {
  QTest::addColumn<QString>("text");
  // Line and column count from zero and give the caret's place before the first step. The column
  // counts characters, not screen cells: in "\tb", column 1 is just after the tab.
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("expected");

  const auto row = [](const char* name, const QString& text, int line, int column,
                      const QStringList& steps, const QString& expected) {
    QTest::newRow(name) << text << line << column << steps << expected;
  };
  row("typing", "", 0, 0, {"type:say hi", "type:|"}, "say hi|");
  row("typing in a line", "sa hi", 0, 2, {"type:y", "type:|"}, "say| hi");
  row("Return splits", "abcd", 0, 2, {"Return", "type:|"}, "ab\n|cd");
  row("Enter splits", "abcd", 0, 2, {"Enter", "type:|"}, "ab\n|cd");
  row("Shift+Return is a new line", "abcd", 0, 2, {"Shift+Return", "type:|"}, "ab\n|cd");
  row("Backspace joins", "ab\ncd", 1, 0, {"Backspace", "type:|"}, "ab|cd");
  row("Backspace", "abc", 0, 2, {"Backspace", "type:|"}, "a|c");
  row("Backspace at the start", "ab", 0, 0, {"Backspace", "type:|"}, "|ab");
  row("Delete joins", "ab\ncd", 0, 2, {"Delete", "type:|"}, "ab|cd");
  row("Delete", "abc", 0, 1, {"Delete", "type:|"}, "a|c");
  row("Delete at the end", "ab", 0, 2, {"Delete", "type:|"}, "ab|");
  row("Tab types a tab", "x", 0, 0, {"Tab", "type:|"}, "\t|x");
  row("selection replaced", "hello world", 0, 0,
      {"Shift+Right", "Shift+Right", "Shift+Right", "Shift+Right", "Shift+Right", "type:bye",
       "type:|"},
      "bye| world");
  // From (0, 1) the selection grows to (1, 1) and then (1, 2), so it holds "b\ncd". X takes its
  // place, break included, and "ef" moves up to be the second line.
  row("selection across lines replaced", "ab\ncd\nef", 0, 1,
      {"Shift+Down", "Shift+Right", "type:X", "type:|"}, "aX|\nef");
  row("selection deleted", "ab\ncd", 0, 1, {"Shift+Down", "Delete", "type:|"}, "a|d");
  row("Backspace on a selection", "abcd", 0, 3, {"Shift+Home", "Backspace", "type:|"}, "|d");
  row("Ctrl+A", "a\nb\nc", 1, 0, {"Ctrl+A", "type:z", "type:|"}, "z|");
  row("Left ends a selection at its start", "abcd", 0, 1,
      {"Shift+Right", "Shift+Right", "Left", "type:|"}, "a|bcd");
  row("Home", "  abc", 0, 3, {"Home", "type:|"}, "|  abc");
  row("End", "abc\nd", 0, 1, {"End", "type:|"}, "abc|\nd");
  row("Ctrl+Home", "a\nb\nc", 2, 1, {"Ctrl+Home", "type:|"}, "|a\nb\nc");
  row("Ctrl+End", "a\nb\nc", 0, 0, {"Ctrl+End", "type:|"}, "a\nb\nc|");
  row("Right goes to the next line", "a\nb", 0, 1, {"Right", "type:|"}, "a\n|b");
  row("Left goes to the line before", "ab\nc", 1, 0, {"Left", "type:|"}, "ab|\nc");
  // The caret has to stop after "x" at column 1 on the way, yet the second Down returns to column
  // 4. The column aimed for must therefore outlast the short line.
  row("Down keeps the column across a short line", "abcdef\nx\nabcdef", 0, 4,
      {"Down", "Down", "type:|"}, "abcdef\nx\nabcd|ef");
  row("Up from the first line", "abc", 0, 2, {"Up", "type:|"}, "|abc");
  row("Down from the last line", "abc", 0, 1, {"Down", "type:|"}, "abc|");
  // Vertical moves go by screen columns, with tab stops every 8. After the tab the caret is at
  // character 1 but screen column 8, so Down lands after the eight digits.
  row("Down by columns past a tab", "\tb\n12345678c", 0, 1, {"Down", "type:|"}, "\tb\n12345678|c");
  // All three lines fit in the 200-pixel-high memo that Editing makes, so a page goes past the
  // last line and the caret stops at the end of the text, not in column 0 of "c".
  row("PageDown to the end", "a\nb\nc", 0, 0, {"PgDown", "type:|"}, "a\nb\nc|");
  row("PageUp to the start", "a\nb\nc", 2, 1, {"PgUp", "type:|"}, "|a\nb\nc");
  row("Ctrl+Right by word", "say <src.name> hi", 0, 0, {"Ctrl+Right", "type:|"},
      "say |<src.name> hi");
  row("Ctrl+Right to the next line", "ab\ncd", 0, 2, {"Ctrl+Right", "type:|"}, "ab\n|cd");
  row("Ctrl+Left by word", "say hello", 0, 8, {"Ctrl+Left", "type:|"}, "say |hello");
  row("Ctrl+Shift+Left selects a word", "say hello", 0, 9, {"Ctrl+Shift+Left", "type:x"}, "say x");

  // Characters typed in a row form one undo step. Return and caret moves close that step, as the
  // cases below show.
  row("typing undone in one step", "", 0, 0, {"type:abc", "Ctrl+Z"}, "");
  row("typing redone", "", 0, 0, {"type:abc", "Ctrl+Z", "Ctrl+Y"}, "abc");
  row("Ctrl+Shift+Z redoes", "", 0, 0, {"type:abc", "Ctrl+Z", "Ctrl+Shift+Z"}, "abc");
  row("Return ends a typing step", "", 0, 0, {"type:ab", "Return", "type:cd", "Ctrl+Z"}, "ab\n");
  row("each step undone in turn", "", 0, 0, {"type:ab", "Return", "type:cd", "Ctrl+Z", "Ctrl+Z"},
      "ab");
  // The text is "axb" before the undo. Only the x typed after the move goes; had the move not
  // closed the step, "ab" would go too.
  row("a caret move ends a typing step", "", 0, 0, {"type:ab", "Left", "type:x", "Ctrl+Z"}, "ab");
  row("undo puts the caret back", "ab", 0, 2, {"type:cd", "Ctrl+Z", "type:|"}, "ab|");
  row("undo brings a replaced selection back", "hello", 0, 0, {"Shift+End", "type:x", "Ctrl+Z"},
      "hello");
  row("undo of Backspace", "ab", 0, 2, {"Backspace", "Ctrl+Z"}, "ab");
  row("undo of a joined line", "ab\ncd", 1, 0, {"Backspace", "Ctrl+Z"}, "ab\ncd");
  row("undo of a split line", "abcd", 0, 2, {"Return", "Ctrl+Z"}, "abcd");
  row("undo with nothing to undo", "ab", 0, 0, {"Ctrl+Z"}, "ab");
  row("an edit drops what could be redone", "", 0, 0, {"type:a", "Ctrl+Z", "type:b", "Ctrl+Y"},
      "b");
  // Three steps are made: "a", the break and "b". Three undos lead back to "x" and three redos
  // forward again, so the order must hold both ways.
  row("undo all, redo all", "x", 0, 1,
      {"type:a", "Return", "type:b", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z", "Ctrl+Y", "Ctrl+Y", "Ctrl+Y"},
      "xa\nb");
}

void TMemoTest::Editing() {
  QFETCH(QString, text);
  QFETCH(int, line);
  QFETCH(int, column);
  QFETCH(QStringList, steps);
  QFETCH(QString, expected);
  TMemo memo(nullptr);
  memo.resize(300, 200);
  memo.SetText(text);
  // The caret is placed after SetText because line and column refer to the new text.
  memo.MoveCaretTo(line, column);
  Run(&memo, steps);
  QCOMPARE(memo.Text(), expected);
}

void TMemoTest::RoundTrip_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("lines");
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    // CR is left out because it is a line break and would come back as "\n", so the text could not
    // equal itself. LF stays in, which is why that row expects two lines.
    if (b != '\r') bytes.push_back(static_cast<char>(b));
  }
  const QString all = setarmour::ui::DecodeCp1252(bytes);
  QTest::newRow("empty") << ""
                         << "" << 1;
  // The line count is one more than the number of breaks: "" has 1 line, "\n" has 2, and "a\nb\n"
  // has 3 with the empty one at its end.
  QTest::newRow("one empty line") << "\n"
                                  << "\n"
                                  << 2;
  QTest::newRow("an empty line between") << "a\n\nb"
                                         << "a\n\nb" << 3;
  QTest::newRow("last line without a break") << "a\nb"
                                             << "a\nb" << 2;
  QTest::newRow("lines each with a break") << "a\nb\n"
                                           << "a\nb\n"
                                           << 3;
  QTest::newRow("blanks and tabs") << " \t x\t "
                                   << " \t x\t " << 1;
  QTest::newRow("no-break space") << "a\u00A0b"
                                  << "a\u00A0b" << 1;
  QTest::newRow("CR LF breaks a line") << "a\r\nb"
                                       << "a\nb" << 2;
  QTest::newRow("CR breaks a line") << "a\rb\r"
                                    << "a\nb\n"
                                    << 3;
  QTest::newRow("every Windows-1252 character but CR") << all << all << 2;
}

void TMemoTest::RoundTrip() {
  QFETCH(QString, text);
  QFETCH(QString, expected);
  QFETCH(int, lines);
  TMemo memo(nullptr);
  memo.SetText(text);
  QCOMPARE(memo.Text(), expected);
  QCOMPARE(memo.LineCount(), lines);
  // What Text() returns must be a fixed point. "a\rb\r" comes back as "a\nb\n", and setting that
  // again may change nothing more.
  memo.SetText(memo.Text());
  QCOMPARE(memo.Text(), expected);
}

void TMemoTest::SetTextClearsHistory() {
  TMemo memo(nullptr);
  Type(&memo, QStringLiteral("abc"));
  // Proves that there was something to undo; without it the check after SetText would pass even
  // for a memo that never keeps a history.
  QVERIFY(memo.IsUndoAvailable());
  memo.SetText(QStringLiteral("x\ny"));
  QVERIFY(!memo.IsUndoAvailable());
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("x\ny"));
}

void TMemoTest::Clipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  TMemo memo(nullptr);
  memo.SetText(QStringLiteral("one\n\ttwo\nthree\n"));
  QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("one\n\ttwo\nthree\n"));
  // Ctrl+A has left everything selected. Ctrl+End drops the selection and goes to the end, so the
  // paste appends; without it the paste would replace the text with an equal copy.
  QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("one\n\ttwo\nthree\none\n\ttwo\nthree\n"));
  // A paste of several lines is a single undo step, so one Ctrl+Z takes all of it away.
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("one\n\ttwo\nthree\n"));

  memo.MoveCaretTo(1, 1);
  QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
  // Down from past the tab, column 8, lands at the end of "three".
  QCOMPARE(clipboard->text(), QStringLiteral("two\nthree"));
  QCOMPARE(memo.Text(), QStringLiteral("one\n\t\n"));
  memo.MoveCaretTo(0, 0);
  QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("two\nthreeone\n\t\n"));
}

void TMemoTest::Refusals_data() {
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QString>("message");
  // Typed characters are judged one by one, so a and b stay and only the arrow is refused. The
  // message column holds a part of the expected message; empty means that no refusal may be
  // signalled.
  QTest::newRow("typed arrow") << false << "a\u2192b"
                               << "ab"
                               << "U+2192";
  QTest::newRow("typed euro") << false << "\u20AC"
                              << "\u20AC"
                              << "";
  // A paste is taken whole or not at all: one arrow keeps out the "a" and the line break before it
  // too, and gives a single refusal.
  QTest::newRow("pasted arrow") << true << "a\n\u2192b"
                                << ""
                                << "U+2192";
  QTest::newRow("pasted lines") << true << "a\n\u00E9"
                                << "a\n\u00E9"
                                << "";
}

void TMemoTest::Refusals() {
  QFETCH(bool, pasted);
  QFETCH(QString, input);
  QFETCH(QString, expected);
  QFETCH(QString, message);
  TMemo memo(nullptr);
  // The spy records only what is emitted after it is made, so it must exist before the input is
  // sent.
  QSignalSpy refused(&memo, &TMemo::Refused);
  if (pasted) {
    QGuiApplication::clipboard()->setText(input);
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  } else {
    Type(&memo, input);
  }
  QCOMPARE(memo.Text(), expected);
  if (message.isEmpty()) {
    QCOMPARE(refused.count(), 0);
  } else {
    // The count is checked first because a mismatch leaves the test, so front() below is not
    // called on an empty list.
    QCOMPARE(refused.count(), 1);
    QVERIFY2(refused.front().front().toString().contains(message),
             qPrintable(refused.front().front().toString()));
  }
}

void TMemoTest::InputMethod() {
  TMemo memo(nullptr);
  QSignalSpy refused(&memo, &TMemo::Refused);
  QInputMethodEvent accepted;
  // An input method delivers its text as one string with no key event, so this path needs its own
  // check that good text is taken and an arrow refused.
  accepted.setCommitString(QStringLiteral("\u00E9t\u00E9"));
  QCoreApplication::sendEvent(&memo, &accepted);
  QCOMPARE(memo.Text(), QStringLiteral("\u00E9t\u00E9"));
  QInputMethodEvent arrow;
  arrow.setCommitString(QStringLiteral("\u2192"));
  QCoreApplication::sendEvent(&memo, &arrow);
  QCOMPARE(memo.Text(), QStringLiteral("\u00E9t\u00E9"));
  QCOMPARE(refused.count(), 1);
  // Qt asks this of the widget to learn whether it takes input method text.
  QVERIFY(memo.inputMethodQuery(Qt::ImEnabled).toBool());
}

void TMemoTest::Mouse() {
  TMemo memo(nullptr);
  memo.resize(300, 120);
  memo.SetText(QStringLiteral("say hello\nsecond line"));
  const qreal column = QFontMetricsF(memo.font()).horizontalAdvance(QLatin1Char(' '));
  const int row = QFontMetrics(memo.font()).lineSpacing();
  QWidget* view = memo.viewport();
  // Where the text starts in the view: the caret's place at the start.
  memo.MoveCaretToStart();
  // The caret rectangle is in the memo's coordinates, while mouse events go to the viewport.
  // Taking off the viewport's position turns one into the other.
  const QPoint origin =
      memo.inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft() - view->pos();
  // Maps a column and line to a point half-way down the line. Column times width is right only
  // while each character is as wide as a blank, so the test relies on a fixed-width font.
  const auto at = [&](qreal c, int line) {
    return origin + QPoint(static_cast<int>(c * column), line * row + row / 2);
  };
  // Column 5.5 is inside the "e" of "hello", which covers columns 4 to 8. The double click selects
  // the whole word, and typing replaces it.
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at(5.5, 0));
  Type(&memo, QStringLiteral("bye"));
  QCOMPARE(memo.Text(), QStringLiteral("say bye\nsecond line"));

  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at(1, 1));
  // The move is built by hand so that it carries the left button as held down. The button that
  // caused the event is NoButton, because a move presses or releases none.
  QMouseEvent drag(QEvent::MouseMove, at(4, 1), view->mapToGlobal(at(4, 1)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &drag);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at(4, 1));
  QCOMPARE(memo.SelectedText(), QStringLiteral("eco"));
  // Column 20 is past the end of "say bye", so the caret goes to that line's end. The anchor stays
  // at (1, 1) from the drag, which leaves the break and "s" selected.
  QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at(20, 0));
  QCOMPARE(memo.SelectedText(), QStringLiteral("\ns"));
}

void TMemoTest::ContextMenu() {
  // Paste is expected to be enabled in the menu, so the clipboard must hold text. The "x" also
  // shows later that Cut really replaced it.
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  TMemo memo(nullptr);
  memo.resize(300, 120);
  memo.show();
  memo.SetText(QStringLiteral("say hi"));
  memo.SelectAll();
  QStringList shown;
  // The menu runs its own event loop: read it and pick Cut from there.
  QTimer::singleShot(0, &memo, [&shown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // With no menu open, shown stays empty and the comparison of the entries fails.
    if (menu == nullptr) return;
    QAction* cut = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      shown << action->text() + (action->isEnabled() ? "" : " (off)");
      if (action->text() == QStringLiteral("Cu&t")) cut = action;
    }
    if (cut != nullptr) cut->trigger();
    // Triggering the action from code does not close the menu, so it is closed here to end its
    // event loop and let the test go on.
    menu->close();
  });
  const QPoint at(10, 10);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(memo.viewport(), &event);
  QCOMPARE(shown, QStringList({"&Undo (off)", "&Redo (off)", "Cu&t", "&Copy", "&Paste", "Delete",
                               "Select All"}));
  QCOMPARE(memo.Text(), QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("say hi"));
}

void TMemoTest::HorizontalRangeFollowsWidestLine() {
  TMemo memo(nullptr);
  memo.resize(200, 100);
  memo.SetText(QStringLiteral("short\n") + QString(500, QLatin1Char('x')));
  QScrollBar* bar = memo.horizontalScrollBar();
  const int wide = bar->maximum();
  QVERIFY(wide > 0);
  memo.MoveCaretTo(0, 5);
  // The first line grows to 105 characters, still far short of the 500 in the second, so the range
  // must not move.
  Type(&memo, QString(100, QLatin1Char('y')));
  QCOMPARE(bar->maximum(), wide);
  memo.MoveCaretTo(1, 0);
  QTest::keyClick(&memo, Qt::Key_End, Qt::ShiftModifier);
  // Without the 500 characters the 105-character line is the widest. It still does not fit in 200
  // pixels, so the range shrinks but stays above zero.
  QTest::keyClick(&memo, Qt::Key_Delete);
  QVERIFY(bar->maximum() > 0);
  QVERIFY(bar->maximum() < wide);
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(bar->maximum(), wide);
  QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_Delete);
  QCOMPARE(bar->maximum(), 0);
}

// Which text of a highlighted memo is drawn in which colour, on navy.
void TMemoTest::Paints_data() {
  QTest::addColumn<int>("line");
  // Both columns are inclusive. In "IF <src.dex>" the keyword is 0 to 1, the blank 2 and the
  // expression 3 to 11.
  QTest::addColumn<int>("first");  // column
  QTest::addColumn<int>("last");
  QTest::addColumn<QString>("ink");
  QTest::newRow("section header") << 0 << 0 << 15 << "header";
  QTest::newRow("trigger") << 1 << 0 << 8 << "trigger";
  QTest::newRow("statement keyword") << 2 << 0 << 1 << "keyword";
  QTest::newRow("blank between") << 2 << 2 << 2 << "none";
  QTest::newRow("expression") << 2 << 3 << 11 << "expression";
  QTest::newRow("plain words") << 3 << 0 << 5 << "plain";
  QTest::newRow("comment") << 3 << 7 << 14 << "comment";
  // The trigger line has 9 characters, so columns 10 to 20 must show bare background.
  QTest::newRow("past the line's end") << 1 << 10 << 20 << "none";
}

void TMemoTest::Paints() {
  QFETCH(int, line);
  QFETCH(int, first);
  QFETCH(int, last);
  QFETCH(QString, ink);
  TMemo memo(nullptr);
  memo.resize(400, 200);
  memo.SetHighlighted(true);
  memo.SetText(QStringLiteral("[ITEMDEF i_helm]\nON=@Equip\nIF <src.dex>\nsay hi // greet\n"));
  // The caret stands at the start of the text: the top-left of column 0.
  const QPoint origin =
      memo.inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft() - memo.viewport()->pos();
  const qreal column = QFontMetricsF(memo.font()).horizontalAdvance(QLatin1Char(' '));
  const int row = QFontMetrics(memo.font()).lineSpacing();
  const QImage image = memo.viewport()->grab().toImage();
  // InkIn measures every pixel from navy, so the background is checked first, at a corner that the
  // text does not reach.
  QCOMPARE(QColor(image.pixel(image.width() - 2, image.height() - 2)), kNavy);
  // Inside the columns' boxes, a pixel short of each edge, so that a
  // neighbour's overhang does not count.
  const QRect box(
      QPoint(origin.x() + static_cast<int>(first * column) + 1, origin.y() + line * row + 1),
      QPoint(origin.x() + static_cast<int>((last + 1) * column) - 2,
             origin.y() + (line + 1) * row - 2));
  QCOMPARE(InkIn(image, box), ink);
}

// The macro makes the application object that widgets and the clipboard need, then runs the tests.
// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TMemoTest)
#include "memo_test.moc"
