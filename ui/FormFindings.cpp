// The server's checks of the suit as it is edited, and the status line;
// the findings are shown by the findings display.

#include <QApplication>
#include <QLineEdit>
#include <QTableWidgetItem>
#include <QToolTip>

#include <utility>

#include "ScriptFolder.h"
#include "SetArmourUnit1.h"
#include "fit/WindowFit.h"
#include "generator/SuitCheck.h"
#include "grid/StringGrid.h"
#include "suit/SuitState.h"
#include "text/Cp1252.h"
#include "text/LongText.h"

namespace {

using setarmour::Finding;
using setarmour::SuitState;

QString FindingCount(std::size_t count) {
  if (count == 0) return QStringLiteral("No server findings");
  if (count == 1) return QStringLiteral("1 server finding");
  return QStringLiteral("%1 server findings").arg(count);
}

}  // namespace

void TSetArmourForm::ShowStatus(const QString& text) {
  Edit2->setText(text);
  // A long text would otherwise leave the cursor at its end and show only its tail; from position
  // 0 the box shows how it begins.
  Edit2->setCursorPosition(0);
}

void TSetArmourForm::UpdateStatusTip() {
  QString tip;
  // A status line wider than its box is shown whole where the user points.
  const QString shown = setarmour::ui::ShownPart(Edit2->text());
  // Only a text too wide for the box is repeated in the tip; one that fits leaves just the count
  // and any folder note.
  if (Edit2->fontMetrics().horizontalAdvance(shown) > setarmour::ui::LineRoom(*Edit2).width()) {
    tip = shown + QLatin1Char('\n');
  }
  tip += FindingCount(findings_display_->Findings().size());
  const QString folder = script_folder_->Note();
  if (!folder.isEmpty()) tip += QLatin1Char('\n') + folder;
  if (Edit2->toolTip() != tip) Edit2->setToolTip(tip);
}

void TSetArmourForm::TellRefusal(QWidget* control, const QString& message) {
  ShowStatus(message);
  QWidget* at = control;
  // The focus may sit in a child of the control, such as an open cell editor, whose own caret is
  // then the place to point at.
  if (QWidget* focus = QApplication::focusWidget();
      focus && (focus == control || control->isAncestorOf(focus))) {
    at = focus;
  }
  QRect caret;
  // The grid gives its cell's rectangle in viewport coordinates, so the viewport must also do the
  // mapping to the screen.
  if (at == SG1) {
    caret = SG1->visualRect(SG1->currentIndex());
    at = SG1->viewport();
  } else {
    caret = at->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  }
  // With no caret, or one scrolled out of view, the tip points at the middle of the widget.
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
  // Table rows count from 0 and stored rows from 1: an edit in table row 2 forgets stored row 3.
  ForgetStoredRows(static_cast<std::size_t>(item->row()) + 1);
}

void TSetArmourForm::ForgetStoredRows(std::size_t row) {
  // The line is taken before the row is forgotten, since afterwards it could no longer be
  // recognised in the status box. Any other status text stays; when no stored finding is left, the
  // line is emptied.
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
  const std::optional<SuitState> items = mapping_->Read(setarmour::ui::TSuitParts::kItems).suit;
  // Items that cannot be read leave the findings already shown as they are.
  if (!items) return;
  std::vector<Finding> findings = setarmour::CheckSuit(*items, CheckingContext());
  // Only the items were checked again, and showing replaces the whole list, so the memos' earlier
  // findings are carried over behind the new ones.
  for (Finding& finding : findings_display_->MemoFindings()) {
    findings.push_back(std::move(finding));
  }
  ShowFindings(std::move(findings));
}

void TSetArmourForm::ShowFindings(std::vector<Finding> findings) {
  // Held until the function returns, so that StoredRowEdited and RecheckItems ignore changes made
  // to the controls while the findings are shown.
  const setarmour::ui::TUnsavedWork::TFilling filling(work_);
  findings_display_->Show(std::move(findings));
  UpdateStatusTip();
}
