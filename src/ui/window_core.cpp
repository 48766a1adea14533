#include "ui/window_core.h"

#include <algorithm>
#include <system_error>

#include "textcore/codepage.h"
#include "ui/save_folder.h"

namespace qoravel {

Text OutcomeDetails(const DownloadOutcome& outcome) {
  Text details = outcome.songName;
  Text second;
  if (!outcome.savedPath.empty()) {
    second = Utf8ToGbk("已保存：") + outcome.savedPath;
  } else if (!outcome.reason.empty()) {
    second = Utf8ToGbk("原因：") + outcome.reason;
  }
  if (!second.empty()) details += (details.empty() ? "" : "\n") + second;
  return details;
}

WindowCore::WindowCore(WindowPort& port, std::unique_ptr<UiQueue> queue)
    : port_(port),
      queue_(std::move(queue)),
      dispatcher_(*queue_),
      list_(port.DownloadListWindow()) {}

WindowCore::~WindowCore() {
  dispatcher_.Close();  // a search waiting for the window lets go
  if (search_.joinable()) search_.join();
}

Text WindowCore::GetControlText(Control control) {
  Text text;
  OnWindow([&] { text = port_.GetControlText(control); });
  return text;
}

void WindowCore::SetControlText(Control control, const Text& text) {
  OnWindow([&] { port_.SetControlText(control, text); });
}

void WindowCore::SetControlVisible(Control control, bool visible) {
  OnWindow([&] {
    if (control != Control::透明标签3) {
      port_.SetControlVisible(control, visible);
      return;
    }
    noticeRequests_ = std::max(0, noticeRequests_ + (visible ? 1 : -1));
    ShowDownloads();
  });
}

void WindowCore::ShowDownloads() {
  port_.ShowDownloadBar(downloads_.View(noticeRequests_));
  port_.SetControlVisible(Control::透明标签3, noticeRequests_ > 0 || downloads_.RunningCount() > 0);
}

// A search fills thousands of rows of seven cells from its own thread: a round trip to the UI
// thread for each made a long answer fill slowly. The changes are kept instead and handed over
// together; the list's row count is known here, since only these calls change it, so InsertRow
// answers at once. The hand-over is queued before any later call of the same thread, which
// therefore finds the rows and cells set.
void WindowCore::KeepRowChange(RowChange change) {
  bool queue = false;
  {
    std::lock_guard lock(rowsMutex_);
    queue = rowChanges_.empty();
    rowChanges_.push_back(std::move(change));
  }
  if (queue) dispatcher_.Later([this] { ApplyRowChanges(); });
}

void WindowCore::ApplyRowChanges() {
  std::vector<RowChange> changes;
  {
    std::lock_guard lock(rowsMutex_);
    changes.swap(rowChanges_);
  }
  std::vector<RowCells> appended;
  int firstAppended = 0;
  auto appendKept = [&] {
    if (!appended.empty()) port_.AppendRows(appended);
    appended.clear();
  };
  for (RowChange& change : changes) {
    switch (change.kind) {
      case RowChange::kClear:
        appendKept();
        port_.ClearRows();
        break;
      case RowChange::kAppend:
        if (appended.empty()) firstAppended = change.row;
        appended.emplace_back();
        break;
      case RowChange::kCell: {
        const int kept = change.row - firstAppended;
        if (!appended.empty() && kept >= 0 && kept < static_cast<int>(appended.size()) &&
            change.column >= 0 && change.column < kColumnCount) {
          appended[kept][change.column] = std::move(change.text);
        } else {
          appendKept();
          port_.SetCellText(change.row, change.column, change.text);
        }
        break;
      }
    }
  }
  appendKept();
}

void WindowCore::ClearRows() {
  if (!dispatcher_.IsOpen()) return;
  if (dispatcher_.OnUiThread()) {
    ApplyRowChanges();
    port_.ClearRows();
    std::lock_guard lock(rowsMutex_);
    rowCount_ = 0;
    return;
  }
  {
    std::lock_guard lock(rowsMutex_);
    rowCount_ = 0;
  }
  KeepRowChange({RowChange::kClear, 0, 0, {}});
}

int WindowCore::InsertRow() {
  if (!dispatcher_.IsOpen()) return -1;
  if (dispatcher_.OnUiThread()) {
    ApplyRowChanges();
    const int row = port_.InsertRow();
    std::lock_guard lock(rowsMutex_);
    if (row >= 0) rowCount_ = row + 1;
    return row;
  }
  int row = 0;
  {
    std::lock_guard lock(rowsMutex_);
    row = rowCount_++;
  }
  KeepRowChange({RowChange::kAppend, row, 0, {}});
  return row;
}

void WindowCore::SetCellText(int row, int column, const Text& text) {
  if (!dispatcher_.IsOpen()) return;
  if (dispatcher_.OnUiThread()) {
    ApplyRowChanges();
    port_.SetCellText(row, column, text);
    return;
  }
  KeepRowChange({RowChange::kCell, row, column, text});
}

Text WindowCore::GetCellText(int row, int column) {
  Text text;
  OnWindow([&] { text = port_.GetCellText(row, column); });
  return text;
}

int WindowCore::SelectedRow() {
  int row = -1;
  OnWindow([&] { row = port_.SelectedRow(); });
  return row;
}

std::vector<int> WindowCore::SelectedRows() {
  std::vector<int> rows;
  OnWindow([&] { rows = port_.SelectedRows(); });
  return rows;
}

void WindowCore::ShowMessage(const Text& text, int icon) { ShowBox({text, icon, {}}); }

void WindowCore::ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) {
  // Downloads end on the queue's threads, which must not wait for a person, and with its lock
  // held: the box opens once the event at hand has been handled.
  MessageBoxText box{text, icon, OutcomeDetails(outcome)};
  dispatcher_.Later([this, box] { OpenWorkerBox(box, [] {}); });
}

void WindowCore::ShowDownloadLines(const std::vector<DownloadListLine>& lines, bool open) {
  bool queue = false;
  {
    std::lock_guard lock(linesMutex_);
    queue = !pendingLines_;
    pendingLines_ = lines;
    openList_ = openList_ || open;
  }
  if (queue) dispatcher_.Post([this] { ShowPendingLines(); });
}

void WindowCore::ShowPendingLines() {
  std::optional<std::vector<DownloadListLine>> lines;
  bool open = false;
  {
    std::lock_guard lock(linesMutex_);
    lines.swap(pendingLines_);
    std::swap(open, openList_);
  }
  if (lines) list_.Show(std::move(*lines));
  if (open) list_.Open();
}

void WindowCore::ShowBox(const MessageBoxText& box) {
  if (dispatcher_.OnUiThread()) {
    // Modal: the main window takes no input until the box is dismissed.
    if (dispatcher_.IsOpen()) port_.RunMessageBox(box);
    return;
  }
  // From a worker: a box of its own that leaves the main window usable; the worker waits.
  dispatcher_.RunAndWait([&](const UiDispatcher::Done& done) { OpenWorkerBox(box, done); });
}

void WindowCore::OpenWorkerBox(const MessageBoxText& box, const UiDispatcher::Done& done) {
  auto open = [this, box, done] {
    const int cascade = openBoxes_++;
    port_.OpenMessageBox(box, cascade, [this, done] {
      --openBoxes_;
      done();
    });
  };
  if (asking_) {
    boxesAfterQuestion_.push_back(std::move(open));
  } else {
    open();
  }
}

void WindowCore::ShowPopupMenu(Menu /*menu*/, int x, int y) {
  OnWindow([&] { ShowMenuAt({x, y}); });
}

void WindowCore::ShowMenuAt(CursorPoint point) {
  ApplyRowChanges();  // the qualities are read from the rows as they stand
  const int chosen = port_.PopUpMenu(point, EnabledItems());
  // The item's handler runs once the menu has closed and this event has been handled.
  if (chosen != 0) dispatcher_.Later([this, chosen] { MenuItemChosen(chosen); });
}

MenuItemsEnabled WindowCore::EnabledItems() {
  // The qualities some selected row has an address for, and the best when any has one; none
  // without a row.
  MenuItemsEnabled enabled{};
  for (const int row : port_.SelectedRows()) {
    for (int position = 1; position < kChangeFolderItem; ++position) {
      if (enabled[position - 1]) continue;
      enabled[position - 1] = !port_.GetCellText(row, QualityColumnOfItem(position)).empty();
      enabled[kBestQualityItem - 1] = enabled[kBestQualityItem - 1] || enabled[position - 1];
    }
  }
  enabled[kChangeFolderItem - 1] = true;
  return enabled;
}

CursorPoint WindowCore::CursorPosition() {
  CursorPoint point;
  OnWindow([&] { point = port_.CursorPosition(); });
  return point;
}

void WindowCore::ShowDownloadStatus(const DownloadStatus& status) {
  // Progress may come far more often than a status bar can be repainted: one queued call shows
  // whatever is waiting, and the worker never waits for it.
  if (pendingStatus_.Keep(status)) dispatcher_.Post([this] { ShowPendingStatus(); });
}

void WindowCore::ShowPendingStatus() {
  for (const auto& [id, status] : pendingStatus_.Take()) downloads_.Apply(status);
  ShowDownloads();
}

void WindowCore::ShowServiceInfo(const Text& service, const Text& settingsPath) {
  OnWindow([&] {
    port_.ShowService(Utf8ToGbk("服务：") + service, Utf8ToGbk("设置文件：") + settingsPath);
  });
}

void WindowCore::Bind(AppState& state, const WindowHandlers& handlers) {
  state_ = &state;
  handlers_ = handlers;
  list_.Bind(handlers.downloadListAction);
}

void WindowCore::Open() {
  if (state_ != nullptr) LoadSaveFolder(*state_, *this);
  port_.FocusControl(Control::编辑框_搜索);
}

void WindowCore::SearchClicked() {
  if (!handlers_.searchClicked || searching_) return;
  if (search_.joinable()) search_.join();  // the last search has ended: 搜索 was enabled again
  // A disabled button keeps no focus: without this the keyboard would reach nothing.
  if (port_.FocusedControl() == Control::按钮_搜索) port_.FocusControl(Control::超级列表框1);
  searching_ = true;
  port_.SetSearching(true);
  try {
    search_ = std::thread([this] {
      handlers_.searchClicked(*this);
      dispatcher_.Post([this] { EndSearch(); });
    });
  } catch (const std::system_error&) {
    EndSearch();  // a thread that cannot start searches nothing
  }
}

void WindowCore::EndSearch() {
  searching_ = false;
  port_.SetSearching(false);
}

void WindowCore::ListRightClicked() {
  // x is read first, then y, as the pointer's position.
  const CursorPoint cursor = port_.CursorPosition();
  ShowMenuAt(cursor);
}

void WindowCore::ListMenuKeyPressed() { ShowMenuAt(port_.MenuPointForSelectedRow()); }

void WindowCore::SaveFolderActivated() { ChangeFolder(); }

void WindowCore::MenuItemChosen(int position) {
  if (position == kChangeFolderItem) {
    ChangeFolder();
  } else if (!handlers_.qualityChosen) {
    return;
  } else if (position >= 1 && position < kChangeFolderItem) {
    handlers_.qualityChosen(*this, QualityColumnOfItem(position));
  } else if (position == kBestQualityItem) {
    handlers_.qualityChosen(*this, kBestQualityChoice);
  }
}

void WindowCore::ChangeFolder() {
  if (state_ == nullptr) return;
  ChangeSaveFolder(*state_, *this, [this](const Text& prompt) {
    return port_.BrowseForFolder(prompt, state_->saveFolder);
  });
}

void WindowCore::FirstPainted() {
  if (!handlers_.windowShown || handlers_.windowShown(*this)) return;
  exitStatus_ = 1;
  port_.CloseWindow();
}

bool WindowCore::MayClose() {
  if (asking_) return false;  // a second close while the question is open waits for its answer
  if (downloads_.RunningCount() == 0 && !list_.HasLive()) return true;
  asking_ = true;
  const bool close = port_.Ask(Utf8ToGbk(kCloseQuestion));
  asking_ = false;
  std::vector<std::function<void()>> waiting;
  waiting.swap(boxesAfterQuestion_);
  // Closing releases their workers; staying shows them now.
  if (!close) {
    for (const std::function<void()>& open : waiting) open();
  }
  return close;
}

void WindowCore::Closed() {
  dispatcher_.Close();  // first: a worker waiting for the window lets go before it is stopped
  if (handlers_.stopDownloads) handlers_.stopDownloads();
}

}  // namespace qoravel
