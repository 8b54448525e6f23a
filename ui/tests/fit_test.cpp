// Every caption of the window readable where it stands, whatever faces the
// machine has: the rooms are measured here from the style and the
// controls' own fonts, and the window is tried in faces every machine has
// (the system's, its fixed face, a taller size, letters spaced too wide
// for anything to fit).

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <vector>

#include "ui/Controls.h"
#include "ui/SetArmourUnit1.h"
#include "ui/TextFit.h"
#include "ui/WindowFit.h"

using setarmour::ui::FitText;
using setarmour::ui::FontLadder;
using setarmour::ui::kLegiblePixelSize;
using setarmour::ui::TTextFit;

namespace {

// Checks text fitting from the bottom up: first the ladder of fonts, the choice of a step and the
// room beside siblings, each with plain numbers, then the whole window in several faces.
// CheckWindow finds the visible controls and hands them to one checker per kind, which measures
// the text independently with the style and the control's font. A failed check returns only from
// its own helper, so callers ask QTest::currentTestFailed() before going on. The form must be
// shown and its events processed before anything is measured.
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;
// The ellipsis is a single character, so chopping one character off a shortened text leaves
// exactly the part that was kept.
const QChar kEllipsis(0x2026);

QFont Sized(QFont font, int pixel_size) {
  font.setPixelSize(pixel_size);
  return font;
}

// Compares the fonts the machine really uses, not those asked for: two requests that resolve to
// the same family, style and size count as one face. Letter spacing is not compared.
bool SameFace(const QFont& a, const QFont& b) {
  const QFontInfo x(a);
  const QFontInfo y(b);
  return x.family() == y.family() && x.styleName() == y.styleName() &&
         x.pixelSize() == y.pixelSize();
}

// The controls a text stands beside: the visible siblings of `control`.
std::vector<const QWidget*> Siblings(const QWidget& control) {
  // The control must have a parent. isVisibleTo() asks whether a sibling would show along with the
  // parent, so this also works before the window is on screen; child windows are left out because
  // they do not take room in it.
  std::vector<const QWidget*> siblings;
  const QWidget* parent = control.parentWidget();
  for (const QObject* child : parent->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget != nullptr && widget != &control && !widget->isWindow() &&
        widget->isVisibleTo(parent)) {
      siblings.push_back(widget);
    }
  }
  return siblings;
}

QString Describe(const QWidget& control, const QString& text) {
  return QStringLiteral("%1 \"%2\" in %3")
      .arg(QLatin1String(control.metaObject()->className()), text,
           control.parentWidget()->objectName());
}

// `shown` is the whole text, or it is shortened with an ellipsis and the
// tooltip's first line holds the whole text.
bool ShownWhole(const QString& shown, const QString& tooltip) {
  // With "Hitpo" and an ellipsis shown, a tooltip starting with "Hitpoints" passes and an empty
  // one fails. Only the first line counts, because a control's own tooltip may follow below it.
  if (!shown.endsWith(kEllipsis)) return true;
  return tooltip.section(QLatin1Char('\n'), 0, 0).startsWith(shown.chopped(1));
}

// The text drawn at `rect` (parent coordinates) of `control` lies inside
// the parent and clear of every sibling.
void CheckPlace(const QWidget& control, const QString& text, const QRect& rect) {
  const QString what = Describe(control, text);
  QVERIFY2(control.parentWidget()->contentsRect().contains(rect),
           qPrintable(what + QStringLiteral(" runs out of its parent")));
  for (const QWidget* sibling : Siblings(control)) {
    // Rectangles intersect only if they share a pixel: a sibling starting at x = 50 is clear of a
    // text whose last pixel is at 49.
    QVERIFY2(!sibling->geometry().intersects(rect),
             qPrintable(what + QStringLiteral(" overlaps ") +
                        QLatin1String(sibling->metaObject()->className()) +
                        QLatin1Char(' ') + sibling->objectName()));
  }
}

void CheckLegible(const QWidget& control, const QFont& font,
                  const QString& text) {
  // QFontInfo gives the size really used, which can differ from the size requested.
  QVERIFY2(QFontInfo(font).pixelSize() >= kLegiblePixelSize,
           qPrintable(Describe(control, text) + QStringLiteral(" is too small")));
}

// Whether `rect` (parent coordinates) lies in `control`'s parent, clear of
// its siblings.
bool IsClear(const QWidget& control, const QRect& rect) {
  // The same test as in CheckPlace, but as an answer instead of a failure, since CheckLabel needs
  // to find that a larger face would not have been clear.
  if (!control.parentWidget()->contentsRect().contains(rect)) return false;
  for (const QWidget* sibling : Siblings(control)) {
    if (sibling->geometry().intersects(rect)) return false;
  }
  return true;
}

void CheckLabel(const QLabel& label, const QFont& design) {
  const QString shown = label.text();
  const QString what = Describe(label, shown);
  const QFontMetrics metrics(label.font());
  CheckLegible(label, label.font(), shown);
  // The flags measure the text as it is drawn, on one line and with "&&" as one ampersand. Height
  // is taken from the face, so letters with descenders fit whatever the caption says.
  QVERIFY2(metrics.size(kTextFlags, shown).width() <= label.width() &&
               metrics.height() <= label.height(),
           qPrintable(what + QStringLiteral(" is cut off by its label")));
  QVERIFY2(ShownWhole(shown, label.toolTip()),
           qPrintable(what + QStringLiteral(" is shortened without a tooltip")));
  CheckPlace(label, shown, label.geometry());
  // No face earlier on the window's ladder would have had room: the label
  // is no smaller or narrower than it needs.
  const QString whole = label.toolTip().isEmpty() ? shown : label.toolTip();
  // The ladder is built again from the window's font, which is the face the label would have with
  // unlimited room.
  const QList<QFont> ladder =
      FontLadder(design, setarmour::ui::NarrowFamilies(design));
  for (const QFont& step : ladder) {
    // The steps run from the most to the least wanted, so the loop ends at the label's own face,
    // and each step before it must have failed to fit.
    if (SameFace(step, label.font())) break;
    const QFontMetrics metrics_of_step(step);
    const QSize size(
        metrics_of_step.size(kTextFlags, whole).width(),
        std::max(metrics_of_step.size(kTextFlags, whole).height(),
                 metrics_of_step.height()));
    // The larger text is tried from the label's own top left corner, growing right and down; if
    // that place were clear, shrinking was needless.
    QVERIFY2(!IsClear(label, QRect(label.pos(), size)),
             qPrintable(what + QStringLiteral(" is made smaller than it needs")));
  }
}

void CheckCheckBox(const QCheckBox& box) {
  const QString shown = box.text();
  const QFontMetrics metrics(box.font());
  QStyleOptionButton option;
  option.initFrom(&box);
  option.text = shown;
  // The style decides how much the tick box and its gap take, so the room left for the caption is
  // asked from it and not assumed.
  const QRect contents =
      box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
  // Contents 20 pixels high with a face of 14 put the text 3 pixels below their top.
  const QSize size(metrics.size(kTextFlags, shown).width(), metrics.height());
  // Drawn from the left, centred in height.
  const QRect text(contents.left(),
                   contents.top() + (contents.height() - size.height()) / 2,
                   size.width(), size.height());
  CheckLegible(box, box.font(), shown);
  QVERIFY2(contents.contains(text),
           qPrintable(Describe(box, shown) + QStringLiteral(" is cut off")));
  QVERIFY2(ShownWhole(shown, box.toolTip()),
           qPrintable(Describe(box, shown) + QStringLiteral(" has no tooltip")));
  // The text's rectangle is relative to the box, so it is moved into the parent's coordinates.
  // Only the drawn text must be clear of siblings, not the whole widget.
  CheckPlace(box, shown, text.translated(box.pos()));
}

void CheckPushButton(const QPushButton& button, const QFont& design) {
  const QString shown = button.text();
  const QFontMetrics metrics(button.font());
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = shown;
  const QRect contents = button.style()->subElementRect(
      QStyle::SE_PushButtonContents, &option, &button);
  // Picture and text side by side, four pixels apart.
  const int picture =
      button.icon().isNull() ? 0 : button.iconSize().width() + 4;
  // A picture 16 pixels wide takes 20 with its gap, so contents of 80 leave 60 for the caption.
  // The face is a parameter because the window's own face is tried as well.
  const auto fits = [&](const QFontMetrics& face) {
    return picture + face.size(kTextFlags, shown).width() <= contents.width() &&
           face.height() <= contents.height();
  };
  CheckLegible(button, button.font(), shown);
  QVERIFY2(fits(metrics),
           qPrintable(Describe(button, shown) + QStringLiteral(" is cut off")));
  // The buttons stand clear of the others: what fits in the window's face
  // keeps it.
  QVERIFY2(!fits(QFontMetrics(design)) || SameFace(button.font(), design),
           qPrintable(Describe(button, shown) + QStringLiteral(" is made smaller than it needs")));
  QVERIFY2(ShownWhole(shown, button.toolTip()),
           qPrintable(Describe(button, shown) + QStringLiteral(" has no tooltip")));
  // A button paints its whole area, so unlike the check box its full geometry has to be clear.
  CheckPlace(button, shown, button.geometry());
}

void CheckTitles(const QHeaderView& header) {
  const QAbstractItemModel& model = *header.model();
  const QFontMetrics metrics(header.font());
  QVERIFY(QFontInfo(header.font()).pixelSize() >= kLegiblePixelSize);
  QVERIFY2(metrics.height() <= header.height(),
           "the column titles are taller than their row");
  for (int section = 0; section < header.count(); ++section) {
    const QString title =
        model.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    QStyleOptionHeader option;
    option.initFrom(&header);
    // Only the section's size matters for the room, so it is measured as if it stood at the
    // header's left edge.
    option.rect = QRect(0, 0, header.sectionSize(section), header.height());
    option.section = section;
    option.text = title;
    const QRect room =
        header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
    // A title that fits needs no tooltip. One that does not must be drawn shortened and offer its
    // full text through the model's tooltip.
    if (metrics.horizontalAdvance(title) <= room.width()) continue;
    QVERIFY2(header.textElideMode() != Qt::ElideNone,
             qPrintable(title + QStringLiteral(" is cut, not shortened")));
    QCOMPARE(model.headerData(section, Qt::Horizontal, Qt::ToolTipRole)
                 .toString(),
             title);
  }
}

void CheckWindow(QWidget& window) {
  // The search goes through all levels of children, and the window's font serves as the design
  // face. Hidden controls are skipped because they have not been laid out.
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    CheckLabel(*label, window.font());
    // Without this, a failed label would be followed by more checks and their messages would bury
    // the first one.
    if (QTest::currentTestFailed()) return;
  }
  for (const QCheckBox* box : window.findChildren<QCheckBox*>()) {
    if (!box->isVisible()) continue;
    CheckCheckBox(*box);
    if (QTest::currentTestFailed()) return;
  }
  for (const QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    CheckPushButton(*button, window.font());
    if (QTest::currentTestFailed()) return;
  }
  // Typed text: one line of the box's or the grid's face fits its height.
  for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (!edit->isVisible()) continue;
    QStyleOptionFrame option;
    option.initFrom(edit);
    // initFrom() fills in only what all widgets share. The frame's width has to be set by hand, or
    // the style would report too much room for the text.
    option.lineWidth =
        edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect area =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    QVERIFY2(QFontMetrics(edit->font()).height() <= area.height(),
             qPrintable(edit->objectName() + QStringLiteral(" cuts its text")));
    QVERIFY(QFontInfo(edit->font()).pixelSize() >= kLegiblePixelSize);
  }
  for (const QTableView* grid : window.findChildren<QTableView*>()) {
    // All rows are held to the default height, so one comparison covers the grid.
    QVERIFY2(QFontMetrics(grid->font()).height() <=
                 grid->verticalHeader()->defaultSectionSize(),
             "the grid's cells cut their text");
  }
  for (const QTabWidget* pages : window.findChildren<QTabWidget*>()) {
    const QTabBar& tabs = *pages->tabBar();
    QVERIFY(QFontInfo(tabs.font()).pixelSize() >= kLegiblePixelSize);
    // right() is the last pixel inside the tab, so in a widget 400 wide it may be at most 399.
    QVERIFY2(tabs.tabRect(tabs.count() - 1).right() < pages->width(),
             "the last page tab runs out of the window");
    // The size hint is the width the tabs would like. Only when that exceeds the window are they
    // shortened, and then each tooltip must repeat its tab's text.
    if (tabs.sizeHint().width() <= pages->width()) continue;
    QVERIFY2(tabs.elideMode() != Qt::ElideNone, "page tabs cut, not shortened");
    for (int i = 0; i < tabs.count(); ++i) {
      QCOMPARE(tabs.tabToolTip(i), tabs.tabText(i));
    }
  }
  for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
    if (!header->isVisible()) continue;
    CheckTitles(*header);
    if (QTest::currentTestFailed()) return;
  }
}

// A shown window. Only the current page is laid out, so each check looks
// at the controls in view.
struct TShownForm {
  TSetArmourForm form;
  explicit TShownForm(const QFont& font) {
    // The font is set before the window is shown, so the first layout already uses it; processing
    // events then lets posted layout requests finish before anything is measured.
    form.setFont(font);
    form.show();
    QApplication::processEvents();
  }
};

// A snapshot of text, tooltip and accessible name for each label and button, hidden pages
// included. Two snapshots of one window are in the same order and can be compared as a whole.
QStringList Captions(const QWidget& window) {
  QStringList captions;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    captions << label->text() + QLatin1Char('|') + label->toolTip() +
                    QLatin1Char('|') + label->accessibleName();
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    captions << button->text() + QLatin1Char('|') + button->toolTip() +
                    QLatin1Char('|') + button->accessibleName();
  }
  return captions;
}

}  // namespace

class TestTextFit : public QObject {
  Q_OBJECT
 private slots:
  void ladderGoesDownToLegible_data();
  void ladderGoesDownToLegible();
  void narrowFacesAreInstalledOthers();
  void firstFittingFont_data();
  void firstFittingFont();
  void tooltipsOfLongTextsAreBounded();
  void roomThatDependsOnTheFont();
  void standRoomKeepsClearOfSiblings_data();
  void standRoomKeepsClearOfSiblings();
  void memoFaceHasEqualWidths_data();
  void memoFaceHasEqualWidths();
  void everyCaptionFits_data();
  void everyCaptionFits();
  void shortenedCaptionsComeBackWhole();
  void columnTitleFollowsItsWidth();
};

void TestTextFit::ladderGoesDownToLegible_data() {
  QTest::addColumn<int>("design");
  QTest::addColumn<QStringList>("narrow");
  QTest::addColumn<QList<int>>("sizes");
  QTest::addColumn<QStringList>("families");
  const QStringList two = {QStringLiteral("Narrow A"), QStringLiteral("Narrow B")};
  const QString own = QStringLiteral("Design Face");
  // Families change before sizes: three sizes from 11 down to 9 with three faces each make nine
  // steps, so a narrower face is preferred to a smaller one.
  QTest::newRow("two narrow faces at each size")
      << 11 << two << QList<int>{11, 11, 11, 10, 10, 10, 9, 9, 9}
      << QStringList{own, two[0], two[1], own, two[0], two[1], own, two[0], two[1]};
  QTest::newRow("no narrow face")
      << 12 << QStringList() << QList<int>{12, 11, 10, 9}
      << QStringList{own, own, own, own};
  QTest::newRow("design at the legible size") << kLegiblePixelSize << QStringList()
      << QList<int>{kLegiblePixelSize} << QStringList{own};
  // A design of 7 pixels is already under the limit; it is not enlarged, and only the narrow face
  // is added at the same size.
  QTest::newRow("design below the legible size keeps its size")
      << 7 << QStringList{two[0]} << QList<int>{7, 7}
      << QStringList{own, two[0]};
}

void TestTextFit::ladderGoesDownToLegible() {
  QFETCH(int, design);
  QFETCH(QStringList, narrow);
  QFETCH(QList<int>, sizes);
  QFETCH(QStringList, families);
  QFont font;
  font.setFamilies({QStringLiteral("Design Face")});
  font.setPixelSize(design);
  // Italic stands for the attributes a step must carry over from the design besides family and
  // size.
  font.setItalic(true);
  const QList<QFont> ladder = FontLadder(font, narrow);
  QList<int> got_sizes;
  QStringList got_families;
  for (const QFont& step : ladder) {
    got_sizes << step.pixelSize();
    // value(0) gives an empty name if a step has no family, so the comparison fails instead of the
    // access.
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
  // A set drops duplicates, so equal sizes mean that no family is listed twice. A machine with no
  // narrow face gives an empty list, which passes too.
  QCOMPARE(narrow.size(), QSet<QString>(narrow.begin(), narrow.end()).size());
}

void TestTextFit::firstFittingFont_data() {
  // Rooms are given as the measure of the text in one step of a ladder of
  // one face at 24, 16 and 10 pixels, plus a number of pixels.
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("width_of");
  QTest::addColumn<int>("width_plus");
  QTest::addColumn<int>("height_of");
  QTest::addColumn<int>("font");
  QTest::addColumn<bool>("whole");
  const QString title = QStringLiteral("Hitpoints");
  QTest::newRow("room for the largest") << title << 0 << 0 << 0 << 0 << true;
  // One pixel less than the text needs at 24 rules out step 0, so step 1 is expected, still with
  // the whole text.
  QTest::newRow("a pixel short of the largest") << title << 0 << -1 << 0 << 1 << true;
  QTest::newRow("exactly the middle") << title << 1 << 0 << 1 << 1 << true;
  // The width has 100 pixels to spare, but the height is that of step 1, so height alone decides.
  QTest::newRow("wide but too low for the largest")
      << title << 0 << 100 << 1 << 1 << true;
  // When even the smallest step is too wide, the last index is returned and the text is shortened.
  // The -1 in the next row stands for no width at all.
  QTest::newRow("narrower than the smallest") << title << 2 << -1 << 2 << 2 << false;
  QTest::newRow("no width at all") << title << -1 << 0 << 0 << 2 << false;
  QTest::newRow("mnemonic shows as one ampersand")
      << QStringLiteral("Generate && Preview") << 1 << 0 << 1 << 1 << true;
  // An empty text needs no width, so it keeps the largest face even in a room of width 0.
  QTest::newRow("empty text fits the largest")
      << QString() << -1 << 0 << 0 << 0 << true;
  // One character over the limit is not measured at all: although the room has 100 pixels to
  // spare, the smallest face and a shortened text are expected.
  QTest::newRow("longer than is ever measured, in any room")
      << QString(setarmour::ui::kLongestMeasured + 1, QLatin1Char('i')) << 0
      << 100 << 0 << 2 << false;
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
  // The expected indexes hold only if each step is really narrower than the one before, so this is
  // checked first. An empty text measures 0 in each face and is left out.
  for (int step = 1; step < ladder.size() && !text.isEmpty(); ++step) {
    QVERIFY2(size(step).width() < size(step - 1).width(),
             "a smaller size must measure narrower");
  }
  const QSize room(size(width_of).width() + width_plus,
                   size(height_of).height());
  const TTextFit fit = FitText(text, room, ladder);
  QCOMPARE(fit.font, font);
  QCOMPARE(fit.whole, whole);
  if (whole) {
    QCOMPARE(fit.shown, text);
  } else {
    QVERIFY(fit.shown != text);
    // A shortened text must itself fit; in the row without any width, that leaves room only for a
    // text that measures 0.
    QVERIFY(QFontMetrics(ladder[fit.font]).horizontalAdvance(fit.shown) <=
            room.width());
  }
  // With an empty ladder the text comes back whole with index 0, which then names no font, so a
  // caller must not look it up.
  const TTextFit nothing_to_measure = FitText(text, room, {});
  QCOMPARE(nothing_to_measure.font, 0);
  QCOMPARE(nothing_to_measure.shown, text);
  QVERIFY(nothing_to_measure.whole);
}

void TestTextFit::tooltipsOfLongTextsAreBounded() {
  using setarmour::ui::kLongestMeasured;
  using setarmour::ui::TipText;
  const QString longest(kLongestMeasured, QLatin1Char('x'));
  QCOMPARE(TipText(longest), longest);
  QCOMPARE(TipText(QString()), QString());
  // Two characters over the limit are replaced by one ellipsis, so the tip is one character longer
  // than the limit.
  const QString tip = TipText(longest + QStringLiteral("yz"));
  QCOMPARE(tip, longest + kEllipsis);
}

void TestTextFit::roomThatDependsOnTheFont() {
  const QFont face = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QList<QFont> ladder = {Sized(face, 24), Sized(face, 16), Sized(face, 10)};
  const int middle = QFontMetrics(ladder[1]).height();
  QVERIFY(QFontMetrics(ladder[0]).height() > middle);
  // Wide open for a text no higher than the middle step, closed otherwise.
  const auto room = [middle](const QFontMetrics& metrics) {
    // FitText also accepts a function that gives the room for a face. Step 0 is too high and gets
    // nothing, and step 1 gets 10000 pixels, so index 1 is expected.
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
  // This lies outside the 200 by 100 parent and so stands for having no sibling.
  const QRect none(300, 300, 1, 1);
  QTest::newRow("alone") << none << false << 20 << QRect(10, 10, 190, 20);
  // The request for 200 is cut at the parent's lower edge: 100 - 10 leaves 90.
  QTest::newRow("to the parent's bottom")
      << none << false << 200 << QRect(10, 10, 190, 90);
  // The band covers y = 10 to 29. A sibling at x = 100 with its top at 25 reaches into it, so the
  // width ends there: 100 - 10 = 90.
  QTest::newRow("beside, lower within the band")
      << QRect(100, 25, 20, 20) << false << 20 << QRect(10, 10, 90, 20);
  // The sibling covers y = 0 to 10 and shares just one row with the band, which is enough to limit
  // the width.
  QTest::newRow("beside, higher and reaching into the band")
      << QRect(100, 0, 20, 11) << false << 20 << QRect(10, 10, 90, 20);
  // The top at 30 is the first row below the band, so the sibling does not count.
  QTest::newRow("beside, below the band")
      << QRect(100, 30, 20, 20) << false << 20 << QRect(10, 10, 190, 20);
  // This sibling starts left of the control and spans its left edge, so no width would avoid it.
  // The height gives way instead: 25 - 10 = 15.
  QTest::newRow("under its left edge within the band")
      << QRect(0, 25, 50, 10) << false << 20 << QRect(10, 10, 190, 15);
  QTest::newRow("left of it") << QRect(0, 10, 10, 20) << false << 20
                              << QRect(10, 10, 190, 20);
  QTest::newRow("hidden") << QRect(100, 10, 20, 20) << true << 20
                          << QRect(10, 10, 190, 20);
}

void TestTextFit::standRoomKeepsClearOfSiblings() {
  QFETCH(QRect, sibling);
  QFETCH(bool, hidden);
  QFETCH(int, height);
  QFETCH(QRect, room);
  QWidget parent;
  parent.resize(200, 100);
  QWidget control(&parent);
  control.setGeometry(10, 10, 30, 12);
  QWidget other(&parent);
  other.setGeometry(sibling);
  // The parent is never shown, so "visible" here means only that the sibling is not explicitly
  // hidden.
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
  const QFontMetricsF metrics(font);
  // The blank's width is the reference column that the other characters are held to.
  const qreal column = metrics.horizontalAdvance(QLatin1Char(' '));
  QVERIFY(column > 0);
  for (const char c : QByteArrayLiteral("iWl.m0@\t_|M")) {
    // A tab has no glyph width of its own to compare, so it is passed over.
    if (c == '\t' || c == '\0') continue;
    // The widths are fractions, so a difference under a hundredth of a pixel counts as equal.
    QVERIFY2(qAbs(metrics.horizontalAdvance(QLatin1Char(c)) - column) < 0.01,
             qPrintable(QStringLiteral("'%1' in %2")
                            .arg(QLatin1Char(c))
                            .arg(QFontInfo(font).family())));
  }
  // The program's own check must agree with the widths measured one by one above.
  QVERIFY(setarmour::ui::HasEqualWidths(metrics));
}

void TestTextFit::everyCaptionFits_data() {
  QTest::addColumn<QFont>("font");
  const QFont design = setarmour::ui::WindowFont();
  QTest::newRow("the window's face") << design;
  QTest::newRow("the system's face")
      << Sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), 11);
  QTest::newRow("a fixed face, wider than any other")
      << Sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), 11);
  QTest::newRow("taller than the rows of labels") << Sized(design, 15);
  QFont spaced = design;
  // Six more pixels after each letter widen a caption of 20 letters by 120, which forces
  // shortening on any machine without needing a special font.
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  QTest::newRow("letters spaced too wide for the long captions") << spaced;
}

void TestTextFit::everyCaptionFits() {
  QFETCH(QFont, font);
  TShownForm shown(font);
  CheckWindow(shown.form);
  if (QTest::currentTestFailed()) return;
  // Page by page, as the user sees them.
  for (int page = 0; page < shown.form.PageControl1->count(); ++page) {
    shown.form.PageControl1->setCurrentIndex(page);
    // Changing the page only requests a layout; the events must run before the new page's controls
    // have their final places and fonts.
    QApplication::processEvents();
    CheckWindow(shown.form);
    if (QTest::currentTestFailed()) return;
  }
}

void TestTextFit::shortenedCaptionsComeBackWhole() {
  TShownForm shown(setarmour::ui::WindowFont());
  const QStringList design = Captions(shown.form);
  QFont spaced = shown.form.font();
  // Twice the spacing used in everyCaptionFits, so that some labels have to be shortened; the
  // count further down makes sure of it.
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 12);
  shown.form.setFont(spaced);
  QApplication::processEvents();
  const QStringList squeezed = Captions(shown.form);
  QVERIFY(squeezed != design);
  // The close button keeps its own tooltip below the whole caption.
  QCOMPARE(shown.form.BitBtn1->toolTip().section(QLatin1Char('\n'), 1),
           design.filter(QStringLiteral("Close|")).value(0).section(
               QLatin1Char('|'), 1, 1));
  CheckWindow(shown.form);
  if (QTest::currentTestFailed()) return;
  // A screen reader reads a shortened label whole.
  int shortened = 0;
  for (QLabel* label : shown.form.findChildren<QLabel*>()) {
    if (!label->text().endsWith(kEllipsis)) continue;
    ++shortened;
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
    QVERIFY(reader != nullptr);
    // The accessible name must be the full caption kept in the tooltip, not the shortened text on
    // screen.
    QCOMPARE(reader->text(QAccessible::Name), label->toolTip());
  }
  // Without a single shortened label the loop above would have checked nothing and passed.
  QVERIFY(shortened > 0);
  shown.form.setFont(setarmour::ui::WindowFont());
  QApplication::processEvents();
  // Going back to the design font must restore texts, tooltips and accessible names exactly, so
  // nothing of the shortened state may be kept as the caption.
  QCOMPARE(Captions(shown.form), design);
}

void TestTextFit::columnTitleFollowsItsWidth() {
  TShownForm shown(setarmour::ui::WindowFont());
  setarmour::ui::TStringGrid& grid = *shown.form.SG1;
  QHeaderView& header = *grid.horizontalHeader();
  const int damage = 8;
  const QString title = grid.Cell(damage, 0);
  QCOMPARE(title, QStringLiteral("Damage"));
  const auto tip = [&] {
    return grid.model()
        ->headerData(damage, Qt::Horizontal, Qt::ToolTipRole)
        .toString();
  };

  // Twelve pixels are too few for "Damage", so the tooltip appears, while the cell keeps its full
  // text: shortening happens only when the title is drawn.
  header.resizeSection(damage, 12);
  CheckTitles(header);
  QCOMPARE(tip(), title);
  QCOMPARE(grid.Cell(damage, 0), title);

  // With room again the tooltip must go, or it would repeat a title that can be read in full.
  header.resizeSection(damage, 200);
  CheckTitles(header);
  QCOMPARE(tip(), QString());
  QCOMPARE(grid.Cell(damage, 0), title);
  QVERIFY2(!shown.form.isWindowModified(), "fitting changed the suit");

  // A title read from a file is fitted as it arrives.
  header.resizeSection(damage, 41);
  const QString long_title = QStringLiteral("Damage of the weapon in hand");
  // The width was set before the text, so no resize follows and the new title must be fitted by
  // the change of the cell alone.
  grid.SetCell(damage, 0, long_title);
  CheckTitles(header);
  QCOMPARE(tip(), long_title);
  QCOMPARE(grid.Cell(damage, 0), long_title);
}

QTEST_MAIN(TestTextFit)
#include "fit_test.moc"
