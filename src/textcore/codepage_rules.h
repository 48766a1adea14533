// The conversion of one stretch of text (or of a whole text) between a code page and UTF-16,
// by rules the same on every platform: UTF-8 by the shared codec, the two-byte pairs of code
// page 936 by their shared rule, everything else by the platform's converters
// (codepage_backend.h). Any thread.
#pragma once

#include <string>
#include <string_view>

namespace qoravel::codepage_rules {

// Appends the UTF-16 form of bytes; malformed sequences become U+FFFD (for UTF-8, one for each
// maximal part) or "?" (a code page 936 lead byte before a byte that cannot follow it, or at the
// end). False when no converter exists for the code page.
[[nodiscard]] bool AppendDecoded(std::string_view bytes, unsigned codePage, std::u16string& out);

// Appends the codePage form of units, as codepage_backend::AppendEncoded; for UTF-8 a lone
// surrogate becomes U+FFFD.
[[nodiscard]] bool AppendEncoded(std::u16string_view units, unsigned codePage, std::string& out);

}  // namespace qoravel::codepage_rules
