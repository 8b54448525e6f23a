/*
 * Puts the suit's script into a shard's script folder and has it listed in the server's table.
 * PutOnShard finds the folder, fills the preview and makes a plan; Ask shows the plan in
 * TPlacementDialog, where the user may swap it for another; Write carries out the plan agreed on
 * and reports. The plan is what travels between these steps, and the question and the report both
 * draw on it. Files are written through Write alone, after the placement question and the save's
 * own questions have been answered.
 */
#include "shard/ShardPlacement.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "FormDialogs.h"
#include "checks/ServerTables.h"
#include "files/ScriptFiles.h"
#include "formfiles/FileHistory.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"

namespace setarmour::ui {

namespace {

const QString kFolderKey = QStringLiteral("shard/scriptFolder");
const QString kIndent = QStringLiteral("    ");

QString Bytes(const std::string& text) { return DecodeCp1252(text); }

QString Number(std::size_t number) { return QString::number(static_cast<qulonglong>(number)); }

// `path` named from `folder` with "/", or empty when it is outside it.
QString InsideFolder(const QString& folder, const QString& path) {
  // The canonical path has links and ".." resolved, so two spellings of one folder compare equal.
  // It is empty for a folder that does not exist, which ends in an empty result below.
  const QString top = QFileInfo(folder).canonicalFilePath();
  const QFileInfo file(path);
  // The parent folder is resolved and not the file, because the file may not exist yet and would
  // then have no canonical path.
  const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
  if (top.isEmpty() || parent.isEmpty()) return {};
  // With the folder /srv/scripts, a file a.scp in /srv/scripts/custom gives "custom/a.scp". One in
  // /srv/other gives "../other/a.scp", which the test below turns down. An absolute result means
  // that no relative path exists, as between two Windows drives.
  QString relative = QDir(top).relativeFilePath(parent + QLatin1Char('/') + file.fileName());
  if (relative.isEmpty() || relative.startsWith(QLatin1String("../")) ||
      relative == QLatin1String("..") || QDir::isAbsolutePath(relative)) {
    return {};
  }
  return relative;
}

}  // namespace

// Builds the question from the plan alone. The table's line and its number are used when the line
// is to be added or is there already; a refused plan has a reason instead and gets no advice on
// restarting, as nothing would be loaded.
QString PlacementQuestion(const ShardPlacement& plan) {
  QString text = QStringLiteral("The script is saved as\n") + kIndent + ShownFileName(plan.target) +
                 QLatin1Char('\n');
  if (plan.replaces) {
    text += QStringLiteral("replacing the file there (the next question asks first).\n");
  }
  text += QLatin1Char('\n');
  const QString tables = ShownFileName(plan.tables);
  switch (plan.entry.kind) {
    case TablesEntry::Kind::kAdd:
      // arg fills this literal before the script line is appended, so a percent sign in that line
      // stays as it is.
      text += QStringLiteral("Line %1 is added to %2:\n").arg(Number(plan.entry.number), tables) +
              kIndent + Bytes(plan.entry.line) + QStringLiteral("\n\n") + RestartAdvice(plan);
      break;
    case TablesEntry::Kind::kListed:
      text += QStringLiteral("%1 loads it already, at line %2, and is left as it is:\n")
                  .arg(tables, Number(plan.entry.number)) +
              kIndent + Bytes(plan.entry.line) + QStringLiteral("\n\n") + RestartAdvice(plan);
      break;
    case TablesEntry::Kind::kRefused:
      text += QStringLiteral("It cannot be put there: %1.\nChange the file, or cancel.")
                  .arg(Bytes(plan.entry.reason));
      break;
  }
  return text;
}

// There are three answers: a listed script whose file is replaced may be reached by a resync, a
// listed one whose file is new needs a restart, and so does one whose line is being added. The
// question and the report both use this text, so the advice is the same before and after the
// write.
QString RestartAdvice(const ShardPlacement& plan) {
  if (plan.entry.kind == TablesEntry::Kind::kListed && plan.replaces) {
    return QStringLiteral(
        "Where the server loaded the script when it started, its next resync (.resync in the "
        "game) reads the changed one; otherwise it loads it only when it starts again.");
  }
  if (plan.entry.kind == TablesEntry::Kind::kListed) {
    return QStringLiteral(
        "The server loads it only when it starts again: restart the server. Its resync "
        "(.resync) loads no file that is new in a folder spheretables.scp lists.");
  }
  return QStringLiteral(
      "The server loads it only when it starts again: restart the server. Its resync "
      "(.resync) sees spheretables.scp changed, but loads no file newly listed there.");
}

// Meant for a placement that went through. Whether a line was added is read from the result and
// not from the plan's kind, so the report tells what was done.
QString PlacedReport(const ShardPlacement& plan, const PlacementResult& result) {
  QString text = QStringLiteral("Saved the script as\n") + kIndent + ShownFileName(plan.target) +
                 QLatin1Char('\n');
  const QString tables = ShownFileName(plan.tables);
  if (result.tables_written) {
    text += QStringLiteral("and added line %1 to %2:\n").arg(Number(plan.entry.number), tables) +
            kIndent + Bytes(plan.entry.line) + QLatin1Char('\n');
  } else {
    text += QStringLiteral("%1 loads it already, at line %2:\n")
                .arg(tables, Number(plan.entry.number)) +
            kIndent + Bytes(plan.entry.line) + QLatin1Char('\n');
  }
  return text + QLatin1Char('\n') + RestartAdvice(plan);
}

TPlacementDialog::TPlacementDialog(ShardPlacement plan, TChoose choose, QWidget* parent)
    : QDialog(parent), plan_(std::move(plan)), choose_(std::move(choose)) {
  setWindowTitle(QStringLiteral("Put on the Shard"));
  text_ = new QLabel(this);
  // The text holds file names and script lines; as plain text a "<" in them is shown and not read
  // as markup.
  text_->setTextFormat(Qt::PlainText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  auto* buttons = new QDialogButtonBox(this);
  put_ = buttons->addButton(QStringLiteral("&Put on the Shard"), QDialogButtonBox::AcceptRole);
  change_ = buttons->addButton(QStringLiteral("C&hange the File..."), QDialogButtonBox::ActionRole);
  cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(put_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(change_, &QPushButton::clicked, this, &TPlacementDialog::Change);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  // Comes last, since Show sets the label and the state of the buttons made above.
  Show();
}

QString TPlacementDialog::Text() const { return text_->text(); }

// Brings text and buttons in line with plan_, and has to run after each change of it. For a
// refused plan the put button is off, and the default and the focus go to changing the file, so
// Enter leads to the way out.
void TPlacementDialog::Show() {
  text_->setText(PlacementQuestion(plan_));
  const bool can_put = plan_.entry.kind != TablesEntry::Kind::kRefused;
  put_->setEnabled(can_put);
  (can_put ? put_ : change_)->setDefault(true);
  (can_put ? put_ : change_)->setFocus();
}

void TPlacementDialog::Change() {
  // An empty answer keeps the present plan and text. It comes when no file was chosen, when the
  // file lies outside the folder, or when planning failed; PlanFor has told the user of the last
  // two.
  if (std::optional<ShardPlacement> next = choose_ ? choose_() : std::nullopt) {
    plan_ = std::move(*next);
    Show();
  }
}

TShardPlacement::TShardPlacement(QWidget& window, QWidget& panel, const QRect& place,
                                 TPlacementSteps steps)
    : QObject(&window), window_(window), steps_(std::move(steps)) {
  button_ = new QToolButton(&panel);
  button_->setText(QStringLiteral("Shard"));
  button_->setToolTip(QStringLiteral("The shard's commands: put the script on the shard"));
  button_->setAccessibleName(QStringLiteral("Shard"));
  // A click on the button leaves the focus in the control the user was working in.
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setPopupMode(QToolButton::InstantPopup);
  button_->setGeometry(place);
  auto* menu = new QMenu(button_);
  QAction* put = menu->addAction(QStringLiteral("&Put on the Shard..."));
  // Shown in the menu; the window's own shortcut below runs it.
  put->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  // Keeps the menu's action from answering the key in the whole window. Two window-wide holders of
  // one shortcut are ambiguous to Qt, and neither would then be triggered.
  put->setShortcutContext(Qt::WidgetShortcut);
  connect(put, &QAction::triggered, this, &TShardPlacement::PutOnShard);
  connect(menu->addAction(QStringLiteral("The Shard's &Script Folder...")), &QAction::triggered,
          this, &TShardPlacement::ChooseFolder);
  button_->setMenu(menu);
  button_->show();
  auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &window_);
  key->setContext(Qt::WindowShortcut);
  connect(key, &QShortcut::activated, this, &TShardPlacement::PutOnShard);
  // The two choosers and the question are held as functions so that the Use... methods can put
  // others in their place; these are the ones used by default.
  choose_folder_ = [this] {
    return QFileDialog::getExistingDirectory(
        &window_, QStringLiteral("The shard's script folder (with spheretables.scp)"),
        ChosenFolder());
  };
  choose_file_ = [this](const QString& folder, const QString& file) {
    // The overwrite questions of the save follow, with what the file holds.
    return QFileDialog::getSaveFileName(
        &window_, QStringLiteral("The script's file on the shard"), file.isEmpty() ? folder : file,
        QStringLiteral("Sphere Script (*.scp)"), nullptr, QFileDialog::DontConfirmOverwrite);
  };
  ask_ = [](TPlacementDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
}

// The settings win when there are any; folder_ stands in without them, so the choice then lasts as
// long as this object.
QString TShardPlacement::ChosenFolder() const {
  const QSettings* settings = steps_.settings ? steps_.settings() : nullptr;
  return settings != nullptr ? settings->value(kFolderKey).toString() : folder_;
}

void TShardPlacement::UseFolderChooser(std::function<QString()> choose) {
  choose_folder_ = std::move(choose);
}

void TShardPlacement::UseFileChooser(
    std::function<QString(const QString& folder, const QString& file)> choose) {
  choose_file_ = std::move(choose);
}

void TShardPlacement::UseQuestion(std::function<bool(TPlacementDialog& dialog)> ask) {
  ask_ = std::move(ask);
}

// Reached from the menu and from ScriptFolder. Cancelling or picking a folder without the server's
// table leaves the earlier choice untouched, in folder_ and in the settings.
void TShardPlacement::ChooseFolder() {
  const QString chosen = choose_folder_ ? choose_folder_() : QString();
  if (chosen.isEmpty()) return;
  if (!HoldsServerTable(EngineFileName(chosen))) {
    Dialogs().ShowError(
        &window_, QStringLiteral("\"%1\" holds no %2: choose the server's script folder, "
                                 "the one that lists the scripts it loads.")
                      .arg(ShownFileName(EngineFileName(chosen)),
                           QString::fromLatin1(kServerTablesName.data(),
                                               static_cast<qsizetype>(kServerTablesName.size()))));
    return;
  }
  // Set even when the settings keep the folder as well, because ScriptFolder reads folder_ to
  // learn whether a choice was made.
  folder_ = chosen;
  if (QSettings* settings = steps_.settings ? steps_.settings() : nullptr) {
    settings->setValue(kFolderKey, chosen);
  }
}

// Tries the folder that the open file belongs to, then the remembered one, then asks. A suit
// opened from one shard is thus put on that shard, even if another folder is remembered. Empty
// means that the user gave no usable folder.
std::string TShardPlacement::ScriptFolder() {
  if (const std::string file = steps_.file(); !file.empty()) {
    if (std::string folder = FindScriptFolder(file); !folder.empty()) return folder;
  }
  QString folder = ChosenFolder();
  // The remembered folder is tested again, as it may have been moved or have lost its table since
  // it was chosen.
  if (folder.isEmpty() || !HoldsServerTable(EngineFileName(folder))) {
    // Cleared so that, after a cancelled or turned down choice, it is still empty and the function
    // returns empty instead of the old folder.
    folder_.clear();
    ChooseFolder();
    folder = folder_;
  }
  return folder.isEmpty() ? std::string() : EngineFileName(folder);
}

// Turns a file the user picked into a plan. Each way to an empty result shows its error first, so
// callers need not tell the user again.
std::optional<ShardPlacement> TShardPlacement::PlanFor(const std::string& folder,
                                                       const QString& chosen) {
  const QString shown_folder = DecodedFileName(folder);
  QString relative = InsideFolder(shown_folder, chosen);
  if (relative.isEmpty()) {
    Dialogs().ShowError(&window_,
                        QStringLiteral("\"%1\" is outside the shard's script folder \"%2\": the "
                                       "script is put only inside it.")
                            .arg(QDir::toNativeSeparators(chosen), ShownFileName(folder)));
    return std::nullopt;
  }
  // The plan takes the name relative to the folder, not the full path the user picked.
  const std::string script = ScriptFileName(EngineFileName(relative));
  ShardPlacement plan = PlanShardPlacement(folder, script);
  if (plan.error) {
    Dialogs().ShowError(&window_, FileErrorText(QStringLiteral("Cannot open file"), *plan.error));
    return std::nullopt;
  }
  return plan;
}

std::optional<ShardPlacement> TShardPlacement::Ask(const std::string& folder, ShardPlacement plan) {
  // The lambda names the dialog that is being built here; it runs from the dialog's Change, when
  // the dialog exists. It reads the dialog's present plan, so after one change the file chooser
  // opens at the file chosen last.
  TPlacementDialog dialog(
      std::move(plan),
      [this, &folder, &dialog]() -> std::optional<ShardPlacement> {
        // Qt's dialogs take "/" on every system.
        const QString chosen =
            choose_file_
                ? choose_file_(QDir::fromNativeSeparators(DecodedFileName(folder)),
                               QDir::fromNativeSeparators(DecodedFileName(dialog.Plan().target)))
                : QString();
        if (chosen.isEmpty()) return std::nullopt;
        return PlanFor(folder, chosen);
      },
      &window_);
  // The kind is tested as well as the answer, because a question set by UseQuestion can say yes to
  // a refused plan, where the dialog's own button is off.
  if (!ask_ || !ask_(dialog) || dialog.Plan().entry.kind == TablesEntry::Kind::kRefused) {
    return std::nullopt;
  }
  // The dialog's plan and not the one passed in, as the user may have changed the file.
  return dialog.Plan();
}

void TShardPlacement::PutOnShard() {
  const std::string folder = ScriptFolder();
  // The folder is settled before the preview is filled, so a user who gives no folder is spared
  // that step; a preview that cannot be filled ends the command.
  if (folder.empty() || !steps_.fill_preview()) return;
  // The file worked on where it is in the shard, otherwise a file of the
  // suit's name in custom/, the folder the pack keeps for the shard's own
  // scripts, where it has one.
  const QString shown_folder = DecodedFileName(folder);
  const std::string worked_on = steps_.file();
  // Stays empty when no file is open or when the open one lies outside this folder, and a name is
  // then made below.
  QString file =
      worked_on.empty() ? QString() : InsideFolder(shown_folder, DecodedFileName(worked_on));
  if (file.isEmpty()) {
    const QString name = SuggestedFileName(steps_.suit_name());
    // A suit whose suggested name is a.scp goes to custom/a.scp where that folder exists, and
    // otherwise to a.scp at the top of the script folder.
    const bool custom = QFileInfo(shown_folder + QStringLiteral("/custom")).isDir();
    file = custom ? QStringLiteral("custom/") + name : name;
  }
  ShardPlacement plan = PlanShardPlacement(folder, EngineFileName(file));
  if (plan.error) {
    Dialogs().ShowError(&window_, FileErrorText(QStringLiteral("Cannot open file"), *plan.error));
    return;
  }
  // The save step asks for its path through this function, where the ordinary save would take a
  // file name. An empty path means the user cancelled.
  const std::optional<TSaveChoice> choice = steps_.ask([&]() -> QString {
    std::optional<ShardPlacement> chosen = Ask(folder, std::move(plan));
    if (!chosen) return {};
    // The plan was moved into Ask, so the accepted one must be put back: the path returned here
    // and the Write below both rest on it.
    plan = std::move(*chosen);
    return DecodedFileName(plan.target);
  });
  if (choice) Write(plan, *choice);
}

// There are three outcomes. A script error means nothing was saved, and the function ends before
// steps_.saved. A table error means the script is saved but not listed. Otherwise both are in
// order and the report is shown.
void TShardPlacement::Write(const ShardPlacement& plan, const TSaveChoice& choice) {
  // The namespace is spelled out because the method of the same name would hide the function that
  // does the writing.
  const PlacementResult result = setarmour::PutOnShard(
      plan, choice.preview, steps_.write_call ? steps_.write_call() : nullptr);
  if (result.script_error) {
    // The table changed or could not be read again: nothing was tried.
    const QString what = result.script_error->path == plan.tables
                             ? QStringLiteral("Nothing is written:")
                             : QStringLiteral("Cannot create file");
    Dialogs().ShowError(&window_, FileErrorText(what, *result.script_error));
    return;
  }
  TSaveChoice saved = choice;
  // The choice is passed on with the plan's target as its path, so what is recorded as saved is
  // the file written.
  saved.path = plan.target;
  // Called before the table's error is looked at, since the script is on disk whether or not its
  // line was added.
  steps_.saved(saved);
  if (result.tables_error) {
    // The message gives the line that belongs in the [RESOURCES] section, so the user can add it
    // by hand.
    Dialogs().ShowError(
        &window_,
        QStringLiteral("The script was saved as \"%1\", but its line was not added to the "
                       "server's list.\n\n%2\n\n%3 is as it was: the server does not load the "
                       "script until its [RESOURCES] section has this line:\n%4%5")
            .arg(ShownFileName(plan.target),
                 FileErrorText(QStringLiteral("Cannot create file"), *result.tables_error),
                 ShownFileName(plan.tables), kIndent, Bytes(plan.entry.line)));
    steps_.status(QStringLiteral("The script is saved, but spheretables.scp does not list it"));
    return;
  }
  Dialogs().ShowMessage(&window_, PlacedReport(plan, result), {});
  // Follows RestartAdvice: a new line or a new file needs a restart, while a listed file that was
  // replaced may be read by a resync. With no line added and replaces true, the second text is
  // shown.
  steps_.status(result.tables_written || !plan.replaces
                    ? QStringLiteral("Put on the shard: restart the server to load it (its "
                                     "resync does not)")
                    : QStringLiteral("Put on the shard: a resync reads it where the server "
                                     "loaded it at its start, otherwise a restart"));
}

}  // namespace setarmour::ui
