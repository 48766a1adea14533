// The value of a Basic "Authorization" or "Proxy-Authorization" line, built the same way for
// requests and downloads on both platforms. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace qoravel {

// "Basic " and the Base64 of "user:password", as given (UTF-8 where it is not ASCII).
[[nodiscard]] std::string BasicCredentials(std::string_view user, std::string_view password);

}  // namespace qoravel
