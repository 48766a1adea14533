// Valid UTF-8 text read as UTF-16 code units, one at a time, where it lies: an engine that runs
// on UTF-16 units walks the text without a UTF-16 copy of it beside the text. A position is a
// pointer into the text: at a character's first byte for that character (or the first of its
// two surrogates), and at the byte after the lead of a four-byte character for its second
// surrogate, a byte at which no character begins. Bidirectional; no state beyond the pointer.
#pragma once

#include <cstddef>
#include <iterator>

namespace qoravel {

class Utf8UnitIterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = wchar_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const wchar_t*;
  using reference = wchar_t;

  Utf8UnitIterator() = default;
  explicit Utf8UnitIterator(const char* at) : at_(reinterpret_cast<const unsigned char*>(at)) {}

  const char* Byte() const { return reinterpret_cast<const char*>(at_); }
  // Whether a position after the text's first byte is the second surrogate of a four-byte
  // character: only there does a lead byte come right before it.
  static bool AtSecondSurrogate(const char* at) {
    return static_cast<unsigned char>(at[-1]) >= 0xC0;
  }
  // The width in bytes of the character whose first byte is lead.
  static std::size_t Width(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  }

  wchar_t operator*() const {
    const unsigned char lead = *at_;
    if (lead < 0x80) return static_cast<wchar_t>(lead);
    if (IsContinuation(lead)) {
      return static_cast<wchar_t>(0xDC00 + ((CodePointAt(at_ - 1) - 0x10000) & 0x3FF));
    }
    const char32_t c = CodePointAt(at_);
    if (c < 0x10000) return static_cast<wchar_t>(c);
    return static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
  }

  Utf8UnitIterator& operator++() {
    const unsigned char lead = *at_;
    if (lead < 0x80) {
      ++at_;
    } else if (IsContinuation(lead)) {
      at_ += 3;  // past the four-byte character whose second surrogate this is
    } else {
      const std::size_t width = Width(lead);
      at_ += width == 4 ? 1 : width;
    }
    return *this;
  }

  // Never called at the first position.
  Utf8UnitIterator& operator--() {
    // An ASCII character, or from a second surrogate back to the first.
    if (at_[-1] < 0x80 || at_[-1] >= 0xC0) {
      --at_;
      return *this;
    }
    const unsigned char* lead = at_ - 1;
    while (IsContinuation(*lead)) --lead;
    at_ = Width(*lead) == 4 ? lead + 1 : lead;
    return *this;
  }

  Utf8UnitIterator operator++(int) {
    Utf8UnitIterator before = *this;
    ++*this;
    return before;
  }
  Utf8UnitIterator operator--(int) {
    Utf8UnitIterator before = *this;
    --*this;
    return before;
  }

  friend bool operator==(Utf8UnitIterator a, Utf8UnitIterator b) { return a.at_ == b.at_; }
  friend bool operator!=(Utf8UnitIterator a, Utf8UnitIterator b) { return a.at_ != b.at_; }

 private:
  static bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

  // The code point of the valid sequence that begins at lead.
  static char32_t CodePointAt(const unsigned char* lead) {
    const std::size_t width = Width(*lead);
    char32_t c = *lead & (0x7F >> width);
    for (std::size_t k = 1; k < width; ++k) c = (c << 6) | (lead[k] & 0x3F);
    return c;
  }

  const unsigned char* at_ = nullptr;
};

}  // namespace qoravel
