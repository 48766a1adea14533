// The few Unicode character properties the text core and the regex engine need from the platform:
// simple upper and lower case,
// whether a character is a combining mark, and canonical composition of a pair.
// unicode_data_icu.cpp and unicode_data_win32.cpp hold the two versions. Any thread.
#pragma once

namespace qoravel::unicode_data {

// The upper-case form of a BMP character; the character itself when it has none of one unit.
char16_t UpperUnit(char16_t unit);

// The lower-case form of a BMP character; the character itself when it has none of one unit.
char16_t LowerUnit(char16_t unit);

// Whether the code point is a combining mark (general category M).
bool IsCombiningMark(char32_t c);

// The one character the canonical composition (NFC) of base followed by mark makes; -1 when it
// leaves more than one.
long ComposePair(char32_t base, char32_t mark);

}  // namespace qoravel::unicode_data
