// What the Win32 window's tests share: a shown main window with its window operations, a message
// pump bounded by a count of turns (never by time), and a way to act inside the modal loops of
// menus, message boxes and dialogs. Test-only.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/window_layout.h"
#include "win32/main_window.h"
#include "win32/win32_window_ops.h"
#include "win32/window_keys.h"

namespace qoravel::testing {

// Runs the thread's messages, with the keys of the window and its download list as the program's
// message loop takes them, until `done` holds; false when it still does not after a generous
// number of turns, so that a broken test fails instead of hanging.
inline bool PumpUntil(MainWindow* window, const std::function<bool()>& done) {
  constexpr int kTurns = 3000;  // waits of at most 10 ms each
  for (int turn = 0; turn < kTurns; ++turn) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (window != nullptr && TranslateWindowKeys(*window, message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (done()) return true;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return done();
}

// Runs `step` from a timer of this thread until it returns true; the timer fires inside any
// modal loop the thread enters meanwhile (a menu, a message box, a dialog).
class ModalStep {
 public:
  explicit ModalStep(std::function<bool()> step) : step_(std::move(step)) {
    Current() = this;
    timer_ = ::SetTimer(nullptr, 0, 20, &ModalStep::Tick);
  }
  ~ModalStep() {
    ::KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  ModalStep(const ModalStep&) = delete;
  ModalStep& operator=(const ModalStep&) = delete;
  [[nodiscard]] bool Finished() const { return finished_; }

 private:
  static ModalStep*& Current() {
    static ModalStep* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalStep* self = Current();
    if (self == nullptr || self->finished_ || self->running_) return;
    self->running_ = true;  // a step may itself enter a modal loop
    self->finished_ = self->step_();
    self->running_ = false;
  }

  std::function<bool()> step_;
  UINT_PTR timer_ = 0;
  bool finished_ = false;
  bool running_ = false;
};

// The thread's open popup menu window, or null.
inline HWND OpenMenuWindow() { return ::FindWindowW(L"#32768", nullptr); }

// Keys for the open menu: `downs` times Down, then Return (0 downs: Escape, nothing chosen).
inline void ChooseFromOpenMenu(HWND menuWindow, int downs) {
  for (int i = 0; i < downs; ++i) ::PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
  ::PostMessageW(menuWindow, WM_KEYDOWN, downs == 0 ? VK_ESCAPE : VK_RETURN, 0);
}

// The icon a message box shows, or null.
inline HICON MessageBoxIcon(HWND box) {
  for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if ((::GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      return reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
  }
  return nullptr;
}

// A top-level dialog window (message box, folder dialog) with this caption, or null.
inline HWND FindDialog(const wchar_t* caption) { return ::FindWindowW(L"#32770", caption); }

// The text of a message box's message.
inline std::wstring MessageBoxText(HWND box) {
  constexpr int kMessageTextId = 0xFFFF;
  wchar_t text[512] = {};
  ::GetDlgItemTextW(box, kMessageTextId, text, static_cast<int>(std::size(text)));
  return text;
}

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ::OleInitialize(nullptr);
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                                      ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&classes);
    window_ = std::make_unique<MainWindow>();
    ASSERT_TRUE(window_->Create());
    ops_ = std::make_unique<Win32WindowOps>(*window_);
    window_->Show();
    ASSERT_TRUE(Pump([] { return true; }));
  }
  void TearDown() override {
    ops_.reset();
    window_.reset();
    Pump([] { return true; });
    ::OleUninitialize();
  }

  bool Pump(const std::function<bool()>& done) { return PumpUntil(window_.get(), done); }
  [[nodiscard]] HWND Window() const { return window_ ? window_->Handle() : nullptr; }
  [[nodiscard]] HWND ControlHandle(Control control) const {
    return window_->ControlHandle(control);
  }
  [[nodiscard]] HWND List() const { return window_->List().Handle(); }

  // Adds rows whose first cell names them, with an address for every quality.
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) {
      const int row = ops_->InsertRow();
      ops_->SetCellText(row, 0, "row " + std::to_string(row));
      for (int column = kFirstQualityColumn; column < kColumnCount; ++column)
        ops_->SetCellText(row, column, "http://h/" + std::to_string(row * 10 + column));
    }
  }
  void SelectRow(int row) {
    ListView_SetItemState(List(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // The centre of a cell, in the list's client coordinates.
  [[nodiscard]] POINT CellPoint(int row, int column) const {
    RECT cell{};
    // Column 0's bounds are the whole row's: its label is the cell.
    ListView_GetSubItemRect(List(), row, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS, &cell);
    return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }
  [[nodiscard]] POINT ToScreen(HWND window, POINT point) const {
    ::ClientToScreen(window, &point);
    return point;
  }

  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Win32WindowOps> ops_;
};

}  // namespace qoravel::testing
