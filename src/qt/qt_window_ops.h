// QtWindowOps: the window core (ui/window_core.h) over the Qt main window, whose calls from other
// threads reach the UI thread as queued Qt calls. It answers the window's close question. Created
// on the UI thread, with the window it serves, which must outlive it.
#pragma once

#include "qt/main_window.h"
#include "ui/window_core.h"

namespace qoravel {

class QtWindowOps : public WindowCore {
 public:
  explicit QtWindowOps(MainWindow& window);
};

}  // namespace qoravel
