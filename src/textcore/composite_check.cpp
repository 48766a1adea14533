#include "textcore/composite_check.h"

#include <string>

#include "textcore/codepage_backend.h"
#include "textcore/unicode_data.h"

namespace qoravel::composite_check {
namespace {

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point at i (a lone surrogate stands for itself); i moves past it.
char32_t NextCodePoint(std::u16string_view units, std::size_t& i) {
  const char16_t unit = units[i++];
  if (IsLeadSurrogate(unit) && i < units.size() && IsTrailSurrogate(units[i])) {
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i++] - 0xDC00);
  }
  return unit;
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

// Whether code page 936 has the character, rather than giving its substitute "?" for it.
bool GbkHasCharacter(char32_t c) {
  std::u16string units;
  AppendCodePoint(c, units);
  std::string bytes;
  return codepage_backend::AppendEncoded(units, codepage_backend::kGbkCodePage, bytes) &&
         (bytes != "?" || c == '?');
}

}  // namespace

std::u16string ComposeForGbk(std::u16string_view units) {
  constexpr std::size_t kNoBase = std::u16string::npos;
  std::u16string out;
  out.reserve(units.size());
  std::size_t baseAt = kNoBase;  // where the character that marks may join begins in out
  char32_t base = 0;
  std::size_t i = 0;
  while (i < units.size()) {
    const char32_t c = NextCodePoint(units, i);
    const bool mark = unicode_data::IsCombiningMark(c);
    if (mark && baseAt != kNoBase) {
      const long composite = unicode_data::ComposePair(base, c);
      if (composite >= 0 && GbkHasCharacter(static_cast<char32_t>(composite))) {
        out.resize(baseAt);
        AppendCodePoint(static_cast<char32_t>(composite), out);
        base = static_cast<char32_t>(composite);
        continue;
      }
    }
    // Any character may take the marks that follow it: composition itself refuses a pair that
    // does not join, and the platforms do not agree on which characters are marks.
    baseAt = out.size();
    base = c;
    AppendCodePoint(c, out);
  }
  return out;
}

}  // namespace qoravel::composite_check
