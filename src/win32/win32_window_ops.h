// Win32WindowOps: the window core (ui/window_core.h) over the Win32 main window, whose calls from
// other threads reach the UI thread through a message-only window. It answers the window's close
// question. Created on the UI thread, with the window it serves, which must outlive it.
#pragma once

#include "ui/window_core.h"
#include "win32/main_window.h"

namespace qoravel {

class Win32WindowOps : public WindowCore {
 public:
  explicit Win32WindowOps(MainWindow& window);
};

}  // namespace qoravel
