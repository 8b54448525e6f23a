#pragma once

// The questions Save asks before it writes, in their order, kept apart
// from any widget: a preview older than the suit (Generate first, save it
// as it is, or Cancel), the save dialog, a target no script can be saved
// to, the overwrite question with the live-set warning, and an empty
// preview over an existing file (Generate and save, or Cancel).

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "FormDialogs.h"

class QWidget;

namespace setarmour::ui {

class TUnsavedWork;

// What the questions need the window to do.
struct TSaveSteps {
  // Generate, as its button runs it; false when it wrote no preview.
  std::function<bool()> generate;
  // The preview's bytes as Save writes them, or nothing when it holds a
  // character a script cannot hold (the window's status line says which).
  std::function<std::optional<std::string>()> read_preview;
  // The save dialog, ready for the suit; the file chosen, or empty when
  // cancelled.
  std::function<QString()> choose_file;
  // The engine's name of the file chosen (TWindowFiles::EngineNameOf: a
  // name that is no valid text keeps the bytes it was opened as); when not
  // given, EngineFileName.
  std::function<std::string(const QString& chosen)> engine_name;
  // Whether the file `path` changed on disk since the window opened or
  // saved it; when not given, never.
  std::function<bool(const std::string& path)> changed_on_disk;
  // The findings that stop the set, told in the overwrite question: a
  // line for each, or empty when there are none. May be empty.
  std::function<QString()> stops;
};

// What the save then writes.
struct TSaveChoice {
  std::string path;  // the engine's name of the file, ".scp" added when it had no extension
  std::string preview;
};

class TSaveQuestions {
 public:
  // Asks through `dialogs` on behalf of `parent`, which may be null.
  TSaveQuestions(TFormDialogs& dialogs, QWidget* parent, TSaveSteps steps);

  // Asks the questions in order: the file and the bytes to write, or
  // nothing when a question was cancelled or a step failed, each having
  // told why. `work` tells whether the preview is older than the suit,
  // `preview_empty` whether it is empty.
  [[nodiscard]] std::optional<TSaveChoice> Ask(const TUnsavedWork& work, bool preview_empty);

 private:
  // The stale preview's question; false when cancelled or Generate failed.
  [[nodiscard]] bool AskStale(const TUnsavedWork& work, bool preview_empty);
  // The questions about an existing file at `path`; false when cancelled.
  // An empty `preview` is generated first, and read again into it.
  [[nodiscard]] bool AskOverwrite(const std::string& path, std::string& preview);

  TFormDialogs& dialogs_;
  QWidget* parent_;
  TSaveSteps steps_;
};

}  // namespace setarmour::ui
