// The file operations on the wide (UTF-16) Win32 file functions; paths arrive in code page 936.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "textcore/codepage.h"
#include "ui/files.h"

namespace qoravel {
namespace {

constexpr int kPartialNameAttempts = 100;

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

struct PartialFile::Handle {
  FileHandle file;
  std::wstring partialPath;
  std::wstring finalPath;

  ~Handle() { Discard(); }
  void Discard() {
    file.Close();
    if (!partialPath.empty()) DeleteFileW(partialPath.c_str());
    partialPath.clear();
  }
};

PartialFile::PartialFile() : handle_(std::make_unique<Handle>()) {}
PartialFile::~PartialFile() = default;

bool PartialFile::Open(const Text& finalPath) {
  Handle& h = *handle_;
  h.Discard();
  h.finalPath = WidePath(finalPath);
  const std::size_t slash = h.finalPath.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : h.finalPath.substr(0, slash + 1);
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    std::wstring candidate = folder + L".qoravel-" + RandomSuffix() + L".part";
    HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      h.file.Reset(file);
      h.partialPath = std::move(candidate);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

bool PartialFile::Write(const char* data, std::size_t size) {
  return handle_->file.valid() && WriteAll(handle_->file.get(), data, size);
}

bool PartialFile::Commit() {
  Handle& h = *handle_;
  if (!h.file.valid()) return false;
  if (!h.file.Close() ||
      !MoveFileExW(h.partialPath.c_str(), h.finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    h.Discard();
    return false;
  }
  // The song keeps no trace of having been a hidden partial file.
  SetFileAttributesW(h.finalPath.c_str(), FILE_ATTRIBUTE_NORMAL);
  h.partialPath.clear();
  return true;
}

}  // namespace qoravel
