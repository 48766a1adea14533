/*
 * Merges a base character with the combining marks after it into one precomposed character,
 * keeping a merge only when code page 936 can encode the result. ComposeForGbk walks the UTF-16
 * input one code point at a time and asks ICU's NFC data whether the current base and the next
 * mark form a pair. It then asks GbkHasCharacter, which round-trips the candidate through the code
 * page backend. A merged result becomes the new base, so further marks can join it in turn. If the
 * NFC instance cannot be had, nothing is merged and the input is copied unchanged.
 */
#include "textcore/composite_check.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <string>

#include "textcore/codepage_backend.h"

namespace qoravel::composite_check {
namespace {

bool IsCombiningMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

void AppendCodePoint(UChar32 c, std::u16string& out) {
  if (U_IS_BMP(c)) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(U16_LEAD(c)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}

// Whether code page 936 has the character, rather than giving its substitute "?" for it.
bool GbkHasCharacter(UChar32 c) {
  std::u16string units;
  AppendCodePoint(c, units);
  std::string bytes;
  return codepage_backend::AppendEncoded(units, codepage_backend::kGbkCodePage, bytes) &&
         (bytes != "?" || c == '?');
}

}  // namespace

std::u16string ComposeForGbk(std::u16string_view units) {
  constexpr std::size_t kNoBase = std::u16string::npos;
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&error);
  std::u16string out;
  out.reserve(units.size());
  std::size_t baseAt = kNoBase;  // where the character that marks may join begins in out
  UChar32 base = 0;
  std::size_t i = 0;
  while (i < units.size()) {
    UChar32 c;
    // U16_NEXT joins a valid surrogate pair into one code point and advances i past both units; an
    // unpaired surrogate comes back as itself.
    U16_NEXT(units.data(), i, units.size(), c);
    const bool mark = IsCombiningMark(c);
    if (mark && baseAt != kNoBase && U_SUCCESS(error)) {
      const UChar32 composite = unorm2_composePair(nfc, base, c);
      if (composite >= 0 && GbkHasCharacter(composite)) {
        // Cutting out back to baseAt drops the base's one or two units before the composite takes
        // their place.
        out.resize(baseAt);
        AppendCodePoint(composite, out);
        base = composite;
        continue;
      }
    }
    // A mark that did not merge leaves no base behind it, so the marks that follow it stay
    // separate characters.
    baseAt = mark ? kNoBase : out.size();
    base = c;
    AppendCodePoint(c, out);
  }
  return out;
}

}  // namespace qoravel::composite_check
