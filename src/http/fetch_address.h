// The address of a download and of each redirect it follows, read once for both platforms'
// fetches: its parts, the origin its credentials belong to, and a Location resolved against it.
// Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qoravel {

struct FetchAddress {
  bool secure = false;  // https
  std::string host;     // as written ("[::1]" keeps its brackets), lower case
  int port = 0;         // the scheme's default when the address names none
  std::string target;   // path and query as sent, "/" at least
  std::string user;     // user information, its escapes decoded; empty when none
  std::string password;

  // "scheme://host:port": what credentials and a caller's own header lines are tied to.
  std::string Origin() const;
  // The address without user information or fragment, the port always named.
  std::string Url() const;
};

// An escaped UTF-8 http or https address (EscapeAddress), fragment dropped; nothing for another
// scheme, no host, a port that is no number from 1 to 65535, or any control byte (CR and LF
// would split the request).
[[nodiscard]] std::optional<FetchAddress> ParseFetchAddress(std::string_view url);

// Where a Location value sends a request made to base: an absolute address, one that starts with
// "//" (same scheme), "/" (same origin), "?" (same path) or a path relative to base's own;
// nothing when the result is no address ParseFetchAddress takes. The user information of base
// is never carried over.
[[nodiscard]] std::optional<FetchAddress> ResolveLocation(const FetchAddress& base,
                                                          std::string_view location);

}  // namespace qoravel
