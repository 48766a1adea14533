// The Win32 window set is part of the program itself: nothing to load before the window opens.
#include "app/window_front_end.h"
#include "win32/startup.h"

namespace qoravel {

std::optional<int> PrepareMainWindow(const char*) { return std::nullopt; }

int OpenMainWindow(int, char**, AppState& state, const WindowHandlers& handlers) {
  return RunMainWindow(state, handlers);
}

}  // namespace qoravel
