// FetchHop on WinINet: InternetOpenA, InternetConnectA, HttpOpenRequestA for HTTP/1.0 without
// automatic redirects, HttpSendRequestA, then the body; one session per hop so that workers
// share nothing. The exchange runs on a thread of its own: a WinINet call waits as long as the
// server is silent (Wine enforces no time-out on reads), and the fetch must be able to leave at
// any moment. Kept apart from the WinHTTP file: the two headers cannot meet in one translation
// unit.
#include <windows.h>
// After windows.h, which it builds on.
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "http/fetch_head.h"
#include "http/fetch_hop.h"

namespace qoravel {
namespace {

// WinINet's own time-outs, where it keeps them.
constexpr DWORD kBackstopMilliseconds = 120'000;
// How often the fetching thread asks whether to stop while the exchange runs.
constexpr std::chrono::milliseconds kStopCheck{50};
// Body pieces of up to 100 KB per read and per handler call. A read returns once its buffer is
// full or the body has ended; asking only for what has arrived (InternetQueryDataAvailable)
// makes a whole download several times slower under Wine.
constexpr DWORD kReceiveBufferBytes = 102'400;
// Straight from the server each time: nothing read from or written to the cache, no cookies of
// the user's browser, no dialog, no credentials but the header lines' own, no redirect followed.
constexpr DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                             INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                             INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH |
                             INTERNET_FLAG_NO_AUTO_REDIRECT;

// What WinINet reports as the head of an answer that had no status line.
constexpr std::string_view kStandInHead = "HTTP/1.0 200 OK\r\n\r\n";

// Owns one WinINet handle and closes it when it goes away.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

FetchFailure FailureOf(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
      return FetchFailure::kBadAddress;
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return FetchFailure::kUnresolved;
    case ERROR_INTERNET_CANNOT_CONNECT:
      return FetchFailure::kRefused;
    case ERROR_INTERNET_TIMEOUT:
      return FetchFailure::kTimedOut;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
    // A server that closed before a whole head arrived.
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
      return FetchFailure::kCut;
    default:
      return FetchFailure::kOther;
  }
}

// "[::1]" as the connect call takes a literal address.
std::string HostName(const std::string& host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    return host.substr(1, host.size() - 2);
  }
  return host;
}

// The head as received, CR LF line ends; empty when the client holds none, nothing when it is
// longer than kMaxHeadBytes.
std::optional<std::string> RawHead(HINTERNET request) {
  std::string head(4096, '\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(head.size());
    if (HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, head.data(), &size, nullptr)) {
      head.resize(size);
      return head;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::string();
    if (size > kMaxHeadBytes) return std::nullopt;
    head.resize(size);
  }
}

// One exchange, shared by the fetching thread and the thread that runs it. The handlers are
// called under the lock, and only while the fetch has not left.
class Exchange {
 public:
  Exchange(FetchAddress address, std::string headerLines, const HopHandlers& handlers,
           std::optional<HopProxy> proxy)
      : address_(std::move(address)),
        headerLines_(std::move(headerLines)),
        handlers_(handlers),
        proxy_(std::move(proxy)) {}

  void Run() { End(RunExchange()); }

  // Waits up to `time`; the failure once the exchange ended, nothing before.
  std::optional<FetchFailure> Wait(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    ended_.wait_for(lock, time, [this] { return done_; });
    return done_ ? std::optional(failure_) : std::nullopt;
  }

  // From now on no handler is called; the exchange ends on its own.
  void Leave() {
    std::lock_guard lock(mutex_);
    left_ = true;
  }

 private:
  // The system's own proxy as Windows applies it, the one given, or none.
  HINTERNET OpenSession() const {
    if (!proxy_) {
      return InternetOpenA(kDownloadUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    }
    if (proxy_->name.empty()) {
      return InternetOpenA(kDownloadUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    }
    return InternetOpenA(kDownloadUserAgent, INTERNET_OPEN_TYPE_PROXY, proxy_->name.c_str(),
                         nullptr, 0);
  }

  FetchFailure RunExchange() {
    InternetHandle session(OpenSession());
    if (!session) return FetchFailure::kOther;
    // The fetch's own stall bound decides; these only let an exchange it left end on its own.
    DWORD backstop = kBackstopMilliseconds;
    for (const DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                               INTERNET_OPTION_SEND_TIMEOUT}) {
      InternetSetOptionA(session.get(), option, &backstop, sizeof backstop);
    }
    InternetHandle connection(InternetConnectA(session.get(), HostName(address_.host).c_str(),
                                               static_cast<INTERNET_PORT>(address_.port), nullptr,
                                               nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return FailureOf(GetLastError());
    if (proxy_ && !proxy_->user.empty()) {
      InternetSetOptionA(connection.get(), INTERNET_OPTION_PROXY_USERNAME,
                         const_cast<char*>(proxy_->user.c_str()),
                         static_cast<DWORD>(proxy_->user.size()));
      InternetSetOptionA(connection.get(), INTERNET_OPTION_PROXY_PASSWORD,
                         const_cast<char*>(proxy_->password.c_str()),
                         static_cast<DWORD>(proxy_->password.size()));
    }
    const DWORD flags = kOpenFlags | (address_.secure ? INTERNET_FLAG_SECURE : 0);
    InternetHandle request(HttpOpenRequestA(connection.get(), "GET", address_.target.c_str(),
                                            "HTTP/1.0", nullptr, nullptr, flags, 0));
    if (!request) return FailureOf(GetLastError());
    if (!HttpSendRequestA(request.get(), headerLines_.c_str(),
                          static_cast<DWORD>(headerLines_.size()), nullptr, 0)) {
      return FailureOf(GetLastError());
    }
    const std::optional<std::string> rawHead = RawHead(request.get());
    if (!rawHead) return FetchFailure::kNotHttp;
    const std::string& raw = *rawHead;
    const FetchHead head = ReadHeadBlock(raw);
    // Not even a line: the server closed without answering.
    if (raw.find_first_not_of("\r\n") == std::string::npos) return FetchFailure::kCut;
    if (raw == kStandInHead) return NoStatusLine(request.get());
    if (!head.IsHttp()) return FetchFailure::kNotHttp;
    std::optional<bool> wanted = Call([&] {
      handlers_.activity();
      return handlers_.head(head.answer(), head.location());
    });
    if (!wanted) return FetchFailure::kStopped;
    return *wanted ? ReadBody(request.get()) : FetchFailure::kNone;
  }

  // WinINet stands "HTTP/1.0 200 OK" and no header line in for an answer without a status line
  // (HTTP/0.9), which no server that means HTTP sends.
  static FetchFailure NoStatusLine(HINTERNET request) {
    char byte = 0;
    DWORD got = 0;
    const bool anything = InternetReadFile(request, &byte, 1, &got) && got > 0;
    return anything ? FetchFailure::kNotHttp : FetchFailure::kCut;
  }

  FetchFailure ReadBody(HINTERNET request) {
    std::string buffer(kReceiveBufferBytes, '\0');
    for (;;) {
      DWORD got = 0;
      if (!InternetReadFile(request, buffer.data(), kReceiveBufferBytes, &got)) {
        const FetchFailure failure = FailureOf(GetLastError());
        return failure == FetchFailure::kOther ? FetchFailure::kCut : failure;
      }
      if (got == 0) return FetchFailure::kNone;
      const std::optional<bool> taken = Call([&] { return handlers_.body(buffer.data(), got); });
      if (!taken || !*taken) return FetchFailure::kStopped;
    }
  }

  // Runs call under the lock; nothing when the fetch has left.
  template <typename Handler>
  std::optional<bool> Call(Handler call) {
    std::lock_guard lock(mutex_);
    if (left_) return std::nullopt;
    return call();
  }

  void End(FetchFailure failure) {
    std::lock_guard lock(mutex_);
    failure_ = failure;
    done_ = true;
    ended_.notify_all();
  }

  const FetchAddress address_;
  const std::string headerLines_;
  const HopHandlers& handlers_;  // used only while the fetch has not left
  const std::optional<HopProxy> proxy_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  bool left_ = false;
  FetchFailure failure_ = FetchFailure::kNone;
};

}  // namespace

FetchFailure FetchHop(const FetchAddress& address, const std::string& headerLines,
                      const HopHandlers& handlers, const std::optional<HopProxy>& proxy) {
  const auto exchange = std::make_shared<Exchange>(address, headerLines, handlers, proxy);
  std::thread runner([exchange] { exchange->Run(); });
  for (;;) {
    if (const std::optional<FetchFailure> failure = exchange->Wait(kStopCheck)) {
      runner.join();
      return *failure;
    }
    if (handlers.stop()) {
      // A silent server keeps the exchange's call waiting; it ends on its own, unheard.
      exchange->Leave();
      runner.detach();
      return FetchFailure::kStopped;
    }
  }
}

}  // namespace qoravel
