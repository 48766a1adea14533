// Reading the parts of a download's answer that both platforms' fetches read the same way.
// Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "http/fetch_url.h"

namespace qoravel {

// A header's decimal value; -1 for anything else (a sign, a blank, a number too large).
std::int64_t HeaderNumber(std::string_view digits);

// A Content-Length value into the answer's length; one that is no number we can hold (2^63 and
// more included) marks the length unusable instead of passing for "not stated".
void ReadContentLength(std::string_view value, FetchAnswer& answer);

// "bytes START-END/TOTAL" (TOTAL may be "*") into the answer's rangeStart, rangeEnd and
// rangeTotal, only when START <= END and END < TOTAL; "bytes */TOTAL" (the answer to a range
// past the end) gives rangeTotal alone. Anything else leaves them as they are.
void ReadContentRange(std::string_view value, FetchAnswer& answer);

// How many seconds the answer asks a client to wait before it tries again (its Retry-After:
// seconds, or a date counted from the answer's Date, else from now); nothing without one or for
// a value that is neither.
std::optional<std::int64_t> RetryAfterSeconds(const FetchAnswer& answer);

// An HTTP date in its one current form ("Sun, 06 Nov 1994 08:49:37 GMT") as seconds since
// 1970-01-01 UTC; nothing for any other text.
std::optional<std::int64_t> HttpDateSeconds(std::string_view text);

}  // namespace qoravel
