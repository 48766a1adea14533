/*
 * Gives the program directory, from a test's override when one is set and otherwise from the
 * executable's path, and the settings file inside it.
 */
#include "ui/settings.h"

#include "ui/files.h"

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
  // A path with no separator gives an empty directory, so SettingsPath becomes "/qrvl.ini".
  if (separator == Text::npos) return {};
  path.resize(separator);
  return path;
}

Text SettingsPath() { return ProgramDirectory() + "/qrvl.ini"; }

void OverrideProgramDirectory(std::optional<Text> directory) {
  DirectoryOverride() = std::move(directory);
}

}  // namespace qoravel
