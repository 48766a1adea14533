/*
 * Routes the Win32 main window's events and its download list's events to the window operations
 * object, each through a lambda that forwards to the matching method.
 */
#include "win32/event_bindings.h"

namespace qoravel {

EventBindings::EventBindings(MainWindow& window, Win32WindowOps& ops, AppState& state,
                             const WindowHandlers& handlers) {
  // Binding comes first, so the ops hold the state and handlers before any event can reach them.
  ops.Bind(state, handlers);
  MainWindowEvents& events = window.events;
  // Each lambda captures `ops` by reference and stays in the window's event table, so `ops` must
  // outlive those events.
  events.searchClicked = [&ops] { ops.SearchClicked(); };
  events.listRightClicked = [&ops] { ops.ListRightClicked(); };
  events.rowDoubleClicked = [&ops] { ops.ListRightClicked(); };
  events.listMenuKeyPressed = [&ops] { ops.ListMenuKeyPressed(); };
  events.saveFolderActivated = [&ops] { ops.SaveFolderActivated(); };
  events.firstPainted = [&ops] { ops.FirstPainted(); };
  events.downloadListRequested = [&ops] { ops.DownloadListRequested(); };
  DownloadListEvents& list = window.DownloadListWindow().events;
  list.buttonClicked = [&ops](ListAction action) { ops.DownloadList().ButtonClicked(action); };
  list.selectionChanged = [&ops] { ops.DownloadList().SelectionChanged(); };
  list.keyPressed = [&ops](ListKey key) { ops.DownloadList().KeyPressed(key); };
  list.lineActivated = [&ops] { ops.DownloadList().LineActivated(); };
}

}  // namespace qoravel
