// ReadSetting and WriteSetting on the platform's own profile functions; the file is code page 936
// on disk, as the functions read and write it (their ANSI forms, with the ANSI code page 936).
#include <windows.h>

#include <algorithm>
#include <string>

#include "system/settings.h"

namespace qoravel {
namespace {

// A value cut at the buffer's end may end on the first byte of a two-byte character (Wine cuts
// so): that byte goes, so that no value ends on half a character.
void DropHalfCharacter(std::string& value) {
  std::size_t at = 0;
  while (at < value.size()) {
    const auto lead = static_cast<unsigned char>(value[at]);
    const bool twoBytes = lead >= 0x81 && lead <= 0xFE;
    if (twoBytes && at + 1 == value.size()) {
      value.pop_back();
      return;
    }
    at += twoBytes ? 2 : 1;
  }
}

// A name that is empty once its blanks and control characters are gone.
bool IsBlank(const Text& name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return true;
}

}  // namespace

Text ReadSetting(const Text& file, const Text& section, const Text& key, const Text& defaultValue) {
  std::string buffer(kSettingBufferBytes, '\0');
  const DWORD length =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                               static_cast<DWORD>(buffer.size()), file.c_str());
  buffer.resize(length);
  // Wine counts the terminator of a value cut at the buffer's end: a text ends at its first NUL.
  buffer.resize(std::min(buffer.size(), buffer.find('\0')));
  DropHalfCharacter(buffer);
  return buffer;
}

bool WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value) {
  // The platform would write these as they come: a line break splits the line and corrupts the
  // file, and a blank name makes an entry no reader finds.
  if (value.find_first_of("\r\n") != Text::npos || IsBlank(section) || IsBlank(key)) return false;
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

}  // namespace qoravel
