// DownloadListWindow: the download list "下载列表", a window owned by the main window (above it,
// without a taskbar button of its own, gone when the main window goes): the list of downloads in
// report view, many lines selectable, and the eight buttons beneath it, scaled for its screen's
// density. It is the Win32 port of the download list core (ui/download_list_port.h): it draws
// what the core asks and reports what the user does (DownloadListEvents). UI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/download_list_port.h"
#include "win32/handles.h"
#include "win32/owner_data_cells.h"

namespace qoravel {

struct DownloadListEvents {
  std::function<void(ListAction action)> buttonClicked;  // a click, Alt and its letter, or Return
  std::function<void()> selectionChanged;                // once for a change of many lines
  // Space, Delete and Return on the list; Escape anywhere in the window.
  std::function<void(ListKey key)> keyPressed;
  std::function<void()> lineActivated;  // a double click on a line, which is selected by then
};

// Opens a folder in the desktop's file manager; false when the shell cannot.
bool OpenInFileManager(const std::wstring& folder);

class DownloadListWindow : public DownloadListPort {
 public:
  // The font of the main window at a screen's density.
  using FontMaker = std::function<UniqueFont(int dpi)>;

  DownloadListWindow() = default;
  ~DownloadListWindow() override;
  DownloadListWindow(const DownloadListWindow&) = delete;
  DownloadListWindow& operator=(const DownloadListWindow&) = delete;

  // Creates the window hidden, owned by `owner`, laid out for a screen of `dpi` dots per inch;
  // false when it cannot.
  bool Create(HWND owner, int dpi, FontMaker makeFont);
  [[nodiscard]] HWND Handle() const { return window_.get(); }
  [[nodiscard]] HWND ListHandle() const { return list_; }
  // The button at `index` of kListButtons.
  [[nodiscard]] HWND ButtonHandle(int index) const { return buttons_[index]; }

  // The port (ui/download_list_port.h).
  void ShowListWindow() override;
  void HideListWindow() override;
  void SetLineCount(int count) override;
  void SetLineCell(int line, int column, const Text& text) override;
  std::vector<int> SelectedLines() override;
  void ClearLineSelection() override;
  void EnableButtons(const ListButtonsEnabled& enabled) override;
  void OpenFolder(const Text& folder) override;

  DownloadListEvents events;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleNotify(const NMHDR& header);
  void HandleCommand(int id, int code);
  bool CreateControls();
  // Places everything for a screen of `dpi` dots per inch, the window's top-left at `origin`.
  void Layout(int dpi, POINT origin);
  [[nodiscard]] int ButtonIndex(HWND control) const;
  void SelectionChanged();

  UniqueWindow window_;
  UniqueFont font_;
  FontMaker makeFont_;
  HWND list_ = nullptr;  // the controls are owned by the window
  // The lines' cells, which the list asks for when it draws them.
  OwnerDataCells cells_{kDownloadListColumnCount};
  HWND buttons_[kListActionCount] = {};
  HWND focus_ = nullptr;  // the control to give the focus back to when the window is activated
  int dpi_ = 96;
  bool placed_ = false;  // shown once: later shows keep the place the user left it at
  bool selectionReportQueued_ = false;
  bool repaintQueued_ = false;
};

}  // namespace qoravel
