// The entry point of the Qt window set built as a library of its own (libqoravel-qt.so), which
// the program loads only when it opens the window, so that the command line never loads Qt.
#pragma once

#include "ui/app_state.h"
#include "ui/window_handlers.h"

namespace qoravel {

// The name the library exports its entry under, and the entry's shape: RunMainWindow.
inline constexpr char kOpenWindowSymbol[] = "QoravelOpenWindow";
using OpenWindowFunction = int (*)(int argc, char** argv, AppState* state,
                                   const WindowHandlers* handlers);

}  // namespace qoravel
