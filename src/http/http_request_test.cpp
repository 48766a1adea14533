// HttpRequest against loopback servers that record the exact request bytes.
#include "http/http_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>

#include "testing/raw_http_server.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

// The six lines HttpRequest adds to every request. Expected blocks are written as Host, then any
// credentials, these six lines, then Cookie or Content-Length.
const std::string kDefaultLines =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n"
    "Cache-Control: no-cache\r\n";

// A header block with the client's own lines in the places the other platform's client gives
// them: Host and the credentials first, Content-Length last. WinHTTP puts its own lines after
// the caller's and adds "Connection: Keep-Alive", which goes.
std::string InClientOrder(const std::string& block) {
  // On other platforms libcurl already sends lines in this order, so the block is compared
  // unchanged.
  if (!QORAVEL_WINDOWS) return block;
  std::vector<std::string> lines;
  // Splits into lines that keep their CR LF; a trailing piece without CR LF stays whole and moves
  // at to the end, which stops the loop.
  for (std::size_t at = 0; at < block.size();) {
    const std::size_t end = block.find("\r\n", at);
    lines.push_back(block.substr(at, end - at + 2));
    at = end == std::string::npos ? block.size() : end + 2;
  }
  const auto starts = [](const std::string& line, const char* name) {
    return line.rfind(name, 0) == 0;
  };
  std::string first, middle, last;
  // The outer loop runs over the names, so the result is always Host, Authorization,
  // Proxy-Authorization, whatever order WinHTTP used.
  for (const char* name : {"Host:", "Authorization:", "Proxy-Authorization:"}) {
    for (const std::string& line : lines) {
      if (starts(line, name)) first += line;
    }
  }
  // Content-Length moves to the end, the Host and credential lines already placed are skipped, and
  // WinHTTP's Keep-Alive line is dropped.
  for (const std::string& line : lines) {
    if (starts(line, "Content-Length:")) {
      last += line;
    } else if (!starts(line, "Host:") && !starts(line, "Authorization:") &&
               !starts(line, "Proxy-Authorization:") && line != "Connection: Keep-Alive\r\n") {
      middle += line;
    }
  }
  return first + middle + last;
}

// Keeps the request line as sent, reorders the headers, then restores the blank line that ends the
// head.
std::string InClientOrder(const RecordedRequest& request) {
  const std::string head = request.head;
  const std::size_t lineEnd = head.find("\r\n") + 2;
  return head.substr(0, lineEnd) + InClientOrder(request.HeaderBlock()) + "\r\n";
}

// Answers by request path; anything unknown gets a small 200 answer.
class Site {
 public:
  // replies_ is declared before server_, so it is built before the server can call Answer and look
  // up a path.
  Site(std::initializer_list<std::pair<const std::string, std::string>> replies = {})
      : replies_(replies),
        server_([this](const RecordedRequest& request) { return Answer(request); }) {}
  std::string Url(const std::string& path = "/") const { return server_.Url(path); }
  Text Proxy() const { return "127.0.0.1:" + std::to_string(server_.port()); }
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(server_.port()) + "\r\n"; }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  // Fails the test unless exactly one request arrived; if none came, it returns an empty
  // RecordedRequest so callers can still read fields.
  RecordedRequest OnlyRequest() const {
    std::vector<RecordedRequest> requests = server_.Requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? RecordedRequest() : requests.front();
  }

 private:
  // The key is the second word of the request line, so "GET /a?x=1 HTTP/1.1" looks up "/a?x=1",
  // query included, and a CONNECT looks up "host:port".
  ScriptedReply Answer(const RecordedRequest& request) {
    std::string line = request.RequestLine();
    std::string path = line.substr(line.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    auto found = replies_.find(path);
    return {found != replies_.end() ? found->second : HttpReply("HTTP/1.1 200 OK", "", "ok")};
  }

  std::map<std::string, std::string> replies_;
  RawHttpServer server_;
};

TEST(HttpRequestTest, SearchRequestSendsExactlyTheSixDefaultLines) {
  Site site;
  EXPECT_EQ(HttpRequest(site.Url("/music/search?k=1")), "ok");
  EXPECT_EQ(InClientOrder(site.OnlyRequest()),
            "GET /music/search?k=1 HTTP/1.1\r\n" + site.Host() + kDefaultLines + "\r\n");
}

TEST(HttpRequestTest, BuildsTheHeaderBlockAfterTheCallersLines) {
  struct Case {
    Text extraHeaders;
    std::optional<Text> cookies;
    std::string sent;  // the header lines after Host
  };
  // Removes the named default lines from the expected block; each name must be present in
  // kDefaultLines, or find returns npos.
  auto without = [](std::initializer_list<const char*> names) {
    std::string lines = kDefaultLines;
    for (const char* name : names) {
      size_t at = lines.find(std::string(name) + ": ");
      lines.erase(at, lines.find("\r\n", at) + 2 - at);
    }
    return lines;
  };
  // Among the cases shown, a default line is left out when its "Name: " appears anywhere in the
  // caller's text, even inside another line's value. A repeated name keeps its first spelling and
  // place but takes the last value: "x-a:  4" turns "X-A: 1" into "X-A: 4". An empty value removes
  // the line, and "Content-Type:x" goes out with a space. Supplied cookies are sent after the
  // defaults unless the caller's text has its own Cookie line, in any case.
  const Case cases[] = {
      {"user-agent: X", {}, "user-agent: X\r\n" + without({"User-Agent"})},
      // One line per name, "Name: value", the later value in the place of the first: the default
      // Content-Type line replaces the value of the caller's own, which the case-sensitive search
      // missed.
      {"content-type: text/plain",
       {},
       "content-type: application/x-www-form-urlencoded\r\n" + without({"Content-Type"})},
      {"X-A: 1\r\nX-A: 2", {}, "X-A: 2\r\n" + kDefaultLines},
      {"X-A: 1\r\nX-B: 3\r\nx-a:  4", {}, "X-A: 4\r\nX-B: 3\r\n" + kDefaultLines},
      {"X-A: 1\r\nX-B: 3\r\nX-A:", {}, "X-B: 3\r\n" + kDefaultLines},  // empty: removed
      {"Content-Type:x", {}, "Content-Type: x\r\n" + without({"Content-Type"})},
      {"X-Note: Accept: none", {}, "X-Note: Accept: none\r\n" + without({"Accept"})},
      {"X-A: 1\r\nX-B: 2", {}, "X-A: 1\r\nX-B: 2\r\n" + kDefaultLines},
      // Values go out as UTF-8 on both platforms.
      {"X-Name: 林沐川"_gbk, {}, "X-Name: 林沐川\r\n" + kDefaultLines},
      {"", Text("a=1"), kDefaultLines + "Cookie: a=1\r\n"},
      {"Cookie: b=2", Text("a=1"), "Cookie: b=2\r\n" + kDefaultLines},
      {"X-Id: cookie: 7", Text("a=1"), "X-Id: cookie: 7\r\n" + kDefaultLines},
      {"", Text(""), kDefaultLines},
  };
  // A fresh Site per case, so OnlyRequest sees only that case's request.
  for (const Case& c : cases) {
    Site site;
    // An absent optional passes a null pointer, which switches cookie handling off; Text("")
    // passes a pointer to empty text, which turns it on but sends no Cookie line.
    Text cookies = c.cookies.value_or("");
    HttpRequest(site.Url(),
                {.cookies = c.cookies ? &cookies : nullptr, .extraHeaders = c.extraHeaders});
    EXPECT_EQ(InClientOrder(site.OnlyRequest().HeaderBlock()), site.Host() + c.sent)
        << c.extraHeaders;
  }
}

// A line the caller gives with an empty value goes out empty; each client spells that its own
// way (README, platform differences).
TEST(HttpRequestTest, SendsALineWithAnEmptyValue) {
  Site site;
  HttpRequest(site.Url(), {.extraHeaders = "X-Empty:"});
  EXPECT_EQ(InClientOrder(site.OnlyRequest().HeaderBlock()),
            site.Host() + (QORAVEL_WINDOWS ? "X-Empty: \r\n" : "X-Empty:\r\n") + kDefaultLines);
}

TEST(HttpRequestTest, SendsTheMethodAndTheBodyUnchanged) {
  struct Case {
    int method;
    Text postData;
    std::string requestLine;
    std::string lengthLine;  // empty: no Content-Length line
  };
  const Text gbkBody = "k=歌&x=%20 +"_gbk;
  const Text bigBody(3 * 1024 * 1024, 'b');
  // Methods 7 and -1 fall back to GET. A body goes out with Content-Length whatever the method,
  // even GET and HEAD, and an empty POST body still sends "Content-Length: 0".
  const Case cases[] = {
      {0, "", "GET / HTTP/1.1", ""},
      {1, gbkBody, "POST / HTTP/1.1", "Content-Length: " + std::to_string(gbkBody.size())},
      {1, "", "POST / HTTP/1.1", "Content-Length: 0"},
      {2, "", "HEAD / HTTP/1.1", ""},
      {3, "put-body", "PUT / HTTP/1.1", "Content-Length: 8"},
      {7, "", "GET / HTTP/1.1", ""},
      {-1, "", "GET / HTTP/1.1", ""},
      {0, "get-body", "GET / HTTP/1.1", "Content-Length: 8"},
      {2, "head-body", "HEAD / HTTP/1.1", "Content-Length: 9"},
      // A large body goes at once: libcurl's own "Expect: 100-continue" stays out.
      {1, bigBody, "POST / HTTP/1.1", "Content-Length: " + std::to_string(bigBody.size())},
  };
  for (const Case& c : cases) {
    Site site;
    Text status;
    HttpRequest(site.Url(), {.method = c.method, .postData = c.postData, .statusText = &status});
    EXPECT_EQ(status, "200 OK");
    RecordedRequest request = site.OnlyRequest();
    EXPECT_EQ(request.RequestLine(), c.requestLine);
    std::string expected = site.Host() + kDefaultLines;
    if (!c.lengthLine.empty()) expected += c.lengthLine + "\r\n";
    EXPECT_EQ(InClientOrder(request.HeaderBlock()), expected) << c.method;
    // The body must arrive byte for byte, so the code page 936 bytes in gbkBody are not converted.
    EXPECT_TRUE(request.body == c.postData) << c.method;
  }
}

TEST(HttpRequestTest, AsksForSlashWhenTheAddressHasNoPath) {
  // An address with no path asks for "/"; a fragment is dropped, a dot segment such as "/a/../b"
  // is resolved, and percent escapes stay as given.
  const std::pair<std::string, std::string> cases[] = {
      {"", "/"},      {"?x=1", "/"},     {"/a/b?x=1", "/a/b?x=1"},     {"#top", "/"},
      {"/p#f", "/p"}, {"/a/../b", "/b"}, {"/%E6%AD%8C", "/%E6%AD%8C"},
  };
  for (const auto& [rest, object] : cases) {
    Site site;
    // Url("") is the server's address with no path, so each rest is appended directly after
    // host:port.
    HttpRequest(site.Url("") + rest);
    EXPECT_EQ(site.OnlyRequest().RequestLine(), "GET " + object + " HTTP/1.1") << rest;
  }
}

TEST(HttpRequestTest, FollowsRedirectsAndReportsTheFinalResponse) {
  const std::string finalBlock =
      "HTTP/1.1 200 OK\r\nSet-Cookie: b=3\r\nContent-Length: 4\r\nConnection: close\r\n\r\n";
  Site site({{"/start",
              HttpReply("HTTP/1.1 302 Found", "Location: /final\r\nSet-Cookie: s=1\r\n", "moved")},
             {"/final", finalBlock + "done"}});
  // location starts as a marker: the Location on the 302 is not written here, and the final
  // response has none.
  Text status, headers, location = "untouched", newCookies;
  Text page = HttpRequest(site.Url("/start"), {.newCookies = &newCookies,
                                               .responseHeaders = &headers,
                                               .location = &location,
                                               .statusText = &status});
  EXPECT_EQ(page, "done");
  EXPECT_EQ(status, "200 OK");
  // Only the final response's head is reported, not the 302's.
  EXPECT_EQ(headers, finalBlock);
  EXPECT_EQ(location, "untouched");
  // Only the final response's cookie is reported; s=1 from the 302 is not.
  EXPECT_EQ(newCookies, "b=3");
  std::vector<RecordedRequest> requests = site.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].RequestLine(), "GET /final HTTP/1.1");
  // Without cookies supplied, cookie handling is off: the cookie set on the way is not sent on.
  EXPECT_EQ(InClientOrder(requests[1].HeaderBlock()), site.Host() + kDefaultLines);
}

TEST(HttpRequestTest, CookiesSetOnTheWayGoOutOnTheNextHop) {
  struct Case {
    Text cookies;
    Text extraHeaders;
    std::string cookieLine;  // on the second request, after the default lines
  };
  // The caller's s=0 gives way to s=1 set on the redirect, which goes first, followed by the rest
  // of the caller's cookies.
  const Case cases[] = {
      {"", "", "Cookie: s=1\r\n"},
      // Merged into the caller's line, the new value first.
      {"a=1; s=0", "", "Cookie: s=1; a=1\r\n"},
  };
  for (const Case& c : cases) {
    Site site({{"/start", HttpReply("HTTP/1.1 302 Found",
                                    "Set-Cookie: s=1; Path=/\r\nLocation: /final\r\n", "moved")},
               {"/final", HttpReply("HTTP/1.1 200 OK", "", "done")}});
    // Even an empty supplied cookie text turns cookie handling on, so s=1 set on the first hop is
    // sent on the second.
    Text cookies = c.cookies;
    EXPECT_EQ(HttpRequest(site.Url("/start"), {.cookies = &cookies}), "done");
    std::vector<RecordedRequest> requests = site.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(InClientOrder(requests[1].HeaderBlock()), site.Host() + kDefaultLines + c.cookieLine)
        << c.cookies;
  }
  // A cookie stays with the host that set it: another host named for the same server gets none.
  Site target;
  const std::string elsewhere = "http://localhost:" + target.Proxy().substr(10) + "/final";
  Site site({{"/start", HttpReply("HTTP/1.1 302 Found",
                                  "Set-Cookie: s=1\r\nLocation: " + elsewhere + "\r\n", "")}});
  Text cookies;
  // The redirect target has no replies of its own, so it answers with the default "ok".
  EXPECT_EQ(HttpRequest(site.Url("/start"), {.cookies = &cookies}), "ok");
  EXPECT_EQ(target.OnlyRequest().RequestLine(), "GET /final HTTP/1.1");
  EXPECT_EQ(target.OnlyRequest().head.find("Cookie"), std::string::npos);
}

// The caller's credentials, Cookie and Authorization lines go to the origin that was asked
// only: a redirect to another port (another origin) gets none of them, one back home gets them.
TEST(HttpRequestTest, CredentialsAndCallersLinesStayWithTheAskedOrigin) {
  Site elsewhere;
  // Scheme-relative: the same scheme, another host and port.
  Site home({{"/start", HttpReply("HTTP/1.1 302 Found",
                                  "Location: " + elsewhere.Url("/away").substr(5) + "\r\n", "")},
             {"/again", HttpReply("HTTP/1.1 307 Temporary Redirect", "Location: /final\r\n", "")}});
  Text cookies = "c=1";
  HttpRequest(home.Url("/start"), {.cookies = &cookies,
                                   .extraHeaders = "Authorization: Bearer t\r\nX-Keep: 1",
                                   .serverUser = "user",
                                   .serverPassword = "pass"});
  // Neither the caller's Bearer line nor the Basic credentials nor the Cookie reach the other
  // port, but an ordinary caller line such as X-Keep does.
  const std::string away = elsewhere.OnlyRequest().head;
  EXPECT_EQ(away.find("Authorization"), std::string::npos);
  EXPECT_EQ(away.find("Cookie"), std::string::npos);
  EXPECT_NE(away.find("X-Keep: 1\r\n"), std::string::npos);
  EXPECT_NE(home.OnlyRequest().head.find("Authorization: Bearer t\r\n"), std::string::npos);

  // Server credentials at the origin, through a redirect that stays there.
  Site same({{"/start", HttpReply("HTTP/1.1 301 Moved", "Location: /final\r\n", "")}});
  // A redirect to a path on the same origin keeps the server credentials on the second request.
  HttpRequest(same.Url("/start"), {.serverUser = "user", .serverPassword = "pass"});
  ASSERT_EQ(same.Requests().size(), 2u);
  EXPECT_NE(same.Requests()[1].head.find("Authorization: Basic dXNlcjpwYXNz\r\n"),
            std::string::npos);
}

TEST(HttpRequestTest, RedirectsChangeTheMethodAsTheirStatusSays) {
  struct Case {
    int status;
    int method;
    std::string location;
    std::string nextLine;  // the second request line
    std::string nextBody;
  };
  // 301 and 302 turn a POST into a GET without a body, and 303 turns PUT into GET but keeps HEAD;
  // 307 and 308 resend method and body. A relative Location resolves against /dir/start:
  // "sibling?x=1" gives /dir/sibling?x=1, "../up" gives /up, "?q=2" gives /dir/start?q=2.
  const Case cases[] = {
      {301, 1, "/next", "GET /next HTTP/1.1", ""},
      {302, 1, "/next", "GET /next HTTP/1.1", ""},
      {303, 3, "/next", "GET /next HTTP/1.1", ""},
      {303, 2, "/next", "HEAD /next HTTP/1.1", ""},
      {307, 1, "/next", "POST /next HTTP/1.1", "k=v"},
      {308, 3, "/next", "PUT /next HTTP/1.1", "k=v"},
      {301, 0, "sibling?x=1", "GET /dir/sibling?x=1 HTTP/1.1", ""},
      {302, 0, "../up", "GET /up HTTP/1.1", ""},
      {302, 0, "?q=2", "GET /dir/start?q=2 HTTP/1.1", ""},
  };
  for (const Case& c : cases) {
    Site site({{"/dir/start", HttpReply("HTTP/1.1 " + std::to_string(c.status) + " Moved",
                                        "Location: " + c.location + "\r\n", "")}});
    Text status;
    // Only POST (1) and PUT (3) carry a body, so the 307 and 308 cases can check that it is sent
    // again.
    const Text body = c.method == 1 || c.method == 3 ? "k=v" : "";
    HttpRequest(site.Url("/dir/start"),
                {.method = c.method, .postData = body, .statusText = &status});
    EXPECT_EQ(status, "200 OK") << c.status << c.location;
    const std::vector<RecordedRequest> requests = site.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].RequestLine(), c.nextLine) << c.status << " " << c.method;
    EXPECT_EQ(requests[1].body, c.nextBody) << c.status << " " << c.method;
  }
}

// A status line without a reason phrase, and header values that are not ASCII (read as code
// page 936, as the whole block is). Wine's WinHTTP refuses the first and ends the block at the
// first byte above 0x7F (README, platform differences).
TEST(HttpRequestTest, ReadsPlainAndUnusualHeadLines) {
  Site site({{"/bare", "HTTP/1.1 200\r\nSet-Cookie: a=1\r\nContent-Length: 2\r\n\r\nok"},
             {"/wide", "HTTP/1.1 200 OK\r\nX-Name: " + "林"_gbk +
                           "\r\nSet-Cookie: b=2\r\nLocation: /x\r\nContent-Length: 2\r\n\r\nok"}});
  Text status, cookies, location;
  // Without a reason phrase, statusText is the bare code "200" where the status line is accepted.
  const Text bare = HttpRequest(site.Url("/bare"), {.newCookies = &cookies, .statusText = &status});
  EXPECT_EQ(bare, QORAVEL_WINDOWS ? "" : "ok");
  EXPECT_EQ(status, QORAVEL_WINDOWS ? "712 服务器未响应!"_gbk : Text("200"));
  EXPECT_EQ(cookies, QORAVEL_WINDOWS ? "" : "a=1");
  cookies.clear();
  // noRedirect keeps the Location "/x" from being followed, so it can be read back as an output.
  EXPECT_EQ(HttpRequest(site.Url("/wide"), {.newCookies = &cookies,
                                            .noRedirect = true,
                                            .location = &location,
                                            .statusText = &status}),
            "ok");
  EXPECT_EQ(status, "200 OK");
  EXPECT_EQ(cookies, QORAVEL_WINDOWS ? "" : "b=2");
  EXPECT_EQ(location, QORAVEL_WINDOWS ? "" : "/x");
}

TEST(HttpRequestTest, HeaderBlocksReachTheCallerWithCrLfEnds) {
  const std::string normalised =
      "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nSet-Cookie: z=9\r\nLocation: /lf\r\n\r\n";
  // A head ending its lines with bare LF, or mixing LF and CR LF, is still parsed, and it reaches
  // the caller rewritten with CR LF throughout.
  for (const std::string answer :
       {"HTTP/1.1 200 OK\nContent-Length: 2\nSet-Cookie: z=9\nLocation: /lf\n\nok",
        "HTTP/1.1 200 OK\r\nContent-Length: 2\nSet-Cookie: z=9\r\nLocation: /lf\n\r\nok"}) {
    Site site({{"/", answer}});
    Text status, headers, location, newCookies;
    EXPECT_EQ(HttpRequest(site.Url(), {.newCookies = &newCookies,
                                       .responseHeaders = &headers,
                                       .location = &location,
                                       .statusText = &status}),
              "ok");
    EXPECT_EQ(status, "200 OK");
    EXPECT_EQ(headers, normalised);
    EXPECT_EQ(location, "/lf");
    EXPECT_EQ(newCookies, "z=9");
  }
}

TEST(HttpRequestTest, EscapesBlanksAndNonAsciiBytesOfTheAddress) {
  // Blanks become %20, code page 936 bytes are converted to UTF-8 and then percent-escaped (歌
  // becomes %E6%AD%8C), and a fragment is dropped.
  const std::pair<Text, std::string> cases[] = {
      {"/a b", "/a%20b"},
      {"/p?q=a b", "/p?q=a%20b"},
      {"/歌?k=歌"_gbk, "/%E6%AD%8C?k=%E6%AD%8C"},
      // Escapes already there stay; what an address may not hold raw is escaped.
      {"/%e6%ad%8c?x=%20&y=\"<>{|}", "/%e6%ad%8c?x=%20&y=%22%3C%3E%7B%7C%7D"},
      {"/a b#frag ment", "/a%20b"},
  };
  for (const auto& [rest, object] : cases) {
    Site site;
    Text status;
    EXPECT_EQ(HttpRequest(site.Url("") + rest, {.statusText = &status}), "ok") << rest;
    EXPECT_EQ(status, "200 OK");
    EXPECT_EQ(site.OnlyRequest().RequestLine(), "GET " + object + " HTTP/1.1") << rest;
  }
}

// The time-out is the behaviour under test: a body that stops must end about t seconds after
// its last byte. The bound leaves 0.5 s for a loaded machine; the idle check itself wakes every
// 50 ms.
TEST(HttpRequestTest, ABodyThatStopsEndsSoonAfterTheTimeOut) {
  // Sends 7 of the 100 promised body bytes, then holds the connection without sending more.
  RawHttpServer server([](const RecordedRequest&) {
    return ScriptedReply{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1234567",
                         .then = ScriptedReply::Then::kStall};
  });
  for (const int seconds : {1, 3}) {
    Text status;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpRequest(server.Url(), {.timeoutSeconds = seconds, .statusText = &status}),
              "1234567");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status, "713 读取数据失败!"_gbk);
    EXPECT_GT(took.count(), seconds - 0.1);
    EXPECT_LT(took.count(), seconds + 0.5);
    // Records the measured time in the test's XML report and prints it, so slow machines can be
    // spotted.
    RecordProperty("idle_" + std::to_string(seconds) + "s_took_ms",
                   std::to_string(static_cast<int>(took.count() * 1000)));
    std::printf("time-out %d s: ended after %.3f s\n", seconds, took.count());
  }
}

// "No data moving for that long" counts bytes: a head that arrives a byte at a time, slower in
// all than the time-out but never silent for it, is read whole.
TEST(HttpRequestTest, AHeadThatDripsIsNotIdle) {
  // The whole answer is 40 bytes; sent 60 ms apart it takes about 2.4 s, longer than the 1 s
  // time-out, though no gap reaches 1 s.
  RawHttpServer server([](const RecordedRequest&) {
    return ScriptedReply{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                         .dripEvery = std::chrono::milliseconds(60)};
  });
  Text status;
  EXPECT_EQ(HttpRequest(server.Url(), {.timeoutSeconds = 1, .statusText = &status}), "ok");
  EXPECT_EQ(status, "200 OK");
}

TEST(HttpRequestTest, StopsAtTheRedirectWhenAsked) {
  Site site({{"/start", HttpReply("HTTP/1.1 302 Found", "Location: /final\r\n", "moved")}});
  Text status, location;
  // With noRedirect, the 302 itself is the result: its body, status and Location come back, and
  // only one request is made.
  Text page = HttpRequest(site.Url("/start"),
                          {.noRedirect = true, .location = &location, .statusText = &status});
  EXPECT_EQ(page, "moved");
  EXPECT_EQ(status, "302 Found");
  EXPECT_EQ(location, "/final");
  EXPECT_EQ(site.Requests().size(), 1u);
}

TEST(HttpRequestTest, MergesSuppliedCookiesWithTheNewOnes) {
  Site site(
      {{"/", HttpReply("HTTP/1.1 200 OK", "Set-Cookie: b=3; Path=/\r\nset-cookie: c=4\r\n", "")}});
  // The request carries the supplied cookies as given. Afterwards cookies lists the response's
  // cookies first, b=3 replacing b=2, followed by the caller's others, with Path dropped and a
  // lower-case "set-cookie" read as well; newCookies joins only the new ones with ";" and no
  // space.
  Text cookies = "a=1; b=2", newCookies;
  HttpRequest(site.Url(), {.cookies = &cookies, .newCookies = &newCookies});
  EXPECT_EQ(cookies, "b=3; c=4; a=1");
  EXPECT_EQ(newCookies, "b=3;c=4");
  EXPECT_EQ(InClientOrder(site.OnlyRequest().HeaderBlock()),
            site.Host() + kDefaultLines + "Cookie: a=1; b=2\r\n");
}

TEST(HttpRequestTest, DeliversEveryBodyByteButTheTextEndsAtANul) {
  // The body holds a NUL at index 2 and a byte above 0x7F, so the returned text stops at "ab"
  // while rawBody keeps all 6 bytes.
  const std::string body("ab\0cd\xFF", 6);
  Site site({{"/", HttpReply("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n", body)}});
  ByteBuffer raw;
  EXPECT_EQ(HttpRequest(site.Url(), {.rawBody = &raw}), "ab");
  EXPECT_EQ(raw, ByteBuffer(body.begin(), body.end()));  // not decoded, however it is labelled
}

TEST(HttpRequestTest, JoinsAChunkedBody) {
  Site site({{"/",
              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
              "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"}});
  EXPECT_EQ(HttpRequest(site.Url()), "abcde");
}

TEST(HttpRequestTest, EmptyAnswersGiveEmptyText) {
  Site site({{"/none", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"}});
  Text status;
  // rawBody starts non-empty, so its emptiness afterwards shows it was cleared, not merely left
  // alone.
  ByteBuffer raw = {1};
  EXPECT_EQ(HttpRequest(site.Url("/none"), {.statusText = &status, .rawBody = &raw}), "");
  EXPECT_EQ(status, "204 No Content");
  EXPECT_TRUE(raw.empty());

  raw = {1};
  // "/head" is an unknown path, so the site sends its default 200 "ok" answer, but a HEAD request
  // reads no body.
  EXPECT_EQ(HttpRequest(site.Url("/head"), {.method = 2, .statusText = &status, .rawBody = &raw}),
            "");
  EXPECT_EQ(status, "200 OK");
  EXPECT_TRUE(raw.empty());
}

TEST(HttpRequestTest, SendsServerCredentialsOnlyWhenBothArePresent) {
  // The Authorization line is expected only in the first case; a user or a password alone sends
  // none.
  const std::pair<Text, Text> cases[] = {{"user", "pass"}, {"user", ""}, {"", "pass"}};
  for (const auto& [user, password] : cases) {
    Site site;
    Text status;
    HttpRequest(site.Url(),
                {.serverUser = user, .serverPassword = password, .statusText = &status});
    EXPECT_EQ(status, "200 OK");
    std::string authorization =
        user.empty() || password.empty() ? "" : "Authorization: Basic dXNlcjpwYXNz\r\n";
    EXPECT_EQ(InClientOrder(site.OnlyRequest().HeaderBlock()),
              site.Host() + authorization + kDefaultLines);
  }
}

// Proxy credentials go once the proxy asks for them (407), on both platforms.
TEST(HttpRequestTest, GoesThroughTheProxyWithItsCredentials) {
  // Refuses with 407 until a request carries the expected Proxy-Authorization line, so the client
  // must ask twice.
  RawHttpServer proxy([](const RecordedRequest& request) {
    if (request.head.find("Proxy-Authorization: Basic cHU6cHA=\r\n") == std::string::npos) {
      return ScriptedReply{HttpReply("HTTP/1.1 407 Proxy Authentication Required",
                                     "Proxy-Authenticate: Basic realm=\"p\"\r\n", "")};
    }
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "via proxy")};
  });
  const Text address = "127.0.0.1:" + std::to_string(proxy.port());
  Text status;
  Text page = HttpRequest(
      "http://example.test/p?q=1",
      {.proxy = address, .proxyUser = "pu", .proxyPassword = "pp", .statusText = &status});
  EXPECT_EQ(page, "via proxy");
  EXPECT_EQ(status, "200 OK");
  const std::vector<RecordedRequest> requests = proxy.Requests();
  // The first request goes without proxy credentials; they are sent only after the 407.
  ASSERT_EQ(requests.size(), 2u);
  // WinHTTP names the port in a proxied request line (README, platform differences).
  EXPECT_EQ(requests[1].RequestLine(), QORAVEL_WINDOWS ? "GET http://example.test:80/p?q=1 HTTP/1.1"
                                                       : "GET http://example.test/p?q=1 HTTP/1.1");
  EXPECT_EQ(requests[0].head.find("Proxy-Authorization"), std::string::npos);
}

TEST(HttpRequestTest, TunnelsASecureAddressThroughTheProxy) {
  // Keyed by the CONNECT target, so the tunnel request gets a 403, the tunnel is never opened and
  // the request ends as 711.
  Site proxy({{"example.test:443", "HTTP/1.1 403 Forbidden\r\nConnection: close\r\n\r\n"}});
  Text status;
  HttpRequest("https://example.test/", {.proxy = proxy.Proxy(), .statusText = &status});
  EXPECT_EQ(proxy.OnlyRequest().RequestLine(), "CONNECT example.test:443 HTTP/1.1");
  EXPECT_EQ(status, "711 发送请求失败!"_gbk);
}

TEST(HttpRequestTest, DecodesAPageThatDeclaresUtf8) {
  const std::string body = "<meta charset=\"utf-8\">下载成功";
  Site site({{"/", HttpReply("HTTP/1.1 200 OK", "", body)}});
  ByteBuffer raw;
  // The body declares UTF-8, so the returned text is converted into code page 936, while rawBody
  // keeps the UTF-8 bytes as received.
  EXPECT_EQ(HttpRequest(site.Url(), {.rawBody = &raw}), "<meta charset=\"utf-8\">下载成功"_gbk);
  EXPECT_EQ(raw, ByteBuffer(body.begin(), body.end()));
}

}  // namespace
}  // namespace qoravel
