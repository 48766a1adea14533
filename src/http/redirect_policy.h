// Which redirects HttpRequest and the download fetch follow: the platform client's default
// policy. Keeps no state; callable on any thread.
#pragma once

#include <string_view>

namespace qoravel {

// True when a response at fromAddress may send the request on to toAddress: the target is an
// http or https address, and a secure address never hands over to a plain one.
[[nodiscard]] bool MayFollowRedirect(std::string_view fromAddress, std::string_view toAddress);

}  // namespace qoravel
