// The Qt window set lives in libqoravel-qt.so beside the program and is loaded only here, so
// that the command line starts without loading or relocating Qt.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "app/arguments.h"
#include "app/window_front_end.h"
#include "qt/window_library.h"
#include "system/files.h"
#include "system/process_start.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr char kLibraryName[] = "libqoravel-qt.so";
constexpr int kExitNoDisplay = 255;  // -1, as the window itself ends without a display

std::string LibraryPath() {
  std::string path = GbkToUtf8(ProgramFilePath());
  path.resize(path.rfind(kPathSeparator) + 1);
  return path + kLibraryName;
}

int ReportUnloadable(const char* startedAs, const char* reason) {
  std::fprintf(stderr, "qoravel: 无法载入窗口库（%s）；%s\n", reason,
               UseTheCommandLine(startedAs).c_str());
  return kExitFailure;
}

// The library's entry, once loaded; the library stays loaded for the rest of the process.
OpenWindowFunction openWindow = nullptr;

}  // namespace

std::optional<int> PrepareMainWindow(const char* startedAs) {
  if (!HasDisplay()) {
    ReportNoDisplay(startedAs);
    return kExitNoDisplay;
  }
  void* library = ::dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return ReportUnloadable(startedAs, ::dlerror());
  openWindow = reinterpret_cast<OpenWindowFunction>(::dlsym(library, kOpenWindowSymbol));
  if (openWindow == nullptr) return ReportUnloadable(startedAs, ::dlerror());
  return std::nullopt;
}

int OpenMainWindow(int argc, char** argv, AppState& state, const WindowHandlers& handlers) {
  return openWindow(argc, argv, &state, &handlers);
}

}  // namespace qoravel
