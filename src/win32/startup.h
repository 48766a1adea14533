// Start-up and shut-down of the window program on Windows. Runs on the main thread, which becomes
// the UI thread.
#pragma once

#include "ui/app_state.h"
#include "ui/window_handlers.h"

namespace qoravel {

// COM is initialised for the UI thread and the program directory becomes the current directory;
// the window is created centred, LoadSaveFolder runs before it is first shown, then the message
// loop runs until the window closes. A window that cannot be created is reported in a message box
// and the result is -1, AppState left alone.
//
// When the window closes (after a confirmation while downloads run), waiting download workers
// are released (their window calls return at once with the empty result), handlers.stopDownloads
// runs, ReleaseAppState runs, output is flushed, and the process ends here with std::_Exit: status
// 0, or 1 when handlers.windowShown said the program cannot go on. Detached workers may still be
// running, so no static destructor may run under them.
int RunMainWindow(AppState& state, const WindowHandlers& handlers);

}  // namespace qoravel
