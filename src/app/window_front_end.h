// The main window, from the window set of this platform. Main thread, which becomes the UI
// thread until the window closes.
#pragma once

#include <optional>

#include "ui/app_state.h"
#include "ui/window_handlers.h"

namespace qoravel {

// Makes the window set ready to open. Without a display, or when the window set cannot be
// loaded, one line on stderr says so (pointing to the command line as startedAs, argv[0], names
// the program) and the result is the exit status to end with.
[[nodiscard]] std::optional<int> PrepareMainWindow(const char* startedAs);

// Opens the window with its events bound to the handlers and runs it until it closes (the
// process then ends there). Call after PrepareMainWindow succeeded.
int OpenMainWindow(int argc, char** argv, AppState& state, const WindowHandlers& handlers);

}  // namespace qoravel
