// The Qt main window's events and its download list window's, handed to the window core, which
// holds the event table (ui/window_core.h), and to its download list (ui/download_list_core.h).
#pragma once

#include "qt/qt_window_ops.h"
#include "ui/app_state.h"
#include "ui/window_handlers.h"

namespace qoravel {

// 搜索 and Enter, the list's right click and a double click on a row, the Menu key and Shift+F10
// on the list, a double click or Return or Space on the save-folder box, Ctrl+J and a double click
// on the status bar, the first paint and the close, and the download list window's events.
// `window`, `ops` and `state` must outlive the bindings and any search they start; `handlers` is
// copied.
void BindEvents(MainWindow& window, QtWindowOps& ops, AppState& state,
                const WindowHandlers& handlers);

}  // namespace qoravel
