// EventBindings: the Win32 main window's events and its download list's, handed to the window core,
// which holds the event table (ui/window_core.h). UI thread.
#pragma once

#include "ui/app_state.h"
#include "ui/window_handlers.h"
#include "win32/main_window.h"
#include "win32/win32_window_ops.h"

namespace qoravel {

class EventBindings {
 public:
  // `window`, `ops` and `state` must outlive the bindings; `handlers` is copied.
  EventBindings(MainWindow& window, Win32WindowOps& ops, AppState& state,
                const WindowHandlers& handlers);
  EventBindings(const EventBindings&) = delete;
  EventBindings& operator=(const EventBindings&) = delete;
};

}  // namespace qoravel
