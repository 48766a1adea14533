#include "win32/download_status_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "ui/download_bar.h"
#include "win32/fitted_font.h"
#include "win32/wide_text.h"

namespace qoravel {
namespace {

constexpr int kPercentSteps = 100;

// A progress bar lets the pointer through to the bar beneath it, so that a double click anywhere
// on the bar reaches it.
LRESULT CALLBACK ProgressProc(HWND progress, UINT message, WPARAM wParam, LPARAM lParam,
                              UINT_PTR id, DWORD_PTR) {
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(progress, &ProgressProc, id);
  return ::DefSubclassProc(progress, message, wParam, lParam);
}

}  // namespace

bool DownloadStatusBar::Create(HWND parent, int id) {
  bar_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_TOOLTIPS, 0, 0,
                           0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), nullptr);
  if (bar_ == nullptr) return false;
  // A tip over each shown song's part holds its whole name, as the part may show it cut.
  nameTips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
  for (UINT_PTR id = 1; id <= std::size(progress_); ++id) {
    TTTOOLINFOW tool = NameTool(id, L"");
    ::SendMessageW(nameTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  for (HWND& progress : progress_) {
    progress = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 0, 0, bar_, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(progress, PBM_SETRANGE32, 0, kPercentSteps);
    ::SetWindowSubclass(progress, &ProgressProc, 0, 0);
  }
  Show(DownloadBar().View());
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
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(bar_, WM_GETFONT, 0, 0));
  return TextWidthIn(font, text) + Scaled(CaptionMargins(CaptionKind::kStatusPart));
}

void DownloadStatusBar::ShowService(const std::wstring& text, const std::wstring& tip) {
  service_ = text;
  settingsTip_ = tip;
  Layout();
}

void DownloadStatusBar::Show(const DownloadBarView& view) {
  view_ = view;
  shown_.clear();
  for (const DownloadBarEntry& entry : view.shown) shown_.push_back({entry.percent});
  running_ = view.running;
  count_ = ToWide(view.count);
  Layout();
}

// Each shown download takes three parts (song, bar, progress), then the count takes the rest; the
// window core shares the width out and cuts the names.
std::vector<DownloadStatusBar::Part> DownloadStatusBar::DownloadParts(
    const std::wstring& count) const {
  RECT client{};
  ::GetClientRect(bar_, &client);
  const StatusBarLayout layout =
      LayOutStatusBar(view_, static_cast<int>(client.right), dpi_ / 96.0,
                      [this](const Text& text) { return TextWidth(ToWide(text)); });
  std::vector<Part> parts;
  int right = 0;
  for (std::size_t index = 0; index < layout.entries.size(); ++index) {
    const DownloadBarParts& entry = layout.entries[index];
    for (const auto& [width, text] :
         {std::pair{entry.nameWidth, ToWide(entry.name)}, std::pair{entry.barWidth, std::wstring()},
          std::pair{entry.progressWidth, ToWide(view_.shown[index].progress)}}) {
      right += width;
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
  const std::wstring& count = count_;
  const std::vector<Part> parts = shown_.empty() ? IdleParts(count) : DownloadParts(count);
  std::vector<int> edges;
  for (const Part& part : parts) edges.push_back(part.right);
  ::SendMessageW(bar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (std::size_t index = 0; index < parts.size(); ++index)
    ::SendMessageW(bar_, SB_SETTEXTW, index, reinterpret_cast<LPARAM>(parts[index].text.c_str()));
  // The service's part names the settings file when it is cut short.
  if (shown_.empty()) {
    ::SendMessageW(bar_, SB_SETTIPTEXTW, parts.size() - 1,
                   reinterpret_cast<LPARAM>(settingsTip_.c_str()));
  }
  for (int index = 0; index < static_cast<int>(std::size(progress_)); ++index) {
    PlaceProgressBar(index, index * 3 + 1,
                     index < static_cast<int>(shown_.size()) ? &shown_[index] : nullptr);
    PlaceNameTip(index);
  }
}

TTTOOLINFOW DownloadStatusBar::NameTool(UINT_PTR id, const std::wstring& name) const {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = bar_;
  tool.uId = id;
  tool.lpszText = const_cast<wchar_t*>(name.c_str());
  return tool;
}

// The tool of the `index`th shown song over its part, with its whole name; none when none shows.
void DownloadStatusBar::PlaceNameTip(int index) {
  const bool shown = index < static_cast<int>(view_.shown.size());
  const std::wstring name = shown ? ToWide(view_.shown[index].songName) : std::wstring();
  TTTOOLINFOW tool = NameTool(index + 1, name);
  if (shown) ::SendMessageW(bar_, SB_GETRECT, index * 3, reinterpret_cast<LPARAM>(&tool.rect));
  ::SendMessageW(nameTips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(nameTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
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
  const bool known = entry->percent >= 0;
  const LONG_PTR style = ::GetWindowLongPtrW(progress, GWL_STYLE);
  if (((style & PBS_MARQUEE) != 0) == known) {
    ::SetWindowLongPtrW(progress, GWL_STYLE, known ? style & ~PBS_MARQUEE : style | PBS_MARQUEE);
    ::SendMessageW(progress, PBM_SETMARQUEE, known ? FALSE : TRUE, 0);
  }
  if (known) ::SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(entry->percent), 0);
  ::ShowWindow(progress, SW_SHOWNA);
}

}  // namespace qoravel
