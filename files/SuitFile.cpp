/*
 * Turns raw input into a checked script, a suit or an error, and chooses the name a script is
 * saved under. ReadScriptBytes and OpenSuitFile pass the bytes they read through NulSearch, and a
 * failure comes back as a FileError value. A read error takes precedence over a NUL byte, because
 * the search result counts only once the read has succeeded.
 */
#include "files/SuitFile.h"

#include "suitfile/CompilerInfo.h"
#include "suitfile/SavedSuitReader.h"
#include "toolkit/Fields.h"
#include "toolkit/NulSearch.h"

namespace setarmour {

std::string FileError::Message() const { return path + ": " + reason; }

// The shift drops any part of a GiB, so a limit of 1.5 GiB would show as "1 GiB".
std::string MaxInputText() { return std::to_string(kMaxInputBytes >> 30) + " GiB"; }

std::string NulByteReason(std::size_t line, std::size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": a NUL byte, which a saved script cannot hold";
}

ReadResult ReadScriptBytes(const std::string& path, InputKind kind) {
  ReadResult read = ReadFileBytes(path, kind);
  if (read.error) return read;
  NulSearch nul;
  nul.Feed(read.bytes);
  if (nul.found()) {
    // Swapping with a temporary frees the buffer at once, and leaves no bytes beside the error.
    std::string().swap(read.bytes);
    read.error = FileError{path, NulByteReason(nul.line(), nul.column())};
  }
  return read;
}

// Piece by piece, as generate reads its input: the file's bytes are never
// held whole beside the suit read from them.
OpenResult OpenSuitFile(const std::string& path, InputKind kind, const PieceCall& bytes_read) {
  SavedSuitReader reader;
  NulSearch nul;
  const PieceCall take = [&](std::string_view piece) {
    if (bytes_read) bytes_read(piece);
    nul.Feed(piece);
    // The search sees each piece first, so the piece with the first NUL never reaches the reader,
    // nor does any later one.
    if (!nul.found()) reader.Feed(piece);
  };
  std::optional<FileError> error = ReadFilePieces(path, kind, take);
  if (!error && nul.found()) error = FileError{path, NulByteReason(nul.line(), nul.column())};
  if (error) return {MakeNewSuit(), std::move(error), {}, false};
  SavedSuit saved = reader.Finish();
  // Both values are taken out before `saved` is moved from below.
  std::vector<std::size_t> stored_fields = std::move(saved.stored_fields);
  const bool holds_suit = saved.holds_suit;
  return {SuitOfSaved(std::move(saved)), std::nullopt, std::move(stored_fields), holds_suit};
}

bool FileStoresSuit(const std::string& path) {
  SavedSuitReader reader;
  const std::optional<FileError> error = ReadFilePieces(
      path, InputKind::kRegularFile, [&](std::string_view piece) { reader.Feed(piece); });
  return !error && reader.Finish().holds_suit;
}

std::string ScriptFileName(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  const std::string_view own_name =
      separator == std::string_view::npos ? name : name.substr(separator + 1);
  std::string result(name);
  // Only the file's own name is counted, so a full stop in a folder's name does not pass for an
  // extension.
  if (CountFields(own_name, '.') < 2) result.append(".scp");
  return result;
}

}  // namespace setarmour
