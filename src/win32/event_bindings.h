// EventBindings: the event table of the Win32 main window (ui/window_handlers.h). 搜索 and Enter
// search off the UI thread; the list's right click opens 菜单 at the cursor; the Menu key and
// Shift+F10 on the list open it at the selected row; a double click on a row opens it at the
// cursor; the four quality items start downloads; "更改保存目录" and a double click on the
// save-folder box change the folder. UI thread.
#pragma once

#include <thread>

#include "ui/app_state.h"
#include "ui/window_handlers.h"
#include "win32/main_window.h"

namespace qoravel {

class EventBindings {
 public:
  // `window`, `ops` and `state` must outlive the bindings; `handlers` is copied.
  EventBindings(MainWindow& window, WindowOps& ops, AppState& state,
                const WindowHandlers& handlers);
  // Waits for a search still running.
  ~EventBindings();
  EventBindings(const EventBindings&) = delete;
  EventBindings& operator=(const EventBindings&) = delete;

 private:
  void SearchOffUiThread();
  void PopUpRowMenu();
  void ChangeFolder();
  void ChooseMenuItem(int position);

  MainWindow& window_;
  WindowOps& ops_;
  AppState& state_;
  WindowHandlers handlers_;
  std::thread search_;
};

// The list's right click: 菜单 at the mouse pointer, x read first, then y.
void PopUpListMenu(WindowOps& ops);

}  // namespace qoravel
