// The program's message boxes as the window core composes them: caption "信息：", the text, one OK
// button and the icon of the code given (16 error, 64 information), the details beneath, wide
// enough to show the caption whole. UI thread only.
#pragma once

#include <QMessageBox>

#include "ui/window_port.h"

namespace qoravel {

// Room for the caption beside the buttons a window manager puts in a title bar.
inline constexpr int kMessageBoxMinimumWidth = 280;

// A box without an owner window, its details as the informative text beneath; the caller shows
// it and owns it.
QMessageBox* NewMessageBox(const MessageBoxText& text);

}  // namespace qoravel
