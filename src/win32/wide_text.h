// The edge between the program's code page 936 texts and the UTF-16 of the wide Win32 functions.
#pragma once

#include <windows.h>

#include <string>

#include "textcore/text.h"

namespace qoravel {

[[nodiscard]] std::wstring ToWide(const Text& text);
[[nodiscard]] Text FromWide(const std::wstring& wide);
// UTF-8 source literals (window_layout.h) as UTF-16.
[[nodiscard]] std::wstring Utf8ToWide(const char* utf8);

// The whole text of a window (edit box, label, button), however long.
[[nodiscard]] std::wstring WindowText(HWND window);

}  // namespace qoravel
