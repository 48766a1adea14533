// What the file tests of both platforms share. Test-only.
#pragma once

#include <string_view>

#include "textcore/text.h"
#include "ui/files.h"
#include "ui/partial_file.h"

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
