#include "win32/win32_window_ops.h"

#include "win32/message_box.h"
#include "win32/wide_text.h"

namespace qoravel {

Win32WindowOps::Win32WindowOps(MainWindow& window) : window_(window) {}

bool Win32WindowOps::OnWindow(const std::function<void(MainWindow&)>& call) {
  return dispatcher_.Run([&] {
    if (window_.Handle() != nullptr) call(window_);
  });
}

Text Win32WindowOps::GetControlText(Control control) {
  Text text;
  OnWindow([&](MainWindow& window) { text = FromWide(window.ControlText(control)); });
  return text;
}

void Win32WindowOps::SetControlText(Control control, const Text& text) {
  OnWindow([&](MainWindow& window) { window.SetControlText(control, ToWide(text)); });
}

void Win32WindowOps::SetControlVisible(Control control, bool visible) {
  OnWindow([&](MainWindow& window) { window.SetControlVisible(control, visible); });
}

void Win32WindowOps::ClearRows() {
  OnWindow([](MainWindow& window) { window.List().Clear(); });
}

int Win32WindowOps::InsertRow() {
  int row = -1;
  OnWindow([&](MainWindow& window) { row = window.List().AppendRow(); });
  return row;
}

void Win32WindowOps::SetCellText(int row, int column, const Text& text) {
  // From another thread, queued without waiting, as in the Qt window: a search sets seven cells
  // a row. Calls reach the UI thread in the order they were made, so the caller's next call finds
  // the cell set.
  dispatcher_.Post([this, row, column, text] {
    if (window_.Handle() != nullptr) window_.List().SetCell(row, column, ToWide(text));
  });
}

Text Win32WindowOps::GetCellText(int row, int column) {
  Text text;
  OnWindow([&](MainWindow& window) { text = FromWide(window.List().Cell(row, column)); });
  return text;
}

int Win32WindowOps::SelectedRow() {
  int row = -1;
  OnWindow([&](MainWindow& window) { row = window.List().SelectedRow(); });
  return row;
}

void Win32WindowOps::ShowMessage(const Text& text, int icon) {
  if (dispatcher_.IsOpen()) ShowMessageBox(text, icon);
}

void Win32WindowOps::ShowDownloadOutcome(const Text& text, int icon,
                                         const DownloadOutcome& outcome) {
  if (dispatcher_.IsOpen()) ShowOutcomeBox(text, icon, outcome);
}

void Win32WindowOps::ShowServiceInfo(const Text& service, const Text& settingsPath) {
  OnWindow([&](MainWindow& window) {
    window.Downloads().ShowService(ToWide(service), ToWide(settingsPath));
  });
}

void Win32WindowOps::ShowDownloadStatus(const DownloadStatus& status) {
  if (pendingStatus_.Keep(status)) dispatcher_.Post([this] { ShowPendingStatus(); });
}

void Win32WindowOps::ShowPendingStatus() {
  const std::map<int, DownloadStatus> pending = pendingStatus_.Take();
  if (window_.Handle() == nullptr) return;
  for (const auto& [id, status] : pending) {
    window_.ShowDownloadProgress(id, ToWide(status.songName), status.received, status.total,
                                 status.done);
  }
}

void Win32WindowOps::ShowPopupMenu(Menu /*menu*/, int x, int y) {
  OnWindow([&](MainWindow& window) { window.ShowPopupMenu({x, y}); });
}

CursorPoint Win32WindowOps::CursorPosition() {
  POINT point{};
  ::GetCursorPos(&point);
  return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

void Win32WindowOps::ProcessPendingMessages() {
  // A worker has no window messages of its own to process.
  if (!dispatcher_.OnUiThread() || !dispatcher_.IsOpen()) return;
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that waits for it
      return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void Win32WindowOps::Close() { dispatcher_.Close(); }

}  // namespace qoravel
