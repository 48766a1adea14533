#include "http/fetch_url.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/fetch_body.h"
#include "testing/raw_http_server.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr std::size_t kMaxHeadBytesForTest = 256 * 1024;  // the fetch's bound on a head

using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

std::string AsString(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The parts of a recorded request line: "METHOD TARGET VERSION".
struct RequestLine {
  std::string method, target, version;
};

RequestLine PartsOf(const RecordedRequest& request) {
  const std::string line = request.RequestLine();
  const std::size_t first = line.find(' ');
  const std::size_t last = line.rfind(' ');
  return {line.substr(0, first), line.substr(first + 1, last - first - 1), line.substr(last + 1)};
}

// The value of a request header (any case of its name), or nothing when it is absent.
std::optional<std::string> HeaderOf(const RecordedRequest& request, std::string name) {
  std::string block = "\r\n" + request.HeaderBlock();
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  const std::size_t at = lower(block).find("\r\n" + lower(name) + ":");
  if (at == std::string::npos) return std::nullopt;
  std::size_t start = at + name.size() + 3;
  while (start < block.size() && block[start] == ' ') ++start;
  return block.substr(start, block.find("\r\n", start) - start);
}

// Answers by the path of the request target.
ScriptedReply Answer(const RecordedRequest& request) {
  const std::string target = PartsOf(request).target;
  const std::string path = target.substr(0, target.find('?'));
  if (path == "/song" || path == "/a%20b/%E6%AD%8C") {
    return {HttpReply("HTTP/1.1 200 OK", "Content-Type: audio/mpeg\r\n", "song bytes")};
  }
  if (path == "/old") return {HttpReply("HTTP/1.1 302 Found", "Location: /song\r\n", "")};
  if (path == "/missing") {
    return {
        HttpReply("HTTP/1.1 404 Not Found", "Content-Type: text/html\r\n", "<h1>not here</h1>")};
  }
  // A body that stops after 100 of the 1000 bytes stated: the connection closes mid-way.
  if (path == "/cut") {
    return {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
            std::string(100, 'x')};
  }
  if (path == "/big") return {HttpReply("HTTP/1.1 200 OK", "", std::string(1 << 20, 'b'))};
  return {HttpReply("HTTP/1.1 200 OK", "", "")};
}

class FetchUrlTest : public ::testing::Test {
 protected:
  RecordedRequest LastRequest() const {
    const std::vector<RecordedRequest> requests = server_.Requests();
    return requests.empty() ? RecordedRequest() : requests.back();
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

  RawHttpServer server_{Answer};
};

TEST_F(FetchUrlTest, SendsTheDownloadRequestOfTheProgram) {
  EXPECT_EQ(AsString(testing::FetchBody("http://user:secret@" + Host() + "/song?id=3&q=a#frag")),
            "song bytes");
  const RecordedRequest request = LastRequest();
  EXPECT_EQ(PartsOf(request).method, "GET");
  EXPECT_EQ(PartsOf(request).version, "HTTP/1.0");
  EXPECT_EQ(request.HeaderBlock().find("Accept: */*"), request.HeaderBlock().rfind("Accept: */*"))
      << "one Accept line";
  EXPECT_EQ(PartsOf(request).target, "/song?id=3&q=a");
  EXPECT_EQ(HeaderOf(request, "User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(HeaderOf(request, "Accept"), "*/*");
  EXPECT_EQ(HeaderOf(request, "Authorization"), "Basic dXNlcjpzZWNyZXQ=");
  EXPECT_EQ(HeaderOf(request, "Cookie"), std::nullopt);
}

TEST_F(FetchUrlTest, EscapesBlanksAndNonAsciiBytesOfTheAddress) {
  const FetchResult result = FetchUrlTo(server_.Url("/a b/") + "歌?k=歌 x"_gbk,
                                        [](const char*, std::size_t) { return true; });
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.bytes, 10);
  EXPECT_EQ(PartsOf(LastRequest()).target, "/a%20b/%E6%AD%8C?k=%E6%AD%8C%20x");
}

TEST_F(FetchUrlTest, FollowsRedirectsAndReportsTheFinalAnswer) {
  std::string body;
  const FetchResult result = FetchUrlTo(server_.Url("/old"), [&](const char* data, size_t size) {
    body.append(data, size);
    return true;
  });
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.bytes, 10);
  EXPECT_EQ(body, "song bytes");
}

TEST_F(FetchUrlTest, ErrorPagesAreBodiesButTheirStatusIsKnown) {
  EXPECT_EQ(AsString(testing::FetchBody(server_.Url("/missing"))), "<h1>not here</h1>");
  const FetchResult result =
      FetchUrlTo(server_.Url("/missing"), [](const char*, size_t) { return true; });
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.status, 404);
}

TEST_F(FetchUrlTest, ABodyCutShortIsIncompleteWithTheBytesReadSoFar) {
  EXPECT_EQ(AsString(testing::FetchBody(server_.Url("/cut"))), std::string(100, 'x'));
  const FetchResult result =
      FetchUrlTo(server_.Url("/cut"), [](const char*, size_t) { return true; });
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.bytes, 100);
}

TEST_F(FetchUrlTest, FailuresBeforeTheBodyGiveNothing) {
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(testing::RefusedPort()) + "/song";
  for (const std::string& address :
       {std::string(), refused, std::string("http://[::1/x"), std::string("file:///etc/hostname"),
        std::string("ftp://127.0.0.1/x")}) {
    std::int64_t delivered = 0;
    const FetchResult result = FetchUrlTo(address, [&](const char*, size_t size) {
      delivered += static_cast<std::int64_t>(size);
      return true;
    });
    EXPECT_FALSE(result.complete) << address;
    EXPECT_EQ(result.status, 0) << address;
    EXPECT_EQ(delivered, 0) << address;
    EXPECT_TRUE(testing::FetchBody(address).empty()) << address;
  }
}

TEST_F(FetchUrlTest, ASinkThatRefusesStopsTheFetch) {
  const FetchResult result =
      FetchUrlTo(server_.Url("/big"), [](const char*, size_t) { return false; });
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.bytes, 0);
}

TEST_F(FetchUrlTest, ReportsProgressAgainstTheStatedLength) {
  std::int64_t lastReceived = 0, lastTotal = 0;
  const FetchResult result = FetchUrlTo(
      server_.Url("/big"), [](const char*, size_t) { return true; },
      [&](std::int64_t received, std::int64_t total) {
        lastReceived = received;
        lastTotal = total;
      });
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(lastReceived, 1 << 20);
  EXPECT_EQ(lastTotal, 1 << 20);
}

TEST_F(FetchUrlTest, ManyWorkersFetchAtOnce) {
  constexpr int kWorkers = 8;
  std::vector<std::thread> workers;
  std::vector<ByteBuffer> bodies(kWorkers);
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back(
        [&, i] { bodies[i] = testing::FetchBody(server_.Url(i % 2 ? "/big" : "/song")); });
  }
  for (auto& worker : workers) worker.join();
  for (int i = 0; i < kWorkers; ++i) {
    EXPECT_EQ(AsString(bodies[i]), i % 2 ? std::string(1 << 20, 'b') : "song bytes") << i;
  }
}

// The policy around each request, the same on both platforms' clients: the wire cases below
// run against the same raw loopback server in both builds.
class FetchPolicyTest : public ::testing::Test {
 protected:
  static FetchResult Fetch(const std::string& address, FetchOptions options = {}) {
    return FetchUrlTo(
        address, [](const char*, std::size_t) { return true; }, options);
  }
};

TEST_F(FetchPolicyTest, ARedirectLoopEndsAfterTwentyHops) {
  RawHttpServer server([](const RecordedRequest& request) {
    const int hop = std::stoi(PartsOf(request).target.substr(6));
    return ScriptedReply{
        HttpReply("HTTP/1.1 302 Found", "Location: /loop/" + std::to_string(hop + 1) + "\r\n", "")};
  });
  const FetchResult result = Fetch(server.Url("/loop/0"));
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.failure, FetchFailure::kTooManyRedirects);
  EXPECT_EQ(server.Requests().size(), 21u);
}

// The proxy the settings name: every download goes through it, but one to this machine itself;
// an empty one means none at all.
TEST_F(FetchPolicyTest, GoesThroughTheProxyItIsGiven) {
  RawHttpServer proxy([](const RecordedRequest&) {
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "via proxy")};
  });
  RawHttpServer direct([](const RecordedRequest&) {
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "direct")};
  });
  const RequestProxy named{"127.0.0.1:" + std::to_string(proxy.port()), "", ""};
  std::string body;
  const FetchSink sink = [&body](const char* data, std::size_t size) {
    body.append(data, size);
    return true;
  };
  EXPECT_TRUE(FetchUrlTo("http://songs.invalid/a.mp3", sink, {.proxy = named}).complete);
  EXPECT_EQ(body, "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // Windows' clients name the port (README, platform differences).
  EXPECT_EQ(PartsOf(proxy.Requests()[0]).target,
            QORAVEL_WINDOWS ? "http://songs.invalid:80/a.mp3" : "http://songs.invalid/a.mp3");

  body.clear();
  EXPECT_TRUE(FetchUrlTo(direct.Url("/b.mp3"), sink, {.proxy = named}).complete);
  EXPECT_EQ(body, "direct");
  body.clear();
  EXPECT_TRUE(FetchUrlTo(direct.Url("/c.mp3"), sink, {.proxy = RequestProxy{}}).complete);
  EXPECT_EQ(body, "direct");
  EXPECT_EQ(proxy.Requests().size(), 1u);
}

// Every form of Location is resolved by the fetch itself, and every redirect status is followed.
TEST_F(FetchPolicyTest, FollowsEveryFormOfLocation) {
  RawHttpServer server([](const RecordedRequest& request) {
    const std::string target = PartsOf(request).target;
    if (target == "/dir/a")
      return ScriptedReply{HttpReply("HTTP/1.1 301 Moved", "Location: b\r\n", "")};
    if (target == "/dir/b")
      return ScriptedReply{HttpReply("HTTP/1.1 303 See Other", "Location: ../c?x\r\n", "")};
    if (target == "/c?x")
      return ScriptedReply{HttpReply("HTTP/1.1 307 Temporary", "Location: ?y\r\n", "")};
    if (target == "/c?y")
      return ScriptedReply{HttpReply("HTTP/1.1 308 Permanent", "Location: /end\r\n", "")};
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "end")};
  });
  const FetchResult result = Fetch(server.Url("/dir/a"));
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.status, 200);
  std::vector<std::string> targets;
  for (const RecordedRequest& request : server.Requests())
    targets.push_back(PartsOf(request).target);
  EXPECT_EQ(targets, (std::vector<std::string>{"/dir/a", "/dir/b", "/c?x", "/c?y", "/end"}));
}

// The address's user and password go to its own origin only, never to the host a redirect names.
TEST_F(FetchPolicyTest, CredentialsStayWithTheirOrigin) {
  RawHttpServer other([](const RecordedRequest&) {
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "elsewhere")};
  });
  const std::string otherUrl = other.Url("/taken");
  RawHttpServer origin([&otherUrl](const RecordedRequest& request) {
    const std::string target = PartsOf(request).target;
    if (target == "/away")
      return ScriptedReply{HttpReply("HTTP/1.1 302 Found", "Location: " + otherUrl + "\r\n", "")};
    if (target == "/here")
      return ScriptedReply{HttpReply("HTTP/1.1 302 Found", "Location: /song\r\n", "")};
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "song")};
  });
  const std::string authority = "http://user:secret@127.0.0.1:" + std::to_string(origin.port());
  EXPECT_TRUE(Fetch(authority + "/away").complete);
  EXPECT_TRUE(Fetch(authority + "/here").complete);
  const std::vector<RecordedRequest> asked = origin.Requests();
  ASSERT_EQ(asked.size(), 3u);
  for (const RecordedRequest& request : asked) {
    EXPECT_EQ(HeaderOf(request, "Authorization"), "Basic dXNlcjpzZWNyZXQ=") << request.head;
  }
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_EQ(HeaderOf(other.Requests()[0], "Authorization"), std::nullopt);
}

TEST_F(FetchPolicyTest, AnAddressWithAControlByteIsNeverSent) {
  RawHttpServer server(Answer);
  for (const std::string tail : {"/song\r\nX-Injected: 1", "/so\x0bng", "/so\x01ng", "/so\x7fng"}) {
    const FetchResult result = Fetch(server.Url(tail));
    EXPECT_EQ(result.failure, FetchFailure::kBadAddress) << tail;
  }
  EXPECT_TRUE(server.Requests().empty());
}

// No byte for the stall bound, before the head or in the body: the fetch gives up as timed out.
TEST_F(FetchPolicyTest, ASilentServerTimesOut) {
  RawHttpServer server([](const RecordedRequest& request) {
    if (PartsOf(request).target == "/silent")
      return ScriptedReply{.then = ScriptedReply::Then::kStall};
    return ScriptedReply{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1234567",
                         .then = ScriptedReply::Then::kStall};
  });
  testing::UnansweredPort unanswered;
  const FetchOptions options{.stallLimit = std::chrono::milliseconds(1500)};
  for (const std::string& address :
       {server.Url("/silent"), server.Url("/dripped"),
        "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/x"}) {
    const FetchResult result = Fetch(address, options);
    EXPECT_FALSE(result.complete) << address;
    EXPECT_EQ(result.failure, FetchFailure::kTimedOut) << address;
  }
}

// Answers that are no whole HTTP answer never count as a song.
TEST_F(FetchPolicyTest, BrokenAnswersAreFailures) {
  const std::string filler = "X-Filler: " + std::string(1000, 'f') + "\r\n";
  std::string endless = "HTTP/1.1 200 OK\r\n";
  while (endless.size() <= kMaxHeadBytesForTest) endless += filler;
  RawHttpServer server([&endless](const RecordedRequest& request) {
    const std::string target = PartsOf(request).target;
    if (target == "/nothing") return ScriptedReply{};
    if (target == "/hello") return ScriptedReply{"HELLO\r\n\r\n"};
    if (target == "/head") return ScriptedReply{endless + "\r\nbody"};
    return ScriptedReply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" +
                         std::string(100, 'c')};
  });
  const struct {
    const char* target;
    FetchFailure failure;
    FetchFailure onWindows;  // where WinINet cannot tell (README, platform differences)
  } cases[] = {
      {"/nothing", FetchFailure::kCut, FetchFailure::kCut},
      {"/hello", FetchFailure::kNotHttp, FetchFailure::kNotHttp},
      {"/head", FetchFailure::kNotHttp, FetchFailure::kNotHttp},
      // WinINet decodes chunks itself and ends a body cut inside one as if it were whole.
      {"/chunk-cut", FetchFailure::kCut, FetchFailure::kNone},
  };
  for (const auto& c : cases) {
    const FetchResult result = Fetch(server.Url(c.target));
    const FetchFailure expected = QORAVEL_WINDOWS ? c.onWindows : c.failure;
    EXPECT_EQ(result.complete, expected == FetchFailure::kNone) << c.target;
    EXPECT_EQ(result.failure, expected) << c.target;
  }
}

}  // namespace
}  // namespace qoravel
