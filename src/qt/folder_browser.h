// BrowseForFolder: the folder browser, modal for every window of the program. UI thread only.
#pragma once

#include "textcore/text.h"

namespace qoravel {

// Shows the prompt, opened at `startFolder` (the home folder when that is not a folder), and
// returns the chosen folder's full path ("/" keeps its separator, any other folder comes without
// one), or "" when the user cancels.
Text BrowseForFolder(const Text& prompt, const Text& startFolder);

}  // namespace qoravel
