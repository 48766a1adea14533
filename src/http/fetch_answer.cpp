#include "http/fetch_answer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

namespace qoravel {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const int shiftedMonth = month > 2 ? month - 3 : month + 9;
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Exactly `count` decimal digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::int64_t HeaderNumber(std::string_view digits) {
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return -1;  // "-0" too
  std::int64_t value = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value >= 0 ? value : -1;
}

void ReadContentLength(std::string_view value, FetchAnswer& answer) {
  answer.length = HeaderNumber(value);
  answer.lengthUnusable = answer.length < 0 && !value.empty();
}

void ReadContentRange(std::string_view value, FetchAnswer& answer) {
  constexpr std::string_view kUnit = "bytes ";
  if (value.substr(0, kUnit.size()) != kUnit) return;
  value.remove_prefix(kUnit.size());
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos) return;
  const std::string_view span = value.substr(0, slash);
  const std::string_view totalText = value.substr(slash + 1);
  const std::int64_t total = totalText == "*" ? -1 : HeaderNumber(totalText);
  if (totalText != "*" && total < 0) return;
  if (span == "*") {
    if (total >= 0) answer.rangeTotal = total;
    return;
  }
  const std::size_t dash = span.find('-');
  if (dash == std::string_view::npos) return;
  const std::int64_t start = HeaderNumber(span.substr(0, dash));
  const std::int64_t end = HeaderNumber(span.substr(dash + 1));
  if (start < 0 || end < start || (total >= 0 && end >= total)) return;
  answer.rangeStart = start;
  answer.rangeEnd = end;
  answer.rangeTotal = total;
}

std::optional<std::int64_t> HttpDateSeconds(std::string_view text) {
  // "Sun, 06 Nov 1994 08:49:37 GMT": every field at a fixed place.
  static constexpr std::array<std::string_view, 7> kDays = {"Mon", "Tue", "Wed", "Thu",
                                                            "Fri", "Sat", "Sun"};
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
      text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT") {
    return std::nullopt;
  }
  bool knownDay = false;
  for (std::string_view day : kDays) knownDay = knownDay || text.substr(0, 3) == day;
  int month = 0;
  for (int i = 0; i < 12; ++i) {
    if (text.substr(8, 3) == kMonths[static_cast<std::size_t>(i)]) month = i + 1;
  }
  const int day = Digits(text, 5, 2), year = Digits(text, 12, 4);
  const int hour = Digits(text, 17, 2), minute = Digits(text, 20, 2), second = Digits(text, 23, 2);
  if (!knownDay || month == 0 || day < 1 || day > 31 || year < 0 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 60) {
    return std::nullopt;
  }
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

std::optional<std::int64_t> RetryAfterSeconds(const FetchAnswer& answer) {
  if (answer.retryAfter.empty()) return std::nullopt;
  const std::int64_t seconds = HeaderNumber(answer.retryAfter);
  if (seconds >= 0) return seconds;
  const std::optional<std::int64_t> when = HttpDateSeconds(answer.retryAfter);
  if (!when) return std::nullopt;
  std::optional<std::int64_t> now = HttpDateSeconds(answer.date);
  if (!now) {
    now = std::chrono::duration_cast<std::chrono::seconds>(
              std::chrono::system_clock::now().time_since_epoch())
              .count();
  }
  return std::max<std::int64_t>(0, *when - *now);
}

}  // namespace qoravel
