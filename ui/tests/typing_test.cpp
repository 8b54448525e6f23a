// Every key typed after a click reaches the control clicked, whatever the
// timing of clicks, double-clicks and keys: the item grid's cells, the
// memos and the one-line boxes, with the events in the orders a quick user
// makes them. Keys go where a keyboard sends them, to the focused widget.
//
// The double-click interval is 0 here: it passes exactly when the event
// loop runs ("wait"), and never between events sent one after the other,
// which stand for a user quicker than the interval.

#include <QApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest>

#include "formfiles/ScriptFolder.h"
#include "tests/TestWindow.h"

namespace {

using namespace Qt::StringLiterals;
using setarmour::ui::TMemo;
using setarmour::ui::TWindow;
using setarmour::ui::WriteBytes;

// Sends a mouse event of `type` to the widget under `at` in `target`, as
// the window system does; a release goes to the widget that took the press.
class TMouse {
 public:
  void Send(QEvent::Type type, QWidget* target, QPoint at) {
    QWidget* receiver = type == QEvent::MouseButtonRelease && pressed_ ? pressed_.data() : nullptr;
    if (!receiver) {
      QWidget* child = target->childAt(at);
      receiver = child ? child : target;
    }
    const QPoint global = target->mapToGlobal(at);
    const QPoint local = receiver->mapFromGlobal(global);
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    if (type != QEvent::MouseButtonRelease) pressed_ = receiver;
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    // Spontaneous, so that the application moves the focus on a press;
    // sendEvent would make it the program's own.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(receiver, &event);
    if (type == QEvent::MouseButtonRelease) pressed_ = nullptr;
  }

  void Click(QWidget* target, QPoint at) {
    Send(QEvent::MouseButtonPress, target, at);
    Send(QEvent::MouseButtonRelease, target, at);
  }

  // Press, release, the double click that stands for the second press,
  // release: what a double click sends.
  void DoubleClick(QWidget* target, QPoint at) {
    Click(target, at);
    Send(QEvent::MouseButtonDblClick, target, at);
    Send(QEvent::MouseButtonRelease, target, at);
  }

 private:
  QPointer<QWidget> pressed_;
};

// Types `text` where the keyboard is, key by key.
void TypeToFocus(const QString& text) {
  for (const QChar c : text) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    setarmour::ui::Type(focus, QString(c));
  }
}

void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus != nullptr);
  QTest::keyClick(focus, key, modifiers);
}

// Plays `steps`, words parted by blanks, on `target` at `at`: "click",
// "dclick" (a double click), "wait" (the double-click interval passes),
// "edit1" (a click in the suit name, at its end), "enter", "tab", and
// "type:TEXT", where "_" types a blank.
void Play(TSetArmourForm& form, QWidget* target, QPoint at, const QString& steps) {
  TMouse mouse;
  for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (step == u"click"_s) {
      mouse.Click(target, at);
    } else if (step == u"dclick"_s) {
      mouse.DoubleClick(target, at);
    } else if (step == u"wait"_s) {
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    } else if (step == u"edit1"_s) {
      mouse.Click(form.Controls().Edit1, form.Controls().Edit1->rect().center());
      form.Controls().Edit1->end(false);
    } else if (step == u"enter"_s) {
      KeyToFocus(Qt::Key_Return);
      QCoreApplication::processEvents();  // the grid stores its cell queued
    } else if (step == u"tab"_s) {
      KeyToFocus(Qt::Key_Tab);
    } else if (step.startsWith(u"type:"_s)) {
      TypeToFocus(step.mid(5).replace(QLatin1Char('_'), QLatin1Char(' ')));
    } else {
      QFAIL(qPrintable(u"unknown step "_s + step));
    }
  }
}

// Item cell (column, row)'s centre in the grid's viewport.
QPoint CellPoint(const TSetArmourForm& form, int column, int row) {
  return form.Controls()
      .SG1->visualRect(form.Controls().SG1->model()->index(row - 1, column))
      .center();
}

}  // namespace

class TestTyping : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void intoACell_data();
  void intoACell();
  void intoACellWhileTheShardsNamesArrive();
  void intoAMemo_data();
  void intoAMemo();
  void intoABox_data();
  void intoABox();

 private:
  int interval_ = 0;
};

void TestTyping::initTestCase() {
  interval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
}

void TestTyping::cleanupTestCase() {
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval_);
}

void TestTyping::intoACell_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("steps");
  QTest::addColumn<QString>("cell");   // item cell (column, row) afterwards
  QTest::addColumn<QString>("edit1");  // the suit name afterwards

  // The current cell at the start is Name of row 1, holding "helm".
  const QString name = u"New Suit"_s;
  QTest::newRow("click, click again, type")
      << 0 << 2 << u"click click type:ring enter"_s << u"ring"_s << name;
  QTest::newRow("click, wait, click again, type")
      << 0 << 2 << u"click wait click type:ring enter"_s << u"ring"_s << name;
  QTest::newRow("click, click again, wait, type")
      << 0 << 2 << u"click click wait type:ring enter"_s << u"ring"_s << name;
  QTest::newRow("click, click again, type, wait, type")
      << 0 << 2 << u"click click type:ri wait type:ng enter"_s << u"ring"_s << name;
  QTest::newRow("click, click again, type, wait, type, wait")
      << 0 << 2 << u"click click type:ri wait type:ng wait enter"_s << u"ring"_s << name;
  QTest::newRow("double click, type") << 0 << 2 << u"dclick type:ring enter"_s << u"ring"_s << name;
  QTest::newRow("click, double click, type")
      << 0 << 2 << u"click dclick type:ring enter"_s << u"ring"_s << name;
  QTest::newRow("click, double click, wait, type")
      << 0 << 2 << u"click dclick wait type:ring enter"_s << u"ring"_s << name;
  QTest::newRow("click, click, double click, type")
      << 0 << 2 << u"click click dclick type:ring enter"_s << u"ring"_s << name;
  QTest::newRow("click the current cell, type")
      << 3 << 1 << u"click type:Gold_Helm enter"_s << u"Gold Helm"_s << name;
  QTest::newRow("click the current cell, type, wait, type")
      << 3 << 1 << u"click type:Gold wait type:_Helm enter"_s << u"Gold Helm"_s << name;
  QTest::newRow("type, then Tab to the next cell, type")
      << 0 << 2 << u"click type:ring tab type:108a enter"_s << u"ring"_s << name;
  QTest::newRow("click, click again, the suit name, wait, type")
      << 0 << 2 << u"click click edit1 wait type:!"_s << QString() << u"New Suit!"_s;
  QTest::newRow("click, click again, type, the suit name, wait, type")
      << 0 << 2 << u"click click type:ring edit1 wait type:!"_s << u"ring"_s << u"New Suit!"_s;
  QTest::newRow("click the current cell, the suit name, wait, type")
      << 3 << 1 << u"click edit1 wait type:!"_s << u"helm"_s << u"New Suit!"_s;
}

void TestTyping::intoACell() {
  QFETCH(int, column);
  QFETCH(int, row);
  QFETCH(QString, steps);
  QFETCH(QString, cell);
  QFETCH(QString, edit1);
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(setarmour::ui::Activate(f));
  f.Controls().PageControl1->setCurrentIndex(0);
  f.Controls().SG1->SetCell(3, 1, u"helm"_s);
  f.Controls().SG1->setCurrentCell(0, 3);
  f.Controls().Edit3->setFocus();
  Play(f, f.Controls().SG1->viewport(), CellPoint(f, column, row), steps);
  QCOMPARE(f.Controls().SG1->Cell(column, row), cell);
  QCOMPARE(f.Controls().Edit1->text(), edit1);
  // No editor opens later on its own.
  Play(f, f.Controls().SG1->viewport(), {}, u"wait"_s);
  if (!edit1.endsWith(QLatin1Char('!'))) {
    QVERIFY(f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex()) == nullptr);
  } else {
    QCOMPARE(QApplication::focusWidget(), f.Controls().Edit1);
  }
}

void TestTyping::intoACellWhileTheShardsNamesArrive() {
  // The names of the shard's scripts arrive while a cell is typed in and
  // change the finding on that very cell: the typing goes on.
  QTemporaryDir shard;
  WriteBytes(shard.filePath(u"spheretables.scp"_s), "[RESOURCES]\r\nold.scp\r\n");
  WriteBytes(shard.filePath(u"old.scp"_s), "[ITEMDEF i_Dark_Plate_helm]\r\n");
  const QString opened = shard.filePath(u"dark_plate.scp"_s);
  QVERIFY(QFile::copy(QStringLiteral(SETARMOUR_WORKED_EXAMPLE), opened));
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(setarmour::ui::Activate(f));
  auto* folder = f.findChild<setarmour::ui::TScriptFolder*>();
  QVERIFY(folder != nullptr);
  QSignalSpy read(folder, &setarmour::ui::TScriptFolder::Read);
  f.OpenFile(opened);
  QVERIFY(read.isEmpty());
  f.Controls().PageControl1->setCurrentIndex(0);
  QVERIFY(f.Controls().SG1->Note(0, 1).isEmpty());
  f.Controls().SG1->setFocus();
  f.Controls().SG1->setCurrentCell(0, 0);
  TypeToFocus(u"cape"_s);
  QVERIFY(read.wait(10000));
  // The finding the names brought is on the cell typed in, which still
  // stores "helm".
  QVERIFY2(f.Controls().SG1->Note(0, 1).contains(u"already defined"_s),
           qPrintable(f.Controls().SG1->Note(0, 1)));
  TypeToFocus(u"2"_s);
  KeyToFocus(Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(f.Controls().SG1->Cell(0, 1), u"cape2"_s);
}

void TestTyping::intoAMemo_data() {
  QTest::addColumn<QString>("steps");
  QTest::addColumn<QString>("text");  // Memo1 afterwards, which held "say"
  QTest::newRow("click, type") << u"click type:x"_s << u"sayx"_s;
  QTest::newRow("click, click again, type") << u"click click type:x"_s << u"sayx"_s;
  QTest::newRow("click, wait, click again, type") << u"click wait click type:x"_s << u"sayx"_s;
  QTest::newRow("double click, type") << u"dclick type:x"_s << u"x"_s;
  QTest::newRow("double click, wait, type") << u"dclick wait type:x"_s << u"x"_s;
  QTest::newRow("triple click, type") << u"dclick click type:x"_s << u"x"_s;
  QTest::newRow("double click, wait, click, type") << u"dclick wait click type:x"_s << u"sayx"_s;
  QTest::newRow("click, the suit name, wait, type") << u"click edit1 wait type:!"_s << u"say"_s;
}

void TestTyping::intoAMemo() {
  QFETCH(QString, steps);
  QFETCH(QString, text);
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(setarmour::ui::Activate(f));
  f.Controls().PageControl1->setCurrentIndex(1);
  f.Controls().Memo1->SetText(u"say"_s);
  f.Controls().Memo2->setFocus();
  // Past the end of the line, so that a click puts the caret at its end.
  const QPoint at = f.Controls().Memo1->viewport()->rect().topRight() + QPoint(-8, 4);
  Play(f, f.Controls().Memo1->viewport(), at, steps);
  Play(f, f.Controls().Memo1->viewport(), at, u"wait"_s);
  QCOMPARE(f.Controls().Memo1->Text(), text);
  if (steps.contains(u"edit1"_s)) QCOMPARE(f.Controls().Edit1->text(), u"New Suit!"_s);
}

void TestTyping::intoABox_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("steps");
  QTest::addColumn<QString>("text");  // the box afterwards, which held "ab"
  for (const QString& box : {u"Edit1"_s, u"Edit3"_s, u"Edit4"_s}) {
    QTest::addRow("%s: click, click again, type", qPrintable(box))
        << box << u"click click type:x"_s << u"abx"_s;
    QTest::addRow("%s: double click, type", qPrintable(box)) << box << u"dclick type:x"_s << u"x"_s;
    QTest::addRow("%s: double click, wait, type", qPrintable(box))
        << box << u"dclick wait type:x"_s << u"x"_s;
    QTest::addRow("%s: triple click, type", qPrintable(box))
        << box << u"dclick click type:x"_s << u"x"_s;
    QTest::addRow("%s: click, wait, click again, type", qPrintable(box))
        << box << u"click wait click type:x"_s << u"abx"_s;
  }
}

void TestTyping::intoABox() {
  QFETCH(QString, box);
  QFETCH(QString, steps);
  QFETCH(QString, text);
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(setarmour::ui::Activate(f));
  auto* edit = f.findChild<QLineEdit*>(box);
  QVERIFY(edit != nullptr);
  setarmour::ui::ShowPageOf(f, edit);
  edit->setText(u"ab"_s);
  f.Controls().CheckBox1->setFocus();
  // Past the text, so that a click puts the caret at its end.
  const QPoint at(edit->width() - 6, edit->height() / 2);
  Play(f, edit, at, steps);
  Play(f, edit, at, u"wait"_s);
  QCOMPARE(edit->text(), text);
}

QTEST_MAIN(TestTyping)
#include "typing_test.moc"
