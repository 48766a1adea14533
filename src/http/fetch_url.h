// FetchUrlTo: one HTTP or HTTPS GET for the download workers: the redirects, credentials, time-outs
// and completeness of fetch_url.cpp over one platform client per request (fetch_hop.h: libcurl
// or WinINet). Any number of threads may fetch at the same time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "http/proxy_choice.h"
#include "textcore/text.h"

namespace qoravel {

// Why a fetch did not complete, in kinds a person can be told about.
enum class FetchFailure {
  kNone,
  kBadAddress,  // empty, unparsable, a control byte, or not http/https (a redirect included)
  kUnresolved,  // the host name is not known
  kRefused,     // nobody answers at that host and port
  kTimedOut,    // no connection, or no byte for a long time
  kCut,         // the connection ended before the whole body
  kStopped,     // the sink, the head callback or the stop check asked to stop
  kTooManyRedirects,
  kInsecureRedirect,  // an https address sent the download on to a plain http one
  kNotHttp,           // the server answered something that is no HTTP answer
  kOther,
};

// The head of the final answer, before its first body byte.
struct FetchAnswer {
  long status = 0;
  std::int64_t length = -1;      // Content-Length of this answer's body, -1 when not stated
  bool lengthUnusable = false;   // a Content-Length was sent that is no number we can hold
  std::int64_t rangeStart = -1;  // first byte of a 206's Content-Range, -1 without one
  std::int64_t rangeEnd = -1;    // its last byte, -1 without one
  std::int64_t rangeTotal = -1;  // the whole length a Content-Range states, -1 when "*"
  Text etag;                     // validators of the content, as sent, empty when absent
  Text lastModified;
  Text date;        // when the answer was made (its Date header), empty when absent
  Text retryAfter;  // its Retry-After value as sent, empty when absent
};

struct FetchResult {
  bool complete = false;   // the whole body arrived: no failure, no fewer bytes than stated
  long status = 0;         // HTTP status of the final answer; 0 when none arrived
  std::int64_t bytes = 0;  // body bytes handed to the sink
  FetchFailure failure = FetchFailure::kNone;  // why it is not complete
};

// Receives the body piece by piece; returning false stops the fetch (it is then not complete).
using FetchSink = std::function<bool(const char* data, std::size_t size)>;
// Bytes received so far and the stated total, -1 while no total is known. Called often.
using FetchProgress = std::function<void(std::int64_t received, std::int64_t total)>;

// What a fetch may add to the plain GET.
struct FetchOptions {
  FetchProgress progress{};
  // Asks for the body from this byte on ("Range: bytes=N-") when above 0, and only while the
  // content is still the one of this validator ("If-Range") when one is given.
  std::int64_t rangeStart = 0;
  Text ifRange{};
  // Sees the final answer's head before its body reaches the sink; false stops the fetch.
  std::function<bool(const FetchAnswer&)> onAnswer{};
  // Asked now and then, also while no byte arrives; true stops the fetch.
  std::function<bool()> stopRequested{};
  // No byte for this long (no answer, or a body that stopped moving): the fetch is given up.
  std::chrono::milliseconds stallLimit{60'000};
  // The proxy to go through: nothing for the system's own; an empty name for none. A loopback
  // host is always reached directly.
  std::optional<RequestProxy> proxy{};
};

// GET over HTTP/1.0 with the program's user agent and "Accept: */*": the fragment dropped; the
// address's user and password sent as Basic credentials to its own origin only; up to 20
// redirects followed (301, 302, 303, 307, 308; relative Location values too), never from https
// to http; https certificates verified; the system's proxy settings honoured; nothing cached.
// Complete only when the body arrived whole (its stated length, or its end as the client reads
// it). Only http and https addresses are fetched; an empty or unusable one (a control byte
// included) gives an incomplete result at once.
[[nodiscard]] FetchResult FetchUrlTo(const Text& address, const FetchSink& sink,
                                     const FetchOptions& options);
[[nodiscard]] inline FetchResult FetchUrlTo(const Text& address, const FetchSink& sink,
                                            const FetchProgress& progress = {}) {
  return FetchUrlTo(address, sink, FetchOptions{.progress = progress});
}


}  // namespace qoravel
