#include "SetArmourUnit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>

#include <array>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "FormGrowth.h"
#include "checks/SuitCheck.h"
#include "files/SuitFile.h"
#include "findings/LiveFindings.h"
#include "fit/TextFit.h"
#include "fit/TipWrap.h"
#include "fit/WindowFit.h"
#include "formfiles/ScriptFolder.h"
#include "generator/Generator.h"
#include "grid/GridPainting.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "pieces/ClientFolderSetting.h"
#include "pieces/PiecesView.h"
#include "suit/SuitState.h"
#include "suit/SuitView.h"
#include "text/ControlText.h"
#include "text/Cp1252.h"
#include "text/FileNames.h"
#include "text/LongText.h"
#include "text/TextGuard.h"
#include "unsaved/SaveQuestions.h"

// Outside any namespace, as Qt's resource initialisation requires; the
// pictures live in a static library that nothing else references.
static void InitPictures() { Q_INIT_RESOURCE(setarmour); }

using setarmour::SuitState;

namespace {

// The window as screen readers see it: a frame, as every main window.
QAccessibleInterface* FormAccessible(const QString& key, QObject* object) {
  if (key != QLatin1String(TSetArmourForm::staticMetaObject.className())) return nullptr;
  auto* form = qobject_cast<QWidget*>(object);
  return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

// Frees the memos' lines of `suit`.
void ForgetMemos(SuitState& suit) {
  for (setarmour::LineList* memo :
       {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5}) {
    setarmour::LineList().swap(*memo);
  }
}

}  // namespace

TSetArmourForm::TSetArmourForm(QWidget* parent)
    : QWidget(parent),
      own_dialogs_(std::make_unique<setarmour::ui::TQtDialogs>()),
      dialogs_(own_dialogs_.get()),
      script_folder_(new setarmour::ui::TScriptFolder(this)),
      client_folder_(new setarmour::ui::TClientFolder(this)) {
  InitPictures();
  static const bool accessible = [] {
    QAccessible::installFactory(&FormAccessible);
    return true;
  }();
  Q_UNUSED(accessible);
  setObjectName(QStringLiteral("SetArmourForm"));
  settle_timer_.setSingleShot(true);
  settle_timer_.setInterval(300);
  connect(&settle_timer_, &QTimer::timeout, this, &TSetArmourForm::ShowMark);
  files_.ShowTitle();
  setWindowIcon(QIcon(QStringLiteral(":/setarmour/images/setarmour.png")));
  setAcceptDrops(true);
  setFont(setarmour::ui::WindowFont());
  move(9, 124);
  resize(setarmour::ui::design::kDesignSize);

  OD1 = {QStringLiteral("Choose the Generated Set Armour Edit"),
         QStringLiteral("Script Files (*.scp);;All Files (*.*)"),
         setarmour::ui::DefaultScriptFolder(),
         {}};
  // The extension as the open dialog's and the engine's: a Windows save
  // dialog compares a typed one with it letter for letter.
  SD1 = {QStringLiteral("Choose Where to Save the Script"),
         QStringLiteral("Script Files (*.scp);;All Files (*.*)"),
         setarmour::ui::DefaultScriptFolder(),
         {}};

  BuildPanel();
  BuildPages();
  BuildHelpers();
  BindShardHelp();
  BindEvents();
  BindShortcuts();
  BindClient();
  files_.BindRecentMenu(*Panel1, *SpeedButton1);
  setarmour::ui::KeepTextsFitted(*this);
  setarmour::ui::WrapToolTips(*this);
  FormCreate();
}

void TSetArmourForm::BuildHelpers() {
  mapping_ = std::make_unique<setarmour::ui::TSuitMapping>(
      setarmour::ui::TSuitControls{Edit1,
                                   Edit3,
                                   Edit4,
                                   Edit2,
                                   CheckBox1,
                                   CheckBox2,
                                   SG1,
                                   {Memo1, Memo2, Memo3, Memo4, Memo5},
                                   Memo6},
      work_);
  findings_display_ = std::make_unique<setarmour::ui::TFindingsDisplay>(
      setarmour::ui::TFindingsControls{this,
                                       Edit1,
                                       Edit3,
                                       Edit4,
                                       SG1,
                                       {Memo1, Memo2, Memo3, Memo4, Memo5},
                                       PageControl1,
                                       ListView1});
  input_refusal_ = std::make_unique<setarmour::ui::TInputRefusal>(
      [this](const QString& text) { ShowStatus(text); }, *SG1,
      [this] { ShowOutOfMemory(QStringLiteral("paste")); });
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

void TSetArmourForm::UseDialogs(setarmour::ui::TFormDialogs& dialogs) { dialogs_ = &dialogs; }

void TSetArmourForm::UseWriteCall(setarmour::WriteCall write_call) { write_call_ = write_call; }

void TSetArmourForm::RememberPlaceIn(QSettings& settings) { place_.RememberIn(settings); }

void TSetArmourForm::RememberFilesIn(QSettings& settings) {
  settings_ = &settings;
  files_.UseSettings(settings);
}

QString TSetArmourForm::SettingsPlace() const {
  if (!settings_) return QStringLiteral("nowhere: this window keeps no settings");
  const QString place = QDir::toNativeSeparators(settings_->fileName());
  return settings_->format() == QSettings::NativeFormat && place.startsWith(QLatin1Char('\\'))
             ? QStringLiteral("the registry, %1").arg(place.mid(1))
             : place;
}

void TSetArmourForm::ShowShortcuts() { dialogs_->ShowShortcuts(this); }

void TSetArmourForm::ShowAbout() {
  if (!dialogs_->ShowAbout(this, SettingsPlace()) || !settings_) return;
  // Back to a first start: no recent files, no last folder, and the
  // window's place not kept.
  settings_->clear();
  settings_->sync();
  place_.Forget();
  ShowStatus(
      QStringLiteral("Settings reset: the recent files, the last folder and the "
                     "window's place are forgotten"));
}

void TSetArmourForm::NewSuitCommand() {
  try {
    SuitState suit;
    setarmour::NewSuit(suit);
    std::vector<std::size_t> no_rows;
    stored_rows_.Swap(no_rows);
    ShowChecked(suit);
    // The grid's undo steps belong to the suit set aside.
    SG1->ForgetEdits();
    work_.NewSuit(mapping_->PartPrints());
    files_.ClearFile();
    ShowMark();
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(QStringLiteral("start a new suit"));
  }
}

void TSetArmourForm::ShowOutOfMemory(const QString& what) {
  dialogs_->ShowError(this,
                      QStringLiteral("Not enough memory to %1. The suit is as it was.").arg(what));
}

void TSetArmourForm::ShowOpened(SuitState& suit, std::vector<std::size_t> stored_fields) {
  // The suit shown so far, to show again should memory run out half-way.
  std::optional<SuitState> before =
      mapping_->Read(setarmour::ui::TSuitParts::kWithMemosAndPreview).suit;
  stored_rows_.Swap(stored_fields);
  try {
    // Checked first, so that each memo's lines go once the memo shows them.
    const setarmour::CheckContext context = CheckingContext();
    std::shared_ptr<const void> keep = script_folder_->KeepNames();
    std::vector<setarmour::Finding> findings = setarmour::CheckSuit(suit, context);
    if (mapping_->WriteFreeingMemos(suit)) {
      // The memos hold the lines checked: a Generate of them reuses their
      // findings.
      memo_findings_.Keep(suit, context,
                          setarmour::ui::VersionsOf({Memo1, Memo2, Memo3, Memo4, Memo5}),
                          std::move(keep), findings);
    } else {
      memo_findings_.Forget();
    }
    ShowFindings(std::move(findings));
  } catch (const std::bad_alloc&) {
    stored_rows_.Swap(stored_fields);
    if (before) ShowChecked(*before);
    throw;
  }
}

void TSetArmourForm::FormCreate() {
  NewSuitCommand();
  PageControl1->setCurrentIndex(0);
  Edit1->setFocus();
}

void TSetArmourForm::SpeedButton2Click() {
  if (MaySetSuitAside(setarmour::ui::TSetAside::NewSuit)) NewSuitCommand();
}

void TSetArmourForm::SpeedButton1Click() {
  if (!MaySetSuitAside(setarmour::ui::TSetAside::Open)) return;
  files_.PrepareOpenDialog(OD1);
  const QString name = dialogs_->ChooseOpenFile(this, OD1);
  if (!name.isEmpty()) LoadFile(setarmour::ui::EngineFileName(name));
}

void TSetArmourForm::OpenStartupFile(const std::vector<std::string>& arguments) {
  if (arguments.size() > 1) OpenPath(arguments[1]);
}

void TSetArmourForm::OpenFile(const QString& name) {
  OpenPath(setarmour::ui::EngineFileName(name));
}

void TSetArmourForm::OpenRecentFile(const QString& name) {
  // A recent file that is a folder now is told for what it is.
  if (QFileInfo(name).isDir()) {
    dialogs_->ShowError(
        this, setarmour::ui::FileErrorText(
                  QStringLiteral("Cannot open file"),
                  setarmour::FileError{setarmour::ui::EngineFileName(name), "is a folder"}));
    return;
  }
  OpenFile(name);
}

void TSetArmourForm::OpenPath(const std::string& path) {
  if (MaySetSuitAside(setarmour::ui::TSetAside::Open)) LoadFile(path);
}

void TSetArmourForm::LoadFile(const std::string& path) {
  try {
    if (!setarmour::FileExists(path)) {
      // The design's words; the details name the file.
      dialogs_->ShowMessage(
          this, QStringLiteral("Invalid Filename"),
          QStringLiteral("No such file: %1")
              .arg(setarmour::ui::ShownFileName(setarmour::ui::EngineFileName(
                  QFileInfo(setarmour::ui::DecodedFileName(path)).absoluteFilePath()))));
      return;
    }
    // The unsaved work learns the file's bytes: a Generate that gives them
    // back changes nothing.
    setarmour::ui::TPrint script;
    setarmour::OpenResult opened =
        setarmour::OpenSuitFile(path, setarmour::InputKind::kRegularFile,
                                [&script](std::string_view bytes) { script.Add(bytes); });
    if (opened.error) {
      dialogs_->ShowError(
          this, setarmour::ui::FileErrorText(QStringLiteral("Cannot open file"), *opened.error));
      return;
    }
    const bool holds_suit = opened.holds_suit;
    SuitState& suit = opened.suit;
    ShowOpened(suit, std::move(opened.stored_fields));
    SG1->ForgetEdits();
    // The suit's contents first, so that clicks meant for the grid do not
    // land in a memo.
    PageControl1->setCurrentIndex(0);
    // An opened suit starts with an empty preview: saving that as it is
    // would replace a script with nothing, so Save asks first.
    work_.Opened(mapping_->PartPrints(), script, holds_suit, setarmour::CountItems(suit.SG1) > 0);
    ShowMark();
    files_.SetFile(path);
    script_folder_->Follow(path);
    // What the file itself lost comes first: the long values show on
    // their boxes.
    if (!holds_suit) {
      ShowStatus(setarmour::ui::TUnsavedWork::NoSuitStatus());
      dialogs_->ShowMessage(
          this, setarmour::ui::TUnsavedWork::NoSuitMessage(setarmour::ui::ShownFileName(path)), {});
    } else if (const QString stored = stored_rows_.Status(); !stored.isEmpty()) {
      ShowStatus(stored);
    } else if (const QString status = setarmour::ui::LongValuesStatus(suit); !status.isEmpty()) {
      ShowStatus(status);
    }
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(QStringLiteral("open the file"));
  }
}

void TSetArmourForm::BitBtn1Click() { close(); }

void TSetArmourForm::closeEvent(QCloseEvent* event) {
  if (MaySetSuitAside(setarmour::ui::TSetAside::Close)) {
    place_.Store();
    event->accept();
  } else {
    event->ignore();
  }
}

std::optional<SuitState> TSetArmourForm::ReadControls() {
  SG1->CommitEdit();
  setarmour::ui::TReadSuit read = mapping_->Read(setarmour::ui::TSuitParts::kWithMemosAndPreview);
  if (!read.suit) ShowStatus(setarmour::ui::RefusalMessage(read.refused, {}));
  return std::move(read.suit);
}

void TSetArmourForm::WriteControls(const SuitState& suit) { mapping_->Write(suit); }

std::optional<std::string> TSetArmourForm::ReadPreview() {
  setarmour::ui::TReadPreview read = mapping_->ReadPreview();
  if (!read.bytes) ShowStatus(setarmour::ui::RefusalMessage(read.refused, {}));
  return std::move(read.bytes);
}

void TSetArmourForm::BitBtn2Click() { GenerateCommand(); }

bool TSetArmourForm::GenerateCommand() {
  try {
    SG1->CommitEdit();
    std::optional<SuitState> suit;
    std::vector<setarmour::Finding> findings;
    if (!ReadGeneratedAndChecked(suit, findings)) return false;
    const bool generated = suit->Edit2 == setarmour::kDoneStatus;
    // Generate changes only the preview and the status line; the other
    // controls already hold the suit, and refilling long memos is not cheap.
    // Without items it leaves the preview as it was, which was not read.
    // The status line says that Ctrl+Z brings back hand edits Generate
    // replaced.
    bool edits_replaced = false;
    if (generated) {
      const bool hand_edited = work_.PreviewHandEdited();
      // Checked: the memos' copies go before the preview is filled.
      ForgetMemos(*suit);
      edits_replaced = mapping_->WritePreview(*suit) && hand_edited;
      // Printed from the bytes the preview keeps, or from its lines as the
      // same bytes in pieces.
      work_.Generated(mapping_->PartPrint(setarmour::ui::TPart::Memo6));
      ShowMark();
    } else {
      ShowStatus(setarmour::ui::DecodeCp1252(suit->Edit2));
    }
    ShowFindings(std::move(findings));
    if (generated) {
      QString status = findings_display_->DoneStatus();
      if (edits_replaced) {
        status += QStringLiteral(". ") + setarmour::ui::TUnsavedWork::UndoGenerateStatus();
      }
      ShowStatus(status);
    }
    return generated;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(QStringLiteral("generate the script"));
    return false;
  }
}

bool TSetArmourForm::ReadGeneratedAndChecked(std::optional<SuitState>& suit,
                                             std::vector<setarmour::Finding>& findings) {
  const setarmour::CheckContext context = CheckingContext();
  const setarmour::ui::TMemoVersions versions =
      setarmour::ui::VersionsOf({Memo1, Memo2, Memo3, Memo4, Memo5});
  // Without the preview, which Generate replaces.
  setarmour::ui::TReadSuit read = mapping_->Read(setarmour::ui::TSuitParts::kItems);
  if (read.suit && memo_findings_.Knows(*read.suit, context, versions)) {
    // The memos' findings are known: a memo that keeps the script's bytes
    // is written from them, never cut into lines.
    if (!mapping_->ReadUnkeptMemos(*read.suit, read.refused)) read.suit.reset();
  } else if (read.suit) {
    read = mapping_->Read(setarmour::ui::TSuitParts::kWithMemos);
  }
  if (!read.suit) {
    ShowStatus(setarmour::ui::RefusalMessage(read.refused, {}));
    return false;
  }
  suit = std::move(read.suit);
  if (!memo_findings_.Knows(*suit, context, versions)) {
    setarmour::Generate(*suit);
    findings = memo_findings_.Check(*suit, context, versions, script_folder_->KeepNames());
    return true;
  }
  findings = memo_findings_.CheckKnowingMemos(*suit, context);
  if (setarmour::CountItems(suit->SG1) == 0) {
    suit->Edit2 = setarmour::kNoItemsStatus;
    return true;
  }
  setarmour::SuitView view = setarmour::ViewOf(*suit);
  const std::array<const setarmour::ui::TMemo*, 5> memos = {Memo1, Memo2, Memo3, Memo4, Memo5};
  for (std::size_t i = 0; i < memos.size(); ++i) {
    const std::string* bytes = memos[i]->Bytes();
    if (bytes == nullptr) continue;
    // Kept bytes break only at CR LF; written whole when the last line
    // ends with one too.
    const bool crlf = bytes->empty() || bytes->ends_with("\r\n");
    view.memos[i] = setarmour::MemoView({setarmour::LineSpan{*bytes, crlf}});
  }
  suit->Memo6 = setarmour::GenerateScript(view);
  suit->Edit2 = setarmour::kDoneStatus;
  return true;
}

void TSetArmourForm::BitBtn3Click() { SaveCommand(); }

void TSetArmourForm::SG1DrawCell(QPainter* Canvas, int ACol, int ARow, const QRect& Rect) {
  setarmour::ui::PaintItemCell(Canvas, *SG1, ACol, ARow, Rect);
}

bool TSetArmourForm::SaveCommand() {
  try {
    // A cell still being typed in makes the preview older than the suit.
    SG1->CommitEdit();
    setarmour::ui::TSaveQuestions questions(
        *dialogs_, this,
        {[this] { return GenerateCommand(); }, [this] { return ReadPreview(); },
         [this] {
           files_.PrepareSaveDialog(SD1, Edit1->text());
           return dialogs_->ChooseSaveFile(this, SD1);
         },
         [this](const QString& chosen) { return files_.EngineNameOf(chosen); },
         [this](const std::string& path) { return files_.ChangedOnDisk(path); },
         [this] { return setarmour::ui::StopsQuestion(findings_display_->Findings()); }});
    const std::optional<setarmour::ui::TSaveChoice> choice =
        questions.Ask(work_, mapping_->PreviewEmpty());
    return choice && WriteSave(*choice);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(QStringLiteral("save the script"));
    return false;
  }
}

bool TSetArmourForm::WriteSave(const setarmour::ui::TSaveChoice& choice) {
  std::vector<setarmour::FileError> notes;
  if (const std::optional<setarmour::FileError> error =
          setarmour::SaveScriptFile(choice.path, choice.preview, write_call_, &notes)) {
    dialogs_->ShowError(this,
                        setarmour::ui::FileErrorText(QStringLiteral("Cannot create file"), *error));
    return false;
  }
  // The file now holds the preview: the opened file's stored rows are
  // gone with it.
  if (!stored_rows_.Fields().empty()) {
    ForgetStoredRows(0);
    RecheckItems();
  }
  // A preview as Generate made it from the suit as it is stores that suit;
  // only another one is read to tell.
  const bool generated = !work_.PreviewStale() && !work_.PreviewHandEdited();
  const std::optional<setarmour::ui::TPrint> print = setarmour::ui::PreviewPrintOf(choice.preview);
  work_.Saved(print ? *print : mapping_->PartPrint(setarmour::ui::TPart::Memo6),
              generated || mapping_->PreviewStoresSuit(choice.preview));
  ShowMark();
  if (work_.SuitLeftOut()) {
    ShowStatus(setarmour::ui::TUnsavedWork::SuitLeftOutStatus());
  } else if (!notes.empty()) {
    // Saved; the status line names a file that an earlier save, ended
    // before it finished, left beside it.
    ShowStatus(setarmour::ui::FileErrorText(QStringLiteral("Saved, but left"), notes.front()));
  } else if (const QString saved =
                 setarmour::ui::SavedWithStopsStatus(findings_display_->Findings());
             !saved.isEmpty()) {
    // Work in progress saves without a question, but never silently.
    ShowStatus(saved);
  } else {
    // Where it went, the whole path in the status box's tooltip when
    // wider than the box.
    ShowStatus(
        QStringLiteral("Saved as %1")
            .arg(setarmour::ui::ShownFileName(setarmour::ui::EngineFileName(
                QFileInfo(setarmour::ui::DecodedFileName(choice.path)).absoluteFilePath()))));
  }
  files_.SetFile(choice.path);
  script_folder_->Follow(choice.path);
  return true;
}

void TSetArmourForm::ShowStatus(const QString& text) {
  setarmour::ui::SetUntoldText(*Edit2, text);
  Edit2->setCursorPosition(0);
}

void TSetArmourForm::UpdateStatusTip() {
  const QString tip = findings_display_->StatusTip(*Edit2, script_folder_->Note());
  if (Edit2->toolTip() != tip) Edit2->setToolTip(tip);
  // The Findings page's tab counts them too.
  const int page = PageControl1->indexOf(TabSheet6);
  const QString tab = setarmour::ui::FindingsTabText(findings_display_->Findings().size());
  if (page >= 0 && PageControl1->tabText(page) != tab) PageControl1->setTabText(page, tab);
}

setarmour::CheckContext TSetArmourForm::CheckingContext() const {
  setarmour::CheckContext context = script_folder_->Context();
  context.stored_fields = stored_rows_.Fields();
  context.client = client_folder_->Facts();
  return context;
}

std::vector<setarmour::Finding> TSetArmourForm::CheckReadSuit(SuitState& suit) {
  return memo_findings_.Check(suit, CheckingContext(),
                              setarmour::ui::VersionsOf({Memo1, Memo2, Memo3, Memo4, Memo5}),
                              script_folder_->KeepNames());
}

void TSetArmourForm::ForgetStoredRows(std::size_t row) {
  if (const std::optional<QString> status = stored_rows_.Forget(row, Edit2->text())) {
    ShowStatus(*status);
  }
}

void TSetArmourForm::ShowChecked(const SuitState& suit) {
  WriteControls(suit);
  ShowFindings(setarmour::CheckSuit(suit, CheckingContext()));
}

void TSetArmourForm::RecheckItems() {
  if (work_.Filling()) return;
  const std::optional<SuitState> items = mapping_->Read(setarmour::ui::TSuitParts::kItems).suit;
  if (!items) return;
  const setarmour::ui::TUnsavedWork::TFilling filling(work_);
  findings_display_->ShowKeepingMemos(setarmour::CheckSuit(*items, CheckingContext()));
  UpdateStatusTip();
  ShowPieces();
}

void TSetArmourForm::ShowFindings(std::vector<setarmour::Finding> findings) {
  const setarmour::ui::TUnsavedWork::TFilling filling(work_);
  findings_display_->Show(std::move(findings));
  UpdateStatusTip();
  ShowPieces();
}
