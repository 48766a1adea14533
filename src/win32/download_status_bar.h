// DownloadStatusBar: the status bar under the main window's controls, drawing what the window
// core's DownloadBar shows: an entry per shown download (the song, a progress bar and its progress
// text) and the number of downloads running; while none runs, the service the window talks to.
// A double click anywhere on it reaches its parent as the bar's NM_DBLCLK. UI thread only.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/window_port.h"

namespace qoravel {

class DownloadStatusBar {
 public:
  DownloadStatusBar() = default;
  DownloadStatusBar(const DownloadStatusBar&) = delete;
  DownloadStatusBar& operator=(const DownloadStatusBar&) = delete;

  bool Create(HWND parent, int id);
  [[nodiscard]] HWND Handle() const { return bar_; }
  [[nodiscard]] int Height() const;
  // Follows the parent's width and a new screen density (96 dots per inch: sizes as given).
  void Fit(int dpi);

  void Show(const DownloadBarView& view);
  [[nodiscard]] int RunningCount() const { return running_; }
  // The tips over the shown songs' parts: tool 1 for the first, 2 for the second.
  [[nodiscard]] HWND NameTips() const { return nameTips_; }
  // The service at the bar's right end while no download runs; cut short, its tip shows.
  void ShowService(const std::wstring& text, const std::wstring& tip);

 private:
  struct Entry {
    int percent = -1;  // -1: a busy bar
  };

  struct Part {
    int right;  // the part's right edge in the bar, -1 for the bar's end
    std::wstring text;
  };

  void Layout();
  [[nodiscard]] std::vector<Part> DownloadParts(const std::wstring& count) const;
  [[nodiscard]] std::vector<Part> IdleParts(const std::wstring& count) const;
  [[nodiscard]] int Scaled(int pixels) const { return ::MulDiv(pixels, dpi_, 96); }
  [[nodiscard]] int TextWidth(const std::wstring& text) const;
  void PlaceProgressBar(int index, int part, const Entry* entry);
  [[nodiscard]] TTTOOLINFOW NameTool(UINT_PTR id, const std::wstring& name) const;
  void PlaceNameTip(int index);

  HWND bar_ = nullptr;  // owned by its parent window
  HWND progress_[2] = {nullptr, nullptr};
  HWND nameTips_ = nullptr;  // owned by the parent window
  int dpi_ = 96;
  DownloadBarView view_;
  std::vector<Entry> shown_;
  int running_ = 0;
  std::wstring count_;
  std::wstring service_;
  std::wstring settingsTip_;
};

}  // namespace qoravel
