#include "qt/event_bindings.h"

#include <QThread>

#include "qt/folder_browser.h"
#include "qt/main_window.h"
#include "qt/song_list_view.h"
#include "ui/save_folder.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

// Runs the search handler on a thread of its own: the request may wait long for a silent service,
// and the window must stay responsive meanwhile. 搜索 stays disabled until the handler returns.
void SearchOffUiThread(MainWindow& window, WindowOps& ops,
                       const std::function<void(WindowOps&)>& search) {
  if (!search || window.IsSearching()) return;
  window.SetSearching(true);
  QThread* thread = QThread::create([&ops, search] { search(ops); });
  QObject::connect(thread, &QThread::finished, &window, [&window] { window.SetSearching(false); });
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

// The keyboard's menu: 菜单 under the selected row rather than at the pointer.
void PopUpRowMenu(MainWindow& window, WindowOps& ops) {
  const QPoint point = window.List()->MenuPointForSelectedRow();
  ops.ShowPopupMenu(Menu::菜单, point.x(), point.y());
}

void ChangeFolder(AppState& state, WindowOps& ops) {
  ChangeSaveFolder(state, ops, [&state](const Text& prompt) {
    return BrowseForFolder(prompt, state.saveFolder);
  });
}

}  // namespace

void PopUpListMenu(WindowOps& ops) {
  CursorPoint cursor = ops.CursorPosition();
  ops.ShowPopupMenu(Menu::菜单, cursor.x, cursor.y);
}

void BindEvents(MainWindow& window, WindowOps& ops, AppState& state,
                const WindowHandlers& handlers) {
  QObject::connect(
      &window, &MainWindow::searchClicked, &window,
      [&window, &ops, search = handlers.searchClicked] { SearchOffUiThread(window, ops, search); });
  QObject::connect(&window, &MainWindow::listRightClicked, &window, [&ops] { PopUpListMenu(ops); });
  QObject::connect(&window, &MainWindow::rowDoubleClicked, &window, [&ops] { PopUpListMenu(ops); });
  QObject::connect(&window, &MainWindow::listMenuKeyPressed, &window,
                   [&window, &ops] { PopUpRowMenu(window, ops); });
  QObject::connect(&window, &MainWindow::saveFolderDoubleClicked, &window,
                   [&ops, &state] { ChangeFolder(state, ops); });
  QObject::connect(&window, &MainWindow::menuItemChosen, &window,
                   [&ops, &state, handlers](int position) {
                     if (position == kChangeFolderItem) {
                       ChangeFolder(state, ops);
                     } else if (handlers.qualityChosen) {
                       handlers.qualityChosen(ops, QualityColumnOfItem(position));
                     }
                   });
  if (handlers.windowShown) {
    QObject::connect(&window, &MainWindow::firstPainted, &window,
                     [&ops, shown = handlers.windowShown] { shown(ops); });
  }
}

}  // namespace qoravel
