// The window's side of unsaved work: it reports edits to TUnsavedWork,
// shows its mark, and asks its questions before a command sets the suit
// aside or the session ends.

#include "SetArmourUnit1.h"
#include "grid/StringGrid.h"

using setarmour::ui::TGoOn;
using setarmour::ui::TPart;
using setarmour::ui::TSetAside;
using setarmour::ui::TUnsavedWork;

void TSetArmourForm::ShowMark() { setWindowModified(work_.Modified()); }

void TSetArmourForm::SuitEdited(TPart part) {
  if (work_.Filling()) return;
  // Once the window shows unsaved changes, a memo's print waits until the
  // typing pauses or a command needs it: a key typed into a long memo then
  // costs what the key costs, not a pass over the memo.
  if (isWindowModified() && part >= TPart::Memo1) {
    work_.EditedLater(part, [this, part] { return mapping_->PartPrint(part); });
    settle_timer_.start();
    return;
  }
  work_.Edited(part, mapping_->PartPrint(part));
  ShowMark();
}

void TSetArmourForm::PreviewEdited() { SuitEdited(TPart::Memo6); }

bool TSetArmourForm::MaySetSuitAside(TSetAside command) {
  // A cell being typed in belongs to the suit as much as a stored one.
  SG1->CommitEdit();
  // The mark as the question sees it, memo edits not yet printed included.
  ShowMark();
  if (!work_.MustAsk(command)) return true;
  const TGoOn go_on =
      work_.Answer(command, dialogs_->AskUnsaved(this, TUnsavedWork::UnsavedQuestion(command)));
  switch (go_on) {
    case TGoOn::Now:
      return true;
    case TGoOn::AfterSave:
      // A save that left the suit out keeps the window as it is.
      return SaveCommand() && !work_.Modified();
    case TGoOn::No:
      break;
  }
  return false;
}

void TSetArmourForm::EndSession(TSessionEnd& session) {
  setarmour::ui::EndSession(session, work_.MustAsk(TSetAside::SessionEnd),
                            [this] { return MayEndSession(); });
}

bool TSetArmourForm::MayEndSession() { return MaySetSuitAside(TSetAside::SessionEnd); }
