/*
 * Cuts the program file's path at its last separator, so a path without one gives an empty
 * directory.
 */
#include "system/files.h"
#include "system/settings.h"

namespace qoravel {

Text ProgramDirectory() {
  Text path = ProgramFilePath();
  const std::size_t separator = path.rfind(kPathSeparator);
  if (separator == Text::npos) return {};
  path.resize(separator);
  return path;
}

}  // namespace qoravel
