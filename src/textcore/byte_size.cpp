#include "textcore/byte_size.h"

#include <cstdio>

namespace qoravel {

std::string ByteSizeText(std::int64_t bytes) {
  constexpr double kKibi = 1024.0;
  const auto value = static_cast<double>(bytes);
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
  } else if (value < kKibi * kKibi) {
    std::snprintf(text, sizeof text, "%.1f KiB", value / kKibi);
  } else if (value < kKibi * kKibi * kKibi) {
    std::snprintf(text, sizeof text, "%.1f MiB", value / (kKibi * kKibi));
  } else {
    std::snprintf(text, sizeof text, "%.2f GiB", value / (kKibi * kKibi * kKibi));
  }
  return text;
}

}  // namespace qoravel
