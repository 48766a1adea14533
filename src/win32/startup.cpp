#include "win32/startup.h"

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>

#include "system/process_start.h"
#include "win32/event_bindings.h"
#include "win32/main_window.h"
#include "win32/win32_window_ops.h"
#include "win32/window_keys.h"

namespace qoravel {
namespace {

void RegisterControlClasses() {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof(classes);
  classes.dwICC =
      ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
  ::InitCommonControlsEx(&classes);
}

// The message loop of the UI thread until WM_QUIT, with the keys of the window and of its
// download list (window_keys.h).
void RunMessageLoop(MainWindow& window) {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TranslateWindowKeys(window, message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

[[noreturn]] void EndProcess(AppState& state, bool searchStillRunning, bool oleReady, int status) {
  ReleaseAppState(state, searchStillRunning);
  if (oleReady) ::OleUninitialize();
  std::fflush(nullptr);
  std::_Exit(status);  // no static destructor runs under the detached workers (no quick_exit here)
}

}  // namespace

int RunMainWindow(AppState& state, const WindowHandlers& handlers) {
  // The folder browser is a COM object of the UI thread.
  const bool oleReady = SUCCEEDED(::OleInitialize(nullptr));
  EnterProgramDirectory();
  RegisterControlClasses();
  MainWindow window;
  if (!window.Create()) {
    ::MessageBoxW(nullptr, L"主窗口无法创建。", L"Qoravel", MB_OK | MB_ICONERROR);
    if (oleReady) ::OleUninitialize();
    return -1;
  }
  Win32WindowOps ops(window);
  EventBindings bindings(window, ops, state, handlers);
  window.events.closed = [&ops] {
    ops.Closed();
    ::PostQuitMessage(0);
  };
  ops.Open();
  window.Show();
  RunMessageLoop(window);
  EndProcess(state, ops.IsSearching(), oleReady, ops.ExitStatus());
}

}  // namespace qoravel
