// The window's bindings: control names, refusal guards, change checks,
// button clicks and shortcuts; dropped files go to the file drop, refused
// characters and pastes to the input refusal.

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidgetItem>
#include <QToolButton>
#include <QTreeWidget>

#include <array>
#include <utility>

#include "SetArmourUnit1.h"
#include "formfiles/ScriptFolder.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "text/TextGuard.h"

using setarmour::ui::TMemo;

void TSetArmourForm::BindEvents() {
  NameControls();
  BindGuards();
  BindChecks();
  BindEdits();
  BindButtons();
}

void TSetArmourForm::NameControls() {
  // Every control's object name is its member name.
  const std::array<std::pair<QObject*, const char*>, 28> names = {{{Panel1, "Panel1"},
                                                                   {SpeedButton1, "SpeedButton1"},
                                                                   {SpeedButton2, "SpeedButton2"},
                                                                   {Label1, "Label1"},
                                                                   {Edit1, "Edit1"},
                                                                   {Edit2, "Edit2"},
                                                                   {Edit3, "Edit3"},
                                                                   {Edit4, "Edit4"},
                                                                   {BitBtn1, "BitBtn1"},
                                                                   {BitBtn2, "BitBtn2"},
                                                                   {BitBtn3, "BitBtn3"},
                                                                   {PageControl1, "PageControl1"},
                                                                   {TabSheet1, "TabSheet1"},
                                                                   {TabSheet2, "TabSheet2"},
                                                                   {TabSheet3, "TabSheet3"},
                                                                   {TabSheet4, "TabSheet4"},
                                                                   {TabSheet5, "TabSheet5"},
                                                                   {CheckBox1, "CheckBox1"},
                                                                   {CheckBox2, "CheckBox2"},
                                                                   {SG1, "SG1"},
                                                                   {Memo1, "Memo1"},
                                                                   {Memo2, "Memo2"},
                                                                   {Memo3, "Memo3"},
                                                                   {Memo4, "Memo4"},
                                                                   {Memo5, "Memo5"},
                                                                   {Memo6, "Memo6"},
                                                                   {TabSheet6, "TabSheet6"},
                                                                   {ListView1, "ListView1"}}};
  for (const auto& [object, name] : names) {
    object->setObjectName(QLatin1String(name));
  }
}

// Refused characters and pastes, shown where the user types; the memos
// highlighted and watched for dropped files.
void TSetArmourForm::BindGuards() {
  using setarmour::ui::GuardLineEdit;
  using setarmour::ui::LineBreakRefusal;
  using setarmour::ui::SettingRefusal;
  using setarmour::ui::TGuardValidator;

  const std::array<std::pair<QLineEdit*, setarmour::ui::TRefusals>, 4> guards = {
      {{Edit1, {SettingRefusal(QStringLiteral("suit name")), LineBreakRefusal()}},
       {Edit2, {LineBreakRefusal()}},
       {Edit3, {SettingRefusal(QStringLiteral("category")), LineBreakRefusal()}},
       {Edit4, {SettingRefusal(QStringLiteral("subsection")), LineBreakRefusal()}}}};
  for (const auto& [edit, refusals] : guards) {
    connect(GuardLineEdit(*edit, refusals, /*refuses_markers=*/edit != Edit2),
            &TGuardValidator::Refused, this,
            [this, edit = edit](const QString& message) { input_refusal_->Tell(edit, message); });
  }
  for (TMemo* memo : {Memo1, Memo2, Memo3, Memo4, Memo5, Memo6}) {
    connect(memo, &TMemo::Refused, this,
            [this, memo](const QString& message) { input_refusal_->Tell(memo, message); });
    memo->installEventFilter(this);
    memo->SetHighlighted(true);
    memo->SetRefusesBlockMarkers(memo != Memo6);
  }
  connect(SG1, &setarmour::ui::TStringGrid::Refused, this,
          [this](const QString& message) { input_refusal_->Tell(SG1, message); });
}

// The grid's painting and status, and the checks run again as the suit's
// boxes and rows are edited or the shard's names arrive.
void TSetArmourForm::BindChecks() {
  connect(SG1, &setarmour::ui::TStringGrid::Told, this, &TSetArmourForm::ShowStatus);
  connect(SG1, &setarmour::ui::TStringGrid::DrawCell, this, &TSetArmourForm::SG1DrawCell);
  // Before the recheck, so that it no longer sees the edited row's fault.
  connect(SG1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // The user's edit of a cell: the opened file's fault on its row is no
    // longer the row's.
    if (!work_.Filling() && item) ForgetStoredRows(static_cast<std::size_t>(item->row()) + 1);
  });
  connect(SG1, &QTableWidget::itemChanged, this, &TSetArmourForm::RecheckItems);
  for (QLineEdit* edit : {Edit1, Edit3, Edit4}) {
    connect(edit, &QLineEdit::textChanged, this, &TSetArmourForm::RecheckItems);
  }
  connect(script_folder_, &setarmour::ui::TScriptFolder::Read, this, &TSetArmourForm::RecheckItems);
}

void TSetArmourForm::BindEdits() {
  // What the user changes marks the suit modified; the form's own filling
  // of its controls does not.
  // The status line is no part of the suit: no file holds it.
  using setarmour::ui::TPart;
  for (const auto& [edit, part] : {std::pair{Edit1, TPart::Edit1}, std::pair{Edit3, TPart::Edit3},
                                   std::pair{Edit4, TPart::Edit4}}) {
    connect(edit, &QLineEdit::textEdited, this, [this, part = part] { SuitEdited(part); });
  }
  connect(Edit2, &QLineEdit::textChanged, this, &TSetArmourForm::UpdateStatusTip);
  connect(SG1, &QTableWidget::itemChanged, this, [this] { SuitEdited(TPart::SG1); });
  for (const auto& [box, part] :
       {std::pair{CheckBox1, TPart::CheckBox1}, std::pair{CheckBox2, TPart::CheckBox2}}) {
    connect(box, &QCheckBox::toggled, this, [this, part = part] { SuitEdited(part); });
  }
  for (const auto& [memo, part] : {std::pair{Memo1, TPart::Memo1}, std::pair{Memo2, TPart::Memo2},
                                   std::pair{Memo3, TPart::Memo3}, std::pair{Memo4, TPart::Memo4},
                                   std::pair{Memo5, TPart::Memo5}}) {
    connect(memo, &TMemo::Edited, this, [this, part = part] { SuitEdited(part); });
  }
  connect(Memo6, &TMemo::Edited, this, &TSetArmourForm::PreviewEdited);
  setarmour::ui::OnSessionEnd(*this, [this](TSessionEnd& session) { EndSession(session); });

  // The boxes take dropped text and would type a dropped file's name; the
  // memos pass dropped files on to the window themselves.
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4}) {
    edit->installEventFilter(this);
  }
}

void TSetArmourForm::BindButtons() {
  connect(SpeedButton2, &QToolButton::clicked, this, &TSetArmourForm::SpeedButton2Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &TSetArmourForm::SpeedButton1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TSetArmourForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TSetArmourForm::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TSetArmourForm::BitBtn3Click);
  connect(ListView1, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { findings_display_->Activate(item); });
}

void TSetArmourForm::BindShortcuts() {
  struct TCommand {
    QAbstractButton* button;
    QKeySequence keys;
    const char* tip;
    void (TSetArmourForm::*handler)();
  };
  const std::array<TCommand, 5> commands = {{
      {SpeedButton2, QKeySequence(Qt::CTRL | Qt::Key_N), "New suit",
       &TSetArmourForm::SpeedButton2Click},
      {SpeedButton1, QKeySequence(Qt::CTRL | Qt::Key_O), "Open a saved script",
       &TSetArmourForm::SpeedButton1Click},
      {BitBtn3, QKeySequence(Qt::CTRL | Qt::Key_S), "Save the previewed script",
       &TSetArmourForm::BitBtn3Click},
      {BitBtn2, QKeySequence(Qt::Key_F9), "Generate the script", &TSetArmourForm::BitBtn2Click},
      {BitBtn1, QKeySequence(Qt::CTRL | Qt::Key_Q), "Close the window",
       &TSetArmourForm::BitBtn1Click},
  }};
  // Window-wide, so that they work from any control; none of them is a key
  // the memos, boxes or the grid use.
  for (const TCommand& command : commands) {
    auto* shortcut = new QShortcut(command.keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, command.handler);
    command.button->setToolTip(QStringLiteral("%1 (%2)").arg(
        QLatin1String(command.tip), command.keys.toString(QKeySequence::NativeText)));
  }
  auto* help = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, &TSetArmourForm::ShowShortcuts);
  // Ctrl+PgDn and Ctrl+PgUp show the next and the previous page, round
  // the ends; the keyboard in a page goes to the first control of the
  // page shown.
  for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, step = step] {
      const int count = PageControl1->count();
      const int page = (PageControl1->currentIndex() + step + count) % count;
      QWidget* focus = QApplication::focusWidget();
      const bool in_page = focus && PageControl1->currentWidget() &&
                           PageControl1->currentWidget()->isAncestorOf(focus);
      PageControl1->setCurrentIndex(page);
      if (!in_page) return;
      // The page's controls follow the tab bar in the keyboard's order.
      QWidget* shown = PageControl1->currentWidget();
      QWidget* tabs = PageControl1->tabBar();
      for (QWidget* w = tabs->nextInFocusChain(); w != tabs; w = w->nextInFocusChain()) {
        if (shown->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
            w->isEnabled()) {
          w->setFocus(Qt::TabFocusReason);
          return;
        }
      }
    });
  }
}

// Qt delivers enter, move and drop separately, so all three handlers ask file_drop_ the same way
// and ignore what it does not take. Drops on the four boxes are looked at earlier, in eventFilter.
void TSetArmourForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!file_drop_.Take(event)) event->ignore();
}

void TSetArmourForm::dragMoveEvent(QDragMoveEvent* event) {
  if (!file_drop_.Take(event)) event->ignore();
}

void TSetArmourForm::dropEvent(QDropEvent* event) {
  if (!file_drop_.Take(event)) event->ignore();
}

// Returning true keeps the event from the watched control. BindEvents installs this filter on the
// six memos and the four line edits, and the cast tells the two kinds apart.
bool TSetArmourForm::eventFilter(QObject* watched, QEvent* event) {
  if (qobject_cast<TMemo*>(watched)) {
    // The memos take their own drops; only their paste key is looked at.
    return input_refusal_->RefusePaste(watched, event) || QWidget::eventFilter(watched, event);
  }
  // The order matters: an event the file drop takes ends here, and the paste check is not asked.
  // Dropped text that file_drop_ does not take goes on to the box, which inserts it itself.
  return file_drop_.Take(event) || input_refusal_->RefusePaste(watched, event) ||
         QWidget::eventFilter(watched, event);
}
