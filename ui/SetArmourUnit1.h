#pragma once

// The main window: its controls hold the suit, its buttons run the
// commands. Each command reads the controls into a SuitState, runs the
// engine on it and writes the result back. Server checks of the suit are
// shown beside it: a red corner and a tooltip on each cell with a finding.

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "ui/FormDialogs.h"

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace setarmour {
struct Finding;
struct SuitState;
// As suitfile/SuitFile.h declares it; the compiler checks that both agree.
using WriteCall = long (*)(int fd, const void* data, unsigned long size);
}

namespace setarmour::ui {
class TMemo;
class TStringGrid;
}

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
  // has chosen: "Invalid Filename" when no such file exists, the error box
  // when it cannot be read, otherwise the suit in the controls with an
  // empty preview. The button, a file named at start-up and a dropped file
  // all open through here.
  void OpenFile(const QString& name);
  // Opens the file named first after the program in `arguments`, if any.
  void OpenStartupFile(const QStringList& arguments);

  // The system call saving writes with, so that tests can make it fail;
  // nullptr is the real one.
  void UseWriteCall(setarmour::WriteCall write_call);

  QFrame* Panel1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QWidget* TabSheet4 = nullptr;
  QWidget* TabSheet5 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  setarmour::ui::TStringGrid* SG1 = nullptr;
  setarmour::ui::TMemo* Memo1 = nullptr;
  setarmour::ui::TMemo* Memo2 = nullptr;
  setarmour::ui::TMemo* Memo3 = nullptr;
  setarmour::ui::TMemo* Memo4 = nullptr;
  setarmour::ui::TMemo* Memo5 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  setarmour::ui::TMemo* Memo6 = nullptr;
  setarmour::ui::TFileDialogSettings OD1;
  setarmour::ui::TFileDialogSettings SD1;

 public slots:
  void FormCreate();
  void SpeedButton2Click();
  void SpeedButton1Click();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void SG1DrawCell(QPainter* Canvas, int ACol, int ARow, const QRect& Rect);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanel();
  void BuildPages();
  void BindEvents();
  void BindShortcuts();
  void NewSuitCommand();
  void ShowStatus(const QString& text);
  // Shows `suit` in the controls with the server's findings on it.
  void ShowChecked(const setarmour::SuitState& suit);
  void ShowFindings(std::vector<setarmour::Finding> findings);
  // Checks the one-line boxes and the item rows again after an edit; the
  // memos keep the findings of the last command, as checking them is not
  // cheap.
  void RecheckItems();
  // The suit name, category, subsection and item rows, without the memos.
  [[nodiscard]] std::optional<setarmour::SuitState> ReadItems() const;
  // Takes a dragged or dropped file wherever it lands on the window;
  // returns false for anything else, which the control under it handles.
  bool TakeFileDrag(QEvent* event);

  std::unique_ptr<setarmour::ui::TQtDialogs> own_dialogs_;
  setarmour::ui::TFormDialogs* dialogs_ = nullptr;
  setarmour::WriteCall write_call_ = nullptr;
  std::vector<setarmour::Finding> findings_;
  // Set while the form fills its own controls, whose change signals then
  // start no check.
  bool filling_ = false;
};

// The program's main window, as the application creates it.
extern TSetArmourForm* SetArmourForm;
