// The file operations settings and downloads need, on the platform's own file functions: whole
// reads, replacement that never leaves a file half written, the program's own path and folders.
// (The partial file a download streams into: partial_file.h.) Paths are code page 936 texts,
// converted to the platform's file-name form here. Safe on any thread.
#pragma once

#include <cstddef>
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

// The length of a file name (one name, no folder) in the platform's units: UTF-8 bytes on Linux,
// UTF-16 units on Windows. No name may be longer than kLongestFileName of them.
[[nodiscard]] std::size_t FileNameUnits(const Text& name);
inline constexpr std::size_t kLongestFileName = 255;

// Whether the path names an existing folder.
[[nodiscard]] bool FolderExists(const Text& path);

}  // namespace qoravel
