// The platform's own tables: the invariant locale's case mapping, the character types and
// NormalizeString's canonical composition.
#include <windows.h>

#include <string>

#include "textcore/unicode_data.h"

namespace qoravel::unicode_data {
namespace {

// Writes c as one unit below U+10000, otherwise as a surrogate pair: for U+1F600, subtracting
// 0x10000 leaves 0xF600, which gives 0xD83D and then 0xDE00.
void AppendCodePoint(char32_t c, std::wstring& out) {
  if (c < 0x10000) {
    out.push_back(static_cast<wchar_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
  }
}

char16_t MapUnit(char16_t unit, DWORD mapping) {
  wchar_t in = static_cast<wchar_t>(unit), out = 0;
  // The call returns the number of units written; any result other than exactly one, whether a
  // failure or a mapping needing more than one unit, keeps the unit as it was.
  if (LCMapStringW(LOCALE_INVARIANT, mapping, &in, 1, &out, 1) != 1) return unit;
  return static_cast<char16_t>(out);
}

}  // namespace

char16_t UpperUnit(char16_t unit) { return MapUnit(unit, LCMAP_UPPERCASE); }

char16_t LowerUnit(char16_t unit) { return MapUnit(unit, LCMAP_LOWERCASE); }

bool IsCombiningMark(char32_t c) {
  std::wstring units;
  AppendCodePoint(c, units);
  // Two slots, because a supplementary code point is passed as two units; only the first unit's
  // type is read.
  WORD types[2] = {};
  if (!GetStringTypeW(CT_CTYPE3, units.data(), static_cast<int>(units.size()), types)) return false;
  // C3_DIACRITIC is left out: it also flags precomposed letters such as U+00FC.
  return (types[0] & (C3_NONSPACING | C3_VOWELMARK)) != 0;
}

long ComposePair(char32_t base, char32_t mark) {
  std::wstring pair;
  AppendCodePoint(base, pair);
  AppendCodePoint(mark, pair);
  wchar_t composed[4] = {};
  const int length =
      NormalizeString(NormalizationC, pair.data(), static_cast<int>(pair.size()), composed, 4);
  // A single unit in the result is a BMP character.
  if (length == 1) return static_cast<long>(composed[0]);
  // Two units count as one character only when the first is a lead surrogate and base or mark was
  // itself supplementary; for example, D834 DD5E yields 0x10000 + (0x34 << 10) + 0x15E = 0x1D15E.
  if (length == 2 && composed[0] >= 0xD800 && composed[0] <= 0xDBFF && pair.size() > 2) {
    return 0x10000 + ((static_cast<long>(composed[0]) - 0xD800) << 10) + (composed[1] - 0xDC00);
  }
  return -1;
}

}  // namespace qoravel::unicode_data
