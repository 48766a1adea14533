// One exchange of HttpRequest on WinHTTP, in synchronous mode, each step one platform call.
// WinHTTP's own redirects and cookie handling are off: the request follows redirects and carries
// cookies itself, the same way on both platforms.
#include <windows.h>
// After windows.h, which it builds on.
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "http/http_transport.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

// The body is held in memory: a longer one is cut off as a failed read, so that an answer that
// never ends cannot take all of the machine's memory.
constexpr std::size_t kMaxBodyBytes = 256u * 1024 * 1024;

// Owns one WinHTTP handle and closes it when it goes away.
class InternetHandle {
 public:
  InternetHandle() = default;
  ~InternetHandle() { Reset(nullptr); }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(HINTERNET handle) {
    if (handle_ != nullptr) WinHttpCloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HINTERNET handle_ = nullptr;
};

// The UTF-16 form of a UTF-8 text, as the platform functions take it.
std::wstring Wide(const std::string& utf8) {
  ByteBuffer units = MultiByteToUtf16(utf8);
  if (units.size() >= 2) units.resize(units.size() - 2);  // its terminator
  std::wstring wide(units.size() / 2, L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), units.data(), wide.size() * 2);
  return wide;
}

Text Narrow(const wchar_t* units, std::size_t count) {
  ByteBuffer bytes(count * 2);
  if (count > 0) std::memcpy(bytes.data(), units, bytes.size());
  return Utf16ToGbk(bytes);
}

bool SetFeature(HINTERNET request, DWORD option, DWORD value) {
  return WinHttpSetOption(request, option, &value, sizeof value) != FALSE;
}

}  // namespace

struct HttpTransport::State {
  // Closed in this order: request, connection, session.
  InternetHandle session;
  InternetHandle connection;
  InternetHandle request;
  bool secure = false;
  bool head = false;  // a HEAD request, whose answer has no body
  std::string headerBlock;
  std::string body;

  bool ReadBody();
  void ReserveStatedLength();
  void ReadHeaderBlock();
  bool BodyFellShort() const;
};

// The body in the pieces the platform says are available; false when a read fails or the body
// outgrows its bound (what came is kept).
bool HttpTransport::State::ReadBody() {
  ReserveStatedLength();
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.get(), &available) || available < 1) return true;
    if (available > kMaxBodyBytes - body.size()) return false;
    const std::size_t start = body.size();
    body.resize(start + available);
    DWORD read = 0;
    if (!WinHttpReadData(request.get(), body.data() + start, available, &read)) {
      body.resize(start);
      return false;
    }
    body.resize(start + read);
  }
}

// Room for the stated length, up to the bound, at once: a large body grown by doubling would hold
// the old buffer and the new one together at its last step.
void HttpTransport::State::ReserveStatedLength() {
  wchar_t length[32];
  DWORD size = sizeof length;
  if (head ||
      !WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_CONTENT_LENGTH,
                           WINHTTP_HEADER_NAME_BY_INDEX, length, &size, WINHTTP_NO_HEADER_INDEX)) {
    return;
  }
  wchar_t* end = nullptr;
  const unsigned long long stated = std::wcstoull(length, &end, 10);
  if (end == length) return;
  try {
    body.reserve(static_cast<std::size_t>(std::min<unsigned long long>(stated, kMaxBodyBytes)));
  } catch (const std::bad_alloc&) {
    // The body then grows as it comes, up to what memory allows.
  }
}

// The final response's raw header block, CR LF line ends, back in code page 936.
void HttpTransport::State::ReadHeaderBlock() {
  DWORD size = 0;
  (void)WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF,
                            WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                            WINHTTP_NO_HEADER_INDEX);
  std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
  DWORD index = 0;
  size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF,
                           WINHTTP_HEADER_NAME_BY_INDEX, buffer.data(), &size, &index)) {
    return;
  }
  headerBlock = Narrow(buffer.data(), size / sizeof(wchar_t));
}

// Fewer body bytes than the answer stated: the platform ends such a body as if it were whole.
bool HttpTransport::State::BodyFellShort() const {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (head ||
      !WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status == 204 || status == 304) {
    return false;
  }
  wchar_t length[32];
  size = sizeof length;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_CONTENT_LENGTH,
                           WINHTTP_HEADER_NAME_BY_INDEX, length, &size, WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  wchar_t* end = nullptr;
  const unsigned long long stated = std::wcstoull(length, &end, 10);
  return end != length && body.size() < stated;
}

bool HttpTransport::PlatformAvailable() { return WinHttpCheckPlatform() != FALSE; }

HttpTransport::HttpTransport() : state_(std::make_unique<State>()) {}

HttpTransport::~HttpTransport() = default;

bool HttpTransport::OpenSession(const std::string& proxy) {
  // The proxy serves the one address of this exchange, plain or secure (a secure one tunnels
  // through it); no user agent of the session's own, the header lines carry it.
  const std::wstring name = Wide(proxy);
  state_->session.Reset(WinHttpOpen(
      nullptr, proxy.empty() ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY,
      proxy.empty() ? WINHTTP_NO_PROXY_NAME : name.c_str(), WINHTTP_NO_PROXY_BYPASS, 0));
  return static_cast<bool>(state_->session);
}

bool HttpTransport::Connect(const std::string& host, int port, bool secure) {
  state_->secure = secure;
  if (host.empty() || port < 0 || port > 65535) return false;  // nothing to connect to
  state_->connection.Reset(WinHttpConnect(state_->session.get(), Wide(host).c_str(),
                                          static_cast<INTERNET_PORT>(port), 0));
  return static_cast<bool>(state_->connection);
}

bool HttpTransport::OpenRequest(const std::string& verb, const std::string& target) {
  state_->head = verb == "HEAD";
  // The target comes escaped: WinHTTP sends it as it is.
  const DWORD flags = (state_->secure ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE |
                      WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  state_->request.Reset(WinHttpOpenRequest(state_->connection.get(), Wide(verb).c_str(),
                                           Wide(target).c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  return static_cast<bool>(state_->request);
}

bool HttpTransport::SetTimeouts(int seconds) {
  const long long milliseconds = static_cast<long long>(seconds) * 1000;
  if (milliseconds > INT_MAX) return false;
  const int t = static_cast<int>(milliseconds);
  // The wait for the response head is a receive too: bounded the same (Wine waits forever
  // otherwise).
  DWORD headWait = static_cast<DWORD>(t);
  return WinHttpSetTimeouts(state_->request.get(), t, t, t, t) != FALSE &&
         WinHttpSetOption(state_->request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headWait,
                          sizeof headWait) != FALSE;
}

bool HttpTransport::SetProxyCredentials(const std::string& user, const std::string& password) {
  return WinHttpSetCredentials(state_->request.get(), WINHTTP_AUTH_TARGET_PROXY,
                               WINHTTP_AUTH_SCHEME_BASIC, Wide(user).c_str(),
                               Wide(password).c_str(), nullptr) != FALSE;
}

bool HttpTransport::DisableCookies() {
  return SetFeature(state_->request.get(), WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES);
}

bool HttpTransport::DisableRedirects() {
  return SetFeature(state_->request.get(), WINHTTP_OPTION_DISABLE_FEATURE,
                    WINHTTP_DISABLE_REDIRECTS);
}

bool HttpTransport::AddRequestHeaders(const std::vector<std::string>& lines) {
  std::string block;
  for (const std::string& line : lines) block.append(line).append("\r\n");
  const std::wstring wide = Wide(block);
  return block.empty() || WinHttpAddRequestHeaders(
                              state_->request.get(), wide.c_str(), static_cast<DWORD>(wide.size()),
                              WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE) != FALSE;
}

HttpTransport::Outcome HttpTransport::Send(std::string_view body) {
  State& state = *state_;
  const auto length = static_cast<DWORD>(body.size());
  void* data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
  if (!WinHttpSendRequest(state.request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length,
                          length, 0)) {
    return Outcome::kSendFailed;
  }
  if (!WinHttpReceiveResponse(state.request.get(), nullptr)) return Outcome::kNoResponse;
  const bool whole = state.ReadBody() && !state.BodyFellShort();
  state.ReadHeaderBlock();
  return whole ? Outcome::kComplete : Outcome::kReadFailed;
}

std::string HttpTransport::TakeHeaderBlock() { return std::move(state_->headerBlock); }

std::string HttpTransport::TakeBody() { return std::move(state_->body); }

}  // namespace qoravel
