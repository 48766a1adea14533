// The file operations on the wide (UTF-16) Win32 file functions; paths arrive in code page 936.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "textcore/codepage.h"
#include "ui/files.h"

namespace qoravel {
namespace {

// Retry limit for random names, used both by the writability probe and by a partial file whose key
// name is held by another writer.
constexpr int kPartialNameAttempts = 100;
// Every file a download streams into starts so, whatever its key.
constexpr wchar_t kPartialPrefix[] = L".qoravel-";
// The longest name one folder entry may have, in UTF-16 units.
constexpr std::size_t kLongestName = 255;
// File times count 100-nanosecond ticks.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Owns one file handle and closes it when it goes away.
class FileHandle {
 public:
  // Takes ownership of the handle it is given; INVALID_HANDLE_VALUE means it holds nothing.
  explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes the held handle before adopting the new one, so the old handle cannot leak.
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  // Returns true when nothing was held. The handle is marked invalid even when CloseHandle fails,
  // so the destructor never closes it a second time.
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// The UTF-16 bytes from GbkToUtf16 are copied two at a time into wchar_t units; an odd trailing
// byte would be dropped by the division.
std::wstring WidePath(const Text& path) {
  const ByteBuffer units = GbkToUtf16(path, /*dropTerminator=*/true);
  std::wstring wide(units.size() / 2, L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), units.data(), wide.size() * 2);
  return wide;
}

// Converts the other way, handing the raw UTF-16 bytes to Utf16ToGbk so that paths built here can
// go back to functions that take code-page text.
Text GbkPath(const std::wstring& wide) {
  ByteBuffer units(wide.size() * 2);
  if (!units.empty()) std::memcpy(units.data(), wide.data(), units.size());
  return Utf16ToGbk(units);
}

HANDLE OpenForWriting(const std::wstring& path, DWORD disposition, DWORD share) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Loops because one WriteFile may write less than asked. Each call is capped at 1 GiB so the DWORD
// cast never truncates the size. A zero-byte write counts as failure; otherwise the loop could
// spin forever.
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

// Joins the two 32-bit halves into one tick count, so times can be compared and subtracted as
// plain integers.
std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32 |
                                   time.dwLowDateTime);
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The generator is thread_local so threads never share its state. It is seeded once per thread.
// Its 64-bit value is printed as exactly 16 lowercase hex digits, and the 17th slot holds the
// terminator.
std::wstring RandomSuffix() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  wchar_t suffix[17];
  std::swprintf(suffix, 17, L"%016llx", static_cast<unsigned long long>(generator()));
  return suffix;
}

}  // namespace

// Opens with every sharing flag, so a file another program is writing can still be read. Only "not
// found" errors map to kMissing; any other open error, and any read error, gives kUnreadable.
FileRead ReadWholeFile(const Text& path, std::string& content) {
  FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::kMissing
                                                                          : FileRead::kUnreadable;
  }
  // The output is cleared only after a successful open, so on kMissing the caller's string is left
  // unchanged.
  content.clear();
  char buffer[16384];
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return FileRead::kUnreadable;
    if (got == 0) return FileRead::kRead;
    content.append(buffer, got);
  }
}

// With `exists` false, CREATE_NEW fails if a file has appeared in the meantime, and a failed write
// deletes the new file. Otherwise the content goes to a sibling with a random suffix. It is
// flushed, then moved over the target, so the old content stays until the rename succeeds.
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
  // 32768 wide characters is the longest extended-length path. A result that fills the buffer
  // means the name may be truncated, so it returns empty.
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return GbkPath(path);
}

// OPEN_ALWAYS creates the file or opens an existing one at offset 0. SetEndOfFile then cuts any
// old bytes before the write. Close is called before `ok` is tested, so the handle is always
// closed.
bool WriteBytesToFile(const Text& path, const ByteBuffer& bytes) {
  if (path.empty()) return false;
  // No sharing: a file another program holds open is neither truncated nor written.
  FileHandle file(OpenForWriting(WidePath(path), OPEN_ALWAYS, 0));
  if (!file.valid()) return false;
  bool ok = SetEndOfFile(file.get()) != 0 &&
            WriteAll(file.get(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ok = file.Close() && ok;
  return ok;
}

bool IsWritableFolder(const Text& folder) {
  if (folder.empty()) return false;
  // Access rules on Windows are lists, not bits: creating a file is the one sure answer. The
  // probe goes away when its handle closes.
  const std::wstring base = WidePath(folder) + L"\\" + kPartialPrefix + L"probe-";
  // The probe name carries kPartialPrefix, so RemoveStalePartialFiles would also match one left
  // behind. Only a name clash leads to another random name; any other error means the folder is
  // not writable.
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    FileHandle probe(CreateFileW((base + RandomSuffix()).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                 nullptr));
    if (probe.valid()) return true;
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

// Creates each missing ancestor, from shallowest to deepest, and then the folder itself.
// ERROR_ALREADY_EXISTS is accepted at each step, and the final IsFolder check rejects a file
// standing at the path.
bool MakeFolders(const Text& folder) {
  const std::wstring path = WidePath(folder);
  if (path.empty()) return false;
  // Each folder from the first below the root (a drive "C:\" or a share "\\server\share\") on.
  std::size_t from = 1;
  // For "C:\a\b", `from` is 3. The prefix "C:\" ends in a separator and is skipped. The next
  // separator, at 4, gives "C:\a", which is created, and then the full path is created after the
  // loop.
  if (path.size() >= 2 && path[1] == L':') {
    from = 3;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const std::size_t server = path.find_first_of(L"\\/", 2);
    // For a share, `from` is the separator after the share name. If there is no separator after
    // the server, the loop is skipped.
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

// Counts UTF-16 units after conversion, not the code page's bytes.
bool FileNameFits(const Text& name) { return WidePath(name).size() <= kLongestName; }

bool FolderExists(const Text& path) { return !path.empty() && IsFolder(WidePath(path)); }

void RemoveStalePartialFiles(const Text& folder, std::chrono::seconds maxAge) {
  const std::wstring path = WidePath(folder) + L"\\";
  WIN32_FIND_DATAW entry;
  const HANDLE listing = FindFirstFileW((path + kPartialPrefix + L"*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // The cutoff is in FILETIME ticks: now minus the age in seconds times ten million. Files last
  // written before it are deleted.
  const std::int64_t oldest = Ticks(now) - maxAge.count() * kTicksPerSecond;
  do {
    // Folders and reparse points are skipped even when their names match the prefix. Only plain
    // files are ever deleted.
    const bool plainFile =
        (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (plainFile && Ticks(entry.ftLastWriteTime) < oldest)
      DeleteFileW((path + entry.cFileName).c_str());
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
}

namespace {

// True when no file stands at path, or the one there can be opened for writing now: a rename
// would otherwise replace a file that is read-only or that another program holds without
// sharing.
bool FinalFileMayBeReplaced(const std::wstring& path) {
  // A missing file or folder on the path counts as replaceable. Any other attribute error does
  // not.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return false;
  // The trial write handle closes when this function returns, before the caller renames, so this
  // check and the rename are separate steps.
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

}  // namespace

// Holds the open partial file and its three paths. partialPath and notePath are what Discard
// deletes. Keep and Commit clear them so the destructor leaves the files alone.
struct PartialFile::Handle {
  FileHandle file;
  std::wstring partialPath;
  std::wstring notePath;
  std::wstring finalPath;

  // A writer destroyed without Keep or Commit deletes its partial file and note.
  ~Handle() { Discard(); }

  void Discard() {
    file.Close();
    if (!partialPath.empty()) DeleteFileW(partialPath.c_str());
    if (!notePath.empty()) DeleteFileW(notePath.c_str());
    partialPath.clear();
    notePath.clear();
  }

  // Opens the file for this writer alone (no sharing): a second download of the same song gets
  // a sharing violation at once and waits for nobody. The last error tells why it failed.
  bool OpenHeld(const std::wstring& path, DWORD disposition) {
    // Opened hidden and with no sharing. Reset closes any handle this writer still held.
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      disposition, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    file.Reset(opened);
    partialPath = path;
    return true;
  }

  bool SeekTo(LONGLONG offset, DWORD from) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(file.get(), distance, nullptr, from) != 0;
  }
};

PartialFile::PartialFile() : handle_(std::make_unique<Handle>()) {}
PartialFile::~PartialFile() = default;

// The key's own name is tried first with OPEN_ALWAYS, so bytes from an earlier download are kept
// for resuming. Only that name gets a note path. A random fallback name has none, so the note
// methods do nothing for it.
PartialOpen PartialFile::Open(const Text& folder, const Text& key) {
  Handle& h = *handle_;
  h.Discard();
  const std::wstring base = WidePath(folder) + L"\\" + kPartialPrefix;
  if (h.OpenHeld(base + WidePath(key) + L".part", OPEN_ALWAYS)) {
    h.notePath = h.partialPath + L".note";
    return PartialOpen::kOpened;
  }
  const DWORD error = GetLastError();
  // ERROR_DIRECTORY joins the not-found errors as kNoFolder.
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND || error == ERROR_DIRECTORY)
    return PartialOpen::kNoFolder;
  if (error != ERROR_SHARING_VIOLATION) return PartialOpen::kUnwritable;
  // Only a sharing violation, meaning another writer holds the key's file, leads to fresh random
  // names. CREATE_NEW keeps those names from reusing an existing file. Any error other than a name
  // clash stops the retries.
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    if (h.OpenHeld(base + RandomSuffix() + L".part", CREATE_NEW)) return PartialOpen::kOpened;
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return PartialOpen::kUnwritable;
}

// Returns 0 both for an empty file and when there is no file or the size cannot be read.
std::int64_t PartialFile::Size() const {
  LARGE_INTEGER size;
  if (!handle_->file.valid() || !GetFileSizeEx(handle_->file.get(), &size)) return 0;
  return size.QuadPart;
}

// Returns at most `size` bytes from offset 0. The result is shorter if the file is shorter or a
// read fails. This moves the file pointer, which Write does not depend on because it seeks to the
// end itself.
std::string PartialFile::ReadStart(std::size_t size) const {
  Handle& h = *handle_;
  std::string bytes(size, '\0');
  std::size_t got = 0;
  if (h.file.valid() && h.SeekTo(0, FILE_BEGIN)) {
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

// Empties the file but keeps it open and held, so the download can restart into the same name.
bool PartialFile::Truncate() {
  Handle& h = *handle_;
  return h.file.valid() && h.SeekTo(0, FILE_BEGIN) && SetEndOfFile(h.file.get()) != 0;
}

bool PartialFile::Write(const char* data, std::size_t size) {
  // Always after what the file holds, as an appending writer does.
  Handle& h = *handle_;
  return h.file.valid() && h.SeekTo(0, FILE_END) && WriteAll(h.file.get(), data, size);
}

// A missing or unreadable note, or no note path, reads as an empty string. The wide path goes back
// through GbkPath because ReadWholeFile takes code-page text.
std::string PartialFile::ReadNote() const {
  std::string note;
  if (handle_->notePath.empty()) return note;
  if (ReadWholeFile(GbkPath(handle_->notePath), note) != FileRead::kRead) note.clear();
  return note;
}

bool PartialFile::WriteNote(const std::string& note) {
  const std::wstring& path = handle_->notePath;
  if (path.empty()) return false;
  // CREATE_ALWAYS replaces any earlier note. A failed write or close deletes the note, so no
  // partial note is left to be read later.
  FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr));
  if (!file.valid()) return false;
  const bool written = WriteAll(file.get(), note.data(), note.size());
  if (!file.Close() || !written) {
    DeleteFileW(path.c_str());
    return false;
  }
  return true;
}

void PartialFile::RemoveNote() {
  if (!handle_->notePath.empty()) DeleteFileW(handle_->notePath.c_str());
}

void PartialFile::SetFinalPath(const Text& finalPath) { handle_->finalPath = WidePath(finalPath); }

// Closes the file and forgets both paths, so neither Discard nor the destructor deletes them. The
// bytes stay on disk for a later Open with the same key.
void PartialFile::Keep() {
  Handle& h = *handle_;
  h.file.Close();
  h.partialPath.clear();
  h.notePath.clear();
}

bool PartialFile::Commit() {
  Handle& h = *handle_;
  if (!h.file.valid()) return false;
  // The partial file was opened with no sharing, so it must be closed before MoveFileExW can
  // rename it. Any failure from here on discards the partial file and its note.
  const bool closed = h.file.Close();
  if (!closed || !FinalFileMayBeReplaced(h.finalPath) ||
      !MoveFileExW(h.partialPath.c_str(), h.finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    h.Discard();
    return false;
  }
  // The song keeps no trace of having been a hidden partial file.
  SetFileAttributesW(h.finalPath.c_str(), FILE_ATTRIBUTE_NORMAL);
  // partialPath is cleared before anything else can run Discard, so the committed song is never
  // deleted. The note is then removed, and its path is cleared.
  h.partialPath.clear();
  RemoveNote();
  h.notePath.clear();
  return true;
}

}  // namespace qoravel
