// The file operations on POSIX calls; file names are UTF-8.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <random>

#include "textcore/codepage.h"
#include "ui/files.h"

namespace qoravel {
namespace {

// New files get the usual permissions, narrowed by the process's umask.
constexpr mode_t kFileMode = 0666;
// How many random names Open tries when another download holds the key's file. The loop stops
// early on any error other than a name already taken.
constexpr int kPartialNameAttempts = 100;
// Every file a download streams into starts so, whatever its key.
constexpr char kPartialPrefix[] = ".qoravel-";

// A single write may take fewer bytes than asked, so it loops until all are written. An
// interrupted call is retried, and a write of zero bytes counts as failure, which keeps the loop
// from spinning forever.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Each thread seeds its own generator once. Its 64 bits are printed as exactly 16 hex digits, and
// the 17th byte holds the terminator; for example, 0x1f gives "000000000000001f".
std::string RandomSuffix() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(generator()));
  return suffix;
}

}  // namespace

// ENOENT means the file is missing, and ENOTDIR means a folder on the path is missing or is not a
// folder; both give kMissing. content is cleared only once the open succeeds, so a failed open
// leaves the caller's string as it was.
FileRead ReadWholeFile(const Text& path, std::string& content) {
  const int fd = ::open(GbkToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kUnreadable;
  content.clear();
  char buffer[16384];
  ssize_t got;
  // Reads until read returns 0 at end of file, retrying on EINTR. Any other error ends the loop
  // with got < 0, so the result is kUnreadable and content may hold only a part of the file.
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return got == 0 ? FileRead::kRead : FileRead::kUnreadable;
}

bool ReplaceFileContent(const Text& path, std::string_view content, bool exists) {
  const std::string name = GbkToUtf8(path);
  if (!exists) {
    // O_EXCL makes creation fail if a file appeared at this path in the meantime, rather than
    // overwriting it.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, content.data(), content.size());
    // close can report a deferred write error, so it counts like a failed write. Either way the
    // incomplete new file is removed.
    if (::close(fd) != 0 || !written) {
      ::unlink(name.c_str());
      return false;
    }
    return true;
  }
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return false;
  std::string temporary = name + ".XXXXXX";
  // The temporary sits in the same folder, so the rename below stays on one file system and swaps
  // the name in one step.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The temporary gets the old file's permission bits, special bits included. fsync puts the
  // content on disk before the name points at it.
  const bool written = ::fchmod(fd, info.st_mode & 07777) == 0 &&
                       WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), name.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// readlink does not add a terminator and cuts long targets short without saying so. A length that
// fills the whole 4096-byte buffer may be cut, so it counts as unknown.
Text ProgramFilePath() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return Utf8ToGbk(path);
}

// Creating an entry in a folder needs both write and search permission. AT_EACCESS checks them
// with the effective ids, which are what file creation uses.
bool IsWritableFolder(const Text& folder) {
  return !folder.empty() &&
         ::faccessat(AT_FDCWD, GbkToUtf8(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Searching from index 1 skips a leading "/" so the empty prefix is never made. "/a/b" makes "/a"
// and then "/a/b", the last turn taking the whole path. EEXIST is accepted, but it also comes from
// a plain file, so the final stat confirms a folder.
bool MakeFolders(const Text& folder) {
  const std::string path = GbkToUtf8(folder);
  if (path.empty()) return false;
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteBytesToFile(const Text& path, const ByteBuffer& bytes) {
  if (path.empty()) return false;
  // No O_TRUNC here: truncating only after the lock is won leaves a file another writer holds
  // untouched.
  const int fd = ::open(GbkToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  // Another writer holding the file keeps it: we neither truncate nor write it.
  bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd, 0) == 0 &&
            WriteAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // close always runs, and its failure also fails the call.
  ok = (::close(fd) == 0) && ok;
  return ok;
}

// True when no file stands at path, or the one there could be opened for writing and no other
// program holds it locked: a rename would otherwise replace a file its owner protected.
// REQUIRES: the returned descriptor (or -1) is closed by the caller after the rename, so that the
// lock is held until then.
bool FinalFileMayBeReplaced(const std::string& path, int& heldFd) {
  // -1 on every early return, so the caller's close after the rename is skipped when nothing was
  // opened.
  heldFd = -1;
  struct stat info {};
  // No entry at the path means nothing to replace. Any other lstat failure refuses the
  // replacement.
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISLNK(info.st_mode)) return true;  // the rename replaces the link, never its target
  // O_WRONLY fails on a folder, and for an unprivileged process on a read-only file. O_NONBLOCK
  // keeps the open from waiting on a FIFO. O_NOFOLLOW matches the link check above.
  heldFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // When the open succeeds but the lock is refused, heldFd stays open and the caller still closes
  // it.
  return heldFd >= 0 && ::flock(heldFd, LOCK_EX | LOCK_NB) == 0;
}

// NAME_MAX counts bytes of the UTF-8 form the file system sees. A Chinese character takes two
// bytes in code page 936 but three in UTF-8, so 85 such characters (255 bytes) fit and 86 (258) do
// not.
bool FileNameFits(const Text& name) { return GbkToUtf8(name).size() <= NAME_MAX; }

bool FolderExists(const Text& path) {
  struct stat info {};
  return ::stat(GbkToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The prefix test catches both ".part" files and their ".part.note" notes, including randomly
// named ones. lstat with S_ISREG leaves links and folders alone. With maxAge of 7 days, oldest is
// now − 604800 seconds.
void RemoveStalePartialFiles(const Text& folder, std::chrono::seconds maxAge) {
  const std::string path = GbkToUtf8(folder);
  DIR* listing = ::opendir(path.c_str());
  if (listing == nullptr) return;
  const time_t oldest = ::time(nullptr) - static_cast<time_t>(maxAge.count());
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.rfind(kPartialPrefix, 0) != 0) continue;
    const std::string file = path + "/" + name;
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime < oldest)
      ::unlink(file.c_str());
  }
  ::closedir(listing);
}

// fd is -1 when no file is open. Empty paths tell Discard there is nothing to delete; a randomly
// named file never gets a notePath, so it has no note.
struct PartialFile::Handle {
  int fd = -1;
  std::string partialPath;
  std::string notePath;
  std::string finalPath;

  ~Handle() { Discard(); }

  // Clearing the paths makes a second call, such as the destructor's after a failed Commit, do
  // nothing.
  void Discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!partialPath.empty()) ::unlink(partialPath.c_str());
    if (!notePath.empty()) ::unlink(notePath.c_str());
    partialPath.clear();
    notePath.clear();
  }

  // Opens the file for this writer alone: a second download of the same song waits for nobody.
  bool OpenHeld(const std::string& path, int flags) {
    // O_APPEND puts every write at the end. Without O_TRUNC an existing file keeps its bytes to
    // resume from. Open passes O_EXCL for random names so an existing file is never taken.
    fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | flags, kFileMode);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      fd = -1;
      // close may overwrite errno, so the lock failure is set again; Open reads errno to tell a
      // held file from other errors.
      errno = EWOULDBLOCK;
      return false;
    }
    // Set only once the lock is held, so Discard never deletes a file another download holds.
    partialPath = path;
    return true;
  }
};

PartialFile::PartialFile() : handle_(std::make_unique<Handle>()) {}
PartialFile::~PartialFile() = default;

PartialOpen PartialFile::Open(const Text& folder, const Text& key) {
  Handle& h = *handle_;
  // Drops any file this object opened before, deleting it unless it was kept or committed.
  h.Discard();
  const std::string base = GbkToUtf8(folder) + "/" + kPartialPrefix;
  if (h.OpenHeld(base + GbkToUtf8(key) + ".part", 0)) {
    h.notePath = h.partialPath + ".note";
    return PartialOpen::kOpened;
  }
  if (errno == ENOENT || errno == ENOTDIR) return PartialOpen::kNoFolder;
  // Anything but a held file, such as a permission error, makes the folder count as unwritable.
  if (errno != EWOULDBLOCK) return PartialOpen::kUnwritable;
  // The key's file is held elsewhere, so a private random name is tried instead, again on a name
  // already taken and stopping on any other error.
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    if (h.OpenHeld(base + RandomSuffix() + ".part", O_EXCL)) return PartialOpen::kOpened;
    if (errno != EEXIST) break;
  }
  return PartialOpen::kUnwritable;
}

std::int64_t PartialFile::Size() const {
  struct stat info {};
  // No open file and a failed fstat both read as 0, the same as an empty file.
  if (handle_->fd < 0 || ::fstat(handle_->fd, &info) != 0) return 0;
  return info.st_size;
}

std::string PartialFile::ReadStart(std::size_t size) const {
  std::string bytes(size, '\0');
  // pread reads from offset 0 without moving the file offset. One call may return fewer bytes than
  // asked, and an error gives an empty result.
  const ssize_t got = handle_->fd < 0 ? -1 : ::pread(handle_->fd, bytes.data(), size, 0);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

bool PartialFile::Truncate() {
  Handle& h = *handle_;
  // Because of O_APPEND, the next write after truncation starts at byte 0.
  return h.fd >= 0 && ::ftruncate(h.fd, 0) == 0;
}

bool PartialFile::Write(const char* data, std::size_t size) {
  Handle& h = *handle_;
  return h.fd >= 0 && WriteAll(h.fd, data, size);  // O_APPEND: always after what it holds
}

std::string PartialFile::ReadNote() const {
  std::string note;
  if (handle_->notePath.empty()) return note;
  // The stored path is UTF-8, but ReadWholeFile takes code page 936 and converts again, hence the
  // round trip. Any result but kRead gives an empty note.
  if (ReadWholeFile(Utf8ToGbk(handle_->notePath), note) != FileRead::kRead) note.clear();
  return note;
}

bool PartialFile::WriteNote(const std::string& note) {
  const std::string& path = handle_->notePath;
  if (path.empty()) return false;
  // O_TRUNC replaces an older note whole. A failed write removes the note, so a half-written note
  // is never read back.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, note.data(), note.size());
  if (::close(fd) != 0 || !written) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

void PartialFile::RemoveNote() {
  // notePath is kept, so WriteNote can still write the note again afterwards.
  if (!handle_->notePath.empty()) ::unlink(handle_->notePath.c_str());
}

void PartialFile::SetFinalPath(const Text& finalPath) { handle_->finalPath = GbkToUtf8(finalPath); }

void PartialFile::Keep() {
  Handle& h = *handle_;
  // Clearing the paths without unlinking leaves both files on disk for the destructor, and closing
  // releases the lock so a later download can take them.
  if (h.fd >= 0) ::close(h.fd);
  h.fd = -1;
  h.partialPath.clear();
  h.notePath.clear();
}

bool PartialFile::Commit() {
  Handle& h = *handle_;
  // Nothing open: fails without touching any file.
  if (h.fd < 0) return false;
  const bool closed = ::close(h.fd) == 0;
  h.fd = -1;
  int finalFd = -1;
  // The final file's lock, if one was taken, is held across the rename and released only after it.
  // With no SetFinalPath the path is empty: lstat reports ENOENT, the rename fails and the partial
  // file is removed.
  const bool replaceable = closed && FinalFileMayBeReplaced(h.finalPath, finalFd);
  const bool renamed = replaceable && ::rename(h.partialPath.c_str(), h.finalPath.c_str()) == 0;
  if (finalFd >= 0) ::close(finalFd);
  // Any failed step removes the partial file and its note, so a failed Commit leaves nothing
  // behind.
  if (!renamed) {
    h.Discard();
    return false;
  }
  // The file now lives under the final name. Clearing the old path keeps the destructor's Discard
  // from unlinking anything under it.
  h.partialPath.clear();
  RemoveNote();
  h.notePath.clear();
  return true;
}

}  // namespace qoravel
