// The Win32 window under Wine, as the Qt window is measured on Linux: launch to first paint of the
// real main window beside a bare Win32 window of the same size with one line of Chinese text, and
// 20,000 rows filled from the search thread beside the same answer filled into the in-memory
// window. bench/run --windows runs it.
//
//   win32_window_bench paint main|bare  opens the window, prints "paint.KIND.ms<TAB>T", the
//                                      milliseconds from the process's creation to its first
//                                      frame, and ends (Wine's own start before the process,
//                                      seconds on a busy machine, is left out)
//   win32_window_bench fill ROUNDS      fills the list ROUNDS times from a search thread
//
// Figures go to standard output, one "name<TAB>value" line each.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "music/result_list.h"
#include "song_answer.h"
#include "textcore/codepage.h"
#include "ui/memory_window.h"
#include "ui/window_layout.h"
#include "win32/main_window.h"
#include "win32/startup.h"
#include "win32/win32_window_ops.h"

namespace qoravel {
namespace {

using Clock = std::chrono::steady_clock;

void Figure(const char* name, double value) {
  std::printf("%s\t%.13g\n", name, value);
  std::fflush(stdout);
}

double Milliseconds(const FILETIME& time) {
  const auto ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                     time.dwLowDateTime;  // 100 ns since 1601
  return static_cast<double>(ticks) / 1e4;
}

// Milliseconds since the process was created.
double SinceCreation() {
  FILETIME created{}, exited{}, kernel{}, user{}, now{};
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  ::GetSystemTimePreciseAsFileTime(&now);
  return Milliseconds(now) - Milliseconds(created);
}

// The real window, started as the program starts it; it closes after its first frame.
int PaintMain() {
  AppState state;
  WindowHandlers handlers;
  handlers.windowShown = [](WindowOps&) {
    Figure("paint.main.ms", SinceCreation());
    std::_Exit(0);
    return false;
  };
  return RunMainWindow(state, handlers);
}

constexpr UINT kPainted = WM_APP + 1;

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static bool painted = false;
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    ::BeginPaint(window, &paint);
    ::EndPaint(window, &paint);
    // Posted, as the main window does: the frame is on the screen once the paint returns.
    if (!painted) ::PostMessageW(window, kPainted, 0, 0);
    painted = true;
    return 0;
  }
  if (message == kPainted) {
    Figure("paint.bare.ms", SinceCreation());
    std::_Exit(0);
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The smallest Win32 program with a window of the main window's size and one Chinese label in
// the GUI font.
int PaintBare() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &BareWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"Minimal";
  ::RegisterClassExW(&windowClass);
  HWND window = ::CreateWindowExW(0, L"Minimal", L"Minimal",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, kWindowWidth, kWindowHeight,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  HWND label = ::CreateWindowExW(0, WC_STATICW, L"下载保存目录：", WS_CHILD | WS_VISIBLE, 16, 16,
                                 120, 24, window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  ::ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 1;
}

// Seconds to fill the list from a search thread, as a search does once its answer has arrived.
double FillSeconds(MainWindow& window, Win32WindowOps& ops, const Text& answer) {
  AppState state;
  int rows = -1;
  const DWORD uiThread = ::GetCurrentThreadId();
  const Clock::time_point start = Clock::now();
  std::thread search([&] {
    rows = FillResultList(ops, state, answer);
    ::PostThreadMessageW(uiThread, WM_QUIT, 0, 0);
  });
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  search.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (rows != bench::kAnswerRecords || window.List().RowCount() != rows) {
    std::fprintf(stderr, "win32_window_bench: %d of %d rows\n", rows, bench::kAnswerRecords);
    return -1;
  }
  return seconds;
}

int Fill(int rounds) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&classes);
  MainWindow window;
  if (!window.Create()) return 1;
  Win32WindowOps ops(window);
  window.Show();
  const Text answer = Utf8ToGbk(bench::SongAnswerUtf8());
  for (int round = 0; round < rounds; ++round) {
    const double seconds = FillSeconds(window, ops, answer);
    if (seconds < 0) return 1;
    Figure("window_fill.win32.seconds", seconds);
    MemoryWindow memory;
    AppState state;
    const Clock::time_point start = Clock::now();
    FillResultList(memory, state, answer);
    Figure("window_fill.memory.seconds",
           std::chrono::duration<double>(Clock::now() - start).count());
  }
  return 0;
}

}  // namespace
}  // namespace qoravel

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "paint") == 0) {
    return std::strcmp(argv[2], "main") == 0 ? qoravel::PaintMain() : qoravel::PaintBare();
  }
  if (argc == 3 && std::strcmp(argv[1], "fill") == 0) return qoravel::Fill(std::atoi(argv[2]));
  std::fprintf(stderr, "usage: win32_window_bench paint main|bare | fill ROUNDS\n");
  return 2;
}
