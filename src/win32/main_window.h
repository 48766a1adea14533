// MainWindow: the program's one window, 727 × 311 pixels with its frame plus the download status
// bar beneath the controls, centred on the screen, fixed in size, minimisable but not maximisable;
// its controls at their client positions and the hidden popup menu 菜单. It only reports what the
// user does (MainWindowEvents); the handlers are bound elsewhere. UI thread only.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/window_ops.h"
#include "win32/cell_tips.h"
#include "win32/download_status_bar.h"
#include "win32/handles.h"
#include "win32/song_list.h"

namespace qoravel {

inline constexpr int kWindowWidth = 727;   // outer size, frame and caption included
inline constexpr int kWindowHeight = 311;  // without the status bar

struct MainWindowEvents {
  std::function<void()> searchClicked;  // 搜索 clicked, or Enter in the keyword box or on 搜索
  std::function<void()> listRightClicked;
  std::function<void()> listMenuKeyPressed;  // the Menu key or Shift+F10 on the list
  std::function<void()> rowDoubleClicked;    // the row is selected by then
  std::function<void()> saveFolderDoubleClicked;
  std::function<void()> firstPainted;                // once, after the window's first paint
  std::function<void(int position)> menuItemChosen;  // 1-5, delivered after the menu has closed
  // The window is going away (after the confirmation while downloads run); it is destroyed next.
  std::function<void()> closed;
};

class MainWindow {
 public:
  MainWindow() = default;
  ~MainWindow();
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

  // Edit boxes, labels and the button have a text; the list has none.
  [[nodiscard]] std::wstring ControlText(Control control) const;
  void SetControlText(Control control, const std::wstring& text);
  void SetControlVisible(Control control, bool visible);
  // Shows 菜单 with its top-left corner at a point on the screen; returns when it closes, and a
  // chosen item reaches menuItemChosen afterwards. The quality items are enabled only where the
  // selected row has an address for them.
  void ShowPopupMenu(POINT screenPoint);
  // While a search runs: 搜索 disabled (searches do not nest) and a busy cursor over the list.
  void SetSearching(bool searching);
  [[nodiscard]] bool IsSearching() const;
  // From any thread: the search has ended; 搜索 of that window is enabled again on its thread.
  static void EndSearchLater(HWND window);
  // A download's entry in the status bar (download_status_bar.h); 透明标签3 follows.
  void ShowDownloadProgress(int id, const std::wstring& songName, std::int64_t received,
                            std::int64_t total, bool done);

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
  // Places everything for a screen of `dpi` dots per inch, the window's top-left at `origin`.
  void Layout(int dpi, POINT origin);
  [[nodiscard]] POINT CentredOrigin(int dpi) const;
  [[nodiscard]] SIZE OuterSize(int dpi) const;
  void EnableQualityItems();
  void UpdateDownloadNotice();
  // Asked when the window is closed while downloads run: true to close anyway.
  bool ConfirmCloseDuringDownloads();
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
  bool searching_ = false;  // kept apart from 搜索's state, which ends with the window
  HWND focus_ = nullptr;    // the control to give the focus back to when the window is activated
  int dpi_ = 96;
  int noticeRequests_ = 0;  // shows minus hides of 透明标签3
  bool painted_ = false;
};

}  // namespace qoravel
