#include "system/settings.h"

#include "system/files.h"
#include "system/user_folders.h"

namespace qoravel {
namespace {

std::optional<Text>& DirectoryOverride() {
  static std::optional<Text> directory;
  return directory;
}

}  // namespace

Text ProgramDirectory() {
  if (DirectoryOverride()) return *DirectoryOverride();
  Text path = ProgramFilePath();
  const std::size_t separator = path.rfind(kPathSeparator);
  if (separator == Text::npos) return {};
  path.resize(separator);
  return path;
}

namespace {

// A copy the user cannot write beside is an installed one.
bool IsInstalledCopy() { return !IsWritableFolder(ProgramDirectory()); }

}  // namespace

Text SettingsFolder() { return IsInstalledCopy() ? UserSettingsFolder() : ProgramDirectory(); }

Text SettingsPath() { return SettingsFolder() + kPathSeparator + "qrvl.ini"; }

Text DefaultSaveFolder() { return IsInstalledCopy() ? UserMusicFolder() : ProgramDirectory(); }

void OverrideProgramDirectory(std::optional<Text> directory) {
  DirectoryOverride() = std::move(directory);
}

}  // namespace qoravel
