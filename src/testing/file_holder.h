// FileHolder: holds a file the way another program locks it against writers, until it goes away
// (an exclusive flock on POSIX; an open handle that shares nothing on Windows). Test-only.
#pragma once

#include <filesystem>

namespace qoravel::testing {

class FileHolder {
 public:
  explicit FileHolder(const std::filesystem::path& file);
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  bool holds() const { return holds_; }  // false when the file could not be opened or locked

 private:
  bool holds_ = false;
  void* handle_ = nullptr;  // the platform's descriptor or handle
};

}  // namespace qoravel::testing
