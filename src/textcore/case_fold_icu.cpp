#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "textcore/case_fold.h"

namespace qoravel {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  int32_t i = 0, j = 0;
  const auto aLength = static_cast<int32_t>(a.size()), bLength = static_cast<int32_t>(b.size());
  while (i < aLength && j < bLength) {
    UChar32 ca, cb;
    U8_NEXT(a.data(), i, aLength, ca);
    U8_NEXT(b.data(), j, bLength, cb);
    if (ca != cb && u_foldCase(ca, U_FOLD_CASE_DEFAULT) != u_foldCase(cb, U_FOLD_CASE_DEFAULT))
      return false;
  }
  return i == aLength && j == bLength;
}

}  // namespace qoravel
