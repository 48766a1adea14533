#include "win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <thread>

#include "ui/client_height.h"
#include "ui/notice_colour.h"
#include "ui/window_layout.h"
#include "win32/fitted_font.h"
#include "win32/folder_browser.h"
#include "win32/wide_text.h"
#include "win32/window_object.h"

namespace qoravel {
namespace {

constexpr wchar_t kWindowClass[] = L"QoravelMainWindow";
constexpr DWORD kFrameStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// Messages the window posts to itself.
constexpr UINT kFirstPainted = WM_APP + 10;
constexpr int kFirstControlId = 100;  // control ids follow the order of enum Control
constexpr int kStatusBarId = 200;

int Index(Control control) { return static_cast<int>(control); }

COLORREF NoticeColorOver(COLORREF window) {
  const Rgb red = NoticeColour({GetRValue(window), GetGValue(window), GetBValue(window)});
  return RGB(red.red, red.green, red.blue);
}

std::wstring Caption(Control control) { return Utf8ToWide(CaptionOf(control)); }

UINT BoxIcon(int icon) {
  switch (icon) {
    case kIconError:
      return MB_ICONERROR;
    case kIconInformation:
      return MB_ICONINFORMATION;
    default:
      return 0;
  }
}

// Where the box of this thread goes: a timer of the thread, which the box's own loop serves,
// gives the box its owner and moves it once it exists. Each box has a thread of its own.
thread_local POINT boxCorner{};
thread_local HWND boxOwner = nullptr;

HWND ThreadBox() {
  HWND box = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
        if (std::wcscmp(name, L"#32770") != 0) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&box));
  return box;
}

void CALLBACK PlaceBox(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND box = ThreadBox();
  if (box == nullptr) return;
  ::KillTimer(nullptr, timer);
  ::SetWindowPos(box, HWND_TOP, boxCorner.x, boxCorner.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  // Then owned by the main window: above it, and minimised with it, as an owned box is on Linux.
  // Owned from the start, the box would disable its owner while it is open.
  ::SetWindowLongPtrW(box, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(boxOwner));
}

// The box's text with its details a blank line below.
std::wstring BoxText(const MessageBoxText& box) {
  std::wstring text = ToWide(box.text);
  if (!box.details.empty()) text += L"\n\n" + ToWide(box.details);
  return text;
}

bool IsLabel(Control control) {
  return control == Control::透明标签1 || control == Control::透明标签2 ||
         control == Control::透明标签3;
}

// The window's density. GetDpiForWindow came with Windows 10 1607: before it, the screen's.
int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow =
      reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
          ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return static_cast<int>(dpi);
  }
  const HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// While the members the controls' messages reach are still whole.
MainWindow::~MainWindow() { ReleaseWindowObject(window_); }

bool MainWindow::Create() {
  RegisterObjectWindowClass(kWindowClass, CS_HREDRAW | CS_VREDRAW);
  window_.reset(::CreateWindowExW(0, kWindowClass, L"Qoravel", kFrameStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr));
  if (!window_) return false;
  AttachWindowObject(window_.get(), this, &WindowProc);
  if (!CreateControls()) return false;
  CreateMenu();
  dpi_ = WindowDpi(window_.get());
  Layout(dpi_, CentredOrigin(dpi_));
  // The download list in the window's own font, made for the list's density.
  if (!downloadList_.Create(window_.get(), dpi_, [](int dpi) { return NewFittedFont(dpi); }))
    return false;
  return menu_ != nullptr && font_ != nullptr;
}

bool MainWindow::CreateControls() {
  // Creation order is the tab order (list, folder, keyword, 搜索) and puts the labels beneath the
  // boxes: 透明标签3 reaches into the corner of the save-folder box.
  if (!list_.Create(window_.get(), kFirstControlId + Index(Control::超级列表框1))) return false;
  controls_[Index(Control::超级列表框1)] = list_.Handle();
  constexpr DWORD kEdit = WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
  AddControl(Control::编辑框_保存, WS_EX_CLIENTEDGE, WC_EDITW, kEdit | ES_READONLY);
  AddControl(Control::编辑框_搜索, WS_EX_CLIENTEDGE, WC_EDITW, kEdit);
  AddControl(Control::按钮_搜索, 0, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER);
  constexpr DWORD kLabel = SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX;
  AddControl(Control::透明标签2, 0, WC_STATICW, kLabel);
  AddControl(Control::透明标签1, 0, WC_STATICW, kLabel);
  AddControl(Control::透明标签3, 0, WC_STATICW, kLabel);
  if (std::find(std::begin(controls_), std::end(controls_), nullptr) != std::end(controls_))
    return false;
  ::ShowWindow(ControlHandle(Control::透明标签3), SW_HIDE);
  for (HWND edit : {ControlHandle(Control::编辑框_保存), ControlHandle(Control::编辑框_搜索)})
    ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);  // no limit but the system's
  for (Control watched : {Control::超级列表框1, Control::编辑框_保存})
    ::SetWindowSubclass(ControlHandle(watched), &ControlProc, Index(watched),
                        reinterpret_cast<DWORD_PTR>(this));
  if (!downloads_.Create(window_.get(), kStatusBarId)) return false;
  if (!tips_.Create(window_.get(), list_)) return false;
  AddFolderTip();
  focus_ = list_.Handle();
  return true;
}

void MainWindow::AddFolderTip() {
  folderTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 window_.get(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  std::wstring text = Utf8ToWide(kSaveFolderTip);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_.get();
  tool.uId = reinterpret_cast<UINT_PTR>(ControlHandle(Control::编辑框_保存));
  tool.lpszText = text.data();
  ::SendMessageW(folderTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

HWND MainWindow::AddControl(Control control, DWORD extendedStyle, const wchar_t* className,
                            DWORD style) {
  HWND handle = ::CreateWindowExW(
      extendedStyle, className, Caption(control).c_str(),
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, window_.get(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + Index(control))),
      ::GetModuleHandleW(nullptr), nullptr);
  controls_[Index(control)] = handle;
  return handle;
}

void MainWindow::CreateMenu() {
  menu_.reset(::CreatePopupMenu());
  if (!menu_) return;
  UINT position = 0;
  for (const char* text : kMenuItems) {
    if (++position == kMenuSeparatorBefore) ::AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu_.get(), MF_STRING, position, Utf8ToWide(text).c_str());
  }
}

SIZE MainWindow::OuterSize(int dpi) const {
  RECT frame{};
  ::AdjustWindowRectEx(&frame, kFrameStyle, FALSE, 0);
  const int frameHeight = frame.bottom - frame.top;
  return {::MulDiv(kWindowWidth, dpi, 96),
          frameHeight + ClientHeightAboveStatusBar(frameHeight, dpi) + downloads_.Height()};
}

POINT MainWindow::CentredOrigin(int dpi) const {
  const SIZE outer = OuterSize(dpi);
  return {(::GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2,
          (::GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2};
}

void MainWindow::Layout(int dpi, POINT origin) {
  dpi_ = dpi;
  UniqueFont font = NewFittedFont(dpi);
  for (HWND control : controls_)
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  ::SendMessageW(downloads_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  font_ = std::move(font);  // the controls no longer use the one it replaces
  auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
  for (const ControlPlace& place : kControlPlaces) {
    ::SetWindowPos(ControlHandle(place.control), nullptr, scaled(place.left), scaled(place.top),
                   scaled(place.width), scaled(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  list_.SetColumnWidths(dpi);
  tips_.Fit();
  // The status bar's height follows its font; the window grows by it beneath the controls.
  downloads_.Fit(dpi);
  const SIZE outer = OuterSize(dpi);
  ::SetWindowPos(window_.get(), nullptr, origin.x, origin.y, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  downloads_.Fit(dpi);
  ::InvalidateRect(window_.get(), nullptr, TRUE);
}

void MainWindow::Show() {
  ::ShowWindow(window_.get(), SW_SHOWNORMAL);
  ::UpdateWindow(window_.get());
  ::SetFocus(focus_);
}

HWND MainWindow::ControlHandle(Control control) const { return controls_[Index(control)]; }

std::wstring MainWindow::ControlText(Control control) const {
  if (control == Control::超级列表框1) return {};
  return WindowText(ControlHandle(control));
}

Text MainWindow::GetControlText(Control control) { return FromWide(ControlText(control)); }

void MainWindow::SetControlText(Control control, const Text& text) {
  if (control == Control::超级列表框1) return;
  HWND handle = ControlHandle(control);
  ::SetWindowTextW(handle, ToWide(text).c_str());
  if (!IsLabel(control) && control != Control::按钮_搜索)
    ::SendMessageW(handle, EM_SETSEL, 0, 0);  // the start of a long folder shows
}

void MainWindow::SetControlVisible(Control control, bool visible) {
  ::ShowWindow(ControlHandle(control), visible ? SW_SHOWNA : SW_HIDE);
}

std::optional<Control> MainWindow::FocusedControl() {
  const HWND focus = ::GetFocus();
  for (int index = 0; index < static_cast<int>(std::size(controls_)); ++index) {
    if (controls_[index] == focus) return static_cast<Control>(index);
  }
  return std::nullopt;
}

void MainWindow::FocusControl(Control control) {
  focus_ = ControlHandle(control);
  ::SetFocus(focus_);
  if (control == Control::编辑框_搜索 || control == Control::编辑框_保存)
    ::SendMessageW(focus_, EM_SETSEL, 0, -1);
}

void MainWindow::ClearRows() { list_.Clear(); }

int MainWindow::InsertRow() { return list_.AppendRow(); }

void MainWindow::AppendRows(const std::vector<RowCells>& rows) { list_.AppendRows(rows); }

void MainWindow::SetCellText(int row, int column, const Text& text) {
  list_.SetCell(row, column, ToWide(text));
}

Text MainWindow::GetCellText(int row, int column) { return FromWide(list_.Cell(row, column)); }

int MainWindow::SelectedRow() { return list_.SelectedRow(); }

CursorPoint MainWindow::CursorPosition() {
  POINT point{};
  ::GetCursorPos(&point);
  return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

CursorPoint MainWindow::MenuPointForSelectedRow() {
  const POINT point = list_.MenuPointForSelectedRow();
  return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

int MainWindow::PopUpMenu(CursorPoint at, const MenuItemsEnabled& enabled) {
  for (int position = 1; position <= kMenuItemCount; ++position) {
    ::EnableMenuItem(menu_.get(), position,
                     MF_BYCOMMAND | (enabled[position - 1] ? MF_ENABLED : MF_GRAYED));
  }
  // The owner must be the foreground window, or the menu would not close on a click elsewhere.
  ::SetForegroundWindow(window_.get());
  const UINT chosen = ::TrackPopupMenuEx(
      menu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
      at.x, at.y, window_.get(), nullptr);
  ::PostMessageW(window_.get(), WM_NULL, 0, 0);
  return static_cast<int>(chosen);
}

void MainWindow::SetSearching(bool searching) {
  searching_ = searching;
  ::EnableWindow(ControlHandle(Control::按钮_搜索), searching ? FALSE : TRUE);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if (::WindowFromPoint(cursor) == list_.Handle())
    ::SetCursor(::LoadCursorW(nullptr, searching ? IDC_APPSTARTING : IDC_ARROW));
}

void MainWindow::RunMessageBox(const MessageBoxText& box) {
  ::MessageBoxW(window_.get(), BoxText(box).c_str(), L"信息：", MB_OK | BoxIcon(box.icon));
}

void MainWindow::OpenMessageBox(const MessageBoxText& box, int cascade,
                                std::function<void()> dismissed) {
  // A message box is modal for its thread: on a thread of its own it leaves the main window
  // usable. Task-modal, created without an owner (which it would disable), then owned by the main
  // window so that a click on the main window does not hide it.
  RECT frame{};
  ::GetWindowRect(window_.get(), &frame);
  const int step = ::MulDiv(kBoxCascadeStep, dpi_, 96);
  const POINT corner{frame.left + step * (cascade + 1), frame.top + step * (cascade + 1)};
  std::thread([text = BoxText(box), icon = BoxIcon(box.icon), corner, owner = window_.get(),
               dismissed = std::move(dismissed)] {
    boxCorner = corner;
    boxOwner = owner;
    const UINT_PTR placing = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PlaceBox);
    ::MessageBoxW(nullptr, text.c_str(), L"信息：", MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | icon);
    ::KillTimer(nullptr, placing);
    dismissed();
  }).detach();
}

bool MainWindow::Ask(const Text& question) {
  return ::MessageBoxW(window_.get(), ToWide(question).c_str(), L"信息：",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

Text MainWindow::BrowseForFolder(const Text& prompt, const Text& startFolder) {
  return qoravel::BrowseForFolder(window_.get(), prompt, startFolder);
}

void MainWindow::CloseWindow() { ::PostMessageW(window_.get(), WM_CLOSE, 0, 0); }

void MainWindow::ShowDownloadBar(const DownloadBarView& view) { downloads_.Show(view); }

void MainWindow::ShowService(const Text& text, const Text& tip) {
  downloads_.ShowService(ToWide(text), ToWide(tip));
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ServeWindowObject(window, message, wParam, lParam, &MainWindow::window_,
                           &MainWindow::HandleMessage);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_.get();
  switch (message) {
    case WM_COMMAND:
      HandleCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return HandleNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      return ColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
      if (IsSearching() && reinterpret_cast<HWND>(wParam) == list_.Handle() &&
          LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      ::BeginPaint(window, &paint);
      ::EndPaint(window, &paint);
      if (!painted_) {
        painted_ = true;
        // Posted: the frame is on the screen once the paint returns.
        ::PostMessageW(window, kFirstPainted, 0, 0);
      }
      return 0;
    }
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
    case WM_CLOSE:
      if (events.mayClose && !events.mayClose()) return 0;
      Emit(events.closed);
      ::DestroyWindow(window);
      return 0;
    case kFirstPainted:
      Emit(events.firstPainted);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void MainWindow::HandleCommand(int id, int code) {
  const HWND button = ControlHandle(Control::按钮_搜索);
  if (id == kFirstControlId + Index(Control::按钮_搜索) && code == BN_CLICKED) {
    Emit(events.searchClicked);
    return;
  }
  // Enter, turned into IDOK by the message loop's dialog keys: it searches from the keyword box
  // and on the focused button, as a click does (not while 搜索 is disabled).
  if (id == IDOK && ::IsWindowEnabled(button)) {
    HWND focus = ::GetFocus();
    if (focus == ControlHandle(Control::编辑框_搜索) || focus == button) Emit(events.searchClicked);
  }
}

LRESULT MainWindow::HandleNotify(const NMHDR& header) {
  if (header.hwndFrom == downloads_.Handle() && header.code == NM_DBLCLK)
    Emit(events.downloadListRequested);
  if (header.hwndFrom != list_.Handle()) return 0;
  if (LRESULT answer = 0; list_.AnswerNotify(header, answer)) return answer;
  switch (header.code) {
    case NM_DBLCLK:
      if (reinterpret_cast<const NMITEMACTIVATE&>(header).iItem >= 0) Emit(events.rowDoubleClicked);
      return 0;
    default:
      return 0;
  }
}

LRESULT MainWindow::ColorStatic(HDC context, HWND control) {
  // Both edit boxes are black on white, the read-only one too.
  if (control == ControlHandle(Control::编辑框_保存) ||
      control == ControlHandle(Control::编辑框_搜索)) {
    ::SetTextColor(context, RGB(0, 0, 0));
    ::SetBkColor(context, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
  }
  // Labels have no background of their own: the window's shows through. Their text takes the
  // theme's colour; the notice a red that reads well over the window.
  ::SetBkMode(context, TRANSPARENT);
  ::SetTextColor(context, control == ControlHandle(Control::透明标签3)
                              ? NoticeColorOver(::GetSysColor(COLOR_BTNFACE))
                              : ::GetSysColor(COLOR_BTNTEXT));
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK MainWindow::ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self) {
  auto* window = reinterpret_cast<MainWindow*>(self);
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(control, &ControlProc, id);
  } else if (id == static_cast<UINT_PTR>(Index(Control::超级列表框1))) {
    LRESULT result = 0;
    if (window->tips_.Handle(message, wParam, lParam, result)) return result;
    if (window->HandledListMessage(message, wParam, lParam)) return 0;
  } else if (message == WM_LBUTTONDBLCLK) {  // the save-folder box
    Emit(window->events.saveFolderActivated);
    return 0;
  } else if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_SPACE)) {
    Emit(window->events.saveFolderActivated);
    return 0;
  } else if (message == WM_GETDLGCODE && lParam != 0 &&
             reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
             reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN) {
    return DLGC_WANTMESSAGE;  // Return reaches the box rather than the dialog keys
  }
  return ::DefSubclassProc(control, message, wParam, lParam);
}

// True when the list's own handling of the message is replaced.
bool MainWindow::HandledListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if ((message == WM_KEYDOWN && wParam == VK_APPS) ||
      (message == WM_SYSKEYDOWN && wParam == VK_F10 && shift)) {
    Emit(events.listMenuKeyPressed);
    return true;
  }
  if (message == WM_KEYDOWN && wParam == 'A' && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
    list_.SelectAll();
    return true;
  }
  if (message == WM_CHAR && wParam == 1) return true;  // Ctrl+A's character: no search by letter
  if (message == WM_CONTEXTMENU) {
    // The keyboard's requests were served above; the header's right click opens nothing.
    if (reinterpret_cast<HWND>(wParam) == list_.Handle() && lParam != -1)
      Emit(events.listRightClicked);
    return true;
  }
  return false;
}

}  // namespace qoravel
