// UTF-8 to and from UTF-16, the same on every platform: a malformed sequence becomes one U+FFFD
// for each of its maximal parts that could begin a character (as ICU and the WHATWG decoder
// read it), and a lone surrogate is written as U+FFFD. The platforms' own converters differ in
// that; a character of valid input is never lost however the input is cut into stretches, since
// no ASCII byte is ever part of a malformed sequence. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace qoravel::utf8_codec {

// One character read at bytes[at] (which must be inside bytes): its code point and its length.
// A malformed sequence reads as kMalformed, its length that of its maximal part (at least 1).
struct Character {
  char32_t codePoint;
  std::size_t length;
};
inline constexpr char32_t kMalformed = 0xFFFFFFFF;
Character DecodeCharacter(std::string_view bytes, std::size_t at);

// Whether bytes are well-formed UTF-8: no malformed sequence, overlong form, surrogate or value
// beyond U+10FFFF.
bool IsWellFormed(std::string_view bytes);

void AppendDecoded(std::string_view utf8, std::u16string& out);
void AppendEncoded(std::u16string_view units, std::string& out);

}  // namespace qoravel::utf8_codec
