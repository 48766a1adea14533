/*
 * Holds the file through one read-write handle opened with a share mode of zero, so other opens
 * fail until the destructor closes it.
 */
#include <windows.h>

#include "testing/file_holder.h"

namespace qoravel::testing {

FileHolder::FileHolder(const std::filesystem::path& file) {
  const HANDLE opened = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing file, or one already open elsewhere, leaves holds() false.
  if (opened == INVALID_HANDLE_VALUE) return;
  handle_ = opened;
  holds_ = true;
}

FileHolder::~FileHolder() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

}  // namespace qoravel::testing
