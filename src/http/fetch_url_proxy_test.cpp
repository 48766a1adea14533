// The download fetch and the environment's proxy settings, which only the libcurl fetch reads
// (WinINet takes the system's own).
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "http/fetch_url.h"
#include "testing/fetch_body.h"
#include "testing/loopback_server.h"

namespace qoravel {
namespace {

using testing::LoopbackServer;

std::string AsString(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(FetchUrlProxyTest, HonoursTheEnvironmentsProxy) {
  LoopbackServer proxy;
  std::mutex seenMutex;  // the server's thread writes, the test reads
  std::string seenTarget;
  proxy.server().set_pre_routing_handler(
      [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(seenMutex);
        seenTarget = request.target;
        response.set_content("via proxy", "audio/mpeg");
        return httplib::Server::HandlerResponse::Handled;
      });
  proxy.Start();
  ::setenv("http_proxy", proxy.Url("/").c_str(), 1);
  const ByteBuffer body = testing::FetchBody("http://songs.invalid/a.mp3");
  ::unsetenv("http_proxy");
  EXPECT_EQ(AsString(body), "via proxy");
  std::lock_guard lock(seenMutex);
  EXPECT_EQ(seenTarget, "http://songs.invalid/a.mp3");
}

// This machine's own services (the built-in demo among them) are never reached through a proxy.
TEST(FetchUrlProxyTest, LoopbackAddressesGoDirect) {
  LoopbackServer song;
  song.server().Get("/a.mp3", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("direct", "audio/mpeg");
  });
  song.Start();
  ::setenv("http_proxy", "http://127.0.0.1:9/", 1);  // nothing listens there
  const ByteBuffer body = testing::FetchBody(song.Url("/a.mp3"));
  ::unsetenv("http_proxy");
  EXPECT_EQ(AsString(body), "direct");
}

}  // namespace
}  // namespace qoravel
