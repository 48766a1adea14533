// The file operations settings and downloads need, on the platform's own file functions: whole
// reads, replacement that never leaves a file half written, the program's own path, and the
// partial file a download streams into. Paths are code page 936 texts, converted to the
// platform's file-name form here. Safe on any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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

// Whether the name (one name, no folder) is short enough for a file name of the platform.
[[nodiscard]] bool FileNameFits(const Text& name);

// Whether the path names an existing folder.
[[nodiscard]] bool FolderExists(const Text& path);

// Removes the partial files (and their notes) in the folder last changed longer ago than maxAge:
// what downloads that were never resumed leave behind. Files it cannot remove stay.
void RemoveStalePartialFiles(const Text& folder, std::chrono::seconds maxAge);

enum class PartialOpen { kOpened, kNoFolder, kUnwritable };

// A hidden file in the save folder that a download streams into and that takes the final name
// only by Commit, in one rename; until then no file of that name is touched. Its name,
// ".qoravel-" + key + ".part", is the same for every download of one key, so a download that was
// cut can be resumed from what it left; beside it a small note says how to resume. Destroyed
// without Commit or Keep, it removes itself and its note.
class PartialFile {
 public:
  PartialFile();
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Opens the key's partial file in the folder, keeping what it holds, for this writer alone.
  // When another download holds that file, a fresh private one is opened instead (empty, never
  // resumed).
  [[nodiscard]] PartialOpen Open(const Text& folder, const Text& key);
  std::int64_t Size() const;  // bytes already in the file
  // Up to `size` bytes from the file's start.
  std::string ReadStart(std::size_t size) const;
  [[nodiscard]] bool Truncate();  // empties the file to start over
  [[nodiscard]] bool Write(const char* data, std::size_t size);

  // The note beside the file: empty when there is none.
  std::string ReadNote() const;
  [[nodiscard]] bool WriteNote(const std::string& note);
  void RemoveNote();

  // The final path Commit renames the file to.
  void SetFinalPath(const Text& finalPath);
  // Closes the file and renames it over the final path; the note goes. False (and the file
  // removed) when the close or the rename fails.
  [[nodiscard]] bool Commit();
  // Closes the file and leaves it and its note on disk for a later download to resume.
  void Keep();

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace qoravel
