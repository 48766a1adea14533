// The program's message boxes: caption "信息：", the text, one OK button and the icon of the
// code given (16 error, 64 information). A box has no owner window and is modal for the calling
// thread only: from the UI thread it blocks the main window, from a worker it leaves it usable.
#pragma once

#include "ui/window_ops.h"

namespace qoravel {

// Returns when the box is dismissed.
void ShowMessageBox(const Text& text, int icon);
// A download's outcome box: the text and icon as above, then the song and, on a line of its
// own, the saved file's full path ("已保存：") or the reason of the failure ("原因："), where
// known.
void ShowOutcomeBox(const Text& text, int icon, const DownloadOutcome& outcome);

}  // namespace qoravel
