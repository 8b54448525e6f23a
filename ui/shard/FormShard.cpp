// The window's help from the shard's script folder and the server's
// knowledge: pick lists and completion, look-up, column tips, the shard's
// items, findings as the user types and the set overview.

#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>

#include <optional>
#include <utility>
#include <vector>

#include "SetArmourUnit1.h"
#include "SuitMapping.h"
#include "checks/SuitCheck.h"
#include "findings/BackgroundCheck.h"
#include "findings/LiveFindings.h"
#include "formfiles/ScriptFolder.h"
#include "grid/ColumnTips.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "shard/CellPicks.h"
#include "shard/ImportDialog.h"
#include "shard/LookUp.h"
#include "shard/MemoPicks.h"
#include "shard/OverviewPage.h"
#include "suit/SuitState.h"

namespace {

using setarmour::SuitState;

// The most memo lines checked again on the window's thread as the user
// types; longer memos are checked on a thread of their own.
constexpr int kLiveCheckLines = 20000;

}  // namespace

void TSetArmourForm::BindShardHelp() {
  new setarmour::ui::TCellPicks(SG1, script_folder_, [this] { return Edit1->text(); });
  new setarmour::ui::TColumnTips(SG1->horizontalHeader());
  // New rows from the shard's items, chosen by category and subsection.
  auto* import = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), this);
  import->setContext(Qt::WindowShortcut);
  connect(import, &QShortcut::activated, this, [this] {
    const setarmour::ShardIndex* index = script_folder_->Index();
    if (index == nullptr) {
      ShowStatus(QStringLiteral("No shard's script folder is read: open or save the suit in one"));
      return;
    }
    const std::vector<std::size_t> chosen = dialogs_->ChooseShardItems(this, *index);
    if (!chosen.empty()) ShowStatus(setarmour::ui::PasteShardItems(*SG1, *index, chosen));
  });
  new setarmour::ui::TLookUp(
      {Memo1, Memo2, Memo3, Memo4, Memo5}, SG1, script_folder_,
      [this](const QString& answer) { dialogs_->ShowMessage(this, answer, {}); }, this);
  for (setarmour::ui::TMemo* memo : {Memo1, Memo2, Memo3, Memo4, Memo5}) {
    new setarmour::ui::TMemoPicks(memo, script_folder_, memo == Memo5);
  }
  // Memos of many lines are checked on a thread of their own, so that they
  // type as fast as ever.
  auto* background = new setarmour::ui::TBackgroundCheck(
      [this](std::vector<setarmour::Finding> memo_findings) {
        const setarmour::ui::TUnsavedWork::TFilling filling(work_);
        findings_display_->ShowKeepingItems(std::move(memo_findings));
        UpdateStatusTip();
      },
      this);
  for (setarmour::ui::TMemo* memo : {Memo1, Memo2, Memo3, Memo4, Memo5}) {
    connect(memo, &setarmour::ui::TMemo::Edited, background,
            &setarmour::ui::TBackgroundCheck::SuitChanged);
  }
  connect(SG1, &QTableWidget::itemChanged, background,
          &setarmour::ui::TBackgroundCheck::SuitChanged);
  connect(Edit1, &QLineEdit::textChanged, background,
          &setarmour::ui::TBackgroundCheck::SuitChanged);
  // Memo findings worked out again a moment after the user stops typing,
  // with the whole suit, as Generate works them out.
  auto* live = new setarmour::ui::TLiveFindings(
      {Memo1, Memo2, Memo3, Memo4, Memo5},
      [this, background] {
        if (work_.Filling()) return;
        int lines = 0;
        for (const setarmour::ui::TMemo* memo : {Memo1, Memo2, Memo3, Memo4, Memo5}) {
          lines += memo->LineCount();
        }
        std::optional<SuitState> suit = mapping_->Read(setarmour::ui::TSuitParts::kWithMemos).suit;
        if (!suit) return;
        if (lines > kLiveCheckLines) {
          background->Start(std::move(*suit), CheckingContext(), script_folder_->KeepNames());
        } else {
          ShowFindings(CheckReadSuit(*suit));
        }
      },
      this);
  // The memos' findings, and the names they suggest, follow the shard's
  // names when its folder is read.
  connect(script_folder_, &setarmour::ui::TScriptFolder::Read, live,
          &setarmour::ui::TLiveFindings::Schedule);
  connect(background, &setarmour::ui::TBackgroundCheck::Dropped, live,
          &setarmour::ui::TLiveFindings::Schedule);
  // The set as the server will see it, worked out from the whole suit when
  // its page is shown.
  new setarmour::ui::TOverviewPage(
      PageControl1,
      {[this] { return mapping_->Read(setarmour::ui::TSuitParts::kWithMemos).suit; },
       [this](const SuitState& suit) { return setarmour::CheckSuit(suit, CheckingContext()); }},
      script_folder_);
  BindPlacement();
}
