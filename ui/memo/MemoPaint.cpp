// The memo's geometry, scrolling and painting: which line and column fall
// where in the view, and the lines in view drawn a run of one colour at a
// time.

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "memo/Memo.h"
#include "memo/ScriptHighlighter.h"

namespace setarmour::ui {

int TMemo::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

// Every column is as wide as a space. The width stays fractional, so rounding happens once at the
// final pixel position and does not add up along a line.
qreal TMemo::CharWidth() const {
  return std::max<qreal>(1.0, QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
}

// Counts whole lines only, so EnsureVisible treats a line cut off at the bottom as out of view and
// scrolls to it.
int TMemo::VisibleLines() const {
  return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

QPoint TMemo::CaretPoint() const {
  // The caret stands in the composed text while there is any.
  const int composed = preedit_.isEmpty() ? 0 : preedit_caret_;
  const qreal x = (CaretColumn() + composed) * CharWidth();
  // The horizontal bar counts pixels and the vertical one lines, so only the difference in lines
  // is multiplied by a height.
  return {static_cast<int>(std::lround(x)) - horizontalScrollBar()->value() + kMargin,
          kMargin + (text_.Caret().line - verticalScrollBar()->value()) * LineHeight()};
}

TMemo::TPos TMemo::PosAt(const QPoint& point) const {
  const int row =
      static_cast<int>(std::floor(static_cast<double>(point.y() - kMargin) / LineHeight()));
  const int line = std::clamp(verticalScrollBar()->value() + row, 0, LineCount() - 1);
  const qreal column = (point.x() - kMargin + horizontalScrollBar()->value()) / CharWidth();
  return {line, TMemoText::IndexAt(text_.Line(line), column)};
}

void TMemo::EnsureCaretVisible() { EnsureVisible(text_.Caret()); }

// Scrolls no further than it must. setValue() is held to the bar's range, so UpdateScrollBars has
// to run after a change of the text and before this.
void TMemo::EnsureVisible(TPos at) {
  QScrollBar* vertical = verticalScrollBar();
  const int visible = VisibleLines();
  if (at.line < vertical->value()) {
    vertical->setValue(at.line);
  } else if (at.line >= vertical->value() + visible) {
    vertical->setValue(at.line - visible + 1);
  }
  QScrollBar* horizontal = horizontalScrollBar();
  const qreal width = CharWidth();
  const int x =
      static_cast<int>(std::lround(TMemoText::Columns(text_.Line(at.line), at.column) * width));
  const int room = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value()) {
    horizontal->setValue(x);
  } else if (x + static_cast<int>(std::ceil(width)) > horizontal->value() + room) {
    // Leaves room for one whole column at x. With columns 8 wide, x at 400 and room for 300, the
    // bar goes to 108 and the column ends at the right margin.
    horizontal->setValue(x + static_cast<int>(std::ceil(width)) - room);
  }
}

QRect TMemo::CharRect(TPos at) const {
  const QString& line = text_.Line(at.line);
  const int column = TMemoText::Columns(line, at.column);
  // A line break is one column wide, as its selection shows.
  const int next =
      at.column < line.size() ? TMemoText::NextColumn(line[at.column], column) : column + 1;
  const qreal width = CharWidth();
  // Both edges are rounded and the width is their difference, so neighbouring boxes meet without a
  // gap. With columns 7.5 wide, column 1 spans 8 to 15 and column 2 spans 15 to 23, before
  // scrolling and margin are applied.
  const int left =
      static_cast<int>(std::lround(column * width)) - horizontalScrollBar()->value() + kMargin;
  const int right =
      static_cast<int>(std::lround(next * width)) - horizontalScrollBar()->value() + kMargin;
  return {left, kMargin + (at.line - verticalScrollBar()->value()) * LineHeight(), right - left,
          LineHeight()};
}

void TMemo::UpdateScrollBars() {
  const int visible = VisibleLines();
  QScrollBar* vertical = verticalScrollBar();
  // The bar's value is the top line: 100 lines with 20 visible give a range of 0 to 80, and at 80
  // the last line stands at the bottom.
  vertical->setRange(0, std::max(0, LineCount() - visible));
  vertical->setPageStep(visible);
  vertical->setSingleStep(1);
  // One column more than the widest line leaves room for the caret.
  const qreal width = CharWidth();
  const int content =
      static_cast<int>(std::ceil((text_.WidestColumns() + 1) * width)) + 2 * kMargin;
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, content - viewport()->width()));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(static_cast<int>(std::ceil(width)));
}

void TMemo::paintEvent(QPaintEvent* event) {
  // Lines decoded from a long script's bytes as it scrolled by are
  // decoded again when next shown, rather than kept.
  constexpr std::size_t kDecodedLinesKept = 4096;
  // Must come before any line is drawn, as DrawLine holds a reference into the decoded lines.
  if (text_.DecodedLines() > kDecodedLinesKept) text_.ForgetDecoded();
  QPainter painter(viewport());
  const QRect area = event->rect();
  painter.fillRect(area, palette().color(QPalette::Base));
  const int height = LineHeight();
  const qreal width = CharWidth();
  const int left = horizontalScrollBar()->value() - kMargin;
  const int first_column = std::max(0, static_cast<int>((left + area.left()) / width));
  const int last_column = static_cast<int>((left + area.right()) / width) + 1;
  const int top = verticalScrollBar()->value();
  const int last_row = (area.bottom() - kMargin) / height;
  for (int row = std::max(0, (area.top() - kMargin) / height); row <= last_row; ++row) {
    const int line = top + row;
    if (line >= LineCount()) break;
    DrawLine(painter, line, kMargin + row * height, first_column, last_column);
  }
  const int caret_width =
      std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
  if (hasFocus() && caret_shown_) {
    const QPoint caret = CaretPoint();
    painter.fillRect(QRect(caret.x(), caret.y(), caret_width, height),
                     palette().color(QPalette::Text));
  }
  // Where dragged text would drop.
  if (drop_shown_) {
    painter.fillRect(QRect(CharRect(drop_at_).topLeft(), QSize(caret_width, height)),
                     palette().color(QPalette::Text));
  }
}

// Draws the characters of `line` that fall in [first_column, last_column],
// in runs of one colour: a tab is spaces up to the next tab stop.
void TMemo::DrawLine(QPainter& painter, int line, int y, int first_column, int last_column) const {
  const QString& text = text_.Line(line);
  const std::vector<TSpan> spans = highlighted_ ? ScriptSpans(text) : std::vector<TSpan>();
  const TPos start = text_.SelectionStart();
  const TPos end = text_.SelectionEnd();
  const int size = static_cast<int>(text.size());
  // size + 1 lies past the characters and the line break, so both selection tests below fail on a
  // line without selection.
  int selected_from = size + 1;
  int selected_to = size + 1;
  if (text_.HasSelection() && start.line <= line && line <= end.line) {
    selected_from = start.line == line ? start.column : 0;
    // A selection that goes on to the next line takes in the line break. In a line of 5 characters
    // selected from column 2 onwards, the bounds are 2 and 6: characters 2 to 4 are marked and,
    // since 6 > 5, so is the break.
    selected_to = end.line == line ? end.column : size + 1;
  }
  QString run;
  int run_column = 0;
  int run_kind = -1;
  bool run_selected = false;
  int column = 0;
  const auto flush = [&](int end_column) {
    if (run.isEmpty()) return;
    DrawRun(painter, run, {run_column, end_column}, run_kind, run_selected, y);
    run.clear();
  };
  // Text being composed in an input method pushes the line apart at the
  // caret.
  const int composed_at =
      !preedit_.isEmpty() && line == text_.Caret().line ? text_.Caret().column : -1;
  const int composed = static_cast<int>(preedit_.size());
  std::size_t span = 0;
  for (int i = 0; i < size && column <= last_column; ++i) {
    if (i == composed_at) {
      // What stands before the caret is drawn first; the rest of the line then moves right by one
      // column per composed character.
      flush(column);
      DrawPreedit(painter, column, y);
      column += composed;
    }
    const QChar c = text[i];
    const int next = TMemoText::NextColumn(c, column);
    // Characters left of the area are measured though not drawn, because a tab's width depends on
    // the column it starts at.
    if (next > first_column) {
      // The index never goes back, so the spans must be ordered by their start. A character
      // between two spans gets kind -1 and the plain text colour.
      while (span < spans.size() && spans[span].Start + spans[span].Length <= i) {
        ++span;
      }
      const int kind =
          span < spans.size() && spans[span].Start <= i ? static_cast<int>(spans[span].Kind) : -1;
      const bool selected = i >= selected_from && i < selected_to;
      if (run.isEmpty() || kind != run_kind || selected != run_selected) {
        flush(column);
        run_column = column;
        run_kind = kind;
        run_selected = selected;
      }
      if (c == QLatin1Char('\t')) {
        run += QString(next - column, QLatin1Char(' '));
      } else {
        run += c;
      }
    }
    column = next;
  }
  flush(column);
  // The loop ends before i reaches size, so a caret at the end of the line is served here.
  if (composed_at == size) {
    DrawPreedit(painter, column, y);
    column += composed;
  }
  // A selected line break shows as one selected column after the line.
  if (selected_to > size && selected_from <= size) {
    const qreal width = CharWidth();
    const int left = horizontalScrollBar()->value() - kMargin;
    painter.fillRect(QRectF(column * width - left, y, width, LineHeight()),
                     palette().color(QPalette::Highlight));
  }
}

void TMemo::DrawRun(QPainter& painter, const QString& run, std::pair<int, int> columns, int kind,
                    bool selected, int y) const {
  const qreal width = CharWidth();
  const qreal x = columns.first * width - (horizontalScrollBar()->value() - kMargin);
  const QPalette& colours = palette();
  QFont face = font();
  QColor colour = colours.color(QPalette::Text);
  if (kind >= 0) {
    const TSpanStyle& style = SpanStyle(static_cast<TSpanKind>(kind));
    colour = style.Colour;
    face.setBold(style.Bold);
    face.setItalic(style.Italic);
  }
  if (selected) {
    // Filled before the text is drawn, or it would cover it. The selection replaces the span's
    // colour but keeps its bold and italic.
    painter.fillRect(QRectF(x, y, (columns.second - columns.first) * width, LineHeight()),
                     colours.color(QPalette::Highlight));
    colour = colours.color(QPalette::HighlightedText);
  }
  painter.setFont(face);
  painter.setPen(colour);
  // drawText() takes the baseline, so the ascent is added to the top of the line. It comes from
  // the memo's own font, which keeps bold and italic runs on the same baseline as plain ones.
  painter.drawText(QPointF(x, y + fontMetrics().ascent()), run);
}

void TMemo::DrawPreedit(QPainter& painter, int column, int y) const {
  QFont face = font();
  face.setUnderline(true);
  painter.setFont(face);
  painter.setPen(palette().color(QPalette::Text));
  const int left = horizontalScrollBar()->value() - kMargin;
  painter.drawText(QPointF(column * CharWidth() - left, y + fontMetrics().ascent()), preedit_);
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// The vertical bar moves in lines, not pixels, so the whole view is repainted instead of being
// shifted by the distances given.
void TMemo::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

void TMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Both scroll ranges rest on the line height and column width, which come from the font.
  if (event->type() == QEvent::FontChange) {
    UpdateScrollBars();
    viewport()->update();
  }
}

}  // namespace setarmour::ui
