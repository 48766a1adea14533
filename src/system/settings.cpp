#include "system/settings.h"

#include "system/files.h"
#include "system/user_folders.h"

namespace qoravel {
namespace {

// A copy the user cannot write beside is an installed one.
bool IsInstalledCopy() { return !IsWritableFolder(ProgramDirectory()); }

}  // namespace

Text SettingsFolder() { return IsInstalledCopy() ? UserSettingsFolder() : ProgramDirectory(); }

Text SettingsPath() { return SettingsFolder() + kPathSeparator + "qrvl.ini"; }

Text DefaultSaveFolder() { return IsInstalledCopy() ? UserMusicFolder() : ProgramDirectory(); }

}  // namespace qoravel
