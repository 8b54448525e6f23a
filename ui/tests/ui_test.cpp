#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "FormDialogs.h"
#include "SetArmourUnit1.h"
#include "checks/SuitCheck.h"
#include "files/HiddenSaveName.h"
#include "generator/Generator.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"
#include "text/Cp1252.h"
#ifdef Q_OS_WIN
#include "files/windows/WindowsText.h"
#endif

using setarmour::SuitState;
using setarmour::ui::Activate;
using setarmour::ui::Click;
using setarmour::ui::DragAndDrop;
using setarmour::ui::Erase;
using setarmour::ui::ReadBytes;
using setarmour::ui::Retype;
using setarmour::ui::ShowPageOf;
using setarmour::ui::Snapshot;
using setarmour::ui::TAnswer;
using setarmour::ui::TFileDialogSettings;
using setarmour::ui::TMemo;
using setarmour::ui::TWindow;
using setarmour::ui::Type;
using setarmour::ui::TypeCell;
using setarmour::ui::WriteBytes;

Q_DECLARE_METATYPE(TAnswer)

namespace {

// The question open asks of a suit with changes, as the fake records it.
const QString kUnsavedBeforeOpen = QStringLiteral(
    "unsaved: The suit has changes that are not saved.\n"
    "Save the previewed script before opening another script?");

// What a caption shows: "&&" is one "&", a single "&" marks a shortcut.
QString Shown(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return caption;
}

// The label showing `text`, its Alt key's mark aside.
QLabel* LabelWithText(const QWidget& parent, const QString& text) {
  for (QLabel* label : parent.findChildren<QLabel*>()) {
    if (Shown(label->text()) == text) return label;
  }
  return nullptr;
}

// The next control Tab reaches after `from` in the focus chain, whichever
// page it is on (a page control stands for its tab bar).
QWidget* NextTabStop(QWidget* from) {
  while (from->focusProxy()) from = from->focusProxy();
  for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden() && !w->focusProxy()) {
      const bool own_tab_bar =
          qobject_cast<QTabBar*>(w) && qobject_cast<QTabWidget*>(w->parentWidget());
      return own_tab_bar ? w->parentWidget() : w;
    }
  }
  return from;
}

// The example suit; its IDs "140a" on row 1 and "eed" on row 2 trip the
// server.
QString ExamplePath() { return QStringLiteral(SETARMOUR_WORKED_EXAMPLE); }

// Cells written "column,row" (grid row, from 1) with what they hold.
using TCells = QMap<QString, QString>;

TCells FilledCells(const TSetArmourForm& form) {
  TCells cells;
  for (int r = 1; r < setarmour::ItemTable::kRows; ++r) {
    for (int c = 0; c < setarmour::ItemTable::kColumns; ++c) {
      const QString text = form.SG1->Cell(c, r);
      if (!text.isEmpty()) cells[QStringLiteral("%1,%2").arg(c).arg(r)] = text;
    }
  }
  return cells;
}

// The cells (column, grid row) that carry a note.
QStringList NotedCells(const TSetArmourForm& form) {
  QStringList cells;
  for (int r = 1; r < setarmour::ItemTable::kRows; ++r) {
    for (int c = 0; c < setarmour::ItemTable::kColumns; ++c) {
      if (!form.SG1->Note(c, r).isEmpty()) {
        cells << QStringLiteral("%1,%2").arg(c).arg(r);
      }
    }
  }
  return cells;
}

// A drag of `mime` entered and dropped on `target` at its centre; returns
// whether the drag was taken.
// The save tests' write call: writes `g_room` bytes in all, then fails as
// a full disk does.
long g_room = 0;
long FailAfterRoom(int fd, const void* data, unsigned long size) {
  if (g_room <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const unsigned long n = std::min(size, static_cast<unsigned long>(g_room));
  const long put = ::write(fd, data, n);
  if (put > 0) g_room -= put;
  return put;
}

// The saved script as the engine writes it for `suit`.
QString ExpectedPreview(const SuitState& suit) {
  QString text = setarmour::ui::DecodeCp1252(setarmour::GenerateScript(suit));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

class TestSetArmourForm : public QObject {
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
  void startUp();
  void controlsLook();
  void dialogBoxes();
  void newSuit();
  void generate_data();
  void generate();
  void fullCycle();
  void invalidFilename();
  void overwrite_data();
  void overwrite();
  void overwriteLiveSet();
  void heldItemTip();
  void failedWrite();
#ifndef Q_OS_WIN
  // POSIX only: named pipes, and the POSIX reasons for them and folders.
  void nonRegularTarget();
#endif
  void leftHiddenFiles();
  void shownNamesEscaped();
  void refusedCharacters_data();
  void refusedCharacters();
  void refusedPaste();
  void byteRoundTrip();
  void rowColours();
  void paste_data();
  void paste();
  void copyAndDelete();
  void editingKeys();
  void drop_data();
  void drop();
  void startUpFile_data();
  void startUpFile();
  void shortcuts_data();
  void shortcuts();
  void findingMarks();
  void findingsFollowCommands_data();
  void findingsFollowCommands();
  void saveFaults();
};

void TestSetArmourForm::geometry_data() {
  QTest::addColumn<QString>("control");  // object name, or a label's text
  QTest::addColumn<QRect>("geometry");   // an empty size: position only
  // At twice the design size, 1492 x 598: 746 pixels wider, 299 higher.
  QTest::addColumn<QRect>("doubled");
  const auto row = [](const char* control, QRect r, QRect doubled = {}) {
    QTest::newRow(control) << QString::fromUtf8(control) << r << (doubled == QRect() ? r : doubled);
  };
  row("Panel1", {0, 0, 746, 41}, {0, 0, 1492, 41});
  row("SpeedButton2", {8, 8, 23, 22});
  row("SpeedButton1", {32, 8, 23, 22});
  row("Suit Name :", {66, 12, 0, 0});
  row("Edit1", {128, 8, 417, 21});
  // The Close button keeps to the right edge.
  row("BitBtn1", {664, 8, 75, 25}, {1410, 8, 75, 25});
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
  row("ON=@Unequip", {336, 24, 0, 0}, {671, 24, 0, 0});
  row("Memo2", {336, 40, 393, 177}, {671, 40, 804, 476});
  row("Here you enter the script that occurs when all the items in the set "
      "are equipped",
      {112, 0, 0, 0});
  row("Wearing Full Set", {8, 16, 0, 0});
  row("Memo3", {8, 32, 345, 177}, {8, 32, 705, 476});
  row("Not Wearing Full Set", {360, 16, 0, 0}, {720, 16, 0, 0});
  row("Memo4", {360, 32, 369, 177}, {720, 32, 755, 476});
  row("Here you can enter code that is added to each of the items in the "
      "set. Such as on=@Click script and so forth",
      {32, 8, 0, 0});
  row("Memo5", {8, 32, 721, 177}, {8, 32, 1467, 476});
  row("CheckBox2", {0, 8, 369, 17});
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

void TestSetArmourForm::geometry() {
  QFETCH(QString, control);
  QFETCH(QRect, geometry);
  QFETCH(QRect, doubled);
  TWindow w;
  QCOMPARE(w.form.size(), QSize(746, 299));
  QCOMPARE(w.form.minimumSize(), QSize(746, 299));
  QWidget* widget = w.form.findChild<QWidget*>(control);
  if (widget == nullptr) widget = LabelWithText(w.form, control);
  QVERIFY(widget != nullptr);
  // Smaller than the design size is refused; back from twice the size,
  // every control is at its design place again.
  for (const auto& [size, expected] : {std::pair{QSize(746, 299), geometry},
                                       {QSize(500, 200), geometry},
                                       {QSize(1492, 598), doubled},
                                       {QSize(746, 299), geometry}}) {
    w.form.resize(size);
    QCoreApplication::processEvents();
    if (expected.isEmpty()) {
      QCOMPARE(widget->pos(), expected.topLeft());
    } else {
      QCOMPARE(widget->geometry(), expected);
    }
  }
}

void TestSetArmourForm::gridGrows() {
  TWindow w;
  setarmour::ui::TStringGrid& g = *w.form.SG1;
  const int name = setarmour::ItemTable::kName;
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
  QVERIFY(g.verticalScrollBar()->maximum() > 0);
}

void TestSetArmourForm::remembersPlace() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  QSettings settings(folder.filePath(QStringLiteral("place.ini")), QSettings::IniFormat);
  {
    TSetArmourForm form;
    form.RememberPlaceIn(settings);
    QCOMPARE(form.size(), QSize(746, 299));  // nothing stored yet
    form.show();
    form.setGeometry(40, 150, 900, 420);
    QCoreApplication::processEvents();
    QVERIFY(form.close());
  }
  {
    TSetArmourForm form;
    form.RememberPlaceIn(settings);
    QCOMPARE(form.size(), QSize(900, 420));
    QCOMPARE(form.geometry().topLeft(), QPoint(40, 150));
    QVERIFY(!form.isMaximized());
    form.show();
    form.showMaximized();
    QCoreApplication::processEvents();
    QVERIFY(form.close());
  }
  TSetArmourForm form;
  form.RememberPlaceIn(settings);
  QVERIFY(form.windowState() & Qt::WindowMaximized);
  form.showNormal();
  QCOMPARE(form.size(), QSize(900, 420));
}

// The contrast ratio of two colours as the web's accessibility guidelines
// define it, from 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double x = luminance(a) + 0.05;
  const double y = luminance(b) + 0.05;
  return std::max(x, y) / std::min(x, y);
}

void TestSetArmourForm::darkPalette() {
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
  QApplication::setPalette(dark);
  {
    TWindow w;
    TSetArmourForm& f = w.form;
    // Where the design fixes a background, the text colour is fixed too,
    // and reads on it in every state of the window.
    QList<QWidget*> fixed = {f.Edit2};
    for (TMemo* memo : {f.Memo1, f.Memo2, f.Memo3, f.Memo4, f.Memo5, f.Memo6}) {
      fixed << memo;
    }
    for (QWidget* control : fixed) {
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QPalette& p = control->palette();
        QVERIFY2(Contrast(p.color(group, QPalette::Text), p.color(group, QPalette::Base)) >= 4.5,
                 qPrintable(control->objectName()));
      }
    }
    QCOMPARE(f.Edit2->palette().color(QPalette::Base), QColor(192, 192, 192));
    // Elsewhere the palette's own colours hold.
    QCOMPARE(f.Edit1->palette().color(QPalette::Text), QColor(220, 220, 220));
  }
  QApplication::setPalette(before);
}

void TestSetArmourForm::openShowsFirstPage() {
  TWindow w;
  w.form.PageControl1->setCurrentIndex(3);
  w.form.OpenFile(ExamplePath());
  QCOMPARE(w.form.Edit1->text(), QStringLiteral("Dark Plate"));
  QCOMPARE(w.form.PageControl1->currentIndex(), 0);
}

void TestSetArmourForm::captions_data() {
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

void TestSetArmourForm::captions() {
  QFETCH(QString, control);
  QFETCH(QString, shown);
  TWindow w;
  QWidget* widget = w.form.findChild<QWidget*>(control);
  QVERIFY(widget != nullptr);
  QString caption;
  if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
    caption = Shown(button->text());
  } else if (const auto* label = qobject_cast<QLabel*>(widget)) {
    caption = Shown(label->text());
  } else {
    const int page = w.form.PageControl1->indexOf(widget);
    QVERIFY(page >= 0);
    caption = Shown(w.form.PageControl1->tabText(page));
    QCOMPARE(page, control.back().digitValue() - 1);
  }
  QCOMPARE(caption, shown);
}

void TestSetArmourForm::tabOrder_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  const QStringList order = {"Edit1", "BitBtn1", "PageControl1", "SG1",   "CheckBox1", "Memo1",
                             "Memo2", "Memo3",   "Memo4",        "Memo5", "CheckBox2", "BitBtn2",
                             "Memo6", "BitBtn3", "Edit3",        "Edit4"};
  for (qsizetype i = 0; i + 1 < order.size(); ++i) {
    QTest::newRow(qPrintable(order[i])) << order[i] << order[i + 1];
  }
}

void TestSetArmourForm::tabOrder() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  TWindow w;
  QWidget* start = w.form.findChild<QWidget*>(from);
  QVERIFY(start != nullptr);
  // The page control takes the keyboard on its tab bar.
  if (auto* pages = qobject_cast<QTabWidget*>(start)) start = pages->tabBar();
  QCOMPARE(NextTabStop(start)->objectName(), to);
}

void TestSetArmourForm::startUp() {
#ifdef Q_OS_WIN
  // The dialogs start in the shard's script folder, here there for the test.
  const QString start = QStringLiteral("c:\\sphere\\scripts");
  const setarmour::ui::TShardScriptFolder shard;
  QVERIFY(QDir(start).exists());
#else
  // The dialogs start in the home folder, here one of the test's own.
  const QTemporaryDir home;
  const QByteArray saved_home = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  const auto restore_home = qScopeGuard([&] { qputenv("HOME", saved_home); });
  const QString start = home.path();
#endif
  TWindow w;
  TSetArmourForm& f = w.form;
  QCOMPARE(f.objectName(), QStringLiteral("SetArmourForm"));
  QVERIFY(f.windowTitle().contains(QStringLiteral("Sphere")));
  QVERIFY(f.windowTitle().contains(QStringLiteral("set armour")));
  QCOMPARE(f.focusWidget(), f.Edit1);
  QCOMPARE(f.PageControl1->currentIndex(), 0);
  const QStringList titles = {"BaseID", "ID",     "Type",   "Name",      "Layer", "Weight",
                              "Value",  "Armour", "Damage", "Hitpoints", "Colour"};
  QStringList expected = {"New Suit", "", "VLM Set Items", "", "0", "0", "", "", "", "", "", ""};
  expected << titles;
  for (int i = 0; i < 16 * 11; ++i) expected << QString();
  QCOMPARE(Snapshot(f), expected);
  for (int c = 0; c < 11; ++c) {
    QCOMPARE(f.SG1->horizontalHeaderItem(c)->text(), titles[c]);
  }
  QCOMPARE(f.OD1.Title, QStringLiteral("Choose the Generated Set Armour Edit"));
  QCOMPARE(f.OD1.Filter, QStringLiteral("Script Files (*.scp);;All Files (*.*)"));
  QCOMPARE(f.SD1.Title, QStringLiteral("Choose Where to Save the Script"));
  QCOMPARE(f.SD1.Filter, QStringLiteral("Script Files (*.scp);;All Files (*.*)"));
  QCOMPARE(f.OD1.InitialDir, start);
  QCOMPARE(f.SD1.InitialDir, start);
}

void TestSetArmourForm::controlsLook() {
  TWindow w;
  TSetArmourForm& f = w.form;
  for (TMemo* memo : {f.Memo1, f.Memo2, f.Memo3, f.Memo4, f.Memo5, f.Memo6}) {
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(0, 0, 128));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(255, 255, 0));
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Every character one column wide, whether or not the face says it is
    // of fixed pitch.
    const QFontMetricsF metrics(memo->font());
    for (const QChar c : QStringLiteral("iW.m_0")) {
      QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char(' ')));
    }
    QCOMPARE(memo->font().pixelSize(), 11);
    QVERIFY(memo->Highlighted());
  }
  f.PageControl1->setCurrentIndex(1);
  QTest::keyClick(f.Memo1, Qt::Key_Tab);
  QCOMPARE(f.Memo1->Text(), QStringLiteral("\t"));

  QCOMPARE(f.Edit2->palette().color(QPalette::Base), QColor(192, 192, 192));
  QVERIFY(!(f.Edit2->focusPolicy() & Qt::TabFocus));
  for (QWidget* speed :
       {static_cast<QWidget*>(f.SpeedButton1), static_cast<QWidget*>(f.SpeedButton2)}) {
    QCOMPARE(speed->focusPolicy(), Qt::NoFocus);
  }
  for (const QIcon& icon : {f.SpeedButton1->icon(), f.SpeedButton2->icon(), f.BitBtn1->icon(),
                            f.BitBtn2->icon(), f.BitBtn3->icon()}) {
    QVERIFY(!icon.pixmap(16, 16).isNull());
  }

  f.PageControl1->setCurrentIndex(0);
  setarmour::ui::TStringGrid& g = *f.SG1;
  QCOMPARE(g.rowCount(), 16);
  QCOMPARE(g.columnCount(), 11);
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
  QCOMPARE(g.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  // Tab moves from cell to cell, typing edits in place.
  g.setCurrentCell(0, 0);
  QTest::keyClick(&g, Qt::Key_Tab);
  QCOMPARE(g.currentColumn(), 1);
  Type(&g, QStringLiteral("a"));
  QVERIFY(g.indexWidget(g.currentIndex()) != nullptr);
}

void TestSetArmourForm::dialogBoxes() {
  using namespace setarmour::ui;
  const auto question = MakeQuestionBox(nullptr, QStringLiteral("Please Confirm"),
                                        QStringLiteral("Overwrite file/x ?"));
  QCOMPARE(question->windowTitle(), QStringLiteral("Please Confirm"));
  QCOMPARE(question->text(), QStringLiteral("Overwrite file/x ?"));
  QCOMPARE(question->icon(), QMessageBox::NoIcon);
  QCOMPARE(question->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(question->defaultButton(), question->button(QMessageBox::Yes));

  const auto message = MakeMessageBox(nullptr, QStringLiteral("Invalid Filename"));
  QCOMPARE(message->text(), QStringLiteral("Invalid Filename"));
  QCOMPARE(message->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(message->icon(), QMessageBox::NoIcon);

  // Over a set live on the shard: a warning, and only a button that says
  // what it does goes on.
  const auto live = MakeLiveSetBox(nullptr, QStringLiteral("Please Confirm"), QStringLiteral("x"));
  QCOMPARE(live->icon(), QMessageBox::Warning);
  QCOMPARE(live->defaultButton(), live->button(QMessageBox::Cancel));
  QCOMPARE(live->escapeButton(), static_cast<QAbstractButton*>(live->button(QMessageBox::Cancel)));
  QStringList captions;
  for (QAbstractButton* button : live->buttons()) captions << button->text();
  captions.sort();
  QCOMPARE(captions,
           QStringList({QStringLiteral("&Cancel"), QStringLiteral("&Overwrite the File")}));

  // Every box's buttons have Alt letters, none twice in a box.
  const auto error = MakeErrorBox(nullptr, QStringLiteral("Cannot open file"));
  QCOMPARE(error->icon(), QMessageBox::Critical);
  const auto unsaved = MakeUnsavedBox(nullptr, QStringLiteral("x"));
  const auto stale = MakeStaleBox(nullptr, QStringLiteral("x"), TStaleChoices::GenerateOrAsIs);
  const auto empty = MakeStaleBox(nullptr, QStringLiteral("x"), TStaleChoices::GenerateOnly);
  for (const QMessageBox* box : {question.get(), message.get(), live.get(), error.get(),
                                 unsaved.get(), stale.get(), empty.get()}) {
    QSet<QString> letters;
    for (const QAbstractButton* button : box->buttons()) {
      const QString letter = QKeySequence::mnemonic(button->text()).toString();
      QVERIFY2(!letter.isEmpty(), qPrintable(button->text()));
      QVERIFY2(!letters.contains(letter), qPrintable(button->text()));
      letters.insert(letter);
    }
  }

  const TFileDialogSettings settings{QStringLiteral("Title"),
                                     QStringLiteral("Script Files (*.scp);;All Files (*.*)"),
                                     QDir::tempPath(), QStringLiteral("start.scp")};
  const auto open = MakeOpenDialog(nullptr, settings);
  const auto save = MakeSaveDialog(nullptr, settings);
  QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
  QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
  for (QFileDialog* d : {open.get(), save.get()}) {
    QCOMPARE(d->windowTitle(), settings.Title);
    QCOMPARE(d->nameFilters(), QStringList({"Script Files (*.scp)", "All Files (*.*)"}));
    QCOMPARE(d->directory().absolutePath(), QDir(QDir::tempPath()).absolutePath());
    QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
    QVERIFY(d->defaultSuffix().isEmpty());
    // The file the dialog starts at is chosen, so that Enter takes it.
    QCOMPARE(d->selectedFiles(),
             QStringList{QDir(QDir::tempPath()).filePath(QStringLiteral("start.scp"))});
  }
  QVERIFY(save->testOption(QFileDialog::DontConfirmOverwrite));
}

void TestSetArmourForm::newSuit() {
  TWindow w;
  TSetArmourForm& f = w.form;
  const QStringList fresh = Snapshot(f);
  Retype(f.Edit1, QStringLiteral("Dark Plate"));
  TypeCell(f, 0, 1, QStringLiteral("helm"));
  TypeCell(f, 10, 16, QStringLiteral("481"));
  Click(f.CheckBox1);
  f.PageControl1->setCurrentIndex(1);
  Retype(f.Memo1, QStringLiteral("say hello"));
  f.PageControl1->setCurrentIndex(4);
  Click(f.CheckBox2);
  Retype(f.Edit3, QStringLiteral("Cat"));
  Retype(f.Edit4, QStringLiteral("Sub"));
  Retype(f.Memo6, QStringLiteral("preview"));
  Click(f.BitBtn2);
  QVERIFY(Snapshot(f) != fresh);
  Click(f.SpeedButton2);
  QCOMPARE(Snapshot(f), fresh);
  // The fake discards what the question offers to save.
  QCOMPARE(w.dialogs.shown.size(), 1);
  QVERIFY(w.dialogs.shown[0].startsWith(QStringLiteral("unsaved: ")));
}

void TestSetArmourForm::generate_data() {
  QTest::addColumn<QString>("baseId");
  QTest::addColumn<QString>("status");
  QTest::newRow("with an item") << "helm"
                                << "Done";
  QTest::newRow("without items") << ""
                                 << "No Items Specified";
  QTest::newRow("BaseID 0 is no item") << " 0 "
                                       << "No Items Specified";
}

void TestSetArmourForm::generate() {
  QFETCH(QString, baseId);
  QFETCH(QString, status);
  TWindow w;
  TSetArmourForm& f = w.form;
  f.PageControl1->setCurrentIndex(4);
  Retype(f.Memo6, QStringLiteral("previous"));
  f.PageControl1->setCurrentIndex(0);
  TypeCell(f, 0, 1, baseId);
  TypeCell(f, 3, 1, QStringLiteral("Great Helm"));
  f.PageControl1->setCurrentIndex(4);
  Click(f.BitBtn2);
  QCOMPARE(f.Edit2->text().section(QLatin1Char(':'), 0, 0).section(QLatin1String(". "), 0, 0),
           status);
  if (status == QLatin1String("Done")) {
    // The preview held hand edits, which Ctrl+Z brings back.
    QVERIFY(f.Edit2->text().endsWith(setarmour::ui::TUnsavedWork::UndoGenerateStatus()));
    SuitState suit = setarmour::MakeNewSuit();
    suit.SG1.Cell(0, 1) = baseId.toStdString();
    suit.SG1.Cell(3, 1) = "Great Helm";
    QCOMPARE(f.Memo6->Text(), ExpectedPreview(suit));
    Click(f.BitBtn2);  // the same text again
    QCOMPARE(f.Memo6->Text(), ExpectedPreview(suit));
    // The replacement was one step of the preview's undo.
    QTest::keyClick(f.Memo6, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Memo6->Text(), QStringLiteral("previous"));
    QTest::keyClick(f.Memo6, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.Memo6->Text(), ExpectedPreview(suit));
  } else {
    QCOMPARE(f.Memo6->Text(), QStringLiteral("previous"));
  }
}

void TestSetArmourForm::fullCycle() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QTemporaryDir dir;
  Retype(f.Edit1, QStringLiteral("Dark Plate"));
  const QStringList helm = {"helm", "140a", "t_armor", "Helm", "6",  "5",
                            "200",  "30",   "",        "40",   "481"};
  for (int c = 0; c < 11; ++c) TypeCell(f, c, 1, helm[c]);
  TypeCell(f, 0, 16, QStringLiteral("ring"));
  TypeCell(f, 3, 16, QStringLiteral("  Ring of Night"));
  Click(f.CheckBox1);
  f.PageControl1->setCurrentIndex(1);
  Retype(f.Memo1, QStringLiteral("say Hello\n\n  indented"));
  Retype(f.Memo2, QStringLiteral("say Bye\n"));
  f.PageControl1->setCurrentIndex(2);
  Retype(f.Memo3, QStringLiteral("\n"));
  Retype(f.Memo4, QStringLiteral("\tsay broken"));
  f.PageControl1->setCurrentIndex(3);
  Retype(f.Memo5, QStringLiteral("On=@Click\nsay click"));
  f.PageControl1->setCurrentIndex(4);
  Click(f.CheckBox2);
  Retype(f.Edit3, QStringLiteral("Axis Sets"));
  Retype(f.Edit4, QStringLiteral("Plate"));
  Click(f.BitBtn2);
  QCOMPARE(f.Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  // Generate leaves the memos as typed, their undo history included.
  QCOMPARE(f.Memo1->Text(), QStringLiteral("say Hello\n\n  indented"));
  QVERIFY(f.Memo1->IsUndoAvailable());
  // What the user types into the preview is saved.
  f.Memo6->MoveCaretToStart();
  Type(f.Memo6, QStringLiteral("// checked"));
  QTest::keyClick(f.Memo6, Qt::Key_Return);
  QStringList before = Snapshot(f);
  const QString preview = f.Memo6->Text();
  QVERIFY(preview.startsWith(QStringLiteral("// checked\n")));

  w.dialogs.save_file = dir.filePath(QStringLiteral("dark"));
  Click(f.BitBtn3);
  QString saved_bytes = preview;
  saved_bytes.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  QCOMPARE(QString::fromStdString(ReadBytes(dir.filePath("dark.scp"))), saved_bytes);

  Click(f.SpeedButton2);
  QCOMPARE(f.Edit1->text(), QStringLiteral("New Suit"));
  w.dialogs.open_file = dir.filePath(QStringLiteral("dark.scp"));
  Click(f.SpeedButton1);
  before[setarmour::ui::snapshot::kEdit2].clear();  // the status line
  before[setarmour::ui::snapshot::kMemo6].clear();  // the preview: opening does not generate
  QCOMPARE(Snapshot(f), before);
  QCOMPARE(w.dialogs.shown, QStringList({"save: Choose Where to Save the Script",
                                         "open: Choose the Generated Set Armour Edit"}));
}

void TestSetArmourForm::invalidFilename() {
  TWindow w;
  QTemporaryDir dir;
  Retype(w.form.Edit1, QStringLiteral("Kept"));
  const QStringList before = Snapshot(w.form);
  for (const QString& name : {dir.filePath("missing.scp"), dir.path()}) {
    w.dialogs.shown.clear();
    w.dialogs.open_file = name;
    Click(w.form.SpeedButton1);
    QCOMPARE(w.dialogs.shown,
             QStringList({kUnsavedBeforeOpen, "open: Choose the Generated Set Armour Edit",
                          "message: Invalid Filename"}));
    QCOMPARE(Snapshot(w.form), before);
  }
  // Cancelling the dialog does nothing.
  w.dialogs.open_file.clear();
  Click(w.form.SpeedButton1);
  QCOMPARE(Snapshot(w.form), before);
}

void TestSetArmourForm::overwrite_data() {
  QTest::addColumn<TAnswer>("answer");
  QTest::addColumn<QString>("old");
  QTest::addColumn<QString>("content");
  QTest::newRow("Yes") << TAnswer::Yes << "old"
                       << "new";
  QTest::newRow("No") << TAnswer::No << "old"
                      << "old";
  QTest::newRow("Cancel") << TAnswer::Cancel << "old"
                          << "old";
  QTest::newRow("Yes, over a stored suit")
      << TAnswer::Yes << "[#Settings]\r\nEdit1=Old\r\n[#Settings End]\r\n"
      << "new";
}

// The question of the design, which also tells a file without a stored
// suit: a script the tool did not write.
void TestSetArmourForm::overwrite() {
  QFETCH(TAnswer, answer);
  QFETCH(QString, old);
  QFETCH(QString, content);
  TWindow w;
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("old.scp"));
  WriteBytes(target, old.toStdString());
  const QString note = old == QLatin1String("old")
                           ? QStringLiteral(
                                 "\n\nThe file stores no suit: SetArmour did not "
                                 "write it, and what it holds is replaced.")
                           : QString();
  w.form.PageControl1->setCurrentIndex(4);
  Retype(w.form.Memo6, QStringLiteral("new"));
  w.dialogs.answer = answer;
  w.dialogs.save_file = dir.filePath(QStringLiteral("old"));  // ".scp" added
  Click(w.form.BitBtn3);
  QCOMPARE(w.dialogs.shown, QStringList({"save: Choose Where to Save the Script",
                                         "ask: Please Confirm | Overwrite file" +
                                             QDir::toNativeSeparators(target) + " ?" + note}));
  QCOMPARE(QString::fromStdString(ReadBytes(target)), content);
}

// Saving over the same set's script with other not-full-set lines adds a
// warning to the overwrite question; the same lines add none.
void TestSetArmourForm::overwriteLiveSet() {
  TWindow w;
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("live.scp"));
  QVERIFY(QFile::copy(ExamplePath(), target));
  w.dialogs.open_file = target;
  Click(w.form.SpeedButton1);
  w.dialogs.save_file = target;
  QString question =
      "ask: Please Confirm | Overwrite file" + QDir::toNativeSeparators(target) + " ?";
  w.dialogs.stale = setarmour::ui::TStaleAnswer::Generate;
  Click(w.form.BitBtn3);
  QCOMPARE(w.dialogs.shown.last(), question);

  w.form.PageControl1->setCurrentIndex(1);
  Retype(w.form.Memo4, QStringLiteral("src.modstr -= 9"));
  w.dialogs.shown.clear();
  Click(w.form.BitBtn3);
  // Asked as a warning, Cancel the default.
  question.replace(QStringLiteral("ask: "), QStringLiteral("live: "));
  QCOMPARE(w.dialogs.shown.last(),
           question +
               "\n\nWarning: it replaces a script of the same set with other "
               "full-set or not-full-set lines: characters who wear the set "
               "complete now will have the new not-full-set lines run when it "
               "breaks, not the old ones.");
  QVERIFY(ReadBytes(target).find("src.modstr -= 9") != std::string::npos);
}

// The hint on held items says which ways of leaving break the set.
void TestSetArmourForm::heldItemTip() {
  TWindow w;
  QLabel* held = nullptr;
  for (QLabel* label : w.form.findChildren<QLabel*>()) {
    if (label->text().startsWith(QStringLiteral("Layer of 0 or Blank"))) held = label;
  }
  QVERIFY(held);
  QVERIFY(held->toolTip().contains(QStringLiteral("dropped on the ground or deleted")));
  QVERIFY(held->toolTip().contains(QStringLiteral("Handed to another character")));
}

void TestSetArmourForm::failedWrite() {
  TWindow w;
  QTemporaryDir dir;
  w.form.PageControl1->setCurrentIndex(4);
  Retype(w.form.Memo6, QStringLiteral("text"));
  const QStringList before = Snapshot(w.form);
  const QString target = dir.filePath(QStringLiteral("no/such/folder/x.scp"));
  w.dialogs.save_file = target;
  Click(w.form.BitBtn3);
  QCOMPARE(w.dialogs.shown.size(), 2);
  const QString error = w.dialogs.shown[1];
  QVERIFY2(
      error.startsWith("error: Cannot create file \"" + QDir::toNativeSeparators(target) + "\""),
      qPrintable(error));
  // The system's own reason for a folder that is not there.
#ifdef Q_OS_WIN
  constexpr unsigned long kPathNotFound = 3;  // ERROR_PATH_NOT_FOUND
  const QString reason = QString::fromStdString(setarmour::WindowsErrorText(kPathNotFound));
#else
  const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
#endif
  QVERIFY2(error.contains(reason), qPrintable(error));
  QCOMPARE(Snapshot(w.form), before);
  QVERIFY(!QFileInfo::exists(target));
}

#ifndef Q_OS_WIN
// A named pipe (no reader: opening it to write would wait for ever) or a
// folder is refused with the reason before the overwrite question; the
// suit stays unsaved.
void TestSetArmourForm::nonRegularTarget() {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("x.scp"));
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString link = dir.filePath(QStringLiteral("link.scp"));
  QVERIFY(QFile::link(fifo, link));
  const QString folder = dir.filePath(QStringLiteral("folder.scp"));
  QVERIFY(QDir().mkdir(folder));
  for (const QString& target : {fifo, link, folder}) {
    TWindow w;
    w.form.PageControl1->setCurrentIndex(4);
    Retype(w.form.Memo6, QStringLiteral("text"));
    w.dialogs.save_file = target;
    Click(w.form.BitBtn3);
    QCOMPARE(w.dialogs.shown.size(), 2);
    const QString error = w.dialogs.shown[1];
    QVERIFY2(
        error.startsWith("error: Cannot create file \"" + QDir::toNativeSeparators(target) +
                         "\". " + (target == folder ? "Is a directory" : "Not a regular file")),
        qPrintable(error));
    QVERIFY(w.form.isWindowModified());
  }
  QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
}
#endif

// Hidden files that ended saves left beside the target are removed; one
// that cannot be (made immutable, which needs root) is told on the status
// line once the save is done. A user's own files of like names stay, the
// opened one too.
void TestSetArmourForm::leftHiddenFiles() {
  QTemporaryDir dir;
  // Names that saves of this machine would leave, by a process that no
  // system gives.
  setarmour::HiddenSaveMaker ended = setarmour::ThisSaveMaker();
  ended.process = 0x7ffffff1;
  const QString left = dir.filePath(QString::fromStdString(setarmour::HiddenSaveName(ended, 1)));
  const QString stuck = dir.filePath(QString::fromStdString(setarmour::HiddenSaveName(ended, 2)));
  const QStringList users = {dir.filePath(QStringLiteral(".setarmour-backup")),
                             dir.filePath(QStringLiteral(".setarmour-20270104"))};
  for (const QString& user : users) WriteBytes(user, "the user's");
  const QString opened = dir.filePath(QStringLiteral(".setarmour-MyWork"));
  const std::string opened_bytes =
      setarmour::GenerateScript(SuitState{});  // any script the window opens
  WriteBytes(left, "ended");
  WriteBytes(stuck, "ended");
#ifdef Q_OS_LINUX
  const int fd = ::open(QFile::encodeName(stuck).constData(), O_RDONLY);
  int flags = 0;
  const bool immutable = ::geteuid() == 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         ::ioctl(fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) == 0;
#else
  // Only Linux's file flags make a file that cannot be removed here.
  const bool immutable = false;
#endif
  WriteBytes(opened, opened_bytes);
  TWindow w;
  w.dialogs.open_file = opened;
  Click(w.form.SpeedButton1);
  w.form.PageControl1->setCurrentIndex(4);
  Retype(w.form.Memo6, QStringLiteral("text"));
  const QString target = dir.filePath(QStringLiteral("set1.scp"));
  w.dialogs.save_file = target;
  Click(w.form.BitBtn3);
#ifdef Q_OS_LINUX
  if (immutable) {
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
#endif
  QCOMPARE(QString::fromStdString(ReadBytes(target)), QStringLiteral("text"));
  QVERIFY(!w.form.isWindowModified());
  QVERIFY(!QFileInfo::exists(left));
  for (const QString& user : users) QCOMPARE(ReadBytes(user), std::string("the user's"));
  QCOMPARE(ReadBytes(opened), opened_bytes);
  if (!immutable) QSKIP("a file that cannot be removed needs root and file flags");
  QVERIFY(QFileInfo::exists(stuck));
  QVERIFY2(w.form.Edit2->text().startsWith("Saved, but left \"" + QDir::toNativeSeparators(stuck) +
                                           "\". "),
           qPrintable(w.form.Edit2->text()));
}

// A name that would turn the direction of the question or break its line
// is shown with that character escaped, as setarmour-cli shows it.
void TestSetArmourForm::shownNamesEscaped() {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("x\u202Etxt.scp"));
  WriteBytes(target, "old");
  TWindow w;
  w.form.PageControl1->setCurrentIndex(4);
  Retype(w.form.Memo6, QStringLiteral("new"));
  w.dialogs.answer = TAnswer::No;
  w.dialogs.save_file = target;
  Click(w.form.BitBtn3);
  QCOMPARE(w.dialogs.shown.size(), 2);
  QCOMPARE(w.dialogs.shown[1],
           "ask: Please Confirm | Overwrite file" +
               QDir::toNativeSeparators(dir.filePath(QStringLiteral("x\\u202etxt.scp"))) +
               " ?\n\nThe file stores no suit: SetArmour did not write it, and what it holds "
               "is replaced.");
}

void TestSetArmourForm::refusedCharacters_data() {
  QTest::addColumn<QString>("control");  // "cell": typed into a cell editor
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("status");
  QTest::newRow("comma in a cell") << "cell"
                                   << "a,b"
                                   << "ab"
                                   << "\",\" not accepted: a comma would split";
  QTest::newRow("comma opens no cell") << "SG1"
                                       << ","
                                       << ""
                                       << "\",\" not accepted: a comma would split";
  QTest::newRow("semicolon in suit name") << "Edit1"
                                          << "a;b"
                                          << "ab"
                                          << "\";\" not accepted: the suit name";
  QTest::newRow("equals in suit name") << "Edit1"
                                       << "a=b"
                                       << "ab"
                                       << "\"=\" not accepted: the suit name";
  QTest::newRow("semicolon in category") << "Edit3"
                                         << "a;b"
                                         << "ab"
                                         << "\";\" not accepted: the category";
  QTest::newRow("equals in subsection") << "Edit4"
                                        << "a=b"
                                        << "ab"
                                        << "\"=\" not accepted: the subsection";
  QTest::newRow("arrow in a memo") << "Memo1"
                                   << "a\u2192b"
                                   << "ab"
                                   << "U+2192 not accepted";
  QTest::newRow("emoji in suit name") << "Edit1"
                                      << "a\U0001F600b"
                                      << "ab"
                                      << "U+1F600 not accepted";
  QTest::newRow("arrow in a cell") << "cell"
                                   << "a\u2192b"
                                   << "ab"
                                   << "U+2192 not accepted";
  QTest::newRow("euro sign is Windows-1252") << "Edit1"
                                             << "a\u20ACb"
                                             << "a\u20ACb"
                                             << "";
  // The last key that would complete a block marker is refused.
  const QString marker = QStringLiteral(" not accepted: it is a block marker");
  QTest::newRow("block marker in a memo") << "Memo1"
                                          << "x [#memo4] y"
                                          << "x [#memo4 y"
                                          << "\"[#memo4]\"" + marker;
  QTest::newRow("block marker in a cell") << "cell"
                                          << "[#Items]"
                                          << "[#Items"
                                          << "\"[#Items]\"" + marker;
  QTest::newRow("block marker in the suit name") << "Edit1"
                                                 << "a[#Settings End]"
                                                 << "a[#Settings End"
                                                 << "\"[#Settings End]\"" + marker;
  QTest::newRow("block marker in the subsection") << "Edit4"
                                                  << "[#MEMO5 END]"
                                                  << "[#MEMO5 END"
                                                  << "\"[#MEMO5 END]\"" + marker;
  QTest::newRow("the preview holds the markers it stores") << "Memo6"
                                                           << "[#Items]"
                                                           << "[#Items]"
                                                           << "";
}

void TestSetArmourForm::refusedCharacters() {
  QFETCH(QString, control);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  QFETCH(QString, status);
  TWindow w;
  TSetArmourForm& f = w.form;
  QString text;
  if (control == QLatin1String("cell")) {
    TypeCell(f, 0, 1, typed);
    text = f.SG1->Cell(0, 1);
  } else if (control == QLatin1String("SG1")) {
    f.SG1->setCurrentCell(0, 0);
    Type(f.SG1, typed);
    QVERIFY(f.SG1->indexWidget(f.SG1->currentIndex()) == nullptr);
    text = f.SG1->Cell(0, 1);
  } else if (auto* memo = f.findChild<TMemo*>(control)) {
    Retype(memo, typed);
    text = memo->Text();
  } else {
    auto* edit = f.findChild<QLineEdit*>(control);
    Retype(edit, typed);
    text = edit->text();
  }
  QCOMPARE(text, result);
  if (status.isEmpty()) {
    QCOMPARE(f.Edit2->text(), status);
  } else {
    QVERIFY2(f.Edit2->text().startsWith(status), qPrintable(f.Edit2->text()));
  }
}

void TestSetArmourForm::refusedPaste() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QClipboard* clipboard = QGuiApplication::clipboard();
  f.PageControl1->setCurrentIndex(1);
  clipboard->setText(QStringLiteral("x\u2192y"));
  QTest::keyClick(f.Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Memo1->Text(), QString());
  QVERIFY(f.Edit2->text().startsWith(
      QStringLiteral("Nothing pasted: character 2, U+2192 not accepted")));
  clipboard->setText(QStringLiteral("p\r\nq"));
  QTest::keyClick(f.Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Memo1->Text(), QStringLiteral("p\nq"));

  clipboard->setText(QStringLiteral("a\nb"));
  QTest::keyClick(f.Edit1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Edit1->text(), QStringLiteral("New Suit"));
  QVERIFY(f.Edit2->text().startsWith(
      QStringLiteral("Nothing pasted: character 2, U+000A not accepted")));
  clipboard->setText(QStringLiteral("a;b"));
  f.Edit1->selectAll();
  QTest::keyClick(f.Edit1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Edit1->text(), QStringLiteral("New Suit"));

  // A block marker, pasted whole or completed by the paste.
  clipboard->setText(QStringLiteral("Items]"));
  f.Memo1->SetText(QStringLiteral("say [#"));
  f.Memo1->setFocus();
  QTest::keyClick(f.Memo1, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(f.Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Memo1->Text(), QStringLiteral("say [#"));
  QVERIFY2(f.Edit2->text().startsWith(QStringLiteral("\"[#Items]\" not accepted")),
           qPrintable(f.Edit2->text()));
  TWindow grid;
  clipboard->setText(QStringLiteral("helm\t[#memo2 end]"));
  grid.form.SG1->setFocus();
  grid.form.SG1->setCurrentCell(0, 0);
  QTest::keyClick(grid.form.SG1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(grid.form.SG1->Cell(0, 1), QString());
  QVERIFY2(grid.form.Edit2->text().startsWith(
               QStringLiteral("Nothing pasted: \"[#memo2 end]\" not accepted")),
           qPrintable(grid.form.Edit2->text()));
}

void TestSetArmourForm::byteRoundTrip() {
  // Every byte a saved script can carry in each field, through the
  // controls, Generate and Save.
  const auto bytes = [](const std::string& refused) {
    std::string text = "x";
    for (int b = 1; b < 256; ++b) {
      if (b != '\r' && b != '\n' && refused.find(static_cast<char>(b)) == std::string::npos) {
        text.push_back(static_cast<char>(b));
      }
    }
    return text + "x";
  };
  SuitState suit = setarmour::MakeNewSuit();
  suit.Edit1 = bytes(";=");
  suit.Edit3 = bytes(";=");
  suit.Edit4 = bytes(";=");
  suit.CheckBox1 = true;
  for (int c = 0; c < 11; ++c) suit.SG1.Cell(c, 1) = bytes(",");
  suit.SG1.Cell(0, 16) = bytes(",");
  for (setarmour::LineList* memo :
       {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5}) {
    *memo = {bytes(""), "", bytes("")};
  }
  const std::string script = setarmour::GenerateScript(suit);
  for (int b = 1; b < 256; ++b) {
    QVERIFY(script.find(static_cast<char>(b)) != std::string::npos);
  }

  TWindow w;
  QTemporaryDir dir;
  WriteBytes(dir.filePath("in.scp"), script);
  w.dialogs.open_file = dir.filePath(QStringLiteral("in.scp"));
  Click(w.form.SpeedButton1);
  QVERIFY(w.form.Memo1->Text().contains(QChar(0x20AC)));
  QVERIFY(w.form.Memo1->Text().contains(QChar(0x81)));
  QVERIFY(w.form.Edit1->text().contains(QChar(0xA0)));
  // Long settings are not cut by the boxes.
  const QString long_name(40000, QLatin1Char('n'));
  w.form.Edit3->setText(long_name);
  QCOMPARE(w.form.Edit3->text(), long_name);
  w.form.Edit3->setText(setarmour::ui::DecodeCp1252(suit.Edit3));
  w.form.PageControl1->setCurrentIndex(4);
  Click(w.form.BitBtn2);
  QCOMPARE(w.form.Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  w.dialogs.save_file = dir.filePath(QStringLiteral("out.scp"));
  Click(w.form.BitBtn3);
  QVERIFY(ReadBytes(dir.filePath("out.scp")) == script);
}

void TestSetArmourForm::rowColours() {
  TWindow w;
  setarmour::ui::TStringGrid& g = *w.form.SG1;
  g.SetCell(3, 1, QStringLiteral("x"));
  g.SetCell(3, 3, QStringLiteral("   x"));
  g.setFocus();
  const QImage image = g.grab().toImage();
  const auto cell = [&](int column, int row) {
    return g.visualRect(g.model()->index(row - 1, column)).translated(g.viewport()->pos());
  };
  const QColor blue(150, 150, 255);
  const QColor red(255, 150, 150);
  for (int row = 1; row <= 8; ++row) {
    for (const int column : {0, 5, 10}) {
      QCOMPARE(image.pixelColor(cell(column, row).center()), row % 2 == 1 ? blue : red);
    }
  }
  const QColor header = image.pixelColor(g.horizontalHeader()->geometry().center());
  QVERIFY(header != blue && header != red);

  // Black text from 2 px right of the cell's left edge, leading blanks drawn.
  const auto first_ink = [&](const QRect& r) {
    for (int x = r.left(); x <= r.right(); ++x) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        if (qGray(image.pixel(x, y)) < 60) return x - r.left();
      }
    }
    return -1;
  };
  const int plain = first_ink(cell(3, 1));
  const int blanks = first_ink(cell(3, 3));
  QVERIFY2(plain >= 2 && plain < 6, qPrintable(QString::number(plain)));
  QVERIFY2(blanks > plain + 4, qPrintable(QString::number(blanks)));
}

void TestSetArmourForm::paste_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QPoint>("start");  // column, grid row
  QTest::addColumn<TCells>("cells");  // over "old" in cell 1,2
  QTest::addColumn<QString>("status");
  QTest::newRow("rows at the current cell")
      << "helm\t0140a\nring\t0108a\n"
      << QPoint(0, 1)
      << TCells{{"0,1", "helm"}, {"1,1", "0140a"}, {"0,2", "ring"}, {"1,2", "0108a"}} << "";
  QTest::newRow("CR LF rows, blanks kept, empty cells empty")
      << "a\r\n b\r\n\t" << QPoint(1, 1) << TCells{{"1,1", "a"}, {"1,2", " b"}} << "";
  QTest::newRow("a single cell") << "481" << QPoint(10, 16)
                                 << TCells{{"1,2", "old"}, {"10,16", "481"}} << "";
  QTest::newRow("past the last column")
      << "x\ty\tz" << QPoint(9, 3) << TCells{{"1,2", "old"}, {"9,3", "x"}, {"10,3", "y"}}
      << "1 pasted cell dropped, past the last column or row";
  QTest::newRow("past the last row and column")
      << "p\tq\nr\ts\nt\tu\n"
      << QPoint(10, 15) << TCells{{"1,2", "old"}, {"10,15", "p"}, {"10,16", "r"}}
      << "4 pasted cells dropped, past the last column or row";
  QTest::newRow("a comma refuses the paste")
      << "a\tb\nc,d\te" << QPoint(0, 1) << TCells{{"1,2", "old"}}
      << "Nothing pasted: character 6, \",\" not accepted: a comma would "
         "split the cell";
  QTest::newRow("a character Windows-1252 lacks refuses the paste")
      << "a\u2192b" << QPoint(1, 2) << TCells{{"1,2", "old"}}
      << "Nothing pasted: character 2, U+2192 not accepted";
}

void TestSetArmourForm::paste() {
  QFETCH(QString, clipboard);
  QFETCH(QPoint, start);
  QFETCH(TCells, cells);
  QFETCH(QString, status);
  TWindow w;
  TSetArmourForm& f = w.form;
  f.SG1->SetCell(1, 2, QStringLiteral("old"));
  QGuiApplication::clipboard()->setText(clipboard);
  f.SG1->setFocus();
  f.SG1->setCurrentCell(start.y() - 1, start.x());
  QTest::keyClick(f.SG1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(FilledCells(f), cells);
  QVERIFY(f.SG1->indexWidget(f.SG1->currentIndex()) == nullptr);
  if (status.isEmpty()) {
    QCOMPARE(f.Edit2->text(), QString());
  } else {
    QVERIFY2(f.Edit2->text().startsWith(status), qPrintable(f.Edit2->text()));
  }
}

void TestSetArmourForm::copyAndDelete() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QClipboard* clipboard = QGuiApplication::clipboard();
  TypeCell(f, 3, 2, QStringLiteral("  Great Helm"));
  f.SG1->setFocus();
  f.SG1->setCurrentCell(1, 3);
  QTest::keyClick(f.SG1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("  Great Helm"));
  QTest::keyClick(f.SG1, Qt::Key_Delete);
  QCOMPARE(f.SG1->Cell(3, 2), QString());
  QVERIFY(f.SG1->indexWidget(f.SG1->currentIndex()) == nullptr);
  f.SG1->setCurrentCell(5, 3);
  QTest::keyClick(f.SG1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(FilledCells(f), TCells({{"3,6", "  Great Helm"}}));
}

void TestSetArmourForm::editingKeys() {
  // With the window-wide shortcuts in place, the memos and boxes keep
  // their own copy, paste, delete and undo.
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  QClipboard* clipboard = QGuiApplication::clipboard();
  f.PageControl1->setCurrentIndex(1);
  f.Memo1->setFocus();
  f.Memo1->SetText(QStringLiteral("say hi"));
  f.Memo1->SelectAll();
  QTest::keyClick(f.Memo1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("say hi"));
  f.Memo1->MoveCaretToEnd();
  QTest::keyClick(f.Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Memo1->Text(), QStringLiteral("say hisay hi"));
  QTest::keyClick(f.Memo1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.Memo1->Text(), QStringLiteral("say hi"));
  f.Memo1->MoveCaretToStart();
  QTest::keyClick(f.Memo1, Qt::Key_Delete);
  QCOMPARE(f.Memo1->Text(), QStringLiteral("ay hi"));
  QTest::keyClick(f.Memo1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.Memo1->Text(), QStringLiteral("say hi"));
  QTest::keyClick(f.Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(f.Memo1->Text(), QStringLiteral("ay hi"));

  f.Edit1->setFocus();
  f.Edit1->selectAll();
  QTest::keyClick(f.Edit1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("New Suit"));
  QTest::keyClick(f.Edit1, Qt::Key_Delete);
  QCOMPARE(f.Edit1->text(), QString());
  QTest::keyClick(f.Edit1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Edit1->text(), QStringLiteral("New Suit"));
  QVERIFY(w.dialogs.shown.isEmpty());
}

void TestSetArmourForm::drop_data() {
  QTest::addColumn<QString>("target");  // object name; "" is the window
  QTest::addColumn<bool>("exists");
  QTest::newRow("on the window") << "" << true;
  QTest::newRow("on the grid") << "SG1" << true;
  QTest::newRow("on a memo") << "Memo1" << true;
  QTest::newRow("on the preview") << "Memo6" << true;
  QTest::newRow("on the suit name") << "Edit1" << true;
  QTest::newRow("a missing file") << "Memo1" << false;
}

void TestSetArmourForm::drop() {
  QFETCH(QString, target);
  QFETCH(bool, exists);
  TWindow w;
  TSetArmourForm& f = w.form;
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("dropped.scp"));
  if (exists) {
    SuitState suit = setarmour::MakeNewSuit();
    suit.Edit1 = "Dropped";
    suit.SG1.Cell(0, 1) = "helm";
    suit.Memo1 = {"say dropped"};
    WriteBytes(name, setarmour::GenerateScript(suit));
  }
  f.PageControl1->setCurrentIndex(4);
  Retype(f.Memo6, QStringLiteral("previous"));
  const QStringList before = Snapshot(f);

  QWidget* widget = target.isEmpty() ? &f : f.findChild<QWidget*>(target);
  QVERIFY(widget != nullptr);
  if (auto* memo = qobject_cast<TMemo*>(widget)) widget = memo->viewport();
  if (auto* grid = qobject_cast<QAbstractScrollArea*>(widget)) {
    widget = grid->viewport();
  }
  ShowPageOf(f, widget);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(name)});
  mime.setText(name);  // as file managers add it
  QVERIFY(DragAndDrop(widget, &mime));
  if (exists) {
    QCOMPARE(w.dialogs.shown, QStringList({kUnsavedBeforeOpen}));
    QCOMPARE(f.Edit1->text(), QStringLiteral("Dropped"));
    QCOMPARE(f.SG1->Cell(0, 1), QStringLiteral("helm"));
    QCOMPARE(f.Memo1->Text(), QStringLiteral("say dropped\n"));
    QCOMPARE(f.Memo6->Text(), QString());
  } else {
    QCOMPARE(w.dialogs.shown, QStringList({kUnsavedBeforeOpen, "message: Invalid Filename"}));
    QCOMPARE(Snapshot(f), before);
  }

  // Text dragged from elsewhere still goes into a memo, not to the window.
  QMimeData text;
  text.setText(QStringLiteral("dragged"));
  QVERIFY(!DragAndDrop(&f, &text));
  f.PageControl1->setCurrentIndex(1);
  QVERIFY(DragAndDrop(f.Memo2->viewport(), &text));
  QVERIFY2(f.Memo2->Text().contains(QStringLiteral("dragged")), qPrintable(f.Memo2->Text()));
}

void TestSetArmourForm::startUpFile_data() {
  QTest::addColumn<QStringList>("arguments");  // "EXAMPLE" stands for the file
  QTest::addColumn<QString>("suitName");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("no file") << QStringList{"setarmour"} << "New Suit" << QStringList();
  QTest::newRow("a saved script") << QStringList{"setarmour", "EXAMPLE"} << "Dark Plate"
                                  << QStringList();
  QTest::newRow("only the first file")
      << QStringList{"setarmour", "EXAMPLE", "missing.scp"} << "Dark Plate" << QStringList();
  QTest::newRow("a missing file") << QStringList{"setarmour", "no/such/file.scp"} << "New Suit"
                                  << QStringList{"message: Invalid Filename"};
}

void TestSetArmourForm::startUpFile() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, suitName);
  QFETCH(QStringList, shown);
  arguments.replaceInStrings(QStringLiteral("EXAMPLE"), ExamplePath());
  std::vector<std::string> bytes;
  for (const QString& argument : arguments) {
    bytes.push_back(QFile::encodeName(argument).toStdString());
  }
  TWindow w;
  w.form.OpenStartupFile(bytes);
  QCOMPARE(w.dialogs.shown, shown);
  QCOMPARE(w.form.Edit1->text(), suitName);
  QCOMPARE(w.form.Memo6->Text(), QString());
  QCOMPARE(w.form.PageControl1->currentIndex(), 0);
}

void TestSetArmourForm::shortcuts_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<QString>("focus");   // the control the keys are typed in
  QTest::addColumn<QString>("button");  // whose tooltip names the keys
  QTest::addColumn<QString>("tooltip");
  QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << "Memo1"
                          << "SpeedButton2"
                          << "New suit (Ctrl+N)";
  QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << "Edit3"
                          << "SpeedButton1"
                          << "Open a saved script (Ctrl+O)";
  QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "SG1"
                          << "BitBtn3"
                          << "Save the previewed script (Ctrl+S)";
  QTest::newRow("F9") << QKeySequence(Qt::Key_F9) << "Memo5"
                      << "BitBtn2"
                      << "Generate the script (F9)";
  QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "Edit1"
                          << "BitBtn1"
                          << "Close the window (Ctrl+Q)";
}

void TestSetArmourForm::shortcuts() {
  QFETCH(QKeySequence, keys);
  QFETCH(QString, focus);
  QFETCH(QString, button);
  QFETCH(QString, tooltip);
  TWindow w;
  TSetArmourForm& f = w.form;
  QCOMPARE(f.findChild<QWidget*>(button)->toolTip(), tooltip);
  TypeCell(f, 0, 1, QStringLiteral("helm"));
  Retype(f.Edit1, QStringLiteral("Changed"));
  QTemporaryDir dir;
  w.dialogs.open_file = ExamplePath();
  w.dialogs.save_file = dir.filePath(QStringLiteral("saved"));
  QVERIFY(Activate(f));
  QWidget* control = f.findChild<QWidget*>(focus);
  QVERIFY(control != nullptr);
  ShowPageOf(f, control);
  control->setFocus();
  QCOMPARE(QApplication::focusWidget(), control);
  QTest::keySequence(control, keys);

  const QString name = QTest::currentDataTag();
  QCOMPARE(f.isVisible(), name != QLatin1String("Ctrl+Q"));
  QCOMPARE(f.Edit1->text(), name == QLatin1String("Ctrl+N")   ? "New Suit"
                            : name == QLatin1String("Ctrl+O") ? "Dark Plate"
                                                              : "Changed");
  // Ctrl+S saves the empty preview as it is, which holds no suit.
  QCOMPARE(f.Edit2->text().section(QLatin1Char(':'), 0, 0),
           name == QLatin1String("F9") ? QStringLiteral("Done")
           : name == QLatin1String("Ctrl+S")
               ? setarmour::ui::TUnsavedWork::SuitLeftOutStatus().section(QLatin1Char(':'), 0, 0)
               : QString());
  QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("saved.scp"))),
           name == QLatin1String("Ctrl+S"));
}

void TestSetArmourForm::findingMarks() {
  TWindow w;
  TSetArmourForm& f = w.form;
  const QStringList helm = {"helm", "140a", "t_armor", "Helm"};
  const QStringList ring = {"HELM", "eed", "t_armorr", "Ring"};
  for (int c = 0; c < 4; ++c) {
    TypeCell(f, c, 1, helm[c]);
    TypeCell(f, c, 3, ring[c]);
  }
  TypeCell(f, 0, 2, QStringLiteral("boots"));
  TypeCell(f, 1, 2, QStringLiteral("0170b"));
  TypeCell(f, 2, 2, QStringLiteral("t_armor"));
  // Two worn pieces on one layer.
  TypeCell(f, 4, 1, QStringLiteral("6"));
  TypeCell(f, 4, 3, QStringLiteral("6"));
  Erase(f.Edit1);
  // Block markers as an opened file holds them: typed, they are refused.
  f.Memo3->SetText(QStringLiteral("say set\nsay [#Memo1]"));
  f.PageControl1->setCurrentIndex(4);
  f.Edit4->setText(QStringLiteral("x[#Items]y"));
  QVERIFY(!f.Edit4->toolTip().isEmpty());  // checked as it changes
  QVERIFY(f.Edit3->toolTip().isEmpty());
  Click(f.BitBtn2);
  // Checks block nothing: the script is written as ever.
  QCOMPARE(f.Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  QVERIFY(f.Memo6->Text().contains(QStringLiteral("[ITEMDEF")));

  const std::optional<SuitState> suit = f.ReadControls();
  QVERIFY(suit.has_value());
  const std::vector<setarmour::Finding> findings = setarmour::CheckSuit(*suit);
  // After the status line, which is wider than its box.
  QVERIFY2(f.Edit2->toolTip().endsWith(QStringLiteral("\n%1 server findings").arg(findings.size())),
           qPrintable(f.Edit2->toolTip()));
  QStringList expected;
  for (const setarmour::Finding& finding : findings) {
    if (finding.place != setarmour::Finding::Place::kGrid) continue;
    const QString cell = QStringLiteral("%1,%2").arg(finding.column - 1).arg(finding.row);
    if (!expected.contains(cell)) expected << cell;
    QVERIFY(f.SG1->Note(finding.column - 1, finding.row)
                .contains(QString::fromStdString(finding.message)));
  }
  std::sort(expected.begin(), expected.end());
  QStringList noted = NotedCells(f);
  std::sort(noted.begin(), noted.end());
  QCOMPARE(noted, expected);
  // ID "140a", on row 3 ID "eed" and unknown Type, and on both rows of each
  // clash the repeated BaseID and the shared layer, which stops the set.
  for (const char* cell : {"1,1", "0,1", "0,3", "1,3", "2,3", "4,1", "4,3"}) {
    QVERIFY2(noted.contains(QLatin1String(cell)), cell);
  }
  QVERIFY(f.SG1->NoteStops(4, 1));
  QVERIFY(f.SG1->NoteStops(4, 3));
  QVERIFY(!f.SG1->NoteStops(1, 3));
  // A screen reader reads a cell's findings as its description.
  QAccessibleInterface* grid_face = QAccessible::queryAccessibleInterface(f.SG1);
  QVERIFY(grid_face != nullptr && grid_face->tableInterface() != nullptr);
  for (const auto& [column, row] : {std::pair{4, 1}, std::pair{1, 3}, std::pair{5, 2}}) {
    QAccessibleInterface* cell_face = grid_face->tableInterface()->cellAt(row - 1, column);
    QVERIFY(cell_face != nullptr);
    QCOMPARE(cell_face->text(QAccessible::Description), f.SG1->Note(column, row));
  }
  const QModelIndex index = f.SG1->model()->index(0, 1);
  QCOMPARE(index.data(Qt::ToolTipRole).toString(), f.SG1->Note(1, 1));
  QVERIFY(f.SG1->Note(1, 1).contains(QStringLiteral("0140a")));
  QVERIFY(!f.Edit1->toolTip().isEmpty());
  QVERIFY2(f.Memo3->toolTip().startsWith(QStringLiteral("Line 2: ")),
           qPrintable(f.Memo3->toolTip()));
  QVERIFY(f.Memo1->Notes().isEmpty());
  // The memos' tooltips and descriptions end by how to leave them.
  QCOMPARE(f.Memo1->toolTip(), setarmour::ui::TMemo::LeaveHint());
  QVERIFY(
      f.Memo3->toolTip().endsWith(QStringLiteral("\nTab types a tab; Ctrl+Tab leaves the box")));
  QCOMPARE(f.Memo3->accessibleDescription(), f.Memo3->toolTip());
  QVERIFY(f.Memo5->accessibleDescription().startsWith(QStringLiteral("Here you can enter code")));
  QVERIFY(f.Memo5->accessibleDescription().endsWith(setarmour::ui::TMemo::LeaveHint()));

  // The marks, after the row colour: the top-right corner, red and with a
  // thick frame for a finding that stops the set, brown without for a
  // warning.
  f.PageControl1->setCurrentIndex(0);
  f.SG1->setCurrentCell(6, 10);  // its focus frame away from the marks
  setarmour::ui::TStringGrid& g = *f.SG1;
  const QImage image = g.grab().toImage();
  const auto cell = [&](int column, int row) {
    return g.visualRect(g.model()->index(row - 1, column)).translated(g.viewport()->pos());
  };
  const QColor red(255, 0, 0);
  const QColor brown(176, 96, 0);
  int stops = 0;
  int warnings = 0;
  for (int row = 1; row <= 3; ++row) {
    for (int column = 0; column < 6; ++column) {
      const QRect r = cell(column, row);
      const QColor background = row % 2 == 1 ? QColor(150, 150, 255) : QColor(255, 150, 150);
      const bool marked = noted.contains(QStringLiteral("%1,%2").arg(column).arg(row));
      const bool stop = marked && f.SG1->NoteStops(column, row);
      const QColor mark = stop ? red : marked ? brown : background;
      if (stop) {
        ++stops;
      } else if (marked) {
        ++warnings;
      }
      QCOMPARE(image.pixelColor(r.topRight()), mark);
      QCOMPARE(image.pixelColor(r.topRight() + QPoint(-5, 1)), mark);
      QCOMPARE(image.pixelColor(r.topRight() + QPoint(-1, 5)), mark);
      // The frame's two pixels on the left edge, and none inside them.
      const QPoint left(r.left(), r.center().y());
      QCOMPARE(image.pixelColor(left), stop ? red : background);
      QCOMPARE(image.pixelColor(left + QPoint(1, 0)), stop ? red : background);
      QCOMPARE(image.pixelColor(left + QPoint(2, 0)) == red, false);
      QCOMPARE(image.pixelColor(r.bottomLeft() + QPoint(4, 0)), stop ? red : background);
    }
  }
  QVERIFY(stops > 0);
  QVERIFY(warnings > 0);
}

void TestSetArmourForm::findingsFollowCommands_data() {
  // Each starts from Generate on the example's two findings plus an unknown
  // Type on row 3.
  QTest::addColumn<QString>("command");
  QTest::addColumn<QStringList>("noted");
  QTest::addColumn<QString>("count");
  QTest::newRow("generated") << "none" << QStringList{"1,1", "1,2", "2,3"} << "3 server findings";
  QTest::newRow("new suit") << "new suit" << QStringList() << "No server findings";
  QTest::newRow("open") << "open" << QStringList{"1,1", "1,2"} << "2 server findings";
  QTest::newRow("mending a cell") << "mend" << QStringList{"1,2", "2,3"} << "2 server findings";
  QTest::newRow("a new finding while typing")
      << "break" << QStringList{"1,1", "1,2", "1,4", "2,3"} << "4 server findings";
  QTest::newRow("suit name emptied")
      << "no name" << QStringList{"1,1", "1,2", "2,3"} << "4 server findings";
}

void TestSetArmourForm::findingsFollowCommands() {
  QFETCH(QString, command);
  QFETCH(QStringList, noted);
  QFETCH(QString, count);
  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.open_file = ExamplePath();
  Click(f.SpeedButton1);
  TypeCell(f, 0, 3, QStringLiteral("boots"));
  TypeCell(f, 1, 3, QStringLiteral("0170b"));
  TypeCell(f, 2, 3, QStringLiteral("t_armorr"));
  f.PageControl1->setCurrentIndex(4);
  Click(f.BitBtn2);
  QCOMPARE(f.Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  if (command == QLatin1String("new suit")) Click(f.SpeedButton2);
  if (command == QLatin1String("open")) Click(f.SpeedButton1);
  if (command == QLatin1String("mend")) TypeCell(f, 1, 1, "0140a");
  if (command == QLatin1String("break")) TypeCell(f, 0, 4, "gorget");
  if (command == QLatin1String("no name")) Erase(f.Edit1);
  QStringList shown = NotedCells(f);
  std::sort(shown.begin(), shown.end());
  QCOMPARE(shown, noted);
  QCOMPARE(f.Edit2->toolTip(), count);
  QCOMPARE(f.Edit1->toolTip().isEmpty(), command != QLatin1String("no name"));
}

void TestSetArmourForm::saveFaults() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("old.scp"));
  const std::string old_bytes = "old script\r\n[EOF]\r\n";
  WriteBytes(target, old_bytes);
  f.PageControl1->setCurrentIndex(4);
  Retype(f.Memo6, QStringLiteral("[ITEMDEF i_new]\nID=0eed\n"));
  const std::string new_bytes = "[ITEMDEF i_new]\r\nID=0eed\r\n";
  w.dialogs.save_file = target;
  w.dialogs.answer = TAnswer::Yes;
  f.UseWriteCall(&FailAfterRoom);
  const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
  for (long n = 0; n < static_cast<long>(new_bytes.size()); ++n) {
    w.dialogs.shown.clear();
    g_room = n;
    Click(f.BitBtn3);
    QVERIFY2(ReadBytes(target) == old_bytes, qPrintable(QString::number(n)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"old.scp"}));
    QCOMPARE(w.dialogs.shown.size(), 3);
    QCOMPARE(w.dialogs.shown[2],
             "error: Cannot create file \"" + QDir::toNativeSeparators(target) + "\". " + reason);
  }
  f.UseWriteCall(nullptr);
  w.dialogs.shown.clear();
  Click(f.BitBtn3);
  QCOMPARE(w.dialogs.shown.size(), 2);
  QVERIFY(ReadBytes(target) == new_bytes);
}

QTEST_MAIN(TestSetArmourForm)
#include "ui_test.moc"
