// The user's own folders as the shell names them: the roaming application data folder (with the
// program's own folder below it) and the Music folder.
#include <windows.h>
// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>

#include "system/user_folders.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

// The known folder's path in code page 936; "" when the shell cannot tell.
Text KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  // The shell allocates the path even when it fails; it is freed either way.
  ByteBuffer units;
  if (SUCCEEDED(result) && path != nullptr) {
    units.resize(std::wcslen(path) * sizeof(wchar_t));
    if (!units.empty()) std::memcpy(units.data(), path, units.size());
  }
  CoTaskMemFree(path);
  return units.empty() ? Text() : Utf16ToGbk(units);
}

}  // namespace

Text UserSettingsFolder() {
  const Text roaming = KnownFolder(FOLDERID_RoamingAppData);
  return roaming.empty() ? Text() : roaming + "\\Qoravel";
}

Text UserMusicFolder() { return KnownFolder(FOLDERID_Music); }

}  // namespace qoravel
