#pragma once

// What the mapping between the window's controls and the SuitState they
// hold gives back when it reads them (ui/SuitMapping.cpp). Reading never
// touches the status line: the command that reads tells the user.

#include <QString>

#include <optional>
#include <string>

#include "suit/SuitState.h"

namespace setarmour::ui {

// How much of the suit a read takes: the one-line boxes, the options and
// the grid always; the memos, which are not cheap to read, and the preview
// only when asked for.
enum class TSuitParts {
  kItems,                // the memos and the preview left empty
  kWithMemos,            // the preview left empty
  kWithMemosAndPreview,  // everything
};

// The suit the controls hold, or nothing when a control holds a character
// no script file can hold; `refused` is then that control's text.
struct TReadSuit {
  std::optional<SuitState> suit;
  QString refused;
};

// The preview's bytes as Save writes them, or nothing when a line holds a
// character Windows-1252 cannot; `refused` is then that line.
struct TReadPreview {
  std::optional<std::string> bytes;
  QString refused;
};

}  // namespace setarmour::ui
