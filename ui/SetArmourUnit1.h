#pragma once

// The main window: its controls hold the suit, its buttons run the
// commands. Each command reads the controls into a SuitState, runs the
// engine on it and writes the result back.

#include <QWidget>

#include <memory>
#include <optional>

#include "ui/FormDialogs.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace setarmour {
struct SuitState;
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

 private:
  void BuildPanel();
  void BuildPages();
  void BindEvents();
  void NewSuitCommand();
  void ShowStatus(const QString& text);

  std::unique_ptr<setarmour::ui::TQtDialogs> own_dialogs_;
  setarmour::ui::TFormDialogs* dialogs_ = nullptr;
};

// The program's main window, as the application creates it.
extern TSetArmourForm* SetArmourForm;
