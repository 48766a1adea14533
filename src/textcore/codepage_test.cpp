#include "textcore/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "textcore/codepage_rules.h"
#include "textcore/utf8_codec.h"

namespace qoravel {
namespace {

ByteBuffer Bytes(std::initializer_list<int> values) {
  ByteBuffer buffer;
  for (int value : values) buffer.push_back(static_cast<std::uint8_t>(value));
  return buffer;
}

ByteBuffer Utf16Le(std::u16string_view units) {
  ByteBuffer buffer;
  for (char16_t unit : units) {
    buffer.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    buffer.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return buffer;
}

TEST(CodePageTest, GbkAndUtf8RoundTrip) {
  EXPECT_EQ(GbkToUtf8("\xC4\xE3\xBA\xC3"), "\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_EQ(Utf8ToGbk("\xE4\xBD\xA0\xE5\xA5\xBD"), "\xC4\xE3\xBA\xC3");
  EXPECT_EQ("你好"_gbk, "\xC4\xE3\xBA\xC3");
  EXPECT_EQ("下载成功"_gbk, Utf8ToGbk("下载成功"));
  EXPECT_EQ(GbkToUtf8(""), "");
  EXPECT_EQ(Utf8ToGbk(""), "");
}

struct Case {
  const char* name;
  Text input;
  Text expected;
};

TEST(CodePageTest, Utf8ToGbkReplacesWhatGbkLacks) {
  const Case cases[] = {
      {"hangul",
       "a\xED\x95\x9C"
       "b",
       "a?b"},
      {"emoji is one character", "\xF0\x9F\x98\x80", "?"},
      {"truncated sequence",
       "a\xE4\xBD"
       "b",
       "a?b"},
      {"truncated at the end", "a\xE4\xBD", "a?"},
      {"stray continuation bytes", "\x80\x80", "??"},
      {"byte never in UTF-8", "\xFF", "?"},
      {"replacement character itself", "\xEF\xBF\xBD", "?"},
      {"euro sign is 0x80", "\xE2\x82\xAC", "\x80"},
      {"precomposed letter", "\xC3\xA9", "\xA8\xA6"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToGbk(c.input), c.expected) << c.name;
}

TEST(CodePageTest, GbkToUtf8DecodesTheEdgesOfTheTable) {
  const Case cases[] = {
      {"0x80 is the euro sign", "\x80", "\xE2\x82\xAC"},
      {"0xFF decodes to the private use U+F8F5", "\xFF", "\xEF\xA3\xB5"},
  };
  for (const Case& c : cases) EXPECT_EQ(GbkToUtf8(c.input), c.expected) << c.name;
}

// Malformed input reads the same on every platform. In code page 936 a lead byte takes the next
// byte as its second whatever it is ("?" when it cannot be one); UTF-8 gives one U+FFFD for each
// maximal part of a broken sequence, and never loses the valid character after it.
TEST(CodePageTest, MalformedBytesDecodeTheSameOnEveryPlatform) {
  const Case gbk[] = {
      {"lone lead byte at the end", "a\x81", "a?"},
      {"lead byte before a digit", "\x81\x30z", "?z"},
      {"lead byte before a quote", "\x81\"z\"", "?z\""},
      {"lead byte before DEL and FF", "\xC4\x7F\xC4\xFF", "??"},
      {"after a long ASCII stretch", "0123456789abcdefghij\x81\"", "0123456789abcdefghij?"},
  };
  for (const Case& c : gbk) EXPECT_EQ(GbkToUtf8(c.input), c.expected) << c.name;
  const struct {
    const char* name;
    Text input;
    std::u16string expected;
  } utf8[] = {
      {"truncated four-byte lead before a two-byte character", "\xF0\xC4\x80Z", u"\uFFFD\u0100Z"},
      {"truncated four-byte lead before ASCII", "\xF0Z", u"\uFFFDZ"},
      {"truncated three-byte sequence at the end", "a\xE4\xB8", u"a\uFFFD"},
      {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"stray continuation bytes", "\x80\xBFx", u"\uFFFD\uFFFDx"},
  };
  for (const auto& c : utf8) {
    EXPECT_EQ(MultiByteToUtf16(c.input), Utf16Le(c.expected + u'\0')) << c.name;
  }
  EXPECT_EQ(Utf8ToGbk("\xED\xA0\x80"), "???") << "encoded surrogate";
}

TEST(CodePageTest, GbkToUtf16KeepsOrDropsTheTerminator) {
  EXPECT_EQ(GbkToUtf16("A"), Bytes({0x41, 0, 0, 0}));
  EXPECT_EQ(GbkToUtf16("A", true), Bytes({0x41, 0}));
  EXPECT_EQ(GbkToUtf16(""), ByteBuffer());
  EXPECT_EQ(GbkToUtf16("", true), ByteBuffer());
  EXPECT_EQ(GbkToUtf16("\xC4\xE3"), Bytes({0x60, 0x4F, 0, 0}));
}

TEST(CodePageTest, MultiByteToUtf16AddsOneZeroUnit) {
  const ByteBuffer wide = MultiByteToUtf16("\xC4\xE3\xBA\xC3z", 936);
  ASSERT_EQ(wide.size(), 2u * (3 + 1));
  EXPECT_EQ(wide[6], 0);
  EXPECT_EQ(wide[7], 0);
  EXPECT_EQ(MultiByteToUtf16("\xE4\xBD\xA0"), Bytes({0x60, 0x4F, 0, 0}));  // UTF-8 by default
  EXPECT_EQ(MultiByteToUtf16("\xC4\xE3", 0), MultiByteToUtf16("\xC4\xE3", 936));
  EXPECT_EQ(MultiByteToUtf16("", 936), ByteBuffer());
  EXPECT_EQ(MultiByteToUtf16("abc", 12345), ByteBuffer());  // no such code page
  EXPECT_EQ(MultiByteToUtf16("abc", 1200), ByteBuffer());   // UTF-16 is not a multibyte one
  EXPECT_EQ(MultiByteToUtf16("\x80", 1252), Bytes({0xAC, 0x20, 0, 0}));
  EXPECT_EQ(Utf16ToMultiByte(Bytes({0xAC, 0x20}), 1252), "\x80");
}

TEST(CodePageTest, Utf16ToGbkReadsWholeUnitsUpToTheFirstZero) {
  EXPECT_EQ(Utf16ToGbk(Bytes({0x41, 0, 0x42, 0})), "AB");
  EXPECT_EQ(Utf16ToGbk(Bytes({0x41, 0, 0, 0, 0x42, 0})), "A");
  EXPECT_EQ(Utf16ToGbk(Bytes({0x41, 0, 0x42})), "A");
  EXPECT_EQ(Utf16ToGbk(Bytes({0x41})), "");
  EXPECT_EQ(Utf16ToGbk(ByteBuffer()), "");
}

TEST(CodePageTest, Utf16ToGbkJoinsCombiningMarksWhereGbkHasTheLetter) {
  const Case cases[] = {
      {"e + acute is e-acute A8 A6", Text("e\xCC\x81"), "\xA8\xA6"},
      {"u + diaeresis + acute is A8 B6", Text("u\xCC\x88\xCC\x81"), "\xA8\xB6"},
      {"no e-diaeresis in 936: one by one", Text("e\xCC\x88"), "e?"},
      {"mark without a base",
       Text("\xCC\x81"
            "a"),
       "?a"},
      {"after a long ASCII stretch", Text("0123456789abcdefghijke\xCC\x81"),
       "0123456789abcdefghijk\xA8\xA6"},
      {"a precomposed letter takes a mark: u-diaeresis + acute", Text("\xC3\xBC\xCC\x81"),
       "\xA8\xB6"},
      {"a mark that stands for another: a + U+0340", Text("a\xCD\x80"), "\xA8\xA4"},
      {"kana + voiced sound mark", Text("\xE3\x81\x8B\xE3\x82\x99"), "\xA4\xAC"},
      {"u + macron, caron, grave", Text("u\xCC\x84u\xCC\x8Cu\xCC\x80"), "\xA8\xB1\xA8\xB3\xA8\xB4"},
  };
  for (const Case& c : cases) {
    ByteBuffer wide = MultiByteToUtf16(c.input);
    EXPECT_EQ(Utf16ToGbk(wide), c.expected) << c.name;
  }
  // Without the composite check the pair converts character by character.
  EXPECT_EQ(Utf16ToMultiByte(MultiByteToUtf16("e\xCC\x81"), 936), "e?");
}

TEST(CodePageTest, Utf16ToMultiByteSubstitutesWhatTheTargetLacks) {
  const std::u16string loneLead(1, char16_t{0xD800});
  EXPECT_EQ(Utf16ToMultiByte(Utf16Le(u"\uFFFD")), "?");  // code page 0 is 936
  EXPECT_EQ(Utf16ToMultiByte(Utf16Le(u"\uD55C!"), 936), "?!");
  EXPECT_EQ(Utf16ToMultiByte(Utf16Le(u"\U0001F600"), 936), "?");
  EXPECT_EQ(Utf16ToMultiByte(Utf16Le(loneLead + u"A"), 936), "?A");
  EXPECT_EQ(Utf16ToMultiByte(Utf16Le(loneLead + u"A"), 65001),
            "\xEF\xBF\xBD"
            "A");
  EXPECT_EQ(Utf16ToGbk(Utf16Le(loneLead)), "?");
  EXPECT_EQ(Utf16ToMultiByte(ByteBuffer(), 65001), "");
}

// Every way into code page 936, for one UTF-16 text: each must give the same bytes.
std::vector<Text> EveryEncoding(std::u16string_view units) {
  const ByteBuffer wide = Utf16Le(units);
  return {Utf16ToGbk(wide), Utf16ToMultiByte(wide, 936), Utf16ToMultiByte(wide, 0),
          Utf8ToGbk(Utf16ToMultiByte(wide, 65001))};
}

TEST(CodePageTest, DefaultIgnorableCharactersBecomeTheDefaultCharacter) {
  std::vector<char16_t> ignorable = {0x034F, 0x061C, 0x115F, 0x1160, 0x17B4,
                                     0x17B5, 0x3164, 0xFEFF, 0xFFA0};
  for (const auto& [first, last] : {std::pair{0x180B, 0x180F},
                                    {0x200B, 0x200F},
                                    {0x202A, 0x202E},
                                    {0x2060, 0x206F},
                                    {0xFE00, 0xFE0F},
                                    {0xFFF0, 0xFFF8}}) {
    for (int unit = first; unit <= last; ++unit) ignorable.push_back(static_cast<char16_t>(unit));
  }
  ASSERT_EQ(ignorable.size(), 65u);  // with U+00AD, which has a best fit (below), 66
  for (const char16_t unit : ignorable) {
    const std::u16string text = {u'a', unit, u'b'};
    for (const Text& converted : EveryEncoding(text)) {
      EXPECT_EQ(converted, "a?b") << std::hex << static_cast<int>(unit);
    }
  }
}

TEST(CodePageTest, EncodingTakesTheBestFitWhereTheCodePageHasOne) {
  const struct {
    std::u16string units;
    Text expected;
  } cases[] = {
      {u"\u00B2", "2"},        {u"\u00C0", "\xA8\xA4"},
      {u"\u00AD", "-"},  // default-ignorable, but with a best fit
      {u"\uF900", "\xD8\x4D"}, {u"x\u00B2\u00C0\uF900y", "x2\xA8\xA4\xD8\x4Dy"},
      {u"\uD55C", "?"},  // neither mapping nor best fit
      {u"\u00E0", "\xA8\xA4"},
  };
  for (const auto& c : cases) {
    for (const Text& converted : EveryEncoding(c.units)) EXPECT_EQ(converted, c.expected);
  }
  // Decoding keeps to the exact table: the bytes of U+00C0's best fit read back as U+00E0.
  EXPECT_EQ(GbkToUtf8("\xA8\xA4"), "\xC3\xA0");
}

// A character the code page lacks becomes "?" or a best fit that is itself a character, never a
// control byte (ICU's fallbacks for five halfwidth forms would give ESC, CAN, SUB, EM and TAB).
TEST(CodePageTest, NoCharacterEncodesAsAControlByte) {
  for (char32_t unit = 0x80; unit < 0x10000; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const Text encoded = Utf16ToGbk(Utf16Le(std::u16string(1, static_cast<char16_t>(unit))));
    for (const char byte : encoded) {
      ASSERT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F)
          << std::hex << static_cast<int>(unit);
    }
  }
  EXPECT_EQ(Utf16ToGbk(Utf16Le(u"a\uFFEEb\uFFE9")), "a?b?");
}

TEST(CodePageTest, Utf16ToMultiByteStopsAtTheBufferEnd) {
  // Units beyond size() still sit in the vector's storage; they must not be read.
  ByteBuffer buffer = Bytes({0x41, 0, 0x42, 0, 0x43, 0, 0, 0});
  buffer.resize(4);
  EXPECT_EQ(Utf16ToMultiByte(buffer, 936), "AB");
  EXPECT_EQ(Utf16ToGbk(buffer), "AB");
  buffer.resize(3);
  EXPECT_EQ(Utf16ToMultiByte(buffer, 65001), "A");
}

// The stretch-by-stretch conversions must equal converting the whole input in one call.
Text WholeGbkToUtf8(const Text& gbk) {
  std::u16string units;
  Text utf8;
  EXPECT_TRUE(codepage_rules::AppendDecoded(gbk, 936, units));
  EXPECT_TRUE(codepage_rules::AppendEncoded(units, 65001, utf8));
  return utf8;
}

Text WholeUtf8ToGbk(const Text& utf8) {
  std::u16string units;
  Text gbk;
  EXPECT_TRUE(codepage_rules::AppendDecoded(utf8, 65001, units));
  EXPECT_TRUE(codepage_rules::AppendEncoded(units, 936, gbk));
  return gbk;
}

// Random bytes drawn mostly from the awkward ones: lead bytes, bytes that may or may not
// follow them, UTF-8 lead and continuation bytes, and ASCII stretches long and short.
Text RandomAwkwardText(std::mt19937& random) {
  static const unsigned char kPool[] = {'a',  '0',  '"',  ',',  0x30, 0x40, 0x7F, 0x80,
                                        0x81, 0xA1, 0xA8, 0xBA, 0xC3, 0xC4, 0xE4, 0xED,
                                        0xEF, 0xF0, 0x9F, 0xBD, 0xA0, 0xFE, 0xFF, 0xE3};
  Text text;
  const int pieces = std::uniform_int_distribution<int>(0, 30)(random);
  for (int piece = 0; piece < pieces; ++piece) {
    const unsigned kind = random() % 8;
    if (kind == 0) {
      text.append(random() % 40, 'x');
    } else if (kind == 1) {
      text.push_back(static_cast<char>(1 + random() % 255));
    } else {
      text.push_back(static_cast<char>(kPool[random() % sizeof kPool]));
    }
  }
  return text;
}

TEST(CodePageTest, StretchConversionEqualsWholeConversion) {
  std::mt19937 random(936);
  for (int round = 0; round < 20000; ++round) {
    const Text text = RandomAwkwardText(random);
    ASSERT_EQ(GbkToUtf8(text), WholeGbkToUtf8(text)) << testing::PrintToString(text);
    ASSERT_EQ(Utf8ToGbk(text), WholeUtf8ToGbk(text)) << testing::PrintToString(text);
    ASSERT_EQ(GbkToUtf8(text), Utf16ToMultiByte(MultiByteToUtf16(text, 936), 65001));
    ASSERT_EQ(Utf8ToGbk(text), Utf16ToMultiByte(MultiByteToUtf16(text), 936));
  }
}

// The trip through code page 936 in place, piece by piece, equals the two conversions one after
// the other, wherever the pieces are cut: inside a sequence, among stray continuation bytes,
// before a NUL.
TEST(CodePageTest, Utf8ThroughGbkEqualsBothConversions) {
  std::mt19937 random(20936);
  for (int round = 0; round < 5000; ++round) {
    const Text text = RandomAwkwardText(random);
    const Text expected = GbkToUtf8(Utf8ToGbk(text));
    for (const std::size_t piece : {1, 4, 5, 7, 16, 64 * 1024}) {
      ASSERT_EQ(Utf8ThroughGbk(text, piece), expected)
          << testing::PrintToString(text) << " in pieces of " << piece;
    }
  }
  // Long texts in the default pieces: a few hundred pieces' edges each.
  for (int round = 0; round < 5; ++round) {
    Text text;
    while (text.size() < 1024 * 1024) text += RandomAwkwardText(random) + "林沐川🎵\xE4\xBD";
    ASSERT_EQ(Utf8ThroughGbk(text), GbkToUtf8(Utf8ToGbk(text))) << round;
  }
}

// Every character of the Basic Multilingual Plane and a few beyond it, each in pieces of its
// own length and across the edges of longer pieces: the trip never loses or adds a byte
// beside the two conversions, also where a character's code page 936 form reads back as
// another character.
TEST(CodePageTest, Utf8ThroughGbkOfEveryCharacter) {
  std::u16string units;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) units.push_back(static_cast<char16_t>(c));
  }
  units += u"\U0001F3B5\U00020000\U0010FFFF";
  Text text;
  ASSERT_TRUE(codepage_rules::AppendEncoded(units, 65001, text));
  const Text expected = GbkToUtf8(Utf8ToGbk(text));
  for (const std::size_t piece : {3, 4, 5, 64 * 1024}) {
    EXPECT_EQ(Utf8ThroughGbk(text, piece), expected) << "in pieces of " << piece;
  }
}

// A few characters read back as longer ones (U+00A2 "¢" as U+FFE0 "￠"): a text of them grows,
// and its end waits aside until the whole text has been read.
TEST(CodePageTest, Utf8ThroughGbkGrowsWhereTheCodePageReadsBackLonger) {
  ASSERT_EQ(GbkToUtf8(Utf8ToGbk("¢")), "￠");
  Text text;
  for (int i = 0; i < 100000; ++i) text += i % 7 == 0 ? "x¢" : "¢";
  const Text expected = GbkToUtf8(Utf8ToGbk(text));
  ASSERT_GT(expected.size(), text.size());
  for (const std::size_t piece : {4, 5, 64 * 1024}) {
    EXPECT_EQ(Utf8ThroughGbk(text, piece), expected) << "in pieces of " << piece;
  }
}

TEST(CodePageTest, Utf8IsWellFormedWithoutMalformedOverlongOrSurrogateSequences) {
  for (const std::string bad :
       {"\x80", "a\xC0\xAF", "\xC2", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xF0\x9F\x98", "\xFF", "ab\xE4\xB8", "0123456789\xFE"}) {
    EXPECT_FALSE(utf8_codec::IsWellFormed(bad)) << testing::PrintToString(bad);
  }
  for (const std::string& good :
       std::vector<std::string>{"", "a", "0123456789abcdef\xC3\xBC", "\xE4\xB8\xAD\xF0\x9F\x98\x80",
                                "\xF4\x8F\xBF\xBF", std::string("a\0b", 3)}) {
    EXPECT_TRUE(utf8_codec::IsWellFormed(good)) << testing::PrintToString(good);
  }
}

TEST(CodePageTest, StretchConversionOfUtf16EqualsWholeConversion) {
  static const char16_t kPool[] = {u'a',   u'x',   0x7F,   0x80,   0xE9,   0x301,  0x308, 0x4F60,
                                   0xD55C, 0xD800, 0xDC00, 0xD83D, 0xDE00, 0xFFFD, 0xFF21};
  std::mt19937 random(65001);
  for (int round = 0; round < 20000; ++round) {
    std::u16string units;
    const int pieces = std::uniform_int_distribution<int>(1, 30)(random);
    for (int piece = 0; piece < pieces; ++piece) {
      if (random() % 4 == 0) {
        units.append(random() % 40, u'y');
      } else {
        units.push_back(kPool[random() % std::size(kPool)]);
      }
    }
    for (unsigned codePage : {936u, 65001u}) {
      Text whole;
      ASSERT_TRUE(codepage_rules::AppendEncoded(units, codePage, whole));
      ASSERT_EQ(Utf16ToMultiByte(Utf16Le(units), codePage), whole);
    }
    std::u16string decoded;
    const Text gbk = Utf16ToMultiByte(Utf16Le(units), 936);
    ASSERT_TRUE(codepage_rules::AppendDecoded(gbk, 936, decoded));
    ASSERT_EQ(GbkToUtf16(gbk, true), Utf16Le(decoded));
  }
}

TEST(CodePageTest, ThreadsConvertAtTheSameTime) {
  const Text gbk = Text(5000, 'a') + "\xC4\xE3\xBA\xC3" + Text(10, 'b') + "\x81";
  const Text expected = GbkToUtf8(gbk);
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (GbkToUtf8(gbk) != expected || Utf8ToGbk(expected) != Text(gbk, 0, gbk.size() - 1) + "?")
          ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace qoravel
