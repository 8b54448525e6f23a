#pragma once

// The main window: its controls hold the suit, its buttons run the
// commands. Each command reads the controls into a SuitState, runs the
// engine on it and writes the result back. Server checks of the suit are
// shown beside it: a red corner and a tooltip on each cell with a finding.
// The caption marks changes not yet saved, and no command drops them
// without asking.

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
class TMemo;
class TScriptFolder;
class TStringGrid;
}  // namespace setarmour::ui

class TSetArmourForm : public QWidget {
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
  // The session manager's hook: nothing while no unsaved work would be
  // lost or the session lets no one ask; otherwise MayEndSession, then the
  // session released, and cancelled when the answer keeps the window.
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

  // The controls, named as the window's designer named them; the names of
  // those holding the suit are also the keys of the compiler-info block
  // that saved scripts carry.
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

 public slots:
  void FormCreate();         // window created: new suit
  void SpeedButton2Click();  // new suit
  void SpeedButton1Click();  // open
  void BitBtn1Click();       // close the window
  void BitBtn2Click();       // Generate
  void BitBtn3Click();       // save the preview
  void SG1DrawCell(QPainter* Canvas, int ACol, int ARow, const QRect& Rect);
  void ShowShortcuts();  // F1: the list of every keyboard shortcut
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
  void BuildPages();
  // Places the controls for the window's size (FormGrowth.h).
  void LayOut();
  void BindEvents();
  void BindShortcuts();
  void NewSuitCommand();
  // Opens `path` without asking: OpenPath once the suit may be set aside.
  void LoadFile(const std::string& path);
  // Generate; false when the controls could not be read or the suit has
  // no items, the preview then as it was.
  bool GenerateCommand();
  // Save; true only when the file was written.
  bool SaveCommand();
  // The engine's warning for the overwrite question when the file at
  // `path` holds the same set as `preview` with other full-set or
  // not-full-set lines; empty otherwise.
  [[nodiscard]] std::string LiveSetWarningFor(const std::string& path,
                                              const std::string& preview) const;
  // Whether `command` may replace the suit or close the window: at once
  // when nothing would be lost (a cell being typed in is stored first and
  // counts as a change), otherwise as the user answers Save (true once
  // the file written holds the suit), Discard (true) or Cancel (false).
  bool MaySetSuitAside(setarmour::ui::TSetAside command);
  // A control of the suit changed by the user: the mark follows whether
  // anything now differs from the last open or save.
  void SuitEdited(setarmour::ui::TPart part);
  // The preview changed by the user.
  void PreviewEdited();
  // The unsaved mark as the unsaved work tells it.
  void ShowMark();
  // The error box for a command `what` names ("open the file") that ran
  // out of memory; each command catches it and leaves the suit as it was.
  void ShowOutOfMemory(const QString& what);
  // Shows an opened suit with the fields its file stores for each item
  // row; should memory run out half-way, shows the suit of before again
  // and passes the failure on.
  void ShowOpened(const setarmour::SuitState& suit, std::vector<std::size_t> stored_fields);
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
  // Forgets what the opened file stores for item row `row`, or for every
  // row when `row` is 0; a status line telling it then tells the next
  // stored row's fault, if any.
  void ForgetStoredRows(std::size_t row);
  // Checks the one-line boxes and the item rows again after an edit; the
  // memos keep the findings of the last command, as checking them is not
  // cheap.
  void RecheckItems();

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
  // The item rows as the file last opened stores them, for the checks.
  setarmour::ui::TStoredRows stored_rows_;
  // The file last opened or saved, the title naming it, where the file
  // dialogs start, and the open button's recent files, whose choice opens
  // as OpenFile opens.
  setarmour::ui::TWindowFiles files_{*this, [this](const QString& name) { OpenFile(name); }};
  // The shard's names of the file last opened or saved, for the checks.
  setarmour::ui::TScriptFolder* script_folder_ = nullptr;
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
  // Refused characters and pastes, told where the user types.
  std::unique_ptr<setarmour::ui::TInputRefusal> input_refusal_;
  // A file dropped anywhere on the window opens as OpenPath opens it.
  setarmour::ui::TFileDrop file_drop_{*this, [this](const std::string& path) { OpenPath(path); }};
};
