#include "win32/download_status_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace qoravel {
namespace {

// Two entries and the count fill the window's width; later downloads wait in the count until an
// earlier one ends.
constexpr int kVisibleEntries = 2;
constexpr int kNameWidth = 130;  // pixels at 96 dots per inch
constexpr int kBarWidth = 60;
constexpr int kProgressWidth = 130;
constexpr int kPartMargin = 16;  // around a part's text
constexpr int kPercentSteps = 100;

std::wstring Format(const wchar_t* format, double value) {
  wchar_t text[64];
  std::swprintf(text, std::size(text), format, value);
  return text;
}

}  // namespace

std::wstring ByteCountText(std::int64_t bytes) {
  constexpr double kKilo = 1024.0;
  if (bytes < 1024) return std::to_wstring(bytes) + L" B";
  if (bytes < 1024 * 1024) return Format(L"%.1f KB", bytes / kKilo);
  return Format(L"%.1f MB", bytes / (kKilo * kKilo));
}

std::wstring ProgressText(std::int64_t received, std::int64_t total) {
  if (total <= 0) return ByteCountText(received);
  const std::int64_t percent = received >= total ? 100 : received * 100 / total;
  return ByteCountText(received) + L" / " + ByteCountText(total) + L"  " +
         std::to_wstring(percent) + L"%";
}

bool DownloadStatusBar::Create(HWND parent, int id) {
  bar_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_TOOLTIPS, 0, 0,
                           0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), nullptr);
  if (bar_ == nullptr) return false;
  for (HWND& progress : progress_) {
    progress = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 0, 0, bar_, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(progress, PBM_SETRANGE32, 0, kPercentSteps);
  }
  Layout();
  return true;
}

int DownloadStatusBar::Height() const {
  RECT rect{};
  ::GetWindowRect(bar_, &rect);
  return rect.bottom - rect.top;
}

void DownloadStatusBar::Fit(int dpi) {
  dpi_ = dpi;
  ::SendMessageW(bar_, WM_SIZE, 0, 0);  // the bar places itself along the parent's bottom edge
  Layout();
}

int DownloadStatusBar::TextWidth(const std::wstring& text) const {
  HDC context = ::GetDC(bar_);
  HGDIOBJ previous =
      ::SelectObject(context, reinterpret_cast<HFONT>(::SendMessageW(bar_, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(context, previous);
  ::ReleaseDC(bar_, context);
  return size.cx + Scaled(kPartMargin);
}

void DownloadStatusBar::ShowService(const std::wstring& service, const std::wstring& settingsPath) {
  service_ = L"服务：" + service;
  settingsTip_ = L"设置文件：" + settingsPath;
  Layout();
}

void DownloadStatusBar::ShowProgress(int id, const std::wstring& songName, std::int64_t received,
                                     std::int64_t total, bool done) {
  if (done) {
    entries_.erase(id);
  } else {
    Entry& entry = entries_[id];
    if (entry.name.empty()) entry.name = songName;
    entry.received = received;
    entry.total = total;
    entry.progress = ProgressText(received, total);
  }
  Layout();
}

std::vector<const DownloadStatusBar::Entry*> DownloadStatusBar::ShownEntries() const {
  std::vector<const Entry*> shown;
  for (const auto& [id, entry] : entries_) {
    if (static_cast<int>(shown.size()) == kVisibleEntries) break;
    shown.push_back(&entry);
  }
  return shown;
}

// Each shown download takes three parts (song, bar, progress), then the count takes the rest.
std::vector<DownloadStatusBar::Part> DownloadStatusBar::DownloadParts(
    const std::vector<const Entry*>& shown, const std::wstring& count) const {
  std::vector<Part> parts;
  int right = 0;
  for (const Entry* entry : shown) {
    for (const auto& [width, text] :
         {std::pair{kNameWidth, entry->name}, std::pair{kBarWidth, std::wstring()},
          std::pair{kProgressWidth, entry->progress}}) {
      right += Scaled(width);
      parts.push_back({right, text});
    }
  }
  parts.push_back({-1, count});
  return parts;
}

// While none runs: an empty stretch, the count, and the service at the right end.
std::vector<DownloadStatusBar::Part> DownloadStatusBar::IdleParts(const std::wstring& count) const {
  RECT client{};
  ::GetClientRect(bar_, &client);
  const int serviceWidth = service_.empty() ? 0 : TextWidth(service_);
  const int serviceLeft = std::max(0, static_cast<int>(client.right) - serviceWidth);
  return {{std::max(0, serviceLeft - TextWidth(count)), L""}, {serviceLeft, count}, {-1, service_}};
}

void DownloadStatusBar::Layout() {
  const std::wstring count = L"正在下载：" + std::to_wstring(entries_.size());
  const std::vector<const Entry*> shown = ShownEntries();
  const std::vector<Part> parts = shown.empty() ? IdleParts(count) : DownloadParts(shown, count);
  std::vector<int> edges;
  for (const Part& part : parts) edges.push_back(part.right);
  ::SendMessageW(bar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (std::size_t index = 0; index < parts.size(); ++index)
    ::SendMessageW(bar_, SB_SETTEXTW, index, reinterpret_cast<LPARAM>(parts[index].text.c_str()));
  // The service's part names the settings file when it is cut short.
  if (shown.empty()) {
    ::SendMessageW(bar_, SB_SETTIPTEXTW, parts.size() - 1,
                   reinterpret_cast<LPARAM>(settingsTip_.c_str()));
  }
  for (int index = 0; index < kVisibleEntries; ++index) {
    PlaceProgressBar(index, index * 3 + 1,
                     index < static_cast<int>(shown.size()) ? shown[index] : nullptr);
  }
}

void DownloadStatusBar::PlaceProgressBar(int index, int part, const Entry* entry) {
  HWND progress = progress_[index];
  if (entry == nullptr) {
    ::ShowWindow(progress, SW_HIDE);
    return;
  }
  RECT rect{};
  ::SendMessageW(bar_, SB_GETRECT, part, reinterpret_cast<LPARAM>(&rect));
  const int inset = Scaled(3);
  ::SetWindowPos(progress, nullptr, rect.left + inset, rect.top + inset,
                 rect.right - rect.left - 2 * inset, rect.bottom - rect.top - 2 * inset,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  // Busy while the length is not known.
  const bool known = entry->total > 0;
  const LONG_PTR style = ::GetWindowLongPtrW(progress, GWL_STYLE);
  if (((style & PBS_MARQUEE) != 0) == known) {
    ::SetWindowLongPtrW(progress, GWL_STYLE, known ? style & ~PBS_MARQUEE : style | PBS_MARQUEE);
    ::SendMessageW(progress, PBM_SETMARQUEE, known ? FALSE : TRUE, 0);
  }
  if (known) {
    ::SendMessageW(
        progress, PBM_SETPOS,
        static_cast<WPARAM>(std::min(entry->received, entry->total) * kPercentSteps / entry->total),
        0);
  }
  ::ShowWindow(progress, SW_SHOWNA);
}

}  // namespace qoravel
