// The file operations on POSIX calls; file names are UTF-8.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "textcore/codepage.h"
#include "ui/files.h"

namespace qoravel {
namespace {

// New files get the usual permissions, narrowed by the process's umask.
constexpr mode_t kFileMode = 0666;
constexpr int kPartialNameAttempts = 100;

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

std::string RandomSuffix() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(generator()));
  return suffix;
}

}  // namespace

FileRead ReadWholeFile(const Text& path, std::string& content) {
  const int fd = ::open(GbkToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kUnreadable;
  content.clear();
  char buffer[16384];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return got == 0 ? FileRead::kRead : FileRead::kUnreadable;
}

bool ReplaceFileContent(const Text& path, std::string_view content, bool exists) {
  const std::string name = GbkToUtf8(path);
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
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::fchmod(fd, info.st_mode & 07777) == 0 &&
                       WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), name.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

Text ProgramFilePath() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return Utf8ToGbk(path);
}

bool IsWritableFolder(const Text& folder) {
  return !folder.empty() &&
         ::faccessat(AT_FDCWD, GbkToUtf8(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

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
  const int fd = ::open(GbkToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  // Another writer holding the file keeps it: we neither truncate nor write it.
  bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd, 0) == 0 &&
            WriteAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ok = (::close(fd) == 0) && ok;
  return ok;
}

// True when no file stands at path, or the one there could be opened for writing and no other
// program holds it locked: a rename would otherwise replace a file its owner protected.
// REQUIRES: the returned descriptor (or -1) is closed by the caller after the rename, so that the
// lock is held until then.
bool FinalFileMayBeReplaced(const std::string& path, int& heldFd) {
  heldFd = -1;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISLNK(info.st_mode)) return true;  // the rename replaces the link, never its target
  heldFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  return heldFd >= 0 && ::flock(heldFd, LOCK_EX | LOCK_NB) == 0;
}

struct PartialFile::Handle {
  int fd = -1;
  std::string partialPath;
  std::string finalPath;

  ~Handle() { Discard(); }

  void Discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!partialPath.empty()) ::unlink(partialPath.c_str());
    partialPath.clear();
  }
};

PartialFile::PartialFile() : handle_(std::make_unique<Handle>()) {}
PartialFile::~PartialFile() = default;

bool PartialFile::Open(const Text& finalPath) {
  Handle& h = *handle_;
  h.Discard();
  h.finalPath = GbkToUtf8(finalPath);
  const std::size_t slash = h.finalPath.rfind(kPathSeparator);
  const std::string folder = slash == std::string::npos ? "" : h.finalPath.substr(0, slash + 1);
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    std::string candidate = folder + ".qoravel-" + RandomSuffix() + ".part";
    h.fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (h.fd >= 0) {
      h.partialPath = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool PartialFile::Write(const char* data, std::size_t size) {
  return handle_->fd >= 0 && WriteAll(handle_->fd, data, size);
}

bool PartialFile::Commit() {
  Handle& h = *handle_;
  if (h.fd < 0) return false;
  const bool closed = ::close(h.fd) == 0;
  h.fd = -1;
  int finalFd = -1;
  const bool replaceable = closed && FinalFileMayBeReplaced(h.finalPath, finalFd);
  const bool renamed = replaceable && ::rename(h.partialPath.c_str(), h.finalPath.c_str()) == 0;
  if (finalFd >= 0) ::close(finalFd);
  if (!renamed) {
    h.Discard();
    return false;
  }
  h.partialPath.clear();
  return true;
}

}  // namespace qoravel
