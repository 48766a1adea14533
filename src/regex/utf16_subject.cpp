#include "regex/utf16_subject.h"

#include <algorithm>

#include "textcore/ascii_runs.h"
#include "textcore/utf8_codec.h"

namespace qoravel {
namespace {

// Units between two marks: a byte offset is found by walking at most this many units.
constexpr std::size_t kStride = 32;

bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The width of the UTF-8 character that begins with lead.
std::size_t Width(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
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
    if (i + 8 <= size && ascii_runs::EightBytesAreAscii(utf8_.data() + i)) {
      if (written() + 8 > nextMark) {
        marks_.push_back(i + (nextMark - written()));
        nextMark += kStride;
      }
      for (std::size_t k = 0; k < 8; ++k) unit[k] = static_cast<wchar_t>(bytes[i + k]);
      unit += 8;
      i += 8;
      continue;
    }
    const utf8_codec::Character character = utf8_codec::DecodeCharacter(utf8_, i);
    if (character.codePoint == utf8_codec::kMalformed) return false;
    const char32_t c = character.codePoint;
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
    i += character.length;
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
    if (unit + 8 <= unitOffset && byte + 8 <= utf8_.size() &&
        ascii_runs::EightBytesAreAscii(utf8_.data() + byte)) {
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
