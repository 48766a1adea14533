#include "http/fetch_answer.h"

#include <charconv>

namespace qoravel {

std::int64_t HeaderNumber(std::string_view digits) {
  std::int64_t value = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value >= 0 ? value : -1;
}

void ReadContentRange(std::string_view value, FetchAnswer& answer) {
  constexpr std::string_view kUnit = "bytes ";
  if (value.substr(0, kUnit.size()) != kUnit) return;
  value.remove_prefix(kUnit.size());
  const std::size_t dash = value.find('-');
  const std::size_t slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return;
  answer.rangeStart = HeaderNumber(value.substr(0, dash));
  answer.rangeTotal = HeaderNumber(value.substr(slash + 1));
}

// The whole body of any answer, on whichever fetch the platform has.
ByteBuffer FetchUrl(const Text& address) {
  ByteBuffer body;
  FetchSink collect = [&body](const char* data, std::size_t size) {
    body.insert(body.end(), data, data + size);
    return true;
  };
  (void)FetchUrlTo(address, collect);
  return body;
}

}  // namespace qoravel
