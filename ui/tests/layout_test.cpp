// The form's layout: every control's place and size at the design size and
// larger, the window's place across runs, colours, captions, the keyboard's
// order and the controls' look.

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <string>
#include <utility>

#include "SetArmourUnit1.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"

using setarmour::ui::Click;
using setarmour::ui::ExamplePath;
using setarmour::ui::TMemo;
using setarmour::ui::TWindow;
using setarmour::ui::Type;

namespace {

// What a caption shows: "&&" is one "&", a single "&" marks a shortcut.
QString Shown(QString caption) {
  // The doubled mark is parked as \x01 first, since removing single "&" would otherwise take both
  // halves of "&&". "A && &B" becomes "A \x01 &B", then "A \x01 B", and ends as "A & B".
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return caption;
}

// The label showing `text`, its Alt key's mark aside.
QLabel* LabelWithText(const QWidget& parent, const QString& text) {
  // The search goes through all descendants, so labels on pages not shown are found too. The first
  // match wins, and a text no label shows gives null, which the caller has to check.
  for (QLabel* label : parent.findChildren<QLabel*>()) {
    if (Shown(label->text()) == text) return label;
  }
  return nullptr;
}

// The next control Tab reaches after `from` in the focus chain, whichever
// page it is on (a page control stands for its tab bar).
QWidget* NextTabStop(QWidget* from) {
  while (from->focusProxy()) from = from->focusProxy();
  // Qt's focus chain is a ring, so the walk ends when it comes back to `from`; with no other stop
  // on the way, `from` itself is returned.
  for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
    // isHidden() is true only of a control hidden itself, so controls on a page not shown still
    // count, where isVisible() would drop them. Widgets with a focus proxy are passed over because
    // the proxy is the one that takes the keyboard.
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden() && !w->focusProxy()) {
      // A tab bar inside a page control is reported as the page control, the widget whose object
      // name the expected order holds.
      const bool own_tab_bar =
          qobject_cast<QTabBar*>(w) && qobject_cast<QTabWidget*>(w->parentWidget());
      return own_tab_bar ? w->parentWidget() : w;
    }
  }
  return from;
}

}  // namespace

// Qt Test runs a slot such as geometry() once for each row its _data partner adds. The tests build
// their own form, so a resize or page change does not reach the next one; only the application
// palette is shared, and darkPalette() puts it back at its end.
class TestFormLayout : public QObject {
  Q_OBJECT
 private slots:
  void geometry_data();
  void geometry();
  void gridGrows();
  void remembersPlace();
  void darkPalette();
  void openShowsFirstPage();
  void captions_data();
  void captions();
  void tabOrder_data();
  void tabOrder();
  void controlsLook();
  void heldItemTip();
};

void TestFormLayout::geometry_data() {
  QTest::addColumn<QString>("control");  // object name, or a label's text
  QTest::addColumn<QRect>("geometry");   // an empty size: position only
  // At twice the design size, 1492 x 598: 746 pixels wider, 299 higher.
  QTest::addColumn<QRect>("doubled");
  // Leaving out `doubled` means the control keeps its place and size when the window grows.
  // QRect() equals {0, 0, 0, 0}, so a doubled place of exactly that would also be read as left
  // out.
  const auto row = [](const char* control, QRect r, QRect doubled = {}) {
    QTest::newRow(control) << QString::fromUtf8(control) << r << (doubled == QRect() ? r : doubled);
  };
  // Positions are relative to the parent widget, here the form; those of controls on a page count
  // from that page's corner.
  row("Panel1", {0, 0, 746, 41}, {0, 0, 1492, 41});
  row("SpeedButton2", {8, 8, 23, 22});
  row("SpeedButton1", {32, 8, 23, 22});
  row("Suit Name :", {66, 12, 0, 0});
  row("Edit1", {128, 8, 417, 21});
  // The Close button keeps to the right edge.
  row("BitBtn1", {664, 8, 75, 25}, {1410, 8, 75, 25});
  // The page control takes all the growth: 745 + 746 = 1491 wide and 249 + 299 = 548 high. The
  // memos and the grid inside it grow by the same 299 in height.
  row("PageControl1", {0, 48, 745, 249}, {0, 48, 1491, 548});
  row("Here is where you define the basic qualities of the items to be "
      "created for the suit",
      {0, 0, 0, 0});
  row("If a cell is left blank it is assumed that the field does not exist "
      "for that item ",
      {384, 0, 0, 0});
  row("Layer of 0 or Blank = Item need only be held for the Set Effect to "
      "occur (Has no other impact)",
      {288, 16, 0, 0});
  row("CheckBox1", {0, 16, 217, 17});
  row("SG1", {0, 32, 737, 185}, {0, 32, 1483, 484});
  row("Here you enter the script that occurs during the @Equip and "
      "@Unequip Events",
      {8, 8, 0, 0});
  row("ON=@Equip", {8, 24, 0, 0});
  // Memos side by side share the width as their design widths do.
  row("Memo1", {8, 40, 321, 177}, {8, 40, 656, 476});
  // The caption stands at the left edge of Memo2 and has to move along with it, from 336 to 671.
  row("ON=@Unequip", {336, 24, 0, 0}, {671, 24, 0, 0});
  // Memo1 and Memo2 are 321 + 393 = 714 wide together, and 1460 after growing by 746. Memo1 gets
  // 1460 * 321 / 714, about 656, and Memo2 the remaining 804. The gap of 7 stays, so Memo2 starts
  // at 8 + 656 + 7 = 671.
  row("Memo2", {336, 40, 393, 177}, {671, 40, 804, 476});
  row("Here you enter the script that occurs when all the items in the set "
      "are equipped",
      {112, 0, 0, 0});
  row("Wearing Full Set", {8, 16, 0, 0});
  row("Memo3", {8, 32, 345, 177}, {8, 32, 705, 476});
  row("Not Wearing Full Set", {360, 16, 0, 0}, {720, 16, 0, 0});
  // The same sharing with 345 + 369 = 714: Memo3 gets about 705 of the 1460, Memo4 the other 755,
  // starting at 8 + 705 + 7 = 720.
  row("Memo4", {360, 32, 369, 177}, {720, 32, 755, 476});
  row("Here you can enter code that is added to each of the items in the "
      "set. Such as on=@Click script and so forth",
      {32, 8, 0, 0});
  row("Memo5", {8, 32, 721, 177}, {8, 32, 1467, 476});
  row("CheckBox2", {0, 8, 369, 17});
  // The rows without a second rectangle pin the controls above the preview: they neither stretch
  // nor move, and the added space goes to Memo6.
  row("BitBtn2", {0, 32, 113, 25});
  row("Edit2", {115, 34, 246, 21});
  row("Axis Definitions", {456, 0, 0, 0});
  row("Category :", {388, 20, 0, 0});
  row("Edit3", {440, 16, 137, 21});
  row("Subsection :", {377, 44, 0, 0});
  row("Edit4", {440, 40, 137, 21});
  row("BitBtn3", {584, 32, 147, 25});
  row("Memo6", {0, 64, 737, 153}, {0, 64, 1483, 452});
}

void TestFormLayout::geometry() {
  QFETCH(QString, control);
  QFETCH(QRect, geometry);
  QFETCH(QRect, doubled);
  TWindow w;
  QCOMPARE(w.form.size(), QSize(746, 299));
  QCOMPARE(w.form.minimumSize(), QSize(746, 299));
  // The row's text is tried as an object name first; a label's caption matches none and falls
  // through to the search by text.
  QWidget* widget = w.form.findChild<QWidget*>(control);
  if (widget == nullptr) widget = LabelWithText(w.form, control);
  QVERIFY(widget != nullptr);
  // Smaller than the design size is refused; back from twice the size,
  // every control is at its design place again.
  for (const auto& [size, expected] : {std::pair{QSize(746, 299), geometry},
                                       {QSize(500, 200), geometry},
                                       {QSize(1492, 598), doubled},
                                       {QSize(746, 299), geometry}}) {
    // The sizes run in this order on one window, so the last step shows that growing leaves
    // nothing behind. 500 x 200 is below the minimum size and is clamped to 746 x 299, hence the
    // design geometry is expected there.
    w.form.resize(size);
    // Layout work is posted as events; without running them the old geometry could be read.
    QCoreApplication::processEvents();
    // A rectangle of zero width and height counts as empty, which is how the label rows ask for
    // position alone.
    if (expected.isEmpty()) {
      QCOMPARE(widget->pos(), expected.topLeft());
    } else {
      QCOMPARE(widget->geometry(), expected);
    }
  }
}

void TestFormLayout::gridGrows() {
  TWindow w;
  setarmour::ui::TStringGrid& g = *w.form.Controls().SG1;
  const int name = setarmour::ItemTable::kName;
  // Column 0 goes from 122 down to 100 before the window grows. Name is then expected at 174 + 746
  // = 920, not 942: it gets the window's added width, not the 22 pixels freed here.
  g.setColumnWidth(0, 100);  // as the user drags it
  w.form.resize(1492, 598);
  QCoreApplication::processEvents();
  // The Name column takes the extra width, the others keep theirs; every
  // row shows without scrolling.
  QCOMPARE(g.columnWidth(name), 174 + 746);
  QCOMPARE(g.columnWidth(0), 100);
  QCOMPARE(g.verticalScrollBar()->maximum(), 0);
  w.form.resize(746, 299);
  QCoreApplication::processEvents();
  QCOMPARE(g.columnWidth(name), 174);
  // At the design size 16 rows of 16 pixels and the header of 16 need 272, more than the grid's
  // 185, so it scrolls. At twice the size the grid is 484 high and all rows fit.
  QVERIFY(g.verticalScrollBar()->maximum() > 0);
}

void TestFormLayout::remembersPlace() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  // An INI file in a temporary folder carries the place from one form to the next and keeps the
  // test away from the user's own settings.
  QSettings settings(folder.filePath(QStringLiteral("place.ini")), QSettings::IniFormat);
  {
    TSetArmourForm form;
    form.RememberPlaceIn(settings);
    QCOMPARE(form.size(), QSize(746, 299));  // nothing stored yet
    form.show();
    form.setGeometry(40, 150, 900, 420);
    QCoreApplication::processEvents();
    // Closing is what ends a run here: the next form, given the same settings, must come up at the
    // place this one had when it closed.
    QVERIFY(form.close());
  }
  {
    TSetArmourForm form;
    form.RememberPlaceIn(settings);
    QCOMPARE(form.size(), QSize(900, 420));
    QCOMPARE(form.geometry().topLeft(), QPoint(40, 150));
    QVERIFY(!form.isMaximized());
    // Shown in its normal state first, then maximized, so this run has both a normal size and a
    // maximized state to hand on.
    form.show();
    form.showMaximized();
    QCoreApplication::processEvents();
    QVERIFY(form.close());
  }
  TSetArmourForm form;
  form.RememberPlaceIn(settings);
  // The maximized state is already set before the form is shown.
  QVERIFY(form.windowState() & Qt::WindowMaximized);
  // Going back to normal must give 900 x 420, so the maximized run has not stored the
  // screen-filling size over the normal one.
  form.showNormal();
  QCOMPARE(form.size(), QSize(900, 420));
}

// The contrast ratio of two colours as the web's accessibility guidelines
// define it, from 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
  // Relative luminance: each channel is taken out of its gamma curve, then weighted, green most
  // and blue least. The memos' yellow on navy comes to about 0.928 and 0.016, a contrast of about
  // 0.978 / 0.066, or 14.9.
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double x = luminance(a) + 0.05;
  const double y = luminance(b) + 0.05;
  // The lighter colour goes on top, so the order of the arguments does not matter and the result
  // is at least 1. The 0.05 added above keeps black from dividing by zero: white on black gives
  // 1.05 / 0.05 = 21.
  return std::max(x, y) / std::min(x, y);
}

void TestFormLayout::darkPalette() {
  // The palette belongs to the whole application, so the old one is kept to be set again for the
  // tests that follow.
  const QPalette before = QApplication::palette();
  QPalette dark;
  for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(45, 45, 45)},
                                     {QPalette::WindowText, QColor(220, 220, 220)},
                                     {QPalette::Base, QColor(30, 30, 30)},
                                     {QPalette::Text, QColor(220, 220, 220)},
                                     {QPalette::Button, QColor(50, 50, 50)},
                                     {QPalette::ButtonText, QColor(220, 220, 220)}}) {
    dark.setColor(role, colour);
  }
  // Set before the window is built, so that its controls are created under the dark colours. The
  // inner block destroys the window before the old palette returns.
  QApplication::setPalette(dark);
  {
    TWindow w;
    TSetArmourForm& f = w.form;
    // Where the design fixes a background, the text colour is fixed too,
    // and reads on it in every state of the window.
    QList<QWidget*> fixed = {f.Controls().Edit2};
    for (TMemo* memo : {f.Controls().Memo1, f.Controls().Memo2, f.Controls().Memo3,
                        f.Controls().Memo4, f.Controls().Memo5, f.Controls().Memo6}) {
      fixed << memo;
    }
    for (QWidget* control : fixed) {
      // Qt keeps separate colours for a window with and without the focus, so a text colour set
      // for one group alone would show up here. 4.5 is the guidelines' minimum for normal text.
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QPalette& p = control->palette();
        QVERIFY2(Contrast(p.color(group, QPalette::Text), p.color(group, QPalette::Base)) >= 4.5,
                 qPrintable(control->objectName()));
      }
    }
    // The dark palette's own text, 220 grey, on this 192 grey would reach a contrast of only about
    // 1.3, which is why both colours have to be fixed together.
    QCOMPARE(f.Controls().Edit2->palette().color(QPalette::Base), QColor(192, 192, 192));
    // Elsewhere the palette's own colours hold.
    QCOMPARE(f.Controls().Edit1->palette().color(QPalette::Text), QColor(220, 220, 220));
  }
  QApplication::setPalette(before);
}

void TestFormLayout::openShowsFirstPage() {
  TWindow w;
  // Another page is shown first, so that the first page at the end can only come from opening the
  // file.
  w.form.Controls().PageControl1->setCurrentIndex(3);
  w.form.OpenFile(ExamplePath());
  QCOMPARE(w.form.Controls().Edit1->text(), QStringLiteral("Dark Plate"));
  QCOMPARE(w.form.Controls().PageControl1->currentIndex(), 0);
}

void TestFormLayout::captions_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("shown");
  const auto row = [](const char* control, const char* shown) {
    QTest::newRow(control) << QString::fromUtf8(control) << QString::fromUtf8(shown);
  };
  row("Label1", "Suit Name :");
  row("BitBtn1", "Close");
  row("BitBtn2", "Generate Script");
  row("BitBtn3", "Save Previewed Script");
  row("CheckBox1", "Preface Item names with the suit name");
  row("CheckBox2", "Consume Non Equippable Items when the set it is complete and enacted");
  row("TabSheet1", "#1 Suit Contents");
  row("TabSheet2", "Specifc Effects");
  row("TabSheet3", "Set Effects");
  row("TabSheet4", "Other Item Triggers");
  row("TabSheet5", "Generate & Preview Script");
}

void TestFormLayout::captions() {
  QFETCH(QString, control);
  QFETCH(QString, shown);
  TWindow w;
  QWidget* widget = w.form.findChild<QWidget*>(control);
  QVERIFY(widget != nullptr);
  QString caption;
  // The push buttons and the check boxes are both abstract buttons, so this branch covers both.
  if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
    caption = Shown(button->text());
  } else if (const auto* label = qobject_cast<QLabel*>(widget)) {
    caption = Shown(label->text());
  } else {
    // Whatever is neither button nor label must be a page; indexOf() gives -1 for a widget that is
    // not one.
    const int page = w.form.Controls().PageControl1->indexOf(widget);
    QVERIFY(page >= 0);
    caption = Shown(w.form.Controls().PageControl1->tabText(page));
    // The digit that ends the page's name is its place counted from one: TabSheet3 must be page 2.
    QCOMPARE(page, control.back().digitValue() - 1);
  }
  QCOMPARE(caption, shown);
}

void TestFormLayout::tabOrder_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  const QStringList order = {"Edit1", "BitBtn1", "PageControl1", "SG1",   "CheckBox1", "Memo1",
                             "Memo2", "Memo3",   "Memo4",        "Memo5", "CheckBox2", "BitBtn2",
                             "Memo6", "BitBtn3", "Edit3",        "Edit4"};
  // Sixteen names make fifteen rows, one for each neighbouring pair; what follows Edit4 is left
  // open. The order runs across the pages, whichever is shown.
  for (qsizetype i = 0; i + 1 < order.size(); ++i) {
    QTest::newRow(qPrintable(order[i])) << order[i] << order[i + 1];
  }
}

void TestFormLayout::tabOrder() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  TWindow w;
  QWidget* start = w.form.findChild<QWidget*>(from);
  QVERIFY(start != nullptr);
  // The page control takes the keyboard on its tab bar.
  if (auto* pages = qobject_cast<QTabWidget*>(start)) start = pages->tabBar();
  // Names are compared rather than pointers, so a failure prints the control that was reached.
  QCOMPARE(NextTabStop(start)->objectName(), to);
}

void TestFormLayout::controlsLook() {
  TWindow w;
  TSetArmourForm& f = w.form;
  for (TMemo* memo : {f.Controls().Memo1, f.Controls().Memo2, f.Controls().Memo3,
                      f.Controls().Memo4, f.Controls().Memo5, f.Controls().Memo6}) {
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(0, 0, 128));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(255, 255, 0));
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Every character one column wide, whether or not the face says it is
    // of fixed pitch.
    const QFontMetricsF metrics(memo->font());
    // Narrow and wide characters are measured against the space; in a proportional face "i" and
    // "W" would differ.
    for (const QChar c : QStringLiteral("iW.m_0")) {
      QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char(' ')));
    }
    QCOMPARE(memo->font().pixelSize(), 11);
    QVERIFY(memo->Highlighted());
  }
  // Memo1 is on the second page, which has to be shown before a key is typed into it. Tab must
  // insert a character here, not move the focus.
  f.Controls().PageControl1->setCurrentIndex(1);
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Tab);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("\t"));

  QCOMPARE(f.Controls().Edit2->palette().color(QPalette::Base), QColor(192, 192, 192));
  // Tab passes over Edit2, which is why the order in tabOrder_data() leaves it out.
  QVERIFY(!(f.Controls().Edit2->focusPolicy() & Qt::TabFocus));
  for (QWidget* speed : {static_cast<QWidget*>(f.Controls().SpeedButton1),
                         static_cast<QWidget*>(f.Controls().SpeedButton2)}) {
    // Without a focus policy, a click on a speed button leaves the keyboard in the control being
    // edited.
    QCOMPARE(speed->focusPolicy(), Qt::NoFocus);
  }
  for (const QIcon& icon :
       {f.Controls().SpeedButton1->icon(), f.Controls().SpeedButton2->icon(),
        f.Controls().BitBtn1->icon(), f.Controls().BitBtn2->icon(), f.Controls().BitBtn3->icon()}) {
    // An icon whose picture could not be loaded gives a null pixmap.
    QVERIFY(!icon.pixmap(16, 16).isNull());
  }

  // The grid's page must be shown again, as the check on its scroll bar's visibility fails on a
  // hidden page.
  f.Controls().PageControl1->setCurrentIndex(0);
  setarmour::ui::TStringGrid& g = *f.Controls().SG1;
  QCOMPARE(g.rowCount(), 16);
  QCOMPARE(g.columnCount(), 11);
  // The widths add up to 705. Within the grid's 737 that leaves 32 pixels for the frame and the
  // vertical scroll bar, so the columns fit with the horizontal bar switched off.
  const int widths[] = {122, 55, 54, 174, 40, 44, 43, 42, 41, 41, 49};
  for (int c = 0; c < 11; ++c) QCOMPARE(g.columnWidth(c), widths[c]);
  for (int r = 0; r < 16; ++r) QCOMPARE(g.rowHeight(r), 16);
  QCOMPARE(g.horizontalHeader()->height(), 16);
  QVERIFY(g.verticalHeader()->isHidden());
  QCOMPARE(g.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QVERIFY(g.verticalScrollBar()->isVisible());
  QVERIFY(g.verticalScrollBar()->maximum() > 0);
  QCOMPARE(g.selectionMode(), QAbstractItemView::ContiguousSelection);
  QCOMPARE(g.selectionBehavior(), QAbstractItemView::SelectItems);
  // Interactive sections can be dragged by the user, the case gridGrows() imitates with column 0.
  QCOMPARE(g.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  // Tab moves from cell to cell, typing edits in place.
  g.setCurrentCell(0, 0);
  QTest::keyClick(&g, Qt::Key_Tab);
  QCOMPARE(g.currentColumn(), 1);
  Type(&g, QStringLiteral("a"));
  // An index widget on the current cell means that typing opened an editor in place.
  QVERIFY(g.indexWidget(g.currentIndex()) != nullptr);
}

// The hint on held items says where they count and which moves check the
// set.
void TestFormLayout::heldItemTip() {
  TWindow w;
  QLabel* held = nullptr;
  for (QLabel* label : w.form.findChildren<QLabel*>()) {
    // Matched by its beginning only, on the raw caption, so an Alt key's mark within these first
    // words would keep the label from being found.
    if (label->text().startsWith(QStringLiteral("Layer of 0 or Blank"))) held = label;
  }
  QVERIFY(held);
  // Only the phrases that carry the rules are checked, so the rest of the hint can be reworded
  // freely.
  QVERIFY(held->toolTip().contains(QStringLiteral("not in the bank box")));
  QVERIFY(held->toolTip().contains(QStringLiteral("on exactly while it is complete")));
  QVERIFY(held->toolTip().contains(QStringLiteral("Moved by a script")));
}

QTEST_MAIN(TestFormLayout)
#include "layout_test.moc"
