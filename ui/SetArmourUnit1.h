#pragma once

// The main window: its controls hold the suit, its buttons run the
// commands. Each command reads the controls into a SuitState, runs the
// engine on it and writes the result back. Server checks of the suit are
// shown beside it: a red corner and a tooltip on each cell with a finding.
// The caption marks changes not yet saved, and no command drops them
// without asking.

#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "InputRefusal.h"
#include "SuitMapping.h"
#include "files/SuitFile.h"
#include "findings/FindingsDisplay.h"
#include "findings/MemoFindingsCache.h"
#include "formfiles/FileDrop.h"
#include "formfiles/StoredRows.h"
#include "formfiles/WindowFiles.h"
#include "formfiles/WindowPlace.h"
#include "unsaved/SessionEnd.h"
#include "unsaved/UnsavedWork.h"

class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QSettings;
class QTabWidget;
class QTreeWidget;
class QToolButton;

namespace setarmour {
struct CheckContext;
struct Finding;
struct SuitState;
}  // namespace setarmour

namespace setarmour::ui {
class TClientFolder;
class TMemo;
class TPiecesView;
struct TSaveChoice;
class TScriptFolder;
class TStringGrid;
}  // namespace setarmour::ui

namespace setarmour::ui {

// The form's controls, named as the window's designer named them; the
// names of those holding the suit are also the keys of the compiler-info
// block that saved scripts carry. The form holds them privately.
struct TFormControls {
  QFrame* Panel1 = nullptr;                   // top panel
  QToolButton* SpeedButton2 = nullptr;        // New suit
  QToolButton* SpeedButton1 = nullptr;        // Open a saved script
  QLabel* Label1 = nullptr;                   // "Suit Name :"
  QLineEdit* Edit1 = nullptr;                 // suit name
  QPushButton* BitBtn1 = nullptr;             // Close
  QTabWidget* PageControl1 = nullptr;         // the six pages
  QWidget* TabSheet1 = nullptr;               // suit contents
  QWidget* TabSheet2 = nullptr;               // @Equip, @Unequip
  QWidget* TabSheet3 = nullptr;               // set effects
  QWidget* TabSheet4 = nullptr;               // other item triggers
  QWidget* TabSheet5 = nullptr;               // generate and preview
  QWidget* TabSheet6 = nullptr;               // findings
  QCheckBox* CheckBox1 = nullptr;             // preface item names
  setarmour::ui::TStringGrid* SG1 = nullptr;  // item grid
  setarmour::ui::TMemo* Memo1 = nullptr;      // ON=@Equip
  setarmour::ui::TMemo* Memo2 = nullptr;      // ON=@Unequip
  setarmour::ui::TMemo* Memo3 = nullptr;      // wearing full set
  setarmour::ui::TMemo* Memo4 = nullptr;      // not wearing full set
  setarmour::ui::TMemo* Memo5 = nullptr;      // other item triggers
  QCheckBox* CheckBox2 = nullptr;             // consume carried items
  QPushButton* BitBtn2 = nullptr;             // Generate Script
  QLineEdit* Edit2 = nullptr;                 // status line
  QLineEdit* Edit3 = nullptr;                 // category
  QLineEdit* Edit4 = nullptr;                 // subsection
  QPushButton* BitBtn3 = nullptr;             // Save Previewed Script
  setarmour::ui::TMemo* Memo6 = nullptr;      // preview
  QTreeWidget* ListView1 = nullptr;           // the server's findings
  setarmour::ui::TFileDialogSettings OD1;     // open dialog
  setarmour::ui::TFileDialogSettings SD1;     // save dialog
};

}  // namespace setarmour::ui

class TSetArmourForm : public QWidget, private setarmour::ui::TFormControls {
  Q_OBJECT
 public:
  explicit TSetArmourForm(QWidget* parent = nullptr);
  ~TSetArmourForm() override;

  // Replaces the real dialogs and message boxes; `dialogs` must outlive the
  // form or be replaced again.
  void UseDialogs(setarmour::ui::TFormDialogs& dialogs);

  // The suit the controls hold, or nothing when a control holds a
  // character no script file can hold (the status line then says which).
  [[nodiscard]] std::optional<setarmour::SuitState> ReadControls();
  // Shows `suit` in the controls.
  void WriteControls(const setarmour::SuitState& suit);
  // The preview's bytes as Save writes them, or nothing when it holds a
  // character that Windows-1252 cannot (the status line says which).
  [[nodiscard]] std::optional<std::string> ReadPreview();

  // Opens the saved script `name` as the open button does once its dialog
  // has chosen, asking first when the suit has changes not yet saved:
  // "Invalid Filename" when no such file exists, the error box when it is
  // no regular file, holds more than kMaxInputBytes or cannot be read,
  // otherwise the suit in the controls with an empty preview. A file named
  // at start-up and a dropped file open through here.
  void OpenFile(const QString& name);
  // As OpenFile, for a file system path taken as it is, bytes that are no
  // valid text in the system's encoding included.
  void OpenPath(const std::string& path);
  // Opens the file named first after the program in `arguments`, the
  // program's arguments as bytes, if any.
  void OpenStartupFile(const std::vector<std::string>& arguments);

  // The session is ending: asks as closing does when the suit has changes
  // not yet saved. False keeps the window (Cancel, or a save that did not
  // write); after Discard the close that follows asks nothing more.
  bool MayEndSession();

  // What the session manager lets the window do as the session ends.
  using TSessionEnd = setarmour::ui::TSessionEnd;
  // The session manager's hook. Does nothing when no unsaved work would be
  // lost or the session does not let the window ask; otherwise asks as
  // MayEndSession does, then releases the session, and cancels the end
  // when the answer keeps the window.
  void EndSession(TSessionEnd& session);

  // The system call saving writes with, so that tests can make it fail;
  // nullptr is the real one.
  void UseWriteCall(setarmour::WriteCall write_call);

  // Restores the window's size, position and maximised state from
  // `settings`, and stores them there each time the window closes. Until
  // this is called the window remembers nothing. `settings` must outlive
  // the form.
  void RememberPlaceIn(QSettings& settings);
  // Keeps the last folder and the recent files in `settings`, which the
  // file dialogs and the open button's menu then use. Until this is called
  // the window remembers no files. `settings` must outlive the form.
  void RememberFilesIn(QSettings& settings);
  // Opens the game client's folder that `settings` names, else the first
  // of the usual places that holds the client's files, and keeps the one
  // the user chooses there. Until this is called, or UseClientFolder, the
  // window knows no client files and shows and checks as without them.
  // `settings` must outlive the form.
  void RememberClientIn(QSettings& settings);
  // Opens the game client's files in `folder` for the checks and the
  // pieces view; an empty name closes them.
  void UseClientFolder(const QString& folder);
  // The pieces of the suit in the client's art, a window of its own made
  // when first asked for (F7 shows it).
  [[nodiscard]] setarmour::ui::TPiecesView* PiecesView();

  // The controls, for tests and tools that drive the window as a user
  // does; only the form itself builds and changes them.
  [[nodiscard]] const setarmour::ui::TFormControls& Controls() const { return *this; }

 public slots:
  void FormCreate();         // window created: new suit
  void SpeedButton2Click();  // new suit
  void SpeedButton1Click();  // open
  void BitBtn1Click();       // close the window
  void BitBtn2Click();       // Generate
  void BitBtn3Click();       // save the preview
  void SG1DrawCell(QPainter* Canvas, int ACol, int ARow, const QRect& Rect);
  void ShowShortcuts();  // Ctrl+F1: the list of every keyboard shortcut
  void ShowAbout();      // the About box, which may reset the settings

 protected:
  // Closing asks first when the suit has changes not yet saved.
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanel();
  // The page control and its six pages, one function a page.
  void BuildPages();
  void BuildSuitPage();
  void BuildEquipPage();
  void BuildSetPage();
  void BuildTriggersPage();
  void BuildGeneratePage();
  void BuildFindingsPage();
  void SetTabOrder();
  // The suit mapping, the findings display and the input refusal, built
  // over the controls once the pages hold them.
  void BuildHelpers();
  // Places the controls for the window's size (FormGrowth.h).
  void LayOut();
  // Names, guards, checks, edits and buttons bound, one function each.
  void BindEvents();
  void NameControls();
  void BindGuards();
  void BindChecks();
  void BindEdits();
  void BindButtons();
  void BindShortcuts();
  // The help from the shard and the server while designing (FormShard.cpp).
  void BindShardHelp();
  // "Put on the Shard", its menu and key (shard/FormPlacement.cpp).
  void BindPlacement();
  void NewSuitCommand();
  // Opens `path` without asking; OpenPath calls it once the suit may be
  // set aside.
  void LoadFile(const std::string& path);
  // A file of the recent files' menu: a folder by now is told as "is a
  // folder"; anything else opens as OpenFile opens it.
  void OpenRecentFile(const QString& name);
  // Generate; false when the controls could not be read or the suit has
  // no items, and then the preview stays as it was.
  bool GenerateCommand();
  // Save; true only when the file was written.
  bool SaveCommand();
  // Writes the preview as `choice` says, once Save's questions are
  // answered; true only when the file was written.
  bool WriteSave(const setarmour::ui::TSaveChoice& choice);
  // Whether `command` may replace the suit or close the window: at once
  // when nothing would be lost (a cell being typed in is stored first and
  // counts as a change), otherwise as the user answers Save (true once
  // the file written holds the suit), Discard (true) or Cancel (false).
  bool MaySetSuitAside(setarmour::ui::TSetAside command);
  // The user changed a control of the suit: the mark shows whether
  // anything now differs from the last open or save.
  void SuitEdited(setarmour::ui::TPart part);
  // The preview changed by the user.
  void PreviewEdited();
  // Shows the unsaved mark (the title's "*") when the unsaved work says
  // something differs from the last open or save.
  void ShowMark();
  // The error box for a command `what` names ("open the file") that ran
  // out of memory; each command catches it and leaves the suit as it was.
  void ShowOutOfMemory(const QString& what);
  // Shows an opened suit with the fields its file stores for each item
  // row; the memos of `suit` are freed as they show. If memory runs out
  // half-way, shows the earlier suit again and throws on.
  void ShowOpened(setarmour::SuitState& suit, std::vector<std::size_t> stored_fields);
  void ShowStatus(const QString& text);
  // The status box's tooltip: its line when wider than the box, then the
  // number of server findings and the script folder in use.
  void UpdateStatusTip();
  // Shows `suit` in the controls with the server's findings on it.
  void ShowChecked(const setarmour::SuitState& suit);
  void ShowFindings(std::vector<setarmour::Finding> findings);
  // What the checks know: the shard's names and the opened file's stored
  // rows.
  [[nodiscard]] setarmour::CheckContext CheckingContext() const;
  // The findings of `suit`, just read from the controls with its memos:
  // CheckSuit's, the memos checked again only when they, the suit name,
  // the BaseIDs or the shard's names changed since the last such check.
  [[nodiscard]] std::vector<setarmour::Finding> CheckReadSuit(setarmour::SuitState& suit);
  // Generate's suit read from the controls with its script and status,
  // and its findings; false, the status line telling why, when a control
  // holds what no script file can.
  bool ReadGeneratedAndChecked(std::optional<setarmour::SuitState>& suit,
                               std::vector<setarmour::Finding>& findings);
  // Forgets what the opened file stores for item row `row`, or for every
  // row when `row` is 0; a status line showing that row's fault then
  // shows the next stored row's fault, if any.
  void ForgetStoredRows(std::size_t row);
  // Checks the one-line boxes and the item rows again after an edit; the
  // memos keep the findings of the last command, as checking them is not
  // cheap.
  void RecheckItems();
  // The pieces view and its shortcut; the checks again when the client
  // folder changes (FormClient.cpp).
  void BindClient();
  // The pieces view shows the grid's item rows.
  void ShowPieces();
  // Item row `row`'s Colour from the client's hues, in the colour picker;
  // nothing without the client's hues.
  void ChooseColour(int row);
  // The graphic an ID cell shows: its number, or that of the shard's
  // definition it names; -1 for none.
  [[nodiscard]] long long PieceGraphic(const QString& id) const;

  // Where the About box says the settings are kept.
  [[nodiscard]] QString SettingsPlace() const;

  std::unique_ptr<setarmour::ui::TQtDialogs> own_dialogs_;
  // The help button beside Close: the shortcuts' list and the About box.
  QToolButton* help_button_ = nullptr;
  // The user's settings, once RememberFilesIn gave them.
  QSettings* settings_ = nullptr;
  setarmour::ui::TFormDialogs* dialogs_ = nullptr;
  setarmour::WriteCall write_call_ = nullptr;
  // What would be lost and what to ask first.
  setarmour::ui::TUnsavedWork work_;
  // Shows the unsaved mark once typing in a memo pauses (SuitEdited).
  QTimer settle_timer_;
  // The item rows as the file last opened stores them, for the checks.
  setarmour::ui::TStoredRows stored_rows_;
  // The file last opened or saved, the title naming it, where the file
  // dialogs start, and the open button's recent files; choosing one opens
  // it through OpenRecentFile.
  setarmour::ui::TWindowFiles files_{*this, [this](const QString& name) { OpenRecentFile(name); }};
  // The shard's names of the file last opened or saved, for the checks.
  setarmour::ui::TScriptFolder* script_folder_ = nullptr;
  // The game client's files, for the checks and the pieces view, and the
  // settings that keep its folder.
  setarmour::ui::TClientFolder* client_folder_ = nullptr;
  std::unique_ptr<setarmour::ui::TPiecesView> pieces_;
  QSettings* client_settings_ = nullptr;
  // The labels over the right-hand memos of pages 2 and 3, which move with
  // their memo as the window grows.
  QLabel* unequip_label_ = nullptr;
  QLabel* not_full_label_ = nullptr;
  // The window's size, position and maximised state across runs.
  setarmour::ui::TWindowPlace place_{*this};
  // Which control holds which field of the suit.
  std::unique_ptr<setarmour::ui::TSuitMapping> mapping_;
  // The server's findings, on the controls and on their page.
  std::unique_ptr<setarmour::ui::TFindingsDisplay> findings_display_;
  // The memo findings of the suit last checked whole, for the next check
  // of the same memos.
  setarmour::ui::TMemoFindingsCache memo_findings_;
  // Refused characters and pastes, shown where the user types.
  std::unique_ptr<setarmour::ui::TInputRefusal> input_refusal_;
  // A file dropped anywhere on the window opens through OpenPath.
  setarmour::ui::TFileDrop file_drop_{*this, [this](const std::string& path) { OpenPath(path); }};
};
