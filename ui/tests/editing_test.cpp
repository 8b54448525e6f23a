// Editing the suit in the form: refused characters and pastes, bytes kept
// through the controls, and the item grid's colours, paste, copy, delete
// and editing keys.

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <string>

#include "SetArmourUnit1.h"
#include "generator/Generator.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"
#include "tests/TestWindow.h"
#include "text/Cp1252.h"

using setarmour::SuitState;
using setarmour::ui::Activate;
using setarmour::ui::Click;
using setarmour::ui::ReadBytes;
using setarmour::ui::Retype;
using setarmour::ui::TMemo;
using setarmour::ui::TWindow;
using setarmour::ui::Type;
using setarmour::ui::TypeCell;
using setarmour::ui::WriteBytes;

namespace {

// Cells written "column,row" (grid row, from 1) with what they hold.
using TCells = QMap<QString, QString>;

// Maps each cell that holds text to its place, so "helm" in the first column of the first item row
// gives {"0,1", "helm"}. Empty cells are left out, so comparing the result with an expected map
// also shows that no other cell was filled.
TCells FilledCells(const TSetArmourForm& form) {
  TCells cells;
  for (int r = 1; r < setarmour::ItemTable::kRows; ++r) {
    for (int c = 0; c < setarmour::ItemTable::kColumns; ++c) {
      const QString text = form.Controls().SG1->Cell(c, r);
      if (!text.isEmpty()) cells[QStringLiteral("%1,%2").arg(c).arg(r)] = text;
    }
  }
  return cells;
}

}  // namespace

// Each test makes its own window, so no suit or status carries over. The clipboard is shared by
// the whole process, so a test sets or copies its text before it pastes.
class TestFormEditing : public QObject {
  Q_OBJECT
 private slots:
  void refusedCharacters_data();
  void refusedCharacters();
  void refusedPaste();
  void byteRoundTrip();
  void rowColours();
  void paste_data();
  void paste();
  void copyAndDelete();
  void editingKeys();
};

// "control" is the object name of a box or memo, or one of two special words: "cell" types into an
// open editor, "SG1" into the grid with no editor open. "status" is the start of the expected
// status text; an empty one means that the status box stays empty.
void TestFormEditing::refusedCharacters_data() {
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
  // The emoji is a surrogate pair in UTF-16 but is typed as one key, so it is refused once and
  // named by its whole code point, not by its halves.
  QTest::newRow("emoji in suit name") << "Edit1"
                                      << "a\U0001F600b"
                                      << "ab"
                                      << "U+1F600 not accepted";
  QTest::newRow("arrow in a cell") << "cell"
                                   << "a\u2192b"
                                   << "ab"
                                   << "U+2192 not accepted";
  // The euro sign is U+20AC in Unicode but the single byte 0x80 in Windows-1252, so it can be
  // stored although its code is far above 0xFF.
  QTest::newRow("euro sign is Windows-1252") << "Edit1"
                                             << "a\u20ACb"
                                             << "a\u20ACb"
                                             << "";
  // The last key that would complete a block marker is refused.
  const QString marker = QStringLiteral(" not accepted: it is a block marker");
  // Only the "]" is refused. The keys after it still arrive, which leaves "x [#memo4" followed by
  // " y". The status quotes the marker in the case it was typed in.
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

// Sends the row's keys to the control by the path a user's typing takes, then checks both the text
// that was kept and the reason shown in Edit2.
void TestFormEditing::refusedCharacters() {
  QFETCH(QString, control);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  QFETCH(QString, status);
  TWindow w;
  TSetArmourForm& f = w.form;
  QString text;
  if (control == QLatin1String("cell")) {
    TypeCell(f, 0, 1, typed);
    text = f.Controls().SG1->Cell(0, 1);
  } else if (control == QLatin1String("SG1")) {
    // The view counts item rows from 0 and takes the row first, while Cell takes the column first
    // and counts item rows from 1. View cell (0, 0) is therefore Cell(0, 1) below.
    f.Controls().SG1->setCurrentCell(0, 0);
    Type(f.Controls().SG1, typed);
    QVERIFY(f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex()) == nullptr);
    text = f.Controls().SG1->Cell(0, 1);
  } else if (auto* memo = f.findChild<TMemo*>(control)) {
    Retype(memo, typed);
    text = memo->Text();
  } else {
    // Whatever is not a memo must be a line edit, so a new data row has to give the object name of
    // one or the other.
    auto* edit = f.findChild<QLineEdit*>(control);
    Retype(edit, typed);
    text = edit->text();
  }
  QCOMPARE(text, result);
  // Any text starts with an empty string, so an expected empty status needs a comparison of its
  // own.
  if (status.isEmpty()) {
    QCOMPARE(f.Controls().Edit2->text(), status);
  } else {
    QVERIFY2(f.Controls().Edit2->text().startsWith(status), qPrintable(f.Controls().Edit2->text()));
  }
}

void TestFormEditing::refusedPaste() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QClipboard* clipboard = QGuiApplication::clipboard();
  f.Controls().PageControl1->setCurrentIndex(1);
  clipboard->setText(QStringLiteral("x\u2192y"));
  QTest::keyClick(f.Controls().Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Controls().Memo1->Text(), QString());
  QVERIFY(f.Controls().Edit2->text().startsWith(
      QStringLiteral("Nothing pasted: character 2, U+2192 not accepted")));
  // A CR LF pair on the clipboard becomes one line break in the memo. The same kind of break is
  // refused in a single-line box just below.
  clipboard->setText(QStringLiteral("p\r\nq"));
  QTest::keyClick(f.Controls().Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("p\nq"));

  clipboard->setText(QStringLiteral("a\nb"));
  QTest::keyClick(f.Controls().Edit1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("New Suit"));
  QVERIFY(f.Controls().Edit2->text().startsWith(
      QStringLiteral("Nothing pasted: character 2, U+000A not accepted")));
  clipboard->setText(QStringLiteral("a;b"));
  // With everything selected, an accepted paste would replace the name. The refused one must leave
  // the selected text in place too.
  f.Controls().Edit1->selectAll();
  QTest::keyClick(f.Controls().Edit1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("New Suit"));

  // A block marker, pasted whole or completed by the paste.
  clipboard->setText(QStringLiteral("Items]"));
  // Neither the memo's text nor the clipboard holds a whole marker here; only the two joined at
  // the caret make "[#Items]". Checking the clipboard alone would let it through.
  f.Controls().Memo1->SetText(QStringLiteral("say [#"));
  f.Controls().Memo1->setFocus();
  // The caret has to stand after "[#". Pasted at the start, the text would read "Items]say [#",
  // which holds no marker.
  QTest::keyClick(f.Controls().Memo1, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(f.Controls().Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("say [#"));
  QVERIFY2(f.Controls().Edit2->text().startsWith(QStringLiteral("\"[#Items]\" not accepted")),
           qPrintable(f.Controls().Edit2->text()));
  // A second window, so that its status can only come from this paste. The marker is in the second
  // of two cells, and the first must stay empty as well: a paste goes in whole or not at all.
  TWindow grid;
  clipboard->setText(QStringLiteral("helm\t[#memo2 end]"));
  grid.form.Controls().SG1->setFocus();
  grid.form.Controls().SG1->setCurrentCell(0, 0);
  QTest::keyClick(grid.form.Controls().SG1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(grid.form.Controls().SG1->Cell(0, 1), QString());
  QVERIFY2(grid.form.Controls().Edit2->text().startsWith(
               QStringLiteral("Nothing pasted: \"[#memo2 end]\" not accepted")),
           qPrintable(grid.form.Controls().Edit2->text()));
}

void TestFormEditing::byteRoundTrip() {
  // Every byte a saved script can carry in each field, through the
  // controls, Generate and Save.
  const auto bytes = [](const std::string& refused) {
    // An "x" at each end keeps the lowest and highest bytes off the edges of the value. The loop
    // starts at 1 because a saved script cannot hold NUL, and it skips CR and LF, which would
    // break the line, and the characters the field refuses.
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
  // The last item row is filled too, with the rows between left empty, so the trip also shows that
  // a gap between items keeps its place.
  suit.SG1.Cell(0, 16) = bytes(",");
  for (setarmour::LineList* memo :
       {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5}) {
    *memo = {bytes(""), "", bytes("")};
  }
  const std::string script = setarmour::GenerateScript(suit);
  // Checks the test's own input: without this, the final comparison could pass on a script that
  // never held some byte. CR and LF come from the script's line ends, and the memos carry the
  // comma, semicolon and equals sign that other fields refuse.
  for (int b = 1; b < 256; ++b) {
    QVERIFY(script.find(static_cast<char>(b)) != std::string::npos);
  }

  TWindow w;
  QTemporaryDir dir;
  WriteBytes(dir.filePath("in.scp"), script);
  w.dialogs.open_file = dir.filePath(QStringLiteral("in.scp"));
  Click(w.form.Controls().SpeedButton1);
  // Three bytes that are easily lost: 0x80 decodes to the euro sign, 0x81 has no character in
  // Windows-1252 and is kept as U+0081, and 0xA0 must stay a no-break space instead of turning
  // into a plain one.
  QVERIFY(w.form.Controls().Memo1->Text().contains(QChar(0x20AC)));
  QVERIFY(w.form.Controls().Memo1->Text().contains(QChar(0x81)));
  QVERIFY(w.form.Controls().Edit1->text().contains(QChar(0xA0)));
  // Long settings are not cut by the boxes.
  const QString long_name(40000, QLatin1Char('n'));
  // A QLineEdit holds 32767 characters unless told otherwise, so 40000 would show a cut.
  w.form.Controls().Edit3->setText(long_name);
  QCOMPARE(w.form.Controls().Edit3->text(), long_name);
  // Puts the opened value back, or the saved script could not equal the one opened.
  w.form.Controls().Edit3->setText(setarmour::ui::DecodeCp1252(suit.Edit3));
  w.form.Controls().PageControl1->setCurrentIndex(4);
  Click(w.form.Controls().BitBtn2);
  QCOMPARE(w.form.Controls().Edit2->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("Done"));
  w.dialogs.save_file = dir.filePath(QStringLiteral("out.scp"));
  Click(w.form.Controls().BitBtn3);
  QVERIFY(ReadBytes(dir.filePath("out.scp")) == script);
}

// Reads the colours and the text's position from a picture of the grid. The two texts are in
// column 3 of odd rows, so they share a background and stay clear of the columns sampled for
// colour.
void TestFormEditing::rowColours() {
  TWindow w;
  setarmour::ui::TStringGrid& g = *w.form.Controls().SG1;
  g.SetCell(3, 1, QStringLiteral("x"));
  g.SetCell(3, 3, QStringLiteral("   x"));
  g.setFocus();
  const QImage image = g.grab().toImage();
  // visualRect counts from the viewport, but the picture covers the whole grid with its headers,
  // so the viewport's offset is added.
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
    // Scans pixel columns from the left and returns how far in the first dark pixel lies, or -1
    // when there is none, which fails the check on the plain text.
    for (int x = r.left(); x <= r.right(); ++x) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        // The row colours have grey values of about 166 for blue and 186 for red, so only the dark
        // text falls below 60.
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

// "cells" lists everything the grid holds after the paste. "old" is missing from it where the
// paste wrote over cell 1,2.
void TestFormEditing::paste_data() {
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
  // From column 10, row 15, only "p" and "r" fit. "q" and "s" fall past the last column, "t" and
  // "u" past the last row, which makes 4. The final line break adds no row to the count.
  QTest::newRow("past the last row and column")
      << "p\tq\nr\ts\nt\tu\n"
      << QPoint(10, 15) << TCells{{"1,2", "old"}, {"10,15", "p"}, {"10,16", "r"}}
      << "4 pasted cells dropped, past the last column or row";
  // Tabs and line breaks count as characters: a, tab, b, break, c, comma puts the comma at 6. The
  // valid cells before it are not stored either.
  QTest::newRow("a comma refuses the paste")
      << "a\tb\nc,d\te" << QPoint(0, 1) << TCells{{"1,2", "old"}}
      << "Nothing pasted: character 6, \",\" not accepted: a comma would "
         "split the cell";
  QTest::newRow("a character Windows-1252 lacks refuses the paste")
      << "a\u2192b" << QPoint(1, 2) << TCells{{"1,2", "old"}}
      << "Nothing pasted: character 2, U+2192 not accepted";
}

void TestFormEditing::paste() {
  QFETCH(QString, clipboard);
  QFETCH(QPoint, start);
  QFETCH(TCells, cells);
  QFETCH(QString, status);
  TWindow w;
  TSetArmourForm& f = w.form;
  f.Controls().SG1->SetCell(1, 2, QStringLiteral("old"));
  QGuiApplication::clipboard()->setText(clipboard);
  f.Controls().SG1->setFocus();
  f.Controls().SG1->setCurrentCell(start.y() - 1, start.x());
  QTest::keyClick(f.Controls().SG1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(FilledCells(f), cells);
  // Ctrl+V must act on the grid itself and not open an editor as a typed character might.
  QVERIFY(f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex()) == nullptr);
  if (status.isEmpty()) {
    QCOMPARE(f.Controls().Edit2->text(), QString());
  } else {
    QVERIFY2(f.Controls().Edit2->text().startsWith(status), qPrintable(f.Controls().Edit2->text()));
  }
}

void TestFormEditing::copyAndDelete() {
  TWindow w;
  TSetArmourForm& f = w.form;
  QClipboard* clipboard = QGuiApplication::clipboard();
  TypeCell(f, 3, 2, QStringLiteral("  Great Helm"));
  f.Controls().SG1->setFocus();
  // View row 1 is item row 2, the cell just typed into.
  f.Controls().SG1->setCurrentCell(1, 3);
  QTest::keyClick(f.Controls().SG1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("  Great Helm"));
  QTest::keyClick(f.Controls().SG1, Qt::Key_Delete);
  QCOMPARE(f.Controls().SG1->Cell(3, 2), QString());
  QVERIFY(f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex()) == nullptr);
  f.Controls().SG1->setCurrentCell(5, 3);
  QTest::keyClick(f.Controls().SG1, Qt::Key_V, Qt::ControlModifier);
  // The text lands in item row 6 with its leading blanks, and the map shows that the deleted cell
  // stayed empty.
  QCOMPARE(FilledCells(f), TCells({{"3,6", "  Great Helm"}}));
}

void TestFormEditing::editingKeys() {
  // With the window-wide shortcuts in place, the memos and boxes keep
  // their own copy, paste, delete and undo.
  TWindow w;
  TSetArmourForm& f = w.form;
  QVERIFY(Activate(f));
  QClipboard* clipboard = QGuiApplication::clipboard();
  f.Controls().PageControl1->setCurrentIndex(1);
  f.Controls().Memo1->setFocus();
  f.Controls().Memo1->SetText(QStringLiteral("say hi"));
  f.Controls().Memo1->SelectAll();
  QTest::keyClick(f.Controls().Memo1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("say hi"));
  // Moving the caret drops the selection; otherwise the paste would replace "say hi" instead of
  // adding to it.
  f.Controls().Memo1->MoveCaretToEnd();
  QTest::keyClick(f.Controls().Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("say hisay hi"));
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("say hi"));
  f.Controls().Memo1->MoveCaretToStart();
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Delete);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("ay hi"));
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("say hi"));
  // Ctrl+Shift+Z is redo: it brings back the deletion that the undo before it took away.
  QTest::keyClick(f.Controls().Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(f.Controls().Memo1->Text(), QStringLiteral("ay hi"));

  f.Controls().Edit1->setFocus();
  f.Controls().Edit1->selectAll();
  QTest::keyClick(f.Controls().Edit1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("New Suit"));
  QTest::keyClick(f.Controls().Edit1, Qt::Key_Delete);
  QCOMPARE(f.Controls().Edit1->text(), QString());
  QTest::keyClick(f.Controls().Edit1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f.Controls().Edit1->text(), QStringLiteral("New Suit"));
  // None of these keys may have reached a window command that opens a dialog or a box.
  QVERIFY(w.dialogs.shown.isEmpty());
}

// Supplies main with the QApplication that the widgets and the clipboard need. The include after
// it brings in the moc output, which a Q_OBJECT class declared in a .cpp file requires.
QTEST_MAIN(TestFormEditing)
#include "editing_test.moc"
