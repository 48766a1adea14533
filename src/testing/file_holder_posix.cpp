/*
 * Holds the file by opening it read-write and taking an exclusive flock on it, which lasts until
 * the descriptor is closed in the destructor.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>

#include "testing/file_holder.h"

namespace qoravel::testing {

FileHolder::FileHolder(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd) + 1);  // 0 stays "none"
  // Without LOCK_NB this blocks while another process holds the lock.
  holds_ = ::flock(fd, LOCK_EX) == 0;
}

FileHolder::~FileHolder() {
  if (handle_ != nullptr) ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_) - 1));
}

}  // namespace qoravel::testing
