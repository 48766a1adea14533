// What the tests of the Windows programs on a console share: a handle that closes itself, a
// console of the test's own, UTF-16 from UTF-8, and where qoravel.com is. Test-only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace qoravel {

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// A console of the test's own, in place of whatever it was started with (under Wine from a
// shell: a console without a window, which carries no control events). Standard handles stay
// as they were, so that the test's output goes where it went. One per test program: the second
// of a program keeps the first's console, since under Wine 8 freeing a console the program
// allocated itself silently cuts off its standard output from then on (a pipe to the shell).
class OwnConsole {
 public:
  OwnConsole() {
    static const bool allocated = [] {
      const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
      const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
      ::FreeConsole();
      const bool done = ::AllocConsole() != 0;
      ::SetStdHandle(STD_OUTPUT_HANDLE, output);
      ::SetStdHandle(STD_ERROR_HANDLE, error);
      return done;
    }();
    ready_ = allocated;
  }
  ~OwnConsole() { ::SetConsoleCtrlHandler(nullptr, FALSE); }
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;
  bool ready() const { return ready_; }

  // Ctrl-C to every process of the console's process group, as the typed keys send it. This
  // process ignores Ctrl-C from now on: not earlier, since a child inherits that.
  static bool SendCtrlC() {
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    return ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
  }

 private:
  bool ready_ = false;
};

inline std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    wide.data(), static_cast<int>(wide.size())));
  return wide;
}

// qoravel.com beside the tests folder this program runs from.
inline std::filesystem::path ConsoleProgram() {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path().parent_path() / "qoravel.com";
}

}  // namespace qoravel
