#include "fit/WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <vector>

#include "fit/TextFit.h"
#include "text/LongText.h"

namespace setarmour::ui {
namespace {

// Kept on each fitted control: its whole text, the text the fitter showed
// for it, the tooltip the fitter gave it, the control's own tooltip and the
// accessible name the fitter gave it.
constexpr char kWholeText[] = "setarmourWholeText";
constexpr char kShownText[] = "setarmourShownText";
constexpr char kFitTip[] = "setarmourFitTip";
constexpr char kOwnTip[] = "setarmourOwnTip";
constexpr char kFitName[] = "setarmourFitName";

// Icon and caption of a push button stand this far apart, as Qt's styles
// draw them.
constexpr int kIconSpacing = 4;

QList<QFont> Ladder(const QWidget& window) {
  return FontLadder(window.font(), NarrowFamilies(window.font()));
}

// The text a control was given, whether or not the fitter shortened it
// since: a text set by anyone else is taken whole.
QString WholeText(const QWidget& control, const QString& current) {
  const QVariant shown = control.property(kShownText);
  if (shown.isValid() && shown.toString() == current) {
    return control.property(kWholeText).toString();
  }
  return current;
}

// A shortened text is shown whole as the tooltip, above any tooltip the
// control has of its own, which comes back once the text is whole again.
void SetFitTip(QWidget& control, const QString& whole, bool shortened) {
  const QString fit_tip = control.property(kFitTip).toString();
  const QString own = !fit_tip.isEmpty() && control.toolTip() == fit_tip
                          ? control.property(kOwnTip).toString()
                          : control.toolTip();
  QString tip = own;
  if (shortened) {
    tip = own.isEmpty() ? ShownPart(whole) : ShownPart(whole) + QLatin1Char('\n') + own;
  }
  if (control.toolTip() != tip) control.setToolTip(tip);
  control.setProperty(kOwnTip, own);
  control.setProperty(kFitTip, shortened ? tip : QString());
}

// A screen reader reads a shortened text whole, unless the control has an
// accessible name of its own.
void SetFitName(QWidget& control, const QString& whole, bool shortened) {
  const QString fit_name = control.property(kFitName).toString();
  const bool mine = !fit_name.isEmpty() && control.accessibleName() == fit_name;
  if (shortened && (mine || control.accessibleName().isEmpty())) {
    control.setAccessibleName(ShownPart(whole));
    control.setProperty(kFitName, ShownPart(whole));
  } else if (!shortened && mine) {
    control.setAccessibleName(QString());
    control.setProperty(kFitName, QString());
  }
}

template <typename Control>
void ShowFit(Control& control, const QString& whole, const TTextFit& fit,
             const QList<QFont>& ladder) {
  if (!ladder.isEmpty()) control.setFont(ladder[fit.font]);
  if (control.text() != fit.shown) control.setText(fit.shown);
  control.setProperty(kWholeText, whole);
  control.setProperty(kShownText, fit.shown);
  SetFitTip(control, whole, !fit.whole);
  SetFitName(control, whole, !fit.whole);
}

void FitLabel(QLabel& label, const QList<QFont>& ladder) {
  const QString whole = WholeText(label, label.text());
  if (whole.isEmpty()) return;
  const auto room = [&label, &whole](const QFontMetrics& metrics) {
    return StandRoom(label, TextSize(metrics, whole).height()).size();
  };
  ShowFit(label, whole, FitText(whole, room, ladder), ladder);
  label.adjustSize();
}

void FitCaption(QAbstractButton& button, const QList<QFont>& ladder) {
  const QString whole = WholeText(button, button.text());
  if (whole.isEmpty()) return;
  const QRect room =
      CaptionRoom(button).translated(button.pos()) & StandRoom(button, button.height());
  ShowFit(button, whole, FitText(whole, room.size(), ladder), ladder);
}

// One face for the whole header row, so that the titles look alike: the
// first in which every title that fits at all fits. The others are
// shortened by the header as it paints them and shown whole as tooltips.
void FitTitles(QHeaderView& header, const QList<QFont>& ladder) {
  QAbstractItemModel* model = header.model();
  if (model == nullptr || ladder.isEmpty()) return;
  struct TTitle {
    int section;
    QString text;
    QSize room;
    bool fits_somewhere;
  };
  std::vector<TTitle> titles;
  for (int section = 0; section < header.count(); ++section) {
    if (header.isSectionHidden(section)) continue;
    const QString text =
        model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
    const QSize room = TitleRoom(header, section).size();
    const bool fits = std::any_of(ladder.begin(), ladder.end(), [&](const QFont& font) {
      return FitsRoom(QFontMetrics(font), text, room);
    });
    titles.push_back({section, text, room, fits});
  }
  const auto fits_all = [&](const QFont& font) {
    const QFontMetrics metrics(font);
    return std::all_of(titles.begin(), titles.end(), [&](const TTitle& t) {
      return !t.fits_somewhere || FitsRoom(metrics, t.text, t.room);
    });
  };
  const auto chosen = std::find_if(ladder.begin(), ladder.end(), fits_all);
  const QFont font = chosen != ladder.end() ? *chosen : ladder.back();
  header.setTextElideMode(Qt::ElideRight);
  if (header.font() != font) header.setFont(font);
  const QFontMetrics metrics(font);
  for (const TTitle& title : titles) {
    const QString tip =
        FitsRoom(metrics, title.text, title.room) ? QString() : ShownPart(title.text);
    if (model->headerData(title.section, header.orientation(), Qt::ToolTipRole).toString() != tip) {
      model->setHeaderData(title.section, header.orientation(), tip, Qt::ToolTipRole);
    }
  }
}

// The page tabs in the first face of `ladder` in which they all fit the
// width of their page control, whole; where none does, in the last, each
// tab shortened by the tab bar and whole as its tooltip. The tab bar
// shortens only then: its own measure counts the "&" of a doubled "&&" as
// shown, so it would cut "Generate && Preview Script" in a tab of the
// caption's own width.
void FitTabs(QTabWidget& pages, const QList<QFont>& ladder) {
  QTabBar* tabs = pages.tabBar();
  tabs->setUsesScrollButtons(false);
  bool fits = false;
  for (const QFont& font : ladder) {
    if (tabs->font() != font) tabs->setFont(font);
    fits = tabs->sizeHint().width() <= pages.width();
    if (fits) break;
  }
  tabs->setElideMode(fits ? Qt::ElideNone : Qt::ElideRight);
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setTabToolTip(i, fits ? QString() : ShownPart(tabs->tabText(i)));
  }
}

// Controls of `window` itself, not of a dialog it has open.
template <typename Control>
QList<Control*> Own(QWidget& window) {
  QList<Control*> own;
  for (Control* control : window.findChildren<Control*>()) {
    if (control->window() == &window) own << control;
  }
  return own;
}

// The first face of `ladder` whose lines are no higher than `height`, or
// the last.
const QFont& FaceOfHeight(const QList<QFont>& ladder, int height) {
  const auto fits = std::find_if(ladder.begin(), ladder.end(), [height](const QFont& font) {
    return QFontMetrics(font).height() <= height;
  });
  return fits != ladder.end() ? *fits : ladder.back();
}

// Text typed into a box or a grid cell is the user's, of any length: only
// its height is fitted, to the box's text area or the grid's rows.
void FitLineHeights(QWidget& window, const QList<QFont>& ladder) {
  if (ladder.isEmpty()) return;
  for (QLineEdit* edit : Own<QLineEdit>(window)) {
    const QFont& font = FaceOfHeight(ladder, LineRoom(*edit).height());
    if (edit->font() != font) edit->setFont(font);
  }
  for (QTableView* grid : Own<QTableView>(window)) {
    const QFont& font = FaceOfHeight(ladder, grid->verticalHeader()->defaultSectionSize());
    if (grid->font() != font) grid->setFont(font);
  }
}

// Fits again whenever the window or one of its headers asks for it.
class TTextFitter final : public QObject {
 public:
  explicit TTextFitter(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    for (QHeaderView* header : Own<QHeaderView>(window)) {
      const auto refit = [this, header] { FitHeader(*header); };
      connect(header, &QHeaderView::sectionResized, this, refit);
      if (header->model() != nullptr) {
        connect(header->model(), &QAbstractItemModel::headerDataChanged, this, refit);
      }
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_) {
      switch (event->type()) {
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
          FitWindow();
          break;
        case QEvent::Resize:
          // The filter sees the resize before the window places its
          // controls for it; many resizes of a drag refit once.
          if (!refit_queued_) {
            refit_queued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                  refit_queued_ = false;
                  // The resize of a window being shown comes before the
                  // show, which fits it at that size already.
                  if (window_.size() != fitted_size_) FitWindow();
                },
                Qt::QueuedConnection);
          }
          break;
        default:
          break;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void FitWindow() {
    if (fitting_) return;
    const QScopedValueRollback<bool> fitting(fitting_, true);
    FitTexts(window_);
    fitted_size_ = window_.size();
  }

  // A window not yet shown fits every header when it is.
  void FitHeader(QHeaderView& header) {
    if (fitting_ || !window_.isVisible() || !header.isVisibleTo(&window_)) return;
    const QScopedValueRollback<bool> fitting(fitting_, true);
    FitTitles(header, Ladder(window_));
  }

  QWidget& window_;
  // Set while fitting, as the fitter's own changes to fonts and tooltips
  // signal again.
  bool fitting_ = false;
  bool refit_queued_ = false;
  // The window's size when it was last fitted whole.
  QSize fitted_size_;
};

}  // namespace

QRect StandRoom(const QWidget& control, int height) {
  const QWidget* parent = control.parentWidget();
  if (parent == nullptr) return control.geometry();
  QRect bounds = parent->contentsRect();
  // Only the page in view is laid out; the others take its size when shown.
  if (const auto* stack = qobject_cast<const QStackedWidget*>(parent->parentWidget())) {
    bounds = QRect(QPoint(0, 0), stack->contentsRect().size());
  }
  const int left = control.x();
  const int top = control.y();
  const int band_end = top + std::max(0, height);
  int right = bounds.x() + bounds.width();
  int bottom = std::min(band_end, bounds.y() + bounds.height());
  for (const QObject* child : parent->children()) {
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (sibling == nullptr || sibling == &control || sibling->isWindow() ||
        !sibling->isVisibleTo(parent)) {
      continue;
    }
    const QRect place = sibling->geometry();
    if (place.top() >= band_end || place.bottom() < top) continue;
    if (place.left() > left) {
      right = std::min(right, place.left());
    } else if (place.right() >= left && place.top() > top) {
      bottom = std::min(bottom, place.top());
    }
  }
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

QRect CaptionRoom(const QAbstractButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  const QStyle* style = button.style();
  if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
    return style->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
  }
  if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
    return style->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
  }
  if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
    if (push->autoDefault() || push->isDefault()) {
      option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    if (!option.icon.isNull()) {
      room.setLeft(room.left() + option.iconSize.width() + kIconSpacing);
    }
    return room;
  }
  return button.rect();
}

QRect LineRoom(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  option.midLineWidth = 0;
  const QMargins margins = edit.textMargins();
  return edit.style()
      ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
      .marginsRemoved(margins);
}

QRect TitleRoom(const QHeaderView& header, int section) {
  const int height = std::max(header.height(), header.sizeHint().height());
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.rect = QRect(0, 0, header.sectionSize(section), height);
  option.section = section;
  option.orientation = header.orientation();
  option.textAlignment = header.defaultAlignment();
  if (const QAbstractItemModel* model = header.model()) {
    option.text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
  }
  const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
  return {label.x(), 0, label.width(), height};
}

void FitTexts(QWidget& window) {
  const QList<QFont> ladder = Ladder(window);
  for (QLabel* label : Own<QLabel>(window)) FitLabel(*label, ladder);
  for (QAbstractButton* button : Own<QAbstractButton>(window)) {
    FitCaption(*button, ladder);
  }
  // The grid first: its header takes the grid's font unless given its own.
  FitLineHeights(window, ladder);
  for (QTabWidget* pages : Own<QTabWidget>(window)) FitTabs(*pages, ladder);
  for (QHeaderView* header : Own<QHeaderView>(window)) {
    if (header->isVisibleTo(&window)) FitTitles(*header, ladder);
  }
}

void KeepTextsFitted(QWidget& window) { new TTextFitter(window); }

}  // namespace setarmour::ui
