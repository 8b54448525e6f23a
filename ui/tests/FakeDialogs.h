#pragma once

// The window's dialogs and boxes answered by a fake that records what each
// showed, for tests with a window or without one.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "checks/ShardIndex.h"

namespace setarmour::ui {

// Answers the window's dialogs as a test scripts them and records what
// was shown.
class TFakeDialogs final : public TFormDialogs {
 public:
  QString open_file;
  QString save_file;
  TAnswer answer = TAnswer::Yes;
  TUnsavedAnswer unsaved = TUnsavedAnswer::Discard;
  TStaleAnswer stale = TStaleAnswer::SaveAsItIs;
  QStringList shown;
  // The details of each message shown, empty for none.
  QStringList details;
  // What the About box answers: whether to reset the settings.
  bool reset_settings = false;

  // The settings each file dialog last opened with.
  TFileDialogSettings open_settings;
  TFileDialogSettings save_settings;

  QString ChooseOpenFile(QWidget*, const TFileDialogSettings& s) override {
    shown << QStringLiteral("open: ") + s.Title;
    open_settings = s;
    return open_file;
  }
  QString ChooseSaveFile(QWidget*, const TFileDialogSettings& s) override {
    shown << QStringLiteral("save: ") + s.Title;
    save_settings = s;
    return save_file;
  }
  void ShowMessage(QWidget*, const QString& text, const QString& detail) override {
    shown << QStringLiteral("message: ") + text;
    details << detail;
  }
  void ShowShortcuts(QWidget*) override { shown << QStringLiteral("shortcuts"); }
  bool ShowAbout(QWidget*, const QString& settings_place) override {
    shown << QStringLiteral("about: ") + settings_place;
    return reset_settings;
  }
  TAnswer AskYesNoCancel(QWidget*, const QString& caption, const QString& text) override {
    shown << QStringLiteral("ask: ") + caption + QStringLiteral(" | ") + text;
    return answer;
  }
  void ShowError(QWidget*, const QString& text) override {
    shown << QStringLiteral("error: ") + text;
  }
  // Yes as `answer` says; No cancels there too.
  TAnswer AskOverwriteLiveSet(QWidget*, const QString& caption, const QString& text) override {
    shown << QStringLiteral("live: ") + caption + QStringLiteral(" | ") + text;
    return answer == TAnswer::Yes ? answer : TAnswer::Cancel;
  }
  TUnsavedAnswer AskUnsaved(QWidget*, const QString& text) override {
    shown << QStringLiteral("unsaved: ") + text;
    return unsaved;
  }
  // "stale" offers Save As It Is; "generate" offers Generate or Cancel
  // only, so that a scripted SaveAsItIs cancels there.
  TStaleAnswer AskStalePreview(QWidget*, const QString& text, TStaleChoices choices) override {
    if (choices == TStaleChoices::GenerateOnly) {
      shown << QStringLiteral("generate: ") + text;
      return stale == TStaleAnswer::Generate ? stale : TStaleAnswer::Cancel;
    }
    shown << QStringLiteral("stale: ") + text;
    return stale;
  }
  // The definition names chosen among the shard's items, in order.
  std::vector<std::string> shard_items;
  std::vector<std::size_t> ChooseShardItems(QWidget*, const ShardIndex& index) override {
    shown << QStringLiteral("shard items: %1").arg(index.Items().size());
    std::vector<std::size_t> chosen;
    for (const std::string& name : shard_items) {
      for (std::size_t i = 0; i < index.Items().size(); ++i) {
        if (index.Items()[i].defname == name) {
          chosen.push_back(i);
          break;
        }
      }
    }
    return chosen;
  }
};

}  // namespace setarmour::ui
