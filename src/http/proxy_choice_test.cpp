#include "http/proxy_choice.h"

#include <gtest/gtest.h>

namespace qoravel {
namespace {

TEST(ParseProxyValueTest, TakesTheFormsTheSystemsGive) {
  struct Case {
    const char* value;
    const char* proxy;  // nullptr: refused
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"10.0.0.1:3128", "10.0.0.1:3128", "", ""},
      {"http://Proxy.Example:8080/", "proxy.example:8080", "", ""},
      {"proxy.example", "proxy.example:80", "", ""},
      {"http://u%40x:p%3Aw@proxy.example:3128", "proxy.example:3128", "u@x", "p:w"},
      {"[::1]:3128", "[::1]:3128", "", ""},
      {"socks5://proxy.example:1080", nullptr, "", ""},
      {"http://:3128", nullptr, "", ""},
      {"proxy.example:99999", nullptr, "", ""},
      {"proxy example:80", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<RequestProxy> parsed = ParseProxyValue(c.value);
    ASSERT_EQ(parsed.has_value(), c.proxy != nullptr) << c.value;
    if (!parsed) continue;
    EXPECT_EQ(parsed->proxy, c.proxy) << c.value;
    EXPECT_EQ(parsed->user, c.user) << c.value;
    EXPECT_EQ(parsed->password, c.password) << c.value;
  }
}

TEST(BypassesProxyTest, LoopbackAndListedHostsGoDirect) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"127.0.0.1:8080", "", true},
      {"localhost", "", true},
      {"music.example:80", "", false},
      {"music.example", "*", true},
      {"music.example", "other.example, music.example", true},
      {"api.music.example", ".music.example", true},
      {"api.music.example", "*.music.example", true},
      {"api.music.example", "music.example", true},
      {"badmusic.example", "music.example", false},
      {"intranet:8080", "<local>", true},
      {"music.example", "<local>", false},
      {"MUSIC.example", "music.EXAMPLE:80;x", true},
  };
  for (const auto& [host, bypass, direct] : cases) {
    EXPECT_EQ(BypassesProxy(host, bypass), direct) << host << " / " << bypass;
  }
}

TEST(ChooseProxyTest, TheSettingOverridesTheSystem) {
  const SystemProxy system{"http://sys.example:3128", "", "http_proxy"};
  ProxyChoice choice = ChooseProxy(std::nullopt, system, "music.example", "qrvl.ini");
  EXPECT_EQ(choice.use.proxy, "sys.example:3128");
  EXPECT_EQ(choice.source, "http_proxy");

  choice = ChooseProxy(std::string("mine.example:8000"), system, "music.example", "qrvl.ini");
  EXPECT_EQ(choice.use.proxy, "mine.example:8000");
  EXPECT_EQ(choice.source, "qrvl.ini");

  choice = ChooseProxy(std::string(""), system, "music.example", "qrvl.ini");  // none
  EXPECT_EQ(choice.use.proxy, "");
  EXPECT_EQ(choice.shown, "");

  choice = ChooseProxy(std::nullopt, system, "127.0.0.1:9000", "qrvl.ini");
  EXPECT_EQ(choice.use.proxy, "");

  choice = ChooseProxy(std::string("socks5://s:1080"), system, "music.example", "qrvl.ini");
  EXPECT_FALSE(choice.usable);
  EXPECT_EQ(choice.use.proxy, "");
  EXPECT_EQ(choice.shown, "socks5://s:1080");
}

}  // namespace
}  // namespace qoravel
