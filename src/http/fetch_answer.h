// Reading the parts of a download's answer that both platforms' fetches read the same way.
// Any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "http/fetch_url.h"

namespace qoravel {

// A header's decimal value; -1 for anything else (a sign, a blank, a number too large).
std::int64_t HeaderNumber(std::string_view digits);

// "bytes START-END/TOTAL" (TOTAL may be "*") into the answer's rangeStart and rangeTotal;
// anything else leaves them as they are.
void ReadContentRange(std::string_view value, FetchAnswer& answer);

}  // namespace qoravel
