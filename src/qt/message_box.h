// The program's message boxes: caption "信息：", the text, one OK button and the icon of the
// code given (16 error, 64 information), wide enough to show the caption whole. UI thread only.
#pragma once

#include <QMessageBox>

#include "ui/window_ops.h"

namespace qoravel {

// Room for the caption beside the buttons a window manager puts in a title bar.
inline constexpr int kMessageBoxMinimumWidth = 280;

// A box without an owner window; the caller shows it and owns it.
QMessageBox* NewMessageBox(const Text& text, int icon);
// A download's outcome box: the text and icon as above, then the song and, on a second line, the
// saved file's full path ("已保存：") or the reason of the failure ("原因："), where known.
QMessageBox* NewOutcomeBox(const Text& text, int icon, const DownloadOutcome& outcome);

}  // namespace qoravel
