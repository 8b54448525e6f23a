/*
 * Shows plain tooltips as rich text, which Qt breaks over several lines. The TTipWrapper that
 * WrapToolTips makes filters the application's events, takes the text from the control or the item
 * cell under the cursor and shows it through WrappedTip. Wherever the filter returns false, Qt
 * handles the event as usual.
 */
#include "fit/TipWrap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QString>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace setarmour::ui {
namespace {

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
  // Escaping comes first: after the replace it would turn the added break tags into visible text.
  QString html = plain.toHtmlEscaped();
  html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + html + QStringLiteral("</p>");
}

void WrapToolTips(QWidget& window) { new TTipWrapper(window); }

}  // namespace setarmour::ui
