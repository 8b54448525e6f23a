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
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <utility>
#include <vector>

#include "SetArmourUnit1.h"
#include "fit/TextFit.h"
#include "grid/StringGrid.h"

using setarmour::ui::FontLadder;
using setarmour::ui::kLegiblePixelSize;

namespace {

constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;
const QChar kEllipsis(0x2026);

QFont Sized(QFont font, int pixel_size) {
  font.setPixelSize(pixel_size);
  return font;
}

bool SameFace(const QFont& a, const QFont& b) {
  const QFontInfo x(a);
  const QFontInfo y(b);
  return x.family() == y.family() && x.styleName() == y.styleName() &&
         x.pixelSize() == y.pixelSize();
}

// The controls a text stands beside: the visible siblings of `control`.
std::vector<const QWidget*> Siblings(const QWidget& control) {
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
    QVERIFY2(!sibling->geometry().intersects(rect),
             qPrintable(what + QStringLiteral(" overlaps ") +
                        QLatin1String(sibling->metaObject()->className()) + QLatin1Char(' ') +
                        sibling->objectName()));
  }
}

void CheckLegible(const QWidget& control, const QFont& font, const QString& text) {
  QVERIFY2(QFontInfo(font).pixelSize() >= kLegiblePixelSize,
           qPrintable(Describe(control, text) + QStringLiteral(" is too small")));
}

// Whether `rect` (parent coordinates) lies in `control`'s parent, clear of
// its siblings.
bool IsClear(const QWidget& control, const QRect& rect) {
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
  QVERIFY2(metrics.size(kTextFlags, shown).width() <= label.width() &&
               metrics.height() <= label.height(),
           qPrintable(what + QStringLiteral(" is cut off by its label")));
  QVERIFY2(ShownWhole(shown, label.toolTip()),
           qPrintable(what + QStringLiteral(" is shortened without a tooltip")));
  CheckPlace(label, shown, label.geometry());
  // No face earlier on the window's ladder would have had room: the label
  // is no smaller or narrower than it needs.
  const QString whole = label.toolTip().isEmpty() ? shown : label.toolTip();
  const QList<QFont> ladder = FontLadder(design, setarmour::ui::NarrowFamilies(design));
  for (const QFont& step : ladder) {
    if (SameFace(step, label.font())) break;
    const QFontMetrics metrics_of_step(step);
    const QSize size(
        metrics_of_step.size(kTextFlags, whole).width(),
        std::max(metrics_of_step.size(kTextFlags, whole).height(), metrics_of_step.height()));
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
  const QRect contents = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
  const QSize size(metrics.size(kTextFlags, shown).width(), metrics.height());
  // Drawn from the left, centred in height.
  const QRect text(contents.left(), contents.top() + (contents.height() - size.height()) / 2,
                   size.width(), size.height());
  CheckLegible(box, box.font(), shown);
  QVERIFY2(contents.contains(text),
           qPrintable(Describe(box, shown) + QStringLiteral(" is cut off")));
  QVERIFY2(ShownWhole(shown, box.toolTip()),
           qPrintable(Describe(box, shown) + QStringLiteral(" has no tooltip")));
  CheckPlace(box, shown, text.translated(box.pos()));
}

void CheckPushButton(const QPushButton& button, const QFont& design) {
  const QString shown = button.text();
  const QFontMetrics metrics(button.font());
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = shown;
  const QRect contents =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  // Picture and text side by side, four pixels apart.
  const int picture = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
  const auto fits = [&](const QFontMetrics& face) {
    return picture + face.size(kTextFlags, shown).width() <= contents.width() &&
           face.height() <= contents.height();
  };
  CheckLegible(button, button.font(), shown);
  QVERIFY2(fits(metrics), qPrintable(Describe(button, shown) + QStringLiteral(" is cut off")));
  // The buttons stand clear of the others: what fits in the window's face
  // keeps it.
  QVERIFY2(!fits(QFontMetrics(design)) || SameFace(button.font(), design),
           qPrintable(Describe(button, shown) + QStringLiteral(" is made smaller than it needs")));
  QVERIFY2(ShownWhole(shown, button.toolTip()),
           qPrintable(Describe(button, shown) + QStringLiteral(" has no tooltip")));
  CheckPlace(button, shown, button.geometry());
}

void CheckTitles(const QHeaderView& header) {
  const QAbstractItemModel& model = *header.model();
  const QFontMetrics metrics(header.font());
  QVERIFY(QFontInfo(header.font()).pixelSize() >= kLegiblePixelSize);
  QVERIFY2(metrics.height() <= header.height(), "the column titles are taller than their row");
  for (int section = 0; section < header.count(); ++section) {
    const QString title = model.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.rect = QRect(0, 0, header.sectionSize(section), header.height());
    option.section = section;
    option.text = title;
    const QRect room = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
    // The style draws the title in this room: a lower one cuts the
    // descenders of "Type", "Layer" and "Damage".
    QVERIFY2(metrics.height() <= room.height(),
             qPrintable(QStringLiteral("%1 is cut: a line of %2 pixels in a room of %3")
                            .arg(title)
                            .arg(metrics.height())
                            .arg(room.height())));
    if (metrics.horizontalAdvance(title) <= room.width()) continue;
    QVERIFY2(header.textElideMode() != Qt::ElideNone,
             qPrintable(title + QStringLiteral(" is cut, not shortened")));
    QCOMPARE(model.headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString(), title);
  }
}

// Keeps the label of every tab a tab bar paints, as the tab bar gives it
// to its style: whole or shortened by the tab bar.
class TTabLabels final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        tab != nullptr && element == CE_TabBarTabLabel) {
      painted << tab->text;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  mutable QStringList painted;
};

// The labels `tabs` paints, in the metrics of its own style, sorted (the
// current tab is painted last).
QStringList PaintedTabLabels(QTabBar& tabs) {
  // The page control lays its tab bar out for a new face once the events
  // queued so far are handled.
  QApplication::processEvents();
  auto* labels = new TTabLabels(tabs.style()->name());
  QStyle* own = tabs.style();
  tabs.setStyle(labels);
  tabs.grab();
  QStringList painted = labels->painted;
  tabs.setStyle(own == QApplication::style() ? nullptr : own);
  delete labels;
  painted.sort();
  return painted;
}

void CheckWindow(QWidget& window) {
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    CheckLabel(*label, window.font());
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
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    QVERIFY2(QFontMetrics(edit->font()).height() <= area.height(),
             qPrintable(edit->objectName() + QStringLiteral(" cuts its text")));
    QVERIFY(QFontInfo(edit->font()).pixelSize() >= kLegiblePixelSize);
  }
  for (const QTableView* grid : window.findChildren<QTableView*>()) {
    QVERIFY2(QFontMetrics(grid->font()).height() <= grid->verticalHeader()->defaultSectionSize(),
             "the grid's cells cut their text");
  }
  for (const QTabWidget* pages : window.findChildren<QTabWidget*>()) {
    QTabBar& tabs = *pages->tabBar();
    QVERIFY(QFontInfo(tabs.font()).pixelSize() >= kLegiblePixelSize);
    QVERIFY2(tabs.tabRect(tabs.count() - 1).right() < pages->width(),
             "the last page tab runs out of the window");
    // The tab bar's size hint is every tab at its whole caption's width.
    if (tabs.sizeHint().width() <= pages->width()) {
      // Room for every tab whole: each shows its whole caption.
      QStringList whole;
      for (int i = 0; i < tabs.count(); ++i) whole << tabs.tabText(i);
      whole.sort();
      QCOMPARE(PaintedTabLabels(tabs), whole);
      for (int i = 0; i < tabs.count(); ++i) QCOMPARE(tabs.tabToolTip(i), QString());
      continue;
    }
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
    form.setFont(font);
    form.show();
    QApplication::processEvents();
  }
};

QStringList Captions(const QWidget& window) {
  QStringList captions;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    captions << label->text() + QLatin1Char('|') + label->toolTip() + QLatin1Char('|') +
                    label->accessibleName();
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    captions << button->text() + QLatin1Char('|') + button->toolTip() + QLatin1Char('|') +
                    button->accessibleName();
  }
  return captions;
}

}  // namespace

class TestWindowFit : public QObject {
  Q_OBJECT
 private slots:
  void everyCaptionFits_data();
  void everyCaptionFits();
  void shortenedCaptionsComeBackWhole();
  void columnTitleFollowsItsWidth();
};

void TestWindowFit::everyCaptionFits_data() {
  QTest::addColumn<QFont>("font");
  QTest::addColumn<QSize>("size");
  const QFont design = setarmour::ui::WindowFont();
  QFont spaced = design;
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  const std::pair<const char*, QFont> fonts[] = {
      {"the window's face", design},
      {"the system's face", Sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), 11)},
      {"a fixed face, wider than any other",
       Sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), 11)},
      {"taller than the rows of labels", Sized(design, 15)},
      {"letters spaced too wide for the long captions", spaced}};
  // At the design size and at twice it, where the captions have more room.
  for (const auto& [name, font] : fonts) {
    QTest::addRow("%s", name) << font << QSize(746, 299);
    QTest::addRow("%s, twice the size", name) << font << QSize(1492, 598);
  }
}

void TestWindowFit::everyCaptionFits() {
  QFETCH(QFont, font);
  QFETCH(QSize, size);
  TShownForm shown(font);
  shown.form.resize(size);
  QApplication::processEvents();
  QCOMPARE(shown.form.size(), size);
  CheckWindow(shown.form);
  if (QTest::currentTestFailed()) return;
  // Page by page, as the user sees them.
  for (int page = 0; page < shown.form.Controls().PageControl1->count(); ++page) {
    shown.form.Controls().PageControl1->setCurrentIndex(page);
    QApplication::processEvents();
    CheckWindow(shown.form);
    if (QTest::currentTestFailed()) return;
  }
}

void TestWindowFit::shortenedCaptionsComeBackWhole() {
  TShownForm shown(setarmour::ui::WindowFont());
  const QStringList design = Captions(shown.form);
  QFont spaced = shown.form.font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 12);
  shown.form.setFont(spaced);
  QApplication::processEvents();
  const QStringList squeezed = Captions(shown.form);
  QVERIFY(squeezed != design);
  // The close button keeps its own tooltip below the whole caption.
  QCOMPARE(shown.form.Controls().BitBtn1->toolTip().section(QLatin1Char('\n'), 1),
           design.filter(QStringLiteral("Close|")).value(0).section(QLatin1Char('|'), 1, 1));
  CheckWindow(shown.form);
  if (QTest::currentTestFailed()) return;
  // A screen reader reads a shortened label whole: the first line of its
  // tooltip, above any tooltip of the label's own.
  int shortened = 0;
  for (QLabel* label : shown.form.findChildren<QLabel*>()) {
    if (!label->text().endsWith(kEllipsis)) continue;
    ++shortened;
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
    QVERIFY(reader != nullptr);
    QCOMPARE(reader->text(QAccessible::Name), label->toolTip().section(QLatin1Char('\n'), 0, 0));
  }
  QVERIFY(shortened > 0);
  shown.form.setFont(setarmour::ui::WindowFont());
  QApplication::processEvents();
  QCOMPARE(Captions(shown.form), design);
}

void TestWindowFit::columnTitleFollowsItsWidth() {
  TShownForm shown(setarmour::ui::WindowFont());
  setarmour::ui::TStringGrid& grid = *shown.form.Controls().SG1;
  QHeaderView& header = *grid.horizontalHeader();
  const int damage = 8;
  const QString title = grid.Cell(damage, 0);
  QCOMPARE(title, QStringLiteral("Damage"));
  const auto tip = [&] {
    return grid.model()->headerData(damage, Qt::Horizontal, Qt::ToolTipRole).toString();
  };

  header.resizeSection(damage, 12);
  CheckTitles(header);
  QCOMPARE(tip(), title);
  QCOMPARE(grid.Cell(damage, 0), title);

  header.resizeSection(damage, 200);
  CheckTitles(header);
  QCOMPARE(tip(), QString());
  QCOMPARE(grid.Cell(damage, 0), title);
  QVERIFY2(!shown.form.isWindowModified(), "fitting changed the suit");

  // A title read from a file is fitted as it arrives.
  header.resizeSection(damage, 41);
  const QString long_title = QStringLiteral("Damage of the weapon in hand");
  grid.SetCell(damage, 0, long_title);
  CheckTitles(header);
  QCOMPARE(tip(), long_title);
  QCOMPARE(grid.Cell(damage, 0), long_title);
}

QTEST_MAIN(TestWindowFit)
#include "window_fit_test.moc"
