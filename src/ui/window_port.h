// WindowPort: what a toolkit provides so that the window core (window_core.h) can drive a main
// window: the controls' texts, visibility and focus, the list's rows, cells and selection, the
// popup menu, message boxes, the folder browser and the status bar. The core decides what to show
// and when; a port only shows it and reports the user's events to the core. UI thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "ui/download_list_port.h"
#include "ui/window_layout.h"
#include "ui/window_ops.h"

namespace qoravel {

// A message box as the core composed it: caption "信息：", the text, the icon, and lines below
// the text (the song and where it went or why it failed), empty when there are none.
struct MessageBoxText {
  Text text;
  int icon = 0;
  Text details;
};

// One shown download in the status bar.
struct DownloadBarEntry {
  int id = 0;
  Text songName;     // "singer - song name"
  Text progress;     // "1.0 KiB / 4.0 KiB  25%"
  int percent = -1;  // -1 while the length is unknown (a busy bar)
};

// What the status bar shows: the first downloads, the count of all that run, and whether the
// service's name has room (only while none runs).
struct DownloadBarView {
  std::vector<DownloadBarEntry> shown;
  int running = 0;
  Text count;  // "正在下载：2"
  bool serviceShown = true;
};

// The seven cells of one row of the list.
using RowCells = std::array<Text, kColumnCount>;

// Which of the menu's items can be chosen, in the order of kMenuItems.
using MenuItemsEnabled = std::array<bool, kMenuItemCount>;

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Edit boxes, labels and the button have a text; the list has none.
  virtual Text GetControlText(Control control) = 0;
  virtual void SetControlText(Control control, const Text& text) = 0;
  virtual void SetControlVisible(Control control, bool visible) = 0;
  // The control holding the keyboard focus, if it is one of the window's.
  virtual std::optional<Control> FocusedControl() = 0;
  // Gives the control the focus; an edit box's text is selected whole, so typing replaces it.
  virtual void FocusControl(Control control) = 0;

  virtual void ClearRows() = 0;
  virtual int InsertRow() = 0;  // index of the new row, or -1
  // Appends rows after the last one, with their cells: how a search's rows arrive, many at once.
  virtual void AppendRows(const std::vector<RowCells>& rows) = 0;
  // Rows and columns outside the list are left alone or read as "".
  virtual void SetCellText(int row, int column, const Text& text) = 0;
  virtual Text GetCellText(int row, int column) = 0;
  virtual int SelectedRow() = 0;  // the first selected row, -1 when none
  // Every selected row, in ascending order: a plain click or an arrow selects one, Ctrl+click,
  // Shift+click, Shift+arrows and Ctrl+A select more.
  virtual std::vector<int> SelectedRows() = 0;

  virtual CursorPoint CursorPosition() = 0;  // on the screen
  // Where a menu for the selected row opens, on the screen (the keyboard's menu).
  virtual CursorPoint MenuPointForSelectedRow() = 0;
  // Shows 菜单 with its top-left corner at a point on the screen, with the items given enabled
  // and a separator before kMenuSeparatorBefore; returns when it closes: the chosen item's
  // position (1-6), or 0.
  virtual int PopUpMenu(CursorPoint at, const MenuItemsEnabled& enabled) = 0;
  // While a search runs: 搜索 disabled and a busy cursor over the list.
  virtual void SetSearching(bool searching) = 0;

  // A box modal for the main window; returns when it is dismissed.
  virtual void RunMessageBox(const MessageBoxText& box) = 0;
  // A box that leaves the main window usable; returns at once, `dismissed` runs when the user has
  // closed it (on any thread). `cascade`: how many such boxes are open already; the box is placed
  // that many times kBoxCascadeStep right of and below the first one's place, so that none hides
  // another.
  virtual void OpenMessageBox(const MessageBoxText& box, int cascade,
                              std::function<void()> dismissed) = 0;
  // A yes/no question, No the default; true for yes.
  virtual bool Ask(const Text& question) = 0;
  // The folder browser, opened at `startFolder`; the chosen folder's full path, or "".
  virtual Text BrowseForFolder(const Text& prompt, const Text& startFolder) = 0;

  // Closes the window as the user would; the port reports the close as it does the user's.
  virtual void CloseWindow() = 0;

  virtual void ShowDownloadBar(const DownloadBarView& view) = 0;
  // "服务：…" at the status bar's right end while no download runs; the tip ("设置文件：…") shows
  // when the pointer rests on it.
  virtual void ShowService(const Text& text, const Text& tip) = 0;

  // The download list's window, which belongs to the main window (it closes with it).
  virtual DownloadListPort& DownloadListWindow() = 0;
};

}  // namespace qoravel
