#include "regex/utf8_unit_iterator.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "textcore/utf8_codec.h"

namespace qoravel {
namespace {

std::u16string Utf16Of(const std::string& utf8) {
  std::u16string units;
  utf8_codec::AppendDecoded(utf8, units);
  return units;
}

// Texts mixing one- to four-byte characters walk as their UTF-16 units forwards and backwards,
// through the positions each unit stands at: a character's first byte, and for the second unit
// of a pair the byte after its lead.
TEST(Utf8UnitIteratorTest, WalksTheUnitsBothWays) {
  const std::vector<std::string> pieces = {
      "a", "0123456789abcdef", "\xC3\xBC", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"};
  std::mt19937 random(8);
  for (int round = 0; round < 200; ++round) {
    std::string utf8;
    std::vector<std::size_t> positions;  // where each unit stands, then the end
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      const std::string& piece = pieces[random() % pieces.size()];
      for (std::size_t k = 0; k < piece.size();) {
        const std::size_t width = Utf8UnitIterator::Width(static_cast<unsigned char>(piece[k]));
        positions.push_back(utf8.size() + k);
        if (width == 4) positions.push_back(utf8.size() + k + 1);
        k += width;
      }
      utf8 += piece;
    }
    positions.push_back(utf8.size());
    const std::u16string expected = Utf16Of(utf8);
    ASSERT_EQ(expected.size() + 1, positions.size());

    const Utf8UnitIterator begin(utf8.data()), end(utf8.data() + utf8.size());
    std::size_t unit = 0;
    for (Utf8UnitIterator it = begin; it != end; ++it, ++unit) {
      ASSERT_LT(unit, expected.size()) << round;
      ASSERT_EQ(static_cast<std::size_t>(it.Byte() - utf8.data()), positions[unit]) << round;
      ASSERT_EQ(static_cast<char16_t>(*it), expected[unit]) << round << " unit " << unit;
    }
    ASSERT_EQ(unit, expected.size());
    for (Utf8UnitIterator it = end; it != begin;) {
      --it;
      --unit;
      ASSERT_EQ(static_cast<std::size_t>(it.Byte() - utf8.data()), positions[unit]) << round;
      ASSERT_EQ(static_cast<char16_t>(*it), expected[unit]) << round << " unit " << unit;
    }
  }
}

TEST(Utf8UnitIteratorTest, OnlyTheSecondUnitOfAPairStandsAfterALead) {
  const std::string text = "a\xC3\xBC\xF0\x9F\x98\x80\xE4\xB8\xAD";
  const char* at = text.data();
  EXPECT_FALSE(Utf8UnitIterator::AtSecondSurrogate(at + 1));  // after ASCII
  EXPECT_FALSE(Utf8UnitIterator::AtSecondSurrogate(at + 3));  // after a two-byte character
  EXPECT_TRUE(Utf8UnitIterator::AtSecondSurrogate(at + 4));   // inside the four-byte one
  EXPECT_FALSE(Utf8UnitIterator::AtSecondSurrogate(at + 7));  // after it
  EXPECT_EQ(std::wstring(Utf8UnitIterator(at), Utf8UnitIterator(at + text.size())),
            (std::wstring{L'a', 0xFC, 0xD83D, 0xDE00, 0x4E2D}));
}

}  // namespace
}  // namespace qoravel
