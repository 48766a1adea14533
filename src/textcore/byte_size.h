// Byte counts as people read them, in binary units. Safe on any thread.
#pragma once

#include <cstdint>
#include <string>

namespace qoravel {

// "512 B", "4.9 KiB", "200.0 MiB", "1.50 GiB": the unit is the largest power of 1024 that the
// count reaches. ASCII only, so the same bytes in code page 936 and UTF-8.
std::string ByteSizeText(std::int64_t bytes);

}  // namespace qoravel
