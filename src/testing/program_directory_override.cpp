#include "testing/program_directory_override.h"

#include "system/files.h"
#include "system/settings.h"

namespace qoravel {
namespace {

std::optional<Text>& DirectoryOverride() {
  static std::optional<Text> directory;
  return directory;
}

}  // namespace

// Linked into the test binary as an object, so that the program's definition (an archive member
// of qoravel_system) is never pulled in beside it.
Text ProgramDirectory() {
  if (DirectoryOverride()) return *DirectoryOverride();
  Text path = ProgramFilePath();
  const std::size_t separator = path.rfind(kPathSeparator);
  if (separator == Text::npos) return {};
  path.resize(separator);
  return path;
}

void OverrideProgramDirectory(std::optional<Text> directory) {
  DirectoryOverride() = std::move(directory);
}

}  // namespace qoravel
