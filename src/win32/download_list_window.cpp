#include "win32/download_list_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "ui/list_window_place.h"
#include "ui/window_layout.h"
#include "win32/report_list.h"
#include "win32/wide_text.h"
#include "win32/window_object.h"

namespace qoravel {
namespace {

constexpr wchar_t kWindowClass[] = L"QoravelDownloadList";
// Fixed in size: the list and the buttons have fixed places.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// The list asks for the cells it draws (LVS_OWNERDATA): a line's cell is a string of our own, set
// without the list's work per cell, which under Wine took up to half a millisecond.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                             LVS_SHOWSELALWAYS | LVS_OWNERDATA;
constexpr DWORD kListExtendedStyle = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
constexpr int kListId = 100;
constexpr int kFirstButtonId = 110;  // the buttons' ids follow the order of kListButtons
// Posted to itself once the list's selection has changed, so that a change of many lines (Ctrl+A,
// Shift+click) is reported once.
constexpr UINT kSelectionChanged = WM_APP + 1;
// Posted to itself once a cell has changed: the list is drawn anew once for all of them.
constexpr UINT kRepaintLines = WM_APP + 2;

bool IsHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

bool OpenInFileManager(const std::wstring& folder) {
  const HINSTANCE result =
      ::ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;  // at most 32: an error code
}

DownloadListWindow::~DownloadListWindow() { ReleaseWindowObject(window_); }

bool DownloadListWindow::Create(HWND owner, int dpi, FontMaker makeFont) {
  makeFont_ = std::move(makeFont);
  RegisterObjectWindowClass(kWindowClass, 0);
  // Owned by the main window: above it, no taskbar button of its own, destroyed with it.
  window_.reset(::CreateWindowExW(0, kWindowClass, Utf8ToWide(kDownloadListTitle).c_str(),
                                  kFrameStyle, CW_USEDEFAULT, CW_USEDEFAULT, kListClientWidth,
                                  kListClientHeight, owner, nullptr, ::GetModuleHandleW(nullptr),
                                  nullptr));
  if (!window_) return false;
  AttachWindowObject(window_.get(), this, &WindowProc);
  if (!CreateControls()) return false;
  RECT frame{};
  ::GetWindowRect(window_.get(), &frame);
  Layout(dpi, {frame.left, frame.top});
  return font_ != nullptr;
}

bool DownloadListWindow::CreateControls() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // Creation order is the tab order: the list, then the buttons from left to right.
  list_ = CreateReportList(window_.get(), kListId, kListStyle, kListExtendedStyle,
                           ReportColumnsOf(kDownloadListColumns));
  if (list_ == nullptr) return false;
  cells_.Attach(list_);
  ::SetWindowSubclass(list_, &ListProc, 0, reinterpret_cast<DWORD_PTR>(this));
  for (int index = 0; index < kListActionCount; ++index) {
    buttons_[index] = ::CreateWindowExW(
        0, WC_BUTTONW, Utf8ToWide(kListButtons[index].caption).c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, 0, 0, 0, window_.get(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + index)), instance, nullptr);
    if (buttons_[index] == nullptr) return false;
  }
  focus_ = list_;
  return true;
}

void DownloadListWindow::Layout(int dpi, POINT origin) {
  dpi_ = dpi;
  UniqueFont font = makeFont_ ? makeFont_(dpi) : UniqueFont();
  ::SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  for (HWND button : buttons_)
    ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  font_ = std::move(font);  // the controls no longer use the one it replaces
  auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
  auto place = [&](HWND control, const ListPlace& at) {
    ::SetWindowPos(control, nullptr, scaled(at.left), scaled(at.top), scaled(at.width),
                   scaled(at.height), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(list_, kListViewPlace);
  for (int index = 0; index < kListActionCount; ++index)
    place(buttons_[index], ListButtonPlace(index));
  for (int column = 0; column < kDownloadListColumnCount; ++column)
    ListView_SetColumnWidth(list_, column, scaled(kDownloadListColumns[column].width));
  // The client area's size is what is given: the frame around it is measured, and measured
  // again once the window has its new size, for a frame that follows the density.
  const SIZE client{scaled(kListClientWidth), scaled(kListClientHeight)};
  for (int pass = 0; pass < 2; ++pass) {
    RECT outer{};
    RECT inner{};
    ::GetWindowRect(window_.get(), &outer);
    ::GetClientRect(window_.get(), &inner);
    if (pass > 0 && inner.right == client.cx && inner.bottom == client.cy) break;
    ::SetWindowPos(window_.get(), nullptr, origin.x, origin.y,
                   client.cx + (outer.right - outer.left) - inner.right,
                   client.cy + (outer.bottom - outer.top) - inner.bottom,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::InvalidateRect(window_.get(), nullptr, TRUE);
}

void DownloadListWindow::ShowListWindow() {
  HWND window = window_.get();
  if (!placed_) {
    placed_ = true;
    const HWND owner = ::GetWindow(window, GW_OWNER);
    RECT ownerFrame{};
    RECT frame{};
    ::GetWindowRect(owner, &ownerFrame);
    ::GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const CursorPoint origin = FirstListWindowPlace(
        {ownerFrame.left, ownerFrame.top, ownerFrame.right, ownerFrame.bottom},
        frame.right - frame.left, frame.bottom - frame.top,
        {work.left, work.top, work.right, work.bottom}, ::MulDiv(kListBesideGap, dpi_, 96),
        ::MulDiv(kBoxCascadeStep, dpi_, 96));
    ::SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  focus_ = list_;
  ::SetFocus(list_);
}

void DownloadListWindow::HideListWindow() { ::ShowWindow(window_.get(), SW_HIDE); }

void DownloadListWindow::SetLineCount(int count) { cells_.Resize(count); }

void DownloadListWindow::SetLineCell(int line, int column, const Text& text) {
  if (!cells_.Set(line, column, ToWide(text))) return;
  // One repaint of the list for the cells of one turn of the message loop, however many.
  if (!repaintQueued_) repaintQueued_ = ::PostMessageW(window_.get(), kRepaintLines, 0, 0) != FALSE;
}

std::vector<int> DownloadListWindow::SelectedLines() {
  std::vector<int> lines;
  for (int line = ListView_GetNextItem(list_, -1, LVNI_SELECTED); line >= 0;
       line = ListView_GetNextItem(list_, line, LVNI_SELECTED))
    lines.push_back(line);
  return lines;
}

void DownloadListWindow::ClearLineSelection() {
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
}

void DownloadListWindow::EnableButtons(const ListButtonsEnabled& enabled) {
  for (int index = 0; index < kListActionCount; ++index) {
    // A disabled control keeps no focus: the keyboard goes back to the list.
    if (!enabled[index] && ::GetFocus() == buttons_[index]) ::SetFocus(list_);
    ::EnableWindow(buttons_[index], enabled[index] ? TRUE : FALSE);
  }
}

void DownloadListWindow::OpenFolder(const Text& folder) {
  // A folder the shell cannot open shows nothing: the line's state already says where it is.
  (void)OpenInFileManager(ToWide(folder));
}

LRESULT CALLBACK DownloadListWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  // Its owner, the main window, may destroy it first.
  return ServeWindowObject(window, message, wParam, lParam, &DownloadListWindow::window_,
                           &DownloadListWindow::HandleMessage);
}

LRESULT DownloadListWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_.get();
  switch (message) {
    case WM_COMMAND:
      HandleCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return HandleNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case kRepaintLines:
      repaintQueued_ = false;
      ::InvalidateRect(list_, nullptr, FALSE);  // only the lines that show ask for their cells
      return 0;
    case kSelectionChanged:
      selectionReportQueued_ = false;
      if (events.selectionChanged) events.selectionChanged();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window, focus)) focus_ = focus;
      } else if (focus_ != nullptr) {
        ::SetFocus(focus_);
      }
      return 0;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      Layout(HIWORD(wParam), {suggested->left, suggested->top});
      return 0;
    }
    case WM_CLOSE:  // the close box hides it; the main window may show it again
      HideListWindow();
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

int DownloadListWindow::ButtonIndex(HWND control) const {
  const auto found = std::find(std::begin(buttons_), std::end(buttons_), control);
  return found == std::end(buttons_) || control == nullptr
             ? -1
             : static_cast<int>(found - std::begin(buttons_));
}

void DownloadListWindow::HandleCommand(int id, int code) {
  const int index = id - kFirstButtonId;
  if (index >= 0 && index < kListActionCount && code == BN_CLICKED) {
    if (events.buttonClicked) events.buttonClicked(kListButtons[index].action);
    return;
  }
  // Return and Escape, turned into IDOK and IDCANCEL by the message loop's dialog keys.
  if (id == IDCANCEL) {
    if (events.keyPressed) events.keyPressed(ListKey::kEscape);
  } else if (id == IDOK) {
    const HWND focus = ::GetFocus();
    if (focus == list_) {
      if (events.keyPressed) events.keyPressed(ListKey::kReturn);
    } else if (const int button = ButtonIndex(focus);
               button >= 0 && ::IsWindowEnabled(focus) && events.buttonClicked) {
      events.buttonClicked(kListButtons[button].action);
    }
  }
}

LRESULT DownloadListWindow::HandleNotify(const NMHDR& header) {
  if (header.hwndFrom != list_) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      cells_.AnswerDisplayInfo(header);
      return 0;
    case LVN_ODFINDITEMW:
      return cells_.FindRow(header);
    case LVN_ITEMCHANGED: {
      // Item -1: every line at once (Ctrl+A, a click that leaves one).
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if ((change.uChanged & LVIF_STATE) != 0 &&
          ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0)
        SelectionChanged();
      return 0;
    }
    case LVN_ODSTATECHANGED:  // a range of lines (Shift with a click or an arrow)
      if (((reinterpret_cast<const NMLVODSTATECHANGE&>(header).uOldState ^
            reinterpret_cast<const NMLVODSTATECHANGE&>(header).uNewState) &
           LVIS_SELECTED) != 0)
        SelectionChanged();
      return 0;
    case NM_DBLCLK:
      if (reinterpret_cast<const NMITEMACTIVATE&>(header).iItem >= 0 && events.lineActivated)
        events.lineActivated();
      return 0;
    default:
      return 0;
  }
}

void DownloadListWindow::SelectionChanged() {
  if (selectionReportQueued_) return;
  selectionReportQueued_ = ::PostMessageW(window_.get(), kSelectionChanged, 0, 0) != FALSE;
}

LRESULT CALLBACK DownloadListWindow::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR id, DWORD_PTR self) {
  auto* window = reinterpret_cast<DownloadListWindow*>(self);
  const bool control = IsHeld(VK_CONTROL);
  switch (message) {
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(list, &ListProc, id);
      break;
    case WM_KEYDOWN:
      // Ctrl+Space keeps the list's own meaning: it adds or drops the focused line.
      if ((wParam == VK_SPACE && !control) || wParam == VK_DELETE) {
        if (window->events.keyPressed)
          window->events.keyPressed(wParam == VK_SPACE ? ListKey::kSpace : ListKey::kDelete);
        return 0;
      }
      if (wParam == 'A' && control) {
        ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
        return 0;
      }
      break;
    case WM_CHAR:
      // The characters of the keys above would start the list's search by first letters.
      if ((wParam == L' ' && !control) || wParam == 1 /* Ctrl+A */) return 0;
      break;
    default:
      break;
  }
  return ::DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace qoravel
