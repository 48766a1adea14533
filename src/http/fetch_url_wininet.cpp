// FetchUrlTo on WinINet: InternetOpenUrl, then the body through WinInetBodyReader; one session
// per fetch so that workers share nothing. Kept apart from the WinHTTP file: the two headers cannot
// meet in one translation unit.
#include <windows.h>
// After windows.h, which it builds on.
#include <wininet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "http/fetch_answer.h"
#include "http/fetch_url.h"
#include "http/wininet_body_reader.h"
#include "textcore/codepage.h"
#include "textcore/url_encode.h"

namespace qoravel {
namespace {

constexpr wchar_t kUserAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr DWORD kConnectTimeoutMilliseconds = 60'000;
// A download that brings no byte for a minute is given up, so that a silent server cannot hold
// a worker forever.
constexpr DWORD kStallMilliseconds = 60'000;
// How often a fetch waiting for the body asks whether to stop.
constexpr std::chrono::milliseconds kStopCheck{50};
// Straight from the server each time: nothing read from or written to the cache, no cookies of
// the user's browser, no dialog.
constexpr DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                             INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                             INTERNET_FLAG_NO_UI;

// Owns one WinINet handle and closes it when it goes away.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Hands the handle over to a new owner.
  HINTERNET release() { return std::exchange(handle_, nullptr); }

 private:
  HINTERNET handle_;
};

std::wstring Wide(std::string_view utf8) {
  const ByteBuffer units = GbkToUtf16(Utf8ToGbk(std::string(utf8)), /*dropTerminator=*/true);
  std::wstring wide(units.size() / 2, L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), units.data(), wide.size() * 2);
  return wide;
}

bool IsHttpAddress(std::string_view address) {
  const auto startsWith = [address](std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

// One header of the answer as text (ASCII in practice), or nothing when it is absent.
std::string QueryHeader(HINTERNET request, DWORD level) {
  wchar_t buffer[512];
  DWORD size = sizeof buffer;
  DWORD index = 0;
  if (!HttpQueryInfoW(request, level, buffer, &size, &index)) return {};
  std::string text;
  for (DWORD i = 0; i < size / sizeof(wchar_t); ++i) {
    text.push_back(buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?');
  }
  return text;
}

FetchAnswer AnswerOf(HINTERNET request) {
  FetchAnswer answer;
  DWORD status = 0;
  DWORD size = sizeof status;
  if (HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                     nullptr)) {
    answer.status = static_cast<long>(status);
  }
  ReadContentLength(QueryHeader(request, HTTP_QUERY_CONTENT_LENGTH), answer);
  ReadContentRange(QueryHeader(request, HTTP_QUERY_CONTENT_RANGE), answer);
  answer.etag = QueryHeader(request, HTTP_QUERY_ETAG);
  answer.lastModified = QueryHeader(request, HTTP_QUERY_LAST_MODIFIED);
  answer.date = QueryHeader(request, HTTP_QUERY_DATE);
  return answer;
}

FetchFailure FailureOf(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
    case ERROR_HTTP_REDIRECT_FAILED:
      return FetchFailure::kBadAddress;
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return FetchFailure::kUnresolved;
    case ERROR_INTERNET_CANNOT_CONNECT:
      return FetchFailure::kRefused;
    case ERROR_INTERNET_TIMEOUT:
      return FetchFailure::kTimedOut;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
      return FetchFailure::kCut;
    default:
      return FetchFailure::kOther;
  }
}

// The download request is HTTP/1.0 on both platforms; WinINet takes the version for the whole
// process only.
void SetHttpVersionOnce() {
  static const bool set = [] {
    HTTP_VERSION_INFO version{1, 0};
    return InternetSetOptionW(nullptr, INTERNET_OPTION_HTTP_VERSION, &version, sizeof version);
  }();
  (void)set;
}

std::string Base64(std::string_view bytes) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      out.push_back(j <= count ? kDigits[(group >> (18 - 6 * j)) & 0x3F] : '=');
    }
  }
  return out;
}

// "user:password" of an address's authority, escapes kept; empty when it names none.
std::string Credentials(std::string_view url) {
  const std::size_t start = url.find("://") + 3;
  const std::string_view authority = url.substr(start, url.find_first_of("/?#", start) - start);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return {};
  // Escaped bytes of the user or password go out as the bytes they stand for.
  std::string credentials;
  for (std::size_t i = 0; i < at; ++i) {
    unsigned value = 0;
    const char* digits = authority.data() + i + 1;
    if (authority[i] == '%' && i + 2 < at &&
        std::from_chars(digits, digits + 2, value, 16).ptr == digits + 2) {
      credentials.push_back(static_cast<char>(value));
      i += 2;
    } else {
      credentials.push_back(authority[i]);
    }
  }
  return credentials;
}

// The request header lines: any type, the address's credentials at once (WinINet would wait for
// a challenge), and the range with its validator when resuming.
std::wstring RequestHeaders(const std::string& url, const FetchOptions& options) {
  std::string lines = "Accept: */*\r\n";
  const std::string credentials = Credentials(url);
  if (!credentials.empty()) lines += "Authorization: Basic " + Base64(credentials) + "\r\n";
  if (options.rangeStart > 0) {
    lines += "Range: bytes=" + std::to_string(options.rangeStart) + "-\r\n";
    if (!options.ifRange.empty()) lines += "If-Range: " + GbkToUtf8(options.ifRange) + "\r\n";
  }
  return Wide(lines);
}

}  // namespace

FetchResult FetchUrlTo(const Text& address, const FetchSink& sink, const FetchOptions& options) {
  FetchResult result;
  result.failure = FetchFailure::kBadAddress;
  std::string url = EscapeAddress(GbkToUtf8(address));
  url = url.substr(0, url.find('#'));  // the fragment is the reader's, never sent
  if (url.empty() || !IsHttpAddress(url)) return result;
  result.failure = FetchFailure::kOther;

  SetHttpVersionOnce();
  InternetHandle session(
      InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return result;
  DWORD connectTimeout = kConnectTimeoutMilliseconds;
  DWORD stall = kStallMilliseconds;
  InternetSetOptionW(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connectTimeout,
                     sizeof connectTimeout);
  InternetSetOptionW(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &stall, sizeof stall);

  const std::wstring headers = RequestHeaders(url, options);
  InternetHandle request(InternetOpenUrlW(session.get(), Wide(url).c_str(), headers.c_str(),
                                          static_cast<DWORD>(headers.size()), kOpenFlags, 0));
  if (!request) {
    result.failure = FailureOf(GetLastError());
    return result;
  }
  const FetchAnswer answer = AnswerOf(request.get());
  result.status = answer.status;
  if (options.onAnswer && !options.onAnswer(answer)) {
    result.failure = FetchFailure::kStopped;
    return result;
  }

  std::function<void(std::int64_t)> progress;
  if (options.progress) {
    progress = [&options, length = answer.length](std::int64_t bytes) {
      options.progress(bytes, length);
    };
  }
  WinInetBodyReader body(session.release(), request.release(), sink, progress);
  WinInetBodyReader::End end;
  // Asked while the reader waits for the server too, so that a silent one holds up nothing.
  while (!(end = body.Wait(kStopCheck)).ended) {
    if (options.stopRequested && options.stopRequested()) {
      result.bytes = body.Leave().bytes;
      result.failure = FetchFailure::kStopped;
      return result;
    }
  }
  result.bytes = end.bytes;
  if (end.refused) {
    result.failure = FetchFailure::kStopped;
    return result;
  }
  if (end.error != 0) {
    const FetchFailure failure = FailureOf(end.error);
    result.failure = failure == FetchFailure::kOther ? FetchFailure::kCut : failure;
    return result;
  }
  // Fewer bytes than the answer stated: the connection ended early.
  const bool whole = answer.length < 0 || result.bytes >= answer.length;
  result.failure = whole ? FetchFailure::kNone : FetchFailure::kCut;
  result.complete = whole;
  return result;
}

}  // namespace qoravel
