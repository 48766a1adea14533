#include <unicode/uchar.h>
#include <unicode/unorm2.h>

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
  const UChar32 composite =
      unorm2_composePair(nfc, static_cast<UChar32>(base), static_cast<UChar32>(mark));
  return composite < 0 ? -1 : static_cast<long>(composite);
}

}  // namespace qoravel::unicode_data
