#pragma once

// The hidden files a save writes beside its target on Windows: their
// names, the inputs a save leaves alone, and the removal of the files that
// ended saves left behind.

#include <string>
#include <string_view>
#include <vector>

#include "files/HiddenSaveName.h"
#include "files/SuitFile.h"

namespace setarmour {

// A new hidden name made by this process in `folder` (ending in "\" or
// "/", or empty), different for every call.
[[nodiscard]] std::wstring NewHiddenSavePath(const std::wstring& folder);

// Notes the input `handle`, opened as `path`, when its name has the hidden
// form: a save never takes it for a left-over, even after it is closed.
void RememberInput(void* handle, std::wstring_view path);

// Removes the hidden files of ended saves from `folder` (ending in "\" or
// "/", or empty): those whose name has the hidden form and tells a maker
// that has ended (HiddenSaveMakerEnded), that are files of this user with
// one name on a disk, not links, that no save holds open (a save opens its
// file shared with no one), and that are neither `target` nor an input this
// program read. Each is removed through the handle it was checked on.
// Returns the ones that could not be removed for another reason.
[[nodiscard]] std::vector<FileError> RemoveLeftHiddenFiles(const std::wstring& folder,
                                                           const std::wstring& target);

}  // namespace setarmour
