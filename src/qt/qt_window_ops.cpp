/*
 * The window core runs over the Qt main window and a Qt UI queue, and answers that window's close
 * question.
 */
#include "qt/qt_window_ops.h"

#include "qt/ui_dispatcher.h"

namespace qoravel {

QtWindowOps::QtWindowOps(MainWindow& window) : WindowCore(window, std::make_unique<QtUiQueue>()) {
  window.mayClose = [this] { return MayClose(); };
}

}  // namespace qoravel
