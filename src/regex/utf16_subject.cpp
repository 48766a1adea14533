#include "regex/utf16_subject.h"

#include <cstdint>
#include <cstring>

namespace qoravel {
namespace {

// Units between two marks: a byte offset is found by walking at most this many units.
constexpr std::size_t kStride = 32;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The width of the UTF-8 character that begins with lead.
std::size_t Width(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point of a well-formed character of width bytes at text, or -1 for a malformed one:
// an overlong form, a surrogate, a value above U+10FFFF or a missing continuation byte.
long DecodeCharacter(const unsigned char* text, std::size_t available, std::size_t width) {
  if (width > available) return -1;
  const unsigned char lead = text[0];
  if (lead < 0xC2 || lead > 0xF4) return -1;
  for (std::size_t k = 1; k < width; ++k) {
    if (!IsContinuation(text[k])) return -1;
  }
  long c = lead & (0x7F >> width);
  for (std::size_t k = 1; k < width; ++k) c = (c << 6) | (text[k] & 0x3F);
  constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[width] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

}  // namespace

std::optional<Utf16Subject> Utf16Subject::FromUtf8(std::string_view utf8) {
  Utf16Subject subject(utf8);
  if (!subject.Decode()) return std::nullopt;
  return subject;
}

bool Utf16Subject::Decode() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8_.data());
  const std::size_t size = utf8_.size();
  // Never more units than bytes.
  units_.reset(new wchar_t[size]);
  wchar_t* unit = units_.get();
  const auto written = [&] { return static_cast<std::size_t>(unit - units_.get()); };
  marks_.reserve(size / kStride + 1);
  std::size_t nextMark = 0;
  std::size_t i = 0;
  while (i < size) {
    // Eight ASCII bytes at a time, the bulk of a service's answer; kStride is a multiple of 8,
    // so at most one mark falls among them.
    std::uint64_t word;
    if (i + 8 <= size && (std::memcpy(&word, bytes + i, 8), (word & 0x8080808080808080ULL) == 0)) {
      if (written() + 8 > nextMark) {
        marks_.push_back(i + (nextMark - written()));
        nextMark += kStride;
      }
      for (std::size_t k = 0; k < 8; ++k) unit[k] = static_cast<wchar_t>(bytes[i + k]);
      unit += 8;
      i += 8;
      continue;
    }
    const std::size_t width = Width(bytes[i]);
    const long c = width == 1 ? bytes[i] : DecodeCharacter(bytes + i, size - i, width);
    if (c < 0) return false;
    // A mark on this character's first unit, or on the second unit of a surrogate pair.
    if (written() == nextMark || (c > 0xFFFF && written() + 1 == nextMark)) {
      marks_.push_back(i);
      nextMark += kStride;
    }
    if (c > 0xFFFF) {
      *unit++ = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      *unit++ = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      *unit++ = static_cast<wchar_t>(c);
    }
    i += width;
  }
  unitCount_ = written();
  return true;
}

std::size_t Utf16Subject::ByteOffset(std::size_t unitOffset) const {
  if (marks_.empty()) return 0;
  std::size_t mark = std::min(unitOffset / kStride, marks_.size() - 1);
  std::size_t unit = mark * kStride;
  std::size_t byte = marks_[mark];
  // A mark on the second unit of a pair stands at the pair's first unit.
  if (unit < unitCount_ && IsLowSurrogate(units_[unit])) --unit;
  while (unit < unitOffset && byte < utf8_.size()) {
    std::uint64_t word;
    if (unit + 8 <= unitOffset && byte + 8 <= utf8_.size() &&
        (std::memcpy(&word, utf8_.data() + byte, 8), (word & 0x8080808080808080ULL) == 0)) {
      unit += 8;  // eight ASCII bytes, eight units
      byte += 8;
      continue;
    }
    const std::size_t width = Width(static_cast<unsigned char>(utf8_[byte]));
    const std::size_t unitCount = width == 4 ? 2 : 1;
    if (unit + unitCount > unitOffset) break;
    unit += unitCount;
    byte += width;
  }
  return byte;
}

}  // namespace qoravel
