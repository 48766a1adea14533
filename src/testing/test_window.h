// TestWindow: the in-memory window as tests use it: what it recorded read back, and the same data
// as a port of the window core (ui/window_port.h), so that every window behaviour is tested once
// without a toolkit. Menus, boxes, questions and the folder browser are recorded and answered at
// once, as the test scripted them. Test-only; any thread, as MemoryWindow.
#pragma once

#include "testing/test_download_list.h"
#include "ui/memory_window.h"
#include "ui/window_port.h"

namespace qoravel::testing {

class TestWindow : public MemoryWindow, public WindowPort {
 public:
  // Inspection of the window operations.
  void SetCursorPosition(CursorPoint point) {
    std::lock_guard lock(mutex_);
    cursor_ = point;
  }
  bool IsVisible(Control control) {
    std::lock_guard lock(mutex_);
    auto found = visible_.find(control);
    return found == visible_.end() || found->second;
  }
  std::vector<ShownMenu> MenusShown() {
    std::lock_guard lock(mutex_);
    return menus_;
  }
  std::vector<DownloadStatus> DownloadStatuses() {
    std::lock_guard lock(mutex_);
    return statuses_;
  }

  // The port: the primitives both interfaces share are the window operations'.
  Text GetControlText(Control control) override { return MemoryWindow::GetControlText(control); }
  void SetControlText(Control control, const Text& text) override {
    MemoryWindow::SetControlText(control, text);
  }
  void SetControlVisible(Control control, bool visible) override {
    MemoryWindow::SetControlVisible(control, visible);
  }
  void ClearRows() override { MemoryWindow::ClearRows(); }
  int InsertRow() override { return MemoryWindow::InsertRow(); }
  void AppendRows(const std::vector<RowCells>& rows) override {
    std::lock_guard lock(mutex_);
    for (const RowCells& cells : rows) rows_.emplace_back(cells.begin(), cells.end());
    ++appendedBatches_;
  }
  int AppendedBatches() {  // how many times rows were handed over together
    std::lock_guard lock(mutex_);
    return appendedBatches_;
  }
  void SetCellText(int row, int column, const Text& text) override {
    MemoryWindow::SetCellText(row, column, text);
  }
  Text GetCellText(int row, int column) override { return MemoryWindow::GetCellText(row, column); }
  int SelectedRow() override { return MemoryWindow::SelectedRow(); }
  std::vector<int> SelectedRows() override { return MemoryWindow::SelectedRows(); }
  DownloadListPort& DownloadListWindow() override { return downloadList_; }
  TestDownloadList& DownloadList() { return downloadList_; }
  CursorPoint CursorPosition() override { return MemoryWindow::CursorPosition(); }

  std::optional<Control> FocusedControl() override {
    std::lock_guard lock(mutex_);
    return focus_;
  }
  void FocusControl(Control control) override {
    std::lock_guard lock(mutex_);
    focus_ = control;
  }
  // As if each row were 20 pixels high under a header of 20.
  CursorPoint MenuPointForSelectedRow() override {
    std::lock_guard lock(mutex_);
    return {0, 20 + 20 * ((selectedRows_.empty() ? -1 : selectedRows_.front()) + 1)};
  }
  int PopUpMenu(CursorPoint at, const MenuItemsEnabled& enabled) override {
    std::lock_guard lock(mutex_);
    menus_.push_back({Menu::菜单, at.x, at.y, enabled});
    // A greyed item cannot be chosen: the menu closes without a choice.
    const bool choosable = menuChoice_ >= 1 && menuChoice_ <= kMenuItemCount;
    return choosable && enabled[menuChoice_ - 1] ? menuChoice_ : 0;
  }
  void SetSearching(bool searching) override {
    std::lock_guard lock(mutex_);
    searching_ = searching;
  }
  void RunMessageBox(const MessageBoxText& box) override {
    Record({box.text, box.icon, std::nullopt, box.details, true});
  }
  void OpenMessageBox(const MessageBoxText& box, int cascade,
                      std::function<void()> dismissed) override {
    Record({box.text, box.icon, std::nullopt, box.details, false, cascade});
    std::unique_lock lock(mutex_);
    if (!holdBoxes_) {
      lock.unlock();
      dismissed();
      return;
    }
    heldBoxes_.push_back(std::move(dismissed));
  }
  bool Ask(const Text& question) override {
    std::function<void()> whileAsking;
    bool answer = false;
    {
      std::lock_guard lock(mutex_);
      questions_.push_back(question);
      whileAsking = whileAsking_;
      answer = answer_;
    }
    if (whileAsking) whileAsking();
    return answer;
  }
  Text BrowseForFolder(const Text& prompt, const Text& /*startFolder*/) override {
    std::lock_guard lock(mutex_);
    folderPrompts_.push_back(prompt);
    return folderChoice_;
  }
  void CloseWindow() override {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  void ShowDownloadBar(const DownloadBarView& view) override {
    std::lock_guard lock(mutex_);
    downloadBar_ = view;
  }
  void ShowService(const Text& text, const Text& /*tip*/) override {
    std::lock_guard lock(mutex_);
    service_ = text;
  }

  // Scripting and inspection of the port.
  void ChooseFromMenu(int position) {  // what the next menus answer; 0: none chosen
    std::lock_guard lock(mutex_);
    menuChoice_ = position;
  }
  void AnswerQuestions(bool yes) {
    std::lock_guard lock(mutex_);
    answer_ = yes;
  }
  void WhileAsking(std::function<void()> act) {  // runs while a question is open
    std::lock_guard lock(mutex_);
    whileAsking_ = std::move(act);
  }
  // Workers' boxes stay open until DismissBoxes rather than being dismissed at once.
  void HoldBoxes() {
    std::lock_guard lock(mutex_);
    holdBoxes_ = true;
  }
  void DismissBoxes() {
    std::vector<std::function<void()>> held;
    {
      std::lock_guard lock(mutex_);
      held.swap(heldBoxes_);
      holdBoxes_ = false;
    }
    for (const std::function<void()>& dismissed : held) dismissed();
  }
  void ChooseFolder(const Text& folder) {  // what the folder browser answers
    std::lock_guard lock(mutex_);
    folderChoice_ = folder;
  }
  std::vector<Text> Questions() {
    std::lock_guard lock(mutex_);
    return questions_;
  }
  std::vector<Text> FolderPrompts() {  // the prompts the browser was opened with
    std::lock_guard lock(mutex_);
    return folderPrompts_;
  }
  bool Searching() {  // as the core last set it
    std::lock_guard lock(mutex_);
    return searching_;
  }
  bool Closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  DownloadBarView DownloadBar() {  // as the core last showed it
    std::lock_guard lock(mutex_);
    return downloadBar_;
  }
  Text ServiceShown() {
    std::lock_guard lock(mutex_);
    return service_;
  }

 private:
  std::optional<Control> focus_;
  int menuChoice_ = 0;
  bool answer_ = false;
  Text folderChoice_;
  std::vector<Text> questions_;
  std::vector<Text> folderPrompts_;
  bool searching_ = false;
  bool closed_ = false;
  DownloadBarView downloadBar_;
  Text service_;
  int appendedBatches_ = 0;
  std::function<void()> whileAsking_;
  bool holdBoxes_ = false;
  std::vector<std::function<void()>> heldBoxes_;
  TestDownloadList downloadList_;
};

}  // namespace qoravel::testing
