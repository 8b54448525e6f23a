#include "unsaved/SaveQuestions.h"

#include <QFileInfo>

#include <utility>

#include "files/SuitFile.h"
#include "generator/LiveSet.h"
#include "suit/SuitState.h"
#include "suit/SuitView.h"
#include "suitfile/CompilerInfo.h"
#include "suitfile/SavedSuitReader.h"
#include "text/FileNames.h"
#include "toolkit/NulSearch.h"
#include "unsaved/UnsavedWork.h"

namespace setarmour::ui {

namespace {

// The overwrite question's warning when the file at `path` holds the same
// set as `preview` with other full-set or not-full-set lines; empty
// otherwise, or when the file cannot be read. The file is first read with
// its memos compared with the preview's as they come, never kept, so that
// a file of the same set costs no memory; only a real replacement reads it
// again, whole, for the warning's lines.
std::string LiveSetWarningFor(const std::string& path, const std::string& preview) {
  const SavedSuit saved = ScanSavedSuit(preview);
  SavedSuitReader compared;
  compared.ReadToCompareWith(saved);
  NulSearch nul;
  const PieceCall compare = [&compared, &nul](std::string_view piece) {
    nul.Feed(piece);
    if (!nul.found()) compared.Feed(piece);
  };
  if (ReadFilePieces(path, InputKind::kRegularFile, compare) || nul.found()) return {};
  const SavedSuit replaced_compared = compared.Finish();
  MemoCopies copies;
  for (std::size_t m = 0; m < copies.size(); ++m) {
    copies[m] = replaced_compared.memos[m].Copies();
  }
  if (!ReplacesLiveSet(replaced_compared.View(), saved.View(), copies)) return {};
  const OpenResult replaced = OpenSuitFile(path);
  if (replaced.error) return {};
  return LiveSetWarning(ViewOf(replaced.suit), saved.View());
}

}  // namespace

TSaveQuestions::TSaveQuestions(TFormDialogs& dialogs, QWidget* parent, TSaveSteps steps)
    : dialogs_(dialogs), parent_(parent), steps_(std::move(steps)) {}

std::optional<TSaveChoice> TSaveQuestions::Ask(const TUnsavedWork& work, bool preview_empty) {
  if (!AskStale(work, preview_empty)) return std::nullopt;
  // Save writes the preview only.
  std::optional<std::string> preview = steps_.read_preview();
  if (!preview) return std::nullopt;
  const QString chosen = steps_.choose_file();
  if (chosen.isEmpty()) return std::nullopt;
  TSaveChoice choice{
      ScriptFileName(steps_.engine_name ? steps_.engine_name(chosen) : EngineFileName(chosen)),
      std::move(*preview)};
  // A pipe or device would block the save or never hold the script, and a
  // name Windows maps elsewhere would write another file: refused before
  // anything is asked.
  if (const std::optional<FileError> refusal = RefusedSaveTarget(choice.path)) {
    dialogs_.ShowError(parent_, FileErrorText(QStringLiteral("Cannot create file"), *refusal));
    return std::nullopt;
  }
  if (FileExists(choice.path) && !AskOverwrite(choice.path, choice.preview)) return std::nullopt;
  return choice;
}

bool TSaveQuestions::AskStale(const TUnsavedWork& work, bool preview_empty) {
  const std::optional<QString> question = work.StaleQuestion(preview_empty);
  if (!question) return true;
  switch (dialogs_.AskStalePreview(parent_, *question, TStaleChoices::GenerateOrAsIs)) {
    case TStaleAnswer::Generate:
      return steps_.generate();
    case TStaleAnswer::SaveAsItIs:
      return true;
    case TStaleAnswer::Cancel:
      break;
  }
  return false;
}

bool TSaveQuestions::AskOverwrite(const std::string& path, std::string& preview) {
  // The full path, its controls escaped as every shown name.
  const QString full =
      ShownFileName(EngineFileName(QFileInfo(DecodedFileName(path)).absoluteFilePath()));
  const std::string live_set = LiveSetWarningFor(path, preview);
  QString question = TUnsavedWork::OverwriteQuestion(
      full, FileStoresSuit(path), live_set, steps_.changed_on_disk && steps_.changed_on_disk(path));
  const QString stops = steps_.stops ? steps_.stops() : QString();
  if (!stops.isEmpty()) question += QStringLiteral("\n\n") + stops;
  const QString caption = QStringLiteral("Please Confirm");
  // Over a set live on the shard: a warning, Cancel the default.
  const TAnswer answer = live_set.empty()
                             ? dialogs_.AskYesNoCancel(parent_, caption, question)
                             : dialogs_.AskOverwriteLiveSet(parent_, caption, question);
  if (answer != TAnswer::Yes) return false;
  if (!preview.empty()) return true;
  // An empty preview is never written over a script.
  if (dialogs_.AskStalePreview(parent_, TUnsavedWork::EmptyOverQuestion(full),
                               TStaleChoices::GenerateOnly) != TStaleAnswer::Generate ||
      !steps_.generate()) {
    return false;
  }
  std::optional<std::string> generated = steps_.read_preview();
  if (!generated) return false;
  preview = std::move(*generated);
  return true;
}

}  // namespace setarmour::ui
