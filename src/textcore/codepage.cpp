#include "textcore/codepage.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "textcore/ascii_runs.h"
#include "textcore/codepage_backend.h"
#include "textcore/codepage_rules.h"
#include "textcore/composite_check.h"

namespace qoravel {
namespace {

using codepage_backend::kGbkCodePage;
using codepage_backend::kUtf8CodePage;
using codepage_rules::AppendDecoded;
using codepage_rules::AppendEncoded;

bool EqualsIgnoringCase(const std::string& text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// The labels of UTF-8 that pages carry, which the shared codec reads.
bool IsUtf8Label(const std::string& charset) {
  for (const std::string_view label : {"utf-8", "utf8", "unicode-1-1-utf-8"}) {
    if (EqualsIgnoringCase(charset, label)) return true;
  }
  return false;
}

// A page's charset by the decoders shared by every platform, where one reads it.
bool AppendDecodedSharedCharset(std::string_view bytes, const std::string& charset,
                                std::u16string& out) {
  if (IsUtf8Label(charset)) return AppendDecoded(bytes, kUtf8CodePage, out);
  if (EqualsIgnoringCase(charset, "gbk")) return AppendDecoded(bytes, kGbkCodePage, out);
  return false;
}

// A Text ends at its first NUL byte, as the platform reads it.
std::string_view UpToNul(const Text& text) { return std::string_view(text.c_str()); }

// In code page 936 an ASCII byte may be the second byte of a two-byte character.
bool AsciiMayTrail(unsigned codePage) { return codePage != kUtf8CodePage; }

std::optional<std::u16string> Decode(std::string_view bytes, unsigned codePage) {
  std::u16string units;
  units.reserve(bytes.size() + 1);  // room for the zero unit MultiByteToUtf16 adds
  const bool converted =
      codepage_backend::IsAsciiCompatible(codePage)
          ? ascii_runs::ConvertByRuns(bytes, AsciiMayTrail(codePage), false, units,
                                      [codePage](std::string_view run, std::u16string& out) {
                                        return AppendDecoded(run, codePage, out);
                                      })
          : AppendDecoded(bytes, codePage, units);
  if (!converted) return std::nullopt;
  return units;
}

bool AppendEncodedChecked(std::u16string_view units, unsigned codePage, bool compositeCheck,
                          std::string& out) {
  if (!compositeCheck) return AppendEncoded(units, codePage, out);
  return AppendEncoded(composite_check::ComposeForGbk(units), codePage, out);
}

std::optional<std::string> Encode(std::u16string_view units, unsigned codePage,
                                  bool compositeCheck) {
  std::string bytes;
  bytes.reserve(units.size());
  const bool converted =
      codepage_backend::IsAsciiCompatible(codePage)
          ? ascii_runs::ConvertByRuns(
                units, false, compositeCheck, bytes,
                [codePage, compositeCheck](std::u16string_view run, std::string& out) {
                  return AppendEncodedChecked(run, codePage, compositeCheck, out);
                })
          : AppendEncodedChecked(units, codePage, compositeCheck, bytes);
  if (!converted) return std::nullopt;
  return bytes;
}

// Appends the conversion of text between two ASCII-compatible code pages to out, through
// UTF-16, stretch by stretch; false when a converter fails.
bool AppendTranscoded(std::string_view text, unsigned fromCodePage, unsigned toCodePage,
                      Text& out) {
  thread_local std::u16string scratch;
  out.reserve(out.size() + text.size() + text.size() / 2);
  const bool converted =
      ascii_runs::ConvertByRuns(text, AsciiMayTrail(fromCodePage), false, out,
                                [fromCodePage, toCodePage](std::string_view run, Text& target) {
                                  scratch.clear();
                                  return AppendDecoded(run, fromCodePage, scratch) &&
                                         AppendEncoded(scratch, toCodePage, target);
                                });
  // A thread keeps a small scratch buffer between calls, not the largest it ever needed.
  constexpr std::size_t kKeptScratchUnits = 64 * 1024;
  if (scratch.capacity() > kKeptScratchUnits) std::u16string().swap(scratch);
  return converted;
}

Text Transcode(const Text& text, unsigned fromCodePage, unsigned toCodePage) {
  Text out;
  if (!AppendTranscoded(UpToNul(text), fromCodePage, toCodePage, out)) return {};
  return out;
}

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A place at `at` or at most three bytes before it where UTF-8 text falls between two characters
// as the shared codec reads it, malformed ones included: before a byte that cannot continue a
// sequence, or before a fourth continuation byte in a row, since no sequence holds more than three
// after its lead. `at` must be at least 3.
std::size_t CharacterBoundaryAtOrBefore(std::string_view utf8, std::size_t at) {
  for (std::size_t cut = at; cut + 3 >= at; --cut) {
    if (!IsContinuationByte(utf8[cut])) return cut;
  }
  return at;
}

// Writes a text's new form over the text itself from its front: never past what has been read,
// so a piece that comes out longer than it went in waits aside until there is room.
class OverwritingWriter {
 public:
  explicit OverwritingWriter(std::string& text) : text_(text) {}

  // Puts bytes next, once the text has been read up to readEnd; bytes may lie in the text's
  // own unread part.
  void Put(std::string_view bytes, std::size_t readEnd) {
    if (waitingFrom_ == waiting_.size() && bytes.size() <= readEnd - written_) {
      if (bytes.data() != text_.data() + written_) {
        std::memmove(text_.data() + written_, bytes.data(), bytes.size());
      }
      written_ += bytes.size();
      return;
    }
    waiting_.append(bytes);
    Flush(readEnd);
  }

  // The text becomes what was put, once everything has been read.
  void Finish() {
    Flush(text_.size());
    text_.resize(written_);
    text_.append(waiting_, waitingFrom_);
  }

 private:
  void Flush(std::size_t readEnd) {
    const std::size_t count = std::min(waiting_.size() - waitingFrom_, readEnd - written_);
    std::memcpy(text_.data() + written_, waiting_.data() + waitingFrom_, count);
    written_ += count;
    waitingFrom_ += count;
    if (waitingFrom_ > waiting_.size() / 2) {
      waiting_.erase(0, waitingFrom_);
      waitingFrom_ = 0;
    }
  }

  std::string& text_;
  std::size_t written_ = 0;
  std::string waiting_;  // bytes put but not yet written, from waitingFrom_ on
  std::size_t waitingFrom_ = 0;
};

ByteBuffer ToLittleEndianBytes(std::u16string_view units) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(units.data());
    return ByteBuffer(first, first + units.size() * 2);
  } else {
    ByteBuffer bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
      bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
  }
}

// The whole units of a UTF-16LE buffer up to its first zero unit or its end; an odd last
// byte is not part of any unit.
std::u16string UnitsUpToZero(const ByteBuffer& buffer) {
  const std::size_t count = buffer.size() / 2;
  if (count == 0) return {};
  std::u16string units(count, u'\0');
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(units.data(), buffer.data(), count * 2);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      units[i] = static_cast<char16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
    }
  }
  const std::size_t zero = units.find(u'\0');
  if (zero != std::u16string::npos) units.resize(zero);
  return units;
}

// The bytes before the first NUL byte, which a code page that is not ASCII-compatible may
// give for a non-zero unit.
Text BeforeFirstNul(std::string bytes) {
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  return bytes;
}

}  // namespace

ByteBuffer MultiByteToUtf16(const Text& text, unsigned codePage) {
  const std::string_view bytes = UpToNul(text);
  if (bytes.empty()) return {};
  std::optional<std::u16string> units = Decode(bytes, codePage);
  if (!units) return {};
  units->push_back(u'\0');
  return ToLittleEndianBytes(*units);
}

Text Utf16ToMultiByte(const ByteBuffer& buffer, unsigned codePage) {
  const std::u16string units = UnitsUpToZero(buffer);
  if (units.empty()) return {};
  std::optional<std::string> bytes = Encode(units, codePage, false);
  if (!bytes) return {};
  return BeforeFirstNul(std::move(*bytes));
}

Text GbkToUtf8(const Text& text) { return Transcode(text, kGbkCodePage, kUtf8CodePage); }

Text Utf8ToGbk(const Text& text) { return Transcode(text, kUtf8CodePage, kGbkCodePage); }

Text CharsetToGbk(std::string_view bytes, const std::string& charset) {
  std::u16string units;
  if (!AppendDecodedSharedCharset(bytes, charset, units) &&
      !codepage_backend::AppendDecodedCharset(bytes, charset, units)) {
    return {};
  }
  std::u16string_view text = units;
  if (!text.empty() && text.front() == u'\uFEFF') text.remove_prefix(1);
  text = text.substr(0, text.find(u'\0'));
  std::optional<std::string> encoded = Encode(text, kGbkCodePage, true);
  if (!encoded) return {};
  return BeforeFirstNul(std::move(*encoded));
}

// Both conversions read a text character by character with no state carried past a character
// boundary of the UTF-8 text (the code page 936 form then falls between two of its characters),
// so the text goes piece by piece, each piece cut at such a boundary.
Text Utf8ThroughGbk(Text utf8, std::size_t pieceBytes) {
  pieceBytes = std::max<std::size_t>(pieceBytes, 4);
  utf8.resize(UpToNul(utf8).size());
  const std::string_view text = utf8;
  OverwritingWriter writer(utf8);
  Text gbk, back;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t to = text.size() - from <= pieceBytes
                               ? text.size()
                               : CharacterBoundaryAtOrBefore(text, from + pieceBytes);
    const std::string_view piece = text.substr(from, to - from);
    if (ascii_runs::AsciiRunEnd(piece, 0) == piece.size()) {
      writer.Put(piece, to);  // ASCII reads the same in both
      from = to;
      continue;
    }
    gbk.clear();
    back.clear();
    if (!AppendTranscoded(piece, kUtf8CodePage, kGbkCodePage, gbk)) return {};
    // The way back reads the code page 936 form up to its first NUL.
    const std::string_view gbkText = UpToNul(gbk);
    if (!AppendTranscoded(gbkText, kGbkCodePage, kUtf8CodePage, back)) return {};
    writer.Put(back == piece ? piece : std::string_view(back), to);
    if (gbkText.size() < gbk.size()) break;
    from = to;
  }
  writer.Finish();
  return utf8;
}

std::optional<Text> Utf8ToGbkExactly(const std::string& utf8) {
  Text text = Utf8ToGbk(utf8);
  if (GbkToUtf8(text) != utf8) return std::nullopt;
  return text;
}

ByteBuffer GbkToUtf16(const Text& text, bool dropTerminator) {
  if (text.empty()) return {};
  ByteBuffer buffer = MultiByteToUtf16(text, kGbkCodePage);
  if (dropTerminator && buffer.size() >= 2) buffer.resize(buffer.size() - 2);
  return buffer;
}

Text Utf16ToGbk(const ByteBuffer& buffer) {
  const std::u16string units = UnitsUpToZero(buffer);
  if (units.empty()) return {};
  std::optional<std::string> bytes = Encode(units, kGbkCodePage, true);
  if (!bytes) return {};
  return BeforeFirstNul(std::move(*bytes));
}

Text operator""_gbk(const char* utf8, std::size_t size) { return Utf8ToGbk(Text(utf8, size)); }

}  // namespace qoravel
