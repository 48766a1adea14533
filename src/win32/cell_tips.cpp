/*
 * Shows the whole text of a result-list cell that its column cuts short, as a tooltip. Create
 * makes the tooltip and registers one tool over the list's client area whose text is asked for on
 * demand; Fit refreshes that area after the list moves or resizes. Handle sees the list's
 * messages, hiding the tip when the pointer crosses into another cell and answering the tip's text
 * request from TextAt.
 */
#include "win32/cell_tips.h"

#include <commctrl.h>

namespace qoravel {
namespace {

constexpr UINT_PTR kToolId = 1;
constexpr int kMaximumTipWidth = 600;  // pixels: a longer text wraps

// TTF_SUBCLASS lets the tooltip watch the list's mouse messages itself; LPSTR_TEXTCALLBACKW makes
// it ask for text each time it shows.
TTTOOLINFOW ToolOf(HWND list) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = list;
  tool.uId = kToolId;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  ::GetClientRect(list, &tool.rect);
  return tool;
}

}  // namespace

bool CellTips::Create(HWND owner, const SongList& list) {
  list_ = &list;
  tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
  if (tip_ == nullptr) return false;
  TTTOOLINFOW tool = ToolOf(list.Handle());
  ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, kMaximumTipWidth);
  return true;
}

void CellTips::Fit() {
  TTTOOLINFOW tool = ToolOf(list_->Handle());
  ::SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::wstring CellTips::TextAt(POINT screenPoint) const {
  int row = -1;
  int column = -1;
  // Empty when the point is on no cell or the cell fits its column.
  if (!list_->CellAt(screenPoint, row, column) || !list_->IsCutShort(row, column)) return {};
  return list_->Cell(row, column);
}

bool CellTips::Handle(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
  if (message == WM_MOUSEMOVE) {
    POINT pointer{};
    ::GetCursorPos(&pointer);
    int row = -1;
    int column = -1;
    list_->CellAt(pointer, row, column);
    // Popping makes the tip ask again, so it shows the new cell's text.
    if (row != row_ || column != column_) ::SendMessageW(tip_, TTM_POP, 0, 0);
    row_ = row;
    column_ = column;
    return false;  // the list tracks the mouse too
  }
  if (message != WM_NOTIFY) return false;
  auto* request = reinterpret_cast<NMTTDISPINFOW*>(lParam);
  if (request->hdr.hwndFrom != tip_ || request->hdr.code != TTN_GETDISPINFOW) return false;
  POINT pointer{};
  ::GetCursorPos(&pointer);
  text_ = TextAt(pointer);
  // Held in text_ so the buffer outlives this call.
  request->lpszText = text_.data();
  result = 0;
  return true;
}

}  // namespace qoravel
