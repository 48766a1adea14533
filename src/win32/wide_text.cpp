/*
 * Converts between the program's code page texts and UTF-16 by copying the code units through a
 * ByteBuffer, turns UTF-8 literals into wide strings, and reads a window's whole text.
 */
#include "win32/wide_text.h"

#include <cstring>

#include "textcore/codepage.h"

namespace qoravel {

std::wstring ToWide(const Text& text) {
  const ByteBuffer units = GbkToUtf16(text, true);
  // Integer division drops a trailing odd byte, so 10 bytes give 5 characters.
  std::wstring wide(units.size() / sizeof(wchar_t), L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), units.data(), wide.size() * sizeof(wchar_t));
  return wide;
}

Text FromWide(const std::wstring& wide) {
  ByteBuffer units(wide.size() * sizeof(wchar_t));
  if (!units.empty()) std::memcpy(units.data(), wide.data(), units.size());
  return Utf16ToGbk(units);
}

std::wstring Utf8ToWide(const char* utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  // With length -1 the count includes the terminator, so 1 means empty input and 0 a failure; both
  // give an empty string.
  if (size <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
  wide.pop_back();  // the terminator
  return wide;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace qoravel
