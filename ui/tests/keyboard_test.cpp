// The window by keyboard alone: Tab and Shift+Tab through every control of
// each page, in and out of the grid and the memos, the page keys and the
// Alt keys of the captions, from every kind of control, each once a page.

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "SetArmourUnit1.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "tests/TestWindow.h"

using setarmour::ui::Activate;
using setarmour::ui::TWindow;

namespace {

constexpr int kCells = 16 * 11;

// The focused control's name; the page control's tab bar stands for it.
QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return QStringLiteral("(none)");
  if (qobject_cast<QTabBar*>(focus)) return focus->parentWidget()->objectName();
  // An open cell editor belongs to the grid.
  for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
    if (qobject_cast<setarmour::ui::TStringGrid*>(w)) return w->objectName();
  }
  return focus->objectName();
}

// Walks the focus chain from the focused control by `forward` Tab or
// Shift+Tab until the focus is back where it started: the controls
// reached, in order. The grid is walked cell by cell, and is written
// "SG1 xN" with N the keys it took to leave it; a memo, where Tab types a
// tab, is left by Ctrl+Tab, and by Shift+Tab alone unless `ctrl_in_memos`.
QStringList Walk(bool forward, bool ctrl_in_memos = true) {
  QStringList reached;
  const QString start = FocusName();
  for (int step = 0; step < 40; ++step) {
    QWidget* focus = QApplication::focusWidget();
    const bool memo = qobject_cast<setarmour::ui::TMemo*>(focus) != nullptr;
    Qt::KeyboardModifiers modifiers = forward ? Qt::NoModifier : Qt::ShiftModifier;
    if (memo && (forward || ctrl_in_memos)) modifiers |= Qt::ControlModifier;
    const QString before = FocusName();
    int keys = 0;
    do {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      ++keys;
    } while (FocusName() == before && keys <= kCells + 1);
    if (before == QLatin1String("SG1")) reached.back() += QStringLiteral(" x%1").arg(keys);
    if (FocusName() == start) return reached;
    reached << FocusName();
  }
  reached << QStringLiteral("(no end)");
  return reached;
}

}  // namespace

class TestKeyboard : public QObject {
  Q_OBJECT
 private slots:
  void focusChain_data();
  void focusChain();
  void leavingTheGrid();
  void leavingAMemo();
  void pageKeys_data();
  void pageKeys();
  void altKeys_data();
  void altKeys();
  void mnemonicsOncePerPage();
  void altGrTypes();
};

void TestKeyboard::focusChain_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QStringList>("order");  // after the suit name, by Tab
  const QStringList top = {"BitBtn1", "PageControl1"};
  // Tab from the first cell takes 176 keys to leave the grid, Shift+Tab
  // from the last cell as many.
  QTest::newRow("suit contents") << 0 << top + QStringList{"SG1 x176", "CheckBox1"};
  QTest::newRow("specific effects") << 1 << top + QStringList{"Memo1", "Memo2"};
  QTest::newRow("set effects") << 2 << top + QStringList{"Memo3", "Memo4"};
  QTest::newRow("other triggers") << 3 << top + QStringList{"Memo5"};
  QTest::newRow("generate") << 4 << top + QStringList{"CheckBox2", "BitBtn2", "Memo6",
                                                      "BitBtn3",   "Edit3",   "Edit4"};
  QTest::newRow("findings") << 5 << top + QStringList{"ListView1"};
}

void TestKeyboard::focusChain() {
  QFETCH(int, page);
  QFETCH(QStringList, order);
  TWindow w;
  QVERIFY(Activate(w.form));
  w.form.Controls().PageControl1->setCurrentIndex(page);
  w.form.Controls().Edit1->setFocus();
  QCOMPARE(FocusName(), QStringLiteral("Edit1"));
  QCOMPARE(Walk(true), order);
  // Shift+Tab walks the same controls backwards; the grid is entered at
  // its last cell, where Tab left it.
  QStringList backwards(order.rbegin(), order.rend());
  QCOMPARE(Walk(false), backwards);
  // Shift+Tab alone leaves a memo backwards too, so that the controls after
  // the preview are reached back from the last one.
  w.form.Controls().SG1->setCurrentCell(15, 10);
  QCOMPARE(Walk(false, /*ctrl_in_memos=*/false), backwards);
  // Nothing was typed on the way.
  QVERIFY(!w.form.isWindowModified());
}

void TestKeyboard::leavingTheGrid() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  setarmour::ui::TStringGrid& grid = *f.Controls().SG1;
  grid.setFocus();
  grid.setCurrentCell(4, 3);
  QTest::keyClick(&grid, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(FocusName(), QStringLiteral("CheckBox1"));
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(FocusName(), QStringLiteral("PageControl1"));
  QCOMPARE(grid.currentRow(), 4);
  QCOMPARE(grid.currentColumn(), 3);

  // Tab in the editor of the last cell stores it and leaves the grid.
  grid.setFocus();
  grid.setCurrentCell(15, 10);
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  QVERIFY(qobject_cast<QLineEdit*>(editor) != nullptr);
  QTest::keyClicks(editor, QStringLiteral("481"));
  QTest::keyClick(editor, Qt::Key_Tab);
  QCOMPARE(FocusName(), QStringLiteral("CheckBox1"));
  QCOMPARE(grid.Cell(10, 16), QStringLiteral("481"));
  QVERIFY(grid.indexWidget(grid.currentIndex()) == nullptr);

  // Ctrl+Tab in an open editor stores it too.
  grid.setFocus();
  grid.setCurrentCell(0, 0);
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("helm"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(FocusName(), QStringLiteral("CheckBox1"));
  QCOMPARE(grid.Cell(0, 1), QStringLiteral("helm"));

  // Within the grid Tab still moves from cell to cell.
  grid.setFocus();
  grid.setCurrentCell(0, 10);
  QTest::keyClick(&grid, Qt::Key_Tab);
  QCOMPARE(FocusName(), QStringLiteral("SG1"));
  QCOMPARE(grid.currentRow(), 1);
  QCOMPARE(grid.currentColumn(), 0);
}

void TestKeyboard::leavingAMemo() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  f.Controls().PageControl1->setCurrentIndex(1);
  f.Controls().Memo1->setFocus();
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Tab);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("\t"));
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(FocusName(), QStringLiteral("Memo2"));
  QTest::keyClick(f.Controls().Memo2, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(FocusName(), QStringLiteral("Memo1"));
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("\t"));
  QCOMPARE(f.Controls().Memo2->Text(), QString());
}

void TestKeyboard::pageKeys_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("focus");  // where the keys are typed
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("shown");
  QTest::addColumn<QString>("focused");  // afterwards
  const int down = Qt::Key_PageDown;
  const int up = Qt::Key_PageUp;
  QTest::newRow("from the suit name") << 0 << "Edit1" << down << 1 << "Edit1";
  QTest::newRow("from the grid") << 0 << "SG1" << down << 1 << "Memo1";
  QTest::newRow("from a memo") << 1 << "Memo2" << down << 2 << "Memo3";
  QTest::newRow("back from a memo") << 2 << "Memo3" << up << 1 << "Memo1";
  QTest::newRow("to the findings") << 4 << "Edit4" << down << 5 << "ListView1";
  QTest::newRow("to the overview") << 5 << "ListView1" << down << 6 << "Overview1";
  QTest::newRow("round the first") << 0 << "CheckBox1" << up << 6 << "Overview1";
  QTest::newRow("round the last") << 6 << "Overview1" << down << 0 << "SG1";
  QTest::newRow("from the tab bar") << 3 << "PageControl1" << down << 4 << "PageControl1";
}

void TestKeyboard::pageKeys() {
  QFETCH(int, page);
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(int, shown);
  QFETCH(QString, focused);
  TWindow w;
  QVERIFY(Activate(w.form));
  w.form.Controls().PageControl1->setCurrentIndex(page);
  QWidget* control = w.form.findChild<QWidget*>(focus);
  if (control == w.form.Controls().PageControl1) control = w.form.Controls().PageControl1->tabBar();
  QVERIFY(control != nullptr);
  control->setFocus();
  QTest::keyClick(control, static_cast<Qt::Key>(key), Qt::ControlModifier);
  QCOMPARE(w.form.Controls().PageControl1->currentIndex(), shown);
  QCOMPARE(FocusName(), focused);
  QVERIFY(!w.form.isWindowModified());
}

void TestKeyboard::altKeys_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("from");  // the control the keys are typed in
  QTest::addColumn<char>("letter");
  QTest::addColumn<int>("shown");        // the page shown afterwards
  QTest::addColumn<QString>("focused");  // the control with the keyboard
  struct TCase {
    const char* caption;
    int page;
    char letter;
    int shown;
    const char* focused;
  };
  // A page tab's Alt key shows the page and leaves the keyboard where it
  // was, or, when the control it was in is hidden with its page, puts it
  // on the first control of the page shown; "" closes the window.
  const TCase cases[] = {
      {"Suit Name", 0, 'S', 0, "Edit1"},
      {"Close", 0, 'C', 0, ""},
      {"#1 Suit Contents", 3, '1', 0, nullptr},
      {"Specifc Effects", 0, 'P', 1, nullptr},
      {"Set Effects", 0, 'T', 2, nullptr},
      {"Other Item Triggers", 0, 'O', 3, nullptr},
      {"Generate & Preview Script", 0, 'V', 4, nullptr},
      {"Findings", 0, 'F', 5, nullptr},
      {"Preface Item names", 0, 'I', 0, "CheckBox1"},
      {"ON=@Equip", 1, 'E', 1, "Memo1"},
      {"ON=@Unequip", 1, 'U', 1, "Memo2"},
      {"Wearing Full Set", 2, 'W', 2, "Memo3"},
      {"Not Wearing Full Set", 2, 'N', 2, "Memo4"},
      {"Here you can enter code", 3, 'H', 3, "Memo5"},
      {"Consume Non Equippable Items", 4, 'M', 4, "CheckBox2"},
      {"Generate Script", 4, 'G', 4, "BitBtn2"},
      {"Category", 4, 'A', 4, "Edit3"},
      {"Subsection", 4, 'B', 4, "Edit4"},
      {"Save Previewed Script", 4, 'R', 4, "BitBtn3"},
  };
  // From the suit name, and from a control of the page shown: the grid, a
  // memo, the list.
  const char* const in_page[] = {"SG1", "Memo2", "Memo3", "Memo5", "Memo6", "ListView1"};
  const char* const first[] = {"SG1", "Memo1", "Memo3", "Memo5", "CheckBox2", "ListView1"};
  for (const TCase& c : cases) {
    for (const char* from : {"Edit1", in_page[c.page]}) {
      const bool hidden = c.page != c.shown && from == in_page[c.page];
      const char* focused = c.focused ? c.focused : hidden ? first[c.shown] : from;
      QTest::addRow("%s from %s", c.caption, from)
          << c.page << QString::fromLatin1(from) << c.letter << c.shown
          << QString::fromLatin1(focused);
    }
  }
}

void TestKeyboard::altKeys() {
  QFETCH(int, page);
  QFETCH(QString, from);
  QFETCH(char, letter);
  QFETCH(int, shown);
  QFETCH(QString, focused);
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  f.Controls().PageControl1->setCurrentIndex(page);
  auto* control = f.findChild<QWidget*>(from);
  QVERIFY(control != nullptr);
  control->setFocus();
  QCOMPARE(FocusName(), from);
  QTest::keyClick(control, letter, Qt::AltModifier);
  QApplication::processEvents();
  if (focused.isEmpty()) {
    // The button's click is animated, on a timer; a slow machine gets
    // time to run it.
    QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 30000);
    return;
  }
  QCOMPARE(f.Controls().PageControl1->currentIndex(), shown);
  // A button's Alt key clicks it and leaves the keyboard where it was.
  if (qobject_cast<QPushButton*>(f.findChild<QWidget*>(focused))) {
    QCOMPARE(FocusName(), from);
  } else {
    QCOMPARE(FocusName(), focused);
  }
  // No letter is typed anywhere.
  QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("New Suit"));
  for (const setarmour::ui::TMemo* memo :
       {f.Controls().Memo1, f.Controls().Memo2, f.Controls().Memo3, f.Controls().Memo4,
        f.Controls().Memo5}) {
    QCOMPARE(memo->Text(), QString());
  }
  QVERIFY(f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex()) == nullptr);
}

void TestKeyboard::mnemonicsOncePerPage() {
  // Every Alt key a page shows, with the top panel's and the page tabs',
  // belongs to one caption only; and no two pages' captions share one.
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  QHash<QString, QString> window_wide;  // letter: caption
  for (int page = 0; page < f.Controls().PageControl1->count(); ++page) {
    f.Controls().PageControl1->setCurrentIndex(page);
    QCoreApplication::processEvents();
    QHash<QString, QString> taken;
    const auto take = [&](const QString& caption, bool page_own) {
      const QKeySequence keys = QKeySequence::mnemonic(caption);
      if (keys.isEmpty()) return;
      const QString letter = keys.toString();
      QVERIFY2(
          !taken.contains(letter),
          qPrintable(
              QStringLiteral("%1 of \"%2\" and \"%3\"").arg(letter, taken.value(letter), caption)));
      taken.insert(letter, caption);
      if (!page_own) return;
      QVERIFY2(!window_wide.contains(letter) || window_wide.value(letter) == caption,
               qPrintable(QStringLiteral("%1 of \"%2\" and \"%3\"")
                              .arg(letter, window_wide.value(letter), caption)));
      window_wide.insert(letter, caption);
    };
    for (int tab = 0; tab < f.Controls().PageControl1->count(); ++tab) {
      take(f.Controls().PageControl1->tabText(tab), false);
    }
    const QWidget* shown = f.Controls().PageControl1->currentWidget();
    for (const QLabel* label : f.findChildren<QLabel*>()) {
      if (label->isVisible() && label->buddy()) take(label->text(), shown->isAncestorOf(label));
    }
    for (const QAbstractButton* button : f.findChildren<QAbstractButton*>()) {
      if (button->isVisible()) take(button->text(), shown->isAncestorOf(button));
    }
  }
  QVERIFY(window_wide.size() >= 10);
}

void TestKeyboard::altGrTypes() {
  // Windows reports AltGr as Ctrl+Alt: the character it types goes into a
  // memo, as into the boxes.
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  f.Controls().PageControl1->setCurrentIndex(1);
  f.Controls().Memo1->setFocus();
  QTest::sendKeyEvent(QTest::Click, f.Controls().Memo1, Qt::Key_Q, QStringLiteral("@"),
                      Qt::ControlModifier | Qt::AltModifier);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("@"));
}

QTEST_MAIN(TestKeyboard)
#include "keyboard_test.moc"
