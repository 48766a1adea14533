// MemoryWindow: the window operations over plain data, for tests and the command line, and the
// same data as a port of the window core (window_port.h), so that every window behaviour is tested
// once without a toolkit. Safe to call from any thread: each operation runs under one lock, so no
// caller ever sees a control half-changed. Hooks run outside the lock and may call back into the
// window.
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
};

struct ShownMenu {
  Menu menu = Menu::菜单;
  int x = 0;
  int y = 0;
  MenuItemsEnabled enabled{};  // as the window core enabled them
};

class MemoryWindow : public WindowOps, public WindowPort {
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
  void ShowMessage(const Text& text, int icon) override;
  void ShowPopupMenu(Menu menu, int x, int y) override;
  CursorPoint CursorPosition() override;
  // Recorded as messages (ShowDownloadOutcome with its outcome) and statuses.
  void ShowDownloadStatus(const DownloadStatus& status) override;
  void ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) override;

  // Scripting and inspection for tests and the command line.
  void SelectRow(int row);  // -1 or a row outside the list clears the selection
  void SetCursorPosition(CursorPoint point);
  bool IsVisible(Control control);
  int RowCount();
  std::vector<ShownMessage> Messages();
  std::vector<ShownMenu> MenusShown();
  std::vector<DownloadStatus> DownloadStatuses();
  // Runs on each ShowMessage and ShowDownloadOutcome after it is recorded (the command line
  // prints the message here).
  void OnMessage(std::function<void(const ShownMessage&)> hook);

  // The port of the window core. Menus, boxes and questions are recorded and answered at once,
  // as the test scripted them.
  std::optional<Control> FocusedControl() override;
  void FocusControl(Control control) override;
  CursorPoint MenuPointForSelectedRow() override;
  int PopUpMenu(CursorPoint at, const MenuItemsEnabled& enabled) override;
  void SetSearching(bool searching) override;
  void RunMessageBox(const MessageBoxText& box) override;
  void OpenMessageBox(const MessageBoxText& box, std::function<void()> dismissed) override;
  bool Ask(const Text& question) override;
  Text BrowseForFolder(const Text& prompt, const Text& startFolder) override;
  void CloseWindow() override;
  void ShowDownloadBar(const DownloadBarView& view) override;
  void ShowService(const Text& text, const Text& tip) override;

  // Scripting and inspection of the port for tests.
  void ChooseFromMenu(int position);      // what the next menus answer; 0: none chosen
  void AnswerQuestions(bool yes);         // what Ask answers
  void ChooseFolder(const Text& folder);  // what the folder browser answers
  std::vector<Text> Questions();
  std::vector<Text> FolderPrompts();  // the prompts the browser was opened with
  bool Searching();                   // as the core last set it
  bool Closed();                      // the core closed the window
  DownloadBarView DownloadBar();      // as the core last showed it
  Text ServiceShown();

 private:
  void Record(const ShownMessage& message);

  std::mutex mutex_;
  std::map<Control, Text> texts_;
  std::map<Control, bool> visible_;
  std::vector<std::vector<Text>> rows_;
  int selectedRow_ = -1;
  CursorPoint cursor_;
  std::vector<ShownMessage> messages_;
  std::vector<ShownMenu> menus_;
  std::vector<DownloadStatus> statuses_;
  std::function<void(const ShownMessage&)> messageHook_;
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
};

}  // namespace qoravel
