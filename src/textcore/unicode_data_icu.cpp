#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "textcore/unicode_data.h"

namespace qoravel::unicode_data {

char16_t UpperUnit(char16_t unit) {
  const UChar32 upper = u_toupper(unit);
  return upper > 0xFFFF ? unit : static_cast<char16_t>(upper);
}

char16_t LowerUnit(char16_t unit) {
  const UChar32 lower = u_tolower(unit);
  return lower > 0xFFFF ? unit : static_cast<char16_t>(lower);
}

bool IsCombiningMark(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

long ComposePair(char32_t base, char32_t mark) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&error);
  if (U_FAILURE(error)) return -1;
  // The full composition of the pair, as the platform's NormalizeString makes it: a mark that
  // stands for another (U+0340 for U+0300) joins too, which composing the pair alone refuses.
  UChar pair[4];
  int32_t length = 0;
  U16_APPEND_UNSAFE(pair, length, static_cast<UChar32>(base));
  U16_APPEND_UNSAFE(pair, length, static_cast<UChar32>(mark));
  UChar composed[8];
  const int32_t composedLength = unorm2_normalize(nfc, pair, length, composed, 8, &error);
  if (U_FAILURE(error) || composedLength == 0) return -1;
  int32_t next = 0;
  UChar32 first = 0;
  U16_NEXT(composed, next, composedLength, first);
  return next == composedLength ? static_cast<long>(first) : -1;
}

}  // namespace qoravel::unicode_data
