/*
 * Checks UrlEncode against a table of texts and flag combinations, covering the bytes just outside
 * the safe ranges, empty input, and code page 936 input turned into UTF-8. It also checks that
 * EscapeAddress escapes blanks and non-ASCII bytes only after the host, and leaves every other
 * character and any existing escape unchanged.
 */
#include "textcore/url_encode.h"

#include <gtest/gtest.h>

#include "textcore/codepage.h"

namespace qoravel {
namespace {

TEST(UrlEncodeTest, EncodesBytesAsPercentAndTwoCapitalDigits) {
  const struct {
    Text text;
    bool keepSafeChars;
    bool asUtf8;
    Text expected;
  } cases[] = {
      {"ab", false, true, "%61%62"},
      {"ab", false, false, "%61%62"},
      {"\xC4\xE3\xBA\xC3", false, true, "%E4%BD%A0%E5%A5%BD"},
      {"\xC4\xE3\xBA\xC3", false, false, "%C4%E3%BA%C3"},
      {"\xC4\xE3\xBA\xC3", true, false, "%C4%E3%BA%C3"},
      {"a b/c", true, false, "a%20b%2Fc"},
      {"A-1.z_~", true, false, "A-1.z%5F%7E"},
      {"09AZaz-.", true, false, "09AZaz-."},
      {"@[`{+,", true, false, "%40%5B%60%7B%2B%2C"},  // neighbours of the safe ranges
      {"\t", false, false, "%09"},
      {"\x7F\x80\xFF", true, false, "%7F%80%FF"},
      {"\x80", false, true, "%E2%82%AC"},  // 0x80 is the euro sign in 936
      {"", false, false, ""},
      {"", true, true, ""},
  };
  // All cases share one test, so each failure prints its text and both flags to show which row
  // failed.
  for (const auto& c : cases) {
    EXPECT_EQ(UrlEncode(c.text, c.keepSafeChars, c.asUtf8), c.expected)
        << testing::PrintToString(c.text) << " keepSafeChars=" << c.keepSafeChars
        << " asUtf8=" << c.asUtf8;
  }
  EXPECT_EQ(UrlEncode("a b"), "%61%20%62");  // both flags default to false
}

TEST(UrlEncodeTest, SearchKeywordFormEncodesEveryUtf8Byte) {
  // With keepSafeChars false, the blank, the letter and the digit are escaped as well, after the
  // text is turned into UTF-8.
  EXPECT_EQ(UrlEncode("林沐川 A1"_gbk, false, true), "%E6%9E%97%E6%B2%90%E5%B7%9D%20%41%31");
}

TEST(EscapeAddressTest, EscapesBlanksAndBytesAboveAsciiAfterTheHost) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://h/a b", "http://h/a%20b"},
      {"http://h/p?q=a b", "http://h/p?q=a%20b"},
      {"http://h/\xE6\xAD\x8C?k=\xE6\xAD\x8C", "http://h/%E6%AD%8C?k=%E6%AD%8C"},
      {"http://h?k= ", "http://h?k=%20"},
      {"http://h/%e6%20+<>\"{}|^`", "http://h/%e6%20+<>\"{}|^`"},            // nothing else changes
      {"http://\xE6\xAD\x8C.cn:80/x y", "http://\xE6\xAD\x8C.cn:80/x%20y"},  // host kept
      {"http://h", "http://h"},
      {"", ""},
  };
  for (const auto& [address, escaped] : cases) EXPECT_EQ(EscapeAddress(address), escaped);
}

}  // namespace
}  // namespace qoravel
