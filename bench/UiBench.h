#pragma once

// What the window's benchmarks share: dialogs that answer as a user who
// opens and saves the benchmark's files, the event loop emptied, and a
// shown window.

#include <QApplication>
#include <QString>

#include <array>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ui/FormDialogs.h"
#include "ui/SetArmourUnit1.h"
#include "ui/memo/Memo.h"

namespace setarmour::bench {

// The open dialog answers with `open_file`, the save dialog with
// `save_file`; questions are answered Yes. A message or an error ends
// the program: a benchmark that meets one measures the wrong thing.
class TBenchDialogs final : public ui::TFormDialogs {
 public:
  QString open_file;
  QString save_file;
  QString ChooseOpenFile(QWidget*, const ui::TFileDialogSettings&) override { return open_file; }
  QString ChooseSaveFile(QWidget*, const ui::TFileDialogSettings&) override { return save_file; }
  void ShowMessage(QWidget*, const QString& text, const QString&) override { Unexpected(text); }
  void ShowShortcuts(QWidget*) override {}
  bool ShowAbout(QWidget*, const QString&) override { return false; }
  ui::TAnswer AskYesNoCancel(QWidget*, const QString&, const QString&) override {
    return ui::TAnswer::Yes;
  }
  void ShowError(QWidget*, const QString& text) override { Unexpected(text); }
  ui::TAnswer AskOverwriteLiveSet(QWidget*, const QString&, const QString&) override {
    return ui::TAnswer::Yes;
  }
  ui::TUnsavedAnswer AskUnsaved(QWidget*, const QString&) override {
    return ui::TUnsavedAnswer::Discard;
  }
  ui::TStaleAnswer AskStalePreview(QWidget*, const QString& text, ui::TStaleChoices) override {
    Unexpected(text);
    return ui::TStaleAnswer::Cancel;
  }

 private:
  static void Unexpected(const QString& text) {
    std::cerr << "setarmour_ui_bench: unexpected box: " << text.toStdString() << "\n";
    std::exit(2);
  }
};

// Runs what the event loop holds, so that work Qt defers (layout,
// highlighting, painting) counts with the step that causes it.
inline void Settle() { QCoreApplication::processEvents(); }

// A shown window whose open button opens `path`.
struct TWindow {
  TBenchDialogs dialogs;
  TSetArmourForm form;

  TWindow(const std::string& path, bool highlighted) {
    form.UseDialogs(dialogs);
    dialogs.open_file = QString::fromStdString(path);
    for (ui::TMemo* memo : Memos()) memo->SetHighlighted(highlighted);
    form.show();
    Settle();
  }

  [[nodiscard]] std::array<ui::TMemo*, 6> Memos() const {
    return {form.Controls().Memo1, form.Controls().Memo2, form.Controls().Memo3,
            form.Controls().Memo4, form.Controls().Memo5, form.Controls().Memo6};
  }
};

// Runs the memory case named by a `--memory-case=NAME` argument in this
// process and returns its exit status, or -1 when there is no such
// argument.
int RunMemoryCaseArgument(int argc, char** argv);

}  // namespace setarmour::bench
