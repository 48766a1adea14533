// The proxy the system names for plain http addresses, read the way each platform's download
// client reads it: the environment on Linux (as libcurl does), the user's configured proxy on
// Windows (as WinINet's pre-configured access does). Any thread.
#pragma once

#include <string>

namespace qoravel {

struct SystemProxy {
  std::string value;   // as the system gives it: "[scheme://][user:password@]host[:port][/]"
  std::string bypass;  // hosts that go direct, separated by "," or ";"
  std::string source;  // where it came from, for the program's own lines ("http_proxy")
};

// Empty value when the system names no proxy for http.
[[nodiscard]] SystemProxy ReadSystemProxy();

}  // namespace qoravel
