/*
 * Tests the Text byte-string functions, whose positions are 1-based and whose lengths count bytes.
 * Searching, replacing and splitting treat any byte of 0x80 or above as the first byte of a
 * two-byte character, so a match can only begin on a character boundary. Case tables check each
 * function's edge cases. A seeded random test compares TextFind, TextReplace and TextSplit against
 * plain byte-by-byte reference versions written here. Trimming, comparison, the byte-buffer
 * helpers and TextArray's 1-based, bounds-checked indexing are covered as well.
 */
#include "textcore/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "textcore/codepage.h"

namespace qoravel {
namespace {

// Fills an optional parameter in the case tables as though the caller had left the argument out.
constexpr std::nullopt_t kOmitted = std::nullopt;

// Copies the 1-based array into a vector, indices 1 through Count(), so that whole results can be
// compared with EXPECT_EQ.
std::vector<Text> Elements(const TextArray& array) {
  std::vector<Text> elements;
  for (int i = 1; i <= array.Count(); ++i) elements.push_back(array.At(i));
  return elements;
}

// Zero or negative lengths give empty text, and so do a start of 0 or a start past the end.
// TextMid("abcdef", 2, 3) starts at the second byte and takes three bytes, giving "bcd".
TEST(TextTest, CutsCountBytes) {
  EXPECT_EQ(TextLeft("abc", 5), "abc");
  EXPECT_EQ(TextLeft("abc", 0), "");
  EXPECT_EQ(TextLeft("abc", -1), "");
  EXPECT_EQ(TextLeft("\xC4\xE3"
                     "b",
                     1),
            "\xC4");  // a cut may divide a character
  EXPECT_EQ(TextRight("abc", 2), "bc");
  EXPECT_EQ(TextRight("abc", 7), "abc");
  EXPECT_EQ(TextRight("abc", -2), "");
  EXPECT_EQ(TextMid("abcdef", 5, 10), "ef");
  EXPECT_EQ(TextMid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(TextMid("abc", 4, 1), "");
  EXPECT_EQ(TextMid("abc", 0, 2), "");
  EXPECT_EQ(TextMid("abc", 1, 0), "");
  EXPECT_EQ(TextLength(""), 0);
  // One two-byte character plus one ASCII byte counts as 3.
  EXPECT_EQ(TextLength("\xC4\xE3"
                       "a"),
            3);
}

// start is the 1-based position to begin from. expected is the 1-based position of the match, or
// −1 when there is none.
struct FindCase {
  Text text;
  Text sought;
  std::optional<int> start;
  bool ignoreCase;
  int expected;
};

TEST(TextTest, FindStepsOverTwoByteCharacters) {
  // A start of 0 or below acts as 1, and a start past the end gives −1. An empty sought text is
  // reported at 1 whatever the start, as long as the start lies within the text. In "\xB0\xB0A",
  // B0 B0 is one character, so "\xB0A" would begin on a second byte and is not found.
  const FindCase cases[] = {
      {"abcabc", "c", 4, false, 6},
      {"abcabc", "c", 0, false, 3},
      {"abcabc", "c", -5, false, 3},
      {"abcabc", "c", 7, false, -1},
      {"abcabc", "c", kOmitted, false, 3},
      {"abcabc", "bc", 3, false, 5},
      {"abc", "", 2, false, 1},
      {"abc", "", 4, false, -1},
      {"", "", kOmitted, false, -1},
      {"", "a", kOmitted, false, -1},
      {"User-agent: x", "User-Agent: ", 1, true, 1},
      {"User-agent: x", "User-Agent: ", 1, false, -1},
      {"\xB0"
       "A",
       "A", kOmitted, false, -1},  // A is the second byte of one character
      {"\xB0"
       "AA",
       "A", kOmitted, false, 3},
      {"\xB0"
       "A",
       "a", kOmitted, true, -1},
      {"a\xB0"
       "A",
       "A", 3, false, 3},  // boundaries count from the start position
      {"\xB0\xB0"
       "A",
       "\xB0"
       "A",
       kOmitted, false, -1},
      {"ab\xB0", "\xB0", kOmitted, false, 3},  // a lone lead byte still compares
      {"\xC4\xE3\xBA\xC3", "\xBA\xC3", kOmitted, false, 3},
      {"\xC4\xE3\xBA\xC3", "\xE3\xBA", kOmitted, false, -1},
      {"\xC4"
       "a",
       "\xC4"
       "A",
       kOmitted, true, 1},  // folding reaches second bytes
      {"xyz", "xyzw", kOmitted, false, -1},
  };
  // The printed text and sought text identify the failing row.
  for (const FindCase& c : cases) {
    EXPECT_EQ(TextFind(c.text, c.sought, c.start, c.ignoreCase), c.expected)
        << testing::PrintToString(c.text) << " / " << testing::PrintToString(c.sought);
  }
}

// 65536 − 8 through 65536 + 8 places the six-byte match both before and across the 64 KB block
// end. The expected position is at + 1 because positions are 1-based.
TEST(TextTest, FoldedFindCrossesItsInternalBlocks) {
  // The folded search works on 64 KB blocks: place a match on every offset around the first
  // block end, and one far beyond it.
  for (int at = 65536 - 8; at <= 65536 + 8; ++at) {
    const Text text = Text(static_cast<std::size_t>(at), 'x') + "NeEdLe" + Text(100, 'y');
    EXPECT_EQ(TextFind(text, "needle", kOmitted, true), at + 1) << at;
    EXPECT_EQ(TextReplace(text, "NEEDLE", "-"),
              Text(static_cast<std::size_t>(at), 'x') + "-" + Text(100, 'y'))
        << at;
  }
  // The match starts after 200000 bytes, at 1-based position 200001. Without folding, "tail" does
  // not match "TAIL".
  const Text text = Text(200000, 'y') + "TAIL";
  EXPECT_EQ(TextFind(text, "tail", kOmitted, true), 200001);
  EXPECT_EQ(TextFind(text, "tail", kOmitted, false), -1);
}

// A count that is left out or negative replaces every match, and a count of 0 replaces none.
// caseSensitive is the opposite sense of TextFind's ignoreCase.
struct ReplaceCase {
  Text text;
  Text sought;
  Text replacement;
  std::optional<int> start;
  std::optional<int> count;
  bool caseSensitive;
  Text expected;
};

TEST(TextTest, ReplaceLeftToRightWithoutRescanning) {
  // Matches are taken left to right without overlap, and inserted text is never scanned again. So
  // "aaaa" with "aa"→"a" gives "aa", and "a"→"aa" ends after one pass. A start of 3 copies the
  // bytes before it untouched.
  const ReplaceCase cases[] = {
      {"aXbXc", "X", "-", kOmitted, kOmitted, true, "a-b-c"},
      {"aXbXc", "X", "-", kOmitted, 1, true, "a-bXc"},
      {"aXbXc", "X", "-", kOmitted, 0, true, "aXbXc"},
      {"aXbXc", "X", "-", kOmitted, -1, true, "a-b-c"},
      {"aXbXc", "", "-", kOmitted, kOmitted, true, "aXbXc"},
      {"aXbXc", "X", "", kOmitted, kOmitted, true, "abc"},
      {"aXbXc", "X", "-", 3, kOmitted, true, "aXb-c"},
      {"aXbXc", "X", "-", -4, kOmitted, true, "a-b-c"},
      {"aXbXc", "X", "-", 6, kOmitted, true, "aXbXc"},
      {"xAx", "a", "b", kOmitted, kOmitted, false, "xbx"},
      {"xAx", "a", "b", kOmitted, kOmitted, true, "xAx"},
      {"aaaa", "aa", "a", kOmitted, kOmitted, true, "aa"},
      {"a", "a", "aa", kOmitted, kOmitted, true, "aa"},
      {"", "a", "b", kOmitted, kOmitted, true, ""},
      {"\xB0"
       "A"
       "A",
       "A", "-", kOmitted, kOmitted, true,
       "\xB0"
       "A-"},
      // The scan drops a lone lead byte it reaches; a longer sought never reaches it.
      {"ab\xB0", "x", "-", kOmitted, kOmitted, true, "ab"},
      {"ab\xB0", "xy", "-", kOmitted, kOmitted, true, "ab\xB0"},
      {"ab\xB0", "\xB0", "-", kOmitted, kOmitted, true, "ab-"},
      {"aXb\xB0", "X", "-", kOmitted, 1, true, "a-b\xB0"},  // the count ran out first
  };
  for (const ReplaceCase& c : cases) {
    EXPECT_EQ(TextReplace(c.text, c.sought, c.replacement, c.start, c.count, c.caseSensitive),
              c.expected)
        << testing::PrintToString(c.text) << " / " << testing::PrintToString(c.sought);
  }
  // When the replacement is left out, matches are deleted, and case is ignored by default.
  EXPECT_EQ(TextReplace("aXbXc", "X"), "abc");  // replacement left out, folding on by default
  EXPECT_EQ(TextReplace("axbXc", "X"), "abc");
}

// maxPieces left out means no limit, and 0 or a negative value gives no pieces.
struct SplitCase {
  Text text;
  Text delimiter;
  std::optional<int> maxPieces;
  std::vector<Text> expected;
};

TEST(TextTest, SplitPieces) {
  // A trailing delimiter adds no empty last piece, but a leading one does add an empty first
  // piece. When maxPieces is reached, the rest of the text is dropped rather than kept as a last
  // piece. An empty delimiter returns the whole text as one piece.
  const SplitCase cases[] = {
      {"a;;b;", ";", kOmitted, {"a", "", "b"}},
      {";a", ";", kOmitted, {"", "a"}},
      {";", ";", kOmitted, {""}},
      {"", ";", kOmitted, {}},
      {"a;b;c", ";", 2, {"a", "b"}},
      {"a;b;c", ";", 3, {"a", "b", "c"}},
      {"a;b;c", ";", 0, {}},
      {"a;b;c", ";", -1, {}},
      {"a;b;c", "", kOmitted, {"a;b;c"}},
      {"a,b", ",", kOmitted, {"a", "b"}},
      {"a<>b<>", "<>", kOmitted, {"a", "b"}},
      {"aXbxc", "x", kOmitted, {"aXb", "c"}},        // case matters
      {"\xB0;a;b", ";", kOmitted, {"\xB0;a", "b"}},  // ; is the second byte of B0 3B
      {"a;\xB0", ";", kOmitted, {"a", "\xB0"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(Elements(TextSplit(c.text, c.delimiter, c.maxPieces)), c.expected)
        << testing::PrintToString(c.text);
  }
  // The delimiter defaults to a comma.
  EXPECT_EQ(Elements(TextSplit("a,b")), (std::vector<Text>{"a", "b"}));
}

// Byte-by-byte transcriptions of the stepping rules, to check the memmem-based searches against.
bool MatchesAt(const Text& text, std::size_t p, const Text& sought, bool fold) {
  // The caller must leave at least sought.size() bytes after p. Folding lowers only ASCII A–Z on
  // both sides, so second bytes of two-byte characters fold too.
  for (std::size_t i = 0; i < sought.size(); ++i) {
    char a = text[p + i];
    char b = sought[i];
    if (fold) {
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    }
    if (a != b) return false;
  }
  return true;
}

// Any byte of 0x80 or above starts a two-byte character in these references.
bool IsLead(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

// Turns a 1-based start into a 0-based offset. A missing start, 1, 0 and negative values all give
// 0, and a start of 3 gives 2.
std::size_t ReferenceStart(std::optional<int> start) {
  return start && *start > 1 ? static_cast<std::size_t>(*start - 1) : 0;
}

int ReferenceFind(const Text& text, const Text& sought, std::optional<int> start, bool fold) {
  std::size_t p = ReferenceStart(start);
  if (p >= text.size()) return -1;
  // An empty sought text is found at position 1, not at the start.
  if (sought.empty()) return 1;
  while (text.size() - p >= sought.size()) {
    if (MatchesAt(text, p, sought, fold)) return static_cast<int>(p) + 1;
    // A lead byte in the last place has no second byte. It can still match, as checked just above,
    // but stepping two bytes would run past the end.
    if (IsLead(text[p]) && p + 1 == text.size()) return -1;
    p += IsLead(text[p]) ? 2 : 1;
  }
  return -1;
}

// Copies the bytes before start unchanged, copies every non-matching character whole, and puts the
// replacement in place of each match. A count of −1 never reaches 0 when it is decremented, so it
// means no limit.
Text ReferenceReplace(const Text& text, const Text& sought, const Text& replacement,
                      std::optional<int> start, std::optional<int> count, bool caseSensitive) {
  std::size_t p = ReferenceStart(start);
  int c = count.value_or(-1);
  // Empty text, an empty sought text, a count of 0, or a start past the end returns the input
  // unchanged.
  if (text.empty() || sought.empty() || c == 0 || p >= text.size()) return text;
  Text result = text.substr(0, p);
  // The loop ends once fewer bytes than sought remain; those bytes are appended as the tail after
  // the loop.
  while (p <= text.size() && text.size() - p >= sought.size()) {
    if (MatchesAt(text, p, sought, !caseSensitive)) {
      result += replacement;
      p += sought.size();
      if (--c == 0) break;
    } else if (IsLead(text[p]) && p + 1 == text.size()) {
      p += 1;  // a lone lead byte stops the scan and is left out
      break;
    } else {
      const std::size_t size = IsLead(text[p]) ? 2 : 1;
      result += text.substr(p, size);
      p += size;
    }
  }
  // This appends what is left after the count ran out or too few bytes remained. After the
  // lone-lead-byte break, p is already at the end.
  if (p < text.size()) result += text.substr(p);
  return result;
}

// m counts the pieces still allowed, with −1 meaning no limit. The delimiter always compares with
// case.
std::vector<Text> ReferenceSplit(const Text& text, const Text& delimiter,
                                 std::optional<int> maxPieces) {
  int m = maxPieces ? std::max(*maxPieces, 0) : -1;
  if (text.empty() || m == 0) return {};
  if (delimiter.empty()) return {text};
  std::vector<Text> pieces;
  std::size_t p = 0;
  std::size_t pieceStart = 0;
  while (text.size() - p >= delimiter.size()) {
    if (MatchesAt(text, p, delimiter, false)) {
      pieces.push_back(text.substr(pieceStart, p - pieceStart));
      p += delimiter.size();
      pieceStart = p;
      // Once maxPieces pieces are taken, the text after the last delimiter is dropped.
      if (--m == 0) return pieces;
    } else {
      // A lone lead byte at the end ends the scan; it stays in the last piece, so "a;\xB0" gives
      // "a" and "\xB0".
      if (IsLead(text[p]) && p + 1 == text.size()) break;
      p += IsLead(text[p]) ? 2 : 1;
    }
  }
  // Only a non-empty last piece is added, which is why a trailing delimiter adds nothing.
  if (pieceStart < text.size()) pieces.push_back(text.substr(pieceStart));
  return pieces;
}

Text RandomText(std::mt19937& random, std::size_t maxLength) {
  // Mixed-case letters, the delimiter, a blank and three bytes of 0x80 or above make lead bytes,
  // second-byte matches and lone trailing lead bytes common.
  static const char kAlphabet[] = {'a', 'A', 'b', 'X', ';', ' ', '\xB0', '\xA1', '\xC4'};
  Text text(random() % (maxLength + 1), ' ');
  for (char& byte : text) byte = kAlphabet[random() % sizeof kAlphabet];
  return text;
}

std::optional<int> RandomOptional(std::mt19937& random, int low, int high) {
  // One time in four the value is left out; otherwise it is uniform in [low, high].
  if (random() % 4 == 0) return std::nullopt;
  return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
}

TEST(TextTest, SearchesAgreeWithByteByByteStepping) {
  // The fixed seed makes every failure repeat on the next run.
  std::mt19937 random(20);
  for (int round = 0; round < 30000; ++round) {
    // Every thousandth round uses text of up to 150000 bytes, which crosses the folded search's 64
    // KB blocks.
    const bool longText = round % 1000 == 0;  // crosses the folded search's blocks
    const Text text = RandomText(random, longText ? 150000 : 12);
    const Text sought = RandomText(random, 3);
    const Text replacement = RandomText(random, 2);
    // The range runs two past each end, so the clamping of low starts and the rejection of starts
    // past the end are exercised.
    const std::optional<int> start = RandomOptional(random, -2, TextLength(text) + 2);
    const std::optional<int> count = RandomOptional(random, -1, 3);
    // The same flag means ignoreCase to TextFind but caseSensitive to TextReplace. Because the
    // references receive it the same way, both senses are covered.
    const bool flag = random() % 2 == 0;
    const std::string label = testing::PrintToString(longText ? text.substr(0, 40) : text) + " / " +
                              testing::PrintToString(sought);
    // ASSERT stops the test at the first disagreement, so only one failing input is reported.
    ASSERT_EQ(TextFind(text, sought, start, flag), ReferenceFind(text, sought, start, flag))
        << label;
    ASSERT_EQ(TextReplace(text, sought, replacement, start, count, flag),
              ReferenceReplace(text, sought, replacement, start, count, flag))
        << label;
    // The count doubles as maxPieces.
    ASSERT_EQ(Elements(TextSplit(text, sought, count)), ReferenceSplit(text, sought, count))
        << label;
  }
}

// The pair A1 A1 counts as a blank alongside ASCII space, while tab, CR and LF are kept. Trimming
// works only at the ends, but stripping removes blanks everywhere.
TEST(TextTest, TrimAndStripBlanks) {
  const struct {
    Text text;
    Text trimmed;
    Text stripped;
  } cases[] = {
      {" \xA1\xA1x y\t", "x y\t", "xy\t"},
      {"x \xA1\xA1", "x", "x"},
      {"a b\xA1\xA1"
       "c",
       "a b\xA1\xA1"
       "c",
       "abc"},
      {"a\r\nb", "a\r\nb", "a\r\nb"},
      {"  \xA1\xA1 ", "", ""},
      {"", "", ""},
      {"x \xB0", "x ", "x"},                        // lone lead byte cut off, blank before it stays
      {"x\xB0\xA1\xA1", "x\xB0\xA1", "x\xB0\xA1"},  // B0 A1 is a character: A1 is then lone
      {"\xB0 x", "\xB0 x", "\xB0 x"},               // a character whose second byte is 0x20
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextTrim(c.text), c.trimmed) << testing::PrintToString(c.text);
    EXPECT_EQ(TextStripSpaces(c.text), c.stripped) << testing::PrintToString(c.text);
  }
}

// The third argument is case sensitivity, which is on by default. The result is −1, 0 or 1, and
// bytes compare as unsigned values, so 0xC4 sorts after 'a'.
TEST(TextTest, CompareBytesAndCase) {
  EXPECT_EQ(TextCompare("LOCATION: ", "Location: ", false), 0);
  EXPECT_NE(TextCompare("LOCATION: ", "Location: ", true), 0);
  EXPECT_EQ(TextCompare("LOCATION: ", "Location: "), -1);  // case matters by default
  EXPECT_EQ(TextCompare(Text(), ""), 0);
  EXPECT_EQ(TextCompare("", "a"), -1);
  EXPECT_EQ(TextCompare("a", ""), 1);
  EXPECT_EQ(TextCompare("ab", "abc"), -1);
  EXPECT_EQ(TextCompare("\xC4", "a"), 1);  // bytes compare unsigned
  EXPECT_EQ(TextCompare("abc", "abc"), 0);
}

// Ignoring case folds ASCII letters and maps each two-byte character through its code page 936
// upper-case form. A second byte is never folded apart from its lead byte.
TEST(TextTest, CompareIgnoringCaseUsesGbkUpperCase) {
  const struct {
    const char* name;
    Text a;
    Text b;
    bool equal;
  } cases[] = {
      {"fullwidth letters", "ａｂｃ"_gbk, "ＡＢＣ"_gbk, true},
      {"Greek", "αβ"_gbk, "ΑΒ"_gbk, true},
      {"Cyrillic", "дом"_gbk, "ДОМ"_gbk, true},
      {"mixed with ASCII", "x ａ"_gbk, "X Ａ"_gbk, true},
      // Ā is not in 936 (its best fit is ā itself); ā must not fold to the ASCII letter either.
      {"pinyin letter without capital in 936", "ā"_gbk, "A", false},
      {"Chinese has no case", "你好"_gbk, "你好"_gbk, true},
      {"different characters", "你"_gbk, "好"_gbk, false},
      {"second bytes are not folded alone",
       "\xB0"
       "a",
       "\xB0"
       "A",
       false},
      {"lone lead bytes compare as bytes", "a\xB0", "A\xB0", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextCompare(c.a, c.b, false) == 0, c.equal) << c.name;
  }
  // Texts of different lengths stay unequal even after folding.
  EXPECT_NE(TextCompare("ａ"_gbk, "ＡＢ"_gbk, false), 0);
}

TEST(TextTest, ByteValuesAndHex) {
  // Code 0 gives empty text rather than a NUL byte.
  EXPECT_EQ(CharFromCode(0), "");
  EXPECT_EQ(CharFromCode(0x41), "A");
  EXPECT_EQ(CharFromCode(0xC4), "\xC4");
  EXPECT_EQ(ByteToHex(0), "0");
  EXPECT_EQ(ByteToHex(7), "7");
  EXPECT_EQ(ByteToHex(10), "A");
  EXPECT_EQ(ByteToHex(171), "AB");
  EXPECT_EQ(ByteToHex(255), "FF");
  // Hex digits are upper-case with no leading zeros, and −1 prints as its 32-bit two's-complement
  // value FFFFFFFF.
  EXPECT_EQ(ByteToHex(-1), "FFFFFFFF");
  EXPECT_EQ(BlankText(3), "   ");
  EXPECT_EQ(BlankText(0), "");
  EXPECT_EQ(BlankText(-2), "");
}

TEST(TextTest, ByteBuffers) {
  // Converting to text stops at the first zero byte, but BytesFromPointer keeps zero bytes.
  EXPECT_EQ(BytesToText({0x61, 0x62, 0x00, 0x63}), "ab");
  EXPECT_EQ(BytesToText({0x61, 0x62}), "ab");
  EXPECT_EQ(BytesToText({}), "");
  EXPECT_EQ(BytesLength(TextToBytes("ab")), 2);
  EXPECT_EQ(TextToBytes(""), ByteBuffer());
  EXPECT_EQ(BytesConcat(ByteBuffer(), ByteBuffer()), ByteBuffer());
  EXPECT_EQ(BytesConcat(ByteBuffer{1}, ByteBuffer{}, ByteBuffer{0, 2}), (ByteBuffer{1, 0, 2}));
  EXPECT_EQ(BytesLeft({1, 2, 3}, 2), (ByteBuffer{1, 2}));
  EXPECT_EQ(BytesLeft({1, 2, 3}, 9), (ByteBuffer{1, 2, 3}));
  EXPECT_EQ(BytesLeft({1, 2, 3}, -1), ByteBuffer());
  EXPECT_EQ(BlankBytes(3), (ByteBuffer{0, 0, 0}));
  EXPECT_EQ(BlankBytes(-1), ByteBuffer());
  const char stored[] = {'x', '\0', 'y'};
  EXPECT_EQ(BytesFromPointer(stored, 3), (ByteBuffer{'x', 0, 'y'}));
  EXPECT_EQ(BytesFromPointer(stored, 0), ByteBuffer());
  EXPECT_EQ(TextConcat(Text("a"), Text(), Text("bc")), "abc");
  EXPECT_EQ(TextConcat(Text(), Text()), "");
}

TEST(TextArrayTest, CountsAndAppends) {
  // Indices run from 1 to Count(), and an appended empty text still counts.
  TextArray array;
  EXPECT_EQ(array.Count(), 0);
  const Text first = "one";
  array.Append(first);
  array.Append("");
  EXPECT_EQ(array.Count(), 2);
  EXPECT_EQ(array.At(1), "one");
  EXPECT_EQ(array.At(2), "");
}

TEST(TextArrayDeathTest, IndexOutsideTheArrayStopsTheProgram) {
  TextArray array;
  array.Append("one");
  // Reading outside 1..Count() ends the program with a message naming the index and the valid
  // range; it does not return a value.
  EXPECT_DEATH((void)array.At(0), "index 0 is outside 1..1");
  EXPECT_DEATH((void)array.At(2), "index 2 is outside 1..1");
  EXPECT_DEATH((void)TextArray().At(1), "index 1 is outside 1..0");
}

}  // namespace
}  // namespace qoravel
