#include "findings/FindingsDisplay.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <utility>

#include "fit/WindowFit.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"
#include "text/LongText.h"

namespace setarmour::ui {

namespace {

QString FindingCount(std::size_t count) {
  if (count == 0) return QStringLiteral("No server findings");
  if (count == 1) return QStringLiteral("1 server finding");
  return QStringLiteral("%1 server findings").arg(count);
}

// The list's rows as high as their texts wrapped in their columns, which
// the tree view itself measures unwrapped.
class TWrappedRows final : public QStyledItemDelegate {
 public:
  explicit TWrappedRows(QTreeWidget* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem in_column = option;
    // A valid rectangle, so that the style wraps in its width.
    in_column.rect = QRect(0, 0, list_->header()->sectionSize(index.column()), 1);
    return QStyledItemDelegate::sizeHint(in_column, index);
  }

 private:
  QTreeWidget* list_;
};

void AddLine(QString& text, const QString& line) {
  if (!text.isEmpty()) text += QLatin1Char('\n');
  text += line;
}

// Which of the five memos `place` is, or nothing for a box or the grid.
std::optional<std::size_t> MemoOf(Finding::Place place) {
  switch (place) {
    case Finding::Place::kMemo1:
    case Finding::Place::kMemo2:
    case Finding::Place::kMemo3:
    case Finding::Place::kMemo4:
    case Finding::Place::kMemo5:
      return static_cast<std::size_t>(place) - static_cast<std::size_t>(Finding::Place::kMemo1);
    case Finding::Place::kSuitName:
    case Finding::Place::kCategory:
    case Finding::Place::kSubsection:
    case Finding::Place::kGrid:
      return std::nullopt;
  }
  return std::nullopt;
}

// The one-line boxes a finding can be about, with their captions; BoxEdits
// gives their controls in the same order.
struct TBox {
  Finding::Place place;
  const char* caption;
};
constexpr std::array<TBox, 3> kBoxes = {{{Finding::Place::kSuitName, "Suit Name"},
                                         {Finding::Place::kCategory, "Category"},
                                         {Finding::Place::kSubsection, "Subsection"}}};

std::array<QLineEdit*, 3> BoxEdits(const TFindingsControls& controls) {
  return {controls.suit_name, controls.category, controls.subsection};
}

// Which of kBoxes `place` is, or nothing for a memo or the grid.
std::optional<std::size_t> BoxOf(Finding::Place place) {
  for (std::size_t i = 0; i < kBoxes.size(); ++i) {
    if (kBoxes[i].place == place) return i;
  }
  return std::nullopt;
}

// A finding's words as `shown` shows script bytes, the names of the files
// it quotes decoded as the system's names, with the platform's separators.
QString Words(const Finding& finding, QString (*shown)(std::string_view)) {
  const std::string_view message = finding.message;
  QString words;
  std::size_t at = 0;
  for (const auto& [from, size] : finding.file_names) {
    if (from < at || from > message.size()) break;
    const std::size_t length = std::min(size, message.size() - from);
    words += shown(message.substr(at, from - at));
    words += ShownFileName(std::string(message.substr(from, length)));
    at = from + length;
  }
  return words + shown(message.substr(at));
}

bool BreaksSet(const Finding& finding) { return finding.severity == Finding::Severity::kBreaksSet; }

// "1 finding stops" or "3 findings stop", as `singular` and `plural` say.
QString Counted(std::size_t count, const char* singular, const char* plural) {
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? singular : plural));
}

}  // namespace

TFindingsDisplay::TFindingsDisplay(const TFindingsControls& controls) : controls_(controls) {
  QTreeWidget* list = controls_.list;
  list->setItemDelegate(new TWrappedRows(list));
  // A column's new width wraps its texts anew.
  QObject::connect(list->header(), &QHeaderView::sectionResized, list,
                   [list] { list->doItemsLayout(); });
}

std::vector<Finding> TFindingsDisplay::MemoFindings() const {
  std::vector<Finding> memo_findings;
  for (const Finding& finding : findings_) {
    if (MemoOf(finding.place)) memo_findings.push_back(finding);
  }
  return memo_findings;
}

void TFindingsDisplay::ShowKeepingMemos(std::vector<Finding> item_findings) {
  for (Finding& finding : MemoFindings()) item_findings.push_back(std::move(finding));
  Show(std::move(item_findings));
}

QString TFindingsDisplay::StatusTip(const QLineEdit& status, const QString& folder_note) const {
  QString tip;
  // A status line wider than its box is shown whole where the user points.
  const QString shown = ShownPart(status.text());
  if (status.fontMetrics().horizontalAdvance(shown) > LineRoom(status).width()) {
    tip = shown + QLatin1Char('\n');
  }
  tip += FindingCount(findings_.size());
  if (!folder_note.isEmpty()) tip += QLatin1Char('\n') + folder_note;
  return tip;
}

QString TFindingsDisplay::DoneStatus() const {
  const auto breaking =
      static_cast<std::size_t>(std::count_if(findings_.begin(), findings_.end(), BreaksSet));
  const std::size_t warnings = findings_.size() - breaking;
  QStringList parts;
  if (breaking > 0) {
    parts << Counted(breaking, "finding stops the set from working",
                     "findings stop the set from working");
  }
  if (warnings > 0) parts << Counted(warnings, "warning", "warnings");
  if (parts.isEmpty()) return QStringLiteral("Done");
  return QStringLiteral("Done: ") + parts.join(QStringLiteral(", "));
}

void TFindingsDisplay::List() {
  QTreeWidget* list = controls_.list;
  list->clear();
  const std::array<TMemo*, 5>& memos = controls_.memos;
  if (findings_.empty()) {
    // A row that goes nowhere, so that an empty list reads as one.
    auto* none = new QTreeWidgetItem(list, {QStringLiteral("No findings")});
    none->setFlags(Qt::ItemIsEnabled);
    return;
  }
  QFont bold = list->font();
  bold.setBold(true);
  const QIcon breaks = controls_.window->style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warns = controls_.window->style()->standardIcon(QStyle::SP_MessageBoxWarning);
  // Those that break the set first, each kind in the order of the checks.
  std::vector<std::size_t> order(findings_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    return BreaksSet(findings_[a]) && !BreaksSet(findings_[b]);
  });
  for (const std::size_t i : order) {
    const Finding& finding = findings_[i];
    QString where;
    if (const auto memo = MemoOf(finding.place)) {
      where = QStringLiteral("%1, line %2").arg(memos[*memo]->accessibleName()).arg(finding.row);
    } else if (const auto box = BoxOf(finding.place)) {
      where = QLatin1String(kBoxes[*box].caption);
    } else {
      where = QStringLiteral("Row %1, %2")
                  .arg(finding.row)
                  .arg(controls_.grid->Cell(finding.column - 1, 0));
    }
    auto* item = new QTreeWidgetItem(list, {where, Words(finding, ShownBytes)});
    item->setData(0, Qt::UserRole, QVariant::fromValue(i));
    item->setToolTip(1, item->text(1));
    const bool breaking = BreaksSet(finding);
    item->setIcon(0, breaking ? breaks : warns);
    item->setData(
        0, Qt::AccessibleDescriptionRole,
        breaking ? QStringLiteral("Stops the set from working") : QStringLiteral("Warning"));
    if (breaking) {
      item->setFont(0, bold);
      item->setFont(1, bold);
    }
  }
}

void TFindingsDisplay::GoTo(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const auto i = item->data(0, Qt::UserRole).value<std::size_t>();
  if (i >= findings_.size()) return;
  const Finding& finding = findings_[i];
  const std::array<TMemo*, 5>& memos = controls_.memos;
  TStringGrid* grid = controls_.grid;
  QTabWidget* pages = controls_.pages;
  QWidget* control = nullptr;
  if (const auto memo = MemoOf(finding.place)) {
    memos[*memo]->MoveCaretTo(std::max(0, finding.row - 1), std::max(0, finding.column - 1));
    control = memos[*memo];
  } else if (const auto box = BoxOf(finding.place)) {
    control = BoxEdits(controls_)[*box];
  } else {
    control = grid;
    grid->setCurrentCell(std::clamp(finding.row, 1, ItemTable::kItemRows) - 1,
                         std::clamp(finding.column, 1, ItemTable::kColumns) - 1);
  }
  for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    if (const int page = pages->indexOf(w); page >= 0) {
      pages->setCurrentIndex(page);
      break;
    }
  }
  control->setFocus(Qt::OtherFocusReason);
}

void TFindingsDisplay::Show(std::vector<Finding> findings) {
  findings_ = std::move(findings);
  std::array<QString, 3> box_notes;
  std::array<QString, 5> memo_notes;
  std::vector<QString> cell_notes(static_cast<std::size_t>(ItemTable::kRows * ItemTable::kColumns));
  std::vector<bool> cell_stops(cell_notes.size());
  for (const Finding& finding : findings_) {
    // A finding quotes the value it is about, which may be too long for a
    // tooltip to lay out; the tooltip shows its start.
    const QString message = Words(finding, ShownMessage);
    if (const auto memo = MemoOf(finding.place)) {
      AddLine(memo_notes[*memo], QStringLiteral("Line %1: %2").arg(finding.row).arg(message));
    } else if (const auto box = BoxOf(finding.place)) {
      AddLine(box_notes[*box], message);
    } else if (finding.row >= 1 && finding.row < ItemTable::kRows && finding.column >= 1 &&
               finding.column <= ItemTable::kColumns) {
      const auto cell =
          static_cast<std::size_t>(finding.row * ItemTable::kColumns + finding.column - 1);
      AddLine(cell_notes[cell], message);
      if (BreaksSet(finding)) cell_stops[cell] = true;
    }
  }
  const std::array<QLineEdit*, 3> box_edits = BoxEdits(controls_);
  for (std::size_t i = 0; i < box_edits.size(); ++i) box_edits[i]->setToolTip(box_notes[i]);
  for (int r = 1; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      const auto i = static_cast<std::size_t>(r) * std::size_t{ItemTable::kColumns} +
                     static_cast<std::size_t>(c);
      controls_.grid->SetNote(c, r, cell_notes[i], cell_stops[i]);
    }
  }
  const std::array<TMemo*, 5>& memos = controls_.memos;
  for (std::size_t i = 0; i < memos.size(); ++i) {
    memos[i]->SetNotes(memo_notes[i]);
  }
  List();
}

}  // namespace setarmour::ui
