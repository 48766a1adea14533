// MainWindow: the program's main window, 727 × 311 pixels with its frame plus the download status
// bar beneath the controls, centred on the screen, fixed in size, minimisable but not maximisable;
// its controls at their client positions, the hidden popup menu 菜单 and the download list's
// window, which it owns (download_list_window.h). It is the Win32 port of the window core
// (ui/window_port.h): it shows what the core asks and reports what the user does
// (MainWindowEvents); what happens then is the core's. UI thread only.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/window_port.h"
#include "win32/cell_tips.h"
#include "win32/download_list_window.h"
#include "win32/download_status_bar.h"
#include "win32/handles.h"
#include "win32/song_list.h"

namespace qoravel {

struct MainWindowEvents {
  std::function<void()> searchClicked;  // 搜索 clicked, or Enter in the keyword box or on 搜索
  std::function<void()> listRightClicked;
  std::function<void()> listMenuKeyPressed;   // the Menu key or Shift+F10 on the list
  std::function<void()> rowDoubleClicked;     // the row is selected by then
  std::function<void()> saveFolderActivated;  // a double click, or Return or Space, on the box
  std::function<void()> firstPainted;         // once, after the window's first paint
  // Ctrl+J anywhere in the window (the message loop's keys), or a double click on the status bar.
  std::function<void()> downloadListRequested;
  // The user closes the window: false keeps it open.
  std::function<bool()> mayClose;
  // The window is going away (after the confirmation while downloads run); it is destroyed next.
  std::function<void()> closed;
};

class MainWindow : public WindowPort {
 public:
  MainWindow() = default;
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window and its controls, centred and hidden; false when it cannot.
  bool Create();
  // Shows the window with the keyboard focus in the list.
  void Show();
  [[nodiscard]] HWND Handle() const { return window_.get(); }
  [[nodiscard]] HWND ControlHandle(Control control) const;
  [[nodiscard]] SongList& List() { return list_; }
  [[nodiscard]] HMENU PopupMenu() const { return menu_.get(); }
  [[nodiscard]] DownloadStatusBar& Downloads() { return downloads_; }
  [[nodiscard]] HFONT Font() const { return font_.get(); }
  [[nodiscard]] const CellTips& Tips() const { return tips_; }
  [[nodiscard]] HWND FolderTip() const { return folderTip_; }

  // Edit boxes, labels and the button have a text; the list has none.
  [[nodiscard]] std::wstring ControlText(Control control) const;
  [[nodiscard]] bool IsSearching() const { return searching_; }

  // The port (ui/window_port.h).
  Text GetControlText(Control control) override;
  void SetControlText(Control control, const Text& text) override;
  void SetControlVisible(Control control, bool visible) override;
  std::optional<Control> FocusedControl() override;
  void FocusControl(Control control) override;
  void ClearRows() override;
  int InsertRow() override;
  void AppendRows(const std::vector<RowCells>& rows) override;
  void SetCellText(int row, int column, const Text& text) override;
  Text GetCellText(int row, int column) override;
  int SelectedRow() override;
  std::vector<int> SelectedRows() override { return list_.SelectedRows(); }
  qoravel::DownloadListWindow& DownloadListWindow() override { return downloadList_; }
  CursorPoint CursorPosition() override;
  CursorPoint MenuPointForSelectedRow() override;
  int PopUpMenu(CursorPoint at, const MenuItemsEnabled& enabled) override;
  void SetSearching(bool searching) override;
  void RunMessageBox(const MessageBoxText& box) override;
  // The box runs on a thread of its own, modal for that thread only, above the main window and
  // below the boxes already open; `dismissed` runs on that thread.
  void OpenMessageBox(const MessageBoxText& box, int cascade,
                      std::function<void()> dismissed) override;
  bool Ask(const Text& question) override;
  Text BrowseForFolder(const Text& prompt, const Text& startFolder) override;
  void CloseWindow() override;
  void ShowDownloadBar(const DownloadBarView& view) override;
  void ShowService(const Text& text, const Text& tip) override;

  MainWindowEvents events;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandledListMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleNotify(const NMHDR& header);
  LRESULT ColorStatic(HDC context, HWND control);
  void HandleCommand(int id, int code);
  bool CreateControls();
  HWND AddControl(Control control, DWORD extendedStyle, const wchar_t* className, DWORD style);
  void CreateMenu();
  void AddFolderTip();
  // Places everything for a screen of `dpi` dots per inch, the window's top-left at `origin`.
  void Layout(int dpi, POINT origin);
  [[nodiscard]] POINT CentredOrigin(int dpi) const;
  [[nodiscard]] SIZE OuterSize(int dpi) const;
  static void Emit(const std::function<void()>& event) {
    if (event) event();
  }

  UniqueWindow window_;
  UniqueMenu menu_;
  UniqueFont font_;
  SongList list_;
  CellTips tips_;
  DownloadStatusBar downloads_;
  HWND controls_[7] = {};
  HWND folderTip_ = nullptr;  // the save-folder box's tooltip; owned by the window
  bool searching_ = false;    // kept apart from 搜索's state, which ends with the window
  HWND focus_ = nullptr;      // the control to give the focus back to when the window is activated
  int dpi_ = 96;
  bool painted_ = false;
  qoravel::DownloadListWindow downloadList_;  // owned by the window: it goes with it
};

}  // namespace qoravel
