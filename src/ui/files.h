// The file operations settings and downloads need, on the platform's own file functions: whole
// reads, replacement that never leaves a file half written, the program's own path, and the
// partial file a download streams into. Paths are code page 936 texts, converted to the
// platform's file-name form here. Safe on any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "textcore/text.h"

namespace qoravel {

// What separates folder names in the paths the platform hands out (ProgramFilePath).
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

enum class FileRead { kRead, kMissing, kUnreadable };

// The whole content of the file; kMissing when neither it nor its folder exists.
[[nodiscard]] FileRead ReadWholeFile(const Text& path, std::string& content);

// Gives the file exactly this content. A new file is created in place; an existing one is
// replaced through a temporary file beside it that keeps its permissions, so that a failed write
// never leaves it half written.
[[nodiscard]] bool ReplaceFileContent(const Text& path, std::string_view content, bool exists);

// The full path of the running program's own file; "" when the platform cannot tell.
Text ProgramFilePath();

// Whether this process may create files in the folder.
[[nodiscard]] bool IsWritableFolder(const Text& folder);

// Creates the folder and any missing folder above it. True when it exists afterwards.
[[nodiscard]] bool MakeFolders(const Text& folder);

// Writes the bytes into the file, created when missing and truncated when present. False for an
// empty path, a missing folder, no access, a file another writer holds, or a failed write.
[[nodiscard]] bool WriteBytesToFile(const Text& path, const ByteBuffer& bytes);

// A hidden file beside the final one that takes the final name only by Commit, in one rename;
// until then no file of that name is touched. Destroyed without Commit, it removes itself.
class PartialFile {
 public:
  PartialFile();
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Creates the partial file in the folder of finalPath. False when that folder cannot take it.
  [[nodiscard]] bool Open(const Text& finalPath);
  [[nodiscard]] bool Write(const char* data, std::size_t size);
  // Closes the file and renames it over the final path. False (and the file removed) when the
  // close or the rename fails.
  [[nodiscard]] bool Commit();

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace qoravel
