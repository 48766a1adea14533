// DownloadStatusBar: the status bar under the main window's controls. One entry per running
// download (the song, a progress bar and the bytes received, with the percentage once the length
// is known) for the first two, and the number of downloads running; while none runs, the service
// the window talks to. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qoravel {

// "512 B", "12.0 KB", "3.4 MB": how the bar writes a count of bytes.
std::wstring ByteCountText(std::int64_t bytes);
// The bytes received, and when the total is known (not -1) the total and the percentage:
// "1.0 MB / 4.0 MB  25%".
std::wstring ProgressText(std::int64_t received, std::int64_t total);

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

  // A download's start (its first call), progress, or end (`done`: its entry goes away).
  void ShowProgress(int id, const std::wstring& songName, std::int64_t received, std::int64_t total,
                    bool done);
  [[nodiscard]] int RunningCount() const { return static_cast<int>(entries_.size()); }
  // "服务：…" at the bar's right end while no download runs; cut short, its tip names the
  // settings file.
  void ShowService(const std::wstring& service, const std::wstring& settingsPath);

 private:
  struct Entry {
    std::wstring name;
    std::wstring progress;
    std::int64_t received = 0;
    std::int64_t total = -1;
  };

  struct Part {
    int right;  // the part's right edge in the bar, -1 for the bar's end
    std::wstring text;
  };

  void Layout();
  [[nodiscard]] std::vector<const Entry*> ShownEntries() const;
  [[nodiscard]] std::vector<Part> DownloadParts(const std::vector<const Entry*>& shown,
                                                const std::wstring& count) const;
  [[nodiscard]] std::vector<Part> IdleParts(const std::wstring& count) const;
  [[nodiscard]] int Scaled(int pixels) const { return ::MulDiv(pixels, dpi_, 96); }
  [[nodiscard]] int TextWidth(const std::wstring& text) const;
  void PlaceProgressBar(int index, int part, const Entry* entry);

  HWND bar_ = nullptr;  // owned by its parent window
  HWND progress_[2] = {nullptr, nullptr};
  int dpi_ = 96;
  std::map<int, Entry> entries_;
  std::wstring service_;
  std::wstring settingsTip_;
};

}  // namespace qoravel
