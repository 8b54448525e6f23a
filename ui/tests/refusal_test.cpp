// A refused character or paste is told where the user types: a tooltip at
// the control naming the character and why, the status box keeping the
// same line, the page the user is on still shown. The input refusal on
// its own decides which paste keys it takes.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>

#include "InputRefusal.h"
#include "memo/Memo.h"
#include "tests/TestWindow.h"
#include "text/TextGuard.h"

using namespace setarmour::ui;

namespace {

// The tooltip's own window, while one shows.
QWidget* ShownTip() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QTipLabel") && w->isVisible()) return w;
  }
  return nullptr;
}

}  // namespace

class TestRefusalTips : public QObject {
  Q_OBJECT
 private slots:
  void tips_data();
  void tips();
  void pasteMessage_data();
  void pasteMessage();
  void pasteKeys_data();
  void pasteKeys();
  void windowsOwnText();
};

void TestRefusalTips::tips_data() {
  QTest::addColumn<QString>("control");  // object name; "cell" is an editor
  QTest::addColumn<QString>("how");      // type, paste
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("told");  // start of the tooltip and status
  QTest::newRow("comma typed in a cell") << "cell"
                                         << "type"
                                         << "a,"
                                         << "\",\" not accepted: a comma would split the cell";
  QTest::newRow("comma on the grid") << "SG1"
                                     << "type"
                                     << ","
                                     << "\",\" not accepted: a comma";
  QTest::newRow("semicolon in the suit name") << "Edit1"
                                              << "type"
                                              << "a;"
                                              << "\";\" not accepted: the suit name";
  QTest::newRow("arrow in a memo") << "Memo1"
                                   << "type"
                                   << "a\u2192"
                                   << "U+2192 not accepted: Windows-1252";
  QTest::newRow("equals in the subsection") << "Edit4"
                                            << "type"
                                            << "="
                                            << "\"=\" not accepted: the subsection";
  QTest::newRow("paste into a memo") << "Memo3"
                                     << "paste"
                                     << "ab\u2192"
                                     << "Nothing pasted: character 3, U+2192 not accepted";
  QTest::newRow("paste into the category")
      << "Edit3"
      << "paste"
      << "x;y"
      << "Nothing pasted: character 2, \";\" not accepted: the category";
  QTest::newRow("paste into the grid") << "SG1"
                                       << "paste"
                                       << "a\tb,c"
                                       << "Nothing pasted: character 4, \",\" not accepted";
  QTest::newRow("paste longer than the server reads")
      << "Edit1"
      << "paste" << QString(4090, 'n') << "Not accepted: the box would hold 4098 characters";
  QTest::newRow("emoji pasted, a pair counted once")
      << "Memo5"
      << "paste"
      << "\U0001F600,"
      << "Nothing pasted: character 1, U+1F600 not accepted";
}

void TestRefusalTips::tips() {
  QFETCH(QString, control);
  QFETCH(QString, how);
  QFETCH(QString, text);
  QFETCH(QString, told);
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  QToolTip::hideText();

  QWidget* target = nullptr;
  QWidget* at = nullptr;  // where the tip should stand
  if (control == QLatin1String("cell")) {
    f.Controls().SG1->setCurrentCell(1, 2);
    f.Controls().SG1->setFocus();
    QTest::keyClick(f.Controls().SG1, Qt::Key_F2);
    target = f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex());
    QVERIFY(target != nullptr);
    at = f.Controls().SG1;
  } else {
    target = f.findChild<QWidget*>(control);
    QVERIFY(target != nullptr);
    ShowPageOf(f, target);
    target->setFocus();
    at = target;
  }
  const int page = f.Controls().PageControl1->currentIndex();
  if (how == QLatin1String("type")) {
    Type(target, text);
  } else {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
  }

  QVERIFY2(QToolTip::isVisible(), "no tooltip");
  QVERIFY2(QToolTip::text().startsWith(told), qPrintable(QToolTip::text()));
  QCOMPARE(f.Controls().Edit2->text(), QToolTip::text());
  QCOMPARE(f.Controls().PageControl1->currentIndex(), page);
  // The tip stands at the control, just below its caret or current cell;
  // a wide tip may be moved sideways to fit the screen.
  const QWidget* tip = ShownTip();
  QVERIFY(tip != nullptr);
  const QRect place(at->mapToGlobal(QPoint(0, 0)), at->size());
  const QRect shown = tip->geometry();
  // A tip too wide for the screen right of the caret stands left of it,
  // ending a few pixels before it (how wide depends on the machine's fonts).
  const int beside = 8;
  QVERIFY2(shown.top() >= place.top() && shown.top() <= place.bottom() + 48 &&
               shown.left() <= place.right() && shown.right() + beside >= place.left(),
           qPrintable(QStringLiteral("tip at %1,%2, control at %3,%4")
                          .arg(shown.x())
                          .arg(shown.y())
                          .arg(place.x())
                          .arg(place.y())));
  QToolTip::hideText();
}

void TestRefusalTips::pasteMessage_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("nothing refused") << "a;b" << QString();
  QTest::newRow("first refused character")
      << "ab,c,d"
      << "Nothing pasted: character 3, \",\" not accepted: a comma "
         "would split the cell in the saved script";
  QTest::newRow("code page before a comma")
      << "\u2192,"
      << "Nothing pasted: character 1, U+2192 not accepted: "
         "Windows-1252 has no such character, so no script file "
         "can hold it";
}

void TestRefusalTips::pasteMessage() {
  QFETCH(QString, text);
  QFETCH(QString, message);
  QCOMPARE(RefusedPasteMessage(text, {CommaRefusal()}), message);
}

void TestRefusalTips::pasteKeys_data() {
  QTest::addColumn<QString>("control");  // "category", "plain box", "memo"
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<bool>("paste");  // the paste key, or Ctrl+A
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<QString>("status");  // its start; empty: none shown
  QTest::addColumn<QString>("text");    // the control's text after
  QTest::newRow("refused paste into a box")
      << "category" << false << true << "x;y" << true
      << "Nothing pasted: character 2, \";\" not accepted: the category"
      << "";
  QTest::newRow("clean paste left to the box") << "category" << false << true << "xy" << false << ""
                                               << "";
  QTest::newRow("read-only box") << "category" << true << true << "x;y" << false << ""
                                 << "";
  QTest::newRow("another key") << "category" << false << false << "x;y" << false << ""
                               << "";
  QTest::newRow("unguarded box refuses what no file holds")
      << "plain box" << false << true << "a;\u2192" << true << "Nothing pasted: character 3, U+2192"
      << "";
  QTest::newRow("refused paste into a memo")
      << "memo" << false << true << "a\u2192" << true << "Nothing pasted: character 2, U+2192"
      << "";
  QTest::newRow("clean paste into a memo runs here")
      << "memo" << false << true << "a;b" << true << ""
      << "a;b";
}

void TestRefusalTips::pasteKeys() {
  QFETCH(QString, control);
  QFETCH(bool, readOnly);
  QFETCH(bool, paste);
  QFETCH(QString, clipboard);
  QFETCH(bool, taken);
  QFETCH(QString, status);
  QFETCH(QString, text);
  QWidget window;
  QTableWidget grid(3, 3, &window);
  auto* edit = new QLineEdit(&window);
  auto* memo = new TMemo(&window);
  if (control == QLatin1String("category")) {
    GuardLineEdit(*edit, {SettingRefusal(QStringLiteral("category"))});
  }
  edit->setReadOnly(readOnly);
  QStringList shown;
  bool out_of_memory = false;
  const TInputRefusal refusal([&shown](const QString& line) { shown << line; }, grid,
                              [&out_of_memory] { out_of_memory = true; });
  QGuiApplication::clipboard()->setText(clipboard);

  QWidget* target = control == QLatin1String("memo") ? static_cast<QWidget*>(memo) : edit;
  QKeyEvent key(QEvent::KeyPress, paste ? Qt::Key_V : Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(refusal.RefusePaste(target, &key), taken);
  if (status.isEmpty()) {
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
  } else {
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().startsWith(status), qPrintable(shown.front()));
    QCOMPARE(QToolTip::text(), shown.front());
  }
  QCOMPARE(control == QLatin1String("memo") ? memo->Text() : edit->text(), text);
  QVERIFY(!out_of_memory);
  QToolTip::hideText();
}

// What the window itself writes into a guarded box, a status line longer
// than the box takes from the user among it, is shown as it is and told
// as no refusal; the same text set plainly would be.
void TestRefusalTips::windowsOwnText() {
  QLineEdit status;
  const TGuardValidator* guard = GuardLineEdit(status, {LineBreakRefusal()}, false);
  QSignalSpy refused(guard, &TGuardValidator::Refused);
  const QString long_status = QStringLiteral("Saved, but left ") + QString(5000, QLatin1Char('a'));
  SetUntoldText(status, long_status);
  QCOMPARE(status.text(), long_status);
  QCOMPARE(refused.count(), 0);
  status.clear();
  status.setText(long_status);
  QCOMPARE(refused.count(), 1);
}

QTEST_MAIN(TestRefusalTips)
#include "refusal_test.moc"
