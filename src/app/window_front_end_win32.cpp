// The Win32 window set does not exist yet: the program says so in a message box, where a person
// who double-clicked it will look, and points to the command line.
#include <windows.h>

#include "app/arguments.h"
#include "app/window_front_end.h"

namespace qoravel {

std::optional<int> PrepareMainWindow() {
  ::MessageBoxW(nullptr, L"Qoravel 的窗口尚未建成。\n请在命令行中使用：qoravel search 关键词",
                L"Qoravel", MB_OK | MB_ICONINFORMATION);
  return kExitFailure;
}

int OpenMainWindow(int, char**, AppState&, const WindowHandlers&) { return kExitFailure; }

}  // namespace qoravel
