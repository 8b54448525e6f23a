// The server's checks of the suit as it is edited, and the status line;
// the findings are shown by the findings display.

#include <QLineEdit>

#include <utility>

#include "SetArmourUnit1.h"
#include "checks/SuitCheck.h"
#include "fit/WindowFit.h"
#include "formfiles/ScriptFolder.h"
#include "grid/StringGrid.h"
#include "suit/SuitState.h"
#include "text/LongText.h"
#include "text/TextGuard.h"

namespace {

using setarmour::Finding;
using setarmour::SuitState;

// The wording is the same as that of the function of this name behind the display's StatusTip; a
// change to one needs the other changed with it.
QString FindingCount(std::size_t count) {
  if (count == 0) return QStringLiteral("No server findings");
  if (count == 1) return QStringLiteral("1 server finding");
  return QStringLiteral("%1 server findings").arg(count);
}

}  // namespace

void TSetArmourForm::ShowStatus(const QString& text) {
  setarmour::ui::SetUntoldText(*Edit2, text);
  // Back to the start, so that a status longer than the box shows its beginning rather than its
  // end.
  Edit2->setCursorPosition(0);
}

void TSetArmourForm::UpdateStatusTip() {
  QString tip;
  // A status line wider than its box is shown whole where the user points.
  const QString shown = setarmour::ui::ShownPart(Edit2->text());
  if (Edit2->fontMetrics().horizontalAdvance(shown) > setarmour::ui::LineRoom(*Edit2).width()) {
    tip = shown + QLatin1Char('\n');
  }
  tip += FindingCount(findings_display_->Findings().size());
  const QString folder = script_folder_->Note();
  if (!folder.isEmpty()) tip += QLatin1Char('\n') + folder;
  // Set when it differs, so that calling this after each check does not touch an unchanged
  // tooltip.
  if (Edit2->toolTip() != tip) Edit2->setToolTip(tip);
}

setarmour::CheckContext TSetArmourForm::CheckingContext() const {
  setarmour::CheckContext context = script_folder_->Context();
  // Added to the script folder's context here, so that both full and item checks in this file
  // judge the suit with the same stored fields.
  context.stored_fields = stored_rows_.Fields();
  return context;
}

void TSetArmourForm::ForgetStoredRows(std::size_t row) {
  // Forget gives a text when the status line has to change, judged from what it shows now; with
  // nothing returned the line is left alone.
  if (const std::optional<QString> status = stored_rows_.Forget(row, Edit2->text())) {
    ShowStatus(*status);
  }
}

void TSetArmourForm::ShowChecked(const SuitState& suit) {
  WriteControls(suit);
  ShowFindings(setarmour::CheckSuit(suit, CheckingContext()));
}

void TSetArmourForm::RecheckItems() {
  // While the controls are being filled their contents may be half old and half new, so no check
  // is made of them.
  if (work_.Filling()) return;
  const std::optional<SuitState> items = mapping_->Read(setarmour::ui::TSuitParts::kItems).suit;
  // When the items cannot be read as a suit, the findings already shown stay.
  if (!items) return;
  std::vector<Finding> findings = setarmour::CheckSuit(*items, CheckingContext());
  // Only the item part was read, so the memos' findings are carried over from the display; without
  // them this recheck would wipe them.
  for (Finding& finding : findings_display_->MemoFindings()) {
    findings.push_back(std::move(finding));
  }
  ShowFindings(std::move(findings));
}

void TSetArmourForm::ShowFindings(std::vector<Finding> findings) {
  // Held to the end of the function, so it covers both the notes written by Show and the new
  // tooltip.
  const setarmour::ui::TUnsavedWork::TFilling filling(work_);
  findings_display_->Show(std::move(findings));
  UpdateStatusTip();
}
