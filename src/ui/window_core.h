// WindowCore: every behaviour of the main window, written once for whichever toolkit draws it.
// It serves the window operations from any thread through the UI thread (ui_dispatcher.h), and
// it is the event table: a port reports what the user did and the core decides what happens
// (the search off the UI thread, the menu and its enabled items, the save folder, the notice,
// the status bar, the outcome boxes, the download list (download_list_core.h), the close
// question, start-up and shut-down). The port (window_port.h) only provides the toolkit's
// primitives. Window operations: any thread; the rest: UI thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ui/app_state.h"
#include "ui/download_bar.h"
#include "ui/download_list_core.h"
#include "ui/pending_download_status.h"
#include "ui/ui_dispatcher.h"
#include "ui/window_handlers.h"
#include "ui/window_ops.h"
#include "ui/window_port.h"

namespace qoravel {

// Asked when the window is closed while downloads run.
inline constexpr char kCloseQuestion[] = "下载尚未完成，确定退出吗？";  // UTF-8

// The lines an outcome box shows under its text: the song, then the saved file's full path
// ("已保存：") or the reason of the failure ("原因："), where known.
Text OutcomeDetails(const DownloadOutcome& outcome);

class WindowCore : public WindowOps {
 public:
  // On the UI thread; `port` must outlive the core.
  WindowCore(WindowPort& port, std::unique_ptr<UiQueue> queue);
  // Waits for a search still running.
  ~WindowCore() override;
  WindowCore(const WindowCore&) = delete;
  WindowCore& operator=(const WindowCore&) = delete;

  // The window operations. A call from another thread is carried out by the UI thread while the
  // caller waits, except the list's rows and cells (ClearRows, InsertRow, SetCellText) and
  // ShowDownloadStatus: those are kept and handed to the UI thread in batches, in their order,
  // before any later call of the caller's is served; a message box
  // from another thread leaves the main window usable and waits until it is dismissed. After
  // Close every call returns at once with its empty result.
  Text GetControlText(Control control) override;
  void SetControlText(Control control, const Text& text) override;
  // 透明标签3 is shown while its shows outnumber its hides, and also while any download runs, so
  // that the first download to end does not hide it.
  void SetControlVisible(Control control, bool visible) override;
  void ClearRows() override;
  int InsertRow() override;
  void SetCellText(int row, int column, const Text& text) override;
  Text GetCellText(int row, int column) override;
  int SelectedRow() override;
  std::vector<int> SelectedRows() override;
  void ShowMessage(const Text& text, int icon) override;
  void ShowPopupMenu(Menu menu, int x, int y) override;
  CursorPoint CursorPosition() override;
  void ShowDownloadStatus(const DownloadStatus& status) override;
  void ShowServiceInfo(const Text& service, const Text& settingsPath) override;
  // The box leaves the main window usable, as a worker's does; it opens once the event at hand
  // has been handled, and the caller goes on at once.
  void ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) override;
  void ShowDownloadLines(const std::vector<DownloadListLine>& lines, bool open) override;

  // The handlers the events run and the state they share; both must outlive the core.
  void Bind(AppState& state, const WindowHandlers& handlers);
  // Start-up, before the window is first shown: the save folder is loaded into its box, and the
  // keyword box takes the focus with its text selected, so that typing replaces it.
  void Open();

  // The events a port reports.
  // 搜索 clicked, or Enter in the keyword box or on 搜索: the search handler runs on a thread of
  // its own, one at a time, with 搜索 disabled until it returns. The focus leaves 搜索 for the
  // list, so that the keyboard keeps working.
  void SearchClicked();
  // A right click on the list, or a double click on a row: 菜单 at the mouse pointer.
  void ListRightClicked();
  // The Menu key or Shift+F10 on the list: 菜单 under the selected row.
  void ListMenuKeyPressed();
  // A double click on the save-folder box, or Return or Space on it: the folder browser.
  void SaveFolderActivated();
  // An item of 菜单, after the menu has closed: 1-4 download a quality, 5 changes the folder, 6
  // downloads the best quality of each selected row.
  void MenuItemChosen(int position);
  // Ctrl+J, or a double click on the status bar: the download list's window.
  void DownloadListRequested() { list_.Open(); }
  // The download list, to which the port reports the events of the list's window.
  [[nodiscard]] DownloadListCore& DownloadList() { return list_; }
  // Once, after the window's first frame: the start-up work the first paint does not need. When
  // it cannot go on, the window closes and the exit status is 1.
  void FirstPainted();
  // The user closes the window: true when it may close (asked first while downloads wait or
  // run).
  bool MayClose();
  // The window is going away: every waiting worker is released, then running downloads stop.
  void Closed();

  // UI thread: releases every waiting caller; from now on nothing reaches the window.
  void Close() { dispatcher_.Close(); }
  [[nodiscard]] bool IsSearching() const { return searching_; }
  // The status the process ends with once the window has closed: 0, or 1 when start-up could
  // not go on.
  [[nodiscard]] int ExitStatus() const { return exitStatus_; }

 private:
  // Runs `call` on the UI thread while the window is there, once the rows kept so far are in.
  bool OnWindow(const std::function<void()>& call) {
    return dispatcher_.Run([&] {
      ApplyRowChanges();
      call();
    });
  }
  void ShowBox(const MessageBoxText& box);
  void ShowPendingLines();
  // A worker's box, cascaded below those already open; while the close question is open it
  // waits for the answer, so that it neither covers the question nor takes its focus.
  void OpenWorkerBox(const MessageBoxText& box, const UiDispatcher::Done& done);
  void ShowMenuAt(CursorPoint point);
  [[nodiscard]] MenuItemsEnabled EnabledItems();
  void EndSearch();
  // Keeps a change of the list's rows for the UI thread; queues a call to hand them over when
  // none is queued yet. Any thread.
  struct RowChange {
    enum Kind { kClear, kAppend, kCell } kind;
    int row = 0;
    int column = 0;
    Text text;
  };
  void KeepRowChange(RowChange change);
  // UI thread: hands the kept changes to the port, appended rows together.
  void ApplyRowChanges();
  void ShowPendingStatus();
  // The status bar and 透明标签3, which shows while any download runs.
  void ShowDownloads();
  void ChangeFolder();

  WindowPort& port_;
  std::unique_ptr<UiQueue> queue_;
  UiDispatcher dispatcher_;
  AppState* state_ = nullptr;
  WindowHandlers handlers_;
  std::thread search_;
  bool searching_ = false;
  bool asking_ = false;                                    // the close question is open
  std::vector<std::function<void()>> boxesAfterQuestion_;  // UI thread
  std::atomic<int> openBoxes_ = 0;                         // workers' boxes on the screen
  int exitStatus_ = 0;
  int noticeRequests_ = 0;  // shows minus hides of 透明标签3
  std::mutex rowsMutex_;
  std::vector<RowChange> rowChanges_;  // under rowsMutex_, waiting for the UI thread
  int rowCount_ = 0;                   // under rowsMutex_: the rows once the changes are applied
  DownloadBar downloads_;
  PendingDownloadStatus pendingStatus_;
  DownloadListCore list_;
  std::mutex linesMutex_;
  std::optional<std::vector<DownloadListLine>> pendingLines_;  // under linesMutex_
  bool openList_ = false;                                      // under linesMutex_
};

}  // namespace qoravel
