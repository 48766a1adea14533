// What the file tests of both platforms share. Test-only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "system/files.h"
#include "system/partial_file.h"
#include "textcore/text.h"

namespace qoravel {

// The final path, then "PATH (2)", "PATH (3)", ...
inline std::function<Text(int)> NamesFrom(const Text& finalPath) {
  return [finalPath](int number) {
    return number == 1 ? finalPath : finalPath + " (" + std::to_string(number) + ")";
  };
}

// Writes the bytes into a partial file of the folder and commits it under the final path's names.
inline PartialFile::Committed CommitPartialFile(const Text& folder, const Text& finalPath,
                                                std::string_view bytes) {
  PartialFile partial;
  if (partial.Open(folder, "k") != PartialOpen::kOpened ||
      !partial.Write(bytes.data(), bytes.size()))
    return {};
  return partial.Commit(NamesFrom(finalPath));
}

}  // namespace qoravel
