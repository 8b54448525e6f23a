// Measuring texts against their rooms: the ladder of faces, the first face
// that fits, the rooms a window's layout leaves, the memos' face. Rooms are
// taken from the measures of the faces themselves, so that the results hold
// whatever faces the machine has.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSet>
#include <QWidget>
#include <QtTest>

#include "fit/TextFit.h"
#include "fit/WindowFit.h"
#include "text/LongText.h"

using setarmour::ui::FitText;
using setarmour::ui::FontLadder;
using setarmour::ui::kLegiblePixelSize;
using setarmour::ui::TTextFit;

namespace {

// With these flags "&&" measures as one ampersand and a single "&" before a letter adds no width,
// so widths taken with them match what a caption shows, not its raw characters.
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;

QFont Sized(QFont font, int pixel_size) {
  font.setPixelSize(pixel_size);
  return font;
}

}  // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in `_data` is not a test
// of its own: it fills the table for the slot named without the suffix, which then runs once per
// row. Renaming one of a pair without the other leaves the test without its rows.
class TestTextFit : public QObject {
  Q_OBJECT
 private slots:
  void ladderGoesDownToLegible_data();
  void ladderGoesDownToLegible();
  void narrowFacesAreInstalledOthers();
  void firstFittingFont_data();
  void firstFittingFont();
  void roomThatDependsOnTheFont();
  void standRoomKeepsClearOfSiblings_data();
  void standRoomKeepsClearOfSiblings();
  void memoFaceHasEqualWidths_data();
  void memoFaceHasEqualWidths();
};

// The expected lists run in step: entry i of `sizes` goes with entry i of `families`. Every family
// comes at one size before the next smaller size starts, so with two narrow faces the order is 11
// own, 11 A, 11 B, 10 own and so on down to 9.
void TestTextFit::ladderGoesDownToLegible_data() {
  QTest::addColumn<int>("design");
  QTest::addColumn<QStringList>("narrow");
  QTest::addColumn<QList<int>>("sizes");
  QTest::addColumn<QStringList>("families");
  const QStringList two = {QStringLiteral("Narrow A"), QStringLiteral("Narrow B")};
  const QString own = QStringLiteral("Design Face");
  QTest::newRow("two narrow faces at each size")
      << 11 << two << QList<int>{11, 11, 11, 10, 10, 10, 9, 9, 9}
      << QStringList{own, two[0], two[1], own, two[0], two[1], own, two[0], two[1]};
  QTest::newRow("no narrow face") << 12 << QStringList() << QList<int>{12, 11, 10, 9}
                                  << QStringList{own, own, own, own};
  QTest::newRow("design at the legible size")
      << kLegiblePixelSize << QStringList() << QList<int>{kLegiblePixelSize} << QStringList{own};
  // A design of 7 is neither raised to the legible size nor stepped further down; the narrow face
  // is still offered, which gives two steps of 7.
  QTest::newRow("design below the legible size keeps its size")
      << 7 << QStringList{two[0]} << QList<int>{7, 7} << QStringList{own, two[0]};
}

void TestTextFit::ladderGoesDownToLegible() {
  QFETCH(int, design);
  QFETCH(QStringList, narrow);
  QFETCH(QList<int>, sizes);
  QFETCH(QStringList, families);
  QFont font;
  font.setFamilies({QStringLiteral("Design Face")});
  font.setPixelSize(design);
  font.setItalic(true);
  const QList<QFont> ladder = FontLadder(font, narrow);
  QList<int> got_sizes;
  QStringList got_families;
  for (const QFont& step : ladder) {
    // This reads the size and family asked for, not the face the system resolves, so the made-up
    // family names need not be installed.
    got_sizes << step.pixelSize();
    got_families << step.families().value(0);
    QVERIFY2(step.italic(), "a step lost the design's other attributes");
  }
  QCOMPARE(got_sizes, sizes);
  QCOMPARE(got_families, families);
}

void TestTextFit::narrowFacesAreInstalledOthers() {
  const QFont design = setarmour::ui::WindowFont();
  QCOMPARE(QFontInfo(design).pixelSize(), 11);
  const QStringList narrow = setarmour::ui::NarrowFamilies(design);
  for (const QString& family : narrow) {
    QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
    QVERIFY(family != QFontInfo(design).family());
  }
  // A set drops duplicates, so equal sizes mean that no family is listed twice. An empty list
  // passes too: a machine may have no narrow face.
  QCOMPARE(narrow.size(), QSet<QString>(narrow.begin(), narrow.end()).size());
}

void TestTextFit::firstFittingFont_data() {
  // Rooms are given as the measure of the text in one step of a ladder of
  // one face at 24, 16 and 10 pixels, plus a number of pixels.
  QTest::addColumn<QString>("text");
  // `width_of` and `height_of` are indexes into the ladder: 0 is 24 pixels, 1 is 16, 2 is 10, and
  // -1 stands for a measure of zero.
  QTest::addColumn<int>("width_of");
  QTest::addColumn<int>("width_plus");
  QTest::addColumn<int>("height_of");
  QTest::addColumn<int>("font");
  QTest::addColumn<bool>("whole");
  const QString title = QStringLiteral("Hitpoints");
  QTest::newRow("room for the largest") << title << 0 << 0 << 0 << 0 << true;
  QTest::newRow("a pixel short of the largest") << title << 0 << -1 << 0 << 1 << true;
  // The limit is inclusive: a room exactly as wide and high as the text at 16 pixels takes step 1,
  // not step 2.
  QTest::newRow("exactly the middle") << title << 1 << 0 << 1 << 1 << true;
  QTest::newRow("wide but too low for the largest") << title << 0 << 100 << 1 << 1 << true;
  QTest::newRow("narrower than the smallest") << title << 2 << -1 << 2 << 2 << false;
  // Where every font shows as much, the first one, nearest the design.
  QTest::newRow("no width at all") << title << -1 << 0 << 0 << 0 << false;
  // The room is exactly the width with one ampersand at 16 pixels. Measuring both characters would
  // find it too narrow and move on to step 2.
  QTest::newRow("mnemonic shows as one ampersand")
      << QStringLiteral("Generate && Preview") << 1 << 0 << 1 << 1 << true;
  QTest::newRow("empty text fits the largest") << QString() << -1 << 0 << 0 << 0 << true;
  // The room is 100 pixels wider than the text at the largest size, yet the text is not whole: its
  // length alone decides that, and the font stays at step 0.
  QTest::newRow("longer than is ever measured, in any room")
      << QString(setarmour::ui::kShownLength + 1, QLatin1Char('i')) << 0 << 100 << 0 << 0 << false;
  QTest::newRow("a long title that shows most in the smallest")
      << QStringLiteral("Hitpoints of the whole suit") << 2 << -20 << 0 << 2 << false;
}

void TestTextFit::firstFittingFont() {
  QFETCH(QString, text);
  QFETCH(int, width_of);
  QFETCH(int, width_plus);
  QFETCH(int, height_of);
  QFETCH(int, font);
  QFETCH(bool, whole);
  const QFont face = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QList<QFont> ladder = {Sized(face, 24), Sized(face, 16), Sized(face, 10)};
  const auto size = [&](int step) {
    if (step < 0) return QSize(0, 0);
    const QFontMetrics metrics(ladder[step]);
    return QSize(metrics.size(kTextFlags, text).width(), metrics.height());
  };
  // The rows expect a definite step, which holds only if each smaller size really measures
  // narrower. An empty text has width 0 at every size and is left out.
  for (int step = 1; step < ladder.size() && !text.isEmpty(); ++step) {
    QVERIFY2(size(step).width() < size(step - 1).width(), "a smaller size must measure narrower");
  }
  const QSize room(size(width_of).width() + width_plus, size(height_of).height());
  const TTextFit fit = FitText(text, room, ladder);
  QCOMPARE(fit.font, font);
  QCOMPARE(fit.whole, whole);
  if (whole) {
    QCOMPARE(fit.shown, text);
  } else {
    QVERIFY(fit.shown != text);
    QVERIFY(QFontMetrics(ladder[fit.font]).horizontalAdvance(fit.shown) <= room.width());
  }
  // An empty ladder gives the text back whole with index 0, which then names no entry.
  const TTextFit nothing_to_measure = FitText(text, room, {});
  QCOMPARE(nothing_to_measure.font, 0);
  QCOMPARE(nothing_to_measure.shown, text);
  QVERIFY(nothing_to_measure.whole);
}

void TestTextFit::roomThatDependsOnTheFont() {
  const QFont face = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QList<QFont> ladder = {Sized(face, 24), Sized(face, 16), Sized(face, 10)};
  const int middle = QFontMetrics(ladder[1]).height();
  // If the largest step were no higher than the middle one, the room would open for it as well and
  // step 0 would be the right answer.
  QVERIFY(QFontMetrics(ladder[0]).height() > middle);
  // Wide open for a text no higher than the middle step, closed otherwise.
  const auto room = [middle](const QFontMetrics& metrics) {
    // Step 0 gets an empty room and step 1 an open one, so a room worked out once from the first
    // font would never fit the text.
    return metrics.height() <= middle ? QSize(10000, middle) : QSize(0, 0);
  };
  const TTextFit fit = FitText(QStringLiteral("Suit Name :"), room, ladder);
  QCOMPARE(fit.font, 1);
  QVERIFY(fit.whole);
}

void TestTextFit::standRoomKeepsClearOfSiblings_data() {
  // A control at (10, 10) in a parent of 200 x 100, asking for `height`.
  QTest::addColumn<QRect>("sibling");
  QTest::addColumn<bool>("hidden");
  QTest::addColumn<int>("height");
  QTest::addColumn<QRect>("room");
  const QRect none(300, 300, 1, 1);
  QTest::newRow("alone") << none << false << 20 << QRect(10, 10, 190, 20);
  QTest::newRow("to the parent's bottom") << none << false << 200 << QRect(10, 10, 190, 90);
  // The sibling covers rows 25 to 44 and the band rows 10 to 29, so the width ends at its left
  // edge: 100 - 10 = 90. The height stays 20, as it does not lie under the control's left edge.
  QTest::newRow("beside, lower within the band")
      << QRect(100, 25, 20, 20) << false << 20 << QRect(10, 10, 90, 20);
  // The sibling's last row is 10, the band's first: one shared row is enough to limit the width.
  QTest::newRow("beside, higher and reaching into the band")
      << QRect(100, 0, 20, 11) << false << 20 << QRect(10, 10, 90, 20);
  QTest::newRow("beside, below the band")
      << QRect(100, 30, 20, 20) << false << 20 << QRect(10, 10, 190, 20);
  // The sibling spans the control's left edge at x = 10, so it limits the height, 25 - 10 = 15,
  // and not the width.
  QTest::newRow("under its left edge within the band")
      << QRect(0, 25, 50, 10) << false << 20 << QRect(10, 10, 190, 15);
  QTest::newRow("left of it") << QRect(0, 10, 10, 20) << false << 20 << QRect(10, 10, 190, 20);
  QTest::newRow("hidden") << QRect(100, 10, 20, 20) << true << 20 << QRect(10, 10, 190, 20);
}

void TestTextFit::standRoomKeepsClearOfSiblings() {
  QFETCH(QRect, sibling);
  QFETCH(bool, hidden);
  QFETCH(int, height);
  QFETCH(QRect, room);
  QWidget parent;
  parent.resize(200, 100);
  // The children are declared after the parent so that they are destroyed first and leave its list
  // of children; in the other order the parent would delete objects on the stack.
  QWidget control(&parent);
  control.setGeometry(10, 10, 30, 12);
  QWidget other(&parent);
  other.setGeometry(sibling);
  // The parent is never shown, so isVisible() is false for the sibling in every row. Only its own
  // hidden state tells the rows apart.
  other.setVisible(!hidden);
  QCOMPARE(setarmour::ui::StandRoom(control, height), room);
}

void TestTextFit::memoFaceHasEqualWidths_data() {
  QTest::addColumn<int>("pixels");
  QTest::newRow("legible") << kLegiblePixelSize;
  QTest::newRow("design") << 11;
  QTest::newRow("large") << 20;
}

void TestTextFit::memoFaceHasEqualWidths() {
  QFETCH(int, pixels);
  const QFont font = setarmour::ui::FixedWidthFont(pixels);
  QCOMPARE(QFontInfo(font).pixelSize(), pixels);
  // Fractional metrics reveal differences in width that whole pixels would round away.
  const QFontMetricsF metrics(font);
  const qreal column = metrics.horizontalAdvance(QLatin1Char(' '));
  // With a column of zero, a face without any widths would pass the comparisons below.
  QVERIFY(column > 0);
  for (const char c : QByteArrayLiteral("iWl.m0@\t_|M")) {
    // A tab has no glyph width of its own to compare with the column.
    if (c == '\t' || c == '\0') continue;
    QVERIFY2(
        qAbs(metrics.horizontalAdvance(QLatin1Char(c)) - column) < 0.01,
        qPrintable(QStringLiteral("'%1' in %2").arg(QLatin1Char(c)).arg(QFontInfo(font).family())));
  }
  QVERIFY(setarmour::ui::HasEqualWidths(metrics));
}

QTEST_MAIN(TestTextFit)
#include "text_fit_test.moc"
