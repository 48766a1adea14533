// FetchHop: one GET of one address by the platform's HTTP client, following no redirect: the
// head, then the body piece by piece. fetch_hop_curl.cpp and fetch_hop_wininet.cpp hold the two
// versions; everything around a hop (redirects, credentials, time-outs, completeness, failure
// reasons) is fetch_url.cpp's, the same on both platforms. Called on the fetching thread; the
// WinINet version calls the handlers on a thread of its own, one at a time, never after it
// returned.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "http/fetch_address.h"
#include "http/fetch_url.h"

namespace qoravel {

struct HopHandlers {
  // Bytes arrived (head or body): the hop is not stalled.
  std::function<void()> activity;
  // The answer's head and its Location value (empty when none); false: the body is not wanted,
  // and the hop ends without it.
  std::function<bool(const FetchAnswer& answer, const std::string& location)> head;
  // One piece of the body; false ends the hop.
  FetchSink body;
  // Asked often, also while nothing arrives; true ends the hop at once.
  std::function<bool()> stop;
};

// The proxy of one hop: a name "host:port" (empty: none) and its credentials, in UTF-8.
struct HopProxy {
  std::string name;
  std::string user, password;
};

// Sends "GET target HTTP/1.0" to the address's host and port (TLS for https, certificates
// verified), the program's user agent and exactly the given header lines (each ending in CR
// LF), nothing cached, no cookies; through the proxy given, or without one the system's own
// (never for a loopback host). kNone when the answer ended as the client reads it (its body
// whole, or not wanted); kStopped when a handler asked to end.
[[nodiscard]] FetchFailure FetchHop(const FetchAddress& address, const std::string& headerLines,
                                    const HopHandlers& handlers,
                                    const std::optional<HopProxy>& proxy);

// The user agent of downloads, on both platforms.
inline constexpr char kDownloadUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

}  // namespace qoravel
