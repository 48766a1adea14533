#include "textcore/utf8_codec.h"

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
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

void AppendCodePoint(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// Decodes the sequence at bytes[i]; returns how many bytes it took (a malformed part gives one
// U+FFFD for the bytes that could still have begun a character).
std::size_t DecodeOne(std::string_view bytes, std::size_t i, std::u16string& out) {
  const auto byteAt = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const Lead lead = LeadOf(byteAt(i));
  if (lead.width == 0 || i + 1 >= bytes.size() || byteAt(i + 1) < lead.low ||
      byteAt(i + 1) > lead.high) {
    out.push_back(kReplacement);
    return 1;
  }
  char32_t c = byteAt(i) & (0x7F >> lead.width);
  for (std::size_t k = 1; k < lead.width; ++k) {
    if (i + k >= bytes.size() || (byteAt(i + k) & 0xC0) != 0x80) {
      out.push_back(kReplacement);
      return k;
    }
    c = (c << 6) | (byteAt(i + k) & 0x3F);
  }
  AppendCodePoint(c, out);
  return lead.width;
}

}  // namespace

void AppendDecoded(std::string_view utf8, std::u16string& out) {
  out.reserve(out.size() + utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out.push_back(byte);
      ++i;
    } else {
      i += DecodeOne(utf8, i, out);
    }
  }
}

void AppendEncoded(std::u16string_view units, std::string& out) {
  out.reserve(out.size() + units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const bool lead = c >= 0xD800 && c <= 0xDBFF;
    if (lead && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace qoravel::utf8_codec
