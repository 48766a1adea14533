// What the file tests of both platforms share. Test-only.
#pragma once

#include <string_view>

#include "system/files.h"
#include "system/partial_file.h"
#include "textcore/text.h"

namespace qoravel {

// Writes the bytes into a partial file of the folder and commits it over the final path.
inline bool CommitPartialFile(const Text& folder, const Text& finalPath, std::string_view bytes) {
  PartialFile partial;
  if (partial.Open(folder, "k") != PartialOpen::kOpened ||
      !partial.Write(bytes.data(), bytes.size()))
    return false;
  partial.SetFinalPath(finalPath);
  return partial.Commit();
}

}  // namespace qoravel
