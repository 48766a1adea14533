// Conversions between code page 936 (GBK), UTF-16LE byte buffers and UTF-8, on the platform's
// converters (codepage_backend.h).
// Code page numbers: 936, 65001 (UTF-8), 0 (the system's ANSI code page, 936 here).
// Safe on any thread: converters are kept per thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "textcore/text.h"

namespace qoravel {

[[nodiscard]] ByteBuffer MultiByteToUtf16(const Text& text, unsigned codePage = 65001);
[[nodiscard]] Text Utf16ToMultiByte(const ByteBuffer& buffer, unsigned codePage = 0);
[[nodiscard]] Text GbkToUtf8(const Text& text);
[[nodiscard]] Text Utf8ToGbk(const Text& text);
[[nodiscard]] ByteBuffer GbkToUtf16(const Text& text, bool dropTerminator = false);
[[nodiscard]] Text Utf16ToGbk(const ByteBuffer& buffer);

// GbkToUtf8(Utf8ToGbk(utf8)): the text as it reads after a trip through code page 936 (a
// character the code page lacks and each malformed part become "?", the text ends at its first
// NUL), worked out in utf8's own storage a piece of about pieceBytes at a time, so that a large
// text is never held twice.
[[nodiscard]] Text Utf8ThroughGbk(Text utf8, std::size_t pieceBytes = 64 * 1024);

// The code page 936 form of a UTF-8 name, or nothing when code page 936 cannot hold all of it:
// the name would come back as another one, "?" in place of a character.
[[nodiscard]] std::optional<Text> Utf8ToGbkExactly(const std::string& utf8);

// The bytes read in the named charset, as code page 936 text up to its first NUL; empty when no
// converter of that name exists here. A leading byte-order mark is dropped.
[[nodiscard]] Text CharsetToGbk(std::string_view bytes, const std::string& charset);

// The program's own Chinese literals are written in UTF-8 source: "下载成功"_gbk gives their
// code page 936 bytes (ASCII-only literals need no suffix).
[[nodiscard]] Text operator""_gbk(const char* utf8, std::size_t size);

}  // namespace qoravel
