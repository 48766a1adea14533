// A UTF-8 subject in UTF-16 code units for an engine that runs on them, and the way back from a
// unit offset to a byte offset of the UTF-8 text without walking from the start each time.
// Read-only once built; safe to share between threads.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qoravel {

class Utf16Subject {
 public:
  // Nothing when utf8 is not valid UTF-8 (overlong forms and surrogates included).
  static std::optional<Utf16Subject> FromUtf8(std::string_view utf8);

  // One UTF-16 code unit per element, whatever the width of wchar_t.
  std::wstring_view Units() const { return {units_.get(), unitCount_}; }
  // The byte offset of the character that holds unit unitOffset (its end for the end); a unit
  // inside a surrogate pair maps to the start of its character.
  std::size_t ByteOffset(std::size_t unitOffset) const;

 private:
  explicit Utf16Subject(std::string_view utf8) : utf8_(utf8) {}
  bool Decode();

  std::string_view utf8_;  // the caller's text, which outlives this object
  // Not a std::wstring: its storage would be zeroed before being written.
  std::unique_ptr<wchar_t[]> units_;
  std::size_t unitCount_ = 0;
  // The byte offset of the character holding unit k * kStride, for every k.
  std::vector<std::size_t> marks_;
};

}  // namespace qoravel
