/*
 * Converts between UTF-8 and UTF-16. DecodeCharacter reads one character, or the maximal malformed
 * part, at a position, using LeadOf's width and the allowed range for the second byte.
 * IsWellFormed and AppendDecoded walk the input with it and skip eight bytes at a time whenever
 * ascii_runs reports them all ASCII. AppendDecoded writes one U+FFFD per malformed part;
 * AppendEncoded joins surrogate pairs and replaces lone surrogates. Both appenders first grow out
 * to a worst-case size, write through a pointer, then cut out back to what was written.
 */
#include "textcore/utf8_codec.h"

#include "textcore/ascii_runs.h"

namespace qoravel::utf8_codec {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// What a lead byte announces: the sequence's width and the range its second byte must fall in
// (narrower than 80-BF where that rules out overlong forms, surrogates and values above
// U+10FFFF). Width 0: the byte cannot begin a sequence.
struct Lead {
  std::size_t width;
  unsigned char low, high;
};

Lead LeadOf(unsigned char byte) {
  // C0 and C1 are left out because they could only start overlong two-byte forms.
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  // After E0 the second byte must be A0 or higher, which refuses overlong values below U+0800;
  // after ED it must be 9F or lower, which refuses the surrogates D800-DFFF.
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  // After F0 the second byte must be 90 or higher, which refuses overlong values below U+10000;
  // after F4 it must be 8F or lower, which refuses values above U+10FFFF.
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  // The bytes that cannot begin a sequence are 80-BF, C0, C1 and F5-FF.
  return {0, 0, 0};
}

char16_t* AppendCodePoint(char32_t c, char16_t* out) {
  if (c < 0x10000) {
    *out++ = static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
  return out;
}

char* AppendUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

Character DecodeCharacter(std::string_view bytes, std::size_t at) {
  const auto byteAt = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  if (byteAt(at) < 0x80) return {byteAt(at), 1};
  const Lead lead = LeadOf(byteAt(at));
  // A bad lead or bad second byte gives a malformed part of length 1, so the second byte is read
  // again as a start: E0 80 gives one U+FFFD for E0 and another for 80.
  if (lead.width == 0 || at + 1 >= bytes.size() || byteAt(at + 1) < lead.low ||
      byteAt(at + 1) > lead.high) {
    return {kMalformed, 1};
  }
  // Keeps the lead's payload bits: width 2 masks with 0x1F, width 3 with 0x0F, width 4 with 0x07.
  char32_t c = byteAt(at) & (0x7F >> lead.width);
  for (std::size_t k = 1; k < lead.width; ++k) {
    // The lead and the valid continuations before position k form the maximal part, so its length
    // is k and the failing byte starts the next read.
    if (at + k >= bytes.size() || (byteAt(at + k) & 0xC0) != 0x80) return {kMalformed, k};
    // For C3 A9: (0x03 << 6) | 0x29 = U+00E9.
    c = (c << 6) | (byteAt(at + k) & 0x3F);
  }
  return {c, lead.width};
}

bool IsWellFormed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // The last fewer-than-eight bytes, and any run holding a non-ASCII byte, go through
    // DecodeCharacter.
    if (i + 8 <= bytes.size() && ascii_runs::EightBytesAreAscii(bytes.data() + i)) {
      i += 8;
      continue;
    }
    const Character character = DecodeCharacter(bytes, i);
    if (character.codePoint == kMalformed) return false;
    // The length is always at least 1, so the loop always advances.
    i += character.length;
  }
  return true;
}

void AppendDecoded(std::string_view utf8, std::u16string& out) {
  // Never more units than bytes: written in place, then cut to what was written.
  const std::size_t start = out.size();
  // One to three bytes give one unit and four bytes give two, so the units never outnumber the
  // bytes.
  out.resize(start + utf8.size());
  char16_t* const first = out.data() + start;
  char16_t* unit = first;
  for (std::size_t i = 0; i < utf8.size();) {
    if (i + 8 <= utf8.size() && ascii_runs::EightBytesAreAscii(utf8.data() + i)) {
      // Each ASCII byte, zero-extended, is its own unit.
      for (std::size_t k = 0; k < 8; ++k) unit[k] = static_cast<unsigned char>(utf8[i + k]);
      unit += 8;
      i += 8;
      continue;
    }
    const Character character = DecodeCharacter(utf8, i);
    // One replacement stands for the whole malformed part, whose length DecodeCharacter reports.
    unit = AppendCodePoint(character.codePoint == kMalformed ? kReplacement : character.codePoint,
                           unit);
    i += character.length;
  }
  out.resize(start + static_cast<std::size_t>(unit - first));
}

void AppendEncoded(std::u16string_view units, std::string& out) {
  // Three bytes per unit at most (a pair of units takes four).
  const std::size_t start = out.size();
  // A unit below U+10000 needs at most three bytes; a surrogate pair's two units take four bytes,
  // less than the six reserved for them.
  out.resize(start + units.size() * 3);
  char* const first = out.data() + start;
  char* byte = first;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c < 0x80) {
      *byte++ = static_cast<char>(c);
      continue;
    }
    const bool lead = c >= 0xD800 && c <= 0xDBFF;
    if (lead && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D followed by DE00 gives 0x1F600; the ++i consumes the trail unit.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A trail with no lead before it, or a lead with no trail after it, is written as U+FFFD,
      // which takes three bytes.
      c = kReplacement;
    }
    byte = AppendUtf8(c, byte);
  }
  out.resize(start + static_cast<std::size_t>(byte - first));
}

}  // namespace qoravel::utf8_codec
