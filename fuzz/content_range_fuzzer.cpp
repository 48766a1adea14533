// ReadContentRange, ReadContentLength and HttpDateSeconds over arbitrary header values, against a
// plain reading of the same rules: a range is taken only whole and consistent, a length only as
// a number that fits, a date only in its one current form.
// Input: the Content-Range value NUL the Content-Length value NUL the date.
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "http/fetch_answer.h"

namespace {

// Digits alone (leading zeros allowed), without sign or blank, that fit in 63 bits.
std::optional<std::int64_t> Number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  if (text.size() > 19) return std::nullopt;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 9223372036854775807ull) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::string HttpDate(std::int64_t seconds) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday],
                parts.tm_mday, kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour,
                parts.tm_min, parts.tm_sec);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qoravel;
  fuzz::FuzzInput input(data, size);
  const std::string range = input.NextText();
  const std::string length = input.NextText();
  const std::string date = input.NextText();

  FetchAnswer answer;
  ReadContentRange(range, answer);
  // The plain reading: "bytes " START "-" END "/" (TOTAL | "*"), or "bytes */" TOTAL.
  std::int64_t start = -1, end = -1, total = -1;
  const std::string_view value(range);
  const std::size_t slash = value.find('/');
  if (value.starts_with("bytes ") && slash != std::string_view::npos) {
    const std::string_view span = value.substr(6, slash - 6);
    const std::string_view totalText = value.substr(slash + 1);
    const std::optional<std::int64_t> stated = Number(totalText);
    const bool totalOk = totalText == "*" || stated;
    const std::size_t dash = span.find('-');
    if (totalOk && span == "*") {
      total = stated.value_or(-1);
    } else if (totalOk && dash != std::string_view::npos) {
      const std::optional<std::int64_t> first = Number(span.substr(0, dash));
      const std::optional<std::int64_t> last = Number(span.substr(dash + 1));
      if (first && last && *first <= *last && (!stated || *last < *stated)) {
        start = *first;
        end = *last;
        total = stated.value_or(-1);
      }
    }
  }
  FUZZ_CHECK(answer.rangeStart == start && answer.rangeEnd == end && answer.rangeTotal == total);

  FetchAnswer sized;
  ReadContentLength(length, sized);
  const std::optional<std::int64_t> stated = Number(length);
  FUZZ_CHECK(sized.length == stated.value_or(-1));
  FUZZ_CHECK(sized.lengthUnusable == (!stated && !length.empty()));

  if (const std::optional<std::int64_t> seconds = HttpDateSeconds(date)) {
    // Written again in the same form, it reads as the same moment.
    FUZZ_CHECK(HttpDateSeconds(HttpDate(*seconds)) == seconds);
  }
  return 0;
}
