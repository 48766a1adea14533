#include "qt/event_bindings.h"

#include "qt/folder_browser.h"
#include "qt/main_window.h"
#include "ui/save_folder.h"
#include "ui/window_layout.h"

namespace qoravel {
void PopUpListMenu(WindowOps& ops) {
  CursorPoint cursor = ops.CursorPosition();
  ops.ShowPopupMenu(Menu::菜单, cursor.x, cursor.y);
}

void BindEvents(MainWindow& window, WindowOps& ops, AppState& state,
                const WindowHandlers& handlers) {
  QObject::connect(&window, &MainWindow::searchClicked, &window, [&ops, handlers] {
    if (handlers.searchClicked) handlers.searchClicked(ops);
  });
  QObject::connect(&window, &MainWindow::listRightClicked, &window, [&ops] { PopUpListMenu(ops); });
  QObject::connect(&window, &MainWindow::menuItemChosen, &window,
                   [&ops, &state, handlers](int position) {
                     if (position == kChangeFolderItem) {
                       ChangeSaveFolder(state, ops, BrowseForFolder);
                     } else if (handlers.qualityChosen) {
                       handlers.qualityChosen(ops, QualityColumnOfItem(position));
                     }
                   });
}

}  // namespace qoravel
