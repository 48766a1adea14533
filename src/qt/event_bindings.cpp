#include "qt/event_bindings.h"

namespace qoravel {

void BindEvents(MainWindow& window, QtWindowOps& ops, AppState& state,
                const WindowHandlers& handlers) {
  ops.Bind(state, handlers);
  QObject::connect(&window, &MainWindow::searchClicked, &window, [&ops] { ops.SearchClicked(); });
  QObject::connect(&window, &MainWindow::listRightClicked, &window,
                   [&ops] { ops.ListRightClicked(); });
  QObject::connect(&window, &MainWindow::rowDoubleClicked, &window,
                   [&ops] { ops.ListRightClicked(); });
  QObject::connect(&window, &MainWindow::listMenuKeyPressed, &window,
                   [&ops] { ops.ListMenuKeyPressed(); });
  QObject::connect(&window, &MainWindow::saveFolderActivated, &window,
                   [&ops] { ops.SaveFolderActivated(); });
  QObject::connect(&window, &MainWindow::firstPainted, &window, [&ops] { ops.FirstPainted(); });
}

}  // namespace qoravel
