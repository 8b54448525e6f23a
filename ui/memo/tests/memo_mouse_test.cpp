#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "memo/Memo.h"

using setarmour::ui::TMemo;

namespace {

// Places in a memo's view by column and line; made while the memo's caret
// is at the start of its text, in view.
class TGrid {
 public:
  explicit TGrid(TMemo& memo)
      : origin_(memo.inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft() -
                memo.viewport()->pos()),
        column_(QFontMetricsF(memo.font()).horizontalAdvance(QLatin1Char(' '))),
        row_(QFontMetrics(memo.font()).lineSpacing()) {}
  // The middle of row `line`, a quarter into column `column`.
  [[nodiscard]] QPoint At(qreal column, int line) const {
    return origin_ + QPoint(static_cast<int>((column + 0.25) * column_), line * row_ + row_ / 2);
  }
  // The middle of row `line`, between columns `column` - 1 and `column`.
  [[nodiscard]] QPoint Between(int column, int line) const {
    return origin_ + QPoint(static_cast<int>(column * column_), line * row_ + row_ / 2);
  }
  [[nodiscard]] int Row() const { return row_; }
  [[nodiscard]] qreal Column() const { return column_; }

 private:
  QPoint origin_;
  qreal column_;
  int row_;
};

// Gives `memo` the size `size` and the text `text`, its caret at the start
// and in view, as TGrid wants it.
void Fill(TMemo& memo, const QString& text, QSize size = QSize(300, 120)) {
  memo.resize(size);
  memo.SetText(text);
  memo.MoveCaretToStart();
}

// A window for dragging text out of a memo: the memo, and a line edit
// beside it to drop on. Shown; the test waits for it to be exposed.
struct TDragWindow {
  QWidget window;
  TMemo memo{&window};
  QLineEdit edit{&window};

  TDragWindow() {
    window.resize(500, 150);
    memo.setGeometry(0, 0, 300, 120);
    edit.setGeometry(320, 10, 150, 25);
    window.show();
  }
};

void Move(QWidget* view, const QPoint& to, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, buttons, modifiers);
  QCoreApplication::sendEvent(view, &move);
}

// The memo's view painted without a caret.
QImage Picture(TMemo& memo) { return memo.viewport()->grab().toImage(); }

}  // namespace

class TMemoMouseTest : public QObject {
  Q_OBJECT
 private slots:
  void TripleClickSelectsTheLine();
  void DragsExtendByTheUnitClicked_data();
  void DragsExtendByTheUnitClicked();
  void DraggingPastTheEdgeScrolls();
  void PrimarySelection();
  void ComposedTextShownAtTheCaret();
  void ClickOnTheSelectionPlacesTheCaret();
  void DroppedText_data();
  void DroppedText();
  void DraggingSelectedText_data();
  void DraggingSelectedText();
  void TextReplacedDuringADrag();
};

void TMemoMouseTest::TripleClickSelectsTheLine() {
  TMemo memo(nullptr);
  Fill(memo, QStringLiteral("say hello\nsecond line\nlast"));
  const TGrid grid(memo);
  QWidget* view = memo.viewport();
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, grid.At(2, 1));
  QCOMPARE(memo.SelectedText(), QStringLiteral("second"));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, grid.At(2, 1));
  QCOMPARE(memo.SelectedText(), QStringLiteral("second line\n"));
  // A fourth click is a plain click again.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, grid.At(2, 1));
  QCOMPARE(memo.SelectedText(), QString());
  // The last line has no line break to take.
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, grid.At(1, 2));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, grid.At(1, 2));
  QCOMPARE(memo.SelectedText(), QStringLiteral("last"));
}

void TMemoMouseTest::DragsExtendByTheUnitClicked_data() {
  QTest::addColumn<int>("clicks");
  QTest::addColumn<QPoint>("from");  // column, line
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<QString>("selected");
  QTest::newRow("characters") << 1 << QPoint(1, 0) << QPoint(6, 1) << "ay hello\nsecond";
  QTest::newRow("words forward") << 2 << QPoint(1, 0) << QPoint(3, 1) << "say hello\nsecond";
  QTest::newRow("words back") << 2 << QPoint(8, 1) << QPoint(5, 0) << "hello\nsecond line";
  QTest::newRow("lines forward") << 3 << QPoint(2, 0) << QPoint(2, 1) << "say hello\nsecond line\n";
  QTest::newRow("lines back") << 3 << QPoint(2, 2) << QPoint(2, 1) << "second line\nlast";
}

void TMemoMouseTest::DragsExtendByTheUnitClicked() {
  QFETCH(int, clicks);
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(QString, selected);
  TMemo memo(nullptr);
  Fill(memo, QStringLiteral("say hello\nsecond line\nlast"));
  const TGrid grid(memo);
  QWidget* view = memo.viewport();
  const QPoint start = clicks == 1 ? grid.Between(from.x(), from.y()) : grid.At(from.x(), from.y());
  const QPoint end = clicks == 1 ? grid.Between(to.x(), to.y()) : grid.At(to.x(), to.y());
  if (clicks >= 2) QTest::mouseDClick(view, Qt::LeftButton, {}, start);
  if (clicks != 2) QTest::mousePress(view, Qt::LeftButton, {}, start);
  Move(view, end, Qt::LeftButton);
  QTest::mouseRelease(view, Qt::LeftButton, {}, end);
  QCOMPARE(memo.SelectedText(), selected);
}

void TMemoMouseTest::DraggingPastTheEdgeScrolls() {
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QStringLiteral("line %1").arg(i);
  TMemo memo(nullptr);
  Fill(memo, lines.join(QLatin1Char('\n')), QSize(200, 100));
  const TGrid grid(memo);
  QWidget* view = memo.viewport();
  QScrollBar* bar = memo.verticalScrollBar();
  QTest::mousePress(view, Qt::LeftButton, {}, grid.Between(0, 0));
  const QPoint below(view->width() / 2, view->height() + grid.Row());
  Move(view, below, Qt::LeftButton);
  const int first = bar->value();
  QVERIFY(first > 0);
  // Held there, the view goes on scrolling, the selection with it.
  QTRY_VERIFY(bar->value() > first + 2);
  QTest::mouseRelease(view, Qt::LeftButton, {}, below);
  QVERIFY(memo.SelectedText().startsWith(QStringLiteral("line 0\nline 1\n")));
  const int lines_selected = static_cast<int>(memo.SelectedText().count(QLatin1Char('\n')));
  QVERIFY(lines_selected > bar->pageStep());
  // Released, it stops: no step follows within three steps' time (a step
  // every 100 ms), and the wait ends at once if one does.
  const int released = bar->value();
  QSignalSpy moved(bar, &QScrollBar::valueChanged);
  QVERIFY(!moved.wait(300));
  QCOMPARE(bar->value(), released);

  // And up past the top edge, back towards the start.
  memo.MoveCaretToEnd();
  const int bottom = bar->value();
  QTest::mousePress(view, Qt::LeftButton, {}, grid.Between(2, 1));
  Move(view, QPoint(view->width() / 2, -grid.Row()), Qt::LeftButton);
  QTRY_VERIFY(bar->value() < bottom - 2);
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, -grid.Row()));
}

void TMemoMouseTest::PrimarySelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  TMemo memo(nullptr);
  Fill(memo, QStringLiteral("say hello\nsecond line"));
  const TGrid grid(memo);
  QWidget* view = memo.viewport();
  QSignalSpy refused(&memo, &TMemo::Refused);
  if (!clipboard->supportsSelection()) {
    // Without a primary selection the middle button does nothing.
    clipboard->setText(QStringLiteral("pasted"));
    QTest::mouseClick(view, Qt::MiddleButton, {}, grid.Between(3, 0));
    QCOMPARE(memo.Text(), QStringLiteral("say hello\nsecond line"));
    QSKIP(
        "no primary selection on this platform; memo_mouse_test_x11 runs "
        "this case under Xvfb");
  }
  QTest::mouseDClick(view, Qt::LeftButton, {}, grid.At(5, 0));
  QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("hello"));
  QTest::mouseClick(view, Qt::MiddleButton, {}, grid.Between(6, 1));
  QCOMPARE(memo.Text(), QStringLiteral("say hello\nsecondhello line"));
  QTest::keyClick(&memo, Qt::Key_Home, Qt::ShiftModifier);
  QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("secondhello"));
  // The memo's refusals hold for the primary selection too.
  clipboard->setText(QStringLiteral("a\u2192b"), QClipboard::Selection);
  QTest::mouseClick(view, Qt::MiddleButton, {}, grid.Between(0, 0));
  QCOMPARE(memo.Text(), QStringLiteral("say hello\nsecondhello line"));
  QCOMPARE(refused.count(), 1);
}

void TMemoMouseTest::ComposedTextShownAtTheCaret() {
  TMemo plain(nullptr);
  Fill(plain, QStringLiteral("ab\u00E9t\u00E9xy"));
  TMemo memo(nullptr);
  memo.resize(300, 120);
  memo.SetText(QStringLiteral("abxy"));
  memo.MoveCaretTo(0, 2);
  const QRect before = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();

  QInputMethodEvent composing(QStringLiteral("\u00E9t\u00E9"),
                              {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 1, 1)});
  QCoreApplication::sendEvent(&memo, &composing);
  QCOMPARE(memo.Text(), QStringLiteral("abxy"));
  // The caret stands one character into the composed text.
  const QRect inside = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const TGrid grid(plain);
  QVERIFY(qAbs(inside.left() - before.left() - grid.Column()) <= 1);

  // Drawn as the finished text would be, but underlined: only pixels below
  // the letters and within the composed text differ.
  const QImage shown = Picture(memo);
  const QImage finished = Picture(plain);
  QCOMPARE(shown.size(), finished.size());
  const QFontMetrics metrics(memo.font());
  const int composed_left = before.left() - memo.viewport()->pos().x();
  const int composed_right = composed_left + static_cast<int>(3 * grid.Column()) + 1;
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) == finished.pixel(x, y)) continue;
      ++differing;
      QVERIFY2(x >= composed_left - 1 && x <= composed_right,
               qPrintable(QStringLiteral("x %1").arg(x)));
      QVERIFY2(y >= before.top() - memo.viewport()->pos().y() + metrics.ascent() - 1,
               qPrintable(QStringLiteral("y %1").arg(y)));
    }
  }
  QVERIFY(differing > 0);

  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("\u00E9t\u00E9"));
  QCoreApplication::sendEvent(&memo, &committed);
  QCOMPARE(memo.Text(), plain.Text());
  QCOMPARE(Picture(memo), finished);
}

// A press on the selection may start a drag of it; released where it was
// pressed, it is a plain click.
void TMemoMouseTest::ClickOnTheSelectionPlacesTheCaret() {
  TMemo memo(nullptr);
  Fill(memo, QStringLiteral("say hello world"));
  const TGrid grid(memo);
  memo.SelectAll();
  QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, grid.Between(6, 0));
  QCOMPARE(memo.SelectedText(), QString());
  memo.Insert(QStringLiteral("|"));
  QCOMPARE(memo.Text(), QStringLiteral("say he|llo world"));
}

void TMemoMouseTest::DroppedText_data() {
  QTest::addColumn<QString>("dropped");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QString>("selected");
  QTest::newRow("text") << "X\nY" << true << "saX\nYy hi"
                        << "X\nY";
  QTest::newRow("refused") << "X\u2192" << false << "say hi"
                           << "";
  QTest::newRow("a block marker") << "x[#memo1]" << false << "say hi"
                                  << "";
}

// Text dropped from elsewhere goes in where it drops, selected; refused
// text is not taken at all, so that a moving drag keeps it at its source.
void TMemoMouseTest::DroppedText() {
  QFETCH(QString, dropped);
  QFETCH(bool, accepted);
  QFETCH(QString, expected);
  QFETCH(QString, selected);
  TMemo memo(nullptr);
  memo.SetRefusesBlockMarkers(true);
  Fill(memo, QStringLiteral("say hi"));
  const TGrid grid(memo);
  QMimeData mime;
  mime.setText(dropped);
  const QPoint at = grid.Between(2, 0);
  QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(memo.viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(memo.viewport(), &drop);
  QCOMPARE(drop.isAccepted(), accepted);
  QCOMPARE(memo.Text(), expected);
  QCOMPARE(memo.SelectedText(), selected);
}

void TMemoMouseTest::DraggingSelectedText_data() {
  QTest::addColumn<bool>("out");
  QTest::addColumn<bool>("ctrl");
  QTest::addColumn<QString>("memo_text");
  QTest::addColumn<QString>("edit_text");
  QTest::newRow("moved within") << false << false << "say  worldhello"
                                << "";
  QTest::newRow("copied within") << false << true << "say hello worldhello"
                                 << "";
  QTest::newRow("moved out") << true << false << "say  world"
                             << "hello";
  QTest::newRow("copied out") << true << true << "say hello world"
                              << "hello";
}

// A real drag through Qt's drag and drop, into the memo itself or into a
// line edit beside it; Ctrl copies instead of moving.
void TMemoMouseTest::DraggingSelectedText() {
  QFETCH(bool, out);
  QFETCH(bool, ctrl);
  QFETCH(QString, memo_text);
  QFETCH(QString, edit_text);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    QSKIP(
        "Qt's offscreen platform drags nothing; memo_mouse_test_x11 runs "
        "this case under Xvfb");
  }
  TDragWindow shown;
  QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
  QWidget& window = shown.window;
  TMemo& memo = shown.memo;
  QLineEdit& edit = shown.edit;
  memo.SetText(QStringLiteral("say hello world"));
  memo.MoveCaretToStart();
  const TGrid grid(memo);
  QWidget* view = memo.viewport();
  QTest::mouseDClick(view, Qt::LeftButton, {}, grid.At(5, 0));
  QCOMPARE(memo.SelectedText(), QStringLiteral("hello"));

  const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  QWidget* target = out ? static_cast<QWidget*>(&edit) : view;
  const QPoint drop = out ? QPoint(5, edit.height() / 2) : grid.Between(15, 0);
  // Qt's drag runs its own event loop: the pointer goes on from there.
  QTimer::singleShot(0, &window, [&] {
    Move(target, drop, Qt::LeftButton, modifiers);
    QMouseEvent release(QEvent::MouseButtonRelease, drop, target->mapToGlobal(drop), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(target, &release);
  });
  // Pressed away from the double click, lest it count as a third click.
  QTest::mousePress(view, Qt::LeftButton, {}, grid.At(8, 0));
  Move(view, grid.At(8, 0) + QPoint(0, 3 * QApplication::startDragDistance()), Qt::LeftButton,
       modifiers);
  QCOMPARE(memo.Text(), memo_text);
  QCOMPARE(edit.text(), edit_text);
  if (!out && !ctrl) {
    // A move within is one step to undo.
    memo.Undo();
    QCOMPARE(memo.Text(), QStringLiteral("say hello world"));
  }
}

// While a drag runs its event loop the memo may get a new text; a move
// out then takes nothing from it.
void TMemoMouseTest::TextReplacedDuringADrag() {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    QSKIP(
        "Qt's offscreen platform drags nothing; memo_mouse_test_x11 runs "
        "this case under Xvfb");
  }
  TDragWindow shown;
  QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
  QWidget& window = shown.window;
  TMemo& memo = shown.memo;
  QLineEdit& edit = shown.edit;
  memo.SetText(QStringLiteral("say hello world"));
  memo.MoveCaretToStart();
  const TGrid grid(memo);
  QWidget* view = memo.viewport();
  QTest::mouseDClick(view, Qt::LeftButton, {}, grid.At(5, 0));
  const QPoint drop(5, edit.height() / 2);
  QTimer::singleShot(0, &window, [&] {
    memo.SetText(QStringLiteral("new text"));
    memo.SelectAll();
    Move(&edit, drop, Qt::LeftButton);
    QMouseEvent release(QEvent::MouseButtonRelease, drop, edit.mapToGlobal(drop), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &release);
  });
  QTest::mousePress(view, Qt::LeftButton, {}, grid.At(8, 0));
  Move(view, grid.At(8, 0) + QPoint(0, 3 * QApplication::startDragDistance()), Qt::LeftButton);
  QCOMPARE(edit.text(), QStringLiteral("hello"));
  QCOMPARE(memo.Text(), QStringLiteral("new text"));
}

QTEST_MAIN(TMemoMouseTest)
#include "memo_mouse_test.moc"
