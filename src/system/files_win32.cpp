// The file operations on the wide (UTF-16) Win32 file functions; paths arrive in code page 936.
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

#include "system/files.h"
#include "system/own_file.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr int kProbeNameAttempts = 100;
// The folder-access probe's name: hidden, and never one of a partial file.
constexpr wchar_t kProbePrefix[] = L".qoravel-probe-";
// File times count 100-nanosecond ticks.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Owns one file handle and closes it when it goes away.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

std::wstring WidePath(const Text& path) {
  const ByteBuffer units = GbkToUtf16(path, /*dropTerminator=*/true);
  std::wstring wide(units.size() / 2, L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), units.data(), wide.size() * 2);
  return wide;
}

Text GbkPath(const std::wstring& wide) {
  ByteBuffer units(wide.size() * 2);
  if (!units.empty()) std::memcpy(units.data(), wide.data(), units.size());
  return Utf16ToGbk(units);
}

HANDLE OpenForWriting(const std::wstring& path, DWORD disposition, DWORD share) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    constexpr std::size_t kMostPerCall = 1u << 30;
    const DWORD chunk = static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32 |
                                   time.dwLowDateTime);
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring RandomSuffix() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  wchar_t suffix[17];
  std::swprintf(suffix, 17, L"%016llx", static_cast<unsigned long long>(generator()));
  return suffix;
}

}  // namespace

FileRead ReadWholeFile(const Text& path, std::string& content) {
  FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::kMissing
                                                                          : FileRead::kUnreadable;
  }
  content.clear();
  char buffer[16384];
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return FileRead::kUnreadable;
    if (got == 0) return FileRead::kRead;
    content.append(buffer, got);
  }
}

bool ReplaceFileContent(const Text& path, std::string_view content, bool exists) {
  const std::wstring name = WidePath(path);
  if (!exists) {
    FileHandle file(OpenForWriting(name, CREATE_NEW, 0));
    if (!file.valid()) return false;
    const bool written = WriteAll(file.get(), content.data(), content.size());
    if (!file.Close() || !written) {
      DeleteFileW(name.c_str());
      return false;
    }
    return true;
  }
  const std::wstring temporary = name + L"." + RandomSuffix();
  FileHandle file(OpenForWriting(temporary, CREATE_NEW, 0));
  if (!file.valid()) return false;
  const bool written =
      WriteAll(file.get(), content.data(), content.size()) && FlushFileBuffers(file.get()) != 0;
  if (!file.Close() || !written ||
      !MoveFileExW(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

Text ProgramFilePath() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return GbkPath(path);
}

bool IsWritableFolder(const Text& folder) {
  if (folder.empty()) return false;
  // Access rules on Windows are lists, not bits: creating a file is the one sure answer. The
  // probe goes away when its handle closes.
  const std::wstring base = WidePath(folder) + L"\\" + kProbePrefix;
  for (int attempt = 0; attempt < kProbeNameAttempts; ++attempt) {
    FileHandle probe(CreateFileW((base + RandomSuffix()).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                 nullptr));
    if (probe.valid()) return true;
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

bool MakeFolders(const Text& folder) {
  const std::wstring path = WidePath(folder);
  if (path.empty()) return false;
  // Each folder from the first below the root (a drive "C:\" or a share "\\server\share\") on.
  std::size_t from = 1;
  if (path.size() >= 2 && path[1] == L':') {
    from = 3;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const std::size_t server = path.find_first_of(L"\\/", 2);
    from = server == std::wstring::npos ? path.size() : path.find_first_of(L"\\/", server + 1);
  }
  for (std::size_t at = from; at != std::wstring::npos && at < path.size();
       at = path.find_first_of(L"\\/", at + 1)) {
    const std::wstring prefix = path.substr(0, at);
    if (prefix.empty() || IsSeparator(prefix.back())) continue;
    if (!CreateDirectoryW(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return false;
  return IsFolder(path);
}

std::size_t FileNameUnits(const Text& name) { return WidePath(name).size(); }

bool FolderExists(const Text& path) { return !path.empty() && IsFolder(WidePath(path)); }

namespace {

// Owns one token handle, or a security descriptor the system allocated.
struct TokenCloser {
  void operator()(HANDLE token) const { CloseHandle(token); }
};
struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// One piece of the process token's information (TOKEN_USER or TOKEN_OWNER), or nothing.
std::unique_ptr<char[]> TokenInformation(TOKEN_INFORMATION_CLASS kind) {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return nullptr;
  const std::unique_ptr<void, TokenCloser> token(opened);
  DWORD size = 0;
  GetTokenInformation(opened, kind, nullptr, 0, &size);
  if (size == 0) return nullptr;
  auto information = std::make_unique<char[]>(size);
  if (!GetTokenInformation(opened, kind, information.get(), size, &size)) return nullptr;
  return information;
}

// Whether the file's owner is this process's user, or the owner it gives the files it creates
// (the Administrators group for an elevated process). A volume that keeps no owners (FAT) has
// none to compare.
bool OwnedByThisUser(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return true;
  }
  const std::unique_ptr<void, LocalFreer> held(descriptor);
  if (owner == nullptr) return true;
  const std::unique_ptr<char[]> user = TokenInformation(TokenUser);
  const std::unique_ptr<char[]> creator = TokenInformation(TokenOwner);
  return (user && EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid)) ||
         (creator && EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(creator.get())->Owner));
}

// The identity and kind of the file a handle stands for, or nothing when it is no plain file of
// this user's with a single name: a folder, a reparse point (link or junction), a device, a pipe,
// or another user's file. The handle needs READ_CONTROL.
std::optional<BY_HANDLE_FILE_INFORMATION> PlainFileInformation(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information))
    return std::nullopt;
  const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if ((information.dwFileAttributes & notPlain) != 0 || information.nNumberOfLinks != 1 ||
      !OwnedByThisUser(file)) {
    return std::nullopt;
  }
  return information;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

OwnOpen OpenFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return OwnOpen::kMissing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return OwnOpen::kExists;
    case ERROR_SHARING_VIOLATION:
      return OwnOpen::kHeld;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return OwnOpen::kRefused;
    default:
      return OwnOpen::kFailed;
  }
}

}  // namespace

struct OwnFile::Handle {
  FileHandle file;

  bool SeekTo(LONGLONG offset, DWORD from) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(file.get(), distance, nullptr, from) != 0;
  }
};

OwnFile::OwnFile() : handle_(std::make_unique<Handle>()) {}
OwnFile::~OwnFile() { Close(); }

OwnOpen OwnFile::Open(const Text& path, OwnCreate create, bool /*ownerOnly*/) {
  Close();
  const DWORD disposition = create == OwnCreate::kMayCreate    ? OPEN_ALWAYS
                            : create == OwnCreate::kMustCreate ? CREATE_NEW
                                                               : OPEN_EXISTING;
  // Shared for renaming only: a second download of the same song gets a sharing violation at
  // once and waits for nobody, and the file can take its final name while it is held. A reparse
  // point under the name is opened itself, never followed.
  const HANDLE opened =
      CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL | DELETE,
                  FILE_SHARE_DELETE, nullptr, disposition,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return OpenFailure(GetLastError());
  handle_->file.Reset(opened);
  if (!PlainFileInformation(opened)) {
    handle_->file.Close();
    return OwnOpen::kRefused;
  }
  return OwnOpen::kOpened;
}

bool OwnFile::IsOpen() const { return handle_->file.valid(); }

std::int64_t OwnFile::Size() const {
  LARGE_INTEGER size;
  if (!handle_->file.valid() || !GetFileSizeEx(handle_->file.get(), &size)) return 0;
  return size.QuadPart;
}

std::string OwnFile::ReadAt(std::int64_t offset, std::size_t size) const {
  Handle& h = *handle_;
  std::string bytes(size, '\0');
  std::size_t got = 0;
  if (h.file.valid() && h.SeekTo(offset, FILE_BEGIN)) {
    while (got < size) {
      DWORD read = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
      if (!ReadFile(h.file.get(), bytes.data() + got, chunk, &read, nullptr) || read == 0) break;
      got += read;
    }
  }
  bytes.resize(got);
  return bytes;
}

bool OwnFile::Truncate() {
  Handle& h = *handle_;
  return h.file.valid() && h.SeekTo(0, FILE_BEGIN) && SetEndOfFile(h.file.get()) != 0;
}

bool OwnFile::Append(const char* data, std::size_t size) {
  // Always after what the file holds, as an appending writer does.
  Handle& h = *handle_;
  return h.file.valid() && h.SeekTo(0, FILE_END) && WriteAll(h.file.get(), data, size);
}

FileIdentity OwnFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!handle_->file.valid() || !GetFileInformationByHandle(handle_->file.get(), &information))
    return {};
  return IdentityOf(information);
}

bool OwnFile::Close() { return handle_->file.Close(); }

std::optional<OwnFileFacts> OwnPlainFileAt(const Text& path) {
  const FileHandle file(
      CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return std::nullopt;
  const std::optional<BY_HANDLE_FILE_INFORMATION> information = PlainFileInformation(file.get());
  if (!information) return std::nullopt;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks = Ticks(now) - Ticks(information->ftLastWriteTime);
  return OwnFileFacts{IdentityOf(*information), std::chrono::seconds(ticks / kTicksPerSecond)};
}

std::vector<Text> FolderEntryNames(const Text& folder) {
  std::vector<Text> names;
  WIN32_FIND_DATAW entry;
  const HANDLE listing = FindFirstFileW((WidePath(folder) + L"\\*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(GbkPath(entry.cFileName));
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
  return names;
}

bool RemoveFileName(const Text& path) { return DeleteFileW(WidePath(path).c_str()) != 0; }

RenameResult RenameToFreeName(const Text& from, const Text& to) {
  const std::wstring target = WidePath(to);
  // Without MOVEFILE_REPLACE_EXISTING the move never takes the name of anything that stands there.
  if (!MoveFileExW(WidePath(from).c_str(), target.c_str(), 0)) {
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? RenameResult::kTaken
                                                                       : RenameResult::kFailed;
  }
  // The song keeps no trace of having been a hidden partial file.
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  return RenameResult::kRenamed;
}

}  // namespace qoravel
