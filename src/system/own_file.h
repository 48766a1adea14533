// The file primitives the partial-file rules (partial_file.h) stand on, one implementation per
// platform: files the program makes for itself in a folder that others may write too, opened
// without following a link at their name and refused unless they are plain files of this user
// with a single name. Paths are code page 936 texts. Safe on any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "textcore/text.h"

namespace qoravel {

// Which file a handle or a name stands for: equal for two names of one file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class OwnOpen {
  kOpened,
  kMissing,  // the file (or, when creating, its folder) does not exist
  kExists,   // an exclusive creation met something under the name
  kHeld,     // another writer holds the file
  kRefused,  // what stands under the name is no plain file of ours with a single name
  kFailed,   // no access, a read-only disk, or any other failure
};

enum class OwnCreate {
  kMayCreate,   // opens the file, or creates it when missing
  kMustCreate,  // creates it; anything under the name gives kExists
  kMustExist,   // opens it only when it exists
};

// One plain file of this user's, open for reading and appending by this writer alone; it may be
// renamed (RenameToFreeName) while open. Opening
// never waits (a FIFO under the name is refused, not waited on) and never follows a link at the
// name. New files are hidden (by their dot on Linux, by their attribute as well on Windows).
class OwnFile {
 public:
  OwnFile();
  ~OwnFile();
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;

  // ownerOnly: readable and writable by its owner alone (a file that exists is narrowed too).
  [[nodiscard]] OwnOpen Open(const Text& path, OwnCreate create, bool ownerOnly);
  bool IsOpen() const;
  std::int64_t Size() const;
  // Up to `size` bytes from `offset` on.
  std::string ReadAt(std::int64_t offset, std::size_t size) const;
  std::string ReadStart(std::size_t size) const { return ReadAt(0, size); }
  [[nodiscard]] bool Truncate();
  [[nodiscard]] bool Append(const char* data, std::size_t size);
  FileIdentity Identity() const;
  // False when the last writes could not be completed.
  bool Close();

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// The identity and age (since its last change) of the plain file of this user's with a single
// name at path, without following a link; nothing for anything else.
struct OwnFileFacts {
  FileIdentity identity;
  std::chrono::seconds age{0};
};
std::optional<OwnFileFacts> OwnPlainFileAt(const Text& path);

// The names of the folder's entries; none when it cannot be read.
std::vector<Text> FolderEntryNames(const Text& folder);

// Removes the name (a link itself, never what it points at).
bool RemoveFileName(const Text& path);

enum class RenameResult { kRenamed, kTaken, kFailed };

// Renames `from` to `to` only while nothing stands under `to` (kTaken when something does, a
// link or a folder included); never replaces anything, even when another program makes `to` at
// the same instant. On Windows the renamed file is no longer hidden.
[[nodiscard]] RenameResult RenameToFreeName(const Text& from, const Text& to);

}  // namespace qoravel
