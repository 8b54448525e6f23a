#include "fit/TipWrap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QHelpEvent>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace setarmour::ui {
namespace {

// Tips whose lines are no longer stay on one line each.
constexpr qsizetype kWrapAfter = 80;

class TTipWrapper final : public QObject {
 public:
  explicit TTipWrapper(QWidget& window) : QObject(&window), window_(window) {
    // Tooltip events go to the control under the cursor, so a filter on the window alone would
    // miss those its controls handle.
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &window_) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QString tip = widget->toolTip();
    QRect area;
    // A cell's own tooltip, on an item view's viewport.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        view != nullptr && view->viewport() == widget) {
      const QModelIndex index = view->indexAt(help->pos());
      if (!index.isValid()) return false;
      tip = index.data(Qt::ToolTipRole).toString();
      area = view->visualRect(index);
    }
    if (tip.isEmpty() || Qt::mightBeRichText(tip)) return false;
    QToolTip::showText(help->globalPos(), WrappedTip(tip), widget, area);
    return true;
  }

 private:
  QWidget& window_;
};

}  // namespace

QString WrappedTip(const QString& plain) {
  if (Qt::mightBeRichText(plain)) return plain;
  const QStringList lines = plain.split(QLatin1Char('\n'));
  const bool long_line = std::any_of(lines.begin(), lines.end(),
                                     [](const QString& line) { return line.size() > kWrapAfter; });
  QString html = plain.toHtmlEscaped();
  html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  // In the tooltip palette's own colour, whichever state the window is in.
  const QColor text = QToolTip::palette().color(QPalette::Active, QPalette::ToolTipText);
  return QStringLiteral("<p style=\"white-space:%1; color:%2\">")
             .arg(QLatin1String(long_line ? "pre-wrap" : "pre"), text.name()) +
         html + QStringLiteral("</p>");
}

void WrapToolTips(QWidget& window) {
  // The palette's tooltip colours in every state: some systems give an
  // inactive window's tips grey text.
  QPalette tips = QToolTip::palette();
  for (const QPalette::ColorGroup group : {QPalette::Inactive, QPalette::Disabled}) {
    for (const QPalette::ColorRole role :
         {QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::Window, QPalette::WindowText}) {
      tips.setColor(group, role, tips.color(QPalette::Active, role));
    }
  }
  QToolTip::setPalette(tips);
  new TTipWrapper(window);
}

}  // namespace setarmour::ui
