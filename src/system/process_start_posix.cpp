#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "system/process_start.h"
#include "system/settings.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

void EnterProgramDirectory() {
  const std::string directory = GbkToUtf8(ProgramDirectory());
  if (chdir(directory.empty() ? "/" : directory.c_str()) != 0) {
    // The program still runs; only relative paths would differ, and it uses none.
  }
}

void ReportNoDisplay(std::string_view startedAs) {
  std::fprintf(stderr, "qoravel: 没有可以打开窗口的显示（未设置 DISPLAY）；%s\n",
               UseTheCommandLine(startedAs).c_str());
}

bool HasDisplay() {
  return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace qoravel
