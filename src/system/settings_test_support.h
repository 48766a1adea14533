// The settings file as the tests write and expect it, on either platform. Test-only.
#pragma once

#include <string>

#include "textcore/codepage.h"

namespace qoravel {

// A settings file the test writes itself, given in UTF-8: code page 936 on Windows, whose
// profile functions take a file for UTF-8 only by its byte-order mark.
inline std::string ProfileBytes(const std::string& utf8) {
  return QORAVEL_WINDOWS && !utf8.starts_with("\xEF\xBB\xBF") ? Utf8ToGbk(utf8) : utf8;
}

// A settings file as the program writes it anew, given in UTF-8 with LF line ends: the Windows
// profile functions write code page 936 with CR LF.
inline std::string WrittenProfile(const std::string& utf8) {
  if (!QORAVEL_WINDOWS) return utf8;
  std::string lines;
  for (const char c : utf8) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return Utf8ToGbk(lines);
}

}  // namespace qoravel
