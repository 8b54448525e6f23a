// The server's findings on the suit, shown beside the controls they are
// about, and the status line.

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidgetItem>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <array>

#include "ScriptFolder.h"
#include "SetArmourUnit1.h"
#include "fit/WindowFit.h"
#include "generator/SuitCheck.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"
#include "text/Cp1252.h"
#include "text/LongText.h"

namespace {

using setarmour::Finding;
using setarmour::ItemTable;
using setarmour::SuitState;
using setarmour::ui::TMemo;

void AddLine(QString& text, const QString& line) {
  if (!text.isEmpty()) text += QLatin1Char('\n');
  text += line;
}

QString FindingCount(std::size_t count) {
  if (count == 0) return QStringLiteral("No server findings");
  if (count == 1) return QStringLiteral("1 server finding");
  return QStringLiteral("%1 server findings").arg(count);
}

bool IsMemoFinding(const Finding& finding) {
  switch (finding.place) {
    case Finding::Place::kMemo1:
    case Finding::Place::kMemo2:
    case Finding::Place::kMemo3:
    case Finding::Place::kMemo4:
    case Finding::Place::kMemo5:
      return true;
    case Finding::Place::kSuitName:
    case Finding::Place::kCategory:
    case Finding::Place::kSubsection:
    case Finding::Place::kGrid:
      return false;
  }
  return false;
}

bool BreaksSet(const Finding& finding) { return finding.severity == Finding::Severity::kBreaksSet; }

// "1 finding stops" or "3 findings stop", as `singular` and `plural` say.
QString Counted(std::size_t count, const char* singular, const char* plural) {
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? singular : plural));
}

}  // namespace

QString TSetArmourForm::DoneStatus() const {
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

void TSetArmourForm::ListFindings() {
  ListView1->clear();
  const std::array<TMemo*, 5> memos = {Memo1, Memo2, Memo3, Memo4, Memo5};
  QFont bold = ListView1->font();
  bold.setBold(true);
  const QIcon breaks = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warns = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  // Those that break the set first, each kind in the order of the checks.
  std::vector<std::size_t> order(findings_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    return BreaksSet(findings_[a]) && !BreaksSet(findings_[b]);
  });
  for (const std::size_t i : order) {
    const Finding& finding = findings_[i];
    QString where;
    switch (finding.place) {
      case Finding::Place::kSuitName:
        where = QStringLiteral("Suit Name");
        break;
      case Finding::Place::kCategory:
        where = QStringLiteral("Category");
        break;
      case Finding::Place::kSubsection:
        where = QStringLiteral("Subsection");
        break;
      case Finding::Place::kGrid:
        where = QStringLiteral("Row %1, %2").arg(finding.row).arg(SG1->Cell(finding.column - 1, 0));
        break;
      case Finding::Place::kMemo1:
      case Finding::Place::kMemo2:
      case Finding::Place::kMemo3:
      case Finding::Place::kMemo4:
      case Finding::Place::kMemo5: {
        const auto memo = static_cast<std::size_t>(finding.place) -
                          static_cast<std::size_t>(Finding::Place::kMemo1);
        where = QStringLiteral("%1, line %2").arg(memos[memo]->accessibleName()).arg(finding.row);
      }
    }
    auto* item =
        new QTreeWidgetItem(ListView1, {where, setarmour::ui::ShownBytes(finding.message)});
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

void TSetArmourForm::GoToFinding(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const auto i = item->data(0, Qt::UserRole).value<std::size_t>();
  if (i >= findings_.size()) return;
  const Finding& finding = findings_[i];
  const std::array<TMemo*, 5> memos = {Memo1, Memo2, Memo3, Memo4, Memo5};
  QWidget* control = nullptr;
  switch (finding.place) {
    case Finding::Place::kSuitName:
      control = Edit1;
      break;
    case Finding::Place::kCategory:
      control = Edit3;
      break;
    case Finding::Place::kSubsection:
      control = Edit4;
      break;
    case Finding::Place::kGrid:
      control = SG1;
      SG1->setCurrentCell(std::clamp(finding.row, 1, ItemTable::kItemRows) - 1,
                          std::clamp(finding.column, 1, ItemTable::kColumns) - 1);
      break;
    case Finding::Place::kMemo1:
    case Finding::Place::kMemo2:
    case Finding::Place::kMemo3:
    case Finding::Place::kMemo4:
    case Finding::Place::kMemo5: {
      TMemo* memo = memos[static_cast<std::size_t>(finding.place) -
                          static_cast<std::size_t>(Finding::Place::kMemo1)];
      memo->MoveCaretTo(std::max(0, finding.row - 1), std::max(0, finding.column - 1));
      control = memo;
    }
  }
  for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    if (const int page = PageControl1->indexOf(w); page >= 0) {
      PageControl1->setCurrentIndex(page);
      break;
    }
  }
  control->setFocus(Qt::OtherFocusReason);
}

void TSetArmourForm::ShowStatus(const QString& text) {
  Edit2->setText(text);
  Edit2->setCursorPosition(0);
}

void TSetArmourForm::UpdateStatusTip() {
  QString tip;
  // A status line wider than its box is shown whole where the user points.
  const QString shown = setarmour::ui::ShownPart(Edit2->text());
  if (Edit2->fontMetrics().horizontalAdvance(shown) > setarmour::ui::LineRoom(*Edit2).width()) {
    tip = shown + QLatin1Char('\n');
  }
  tip += FindingCount(findings_.size());
  const QString folder = script_folder_->Note();
  if (!folder.isEmpty()) tip += QLatin1Char('\n') + folder;
  if (Edit2->toolTip() != tip) Edit2->setToolTip(tip);
}

void TSetArmourForm::TellRefusal(QWidget* control, const QString& message) {
  ShowStatus(message);
  QWidget* at = control;
  if (QWidget* focus = QApplication::focusWidget();
      focus && (focus == control || control->isAncestorOf(focus))) {
    at = focus;
  }
  QRect caret;
  if (at == SG1) {
    caret = SG1->visualRect(SG1->currentIndex());
    at = SG1->viewport();
  } else {
    caret = at->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  }
  if (!caret.isValid() || !at->rect().intersects(caret)) {
    caret = QRect(at->rect().center(), QSize(1, 1));
  }
  QToolTip::showText(at->mapToGlobal(caret.bottomLeft()), message, at);
}

setarmour::CheckContext TSetArmourForm::CheckingContext() const {
  setarmour::CheckContext context = script_folder_->Context();
  context.stored_fields = work_.StoredFields();
  return context;
}

void TSetArmourForm::StoredRowEdited(QTableWidgetItem* item) {
  if (work_.Filling() || !item) return;
  ForgetStoredRows(static_cast<std::size_t>(item->row()) + 1);
}

void TSetArmourForm::ForgetStoredRows(std::size_t row) {
  const QString shown = StoredRowsStatus();
  work_.ForgetStoredRows(row);
  if (!shown.isEmpty() && Edit2->text() == shown) ShowStatus(StoredRowsStatus());
}

QString TSetArmourForm::StoredRowsStatus() const {
  const std::vector<Finding> stored = setarmour::StoredRowFindings(work_.StoredFields());
  if (stored.empty()) return {};
  return QStringLiteral("Row %1: %2")
      .arg(stored.front().row)
      .arg(setarmour::ui::ShownMessage(stored.front().message));
}

void TSetArmourForm::ShowChecked(const SuitState& suit) {
  WriteControls(suit);
  ShowFindings(setarmour::CheckSuit(suit, CheckingContext()));
}

void TSetArmourForm::RecheckItems() {
  if (work_.Filling()) return;
  const std::optional<SuitState> items = ReadSuit(setarmour::ui::TSuitParts::kItems).suit;
  if (!items) return;
  std::vector<Finding> findings = setarmour::CheckSuit(*items, CheckingContext());
  for (const Finding& finding : findings_) {
    if (IsMemoFinding(finding)) findings.push_back(finding);
  }
  ShowFindings(std::move(findings));
}

void TSetArmourForm::ShowFindings(std::vector<Finding> findings) {
  const setarmour::ui::TUnsavedWork::TFilling filling(work_);
  findings_ = std::move(findings);
  QString name_note;
  QString category_note;
  QString subsection_note;
  std::array<QString, 5> memo_notes;
  std::vector<QString> cell_notes(static_cast<std::size_t>(ItemTable::kRows * ItemTable::kColumns));
  for (const Finding& finding : findings_) {
    // A finding quotes the value it is about, which may be too long for a
    // tooltip to lay out; the tooltip shows its start.
    const QString message = setarmour::ui::ShownMessage(finding.message);
    switch (finding.place) {
      case Finding::Place::kSuitName:
        AddLine(name_note, message);
        break;
      case Finding::Place::kCategory:
        AddLine(category_note, message);
        break;
      case Finding::Place::kSubsection:
        AddLine(subsection_note, message);
        break;
      case Finding::Place::kGrid:
        if (finding.row >= 1 && finding.row < ItemTable::kRows && finding.column >= 1 &&
            finding.column <= ItemTable::kColumns) {
          AddLine(cell_notes[static_cast<std::size_t>(finding.row * ItemTable::kColumns +
                                                      finding.column - 1)],
                  message);
        }
        break;
      case Finding::Place::kMemo1:
      case Finding::Place::kMemo2:
      case Finding::Place::kMemo3:
      case Finding::Place::kMemo4:
      case Finding::Place::kMemo5: {
        const auto memo = static_cast<std::size_t>(finding.place) -
                          static_cast<std::size_t>(Finding::Place::kMemo1);
        AddLine(memo_notes[memo], QStringLiteral("Line %1: %2").arg(finding.row).arg(message));
      }
    }
  }
  Edit1->setToolTip(name_note);
  Edit3->setToolTip(category_note);
  Edit4->setToolTip(subsection_note);
  for (int r = 1; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      const auto i = static_cast<std::size_t>(r * ItemTable::kColumns + c);
      SG1->SetNote(c, r, cell_notes[i]);
    }
  }
  const std::array<TMemo*, 5> memos = {Memo1, Memo2, Memo3, Memo4, Memo5};
  for (std::size_t i = 0; i < memos.size(); ++i) {
    memos[i]->setToolTip(memo_notes[i]);
  }
  ListFindings();
  UpdateStatusTip();
}
