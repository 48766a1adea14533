/*
 * Takes Ctrl+J anywhere in the main window for the download-list event, and otherwise hands a
 * message to the dialog handling of the main window or download list that holds its target.
 */
#include "win32/window_keys.h"

namespace qoravel {
namespace {

bool IsIn(HWND window, HWND target) {
  return window != nullptr && ::IsWindow(window) && (target == window || ::IsChild(window, target));
}

bool IsCtrlJ(const MSG& message) {
  return message.message == WM_KEYDOWN && message.wParam == 'J' &&
         (::GetKeyState(VK_CONTROL) & 0x8000) != 0 && (::GetKeyState(VK_SHIFT) & 0x8000) == 0;
}

}  // namespace

bool TranslateWindowKeys(MainWindow& window, MSG& message) {
  if (message.hwnd == nullptr) return false;
  if (IsIn(window.Handle(), message.hwnd)) {
    if (IsCtrlJ(message)) {
      if (window.events.downloadListRequested) window.events.downloadListRequested();
      // Used up even when no handler is set, so the focused control never sees it.
      return true;
    }
    return ::IsDialogMessageW(window.Handle(), &message) != FALSE;
  }
  const HWND list = window.DownloadListWindow().Handle();
  return IsIn(list, message.hwnd) && ::IsDialogMessageW(list, &message) != FALSE;
}

}  // namespace qoravel
