// Start-up on Windows: the program's own folder through the wide function, and a desktop, which a
// Windows session always has.
#include <windows.h>

#include <cstring>

#include "system/process_start.h"
#include "system/settings.h"
#include "textcore/codepage.h"

namespace qoravel {

void EnterProgramDirectory() {
  const ByteBuffer units = GbkToUtf16(ProgramDirectory() + "\\");
  std::wstring directory(units.size() / 2, L'\0');
  if (!directory.empty()) std::memcpy(directory.data(), units.data(), directory.size() * 2);
  // A failure changes nothing: the program uses no relative paths.
  SetCurrentDirectoryW(directory.c_str());
}

bool HasDisplay() { return true; }

}  // namespace qoravel
