#pragma once

// File names and reasons between the window's text and the engine's bytes,
// in one place for every control that shows or takes a file name.

#include <QString>

#include <string>
#include <vector>

class QMimeData;

namespace setarmour {
struct FileError;
}  // namespace setarmour

namespace setarmour::ui {

// The name the engine takes for `name`: on Windows UTF-8, which the engine
// turns into the UTF-16 of the system's wide calls (Qt's 8-bit names there
// are in the ANSI code page, which cannot hold every name); elsewhere the
// system's own bytes, as QFile::encodeName gives them.
[[nodiscard]] std::string EngineFileName(const QString& name);

// The engine's name `path` as text again; bytes that are no valid text in
// the system's encoding come back as Qt decodes them.
[[nodiscard]] QString DecodedFileName(const std::string& path);

// DecodedFileName with the platform's separators, for messages, with what
// would break or turn the line escaped (EscapedText): "a\nb" shows as
// "a\\nb".
[[nodiscard]] QString ShownFileName(const std::string& path);

// The engine's reason for a failure as text (UTF-8 on every system) that
// stands as a sentence: its first letter upper-cased when it is a to z,
// controls escaped as in ShownFileName.
// "not a regular file" gives "Not a regular file"; an empty reason, empty.
[[nodiscard]] QString ReasonText(const std::string& reason);

// A box's text for a failed file operation: `what`, the file's shown name
// in quotes, then the reason as a sentence:
// Cannot open file "C:\x.scp". No such file or directory
[[nodiscard]] QString FileErrorText(const QString& what, const setarmour::FileError& error);

// The first local file among dropped data, or an empty text.
[[nodiscard]] QString DroppedFile(const QMimeData* data);
// The path of the file DroppedFile names, as the file system's bytes: a
// name that is no valid UTF-8 keeps its bytes. Empty when there is none.
[[nodiscard]] std::string DroppedPath(const QMimeData* data);

// The program's arguments, its own name first, as the engine's names,
// once QApplication has taken its options out of `argv`. On Windows they
// come from the UTF-16 command line, since argv holds them in the ANSI code
// page, which cannot hold every name; elsewhere they are argv's bytes as
// they are, since a file name need not be valid text.
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, char* argv[]);

}  // namespace setarmour::ui
