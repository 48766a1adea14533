// The file operations on POSIX calls; file names are UTF-8.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "system/files.h"
#include "system/own_file.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

// New files get the usual permissions, narrowed by the process's umask.
constexpr mode_t kFileMode = 0666;
// Read and write for the owner alone: given to a file opened with ownerOnly, either at creation or
// by fchmod to an existing file whose bits differ.
constexpr mode_t kOwnerOnlyMode = 0600;

// A write may take fewer bytes than asked, so this loops; an interrupted call is retried, and a
// call that writes nothing counts as failure rather than spinning.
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

}  // namespace

FileRead ReadWholeFile(const Text& path, std::string& content) {
  const int fd = ::open(GbkToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kUnreadable;
  content.clear();
  char buffer[16384];
  ssize_t got;
  // Runs while bytes arrive or a read was interrupted, and stops at 0 for the end of the file or
  // at a real error; got then tells the two apart.
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return got == 0 ? FileRead::kRead : FileRead::kUnreadable;
}

bool ReplaceFileContent(const Text& path, std::string_view content, bool exists) {
  const std::string name = GbkToUtf8(path);
  // O_EXCL refuses a name that appeared meanwhile instead of writing over it, and a failed write
  // or close removes what was created.
  if (!exists) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, content.data(), content.size());
    if (::close(fd) != 0 || !written) {
      ::unlink(name.c_str());
      return false;
    }
    return true;
  }
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return false;
  std::string temporary = name + ".XXXXXX";
  // mkostemp fills in the six X's and creates the file exclusively, beside the target so that
  // rename stays within one file system.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The old mode bits are copied first, and fsync puts the content on disk before rename swaps the
  // name, so the name shows either the old content or the whole new one.
  const bool written = ::fchmod(fd, info.st_mode & 07777) == 0 &&
                       WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), name.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// readlink writes no terminator, and a length that fills the buffer may be cut short, so that case
// also gives the empty path.
Text ProgramFilePath() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return Utf8ToGbk(path);
}

// AT_EACCESS checks with the effective ids, and creating an entry needs search permission (X_OK)
// as well as write.
bool IsWritableFolder(const Text& folder) {
  return !folder.empty() &&
         ::faccessat(AT_FDCWD, GbkToUtf8(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Creates each prefix ending before a '/', then the whole path. For "/a/b" the search starts at
// index 1, so the root's slash gives no empty prefix, and mkdir runs on "/a" then "/a/b". EEXIST
// is accepted even for something that is not a folder, which is why the final stat is needed.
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

std::size_t FileNameUnits(const Text& name) { return GbkToUtf8(name).size(); }

bool FolderExists(const Text& path) {
  struct stat info {};
  return ::stat(GbkToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// A regular file with no second name elsewhere, owned by the effective user.
bool IsOwnPlainFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid();
}

OwnOpen OpenFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OwnOpen::kMissing;
    case EEXIST:
      return OwnOpen::kExists;
    case ELOOP:  // a link under the name
    case EISDIR:
    case ENXIO:  // a socket or a device without a reader
    case ENODEV:
      return OwnOpen::kRefused;
    default:
      return OwnOpen::kFailed;
  }
}

}  // namespace

struct OwnFile::Handle {
  int fd = -1;
};

OwnFile::OwnFile() : handle_(std::make_unique<Handle>()) {}
OwnFile::~OwnFile() { Close(); }

// Later checks use the descriptor, not the name, so they judge the file that was actually opened;
// O_NOFOLLOW makes a link as the last name fail with ELOOP, which maps to kRefused.
OwnOpen OwnFile::Open(const Text& path, OwnCreate create, bool ownerOnly) {
  Close();
  // O_NONBLOCK: a FIFO under the name is opened at once (and then refused) instead of waiting
  // for a writer; it changes nothing for a plain file.
  int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  if (create != OwnCreate::kMustExist) flags |= O_CREAT;
  // kMustCreate adds O_EXCL, so an existing name fails with EEXIST, which is reported as kExists.
  if (create == OwnCreate::kMustCreate) flags |= O_EXCL;
  const int fd = ::open(GbkToUtf8(path).c_str(), flags, ownerOnly ? kOwnerOnlyMode : kFileMode);
  if (fd < 0) return OpenFailure(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !IsOwnPlainFile(info)) {
    ::close(fd);
    return OwnOpen::kRefused;
  }
  // Another download of the same key holds it: this one waits for nobody.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return OwnOpen::kHeld;
  }
  if (ownerOnly && (info.st_mode & 07777) != kOwnerOnlyMode && ::fchmod(fd, kOwnerOnlyMode) != 0) {
    ::close(fd);
    return OwnOpen::kFailed;
  }
  // The descriptor is kept only after every check has passed, so IsOpen means a checked, locked
  // file.
  handle_->fd = fd;
  return OwnOpen::kOpened;
}

bool OwnFile::IsOpen() const { return handle_->fd >= 0; }

std::int64_t OwnFile::Size() const {
  struct stat info {};
  if (handle_->fd < 0 || ::fstat(handle_->fd, &info) != 0) return 0;
  return info.st_size;
}

// pread reads at the offset without moving the file position; short reads are continued, and the
// result is cut at the end of the file or at an error, so a 10-byte file asked for ReadAt(0, 100)
// gives 10 bytes.
std::string OwnFile::ReadAt(std::int64_t offset, std::size_t size) const {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (handle_->fd >= 0 && got < size) {
    const ssize_t read = ::pread(handle_->fd, bytes.data() + got, size - got,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  bytes.resize(got);
  return bytes;
}

bool OwnFile::Truncate() { return handle_->fd >= 0 && ::ftruncate(handle_->fd, 0) == 0; }

bool OwnFile::Append(const char* data, std::size_t size) {
  return handle_->fd >= 0 && WriteAll(handle_->fd, data, size);  // O_APPEND: after what it holds
}

FileIdentity OwnFile::Identity() const {
  struct stat info {};
  if (handle_->fd < 0 || ::fstat(handle_->fd, &info) != 0) return {};
  return IdentityOf(info);
}

// The descriptor is cleared even when close fails, so a later Close, such as the destructor's,
// returns true and closes nothing twice.
bool OwnFile::Close() {
  if (handle_->fd < 0) return true;
  const bool closed = ::close(handle_->fd) == 0;
  handle_->fd = -1;
  return closed;
}

std::optional<OwnFileFacts> OwnPlainFileAt(const Text& path) {
  struct stat info {};
  // lstat judges a link itself rather than its target, so a link is never reported as a plain
  // file.
  if (::lstat(GbkToUtf8(path).c_str(), &info) != 0 || !IsOwnPlainFile(info)) return std::nullopt;
  // The age is whole seconds from the last modification to now, and it is negative for a
  // modification time in the future.
  return OwnFileFacts{IdentityOf(info), std::chrono::seconds(::time(nullptr) - info.st_mtime)};
}

// Names come as readdir gives them, "." and ".." included; a folder that cannot be opened gives no
// names.
std::vector<Text> FolderEntryNames(const Text& folder) {
  std::vector<Text> names;
  DIR* listing = ::opendir(GbkToUtf8(folder).c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) names.push_back(Utf8ToGbk(entry->d_name));
  ::closedir(listing);
  return names;
}

bool RemoveFileName(const Text& path) { return ::unlink(GbkToUtf8(path).c_str()) == 0; }

// RENAME_NOREPLACE fails with EEXIST, reported as kTaken, instead of replacing what stands at the
// target.
RenameResult RenameToFreeName(const Text& from, const Text& to) {
  const std::string source = GbkToUtf8(from), target = GbkToUtf8(to);
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return RenameResult::kRenamed;
  }
  if (errno == EEXIST) return RenameResult::kTaken;
  // EINVAL or ENOSYS mean the file system or kernel lacks the flag, so the fallbacks below run.
  if (errno != EINVAL && errno != ENOSYS) return RenameResult::kFailed;
  // A file system without that rename: a second name, which is never made over another, then
  // the first name goes.
  if (::link(source.c_str(), target.c_str()) == 0) {
    ::unlink(source.c_str());
    return RenameResult::kRenamed;
  }
  if (errno == EEXIST) return RenameResult::kTaken;
  if (errno != EPERM && errno != ENOTSUP) return RenameResult::kFailed;
  // Nor links (FAT): the name checked first, the one gap no call closes there.
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) return RenameResult::kTaken;
  return ::rename(source.c_str(), target.c_str()) == 0 ? RenameResult::kRenamed
                                                       : RenameResult::kFailed;
}

}  // namespace qoravel
