#include "http/http_request.h"

#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include "http/basic_credentials.h"
#include "http/cookies.h"
#include "http/fetch_address.h"
#include "http/fetch_head.h"
#include "http/http_transport.h"
#include "http/page_charset.h"
#include "http/redirect_policy.h"
#include "http/request_header_lines.h"
#include "http/response_headers.h"
#include "textcore/codepage.h"
#include "textcore/url_encode.h"

namespace qoravel {
namespace {

constexpr int kDefaultTimeoutSeconds = 30;
// Redirects one request follows; the next one ends it as unanswered.
constexpr int kMaxRedirects = 10;
// The longest address, proxy or credential a request takes (libcurl's own bound on any text it
// is given), so that an absurd one fails at its own step on both platforms.
constexpr std::size_t kMaxTextBytes = 8'000'000;

// The default request header lines, in the order they are added; a key found anywhere in the
// block (not only at a line start) keeps its line out.
struct DefaultHeader {
  const char* key;
  std::optional<int> start;
  bool ignoreCase;
  const char* line;
};
constexpr DefaultHeader kDefaultHeaders[] = {
    {"User-Agent: ", 1, true,
     "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"},
    {"Accept: ", 1, true, "Accept: text/html, application/xhtml+xml, */*\r\n"},
    {"Accept-Encoding: ", 1, true, "Accept-Encoding: gbk, GB2312\r\n"},
    {"Accept-Language: ", 1, true, "Accept-Language: zh-cn\r\n"},
    {"Content-Type:", std::nullopt, false, "Content-Type: application/x-www-form-urlencoded\r\n"},
    {"Cache-Control: ", std::nullopt, true, "Cache-Control: no-cache\r\n"},
};

Text VerbOf(int method) {
  switch (method) {
    case 1:
      return "POST";
    case 2:
      return "HEAD";
    case 3:
      return "PUT";
    default:
      return "GET";
  }
}

// Bytes an address may not hold raw, escaped in the target so that every client sends the same.
std::string EscapeUnsafe(std::string_view target) {
  std::string out;
  for (const char c : target) {
    if (std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos) {
      out.push_back(c);
      continue;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    out += {'%', kHex[byte >> 4], kHex[byte & 15]};
  }
  return out;
}

// The address of a request: escaped, its user information ignored (credentials are parameters of
// their own), and "/" alone when it names no path, its query dropped with it.
std::optional<FetchAddress> ParseRequestAddress(const Text& requestUrl) {
  const std::string escaped = EscapeAddress(GbkToUtf8(requestUrl));
  if (escaped.size() > kMaxTextBytes) return std::nullopt;
  std::optional<FetchAddress> address = ParseFetchAddress(escaped);
  if (!address) return std::nullopt;
  const std::size_t object = escaped.find_first_of("/?#", escaped.find("://") + 3);
  address->target = object == std::string::npos || escaped[object] != '/'
                        ? std::string("/")
                        : EscapeUnsafe(address->target);
  address->user.clear();
  address->password.clear();
  return address;
}

// Cookies set by redirect answers, by the host that set them, sent to that host alone.
class HopCookies {
 public:
  void Take(const std::string& host, std::string_view headerBlock) {
    Text fresh = SetCookieEntries(headerBlock);
    if (fresh.empty()) return;
    (void)MergeCookies(jar_[Find(host)].second, fresh);
  }
  // Merged into the Cookie line, or a line of their own at the end.
  void AddTo(const std::string& host, std::vector<HeaderLine>& lines) {
    const Text picked = jar_[Find(host)].second;
    if (picked.empty()) return;
    HeaderLine* line = FindHeaderLine(lines, "Cookie");
    if (line == nullptr) {
      lines.push_back({"Cookie", picked});
      return;
    }
    Text cookies = line->value, added = picked;
    line->value = MergeCookies(cookies, added);
  }

 private:
  std::size_t Find(const std::string& host) {
    for (std::size_t i = 0; i < jar_.size(); ++i) {
      if (jar_[i].first == host) return i;
    }
    jar_.push_back({host, Text()});
    return jar_.size() - 1;
  }
  std::vector<std::pair<std::string, Text>> jar_;
};

// One call's working state; nothing here is shared with any other call.
class RequestCall {
 public:
  RequestCall(const Text& requestUrl, const HttpRequestOptions& options)
      : requestUrl_(requestUrl), options_(options) {}
  Text Run();

 private:
  enum class Step {
    kPlatform,
    kAddress,
    kSession,
    kConnection,
    kRequest,
    kTimeouts,
    kCredentials,
    kCookies,
    kRedirects,
    kHeaders,
    kSend,
    kReceive
  };
  static const Text& FailureText(Step step);

  Text Fail(Step step);
  std::optional<Step> CheckOptions() const;
  std::optional<Step> Exchange(const FetchAddress& address);
  std::vector<std::string> LinesFor(const FetchAddress& address);
  bool FollowRedirect(FetchAddress& address);
  Text Respond(bool readFailed);

  const Text& requestUrl_;
  const HttpRequestOptions& options_;
  std::optional<HttpTransport> transport_;
  FetchAddress asked_;
  std::vector<HeaderLine> lines_;
  std::string verb_;
  std::string_view body_;
  HopCookies hopCookies_;
  int redirects_ = 0;
  HttpTransport::Outcome outcome_ = HttpTransport::Outcome::kSendFailed;
  std::string headerBlock_;  // of the last exchange
};

const Text& RequestCall::FailureText(Step step) {
  static const Text kTexts[] = {
      "700 当前系统不支持WinHttp服务!"_gbk,
      "701 解析URL地址失败!"_gbk,
      "702 创建WinHttp会话失败!"_gbk,
      "703 创建WinHttp连接失败!"_gbk,
      "704 创建WinHttp请求失败!"_gbk,
      "705 设置超时时间失败!"_gbk,
      "707 设置代理凭证失败!"_gbk,
      "708 禁止自动设置Cookies失败!"_gbk,
      "709 重定向设置失败!"_gbk,
      "710 设置协议头失败!"_gbk,
      "711 发送请求失败!"_gbk,
      "712 服务器未响应!"_gbk,
  };
  return kTexts[static_cast<int>(step)];
}

const Text& ReadFailureText() {
  static const Text kText = "713 读取数据失败!"_gbk;
  return kText;
}

Text BuildHeaderBlock(const Text& extraHeaders, const Text* cookies) {
  Text block = TextLength(extraHeaders) > 0 ? TextConcat(extraHeaders, "\r\n") : Text();
  for (const DefaultHeader& header : kDefaultHeaders) {
    if (TextFind(block, header.key, header.start, header.ignoreCase) == -1) block += header.line;
  }
  if (TextFind(block, "Cookie: ", std::nullopt, true) == -1 && cookies != nullptr &&
      TextLength(*cookies) > 0) {
    block = TextConcat(block, "Cookie: ", *cookies, "\r\n");
  }
  return block;
}

int TimeoutSeconds(const HttpRequestOptions& o) {
  return o.timeoutSeconds > 0 ? o.timeoutSeconds : kDefaultTimeoutSeconds;
}

bool BothGiven(const Text& user, const Text& password) {
  return TextLength(user) > 0 && TextLength(password) > 0;
}

Text RequestCall::Fail(Step step) {
  if (options_.statusText != nullptr) *options_.statusText = FailureText(step);
  return {};
}

// What no platform could take, refused the same way on both before anything is opened.
std::optional<RequestCall::Step> RequestCall::CheckOptions() const {
  const HttpRequestOptions& o = options_;
  if (o.proxy.size() > kMaxTextBytes) return Step::kSession;
  if (TimeoutSeconds(o) > INT_MAX / 1000) return Step::kTimeouts;  // beyond the timers' range
  for (const Text* text : {&o.serverUser, &o.serverPassword, &o.proxyUser, &o.proxyPassword}) {
    if (text->size() > kMaxTextBytes) return Step::kCredentials;
  }
  return std::nullopt;
}

Text RequestCall::Run() {
  const HttpRequestOptions& o = options_;
  if (!HttpTransport::PlatformAvailable()) return Fail(Step::kPlatform);
  std::optional<FetchAddress> address = ParseRequestAddress(requestUrl_);
  if (!address) return Fail(Step::kAddress);
  if (std::optional<Step> refused = CheckOptions()) return Fail(*refused);
  std::optional<std::vector<HeaderLine>> lines =
      ReadHeaderLines(GbkToUtf8(BuildHeaderBlock(o.extraHeaders, o.cookies)));
  if (!lines) return Fail(Step::kHeaders);
  asked_ = *address;
  lines_ = std::move(*lines);
  verb_ = VerbOf(o.method);
  body_ = o.postData;
  do {
    if (std::optional<Step> failed = Exchange(*address)) return Fail(*failed);
  } while (FollowRedirect(*address));
  if (outcome_ == HttpTransport::Outcome::kSendFailed) return Fail(Step::kSend);
  if (outcome_ == HttpTransport::Outcome::kNoResponse) return Fail(Step::kReceive);
  return Respond(outcome_ == HttpTransport::Outcome::kReadFailed);
}

// One exchange with the platform's client; the step that failed, if one did.
std::optional<RequestCall::Step> RequestCall::Exchange(const FetchAddress& address) {
  const HttpRequestOptions& o = options_;
  transport_.emplace();
  // A proxy given for a plain address serves plain addresses only: a redirect to a secure one
  // goes direct.
  const bool proxied = !o.proxy.empty() && (asked_.secure || !address.secure);
  if (!transport_->OpenSession(proxied ? GbkToUtf8(o.proxy) : std::string())) {
    return Step::kSession;
  }
  if (!transport_->Connect(address.host, address.port, address.secure)) return Step::kConnection;
  if (!transport_->OpenRequest(verb_, address.target)) return Step::kRequest;
  if (!transport_->SetTimeouts(TimeoutSeconds(o))) return Step::kTimeouts;
  if (proxied && BothGiven(o.proxyUser, o.proxyPassword) &&
      !transport_->SetProxyCredentials(GbkToUtf8(o.proxyUser), GbkToUtf8(o.proxyPassword))) {
    return Step::kCredentials;
  }
  if (!transport_->DisableCookies()) return Step::kCookies;
  if (!transport_->DisableRedirects()) return Step::kRedirects;
  if (!transport_->AddRequestHeaders(LinesFor(address))) return Step::kHeaders;
  outcome_ = transport_->Send(body_);
  headerBlock_ = transport_->TakeHeaderBlock();
  // No answer has a head that long, however the client read it.
  if (headerBlock_.size() > kMaxHeadBytes) outcome_ = HttpTransport::Outcome::kNoResponse;
  return std::nullopt;
}

// The lines for one exchange: the caller's cookies, credentials and Authorization line go only
// to the origin that was asked; cookies set on the way go to the host that set them.
std::vector<std::string> RequestCall::LinesFor(const FetchAddress& address) {
  const HttpRequestOptions& o = options_;
  const bool origin = address.Origin() == asked_.Origin();
  std::vector<HeaderLine> lines;
  if (origin && BothGiven(o.serverUser, o.serverPassword) &&
      FindHeaderLine(lines_, "Authorization") == nullptr) {
    lines.push_back(
        {"Authorization", BasicCredentials(GbkToUtf8(o.serverUser), GbkToUtf8(o.serverPassword))});
  }
  for (const HeaderLine& line : lines_) {
    if (origin || (!line.HasName("Cookie") && !line.HasName("Authorization"))) {
      lines.push_back(line);
    }
  }
  if (o.cookies != nullptr) hopCookies_.AddTo(address.host, lines);
  std::vector<std::string> out;
  for (const HeaderLine& line : lines) out.push_back(line.Line());
  return out;
}

// When the answer just read sends the request on: the next address, with the method the status
// asks for. An answer that cannot be followed (https to http, a Location that is no address) is
// itself the answer; the redirect after the last one allowed leaves the request unanswered.
bool RequestCall::FollowRedirect(FetchAddress& address) {
  if (options_.noRedirect || outcome_ != HttpTransport::Outcome::kComplete) return false;
  const FetchHead head = ReadHeadBlock(headerBlock_);
  std::optional<FetchAddress> next;
  if (IsRedirectStatus(head.answer().status) && !head.location().empty()) {
    next = ResolveLocation(address, EscapeAddress(head.location()));
  }
  if (!next || !MayFollowRedirect(address.Url(), next->Url())) return false;
  next->target = EscapeUnsafe(next->target);
  if (++redirects_ > kMaxRedirects) {
    outcome_ = HttpTransport::Outcome::kNoResponse;
    return false;
  }
  if (options_.cookies != nullptr) hopCookies_.Take(address.host, headerBlock_);
  const long status = head.answer().status;
  // 303 turns every method but HEAD into GET; 301 and 302 turn POST into GET, as browsers do.
  if ((status == 303 && verb_ != "HEAD") || ((status == 301 || status == 302) && verb_ == "POST")) {
    verb_ = "GET";
    body_ = {};
  }
  address = *next;
  return true;
}

// The response phase: header scan, body, charset.
Text RequestCall::Respond(bool readFailed) {
  const HttpRequestOptions& o = options_;
  std::string rawHeaders = std::move(headerBlock_);
  std::string body = transport_->TakeBody();

  Text statusScratch, headersScratch, cookiesScratch, locationScratch, noCookies;
  Text& statusText = o.statusText != nullptr ? *o.statusText : statusScratch;
  Text& newCookies = o.newCookies != nullptr ? *o.newCookies : cookiesScratch;
  ScanResponseHeaders(GbkToUtf16(Text(rawHeaders.c_str()), true), statusText,
                      o.responseHeaders != nullptr ? *o.responseHeaders : headersScratch,
                      newCookies, o.location != nullptr ? *o.location : locationScratch,
                      o.cookies != nullptr ? *o.cookies : noCookies, o.cookies != nullptr);
  // A body that broke off stays visible as such, whatever the status line said.
  if (readFailed) statusText = ReadFailureText();

  if (o.rawBody != nullptr) o.rawBody->assign(body.begin(), body.end());
  // The page text is the body up to its first NUL; without one it takes the body's storage.
  size_t nul = body.find('\0');
  Text page = nul == std::string::npos ? std::move(body) : body.substr(0, nul);
  std::string_view bodyView = nul == std::string::npos ? std::string_view(page) : body;
  ConvertPageCharset(page, bodyView);
  return page;
}

}  // namespace

Text HttpRequest(const Text& requestUrl, const HttpRequestOptions& options) {
  RequestCall call(requestUrl, options);
  return call.Run();
}

}  // namespace qoravel
