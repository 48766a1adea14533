// ReadSetting and WriteSetting on the platform's own profile functions; the file is code page 936
// on disk, as the functions read and write it (their ANSI forms, with the ANSI code page 936).
#include <windows.h>

#include <string>

#include "ui/settings.h"

namespace qoravel {

Text ReadSetting(const Text& file, const Text& section, const Text& key, const Text& defaultValue) {
  std::string buffer(kSettingBufferBytes, '\0');
  const DWORD length =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                               static_cast<DWORD>(buffer.size()), file.c_str());
  buffer.resize(length);
  return buffer;
}

bool WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

}  // namespace qoravel
