// The platform's converters behind codepage.h: whole-input conversions between a code page (or
// a named charset) and UTF-16. codepage_icu.cpp holds the ICU version (whose threads each open
// their own converters once and keep them until they end), codepage_win32.cpp the Win32 one.
#pragma once

#include <string>
#include <string_view>

namespace qoravel::codepage_backend {

// Code page numbers the system names: 0 is the system's ANSI code page, which is 936 here.
inline constexpr unsigned kAnsiCodePage = 0;
inline constexpr unsigned kGbkCodePage = 936;
inline constexpr unsigned kUtf8CodePage = 65001;

// True for the code pages whose bytes 0x00-0x7F are ASCII, one byte to one unit.
bool IsAsciiCompatible(unsigned codePage);

// Appends the UTF-16 form of bytes to out. Malformed sequences become U+FFFD.
// False (out unchanged) when no converter exists for the code page.
[[nodiscard]] bool AppendDecoded(std::string_view bytes, unsigned codePage, std::u16string& out);

// Appends the codePage form of units to out, as the platform converts with no flags: a character
// the code page lacks takes its best-fit mapping where the code page has one (U+00B2 "2" in 936),
// otherwise it becomes the substitution character ("?" for 936), default-ignorable characters and
// lone surrogates included. False when no converter exists.
[[nodiscard]] bool AppendEncoded(std::u16string_view units, unsigned codePage, std::string& out);

// Appends the UTF-16 form of bytes in the charset of that name (any name or alias the platform
// knows, case-insensitive). False (out unchanged) when it knows no such charset.
[[nodiscard]] bool AppendDecodedCharset(std::string_view bytes, const std::string& charset,
                                        std::u16string& out);

}  // namespace qoravel::codepage_backend
