#include "ui/memory_window.h"

#include "textcore/codepage.h"
#include "ui/window_layout.h"

namespace qoravel {

MemoryWindow::MemoryWindow() {
  for (const ControlCaption& caption : kControlCaptions)
    texts_[caption.control] = Utf8ToGbk(caption.text);
  visible_[Control::透明标签3] = false;
}

Text MemoryWindow::GetControlText(Control control) {
  std::lock_guard lock(mutex_);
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
  rows_.clear();
  selectedRow_ = -1;
}

int MemoryWindow::InsertRow() {
  std::lock_guard lock(mutex_);
  rows_.emplace_back(kColumnCount);
  return static_cast<int>(rows_.size()) - 1;
}

void MemoryWindow::SetCellText(int row, int column, const Text& text) {
  std::lock_guard lock(mutex_);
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
  return selectedRow_;
}

void MemoryWindow::ShowMessage(const Text& text, int icon) { Record({text, icon}); }

void MemoryWindow::ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) {
  Record({text, icon, outcome});
}

void MemoryWindow::ShowDownloadStatus(const DownloadStatus& status) {
  std::lock_guard lock(mutex_);
  statuses_.push_back(status);
}

std::vector<DownloadStatus> MemoryWindow::DownloadStatuses() {
  std::lock_guard lock(mutex_);
  return statuses_;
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

void MemoryWindow::SelectRow(int row) {
  std::lock_guard lock(mutex_);
  selectedRow_ = (row >= 0 && row < static_cast<int>(rows_.size())) ? row : -1;
}

void MemoryWindow::SetCursorPosition(CursorPoint point) {
  std::lock_guard lock(mutex_);
  cursor_ = point;
}

bool MemoryWindow::IsVisible(Control control) {
  std::lock_guard lock(mutex_);
  auto found = visible_.find(control);
  return found == visible_.end() || found->second;
}

int MemoryWindow::RowCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

std::vector<ShownMessage> MemoryWindow::Messages() {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<ShownMenu> MemoryWindow::MenusShown() {
  std::lock_guard lock(mutex_);
  return menus_;
}

void MemoryWindow::OnMessage(std::function<void(const ShownMessage&)> hook) {
  std::lock_guard lock(mutex_);
  messageHook_ = std::move(hook);
}

std::optional<Control> MemoryWindow::FocusedControl() {
  std::lock_guard lock(mutex_);
  return focus_;
}

void MemoryWindow::FocusControl(Control control) {
  std::lock_guard lock(mutex_);
  focus_ = control;
}

CursorPoint MemoryWindow::MenuPointForSelectedRow() {
  // As if each row were 20 pixels high under a header of 20.
  std::lock_guard lock(mutex_);
  return {0, 20 + 20 * (selectedRow_ + 1)};
}

int MemoryWindow::PopUpMenu(CursorPoint at, const MenuItemsEnabled& enabled) {
  std::lock_guard lock(mutex_);
  menus_.push_back({Menu::菜单, at.x, at.y, enabled});
  const int chosen = menuChoice_;
  // A greyed item cannot be chosen: the menu closes without a choice.
  return chosen >= 1 && chosen <= kMenuItemCount && enabled[chosen - 1] ? chosen : 0;
}

void MemoryWindow::SetSearching(bool searching) {
  std::lock_guard lock(mutex_);
  searching_ = searching;
}

void MemoryWindow::RunMessageBox(const MessageBoxText& box) {
  Record({box.text, box.icon, std::nullopt, box.details, true});
}

void MemoryWindow::OpenMessageBox(const MessageBoxText& box, std::function<void()> dismissed) {
  Record({box.text, box.icon, std::nullopt, box.details, false});
  dismissed();
}

bool MemoryWindow::Ask(const Text& question) {
  std::lock_guard lock(mutex_);
  questions_.push_back(question);
  return answer_;
}

Text MemoryWindow::BrowseForFolder(const Text& prompt, const Text& /*startFolder*/) {
  std::lock_guard lock(mutex_);
  folderPrompts_.push_back(prompt);
  return folderChoice_;
}

void MemoryWindow::CloseWindow() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

bool MemoryWindow::Closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

void MemoryWindow::ShowDownloadBar(const DownloadBarView& view) {
  std::lock_guard lock(mutex_);
  downloadBar_ = view;
}

void MemoryWindow::ShowService(const Text& text, const Text& /*tip*/) {
  std::lock_guard lock(mutex_);
  service_ = text;
}

void MemoryWindow::ChooseFromMenu(int position) {
  std::lock_guard lock(mutex_);
  menuChoice_ = position;
}

void MemoryWindow::AnswerQuestions(bool yes) {
  std::lock_guard lock(mutex_);
  answer_ = yes;
}

void MemoryWindow::ChooseFolder(const Text& folder) {
  std::lock_guard lock(mutex_);
  folderChoice_ = folder;
}

std::vector<Text> MemoryWindow::Questions() {
  std::lock_guard lock(mutex_);
  return questions_;
}

std::vector<Text> MemoryWindow::FolderPrompts() {
  std::lock_guard lock(mutex_);
  return folderPrompts_;
}

bool MemoryWindow::Searching() {
  std::lock_guard lock(mutex_);
  return searching_;
}

DownloadBarView MemoryWindow::DownloadBar() {
  std::lock_guard lock(mutex_);
  return downloadBar_;
}

Text MemoryWindow::ServiceShown() {
  std::lock_guard lock(mutex_);
  return service_;
}

}  // namespace qoravel
