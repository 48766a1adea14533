/*
 * Keeps every control text, visibility flag, table row, selection, shown message, menu and
 * download status in plain containers. Each public method holds mutex_ for its whole body. Record
 * is the one exception: it copies the message hook under the lock and calls it after releasing the
 * lock, so a hook can call back into the window without blocking on the lock its own caller holds.
 */
#include "ui/memory_window.h"

#include <algorithm>

#include "textcore/codepage.h"
#include "ui/window_layout.h"

namespace qoravel {

MemoryWindow::MemoryWindow() {
  // Control texts start from the caption table, converted from UTF-8 to the code page. 透明标签3
  // starts hidden.
  for (const ControlCaption& caption : kControlCaptions)
    texts_[caption.control] = Utf8ToGbk(caption.text);
  visible_[Control::透明标签3] = false;
}

Text MemoryWindow::GetControlText(Control control) {
  std::lock_guard lock(mutex_);
  // operator[] inserts an empty text for a control that has none yet and returns it.
  return texts_[control];
}

void MemoryWindow::SetControlText(Control control, const Text& text) {
  std::lock_guard lock(mutex_);
  texts_[control] = text;
}

void MemoryWindow::SetControlVisible(Control control, bool visible) {
  std::lock_guard lock(mutex_);
  visible_[control] = visible;
}

void MemoryWindow::ClearRows() {
  std::lock_guard lock(mutex_);
  // The selection is cleared with the rows, because its indices would otherwise point at rows that
  // no longer exist.
  rows_.clear();
  selectedRows_.clear();
}

int MemoryWindow::InsertRow() {
  std::lock_guard lock(mutex_);
  // A new row has kColumnCount empty cells. Its index is taken under the same lock that appends
  // it, so concurrent callers always get distinct rows.
  rows_.emplace_back(kColumnCount);
  return static_cast<int>(rows_.size()) - 1;
}

void MemoryWindow::SetCellText(int row, int column, const Text& text) {
  std::lock_guard lock(mutex_);
  // Out-of-range rows or columns are ignored rather than growing the table.
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= kColumnCount)
    return;
  rows_[row][column] = text;
}

Text MemoryWindow::GetCellText(int row, int column) {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= kColumnCount)
    return {};
  return rows_[row][column];
}

int MemoryWindow::SelectedRow() {
  std::lock_guard lock(mutex_);
  return selectedRows_.empty() ? -1 : selectedRows_.front();
}

std::vector<int> MemoryWindow::SelectedRows() {
  std::lock_guard lock(mutex_);
  return selectedRows_;
}

void MemoryWindow::ShowMessage(const Text& text, int icon) { Record({text, icon}); }

void MemoryWindow::ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) {
  Record({text, icon, outcome});
}

void MemoryWindow::ShowDownloadStatus(const DownloadStatus& status) {
  std::lock_guard lock(mutex_);
  statuses_.push_back(status);
}

void MemoryWindow::Record(const ShownMessage& message) {
  std::function<void(const ShownMessage&)> hook;
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
    hook = messageHook_;
  }
  if (hook) hook(message);
}

void MemoryWindow::ShowPopupMenu(Menu menu, int x, int y) {
  std::lock_guard lock(mutex_);
  menus_.push_back({menu, x, y});
}

CursorPoint MemoryWindow::CursorPosition() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

void MemoryWindow::SelectRow(int row) { SelectRows({row}); }

// Drops out-of-range rows, sorts, and removes duplicates. With four rows, {3, 1, 3, 9} becomes {1,
// 3}, and {-1} becomes empty.
void MemoryWindow::SelectRows(std::vector<int> rows) {
  std::lock_guard lock(mutex_);
  std::erase_if(rows, [this](int row) { return row < 0 || row >= static_cast<int>(rows_.size()); });
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  selectedRows_ = std::move(rows);
}

int MemoryWindow::RowCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

std::vector<ShownMessage> MemoryWindow::Messages() {
  std::lock_guard lock(mutex_);
  return messages_;
}

void MemoryWindow::OnMessage(std::function<void(const ShownMessage&)> hook) {
  std::lock_guard lock(mutex_);
  messageHook_ = std::move(hook);
}

}  // namespace qoravel
