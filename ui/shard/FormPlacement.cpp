// The form's side of "Put on the Shard": the save's questions, Generate
// and the bookkeeping of a save, handed to TShardPlacement.

#include <QLineEdit>

#include "SetArmourUnit1.h"
#include "findings/FindingsDisplay.h"
#include "findings/LiveFindings.h"
#include "formfiles/ScriptFolder.h"
#include "grid/StringGrid.h"
#include "shard/ShardPlacement.h"
#include "unsaved/SaveQuestions.h"

namespace {

// The shard's menu on the top panel, between the suit name and help.
constexpr QRect kShardMenu(550, 9, 77, 22);

}  // namespace

void TSetArmourForm::BindPlacement() {
  setarmour::ui::TPlacementSteps steps;
  steps.ask = [this](std::function<QString()> choose) {
    SG1->CommitEdit();
    setarmour::ui::TSaveQuestions questions(
        *dialogs_, this,
        {[this] { return GenerateCommand(); }, [this] { return ReadPreview(); }, std::move(choose),
         [this](const QString& chosen) { return files_.EngineNameOf(chosen); },
         [this](const std::string& path) { return files_.ChangedOnDisk(path); },
         [this] { return setarmour::ui::StopsQuestion(findings_display_->Findings()); }});
    return questions.Ask(work_, mapping_->PreviewEmpty());
  };
  steps.fill_preview = [this] {
    SG1->CommitEdit();
    return !mapping_->PreviewEmpty() || GenerateCommand();
  };
  steps.file = [this] { return files_.File(); };
  steps.suit_name = [this] { return Edit1->text(); };
  steps.saved = [this](const setarmour::ui::TSaveChoice& choice) {
    // As Save: the file now holds the preview and is the one worked on.
    if (!stored_rows_.Fields().empty()) {
      ForgetStoredRows(0);
      RecheckItems();
    }
    work_.Saved(mapping_->PartPrint(setarmour::ui::TPart::Memo6),
                mapping_->PreviewStoresSuit(choice.preview));
    ShowMark();
    files_.SetFile(choice.path);
    script_folder_->Follow(choice.path);
  };
  steps.status = [this](const QString& text) { ShowStatus(text); };
  steps.write_call = [this] { return write_call_; };
  steps.dialogs = [this]() -> setarmour::ui::TFormDialogs& { return *dialogs_; };
  steps.settings = [this] { return settings_; };
  new setarmour::ui::TShardPlacement(*this, *Panel1, kShardMenu, std::move(steps));
}
