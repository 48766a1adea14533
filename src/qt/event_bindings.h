// The Qt main window's events, handed to the window core, which holds the event table
// (ui/window_core.h).
#pragma once

#include "qt/qt_window_ops.h"
#include "ui/app_state.h"
#include "ui/window_handlers.h"

namespace qoravel {

// 搜索 and Enter, the list's right click and a double click on a row, the Menu key and Shift+F10
// on the list, a double click or Return or Space on the save-folder box, the first paint and the
// close. `window`, `ops` and `state` must outlive the bindings and any search they start;
// `handlers` is copied.
void BindEvents(MainWindow& window, QtWindowOps& ops, AppState& state,
                const WindowHandlers& handlers);

}  // namespace qoravel
