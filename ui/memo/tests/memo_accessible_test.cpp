/*
 * Drives a memo through Qt's accessibility interfaces, as a screen reader would, and checks the
 * result both there and in the memo itself. Positions are single offsets into the whole text, a
 * line break counting as one character, while the memo's own calls take line and column. Most
 * tests ask the interface questions or edit through it. The event test goes the other way: keys
 * are sent to the memo, a listener writes down each notification of interest as text, and the list
 * is compared in order. That listener and its target list are global, so they are set and cleared
 * around each recording.
 */
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "memo/Memo.h"
#include "memo/MemoAccessible.h"

using setarmour::ui::TMemo;

namespace {

// What assistive technology was told, one line per event.
QStringList* g_told = nullptr;

// Each event type has its own Qt class, so the type decides the cast. The details are copied into
// a string at once and no pointer to the event is kept.
void Record(QAccessibleEvent* event) {
  // Null means nobody is recording, and the event is dropped.
  if (g_told == nullptr) return;
  switch (event->type()) {
    case QAccessible::TextInserted: {
      auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
      *g_told << QStringLiteral("insert %1 %2").arg(e->changePosition()).arg(e->textInserted());
      break;
    }
    case QAccessible::TextRemoved: {
      auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
      *g_told << QStringLiteral("remove %1 %2").arg(e->changePosition()).arg(e->textRemoved());
      break;
    }
    // The two texts go in by one arg() call, which replaces both markers in a single pass, so a
    // percent sign in the removed text is not taken for a marker.
    case QAccessible::TextUpdated: {
      auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
      *g_told << QStringLiteral("update %1 %2>%3")
                     .arg(e->changePosition())
                     .arg(e->textRemoved(), e->textInserted());
      break;
    }
    case QAccessible::TextCaretMoved: {
      auto* e = static_cast<QAccessibleTextCursorEvent*>(event);
      *g_told << QStringLiteral("caret %1").arg(e->cursorPosition());
      break;
    }
    case QAccessible::TextSelectionChanged: {
      auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
      *g_told << QStringLiteral("selection %1 %2").arg(e->selectionStart()).arg(e->selectionEnd());
      break;
    }
    // Other kinds of event are left out, so the expected lists need not name them.
    default:
      break;
  }
}

// Runs steps: "type:TEXT" types TEXT, anything else is a key sequence.
void Run(TMemo* memo, const QStringList& steps) {
  for (const QString& step : steps) {
    if (step.startsWith(QLatin1String("type:"))) {
      // Skips the five characters of "type:". The rest is sent one character at a time, so each is
      // an edit with events of its own.
      for (const QChar c : step.mid(5)) {
        // The key code is unknown on purpose: the memo has only the text to go by, as for a
        // character without a key of its own.
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
      continue;
    }
    // Only the first key combination of a sequence is used, so a step is one combination;
    // "Shift+Down" becomes the Down key with Shift held.
    const QKeyCombination keys = QKeySequence::fromString(step)[0];
    QTest::keyClick(memo, keys.key(), keys.keyboardModifiers());
  }
}

// Null when the memo has no accessible interface or that interface offers no text; callers check
// before use. Qt keeps the interface, so callers must not delete it.
QAccessibleTextInterface* TextOf(TMemo& memo) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&memo);
  return face != nullptr ? face->textInterface() : nullptr;
}

}  // namespace

class TMemoAccessibleTest : public QObject {
  Q_OBJECT
 private slots:
  void Interface();
  void CaretAndSelection();
  void Boundaries_data();
  void Boundaries();
  void Editing();
  void Geometry();
  void Events_data();
  void Events();
};

void TMemoAccessibleTest::Interface() {
  TMemo memo(nullptr);
  memo.setAccessibleName(QStringLiteral("ON=@Equip"));
  memo.SetText(QStringLiteral("say hi\nbye"));
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&memo);
  QVERIFY(face != nullptr);
  QCOMPARE(face->role(), QAccessible::EditableText);
  QVERIFY(face->state().editable);
  QVERIFY(face->state().multiLine);
  QVERIFY(face->state().focusable);
  QCOMPARE(face->text(QAccessible::Name), QStringLiteral("ON=@Equip"));
  QCOMPARE(face->text(QAccessible::Value), QStringLiteral("say hi\nbye"));
  QVERIFY(face->editableTextInterface() != nullptr);
  QAccessibleTextInterface* text = face->textInterface();
  QVERIFY(text != nullptr);
  // Six characters, the line break and three more.
  QCOMPARE(text->characterCount(), 10);
  QCOMPARE(text->text(0, 10), QStringLiteral("say hi\nbye"));
  // The end is exclusive: offsets 4 to 7 are "h", "i", the break and "b".
  QCOMPARE(text->text(4, 8), QStringLiteral("hi\nb"));
  // Ends outside the text are clamped to it.
  QCOMPARE(text->text(-3, 99), QStringLiteral("say hi\nbye"));
  // A reversed range gives nothing here, whereas setSelection and deleteText accept their ends in
  // either order.
  QCOMPARE(text->text(5, 2), QString());
}

void TMemoAccessibleTest::CaretAndSelection() {
  TMemo memo(nullptr);
  memo.SetText(QStringLiteral("ab\ncd"));
  QAccessibleTextInterface* text = TextOf(memo);
  QVERIFY(text != nullptr);
  memo.MoveCaretTo(1, 1);
  QCOMPARE(text->cursorPosition(), 4);
  QCOMPARE(text->selectionCount(), 0);
  // Started at -1 to show that the call writes zeros when nothing is selected.
  int start = -1;
  int end = -1;
  text->selection(0, &start, &end);
  QCOMPARE(start, 0);
  QCOMPARE(end, 0);

  text->setCursorPosition(2);
  // Typing a mark shows where the caret really is, not just what the interface reports.
  memo.Insert(QStringLiteral("|"));
  QCOMPARE(memo.Text(), QStringLiteral("ab|\ncd"));

  // The text is now "ab|\ncd", so 1 to 5 runs from "b" across the break to "c". The caret goes to
  // the second offset given.
  text->setSelection(0, 1, 5);
  QCOMPARE(memo.SelectedText(), QStringLiteral("b|\nc"));
  QCOMPARE(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  QCOMPARE(start, 1);
  QCOMPARE(end, 5);
  QCOMPARE(text->cursorPosition(), 5);
  // Selected backwards, the caret is at the start.
  text->setSelection(0, 5, 1);
  QCOMPARE(text->cursorPosition(), 1);
  text->selection(0, &start, &end);
  QCOMPARE(start, 1);
  QCOMPARE(end, 5);
  // Drops the selection but neither the text nor the caret's place.
  text->removeSelection(0);
  QCOMPARE(text->selectionCount(), 0);
  QCOMPARE(text->cursorPosition(), 1);
  // The end is clamped to the text's six characters, so everything is selected.
  text->addSelection(0, 99);
  QCOMPARE(memo.SelectedText(), memo.Text());
}

void TMemoAccessibleTest::Boundaries_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("boundary");
  // -1 before, 0 at, 1 after the offset.
  QTest::addColumn<int>("where");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("end");
  // Offsets: a0 b1 \n2 c3 d4 \n5 \n6 e7 f8, nine characters.
  const QString text = QStringLiteral("ab\ncd\n\nef");
  // The boundary column holds plain ints; Boundaries() casts them back to the enumeration.
  const int chars = QAccessible::CharBoundary;
  const int lines = QAccessible::LineBoundary;
  const auto row = [&](const char* name, int offset, int boundary, int where,
                       const QString& expected, int start, int end) {
    QTest::newRow(name) << text << offset << boundary << where << expected << start << end;
  };
  row("character at the start", 0, chars, 0, "a", 0, 1);
  row("a line break is a character", 2, chars, 0, "\n", 2, 3);
  // Offset 9 is a valid caret place but holds no character. "Nothing found" is an empty string
  // with both ends at -1.
  row("no character at the end", 9, chars, 0, "", -1, -1);
  row("character before a line start", 3, chars, -1, "\n", 2, 3);
  row("no character before the start", 0, chars, -1, "", -1, -1);
  row("character before the end", 9, chars, -1, "f", 8, 9);
  row("character after", 1, chars, 1, "\n", 2, 3);
  row("no character after the last", 8, chars, 1, "", -1, -1);
  // A line's range takes in its break, so "ab" ends at 3, where the next line starts.
  row("line with its break", 1, lines, 0, "ab\n", 0, 3);
  row("line at its break", 2, lines, 0, "ab\n", 0, 3);
  row("line at its start", 3, lines, 0, "cd\n", 3, 6);
  // The break at 6 is all there is of the empty line.
  row("empty line", 6, lines, 0, "\n", 6, 7);
  // Unlike the character query, a line query at the very end still finds the last line.
  row("last line at the end", 9, lines, 0, "ef", 7, 9);
  row("line before", 4, lines, -1, "ab\n", 0, 3);
  row("no line before the first", 1, lines, -1, "", -1, -1);
  row("line after", 4, lines, 1, "\n", 6, 7);
  row("no line after the last", 8, lines, 1, "", -1, -1);
  row("paragraphs are lines", 7, QAccessible::ParagraphBoundary, 0, "ef", 7, 9);
  row("word", 4, QAccessible::WordBoundary, 0, "cd", 3, 5);
  row("whole text", 4, QAccessible::NoBoundary, 0, text, 0, 9);
  // Only -1 stands for the end; an offset beyond it is not clamped and finds nothing.
  row("offset past the end", 10, lines, 0, "", -1, -1);
  row("offset -1 is the end", -1, lines, 0, "ef", 7, 9);
  row("offset -1 has a character before", -1, chars, -1, "f", 8, 9);
  // Offsets: "say <src> hi" 0 to 12, its break 12, "It is. Done!" 13 to
  // 25.
  const QString script = QStringLiteral("say <src> hi\nIt is. Done!");
  const int words = QAccessible::WordBoundary;
  const int sentences = QAccessible::SentenceBoundary;
  const auto in_script = [&](const char* name, int offset, int boundary, int where,
                             const QString& expected, int start, int end) {
    QTest::newRow(name) << script << offset << boundary << where << expected << start << end;
  };
  in_script("word", 6, words, 0, "src", 5, 8);
  // Words are pieces that cover the whole text: blanks, punctuation and line breaks count as
  // pieces too, which is why the neighbours of "src" are "<" and ">".
  in_script("blanks between words", 3, words, 0, " ", 3, 4);
  in_script("piece before a word", 6, words, -1, "<", 4, 5);
  in_script("piece after a word", 6, words, 1, ">", 8, 9);
  in_script("a line break ends a word", 11, words, 1, "\n", 12, 13);
  in_script("piece before a line", 14, words, -1, "\n", 12, 13);
  in_script("no word before the start", 2, words, -1, "", -1, -1);
  in_script("no word at the end", 25, words, 0, "", -1, -1);
  in_script("last piece before the end", 25, words, -1, "!", 24, 25);
  // A sentence keeps the blank after it, so the next starts right at 20.
  in_script("sentence", 14, sentences, 0, "It is. ", 13, 20);
  in_script("sentence after", 14, sentences, 1, "Done!", 20, 25);
  in_script("sentence before", 22, sentences, -1, "It is. ", 13, 20);
  in_script("no sentence after the last", 22, sentences, 1, "", -1, -1);
  // A sentence stops before the line break, at 12, where a line would take it in and end at 13.
  in_script("a line is a sentence", 2, sentences, 0, "say <src> hi", 0, 12);
  QTest::newRow("empty memo") << QString() << 0 << lines << 0 << QString() << -1 << -1;
  // Offsets count UTF-16 units. The emoji takes two, so one character spans 1 to 3 and must not be
  // split.
  QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600b") << 1 << chars << 0
                                  << "\U0001F600" << 1 << 3;
}

void TMemoAccessibleTest::Boundaries() {
  QFETCH(QString, text);
  QFETCH(int, offset);
  QFETCH(int, boundary);
  QFETCH(int, where);
  QFETCH(QString, expected);
  QFETCH(int, start);
  QFETCH(int, end);
  TMemo memo(nullptr);
  memo.SetText(text);
  QAccessibleTextInterface* face = TextOf(memo);
  QVERIFY(face != nullptr);
  const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
  // No row expects -2, so a call that leaves its outputs unwritten fails; -1 would pass for
  // "nothing found".
  int from = -2;
  int to = -2;
  // The sign of `where` picks which of the three queries is asked.
  const QString found = where < 0   ? face->textBeforeOffset(offset, type, &from, &to)
                        : where > 0 ? face->textAfterOffset(offset, type, &from, &to)
                                    : face->textAtOffset(offset, type, &from, &to);
  QCOMPARE(found, expected);
  QCOMPARE(from, start);
  QCOMPARE(to, end);
}

void TMemoAccessibleTest::Editing() {
  TMemo memo(nullptr);
  memo.SetText(QStringLiteral("ab\ncd"));
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&memo);
  QVERIFY(face != nullptr);
  QAccessibleEditableTextInterface* edit = face->editableTextInterface();
  QVERIFY(edit != nullptr);
  QSignalSpy refused(&memo, &TMemo::Refused);

  edit->insertText(3, QStringLiteral("X\n"));
  QCOMPARE(memo.Text(), QStringLiteral("ab\nX\ncd"));
  // The caret ends up behind the two inserted characters, 3 + 2.
  QCOMPARE(face->textInterface()->cursorPosition(), 5);
  // Ends given backwards: offsets 1 to 3, "b", the break and "X", are removed.
  edit->deleteText(4, 1);
  QCOMPARE(memo.Text(), QStringLiteral("a\ncd"));
  edit->replaceText(2, 4, QStringLiteral("\u00E9t\u00E9"));
  QCOMPARE(memo.Text(), QStringLiteral("a\n\u00E9t\u00E9"));
  QCOMPARE(refused.count(), 0);

  // Characters Windows-1252 cannot hold are refused as typed ones are.
  edit->insertText(0, QStringLiteral("\u2192"));
  // Refused as a whole: the "x" does not go in, and the character to be replaced stays.
  edit->replaceText(0, 1, QStringLiteral("x\u2192"));
  QCOMPARE(memo.Text(), QStringLiteral("a\n\u00E9t\u00E9"));
  QCOMPARE(refused.count(), 2);

  // Each edit is an undo step of its own.
  memo.Undo();
  // A single undo takes back the last successful replacement, so the refused edits left no steps
  // behind.
  QCOMPARE(memo.Text(), QStringLiteral("a\ncd"));
  // The deletion is undone here and the insertion by the next call.
  memo.Undo();
  memo.Undo();
  QCOMPARE(memo.Text(), QStringLiteral("ab\ncd"));
}

void TMemoAccessibleTest::Geometry() {
  TMemo memo(nullptr);
  memo.resize(300, 120);
  memo.SetText(QStringLiteral("a\tbc\nxyz"));
  QAccessibleTextInterface* text = TextOf(memo);
  QVERIFY(text != nullptr);
  // Rectangles are in screen coordinates. QRect::right() and bottom() name the last pixel inside,
  // so neighbours meet at + 1 in the checks below.
  const QRect a = text->characterRect(0);
  const QRect tab = text->characterRect(1);
  const QRect b = text->characterRect(2);
  const QRect x = text->characterRect(5);
  QVERIFY(!a.isEmpty());
  // The tab runs from column 1 to column 8.
  QCOMPARE(tab.left(), a.right() + 1);
  // Widths are rounded to whole pixels, so each of the seven columns may be off by one.
  QVERIFY(qAbs(tab.width() - 7 * a.width()) <= 7);
  QCOMPARE(b.left(), tab.right() + 1);
  QCOMPARE(x.left(), a.left());
  QCOMPARE(x.top(), a.bottom() + 1);
  // The break at offset 4 is left out; the tab at 1 is in, to show that its wide box still maps to
  // one character.
  for (const int offset : {0, 1, 2, 3, 5, 7}) {
    const QRect box = text->characterRect(offset);
    // A quarter into the box lies nearer the character's start than its end.
    const QPoint inside(box.left() + box.width() / 4, box.center().y());
    QCOMPARE(text->offsetAtPoint(inside), offset);
  }
  // Five pixels left of the view there is no text to hit.
  QCOMPARE(text->offsetAtPoint(memo.viewport()->mapToGlobal(QPoint(-5, 5))), -1);
  QCOMPARE(text->characterRect(99), QRect());

  QString lines;
  for (int i = 0; i < 200; ++i) lines += QStringLiteral("line\n");
  memo.SetText(lines);
  text->scrollToSubstring(150 * 5, 150 * 5 + 4);
  const QRect shown = text->characterRect(150 * 5);
  QVERIFY(memo.viewport()->rect().contains(memo.viewport()->mapFromGlobal(shown.center())));
  // Scrolling brings the text into view without moving the caret.
  QCOMPARE(text->cursorPosition(), 0);
}

// Expected entries use the strings Record() writes, in the order the events arrive: the text
// change first, then the caret, then the selection.
void TMemoAccessibleTest::Events_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("typing") << "ab" << 0 << 2 << QStringList{"type:x"}
                          << QStringList{"insert 2 x", "caret 3"};
  QTest::newRow("Backspace") << "ab" << 0 << 2 << QStringList{"Backspace"}
                             << QStringList{"remove 1 b", "caret 1"};
  // From offset 1, the same column one line down is offset 4.
  QTest::newRow("selecting") << "ab\ncd" << 0 << 1 << QStringList{"Shift+Down"}
                             << QStringList{"caret 4", "selection 1 4"};
  // Replacing a selection is one update, not a removal and an insertion. The selection that is
  // gone is then reported as empty at the caret, 2 to 2.
  QTest::newRow("typing over a selection")
      << "ab\ncd" << 0 << 1 << QStringList{"Shift+Down", "type:X"}
      << QStringList{"caret 4", "selection 1 4", "update 1 b\nc>X", "caret 2", "selection 2 2"};
  // Undo is told as the opposite edit: what was inserted at 2 is removed there.
  QTest::newRow("undo") << "ab" << 0 << 2 << QStringList{"type:x", "Ctrl+Z"}
                        << QStringList{"insert 2 x", "caret 3", "remove 2 x", "caret 2"};
  QTest::newRow("caret moves") << "ab\ncd" << 0 << 0 << QStringList{"Down", "End"}
                               << QStringList{"caret 3", "caret 5"};
}

void TMemoAccessibleTest::Events() {
  QFETCH(QString, text);
  QFETCH(int, line);
  QFETCH(int, column);
  QFETCH(QStringList, steps);
  QFETCH(QStringList, expected);
  TMemo memo(nullptr);
  memo.resize(300, 120);
  memo.SetText(text);
  // The text and caret are set before the listener is installed, so this preparation leaves no
  // entries.
  memo.MoveCaretTo(line, column);
  QStringList told;
  setarmour::ui::SetMemoAccessibleListener(&Record);
  // Points at a local list, so it must be reset before this function returns.
  g_told = &told;
  Run(&memo, steps);
  // A new text replaces the whole of the old one.
  const QString old = memo.Text();
  memo.SetText(QStringLiteral("new"));
  // Recording stops before the comparison, because a failing QCOMPARE returns at once and would
  // leave the global pointer on a dead list.
  g_told = nullptr;
  setarmour::ui::SetMemoAccessibleListener(nullptr);
  // The old text is what the steps left, not the row's: after "typing" the entry is "update 0
  // abx>new". No caret or selection event is expected after it.
  expected << QStringLiteral("update 0 %1>new").arg(old);
  QCOMPARE(told, expected);
}

// The main function made here creates the application object that widgets need before any memo is
// built.
QTEST_MAIN(TMemoAccessibleTest)
#include "memo_accessible_test.moc"
