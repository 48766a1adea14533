// The event table of the main window: which handler each user event runs. Every handler runs on
// the UI thread except the search, which runs on a thread of its own so that the window stays
// responsive; no other event runs code of the program's own.
#pragma once

#include <functional>

#include "ui/app_state.h"
#include "ui/window_ops.h"

namespace qoravel {

class MainWindow;

struct WindowHandlers {
  // 搜索 clicked (or Enter): runs off the UI thread, one at a time; its window calls are served
  // by the UI thread.
  std::function<void(WindowOps&)> searchClicked;
  std::function<void(WindowOps&, int column)> qualityChosen;  // menu items 1-4 → columns 3-6
  // The window is closing: running downloads stop and keep their partial files. UI thread, after
  // the window operations have released every waiting worker.
  std::function<void()> stopDownloads;
  // Once, after the window's first frame: start-up work the first paint does not need.
  std::function<void(WindowOps&)> windowShown;
};

// Binds 搜索 and Enter, the list's right click (菜单 at the cursor), the Menu key and Shift+F10 on
// the list and a double click on a row (菜单 at the selected row), the four quality items,
// "更改保存目录" and a double click on the save-folder box. `window`, `ops` and `state` must
// outlive the bindings and any search they start; `handlers` is copied.
void BindEvents(MainWindow& window, WindowOps& ops, AppState& state,
                const WindowHandlers& handlers);

// The list's right click: 菜单 at the mouse pointer, x read first, then y.
void PopUpListMenu(WindowOps& ops);

}  // namespace qoravel
