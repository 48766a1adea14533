// The entry point of both qoravel.com (console subsystem) and qoravel.exe (GUI subsystem): the
// arguments arrive in UTF-16 and become UTF-8; stdout and stderr carry UTF-8 bytes unchanged.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"

namespace {

std::string WideToUtf8(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminator
  return utf8;
}

bool HasHandle(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A GUI-subsystem program started from a console with a command writes to that console; streams
// it was given (a pipe, a file) stay as they are.
void ReachParentConsole() {
  if (::GetConsoleWindow() != nullptr) return;
  const bool hasOutput = HasHandle(STD_OUTPUT_HANDLE);
  const bool hasError = HasHandle(STD_ERROR_HANDLE);
  if (hasOutput && hasError) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!hasOutput) std::freopen("CONOUT$", "w", stdout);
  if (!hasError) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

int wmain(int argc, wchar_t** wideArgv) {
  if (argc > 1) ReachParentConsole();
  // The program prints UTF-8: a console shows it as such, a pipe or a file gets the same bytes.
  ::SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.push_back(WideToUtf8(wideArgv[i]));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return qoravel::RunProgram(argc, argv.data());
}
