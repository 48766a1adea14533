// BrowseForFolder: the shell's folder dialog, modal for the owner window. UI thread only, with
// COM initialised on it.
#pragma once

#include <windows.h>

#include "textcore/text.h"

namespace qoravel {

// Shows the dialog with the prompt as its caption, opened at `startFolder` when that is a folder,
// and returns the chosen folder's full path (a drive root keeps its backslash), or "" when the
// user cancels, the choice has no file-system path, or code page 936 cannot name it.
Text BrowseForFolder(HWND owner, const Text& prompt, const Text& startFolder);

}  // namespace qoravel
