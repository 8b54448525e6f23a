/*
 * Turns a list of findings into tooltips, memo and cell notes and rows of a list, and leads the
 * user from a row back to its place. New findings come in through Show, which replaces findings_,
 * rewrites the notes and has List build the rows again. Rows carry an index into findings_, so
 * they hold good until the next Show; listed_ grows with each List, and a queued click or an open
 * menu compares it before trusting its index. TakeSuggestion checks that the text still holds the
 * word, shows the remaining findings, and then edits the memo or cell.
 */
#include "findings/FindingsDisplay.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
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
  // The list is passed on as the parent because a view does not take ownership of its delegate;
  // this way the delegate is deleted with the list.
  explicit TWrappedRows(QTreeWidget* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem in_column = option;
    // A valid rectangle, so that the style wraps in its width.
    in_column.rect = QRect(0, 0, list_->header()->sectionSize(index.column()), 1);
    // The base class measures with the column's present width, so a height is right until that
    // column is resized; the constructor has the list laid out again then.
    return QStyledItemDelegate::sizeHint(in_column, index);
  }

 private:
  QTreeWidget* list_;
};

// Joins lines with a break between them and none at the end, so several findings on one control
// share one tooltip: "a", then "b", gives "a\nb".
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
      // Counts from kMemo1, so kMemo3 gives 2, the third entry of TFindingsControls::memos. This
      // needs the five memo enumerators to follow one another in Finding::Place, in the order of
      // that array.
      return static_cast<std::size_t>(place) - static_cast<std::size_t>(Finding::Place::kMemo1);
    case Finding::Place::kSuitName:
    case Finding::Place::kCategory:
    case Finding::Place::kSubsection:
    case Finding::Place::kGrid:
      return std::nullopt;
  }
  // Reached by a value that is no enumerator. With no default label in the switch, a compiler can
  // warn when a new place is not handled above.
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

// The order must stay that of kBoxes: BoxOf gives an index that is used on both, so a swap here
// would put a finding's tooltip and the focus on the wrong box.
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
    // Names are expected in rising order without overlap. One that starts before the end of the
    // last, or past the message, ends the loop, and the rest of the message is shown as plain
    // script bytes.
    if (from < at || from > message.size()) break;
    const std::size_t length = std::min(size, message.size() - from);
    // For the message "No file a.txt here" with a name at 8 of size 5, this adds "No file ", the
    // next line adds "a.txt" decoded as a file name, `at` becomes 13, and the return adds " here".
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

// On a suggestion's row of the list: its number among its finding's,
// counted from 1; 0 or nothing on a finding's row.
constexpr int kSuggestionRole = Qt::UserRole + 1;

// "Replace 'sysmesage' with 'sysmessage'".
QString ReplaceText(const Finding& finding, std::size_t suggestion) {
  // Both texts go into one arg call, which fills the places in a single pass; with two chained
  // calls a "%2" inside the word itself would be replaced as well.
  return QStringLiteral("Replace '%1' with '%2'")
      .arg(ShownBytes(finding.word), ShownBytes(finding.suggestions[suggestion]));
}

}  // namespace

TFindingsDisplay::TFindingsDisplay(const TFindingsControls& controls) : controls_(controls) {
  QTreeWidget* list = controls_.list;
  list->setItemDelegate(new TWrappedRows(list));
  // A column's new width wraps its texts anew.
  QObject::connect(list->header(), &QHeaderView::sectionResized, list,
                   [list] { list->doItemsLayout(); });
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, list,
                   [this](const QPoint& point) { ShowMenu(point); });
}

// Returns copies, so a caller may move from them or call Show, which replaces findings_, without
// harm to the result.
std::vector<Finding> TFindingsDisplay::MemoFindings() const {
  std::vector<Finding> memo_findings;
  for (const Finding& finding : findings_) {
    if (MemoOf(finding.place)) memo_findings.push_back(finding);
  }
  return memo_findings;
}

void TFindingsDisplay::ShowKeepingMemos(std::vector<Finding> item_findings) {
  // Item findings come first and the memos' after them, the order ShowKeepingItems builds too, so
  // the list does not reorder its rows by which half was checked last.
  for (Finding& finding : MemoFindings()) item_findings.push_back(std::move(finding));
  Show(std::move(item_findings));
}

void TFindingsDisplay::ShowKeepingItems(std::vector<Finding> memo_findings) {
  // The kept findings are gathered before Show, which overwrites the findings_ they are read from.
  std::vector<Finding> findings;
  for (const Finding& finding : findings_) {
    if (!MemoOf(finding.place)) findings.push_back(finding);
  }
  for (Finding& finding : memo_findings) findings.push_back(std::move(finding));
  Show(std::move(findings));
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
  // Whatever does not break the set counts as a warning: of 3 findings with 1 breaking, `warnings`
  // is 2 and the text is "Done: 1 finding stops the set from working, 2 warnings".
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
  // Deletes the rows with their suggestions and buttons, so a QTreeWidgetItem pointer held from
  // before is dangling afterwards. Raising listed_ tells the holders of old indexes that theirs
  // are out of date.
  list->clear();
  ++listed_;
  const std::array<TMemo*, 5>& memos = controls_.memos;
  if (findings_.empty()) {
    // A row that goes nowhere, so that an empty list reads as one.
    auto* none = new QTreeWidgetItem(list, {QStringLiteral("No findings")});
    // Leaves out the selectable flag. The row also has no Qt::UserRole data, by which ShowMenu
    // knows it; GoTo reads 0 from it and stops, as findings_ is empty.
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
  // Indexes are sorted rather than the findings, so that each row can still name its place in
  // findings_. With a warning, a breaking one, a warning and a breaking one, `order` becomes 1, 3,
  // 0, 2.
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
    // The index into findings_, not the row's position in the list, which differs once breaking
    // findings are moved to the front. GoTo, ShowMenu and SuggestionItem read it back.
    item->setData(0, Qt::UserRole, QVariant::fromValue(i));
    item->setToolTip(1, item->text(1));
    const bool breaking = BreaksSet(finding);
    item->setIcon(0, breaking ? breaks : warns);
    // Gives in words what the icon and the bold font show, for users of a screen reader.
    item->setData(
        0, Qt::AccessibleDescriptionRole,
        breaking ? QStringLiteral("Stops the set from working") : QStringLiteral("Warning"));
    if (breaking) {
      item->setFont(0, bold);
      item->setFont(1, bold);
    }
    ListSuggestions(item, i);
  }
}

void TFindingsDisplay::GoTo(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const auto i = item->data(0, Qt::UserRole).value<std::size_t>();
  // Turns away an index past the end, and also the "No findings" row, whose missing data reads as
  // 0 while findings_ has size 0.
  if (i >= findings_.size()) return;
  const Finding& finding = findings_[i];
  const std::array<TMemo*, 5>& memos = controls_.memos;
  TStringGrid* grid = controls_.grid;
  QTabWidget* pages = controls_.pages;
  QWidget* control = nullptr;
  if (const auto memo = MemoOf(finding.place)) {
    // Findings count lines and columns from 1 and the caret from 0; a finding with row or column
    // 0, which names no exact spot, goes to the start rather than to -1.
    memos[*memo]->MoveCaretTo(std::max(0, finding.row - 1), std::max(0, finding.column - 1));
    control = memos[*memo];
  } else if (const auto box = BoxOf(finding.place)) {
    control = BoxEdits(controls_)[*box];
  } else {
    control = grid;
    // Finding rows count from 1 because row 0 of the grid's cells holds the column captions, while
    // the current cell counts item rows from 0: row 1, column 1 becomes 0, 0. Clamping takes a
    // finding outside the item rows to the nearest cell.
    grid->setCurrentCell(std::clamp(finding.row, 1, ItemTable::kItemRows) - 1,
                         std::clamp(finding.column, 1, ItemTable::kColumns) - 1);
  }
  // The control may sit several parents below its page, and indexOf gives -1 for a widget that is
  // not itself a page, so the walk climbs until one is. The page is turned before the focus is
  // set, so that the control is in view when it gets the keyboard.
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
  // One entry for each cell, caption row included, so that a cell's index is row * kColumns +
  // column counted from 0. The entries of row 0 stay empty.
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
      // The finding's column counts from 1, its row already counts past the caption row: row 1,
      // column 1 gives index kColumns, the first cell below the captions. A finding outside these
      // ranges gets no cell note but is still listed.
      const auto cell =
          static_cast<std::size_t>(finding.row * ItemTable::kColumns + finding.column - 1);
      AddLine(cell_notes[cell], message);
      // Set but not cleared here, so one breaking finding marks the cell even when warnings on the
      // same cell follow it.
      if (BreaksSet(finding)) cell_stops[cell] = true;
    }
  }
  const std::array<QLineEdit*, 3> box_edits = BoxEdits(controls_);
  // Boxes, cells and memos without a finding are written too, with an empty text, which takes away
  // the notes of the findings shown before.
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
  // Must come after findings_ is replaced, as the rows are built from it.
  List();
}

void TFindingsDisplay::ListSuggestions(QTreeWidgetItem* item, std::size_t index) {
  const Finding& finding = findings_[index];
  // Both are needed: the word is what gets replaced, and ReplaceText quotes it.
  if (finding.word.empty() || finding.suggestions.empty()) return;
  for (std::size_t s = 0; s < finding.suggestions.size(); ++s) {
    auto* row = new QTreeWidgetItem(
        item, {QString(),
               QStringLiteral("Did you mean \"%1\"?").arg(ShownBytes(finding.suggestions[s]))});
    row->setData(0, Qt::UserRole, QVariant::fromValue(index));
    // Counted from 1, because a row without this data reads as 0: Activate takes 0 to mean a
    // finding's own row, and 1 to mean suggestions[0].
    row->setData(0, kSuggestionRole, static_cast<int>(s + 1));
    row->setToolTip(1, ReplaceText(finding, s) + QStringLiteral(" (Enter)"));
    auto* button = new QPushButton(QStringLiteral("Replace"));
    button->setAccessibleName(ReplaceText(finding, s));
    // The keyboard stays in the list, where Enter takes the row's.
    button->setFocusPolicy(Qt::NoFocus);
    // The row was made as a child of an item already in the list, which setItemWidget needs to
    // place the button.
    controls_.list->setItemWidget(row, 0, button);
    // Later, as taking it makes the list again, the button with it.
    const std::size_t listed = listed_;
    QObject::connect(
        button, &QPushButton::clicked, controls_.list,
        [this, listed, index, s] {
          // The click arrives through the event loop, and the list may have been made again by
          // then; `index` would then name another finding or none, so an older list's click is
          // dropped.
          if (listed == listed_) TakeSuggestion(index, s);
        },
        Qt::QueuedConnection);
  }
  item->setExpanded(true);
}

QTreeWidgetItem* TFindingsDisplay::SuggestionItem(std::size_t finding,
                                                  std::size_t suggestion) const {
  QTreeWidget* list = controls_.list;
  // Searches by the stored index, since List moves breaking findings up. The "No findings" row
  // reads as index 0 but has no children, so asking for finding 0 of an empty list still gives
  // null.
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->data(0, Qt::UserRole).value<std::size_t>() != finding) continue;
    if (suggestion < static_cast<std::size_t>(item->childCount())) {
      return item->child(static_cast<int>(suggestion));
    }
  }
  return nullptr;
}

void TFindingsDisplay::Activate(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const int suggestion = item->data(0, kSuggestionRole).toInt();
  if (suggestion > 0) {
    TakeSuggestion(item->data(0, Qt::UserRole).value<std::size_t>(),
                   static_cast<std::size_t>(suggestion - 1));
  } else {
    GoTo(item);
  }
}

void TFindingsDisplay::ShowMenu(const QPoint& point) {
  QTreeWidgetItem* item = controls_.list->itemAt(point);
  // The "No findings" row has no index and gets no menu.
  if (item == nullptr || item->data(0, Qt::UserRole).isNull()) return;
  const auto index = item->data(0, Qt::UserRole).value<std::size_t>();
  if (index >= findings_.size()) return;
  const Finding& finding = findings_[index];
  QMenu menu;
  if (!finding.word.empty()) {
    for (std::size_t s = 0; s < finding.suggestions.size(); ++s) {
      menu.addAction(ReplaceText(finding, s))->setData(static_cast<int>(s));
    }
  }
  // -1 cannot be a suggestion's number, which starts at 0 here, so the sign alone tells the two
  // kinds of action apart below.
  menu.addAction(QStringLiteral("Go to the place"))->setData(-1);
  // Acted on once the menu is closed, which gives the keyboard back, and
  // not when the list was made again meanwhile.
  const std::size_t listed = listed_;
  // exec runs its own event loop, in which a recheck may call Show. `finding` and `item` could
  // then dangle, so nothing of them is used before listed_ is compared.
  const QAction* chosen = menu.exec(controls_.list->viewport()->mapToGlobal(point));
  if (chosen == nullptr || listed != listed_) return;
  if (const int s = chosen->data().toInt(); s >= 0) {
    TakeSuggestion(index, static_cast<std::size_t>(s));
  } else {
    GoTo(item);
  }
}

bool TFindingsDisplay::TakeSuggestion(std::size_t index, std::size_t suggestion) {
  if (index >= findings_.size()) return false;
  // A copy, because Show below replaces findings_ and the finding's place and word are needed
  // after it.
  const Finding finding = findings_[index];
  if (finding.word.empty() || suggestion >= finding.suggestions.size() || finding.word_column < 1) {
    return false;
  }
  const QString word = DecodeCp1252(finding.word);
  const QString taken = DecodeCp1252(finding.suggestions[suggestion]);
  // With "sysmesage" at word_column 5, `from` is 4 and the 9 characters from 4 up to 13 are
  // compared and later replaced.
  const int from = finding.word_column - 1;
  TMemo* memo = nullptr;
  QString cell;
  if (const auto m = MemoOf(finding.place)) {
    memo = controls_.memos[*m];
    if (finding.row < 1 || finding.row > memo->LineCount() ||
        memo->Line(finding.row - 1).mid(from, word.size()) != word) {
      return false;
    }
  } else if (finding.place == Finding::Place::kGrid) {
    cell = controls_.grid->Cell(finding.column - 1, finding.row);
    if (cell.mid(from, word.size()) != word) return false;
  } else {
    // A finding on a one-line box is refused, as the edits below go to a memo or the grid.
    return false;
  }
  // Gone from the list at once; the recheck the edit starts confirms it.
  std::vector<Finding> rest = findings_;
  rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(index));
  // Comes before the edit: if the edit leads straight to a recheck, its newer findings are not
  // overwritten by this shortened older list. From here on the old rows and indexes are void.
  Show(std::move(rest));
  if (memo != nullptr) {
    // ReplaceInCaretLine takes no line number, so the caret has to be on the finding's line first.
    memo->MoveCaretTo(finding.row - 1, from);
    memo->ReplaceInCaretLine(from, from + static_cast<int>(word.size()), taken);
  } else {
    // The whole cell is written again with the word swapped. EditCell counts the caption row as
    // row 0, as Cell does, so the finding's row goes in unchanged while its column loses 1.
    controls_.grid->EditCell(finding.column - 1, finding.row,
                             cell.left(from) + taken + cell.mid(from + word.size()));
  }
  // At the place, where Ctrl+Z takes it back.
  QWidget* control = memo != nullptr ? static_cast<QWidget*>(memo) : controls_.grid;
  if (memo == nullptr) {
    controls_.grid->setCurrentCell(std::clamp(finding.row, 1, ItemTable::kItemRows) - 1,
                                   std::clamp(finding.column, 1, ItemTable::kColumns) - 1);
  }
  for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    if (const int page = controls_.pages->indexOf(w); page >= 0) {
      controls_.pages->setCurrentIndex(page);
      break;
    }
  }
  control->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace setarmour::ui
