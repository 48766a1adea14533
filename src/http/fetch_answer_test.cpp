#include "http/fetch_answer.h"

#include <gtest/gtest.h>

namespace qoravel {
namespace {

TEST(ReadContentRangeTest, TakesOnlyARangeThatFitsItsTotal) {
  const struct {
    const char* value;
    std::int64_t start, end, total;
  } cases[] = {
      {"bytes 80000-199999/200000", 80000, 199999, 200000},
      {"bytes 0-0/1", 0, 0, 1},
      {"bytes 5-9/*", 5, 9, -1},
      {"bytes */200000", -1, -1, 200000},
      {"bytes 80000-200010/200000", -1, -1, -1},  // past the end
      {"bytes 80000-200000/200000", -1, -1, -1},
      {"bytes 9-5/10", -1, -1, -1},  // ends before it starts
      {"bytes 5-/10", -1, -1, -1},
      {"bytes -5/10", -1, -1, -1},
      {"bytes 5-9", -1, -1, -1},
      {"bytes 5-9/", -1, -1, -1},
      {"bytes */*", -1, -1, -1},
      {"bytes 5-9/x", -1, -1, -1},
      {"bytes */-0", -1, -1, -1},
      {"bytes -0-9/10", -1, -1, -1},
      {"bytes 5 -9/10", -1, -1, -1},
      {"items 5-9/10", -1, -1, -1},
      {"bytes 0-9/9223372036854775808", -1, -1, -1},
      {"", -1, -1, -1},
  };
  for (const auto& c : cases) {
    FetchAnswer answer;
    ReadContentRange(c.value, answer);
    EXPECT_EQ(answer.rangeStart, c.start) << c.value;
    EXPECT_EQ(answer.rangeEnd, c.end) << c.value;
    EXPECT_EQ(answer.rangeTotal, c.total) << c.value;
  }
}

TEST(ReadContentLengthTest, ALengthTooLargeToHoldIsUnusableNotAbsent) {
  const struct {
    const char* value;
    std::int64_t length;
    bool unusable;
  } cases[] = {
      {"1000", 1000, false},
      {"0", 0, false},
      {"9223372036854775807", 9223372036854775807, false},
      {"9223372036854775808", -1, true},
      {"18446744073709551616", -1, true},
      {"-5", -1, true},
      {"-0", -1, true},
      {"+5", -1, true},
      {"12x", -1, true},
      {"", -1, false},
  };
  for (const auto& c : cases) {
    FetchAnswer answer;
    ReadContentLength(c.value, answer);
    EXPECT_EQ(answer.length, c.length) << c.value;
    EXPECT_EQ(answer.lengthUnusable, c.unusable) << c.value;
  }
}

TEST(RetryAfterSecondsTest, ReadsSecondsOrADateFromTheAnswersDate) {
  const std::tuple<const char*, const char*, std::optional<std::int64_t>> cases[] = {
      {"", "", std::nullopt},
      {"120", "", 120},
      {"Sun, 06 Nov 1994 08:49:47 GMT", "Sun, 06 Nov 1994 08:49:37 GMT", 10},
      {"Sun, 06 Nov 1994 08:49:27 GMT", "Sun, 06 Nov 1994 08:49:37 GMT", 0},  // already past
      {"-5", "", std::nullopt},
      {"soon", "", std::nullopt},
  };
  for (const auto& [retryAfter, date, seconds] : cases) {
    FetchAnswer answer;
    answer.retryAfter = retryAfter;
    answer.date = date;
    EXPECT_EQ(RetryAfterSeconds(answer), seconds) << retryAfter;
  }
}

TEST(HttpDateSecondsTest, ReadsTheCurrentFormOnly) {
  EXPECT_EQ(HttpDateSeconds("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
  EXPECT_EQ(HttpDateSeconds("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
  EXPECT_EQ(HttpDateSeconds("Tue, 29 Feb 2028 23:59:59 GMT"), 1835481599);
  for (const char* text : {"Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994",
                           "Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 06 Xyz 1994 08:49:37 GMT",
                           "Sun, 06 Nov 1994 24:49:37 GMT", "Sun, 6 Nov 1994 08:49:37 GMT", ""}) {
    EXPECT_EQ(HttpDateSeconds(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace qoravel
