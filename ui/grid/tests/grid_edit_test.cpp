// The item grid edits like a table: each edit kind undone and redone by
// its keys, Delete over a selected block, the context menu's commands and
// row operations, the refused insert, and the undo history kept apart from
// the memos' and forgotten with the suit.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "grid/GridRows.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"

namespace {

using namespace Qt::StringLiterals;
using setarmour::ui::Snapshot;
using setarmour::ui::TRows;
using setarmour::ui::TStringGrid;
using setarmour::ui::TWindow;

using TEdit = std::function<void(TSetArmourForm&)>;

// The first five item rows, each its cells joined by "|" without the
// empty ones at its end.
QStringList TopRows(const TSetArmourForm& form) {
  QStringList rows;
  for (int r = 1; r <= 5; ++r) {
    QStringList cells;
    for (int c = 0; c < setarmour::ItemTable::kColumns; ++c) {
      cells << form.Controls().SG1->Cell(c, r);
    }
    while (!cells.isEmpty() && cells.back().isEmpty()) cells.removeLast();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

// Shows a suit of three items as an opened file would, nothing modified.
void ShowItems(TSetArmourForm& form, const QString& last_row = {}) {
  setarmour::SuitState suit = setarmour::MakeNewSuit();
  const char* const rows[][3] = {
      {"helm", "140a", "t_armor"}, {"ring", "108a", ""}, {"boots", "", ""}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) suit.SG1.Cell(c, r + 1) = rows[r][c];
  }
  suit.SG1.Cell(0, setarmour::ItemTable::kItemRows) = last_row.toStdString();
  form.WriteControls(suit);
  form.Controls().SG1->ForgetEdits();
  form.Controls().PageControl1->setCurrentIndex(0);
  form.Controls().SG1->setFocus();
}

// Selects the block from item cell (column, row) over `columns` columns and
// `rows` rows with the arrow keys, as a user does.
void SelectByKeys(TStringGrid& grid, int column, int row, int columns = 1, int rows = 1) {
  grid.setCurrentCell(row - 1, column);
  for (int i = 1; i < columns; ++i) {
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
  }
  for (int i = 1; i < rows; ++i) {
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
  }
}

// Right-clicks item cell (column, row) and returns the texts of the context
// menu's entries, enabled or not ("-" a separator, "(off)" after one
// disabled), after triggering the entry `choose`, if any.
QStringList RunMenu(TStringGrid& grid, int column, int row, const QString& choose = {}) {
  const QPoint at = grid.visualRect(grid.model()->index(row - 1, column)).center();
  QTest::mousePress(grid.viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(grid.viewport(), Qt::RightButton, Qt::NoModifier, at);
  QStringList entries;
  // Fires in the menu's own event loop; gone with this function otherwise.
  QTimer open_menu;
  open_menu.setSingleShot(true);
  QObject::connect(&open_menu, &QTimer::timeout, &grid, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      QString entry = action->isSeparator() ? QStringLiteral("-") : action->text();
      if (!action->isEnabled()) entry += QStringLiteral(" (off)");
      entries << entry;
      if (!choose.isEmpty() && action->text() == choose) chosen = action;
    }
    menu->close();
    if (chosen) chosen->trigger();
  });
  open_menu.start(0);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(grid.viewport(), &event);
  return entries;
}

}  // namespace

Q_DECLARE_METATYPE(TEdit)

class TestGridEdit : public QObject {
  Q_OBJECT

 private slots:
  void undoAndRedo_data();
  void undoAndRedo();
  void menuEntries();
  void refusedInsert();
  void apartFromMemos();
  void forgottenWithTheSuit();
  void markFollowsUndo();
  void selectedBlockShows();
  void rowOperations_data();
  void rowOperations();
};

void TestGridEdit::undoAndRedo_data() {
  QTest::addColumn<TEdit>("edit");
  QTest::addColumn<QStringList>("after");  // the first five item rows
  QTest::addColumn<QString>("clipboard");  // after the edit, if it copies

  QTest::newRow("typing a cell") << TEdit([](TSetArmourForm& f) {
    setarmour::ui::TypeCell(f, 3, 2, QStringLiteral("Gold Ring"));
  }) << QStringList{u"helm|140a|t_armor"_s, u"ring|108a||Gold Ring"_s, u"boots"_s, u""_s, u""_s}
                                 << QString();
  QTest::newRow("Delete empties every selected cell") << TEdit([](TSetArmourForm& f) {
    SelectByKeys(*f.Controls().SG1, 1, 1, 2, 2);
    QTest::keyClick(f.Controls().SG1, Qt::Key_Delete);
  }) << QStringList{u"helm"_s, u"ring"_s, u"boots"_s, u""_s, u""_s}
                                                      << QString();
  QTest::newRow("paste of a block") << TEdit([](TSetArmourForm& f) {
    QGuiApplication::clipboard()->setText(QStringLiteral("gloves\t13c6\ncape\t1515\n"));
    f.Controls().SG1->setCurrentCell(2, 0);
    QTest::keyClick(f.Controls().SG1, Qt::Key_V, Qt::ControlModifier);
  }) << QStringList{u"helm|140a|t_armor"_s, u"ring|108a"_s, u"gloves|13c6"_s, u"cape|1515"_s, u""_s}
                                    << QString();
  QTest::newRow("cut of a block") << TEdit([](TSetArmourForm& f) {
    SelectByKeys(*f.Controls().SG1, 0, 1, 2, 2);
    QTest::keyClick(f.Controls().SG1, Qt::Key_X, Qt::ControlModifier);
  }) << QStringList{u"||t_armor"_s, u""_s, u"boots"_s, u""_s, u""_s}
                                  << QStringLiteral("helm\t140a\nring\t108a");
  QTest::newRow("move a row down") << TEdit([](TSetArmourForm& f) {
    RunMenu(*f.Controls().SG1, 0, 1, QStringLiteral("Move Do&wn"));
  }) << QStringList{u"ring|108a"_s, u"helm|140a|t_armor"_s, u"boots"_s, u""_s, u""_s}
                                   << QString();
  QTest::newRow("move two rows up") << TEdit([](TSetArmourForm& f) {
    SelectByKeys(*f.Controls().SG1, 0, 2, 1, 2);
    RunMenu(*f.Controls().SG1, 0, 3, QStringLiteral("&Move Up"));
  }) << QStringList{u"ring|108a"_s, u"boots"_s, u"helm|140a|t_armor"_s, u""_s, u""_s}
                                    << QString();
  QTest::newRow("insert a row") << TEdit([](TSetArmourForm& f) {
    RunMenu(*f.Controls().SG1, 4, 2, QStringLiteral("&Insert Row"));
  }) << QStringList{u"helm|140a|t_armor"_s, u""_s, u"ring|108a"_s, u"boots"_s, u""_s}
                                << QString();
  QTest::newRow("delete a row") << TEdit([](TSetArmourForm& f) {
    RunMenu(*f.Controls().SG1, 2, 1, QStringLiteral("&Delete Row"));
  }) << QStringList{u"ring|108a"_s, u"boots"_s, u""_s, u""_s, u""_s}
                                << QString();
}

void TestGridEdit::undoAndRedo() {
  QFETCH(TEdit, edit);
  QFETCH(QStringList, after);
  QFETCH(QString, clipboard);
  TWindow w;
  TSetArmourForm& f = w.form;
  ShowItems(f);
  const QStringList before = TopRows(f);
  QVERIFY(!f.isWindowModified());

  edit(f);
  QCOMPARE(TopRows(f), after);
  if (!clipboard.isNull()) {
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
  }
  // Marked as typing marks it.
  QVERIFY(f.isWindowModified());
  QCOMPARE(f.Controls().SG1->Edits().count(), 1);

  f.Controls().SG1->setFocus();
  QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(TopRows(f), before);
  QTest::keyClick(f.Controls().SG1, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(TopRows(f), after);
  QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(TopRows(f), before);
  QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(TopRows(f), after);
  QVERIFY(f.isWindowModified());
  // Nothing more to redo or undo past the first step.
  QTest::keyClick(f.Controls().SG1, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(TopRows(f), after);
  QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(TopRows(f), before);
}

void TestGridEdit::menuEntries() {
  TWindow w;
  TSetArmourForm& f = w.form;
  ShowItems(f);
  QGuiApplication::clipboard()->clear();
  const QStringList first = RunMenu(*f.Controls().SG1, 0, 1);
  QCOMPARE(first, QStringList({u"&Undo (off)"_s, u"&Redo (off)"_s, u"-"_s, u"Cu&t"_s, u"&Copy"_s,
                               u"&Paste (off)"_s, u"-"_s, u"&Insert Row"_s, u"&Delete Row"_s,
                               u"&Move Up (off)"_s, u"Move Do&wn"_s}));
  // The undo entry names the step; the last row cannot move down.
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  setarmour::ui::TypeCell(f, 5, 16, QStringLiteral("2"));
  const QStringList last = RunMenu(*f.Controls().SG1, 0, 16);
  QCOMPARE(last, QStringList({u"&Undo Typing"_s, u"&Redo (off)"_s, u"-"_s, u"Cu&t"_s, u"&Copy"_s,
                              u"&Paste"_s, u"-"_s, u"&Insert Row"_s, u"&Delete Row"_s,
                              u"&Move Up"_s, u"Move Do&wn (off)"_s}));
  // A right click on a cell outside the selection selects that cell.
  QCOMPARE(f.Controls().SG1->SelectedBlock().topRow(), 15);
  QCOMPARE(f.Controls().SG1->SelectedBlock().leftColumn(), 0);
  QCOMPARE(f.Controls().SG1->SelectedBlock().rowCount(), 1);
}

void TestGridEdit::refusedInsert() {
  // The table keeps its 16 item rows: an insert pushing a filled row out
  // is refused with the reason, as a refused character is told.
  TWindow w;
  TSetArmourForm& f = w.form;
  ShowItems(f, QStringLiteral("cloak"));
  QStringList before = Snapshot(f);
  RunMenu(*f.Controls().SG1, 0, 2, QStringLiteral("&Insert Row"));
  QStringList now = Snapshot(f);
  before.removeAt(1);  // all but the status line
  now.removeAt(1);
  QCOMPARE(now, before);
  QCOMPARE(f.Controls().Edit2->text(),
           QStringLiteral("No row inserted: row 16 is filled and would be "
                          "pushed out, as the table holds 16 rows; empty or "
                          "delete a row first"));
  QCOMPARE(f.Controls().SG1->Edits().count(), 0);
  QVERIFY(!f.isWindowModified());

  // Two rows inserted need the last two rows empty.
  ShowItems(f);
  f.Controls().SG1->SetCell(0, 15, QStringLiteral("cloak"));
  SelectByKeys(*f.Controls().SG1, 0, 1, 1, 2);
  f.Controls().SG1->InsertRows();
  QVERIFY2(
      f.Controls().Edit2->text().startsWith(QStringLiteral("No row inserted: row 15 is filled")),
      qPrintable(f.Controls().Edit2->text()));
  f.Controls().SG1->setCurrentCell(0, 0);
  f.Controls().SG1->InsertRows();
  QCOMPARE(f.Controls().SG1->Cell(0, 16), QStringLiteral("cloak"));
  QCOMPARE(f.Controls().SG1->Cell(0, 2), QStringLiteral("helm"));
}

void TestGridEdit::apartFromMemos() {
  // Ctrl+Z in the grid undoes the grid's last edit, in a memo the memo's.
  TWindow w;
  TSetArmourForm& f = w.form;
  ShowItems(f);
  f.Controls().PageControl1->setCurrentIndex(1);
  f.Controls().Memo1->setFocus();
  setarmour::ui::Type(f.Controls().Memo1, QStringLiteral("say hi"));
  f.Controls().PageControl1->setCurrentIndex(0);
  setarmour::ui::TypeCell(f, 0, 4, QStringLiteral("gloves"));
  f.Controls().SG1->setFocus();
  QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.Controls().SG1->Cell(0, 4), QString());
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("say hi"));
  QTest::keyClick(f.Controls().SG1, Qt::Key_Y, Qt::ControlModifier);
  f.Controls().PageControl1->setCurrentIndex(1);
  f.Controls().Memo1->setFocus();
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(f.Controls().Memo1->Text() != QStringLiteral("say hi"));
  QCOMPARE(f.Controls().SG1->Cell(0, 4), QStringLiteral("gloves"));

  // An open cell editor undoes its own typing and leaves the grid's steps.
  f.Controls().PageControl1->setCurrentIndex(0);
  f.Controls().SG1->setFocus();
  f.Controls().SG1->setCurrentCell(4, 0);
  QTest::keyClick(f.Controls().SG1, Qt::Key_F2);
  QWidget* editor = f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex());
  QVERIFY(editor != nullptr);
  setarmour::ui::Type(editor, QStringLiteral("xy"));
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(f.Controls().SG1->Cell(0, 5), QString());
  QCOMPARE(f.Controls().SG1->Cell(0, 4), QStringLiteral("gloves"));
  QCOMPARE(f.Controls().SG1->Edits().count(), 1);
}

void TestGridEdit::forgottenWithTheSuit() {
  TWindow w;
  TSetArmourForm& f = w.form;
  w.dialogs.unsaved = setarmour::ui::TUnsavedAnswer::Discard;
  setarmour::ui::TypeCell(f, 0, 1, QStringLiteral("helm"));
  QCOMPARE(f.Controls().SG1->Edits().count(), 1);
  f.SpeedButton2Click();
  QCOMPARE(f.Controls().SG1->Edits().count(), 0);
  f.Controls().SG1->setFocus();
  QTest::keyClick(f.Controls().SG1, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(f.Controls().SG1->Cell(0, 1), QString());

  setarmour::ui::TypeCell(f, 0, 1, QStringLiteral("helm"));
  f.OpenFile(QStringLiteral(SETARMOUR_WORKED_EXAMPLE));
  QVERIFY(w.dialogs.shown.filter(QStringLiteral("error")).isEmpty());
  QCOMPARE(f.Controls().SG1->Edits().count(), 0);
  const QStringList opened = Snapshot(f);
  f.Controls().SG1->setFocus();
  QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Snapshot(f), opened);
  QVERIFY(!f.isWindowModified());
}

void TestGridEdit::markFollowsUndo() {
  // Undoing the grid's steps back to the opened suit leaves nothing
  // unsaved, as undoing a memo's typing does; redoing marks it again.
  TWindow w;
  TSetArmourForm& f = w.form;
  f.OpenFile(QStringLiteral(SETARMOUR_WORKED_EXAMPLE));
  QVERIFY(!f.isWindowModified());
  const QStringList opened = Snapshot(f);
  setarmour::ui::TypeCell(f, 3, 16, u"Cloak"_s);
  RunMenu(*f.Controls().SG1, 0, 1, u"Move Do&wn"_s);
  SelectByKeys(*f.Controls().SG1, 0, 1, 3, 2);
  QTest::keyClick(f.Controls().SG1, Qt::Key_Delete);
  QCOMPARE(f.Controls().SG1->Edits().count(), 3);
  QVERIFY(f.isWindowModified());
  f.Controls().SG1->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(f.Controls().SG1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Snapshot(f), opened);
  QVERIFY(!f.isWindowModified());
  QTest::keyClick(f.Controls().SG1, Qt::Key_Y, Qt::ControlModifier);
  QVERIFY(f.isWindowModified());
}

void TestGridEdit::selectedBlockShows() {
  // A block of cells shows shaded over its row colours; a single selected
  // cell keeps its row colour, marked only by the focus frame.
  TWindow w;
  TSetArmourForm& f = w.form;
  ShowItems(f);
  TStringGrid& grid = *f.Controls().SG1;
  // A pixel of item cell (column, row) away from its text and frame.
  const auto shade = [&grid](int column, int row) {
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, column));
    const QImage image = grid.viewport()->grab().toImage();
    return image.pixel(cell.right() - 3, cell.bottom() - 3);
  };
  SelectByKeys(grid, 4, 1, 2, 2);
  QVERIFY(shade(4, 1) != shade(8, 1));
  QVERIFY(shade(5, 2) != shade(8, 2));
  QCOMPARE(shade(6, 1), shade(8, 1));
  grid.setCurrentCell(0, 4);
  QCOMPARE(shade(4, 1), shade(8, 1));
  QCOMPARE(shade(5, 2), shade(8, 2));
}

void TestGridEdit::rowOperations_data() {
  // The pure operations behind the menu, on rows of one cell.
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("expected");
  const QStringList abcd = {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
  QTest::newRow("insert at the top")
      << u"insert"_s << abcd << 0 << 1 << QStringList{u""_s, u"a"_s, u"b"_s, u"c"_s};
  QTest::newRow("insert two in the middle")
      << u"insert"_s << abcd << 1 << 2 << QStringList{u"a"_s, u""_s, u""_s, u"b"_s};
  QTest::newRow("insert at the last row")
      << u"insert"_s << abcd << 3 << 1 << QStringList{u"a"_s, u"b"_s, u"c"_s, u""_s};
  QTest::newRow("delete the last row")
      << u"delete"_s << abcd << 3 << 1 << QStringList{u"a"_s, u"b"_s, u"c"_s, u""_s};
  QTest::newRow("delete two") << u"delete"_s << abcd << 0 << 2
                              << QStringList{u"c"_s, u"d"_s, u""_s, u""_s};
  QTest::newRow("delete past the end, clamped")
      << u"delete"_s << abcd << 2 << 5 << QStringList{u"a"_s, u"b"_s, u""_s, u""_s};
  QTest::newRow("up from the top, unchanged") << u"up"_s << abcd << 0 << 1 << abcd;
  QTest::newRow("down from the bottom, unchanged") << u"down"_s << abcd << 2 << 2 << abcd;
  QTest::newRow("down a block of two")
      << u"down"_s << abcd << 1 << 2 << QStringList{u"a"_s, u"d"_s, u"b"_s, u"c"_s};
  QTest::newRow("pushed out: none")
      << u"pushed"_s << QStringList{u"a"_s, u"b"_s, u""_s, u""_s} << 0 << 2 << QStringList{u"-1"_s};
  QTest::newRow("pushed out: the first filled of the last two")
      << u"pushed"_s << QStringList{u"a"_s, u""_s, u"c"_s, u""_s} << 0 << 2 << QStringList{u"2"_s};
  QTest::newRow("pushed out: a blank is filled")
      << u"pushed"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u" "_s} << 0 << 1
      << QStringList{u"3"_s};
}

void TestGridEdit::rowOperations() {
  using namespace setarmour::ui;
  QFETCH(QString, operation);
  QFETCH(QStringList, rows);
  QFETCH(int, first);
  QFETCH(int, count);
  QFETCH(QStringList, expected);
  TRows table;
  for (const QString& row : rows) table.append(QStringList{row});
  TRows result;
  if (operation == QStringLiteral("insert")) {
    result = RowsInserted(table, first, count);
  } else if (operation == QStringLiteral("delete")) {
    result = RowsDeleted(table, first, count);
  } else if (operation == QStringLiteral("up")) {
    result = RowsMoved(table, first, count, -1);
  } else if (operation == QStringLiteral("down")) {
    result = RowsMoved(table, first, count, 1);
  } else {
    QCOMPARE(QString::number(FirstRowPushedOut(table, count)), expected.front());
    return;
  }
  QStringList cells;
  for (const QStringList& row : result) cells << row.join(QLatin1Char('|'));
  QCOMPARE(cells, expected);
}

QTEST_MAIN(TestGridEdit)
#include "grid_edit_test.moc"
