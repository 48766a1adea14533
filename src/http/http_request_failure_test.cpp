// Every failure text of HttpRequest, each produced at its step by a real failing condition, and
// what each ending writes and leaves alone.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "http/http_request.h"
#include "testing/raw_http_server.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

// Shared by every case that overruns a length limit: appended to the address it gives 701, as the
// proxy 702, and as a server user or proxy password 707.
const std::string kOversized(8'000'001, 'x');  // longer than libcurl takes for any one text

// Each path's behaviour is picked by the exact request line "GET <path> HTTP/1.1", so a query
// string or another method misses every branch and gets the plain 200 "ok" answer at the end.
ScriptedReply Answer(const RecordedRequest& request) {
  const std::string line = request.RequestLine();
  auto is = [&line](const char* path) { return line == "GET " + std::string(path) + " HTTP/1.1"; };
  using Then = ScriptedReply::Then;
  // With no bytes sent, /stall and /close give the cases "no answer within the time-out" and
  // "closed before the status line", both expected as 712.
  if (is("/stall")) return {"", nullptr, Then::kStall};
  if (is("/close")) return {"", nullptr, Then::kClose};
  // "HELLO" is not a status line, so the client cannot read a response at all and the request ends
  // as 712.
  if (is("/garbage")) return {"HELLO\r\n\r\n"};
  // Points at itself, so the redirect chain never ends and the redirect limit is passed, which the
  // cases expect as 712.
  if (is("/loop")) return {HttpReply("HTTP/1.1 302 Found", "Location: /loop\r\n", "")};
  // The first hop succeeds and only the second hangs, so the failure text comes from the redirect
  // target.
  if (is("/hop")) return {HttpReply("HTTP/1.1 302 Found", "Location: /stall\r\n", "")};
  // Repeats a 38-byte line until the head reaches 2 MiB, never sends the blank line that ends a
  // head, then stalls; the cases expect 712.
  if (is("/endless-head")) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    while (head.size() < 2 * 1024 * 1024) head += "X-Filler: 0123456789abcdef0123456789\r\n";
    return {head, nullptr, Then::kStall};
  }
  // Promises 10 body bytes but sends 5 before ending, so the body breaks off after the head has
  // been read whole.
  const std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n12345";
  if (is("/cut")) return {cut};
  if (is("/cut-stall")) return {cut, nullptr, Then::kStall};
  // The chunk size "a" is hexadecimal 10, but only 5 bytes follow and the chunk's closing CR LF
  // never comes.
  if (is("/cut-chunk")) {
    return {
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
        "a\r\n12345"};
  }
  return {HttpReply("HTTP/1.1 200 OK", "", "ok")};
}

// Each test gets its own server_ running Answer; only unanswered_.port() is used, for the case
// "connection never answered".
class HttpRequestFailureTest : public ::testing::Test {
 protected:
  RawHttpServer server_{Answer};
  testing::UnansweredPort unanswered_;
};

// Every output starts with a marker value, so a comparison shows whether HttpRequest wrote it;
// after a failure all but status must still hold their markers.
struct Outputs {
  Text cookies = "c", newCookies = "n", headers = "h", location = "l", status = "s";
  ByteBuffer raw = {7};
};

struct FailureCase {
  const char* what;
  std::function<std::string(HttpRequestOptions&)> prepare;  // sets options, returns the address
  Text failureText;
};

TEST_F(HttpRequestFailureTest, EachStepFailsWithItsTextAndEnding) {
  // The expected texts are built with _gbk, the code page 936 form in which HttpRequest writes
  // them into statusText.
  const Text k701 = "701 解析URL地址失败!"_gbk, k703 = "703 创建WinHttp连接失败!"_gbk,
             k707 = "707 设置代理凭证失败!"_gbk, k710 = "710 设置协议头失败!"_gbk,
             k711 = "711 发送请求失败!"_gbk, k712 = "712 服务器未响应!"_gbk;
  // Points a case at one of Answer's paths and sets a 1 s time-out, so the stalling cases end
  // quickly.
  auto at = [this](const std::string& path) {
    return [this, path](HttpRequestOptions& o) {
      o.timeoutSeconds = 1;
      return server_.Url(path);
    };
  };
  // For cases where the address alone fails; the options stay as the loop set them.
  auto address = [](const std::string& url) { return [url](HttpRequestOptions&) { return url; }; };
  const FailureCase cases[] = {
      {"empty address", address(""), k701},
      {"no scheme", address("127.0.0.1/x"), k701},
      {"not http", address("ftp://127.0.0.1/"), k701},
      {"blank in host", address("http://a b/"), k701},
      {"port out of range", address("http://h:99999/"), k701},
      {"address too long", address("http://h/" + kOversized), k701},
      {"proxy too long",
       [this](HttpRequestOptions& o) {
         // An oversized proxy fails at the session step (702), before any connection is attempted.
         o.proxy = kOversized;
         return server_.Url();
       },
       "702 创建WinHttp会话失败!"_gbk},
      {"no host", address("http://"), k701},
      {"no host before the query", address("http://?x=1"), k701},
      {"empty authority", address("http:///x"), k701},
      {"control byte in the address", address("http://127.0.0.1/a\r\nX: 1"), k701},
      {"blank in the port", address("http://127.0.0.1: 80/"), k701},
      {"time-out beyond the timer's range",
       [this](HttpRequestOptions& o) {
         // 2147484 s × 1000 = 2,147,484,000 ms, just above 2,147,483,647, the largest signed
         // 32-bit value.
         o.timeoutSeconds = 2147484;  // its milliseconds do not fit in 32 bits
         return server_.Url();
       },
       "705 设置超时时间失败!"_gbk},
      {"server user too long",
       [this](HttpRequestOptions& o) {
         // The password is set as well, because credentials are used only when both are given;
         // without it this case would not fail.
         o.serverUser = kOversized;
         o.serverPassword = "p";
         return server_.Url();
       },
       k707},
      {"proxy password too long",
       [this](HttpRequestOptions& o) {
         o.proxyUser = "u";
         o.proxyPassword = kOversized;
         return server_.Url();
       },
       k707},
      {"header line without a colon",
       [this](HttpRequestOptions& o) {
         // The first line is valid, yet the one bad line is enough to fail the request with 710.
         o.extraHeaders = "X-Good: 1\r\nno colon here";
         return server_.Url();
       },
       k710},
      {"blank in a header name",
       [this](HttpRequestOptions& o) {
         o.extraHeaders = "Bad Name: 1";
         return server_.Url();
       },
       k710},
      {"line break inside a header line",
       [this](HttpRequestOptions& o) {
         // A bare LF is not a line separator here, since lines are split on CR LF, so it stays
         // inside the value and is refused.
         o.extraHeaders = "X-Split: a\nInjected: b";
         return server_.Url();
       },
       k710},
      {"connection refused", address("http://127.0.0.1:" + std::to_string(testing::RefusedPort())),
       k711},
      {"connection never answered",
       [this](HttpRequestOptions& o) {
         o.timeoutSeconds = 1;
         return "http://127.0.0.1:" + std::to_string(unanswered_.port()) + "/";
       },
       k711},
      {"secure address at a plain server",
       [this](HttpRequestOptions& o) {
         // A TLS handshake against a server that speaks only plain HTTP fails during sending, so
         // the case expects 711.
         o.timeoutSeconds = 1;
         return "https://127.0.0.1:" + std::to_string(server_.port()) + "/";
       },
       k711},
      {"no answer within the time-out", at("/stall"), k712},
      {"closed before the status line", at("/close"), k712},
      {"not an HTTP answer", at("/garbage"), k712},
      {"endless redirects", at("/loop"), k712},
      {"a head without end", at("/endless-head"), k712},
      {"redirect target never answers", at("/hop"), k712},
  };
  for (const FailureCase& c : cases) {
    const Text& failureText = c.failureText;
    Outputs out;
    HttpRequestOptions options{.cookies = &out.cookies,
                               .newCookies = &out.newCookies,
                               .responseHeaders = &out.headers,
                               .location = &out.location,
                               .statusText = &out.status,
                               .rawBody = &out.raw};
    std::string url = c.prepare(options);
    // Every failing step returns empty text, whatever the step.
    EXPECT_EQ(HttpRequest(url, options), "") << c.what;
    EXPECT_EQ(out.status, failureText) << c.what;
    const Outputs untouched;
    // The cookies in/out parameter counts among the untouched outputs: a failed request leaves the
    // caller's cookies as they were.
    EXPECT_EQ(out.cookies, untouched.cookies) << c.what;
    EXPECT_EQ(out.newCookies, untouched.newCookies) << c.what;
    EXPECT_EQ(out.headers, untouched.headers) << c.what;
    EXPECT_EQ(out.location, untouched.location) << c.what;
    EXPECT_EQ(out.raw, untouched.raw) << c.what;
  }
}

// A body that breaks off after the head differs from the earlier failures: the bytes that arrived
// and the head are written out, and the status still says 713.
TEST_F(HttpRequestFailureTest, ABodyThatBreaksOffKeepsWhatCameAndSaysSo) {
  for (const char* path : {"/cut", "/cut-stall"}) {
    Text status, headers;
    ByteBuffer raw;
    Text page = HttpRequest(
        server_.Url(path),
        {.responseHeaders = &headers, .timeoutSeconds = 1, .statusText = &status, .rawBody = &raw});
    EXPECT_EQ(page, "12345") << path;
    EXPECT_EQ(raw, TextToBytes("12345")) << path;
    EXPECT_EQ(status, "713 读取数据失败!"_gbk) << path;
    // The header block is the whole head as received, its final blank line included.
    EXPECT_EQ(headers, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n");
  }
  // WinHTTP decodes chunks itself and ends a cut chunked body as it ends a whole one (README,
  // platform differences).
  Text status;
  EXPECT_EQ(HttpRequest(server_.Url("/cut-chunk"), {.timeoutSeconds = 1, .statusText = &status}),
            "12345");
  EXPECT_EQ(status, QORAVEL_WINDOWS ? "200 OK" : "713 读取数据失败!"_gbk);
}

// With every output pointer left null, a failure, a broken-off body and a success each still
// return their text.
TEST_F(HttpRequestFailureTest, OutputsNotAskedForAreNotNeeded) {
  EXPECT_EQ(HttpRequest(""), "");
  EXPECT_EQ(HttpRequest(server_.Url("/cut")), "12345");
  EXPECT_EQ(HttpRequest(server_.Url("/ok")), "ok");
}

}  // namespace
}  // namespace qoravel
