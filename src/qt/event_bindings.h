// The event table of the Qt main window: which handler each user event runs (ui/window_handlers.h).
#pragma once

#include "ui/app_state.h"
#include "ui/window_handlers.h"
#include "ui/window_ops.h"

namespace qoravel {

class MainWindow;

// Binds 搜索 and Enter, the list's right click (菜单 at the cursor), the Menu key and Shift+F10 on
// the list and a double click on a row (菜单 at the selected row), the four quality items,
// "更改保存目录" and a double click on the save-folder box. `window`, `ops` and `state` must
// outlive the bindings and any search they start; `handlers` is copied.
void BindEvents(MainWindow& window, WindowOps& ops, AppState& state,
                const WindowHandlers& handlers);

// The list's right click: 菜单 at the mouse pointer, x read first, then y.
void PopUpListMenu(WindowOps& ops);

}  // namespace qoravel
