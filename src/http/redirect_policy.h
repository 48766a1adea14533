// Which redirects HttpRequest and the download fetch follow, the same on both platforms. Keeps no
// state; callable on any thread.
#pragma once

#include <string_view>

namespace qoravel {

// The answers that send a request on to their Location.
[[nodiscard]] constexpr bool IsRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// True when a response at fromAddress may send the request on to toAddress: the target is an
// http or https address, and a secure address never hands over to a plain one.
[[nodiscard]] bool MayFollowRedirect(std::string_view fromAddress, std::string_view toAddress);

}  // namespace qoravel
