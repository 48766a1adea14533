// MemoryWindow: the window operations over plain data, for the command line and tests (which
// extend it in testing/test_window.h, also as a port of the window core). Safe to call from any
// thread: each operation runs under one lock, so no caller ever sees a control half-changed. Hooks
// run outside the lock and may call back into the window.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "ui/window_ops.h"
#include "ui/window_port.h"

namespace qoravel {

struct ShownMessage {
  Text text;
  int icon = 0;
  std::optional<DownloadOutcome> outcome{};  // what a download's outcome box showed beside it
  Text details{};                            // a box of the window core: the lines under the text
  bool modal = false;                        // a box of the window core: modal for the main window
  int cascade = 0;  // a box of the window core: how many were open before it
};

struct ShownMenu {
  Menu menu = Menu::菜单;
  int x = 0;
  int y = 0;
  MenuItemsEnabled enabled{};  // as the window core enabled them
};

class MemoryWindow : public WindowOps {
 public:
  MemoryWindow();

  Text GetControlText(Control control) override;
  void SetControlText(Control control, const Text& text) override;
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
  // Recorded as messages (ShowDownloadOutcome with its outcome) and statuses.
  void ShowDownloadStatus(const DownloadStatus& status) override;
  void ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) override;

  // What the command line scripts and reads.
  void SelectRow(int row);                 // -1 or a row outside the list clears the selection
  void SelectRows(std::vector<int> rows);  // rows outside the list are left out
  int RowCount();
  std::vector<ShownMessage> Messages();
  // Runs on each ShowMessage and ShowDownloadOutcome after it is recorded (the command line
  // prints the message here).
  void OnMessage(std::function<void(const ShownMessage&)> hook);

 protected:
  // Records the message and runs the hook, outside the lock.
  void Record(const ShownMessage& message);

  std::mutex mutex_;  // guards everything below
  std::map<Control, Text> texts_;
  std::map<Control, bool> visible_;
  std::vector<std::vector<Text>> rows_;
  std::vector<int> selectedRows_;  // ascending
  CursorPoint cursor_;
  std::vector<ShownMessage> messages_;
  std::vector<ShownMenu> menus_;
  std::vector<DownloadStatus> statuses_;
  std::function<void(const ShownMessage&)> messageHook_;
};

}  // namespace qoravel
