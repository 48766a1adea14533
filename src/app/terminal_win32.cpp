#include <windows.h>

#include <algorithm>
#include <string>

#include "app/terminal.h"

namespace qoravel {
namespace {

HANDLE StreamHandle(StandardStream stream) {
  return ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// The event a console control signal sets; auto-reset, so that one wait receives one request as
// sigwait does.
class StopEvent {
 public:
  StopEvent() : handle_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~StopEvent() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
  }
  StopEvent(const StopEvent&) = delete;
  StopEvent& operator=(const StopEvent&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

StopEvent& Event() {
  static StopEvent event;
  return event;
}

// Runs on a thread the system starts for the signal: the program itself ends through the wait.
BOOL WINAPI OnControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      ::SetEvent(Event().get());
      return TRUE;
    default:
      return FALSE;
  }
}

bool WaitMilliseconds(DWORD time) {
  return Event().get() != nullptr && ::WaitForSingleObject(Event().get(), time) == WAIT_OBJECT_0;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
  const HANDLE handle = StreamHandle(stream);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode) != 0;
}

int TerminalColumns(StandardStream stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!IsTerminal(stream) || !::GetConsoleScreenBufferInfo(StreamHandle(stream), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// The C runtime would hand a console the UTF-8 bytes one by one, each shown as U+FFFD.
bool WriteToTerminal(StandardStream stream, std::string_view utf8) {
  if (!IsTerminal(stream)) return false;
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size)));
  DWORD written = 0;
  for (std::size_t done = 0; done < wide.size(); done += written) {
    if (!::WriteConsoleW(StreamHandle(stream), wide.data() + done,
                         static_cast<DWORD>(wide.size() - done), &written, nullptr) ||
        written == 0) {
      break;
    }
  }
  return true;
}

// Through the console's own cursor and fill functions rather than escape sequences: these work
// on every console whatever its mode, where a sequence needs virtual-terminal processing, which
// older consoles lack and which the program would have to switch on and back for its parent's
// console. Blanks keep the colours the console writes with.
void EraseLinesAbove(StandardStream stream, int lines) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const HANDLE handle = StreamHandle(stream);
  if (lines <= 0 || !IsTerminal(stream) || !::GetConsoleScreenBufferInfo(handle, &info)) return;
  const COORD top{0, static_cast<SHORT>(std::max(0, info.dwCursorPosition.Y - lines))};
  const auto cells = static_cast<DWORD>((info.dwCursorPosition.Y - top.Y + 1) * info.dwSize.X);
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(handle, L' ', cells, top, &done);
  ::FillConsoleOutputAttribute(handle, info.wAttributes, cells, top, &done);
  ::SetConsoleCursorPosition(handle, top);
}

void StopRequests::Hold() {
  Event();
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

void StopRequests::Wait() { WaitMilliseconds(INFINITE); }

bool StopRequests::WaitFor(std::chrono::milliseconds time) {
  return WaitMilliseconds(static_cast<DWORD>(time.count()));
}

}  // namespace qoravel
