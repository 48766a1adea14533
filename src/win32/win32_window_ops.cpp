/*
 * Builds the window core on a Win32UiQueue and answers the window's close question through
 * MayClose.
 */
#include "win32/win32_window_ops.h"

#include "win32/ui_dispatcher.h"

namespace qoravel {

Win32WindowOps::Win32WindowOps(MainWindow& window)
    : WindowCore(window, std::make_unique<Win32UiQueue>()) {
  window.events.mayClose = [this] { return MayClose(); };
}

}  // namespace qoravel
