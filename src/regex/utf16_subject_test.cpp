#include "regex/utf16_subject.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qoravel {
namespace {

TEST(Utf16SubjectTest, MalformedUtf8IsRefused) {
  for (const std::string bad : {"\x80", "a\xC0\xAF", "\xC2", "\xE0\x80\x80", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", "\xF0\x9F\x98", "\xFF", "ab\xE4\xB8"}) {
    EXPECT_FALSE(Utf16Subject::FromUtf8(bad).has_value()) << bad;
  }
}

// Every unit offset of texts mixing one- to four-byte characters maps to the byte offset a walk
// from the start finds: long ASCII stretches, surrogate pairs on the marks and everywhere else.
TEST(Utf16SubjectTest, UnitOffsetsMapToByteOffsets) {
  const std::vector<std::string> pieces = {"a", "0123456789abcdef", "\xC3\xBC", "\xE4\xB8\xAD",
                                           "\xF0\x9F\x98\x80"};
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::string utf8;
    std::vector<std::size_t> byteOfUnit;  // the expected answer for every unit offset
    const int count = static_cast<int>(random() % 200);
    for (int i = 0; i < count; ++i) {
      const std::string& piece = pieces[random() % pieces.size()];
      for (std::size_t k = 0; k < piece.size();) {
        const auto lead = static_cast<unsigned char>(piece[k]);
        const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        for (std::size_t unit = 0; unit < (width == 4 ? 2u : 1u); ++unit) {
          byteOfUnit.push_back(utf8.size() + k);
        }
        k += width;
      }
      utf8 += piece;
    }
    byteOfUnit.push_back(utf8.size());
    const std::optional<Utf16Subject> subject = Utf16Subject::FromUtf8(utf8);
    ASSERT_TRUE(subject.has_value());
    ASSERT_EQ(subject->Units().size() + 1, byteOfUnit.size());
    for (std::size_t unit = 0; unit < byteOfUnit.size(); ++unit) {
      ASSERT_EQ(subject->ByteOffset(unit), byteOfUnit[unit])
          << "round " << round << " unit " << unit;
    }
  }
}

TEST(Utf16SubjectTest, UnitsAreUtf16) {
  const std::optional<Utf16Subject> subject =
      Utf16Subject::FromUtf8("a\xC3\xBC\xE4\xB8\xAD\xF0\x9F\x98\x80");
  ASSERT_TRUE(subject.has_value());
  EXPECT_EQ(subject->Units(), (std::wstring{L'a', 0xFC, 0x4E2D, 0xD83D, 0xDE00}));
  EXPECT_TRUE(Utf16Subject::FromUtf8("")->Units().empty());
}

}  // namespace
}  // namespace qoravel
