#include "win32/event_bindings.h"

#include <system_error>

#include "ui/save_folder.h"
#include "ui/window_layout.h"
#include "win32/folder_browser.h"

namespace qoravel {

void PopUpListMenu(WindowOps& ops) {
  CursorPoint cursor = ops.CursorPosition();
  ops.ShowPopupMenu(Menu::菜单, cursor.x, cursor.y);
}

EventBindings::EventBindings(MainWindow& window, WindowOps& ops, AppState& state,
                             const WindowHandlers& handlers)
    : window_(window), ops_(ops), state_(state), handlers_(handlers) {
  MainWindowEvents& events = window.events;
  events.searchClicked = [this] { SearchOffUiThread(); };
  events.listRightClicked = [this] { PopUpListMenu(ops_); };
  events.rowDoubleClicked = [this] { PopUpListMenu(ops_); };
  events.listMenuKeyPressed = [this] { PopUpRowMenu(); };
  events.saveFolderDoubleClicked = [this] { ChangeFolder(); };
  events.menuItemChosen = [this](int position) { ChooseMenuItem(position); };
  if (handlers_.windowShown) events.firstPainted = [this] { handlers_.windowShown(ops_); };
}

EventBindings::~EventBindings() {
  if (search_.joinable()) search_.join();
}

// Runs the search handler on a thread of its own: the request may wait long for a silent service,
// and the window must stay responsive meanwhile. 搜索 stays disabled until the handler returns.
void EventBindings::SearchOffUiThread() {
  if (!handlers_.searchClicked || window_.IsSearching()) return;
  if (search_.joinable()) search_.join();  // the last search has ended: 搜索 was enabled again
  window_.SetSearching(true);
  try {
    search_ = std::thread([this, window = window_.Handle()] {
      handlers_.searchClicked(ops_);
      MainWindow::EndSearchLater(window);
    });
  } catch (const std::system_error&) {
    window_.SetSearching(false);  // a thread that cannot start searches nothing
  }
}

// The keyboard's menu: 菜单 under the selected row rather than at the pointer.
void EventBindings::PopUpRowMenu() {
  const POINT point = window_.List().MenuPointForSelectedRow();
  ops_.ShowPopupMenu(Menu::菜单, point.x, point.y);
}

void EventBindings::ChangeFolder() {
  ChangeSaveFolder(state_, ops_, [this](const Text& prompt) {
    return BrowseForFolder(window_.Handle(), prompt, state_.saveFolder);
  });
}

void EventBindings::ChooseMenuItem(int position) {
  if (position == kChangeFolderItem) {
    ChangeFolder();
  } else if (handlers_.qualityChosen) {
    handlers_.qualityChosen(ops_, QualityColumnOfItem(position));
  }
}

}  // namespace qoravel
