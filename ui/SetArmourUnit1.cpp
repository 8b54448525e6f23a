#include "SetArmourUnit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QSessionManager>
#include <QSettings>
#include <QTabWidget>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "generator/Generator.h"
#include "generator/SuitCheck.h"
#include "suit/SuitState.h"
#include "suitfile/SuitFile.h"
#include "text/ControlText.h"
#include "grid/GridPainting.h"
#include "grid/StringGrid.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"
#include "memo/Memo.h"
#include "ScriptFolder.h"
#include "fit/TextFit.h"
#include "text/TextGuard.h"
#include "fit/TipWrap.h"
#include "fit/WindowFit.h"

// Outside any namespace, as Qt's resource initialisation requires; the
// pictures live in a static library that nothing else references.
static void InitPictures() { Q_INIT_RESOURCE(setarmour); }

namespace {

using setarmour::SuitState;

QString FileErrorText(const QString& what, const setarmour::FileError& error) {
  return QStringLiteral("%1 \"%2\". %3")
      .arg(what, setarmour::ui::ShownFileName(error.path),
           setarmour::ui::ReasonText(error.reason));
}

// The settings key of the window's size, position and maximised state.
QString PlaceKey() { return QStringLiteral("window/geometry"); }

// Where the file dialogs start: on Windows the shard's script folder where
// it exists, otherwise the home folder.
QString ScriptsFolder() {
#ifdef Q_OS_WIN
  const QString sphere = QStringLiteral("c:\\sphere\\scripts");
  if (QDir(sphere).exists()) return sphere;
#endif
  return QDir::homePath();
}

// The title leads with the suit's name, as desktop windows lead with their
// document's; "[*]" shows where Qt marks a suit with changes not yet saved.
QString WindowTitle(const QString& suit_name) {
  const QString tool =
      QStringLiteral("SetArmour - writes set armour scripts for Sphere shards");
  QString name = suit_name.trimmed();
  if (name.isEmpty()) return QStringLiteral("[*]") + tool;
  // Qt shows "[*][*]" as a literal "[*]".
  name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return name + QStringLiteral("[*] - ") + tool;
}

}  // namespace

TSetArmourForm::TSetArmourForm(QWidget* parent)
    : QWidget(parent),
      own_dialogs_(std::make_unique<setarmour::ui::TQtDialogs>()),
      dialogs_(own_dialogs_.get()),
      script_folder_(new setarmour::ui::TScriptFolder(this)) {
  InitPictures();
  setObjectName(QStringLiteral("SetArmourForm"));
  setWindowTitle(WindowTitle({}));
  setWindowIcon(QIcon(QStringLiteral(":/setarmour/images/setarmour.png")));
  setAcceptDrops(true);
  setFont(setarmour::ui::WindowFont());
  move(9, 124);
  resize(746, 299);

  OD1 = {QStringLiteral("Choose the Generated Set Armour Edit"),
         QStringLiteral("Script Files (*.scp);;All Files (*.*)"),
         ScriptsFolder()};
  SD1 = {QStringLiteral("Choose Where to Save the Script"),
         QStringLiteral("Script Files (*.Scp);;All Files (*.*)"),
         ScriptsFolder()};

  BuildPanel();
  connect(Edit1, &QLineEdit::textChanged, this,
          [this](const QString& name) { setWindowTitle(WindowTitle(name)); });
  BuildPages();
  BindEvents();
  BindShortcuts();
  setarmour::ui::KeepTextsFitted(*this);
  setarmour::ui::WrapToolTips(*this);
  FormCreate();
}

TSetArmourForm::~TSetArmourForm() {
  // QWidget deletes the controls after this part of the window is gone,
  // and an open cell editor still stores its cell then: none of their
  // signals may reach this part's slots any more.
  for (QObject* control : findChildren<QObject*>()) {
    QObject::disconnect(control, nullptr, this, nullptr);
  }
  QObject::disconnect(qApp, nullptr, this, nullptr);
}

void TSetArmourForm::UseDialogs(setarmour::ui::TFormDialogs& dialogs) {
  dialogs_ = &dialogs;
}

void TSetArmourForm::UseWriteCall(setarmour::WriteCall write_call) {
  write_call_ = write_call;
}

void TSetArmourForm::RememberPlaceIn(QSettings& settings) {
  place_settings_ = &settings;
  const QByteArray place = settings.value(PlaceKey()).toByteArray();
  // A place stored by no window of ours, or none stored, leaves the design's.
  if (!place.isEmpty()) restoreGeometry(place);
}

void TSetArmourForm::NewSuitCommand() {
  try {
    SuitState suit;
    setarmour::NewSuit(suit);
    stored_fields_.clear();
    ShowChecked(suit);
    MarkSaved();
    preview_stale_ = false;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(QStringLiteral("start a new suit"));
  }
}

void TSetArmourForm::ShowOutOfMemory(const QString& what) {
  dialogs_->ShowError(
      this, QStringLiteral("Not enough memory to %1. The suit is as it was.")
                .arg(what));
}

void TSetArmourForm::ShowOpened(const SuitState& suit,
                                std::vector<std::size_t> stored_fields) {
  // The suit shown so far, to show again should memory run out half-way.
  std::optional<SuitState> before = ReadSuit(true, nullptr);
  stored_fields_.swap(stored_fields);
  try {
    ShowChecked(suit);
  } catch (const std::bad_alloc&) {
    stored_fields_.swap(stored_fields);
    if (before) ShowChecked(*before);
    throw;
  }
}

void TSetArmourForm::MarkSaved() {
  setWindowModified(false);
  discard_on_close_ = false;
}

void TSetArmourForm::SuitEdited() {
  if (filling_) return;
  setWindowModified(true);
  preview_stale_ = true;
  discard_on_close_ = false;
}

void TSetArmourForm::PreviewEdited() {
  if (filling_) return;
  setWindowModified(true);
  discard_on_close_ = false;
}

bool TSetArmourForm::MaySetSuitAside(const QString& before) {
  // A cell being typed in belongs to the suit as much as a stored one.
  SG1->CommitEdit();
  if (!isWindowModified()) return true;
  switch (dialogs_->AskUnsaved(
      this, QStringLiteral("The suit has changes that are not saved.\n"
                           "Save the previewed script before %1?")
                .arg(before))) {
    case setarmour::ui::TUnsavedAnswer::Save:
      return SaveCommand();
    case setarmour::ui::TUnsavedAnswer::Discard:
      return true;
    case setarmour::ui::TUnsavedAnswer::Cancel:
      return false;
  }
  return false;
}

void TSetArmourForm::FormCreate() {
  NewSuitCommand();
  PageControl1->setCurrentIndex(0);
  Edit1->setFocus();
}

void TSetArmourForm::SpeedButton2Click() {
  if (MaySetSuitAside(QStringLiteral("starting a new suit"))) NewSuitCommand();
}

void TSetArmourForm::SpeedButton1Click() {
  if (!MaySetSuitAside(QStringLiteral("opening another script"))) return;
  const QString name = dialogs_->ChooseOpenFile(this, OD1);
  if (!name.isEmpty()) LoadFile(setarmour::ui::EngineFileName(name));
}

void TSetArmourForm::OpenStartupFile(
    const std::vector<std::string>& arguments) {
  if (arguments.size() > 1) OpenPath(arguments[1]);
}

void TSetArmourForm::OpenFile(const QString& name) {
  OpenPath(setarmour::ui::EngineFileName(name));
}

void TSetArmourForm::OpenPath(const std::string& path) {
  if (MaySetSuitAside(QStringLiteral("opening another script"))) LoadFile(path);
}

void TSetArmourForm::LoadFile(const std::string& path) {
  try {
    if (!setarmour::FileExists(path)) {
      dialogs_->ShowMessage(this, QStringLiteral("Invalid Filename"));
      return;
    }
    setarmour::OpenResult opened = setarmour::OpenSuitFile(path);
    if (opened.error) {
      dialogs_->ShowError(this, FileErrorText(QStringLiteral("Cannot open file"),
                                              *opened.error));
      return;
    }
    ShowOpened(opened.suit, std::move(opened.stored_fields));
    // The suit's contents first, so that clicks meant for the grid do not
    // land in a memo.
    PageControl1->setCurrentIndex(0);
    // What the file itself lost comes first: the long values show on
    // their boxes.
    if (const QString stored = StoredRowsStatus(); !stored.isEmpty()) {
      ShowStatus(stored);
    } else if (const QString status = LongValuesStatus(opened.suit);
               !status.isEmpty()) {
      ShowStatus(status);
    }
    MarkSaved();
    // An opened suit starts with an empty preview: saving that as it is
    // would replace a script with nothing, so Save asks first.
    preview_stale_ = setarmour::CountItems(opened.suit.SG1) > 0;
    script_folder_->Follow(path);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(QStringLiteral("open the file"));
  }
}

void TSetArmourForm::BitBtn1Click() { close(); }

void TSetArmourForm::closeEvent(QCloseEvent* event) {
  if (discard_on_close_ || MaySetSuitAside(QStringLiteral("closing"))) {
    if (place_settings_) place_settings_->setValue(PlaceKey(), saveGeometry());
    event->accept();
  } else {
    event->ignore();
  }
}

void TSetArmourForm::CommitSessionData(QSessionManager& manager) {
  if (!isWindowModified() || !manager.allowsInteraction()) return;
  const bool may_end = MayEndSession();
  manager.release();
  if (!may_end) manager.cancel();
}

bool TSetArmourForm::MayEndSession() {
  SG1->CommitEdit();
  if (!isWindowModified()) return true;
  // Asked outside MaySetSuitAside, which cannot tell Discard from a save.
  switch (dialogs_->AskUnsaved(
      this, QStringLiteral("The suit has changes that are not saved.\n"
                           "Save the previewed script before the session "
                           "ends?"))) {
    case setarmour::ui::TUnsavedAnswer::Save:
      return SaveCommand();
    case setarmour::ui::TUnsavedAnswer::Discard:
      discard_on_close_ = true;
      return true;
    case setarmour::ui::TUnsavedAnswer::Cancel:
      return false;
  }
  return false;
}

void TSetArmourForm::BitBtn2Click() { GenerateCommand(); }

bool TSetArmourForm::GenerateCommand() {
  try {
    SG1->CommitEdit();
    // Without the preview, which Generate replaces.
    QString refused;
    std::optional<SuitState> suit = ReadSuit(true, &refused, false);
    if (!suit) {
      ShowStatus(setarmour::ui::RefusalMessage(refused, {}));
      return false;
    }
    const bool generated = setarmour::Generate(*suit);
    // Generate changes only the preview and the status line; the other
    // controls already hold the suit, and refilling long memos is not cheap.
    // Without items it leaves the preview as it was, which was not read.
    if (generated) {
      if (WritePreview(*suit)) setWindowModified(true);
      preview_stale_ = false;
    } else {
      ShowStatus(setarmour::ui::DecodeCp1252(suit->Edit2));
    }
    ShowFindings(setarmour::CheckSuit(*suit, CheckingContext()));
    if (generated) ShowStatus(DoneStatus());
    return generated;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(QStringLiteral("generate the script"));
    return false;
  }
}

void TSetArmourForm::BitBtn3Click() { SaveCommand(); }

void TSetArmourForm::SG1DrawCell(QPainter* Canvas, int ACol, int ARow,
                                 const QRect& Rect) {
  setarmour::ui::PaintItemCell(Canvas, *SG1, ACol, ARow, Rect);
}

bool TSetArmourForm::SaveCommand() {
  try {
    // A cell still being typed in makes the preview older than the suit.
    SG1->CommitEdit();
    if (preview_stale_) {
      const bool empty = Memo6->LineCount() == 0 ||
                         (Memo6->LineCount() == 1 && Memo6->Line(0).isEmpty());
      switch (dialogs_->AskStalePreview(
          this,
          empty ? QStringLiteral("The preview is empty.\nGenerate fills it "
                                 "from the suit and then saves it; or save "
                                 "the empty preview as it is.")
                : QStringLiteral("The preview is older than the suit: it was "
                                 "not generated from the suit as it is now.\n"
                                 "Generate replaces the preview, hand edits "
                                 "included, and then saves it; or save the "
                                 "preview as it is."))) {
        case setarmour::ui::TStaleAnswer::Generate:
          if (!GenerateCommand()) return false;
          break;
        case setarmour::ui::TStaleAnswer::SaveAsItIs:
          break;
        case setarmour::ui::TStaleAnswer::Cancel:
          return false;
      }
    }
    // Save writes the preview only.
    const std::optional<std::string> preview = ReadPreview();
    if (!preview) return false;
    const QString chosen = dialogs_->ChooseSaveFile(this, SD1);
    if (chosen.isEmpty()) return false;
    const std::string path =
        setarmour::ScriptFileName(setarmour::ui::EngineFileName(chosen));
    // A pipe or device would block the save or never hold the script, and
    // a name Windows maps elsewhere would write another file: refused
    // before anything is asked.
    if (const std::optional<setarmour::FileError> refusal =
            setarmour::RefusedSaveTarget(path)) {
      dialogs_->ShowError(this, FileErrorText(QStringLiteral("Cannot create file"),
                                              *refusal));
      return false;
    }
    if (setarmour::FileExists(path)) {
      // The full path, its controls escaped as every shown name.
      const QString full = setarmour::ui::ShownFileName(setarmour::ui::EngineFileName(
          QFileInfo(setarmour::ui::DecodedFileName(path)).absoluteFilePath()));
      const setarmour::ui::TAnswer answer = dialogs_->AskYesNoCancel(
          this, QStringLiteral("Please Confirm"),
          QStringLiteral("Overwrite file") + full + QStringLiteral(" ?"));
      if (answer != setarmour::ui::TAnswer::Yes) return false;
    }
    if (const std::optional<setarmour::FileError> error =
            setarmour::WriteFileAtomically(path, *preview, write_call_)) {
      dialogs_->ShowError(this, FileErrorText(QStringLiteral("Cannot create file"),
                                              *error));
      return false;
    }
    MarkSaved();
    // The file now holds the preview: the opened file's stored rows are
    // gone with it.
    if (!stored_fields_.empty()) {
      ForgetStoredRows(0);
      RecheckItems();
    }
    script_folder_->Follow(path);
    return true;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(QStringLiteral("save the script"));
    return false;
  }
}
