// The game client's files in the window, from synthetic files of both
// forms: the checks' findings from the tile data, the pieces view with
// each row's art in its colour, the folder setting and its dialog, and the
// window as before without a client folder.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

#include "SetArmourUnit1.h"
#include "client/Hues.h"
#include "files/ClientFolder.h"
#include "formfiles/ScriptFolder.h"
#include "grid/StringGrid.h"
#include "pieces/ClientFolderSetting.h"
#include "pieces/ColourPicker.h"
#include "pieces/PiecesView.h"
#include "testing/ClientBytes.h"
#include "tests/TestWindow.h"

using setarmour::ItemTable;
using setarmour::testing_support::ClientForm;
using setarmour::ui::TPiecesView;
using setarmour::ui::TWindow;
using setarmour::ui::TypeCell;

// Makes ClientForm a type QVariant can hold, which the data column and QFETCH of the two-form test
// rely on. The macro has to stand outside the unnamed namespace and before that use.
Q_DECLARE_METATYPE(ClientForm)

namespace {

// Lays out a whole synthetic client of the given form in `dir`. The directory is removed with the
// QTemporaryDir, so the caller has to keep that object alive as long as a window has the folder
// open.
void WriteClient(const QTemporaryDir& dir, ClientForm form) {
  for (const auto& file : setarmour::testing_support::SyntheticClient(form, true)) {
    setarmour::ui::WriteBytes(dir.filePath(QString::fromStdString(file.name)), file.bytes);
  }
}

// One item row: BaseID, ID, Type, Name, Layer, Weight and Colour.
void TypeRow(TSetArmourForm& f, int row, const QString& id, const QString& layer,
             const QString& colour) {
  // BaseID and Name are made from the row number, so row 3 becomes "piece3" and "Piece 3". The
  // expected accessible texts further down count on these names.
  TypeCell(f, ItemTable::kBaseId, row, QStringLiteral("piece%1").arg(row));
  TypeCell(f, ItemTable::kId, row, id);
  TypeCell(f, ItemTable::kType, row, QStringLiteral("t_armor"));
  TypeCell(f, ItemTable::kName, row, QStringLiteral("Piece %1").arg(row));
  TypeCell(f, ItemTable::kLayer, row, layer);
  TypeCell(f, ItemTable::kWeight, row, QStringLiteral("5"));
  TypeCell(f, ItemTable::kColour, row, colour);
}

// Flattens the findings list into one string per top-level entry, in the order shown, so that two
// states of the list can be compared whole and a single finding can be searched for by a part of
// its text.
QStringList FindingTexts(const TSetArmourForm& f) {
  QStringList texts;
  for (int i = 0; i < f.Controls().ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = f.Controls().ListView1->topLevelItem(i);
    QString line;
    // The bar after each column keeps the borders visible: "a" and "b" give "a|b|", which differs
    // from "ab" and an empty column.
    for (int c = 0; c < item->columnCount(); ++c) line += item->text(c) + QLatin1Char('|');
    texts << line;
  }
  return texts;
}

// The match is case-sensitive, and an empty list gives false.
bool AnyHolds(const QStringList& texts, const QString& part) {
  for (const QString& text : texts) {
    if (text.contains(part)) return true;
  }
  return false;
}

// The centre pixel of a piece's picture as the view shows it.
QRgb Centre(const QListWidgetItem* item) {
  // The middle is worked out from the image that comes back, not from kPictureSide, since QIcon
  // may return a pixmap of another size than the one asked for. The item needs an icon: an empty
  // image has no pixel to read.
  const QImage image = item->icon().pixmap(TPiecesView::kPictureSide).toImage();
  return image.pixel(image.width() / 2, image.height() / 2);
}

}  // namespace

// Drives the real window through key presses and typed cells and reads the results back from its
// widgets. Each slot builds its own window and temporary folders, so no slot depends on another
// having run. Qt Test finds the slots through the meta-object and runs them in the order declared
// here. The expected colours are computed from the same synthetic files with the client library,
// not written down as constants.
class TestPieces : public QObject {
  Q_OBJECT
 private slots:
  void withoutAClientFolderNothingChanges();
  // Qt Test ties this to the slot of the same name without `_data` and calls it first to fill the
  // table of runs.
  void findingsAndPiecesFromTheClientsFiles_data();
  void findingsAndPiecesFromTheClientsFiles();
  void theFolderIsChosenAndKept();
  void theColourPickerShowsTheClientsHuesOnThePiece();
  void thePaperdollWearsThePiecesInTheirHues();
  void anIdNamingAShardsDefinitionShowsItsGraphic();
  void theColourPickerFindsTheShardsColourNames();
  void cellNumbersAsTheServerReadsThem();
};

void TestPieces::withoutAClientFolderNothingChanges() {
  TWindow w;
  TSetArmourForm& f = w.form;
  TypeRow(f, 1, QStringLiteral("0eed"), QStringLiteral("6"), QStringLiteral("0482"));
  // Graphic 0EED on layer 6 does give a finding once client files are open, as the next test
  // shows, so the missing word here means that the tile data was not consulted.
  QVERIFY(!AnyHolds(FindingTexts(f), QStringLiteral("client")));
  TPiecesView* view = f.PiecesView();
  QVERIFY(!view->isVisible());
  // Qt matches a window's shortcuts while that window is active, so the form has to be active
  // before the key is sent.
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::keyClick(&f, Qt::Key_F7);
  QTRY_VERIFY(view->isVisible());
  QCOMPARE(view->Status->text(),
           QStringLiteral("No client files: choose the game client's folder."));
  QVERIFY(!view->Pieces->isVisible());
  view->close();
}

// Runs the test twice, once for each form of client files, with the same expectations for both.
void TestPieces::findingsAndPiecesFromTheClientsFiles_data() {
  QTest::addColumn<ClientForm>("form");
  QTest::newRow("mul") << ClientForm::kMul;
  QTest::newRow("uop") << ClientForm::kUop;
}

void TestPieces::findingsAndPiecesFromTheClientsFiles() {
  QFETCH(ClientForm, form);
  QTemporaryDir dir;
  WriteClient(dir, form);
  TWindow w;
  TSetArmourForm& f = w.form;
  // The rows are picked for their findings. Row 1 agrees with the tile data, row 2 puts a graphic
  // not marked wearable on layer 6, and row 3 puts a piece of layer 13 on layer 5.
  TypeRow(f, 1, QStringLiteral("01412"), QStringLiteral("6"), QStringLiteral("0482"));
  TypeRow(f, 2, QStringLiteral("0eed"), QStringLiteral("6"), QString());
  TypeRow(f, 3, QStringLiteral("01415"), QStringLiteral("5"), QStringLiteral("0"));
  // The findings without a client are the base line for two checks: how many the folder adds, and
  // that closing the folder takes them away again.
  const QStringList before = FindingTexts(f);
  f.UseClientFolder(dir.path());

  // The checks' findings from the tile data, on their rows.
  const QStringList after = FindingTexts(f);
  // The findings are joined into the failure message, so a changed wording can be read from the
  // test's output.
  QVERIFY2(AnyHolds(after, QStringLiteral("does not mark graphic 0EED as wearable")),
           qPrintable(after.join(QLatin1Char('\n'))));
  QVERIFY(AnyHolds(after, QStringLiteral("Layer 5 differs from layer 13")));
  // Two more than before: one each for rows 2 and 3 and none for row 1.
  QCOMPARE(after.size(), before.size() + 2);

  // The pieces, each in its colour, named in words.
  TPiecesView* view = f.PiecesView();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::keyClick(&f, Qt::Key_F7);
  QTRY_VERIFY(view->isVisible());
  QCOMPARE(view->Pieces->count(), 3);
  // The words give the cell's hex and the hue's decimal number: 0482 is 4*256 + 8*16 + 2 = 1154.
  QCOMPARE(view->Pieces->item(0)->data(Qt::AccessibleTextRole).toString(),
           QStringLiteral("Row 1: Piece 1, ID 01412, colour 0482 (hue 1154)"));
  QCOMPARE(view->Pieces->item(1)->data(Qt::AccessibleTextRole).toString(),
           QStringLiteral("Row 2: Piece 2, ID 0EED, no hue"));

  // The files are opened a second time, apart from the form, so the expected pixels do not come
  // from the view being tested.
  const setarmour::ClientFiles files = setarmour::OpenClientFolder(dir.path().toStdString());
  const setarmour::client::Image& helm = *files.art->Item(0x1412).value;
  // The art's own middle pixel, before any hue. It is kept because the same pixel is hued again
  // with hue 1 after the cell changes.
  const std::uint16_t grey = helm.At(helm.width / 2, helm.height / 2);
  const std::uint16_t hued = setarmour::client::HuePixel(grey, *files.hues->Find(0x482), false);
  QCOMPARE(Centre(view->Pieces->item(0)), QRgb{setarmour::client::ToArgb(hued)});
  const setarmour::client::Image& chest = *files.art->Item(0x1415).value;
  // Row 3 holds colour 0, which means no hue, so the art's middle pixel has to come through
  // unchanged.
  QCOMPARE(Centre(view->Pieces->item(2)),
           QRgb{setarmour::client::ToArgb(chest.At(chest.width / 2, chest.height / 2))});

  // A new colour is drawn as it is typed.
  TypeCell(f, ItemTable::kColour, 1, QStringLiteral("1"));
  // The typed "1" is told as 01, the form with a leading 0 that marks a hex number. The comparison
  // is retried while events run, so the view may refresh after the cell has changed; the picture
  // is then checked without a further wait.
  QTRY_COMPARE(view->Pieces->item(0)->data(Qt::AccessibleTextRole).toString(),
               QStringLiteral("Row 1: Piece 1, ID 01412, colour 01 (hue 1)"));
  const std::uint16_t first = setarmour::client::HuePixel(grey, *files.hues->Find(1), false);
  QCOMPARE(Centre(view->Pieces->item(0)), QRgb{setarmour::client::ToArgb(first)});

  // Closed again, the checks are as before.
  f.UseClientFolder(QString());
  QCOMPARE(FindingTexts(f), before);
  QCOMPARE(view->Status->text(),
           QStringLiteral("No client files: choose the game client's folder."));
  view->close();
}

void TestPieces::theFolderIsChosenAndKept() {
  QTemporaryDir dir;
  WriteClient(dir, ClientForm::kMul);
  QString kept;
  {
    TWindow w;
    TSetArmourForm& f = w.form;
    // The settings are handed over before a folder is chosen, so that the choice made below is
    // written to them.
    f.RememberClientIn(w.settings.settings);
    TPiecesView* view = f.PiecesView();
    // A value the chooser would not be given. It tells "never asked" apart from "asked with an
    // empty start folder", which is what is expected when no folder is set yet.
    QString asked_from = QStringLiteral("unset");
    // Stands in for the system's folder dialog, which would wait for a user. It notes the folder
    // it was told to start from and answers with the synthetic client's.
    view->UseFolderChooser([&](QWidget*, const QString& start) {
      asked_from = start;
      return dir.path();
    });
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_F7);
    QTRY_VERIFY(view->isVisible());
    QTest::mouseClick(view->FolderButton, Qt::LeftButton);
    QCOMPARE(asked_from, QString());
    // The status shows the path with the platform's separators, while the setting compared at the
    // end keeps the path as the chooser returned it.
    QCOMPARE(view->Status->text(),
             QStringLiteral("Client files of %1").arg(QDir::toNativeSeparators(dir.path())));
    QCOMPARE(view->Pieces->accessibleName(), QStringLiteral("Pieces of the suit"));
    // Read inside the block, because the settings belong to the window and go with it at the
    // closing brace.
    kept = w.settings.settings.value(QLatin1String(setarmour::ui::TClientFolder::kSettingKey))
               .toString();
    view->close();
  }
  QCOMPARE(kept, dir.path());
}

// Runs `steps` on the colour picker once it is open.
void OnPicker(std::function<void(setarmour::ui::TColourPicker&)> steps) {
  // The picker is modal: the key press that opens it does not return until it closes, so the steps
  // have to be queued beforehand and run from the picker's own event loop. Nothing between this
  // call and that key press may run events, or the timer fires with no picker open. `steps` is
  // copied into the timer, but whatever it captures by reference must live until the picker
  // closes, and the steps themselves have to close it.
  QTimer::singleShot(0, [steps] {
    auto* picker = qobject_cast<setarmour::ui::TColourPicker*>(QApplication::activeModalWidget());
    // The cast gives null when no modal window is up or when it is another kind of window. The
    // check then records a failure and leaves just this lambda, without running the steps.
    QVERIFY(picker != nullptr);
    steps(*picker);
  });
}

void TestPieces::theColourPickerShowsTheClientsHuesOnThePiece() {
  QTemporaryDir dir;
  WriteClient(dir, ClientForm::kUop);
  TWindow w;
  TSetArmourForm& f = w.form;
  TypeRow(f, 1, QStringLiteral("01412"), QStringLiteral("6"), QStringLiteral("0482"));
  f.UseClientFolder(dir.path());
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::keyClick(&f, Qt::Key_F7);
  TPiecesView* view = f.PiecesView();
  QTRY_VERIFY(view->isVisible());

  // Enter on a piece: the picker starts on the row's hue; a search by name
  // keeps the hues it names, one by number that hue, each on the piece.
  int shown = 0;
  QString first_found;
  OnPicker([&](setarmour::ui::TColourPicker& picker) {
    QCOMPARE(picker.Hues->currentIndex().data(Qt::UserRole).toUInt(), 0x482U);
    // Counted before anything is typed in the search, so this is the full list of hues.
    shown = picker.Hues->model()->rowCount();
    QTest::keyClicks(picker.Search, QStringLiteral("hue 299"));
    // The names "hue 2990" to "hue 2999" begin with the same text, so the search may keep more
    // than one hue. The test looks at the first, which should be 299, or 012B in hex.
    first_found = picker.Hues->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    // Without clearing, the number would be typed on to the end of the earlier search.
    picker.Search->clear();
    QTest::keyClicks(picker.Search, QStringLiteral("0BB8"));
    // 0BB8 is 11*256 + 11*16 + 8 = 3000, the last of the 3000 hues. A search by number leaves that
    // single row.
    QCOMPARE(picker.Hues->model()->rowCount(), 1);
    const QPixmap icon =
        qvariant_cast<QPixmap>(picker.Hues->model()->index(0, 0).data(Qt::DecorationRole));
    QVERIFY(!icon.isNull());
    // Return accepts the hue and closes the picker, which lets the key press that opened it
    // return.
    QTest::keyClick(picker.Hues, Qt::Key_Return);
  });
  view->Pieces->setCurrentRow(0);
  view->activateWindow();
  // Returns once the picker has closed, so `shown` and `first_found` are filled by the time they
  // are compared below.
  QTest::keyClick(view->Pieces, Qt::Key_Return);
  QCOMPARE(shown, 3000);
  QCOMPARE(first_found, QStringLiteral("Hue 299, colour 012B, hue 299"));
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kColour, 1), QStringLiteral("0BB8"));
  QTRY_COMPARE(view->Pieces->item(0)->data(Qt::AccessibleTextRole).toString(),
               QStringLiteral("Row 1: Piece 1, ID 01412, colour 0BB8 (hue 3000)"));

  // F8 on the Colour cell opens it too; Escape leaves the cell.
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.Controls().SG1->setFocus();
  // setCurrentCell takes row then column and counts rows from 0, while Cell and TypeCell take
  // column then row and count item rows from 1. Both mean the first item row here.
  f.Controls().SG1->setCurrentCell(0, ItemTable::kColour);
  bool opened = false;
  OnPicker([&](setarmour::ui::TColourPicker& picker) {
    opened = true;
    QTest::keyClick(&picker, Qt::Key_Escape);
  });
  QTest::keyClick(f.Controls().SG1, Qt::Key_F8);
  // If F8 opened nothing, the queued steps have not run and the flag is still false. The unchanged
  // cell alone would not show that.
  QVERIFY(opened);
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kColour, 1), QStringLiteral("0BB8"));
  view->close();
}

void TestPieces::thePaperdollWearsThePiecesInTheirHues() {
  QTemporaryDir dir;
  WriteClient(dir, ClientForm::kMul);
  TWindow w;
  TSetArmourForm& f = w.form;
  TypeRow(f, 1, QStringLiteral("01412"), QStringLiteral("6"), QStringLiteral("0482"));
  // The empty Layer cell makes this piece carried rather than worn.
  TypeRow(f, 2, QStringLiteral("0eed"), QString(), QString());
  TypeRow(f, 3, QStringLiteral("01415"), QStringLiteral("13"), QString());
  f.UseClientFolder(dir.path());
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::keyClick(&f, Qt::Key_F7);
  TPiecesView* view = f.PiecesView();
  QTRY_VERIFY(view->isVisible());
  QCOMPARE(view->Doll->accessibleName(), QStringLiteral("Paperdoll"));
  // Worn pieces are told first and carried ones after them, so row 2 comes last although it lies
  // between the two worn rows.
  QCOMPARE(view->Doll->accessibleDescription(),
           QStringLiteral(
               "Male body wearing Piece 1, colour 0482 (hue 1154) on layer 6; Piece 3, no hue "
               "on layer 13. Carried: Piece 2, no hue"));

  const setarmour::ClientFiles files = setarmour::OpenClientFolder(dir.path().toStdString());
  const auto hue = *files.hues->Find(0x482);
  // A reference to the doll's own image, not a copy. The checks of the male body have to be done
  // before the body is switched; afterwards the image is fetched anew.
  const QImage& shown = view->Doll->Shown();
  // The body, with the carried coin beside it.
  const setarmour::client::Image& body = *files.gumps->Gump(12).value;
  QVERIFY(shown.width() > body.width);
  // The helm's gump in its hue, the chest's over the body.
  const setarmour::client::Image& helm = *files.gumps->Gump(50000 + 0x204).value;
  // The same coordinates are used in the gump and in the doll, so this also checks that gumps are
  // laid on the body without an offset.
  QCOMPARE(
      shown.pixel(60, 18),
      QRgb{setarmour::client::ToArgb(setarmour::client::HuePixel(helm.At(60, 18), hue, false))});
  const setarmour::client::Image& chest = *files.gumps->Gump(50000 + 0x206).value;
  // Pixel value 0 is see-through. Both gumps need a colour at this point, or the next comparison
  // would not prove that the chest covers the body.
  QVERIFY(body.At(60, 80) != 0 && chest.At(60, 80) != 0);
  QCOMPARE(shown.pixel(60, 80), QRgb{setarmour::client::ToArgb(chest.At(60, 80))});

  // The female body wears the female gumps.
  view->Body->setCurrentIndex(1);
  QVERIFY(view->Doll->accessibleDescription().startsWith(QStringLiteral("Female body wearing")));
  const setarmour::client::Image& female_chest = *files.gumps->Gump(60000 + 0x206).value;
  // Where the female chest is see-through at this point, the female body, gump 13, must show
  // instead, so the expected pixel is taken from whichever of the two is on top.
  QCOMPARE(view->Doll->Shown().pixel(30, 80),
           QRgb{setarmour::client::ToArgb(female_chest.At(30, 80) != 0
                                              ? female_chest.At(30, 80)
                                              : files.gumps->Gump(13).value->At(30, 80))});
  view->close();
}

void TestPieces::anIdNamingAShardsDefinitionShowsItsGraphic() {
  QTemporaryDir client;
  WriteClient(client, ClientForm::kMul);
  QTemporaryDir shard;
  setarmour::ui::WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")),
                            "[RESOURCES]\r\nitems.scp\r\nsuit.scp\r\n");
  // Two ways for a name to lead to a graphic: a named definition with an ID line, and a numbered
  // definition given a name by DEFNAME.
  setarmour::ui::WriteBytes(shard.filePath(QStringLiteral("items.scp")),
                            "[ITEMDEF i_test_helm]\r\nID=01412\r\n"
                            "[ITEMDEF 01415]\r\nDEFNAME=i_test_chest\r\n");
  const QString suit = shard.filePath(QStringLiteral("suit.scp"));
  // The ID fields hold names in place of numbers. Colour is the eleventh field: 0482 for the helm
  // and empty for the chest.
  setarmour::ui::WriteBytes(suit,
                            "[#Settings]\r\nEdit1=Test\r\n[#Settings End]\r\n[#Items]\r\n"
                            " helm, i_test_helm, t_armor, Helm, 6, 5, , , , , 0482,\r\n"
                            " chest, i_test_chest, t_armor, Chest, 13, 5, , , , , ,\r\n"
                            "[#Items End]\r\n");
  TWindow w;
  TSetArmourForm& f = w.form;
  f.UseClientFolder(client.path());
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::keyClick(&f, Qt::Key_F7);
  TPiecesView* view = f.PiecesView();
  QTRY_VERIFY(view->isVisible());
  // The path the test's dialogs give when the click below asks for a file to open.
  w.dialogs.open_file = suit;
  auto* names = f.findChild<setarmour::ui::TScriptFolder*>();
  QVERIFY(names != nullptr);
  // The spy is connected before the click, so a signal sent while the click is still being handled
  // is counted too.
  QSignalSpy read(names, &setarmour::ui::TScriptFolder::Read);
  setarmour::ui::Click(f.Controls().SpeedButton1);
  // wait() answers to a new signal alone, so it is called just when none has come yet. Otherwise
  // it would sit out its ten seconds and fail.
  if (read.isEmpty()) QVERIFY(read.wait(10000));
  QTRY_COMPARE(view->Pieces->item(0)->data(Qt::AccessibleTextRole).toString(),
               QStringLiteral("Row 1: Helm, ID i_test_helm (01412), colour 0482 (hue 1154)"));
  // The name of a numbered definition shows its number.
  QCOMPARE(view->Pieces->item(1)->data(Qt::AccessibleTextRole).toString(),
           QStringLiteral("Row 2: Chest, ID i_test_chest (01415), no hue"));
  const setarmour::ClientFiles files = setarmour::OpenClientFolder(client.path().toStdString());
  const setarmour::client::Image& helm = *files.art->Item(0x1412).value;
  const std::uint16_t hued = setarmour::client::HuePixel(helm.At(helm.width / 2, helm.height / 2),
                                                         *files.hues->Find(0x482), false);
  QCOMPARE(Centre(view->Pieces->item(0)), QRgb{setarmour::client::ToArgb(hued)});
  view->close();
}

// The hues the picker shows, by number.
QList<unsigned> ShownHues(const setarmour::ui::TColourPicker& picker) {
  // Hues are collected from the top row down, so the expected lists check the order as well as the
  // content.
  QList<unsigned> hues;
  const QAbstractItemModel* model = picker.Hues->model();
  for (int i = 0; i < model->rowCount(); ++i)
    hues << model->index(i, 0).data(Qt::UserRole).toUInt();
  return hues;
}

void TestPieces::theColourPickerFindsTheShardsColourNames() {
  QTemporaryDir client;
  WriteClient(client, ClientForm::kMul);
  QTemporaryDir shard;
  setarmour::ui::WriteBytes(shard.filePath(QStringLiteral("spheretables.scp")),
                            "[RESOURCES]\r\nhues.scp\r\nitems.scp\r\nsuit.scp\r\n");
  // Silver has two names for one hue. Gold has another number behind //, which must not count as a
  // hue of that name. The two numbers in braces are the ends of a range: 0BB6 to 0BB8 covers 2998,
  // 2999 and 3000.
  setarmour::ui::WriteBytes(shard.filePath(QStringLiteral("hues.scp")),
                            "[DEFNAME hues]\r\ncolor_o_silver 0482\r\n"
                            "color_metal_silver 0482\r\ncolor_o_gold 045e //option: 084d\r\n"
                            "colors_few {0bb6 0bb8}\r\n");
  setarmour::ui::WriteBytes(shard.filePath(QStringLiteral("items.scp")),
                            "[ITEMDEF i_test_helm]\r\nID=01412\r\n");
  const QString suit = shard.filePath(QStringLiteral("suit.scp"));
  // The helm's Colour is a name and the chest's a number, because the picker writes back in the
  // manner of what the cell held.
  setarmour::ui::WriteBytes(suit,
                            "[#Settings]\r\nEdit1=Test\r\n[#Settings End]\r\n[#Items]\r\n"
                            " helm, i_test_helm, t_armor, Helm, 6, 5, , , , , color_o_gold,\r\n"
                            " chest, 01415, t_armor, Chest, 13, 10, , , , , 0482,\r\n"
                            "[#Items End]\r\n");
  TWindow w;
  TSetArmourForm& f = w.form;
  f.UseClientFolder(client.path());
  QVERIFY(QTest::qWaitForWindowActive(&f));
  w.dialogs.open_file = suit;
  auto* names = f.findChild<setarmour::ui::TScriptFolder*>();
  QVERIFY(names != nullptr);
  QSignalSpy read(names, &setarmour::ui::TScriptFolder::Read);
  setarmour::ui::Click(f.Controls().SpeedButton1);
  if (read.isEmpty()) QVERIFY(read.wait(10000));
  QVERIFY(names->Index() != nullptr);

  // F8 on a row's Colour cell, then `steps` in the picker.
  const auto pick = [&](int row, std::function<void(setarmour::ui::TColourPicker&)> steps) {
    // `row` counts from 1, as in the grid's item rows. A failed check in here leaves just the
    // lambda, and the test goes on to its next comparison.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Controls().SG1->setFocus();
    f.Controls().SG1->setCurrentCell(row - 1, ItemTable::kColour);
    bool opened = false;
    // `steps` is copied, while `opened` is taken by reference. That works because the F8 press
    // below does not return before the picker has closed.
    OnPicker([&opened, steps](setarmour::ui::TColourPicker& picker) {
      opened = true;
      steps(picker);
      // A failed comparison leaves the steps early: the picker is closed.
      if (picker.isVisible()) picker.reject();
    });
    QTest::keyClick(f.Controls().SG1, Qt::Key_F8);
    QVERIFY(opened);
  };

  // A cell holding a colour name starts on its hue, drawn on the graphic
  // the name of the row's ID gives; a shard name finds the hues it gives,
  // shown beside them, and the cell keeps a name: the one searched for.
  QString silver_text;
  QString silver_words;
  bool drawn = false;
  pick(1, [&](setarmour::ui::TColourPicker& picker) {
    QCOMPARE(picker.Hues->currentIndex().data(Qt::UserRole).toUInt(), 0x45EU);
    drawn = !qvariant_cast<QPixmap>(picker.Hues->currentIndex().data(Qt::DecorationRole))
                 .toImage()
                 .isNull();
    QTest::keyClicks(picker.Search, QStringLiteral("SILVER"));
    // The search ignores case, and the two silver names share a single row because they give the
    // same hue.
    QCOMPARE(ShownHues(picker), QList<unsigned>{0x482});
    silver_text = picker.Hues->model()->index(0, 0).data(Qt::DisplayRole).toString();
    silver_words = picker.Hues->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    picker.Search->clear();
    QTest::keyClicks(picker.Search, QStringLiteral("metal"));
    QCOMPARE(ShownHues(picker), QList<unsigned>{0x482});
    // The search for "metal" decides the name written: color_metal_silver, although color_o_silver
    // stands first in that row.
    QTest::keyClick(picker.Hues, Qt::Key_Return);
  });
  QVERIFY(drawn);
  // The row reads hue number, cell form, the client's name for the hue, then the shard's names in
  // the order of the script.
  QCOMPARE(silver_text, QStringLiteral("1154  0482  hue 1154  color_o_silver, color_metal_silver"));
  QCOMPARE(silver_words, QStringLiteral("Hue 1154, colour 0482, hue 1154, the shard's "
                                        "color_o_silver, color_metal_silver"));
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kColour, 1), QStringLiteral("color_metal_silver"));

  // A cell holding a number keeps a number.
  pick(2, [&](setarmour::ui::TColourPicker& picker) {
    QCOMPARE(picker.Hues->currentIndex().data(Qt::UserRole).toUInt(), 0x482U);
    QTest::keyClicks(picker.Search, QStringLiteral("o_gold"));
    QCOMPARE(ShownHues(picker), QList<unsigned>{0x45E});
    QTest::keyClick(picker.Hues, Qt::Key_Return);
  });
  // The hue was found by name, yet the cell held 0482 before, so the number 045E is written and
  // not color_o_gold.
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kColour, 2), QStringLiteral("045E"));

  // A name that picks at random finds every hue it may give, said so; the
  // hue chosen is written as its number, which no name always gives.
  QString random_text;
  pick(1, [&](setarmour::ui::TColourPicker& picker) {
    QTest::keyClicks(picker.Search, QStringLiteral("colors_few"));
    // 0BB7 is not written in the script. It is found because the braces give a range and not a
    // list of two.
    QCOMPARE(ShownHues(picker), (QList<unsigned>{0xBB6, 0xBB7, 0xBB8}));
    random_text = picker.Hues->model()->index(1, 0).data(Qt::DisplayRole).toString();
    // Moves from the first result, 0BB6, to the second, 0BB7.
    QTest::keyClick(picker.Hues, Qt::Key_Down);
    QTest::keyClick(picker.Hues, Qt::Key_Return);
  });
  QCOMPARE(random_text, QStringLiteral("2999  0BB7  hue 2999  colors_few (at random)"));
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kColour, 1), QStringLiteral("0BB7"));

  // Numbers and the client's names still find hues beside the shard's.
  pick(1, [&](setarmour::ui::TColourPicker& picker) {
    QTest::keyClicks(picker.Search, QStringLiteral("045e"));
    QCOMPARE(ShownHues(picker), QList<unsigned>{0x45E});
    picker.Search->clear();
    // The client's own name for hue 0482, which has to keep working next to the shard's names.
    QTest::keyClicks(picker.Search, QStringLiteral("hue 1154"));
    QCOMPARE(ShownHues(picker), QList<unsigned>{0x482});
    QTest::keyClick(&picker, Qt::Key_Escape);
  });
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kColour, 1), QStringLiteral("0BB7"));

  // F8 while the cell is being typed in takes what was typed first.
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.Controls().SG1->setFocus();
  f.Controls().SG1->setCurrentCell(0, ItemTable::kColour);
  QTest::keyClick(f.Controls().SG1, Qt::Key_F2);
  // The editor opened by F2 sits on the current cell, and the grid gives it back as that index's
  // widget.
  QWidget* editor = f.Controls().SG1->indexWidget(f.Controls().SG1->currentIndex());
  QVERIFY(editor != nullptr);
  // Selects the old text, so that the name typed next replaces 0BB7 rather than being added to it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, QStringLiteral("color_o_silver"));
  // The focus is still in the editor, so the typing has not been ended by anything else before F8
  // is pressed.
  QCOMPARE(QApplication::focusWidget(), editor);
  unsigned started = 0;
  OnPicker([&](setarmour::ui::TColourPicker& picker) {
    started = picker.Hues->currentIndex().data(Qt::UserRole).toUInt();
    QTest::keyClicks(picker.Search, QStringLiteral("gold"));
    QTest::keyClick(picker.Hues, Qt::Key_Return);
  });
  QTest::keyClick(editor, Qt::Key_F8);
  // The picker started on 0482, the hue of the name just typed. Had it read the cell's older value
  // it would have started on 0BB7.
  QCOMPARE(started, 0x482U);
  // Lets queued events run first, so that a late write from the closed editor would be seen in the
  // cell.
  QCoreApplication::processEvents();
  QCOMPARE(f.Controls().SG1->Cell(ItemTable::kColour, 1), QStringLiteral("color_o_gold"));

  // The pieces view draws a named colour in the hue it gives, and says
  // which a random one is.
  TypeCell(f, ItemTable::kColour, 2, QStringLiteral("colors_few"));
  QTest::keyClick(&f, Qt::Key_F7);
  TPiecesView* view = f.PiecesView();
  QTRY_VERIFY(view->isVisible());
  QCOMPARE(view->Pieces->item(0)->data(Qt::AccessibleTextRole).toString(),
           QStringLiteral("Row 1: Helm, ID i_test_helm (01412), colour color_o_gold (045E) (hue "
                          "1118)"));
  QCOMPARE(view->Pieces->item(1)->data(Qt::AccessibleTextRole).toString(),
           QStringLiteral("Row 2: Chest, ID 01415, colour colors_few, a hue at random"));
  const setarmour::ClientFiles files = setarmour::OpenClientFolder(client.path().toStdString());
  const setarmour::client::Image& helm = *files.art->Item(0x1412).value;
  // The named colour must be drawn as hue 045E, the number before the //.
  QCOMPARE(Centre(view->Pieces->item(0)),
           QRgb{setarmour::client::ToArgb(setarmour::client::HuePixel(
               helm.At(helm.width / 2, helm.height / 2), *files.hues->Find(0x45E), false))});
  view->close();
}

void TestPieces::cellNumbersAsTheServerReadsThem() {
  // The leading 0 makes it hex: 0x1412 is 5138, not 1412.
  QCOMPARE(setarmour::ui::CellNumber(QStringLiteral("01412")), 0x1412LL);
  // Spaces around the number are dropped. Without a leading 0 it is decimal, and 1154 is the same
  // hue as the 0482 below.
  QCOMPARE(setarmour::ui::CellNumber(QStringLiteral(" 1154 ")), 1154LL);
  QCOMPARE(setarmour::ui::CellNumber(QStringLiteral("0482")), 0x482LL);
  QCOMPARE(setarmour::ui::CellNumber(QStringLiteral("i_helm")), -1LL);
  // There is no leading 0, so it is read as decimal, where "a" is no digit. The whole cell is
  // refused rather than read as 140.
  QCOMPARE(setarmour::ui::CellNumber(QStringLiteral("140a")), -1LL);
  QCOMPARE(setarmour::ui::CellNumber(QString()), -1LL);
}

// Supplies main() with a QApplication, which the widgets need. The moc file included after it
// holds the meta-object code for the test class, which is declared in a source file and not a
// header.
QTEST_MAIN(TestPieces)
#include "pieces_test.moc"
