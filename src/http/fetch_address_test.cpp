#include "http/fetch_address.h"

#include <gtest/gtest.h>

namespace qoravel {
namespace {

TEST(FetchAddressTest, ReadsTheParts) {
  const std::optional<FetchAddress> address =
      ParseFetchAddress("HTTP://us%3Aer:p%40ss@Example.COM:8080/a/./b/../c?x=1#frag");
  ASSERT_TRUE(address.has_value());
  EXPECT_FALSE(address->secure);
  EXPECT_EQ(address->host, "example.com");
  EXPECT_EQ(address->port, 8080);
  EXPECT_EQ(address->target, "/a/c?x=1");
  EXPECT_EQ(address->user, "us:er");
  EXPECT_EQ(address->password, "p@ss");
  EXPECT_EQ(address->Origin(), "http://example.com:8080");
  EXPECT_EQ(address->Url(), "http://example.com:8080/a/c?x=1");
  EXPECT_EQ(ParseFetchAddress("https://h")->target, "/");
  EXPECT_EQ(ParseFetchAddress("https://h")->port, 443);
  EXPECT_EQ(ParseFetchAddress("http://h?q")->target, "/?q");
  EXPECT_EQ(ParseFetchAddress("http://[::1]:81/")->host, "[::1]");
}

TEST(FetchAddressTest, RefusesWhatIsNoHttpAddress) {
  for (const char* url :
       {"", "ftp://h/x", "file:///etc/hostname", "http://", "http://:80/", "http://h:0/",
        "http://h:65536/", "http://h:8x/", "h/x", "http://h/a\r\nX-Injected: 1", "http://h/a\x0b",
        "http://h/\x7f", "http://h/\x01"}) {
    EXPECT_FALSE(ParseFetchAddress(url).has_value()) << url;
  }
}

TEST(FetchAddressTest, ResolvesEveryFormOfLocation) {
  const FetchAddress base = *ParseFetchAddress("https://u:p@a.example/dir/song?id=1");
  const struct {
    const char* location;
    const char* expected;  // empty: refused
  } cases[] = {
      {"http://b.example:81/x", "http://b.example:81/x"},
      {"//c.example/p", "https://c.example:443/p"},
      {"/root?q", "https://a.example:443/root?q"},
      {"?other", "https://a.example:443/dir/song?other"},
      {"echo", "https://a.example:443/dir/echo"},
      {"../up/x", "https://a.example:443/up/x"},
      {"  /spaced", "https://a.example:443/spaced"},
      {"ftp://b.example/x", ""},
      {"", ""},
      {"/a\r\nSet-Cookie: x", ""},
  };
  for (const auto& c : cases) {
    const std::optional<FetchAddress> resolved = ResolveLocation(base, c.location);
    EXPECT_EQ(resolved ? resolved->Url() : "", c.expected) << c.location;
    if (resolved) {
      EXPECT_TRUE(resolved->user.empty()) << c.location;
    }
  }
}

}  // namespace
}  // namespace qoravel
