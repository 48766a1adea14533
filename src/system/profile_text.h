// The text of a profile (INI) file with the semantics of the Windows profile functions: sections,
// "key=value" lines, names matched regardless of case. Works on the file's UTF-8 content; reading
// and writing the file is the caller's. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qoravel {

// The blanks the profile functions strip around lines, names and values (0x1A is DOS end-of-file).
bool IsProfileSpace(char c);
std::string_view TrimProfileEnd(std::string_view text);

// The value of `key` in the first section named `section`, blanks around it dropped; nothing when
// the section, the key or its "=" is missing. A leading UTF-8 byte-order mark is skipped.
std::optional<std::string> ProfileValue(std::string_view content, std::string_view section,
                                        std::string_view key);

// The content with `key=value` in `section`: an existing key line is replaced, a new one joins the
// end of its section, a missing section is appended. Every other line, the byte-order mark and
// the line ends stay as they were. Nothing when the content already says exactly that.
std::optional<std::string> WithProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key, std::string_view value);

}  // namespace qoravel
