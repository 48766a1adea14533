// The keys the program's windows take before their focused control sees them: Ctrl+J anywhere in
// the main window, and the dialog keys (Tab and Shift+Tab between the controls, Return, Escape,
// Alt and a control's underlined letter) of the main window and of the download list. UI thread.
#pragma once

#include <windows.h>

#include "win32/main_window.h"

namespace qoravel {

// Called by the message loop with each message before it is translated and dispatched; true when
// the message has been used up.
bool TranslateWindowKeys(MainWindow& window, MSG& message);

}  // namespace qoravel
