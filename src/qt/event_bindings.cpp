/*
 * Connects the Qt main window's signals, and those of its download list window, to calls on the
 * window operations object and on that object's download list, after binding the operations to the
 * app state and handlers. Each lambda captures `ops` or the list by reference and uses the window
 * as its context object. The connections therefore end with the window, but the captured objects
 * must outlive it.
 */
#include "qt/event_bindings.h"

#include "qt/download_list_window.h"

namespace qoravel {
namespace {

// The download list window's buttons, keys, selection and double clicks.
void BindListEvents(DownloadListWindow& window, DownloadListCore& list) {
  QObject::connect(&window, &DownloadListWindow::buttonClicked, &window,
                   [&list](ListAction action) { list.ButtonClicked(action); });
  QObject::connect(&window, &DownloadListWindow::selectionChanged, &window,
                   [&list] { list.SelectionChanged(); });
  QObject::connect(&window, &DownloadListWindow::keyPressed, &window,
                   [&list](ListKey key) { list.KeyPressed(key); });
  QObject::connect(&window, &DownloadListWindow::lineActivated, &window,
                   [&list] { list.LineActivated(); });
}

}  // namespace

void BindEvents(MainWindow& window, QtWindowOps& ops, AppState& state,
                const WindowHandlers& handlers) {
  ops.Bind(state, handlers);
  QObject::connect(&window, &MainWindow::searchClicked, &window, [&ops] { ops.SearchClicked(); });
  QObject::connect(&window, &MainWindow::listRightClicked, &window,
                   [&ops] { ops.ListRightClicked(); });
  // A double click on a row makes the same call as a right click on the list.
  QObject::connect(&window, &MainWindow::rowDoubleClicked, &window,
                   [&ops] { ops.ListRightClicked(); });
  QObject::connect(&window, &MainWindow::listMenuKeyPressed, &window,
                   [&ops] { ops.ListMenuKeyPressed(); });
  QObject::connect(&window, &MainWindow::saveFolderActivated, &window,
                   [&ops] { ops.SaveFolderActivated(); });
  QObject::connect(&window, &MainWindow::firstPainted, &window, [&ops] { ops.FirstPainted(); });
  QObject::connect(&window, &MainWindow::downloadListRequested, &window,
                   [&ops] { ops.DownloadListRequested(); });
  // The download list window's events go to the list that `ops` hands out, not to `ops` itself.
  BindListEvents(*window.ListWindow(), ops.DownloadList());
}

}  // namespace qoravel
