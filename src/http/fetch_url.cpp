#include "http/fetch_url.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "http/basic_credentials.h"
#include "http/fetch_address.h"
#include "http/fetch_hop.h"
#include "http/redirect_policy.h"
#include "textcore/codepage.h"
#include "textcore/url_encode.h"

namespace qoravel {
namespace {

using Clock = std::chrono::steady_clock;

// Redirects one download follows; a loop of them ends here.
constexpr int kMaxRedirects = 20;

// The request's header lines: any type; the address's credentials, at once (as the address asks
// for them), only to the origin they came with; the range with its validator when resuming.
std::string HeaderLines(const FetchAddress& address, const FetchAddress& asked,
                        const FetchOptions& options) {
  std::string lines = "Accept: */*\r\n";
  if (address.Origin() == asked.Origin() && (!asked.user.empty() || !asked.password.empty())) {
    lines += "Authorization: " + BasicCredentials(asked.user, asked.password) + "\r\n";
  }
  if (options.rangeStart > 0) {
    lines += "Range: bytes=" + std::to_string(options.rangeStart) + "-\r\n";
    if (!options.ifRange.empty()) lines += "If-Range: " + GbkToUtf8(options.ifRange) + "\r\n";
  }
  return lines;
}

// One download: the hops of its redirects, then the body of the final answer.
class Fetch {
 public:
  Fetch(const FetchSink& sink, const FetchOptions& options) : sink_(sink), options_(options) {}

  FetchResult Run(FetchAddress address) {
    const FetchAddress asked = address;
    for (int hop = 0;; ++hop) {
      location_.reset();
      Touch();
      const FetchFailure failure =
          FetchHop(address, HeaderLines(address, asked, options_), Handlers(), ProxyFor(address));
      if (!location_) return Finish(failure);
      if (hop == kMaxRedirects) return Failed(FetchFailure::kTooManyRedirects);
      const std::optional<FetchAddress> next = ResolveLocation(address, *location_);
      if (!next) return Failed(FetchFailure::kBadAddress);
      // The request engine's rule too: a secure address never hands over to a plain one.
      if (!MayFollowRedirect(address.Url(), next->Url())) {
        return Failed(FetchFailure::kInsecureRedirect);
      }
      address = *next;
    }
  }

 private:
  HopHandlers Handlers() {
    return {
        .activity = [this] { Touch(); },
        .head = [this](const FetchAnswer& answer,
                       const std::string& location) { return TakeHead(answer, location); },
        .body = [this](const char* data, std::size_t size) { return TakeBody(data, size); },
        .stop = [this] { return ShouldStop(); },
    };
  }

  // The caller's proxy, the same rule as searches: none for a loopback host.
  std::optional<HopProxy> ProxyFor(const FetchAddress& address) const {
    if (!options_.proxy) return std::nullopt;
    const RequestProxy& proxy = *options_.proxy;
    if (proxy.proxy.empty() || BypassesProxy(address.host, "")) return HopProxy{};
    return HopProxy{GbkToUtf8(proxy.proxy), GbkToUtf8(proxy.user), GbkToUtf8(proxy.password)};
  }

  void Touch() { lastActivity_ = Clock::now().time_since_epoch().count(); }

  bool TakeHead(const FetchAnswer& answer, const std::string& location) {
    Touch();
    if (IsRedirectStatus(answer.status) && !location.empty()) {
      location_ = location;
      return false;
    }
    result_.status = answer.status;
    length_ = answer.length;
    if (options_.onAnswer && !options_.onAnswer(answer)) {
      refused_ = true;
      return false;
    }
    return true;
  }

  bool TakeBody(const char* data, std::size_t size) {
    Touch();
    if (!sink_(data, size)) {
      refused_ = true;
      return false;
    }
    result_.bytes += static_cast<std::int64_t>(size);
    if (options_.progress) options_.progress(result_.bytes, length_);
    return true;
  }

  // The caller's stop, or no byte for the stall bound: the server holds the download up.
  bool ShouldStop() {
    if (options_.stopRequested && options_.stopRequested()) {
      refused_ = true;
      return true;
    }
    const Clock::duration silent =
        Clock::now().time_since_epoch() - Clock::duration(lastActivity_.load());
    if (silent > options_.stallLimit) {
      timedOut_ = true;
      return true;
    }
    return false;
  }

  FetchResult Finish(FetchFailure failure) {
    if (timedOut_) return Failed(FetchFailure::kTimedOut);
    if (refused_) return Failed(FetchFailure::kStopped);
    if (failure == FetchFailure::kNone && length_ >= 0 && result_.bytes < length_) {
      failure = FetchFailure::kCut;  // fewer bytes than the answer stated
    }
    result_.failure = failure;
    result_.complete = failure == FetchFailure::kNone;
    return result_;
  }

  FetchResult Failed(FetchFailure failure) {
    result_.failure = failure;
    result_.complete = false;
    return result_;
  }

  const FetchSink& sink_;
  const FetchOptions& options_;
  FetchResult result_;
  std::int64_t length_ = -1;
  std::optional<std::string> location_;  // of the hop that redirected
  std::atomic<Clock::rep> lastActivity_{0};
  // Set on the thread of a WinINet exchange or on the fetching thread.
  std::atomic<bool> refused_ = false;   // the caller's sink, answer check or stop ended the fetch
  std::atomic<bool> timedOut_ = false;  // nothing arrived for the stall bound
};

}  // namespace

FetchResult FetchUrlTo(const Text& address, const FetchSink& sink, const FetchOptions& options) {
  const std::optional<FetchAddress> parsed = ParseFetchAddress(EscapeAddress(GbkToUtf8(address)));
  if (!parsed) return FetchResult{.failure = FetchFailure::kBadAddress};
  return Fetch(sink, options).Run(*parsed);
}

}  // namespace qoravel
