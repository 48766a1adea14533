#include "http/redirect_policy.h"

#include <gtest/gtest.h>

namespace qoravel {
namespace {

TEST(MayFollowRedirectTest, ASecureAddressNeverHandsOverToAPlainOne) {
  const struct {
    const char* from;
    const char* to;
    bool follows;
  } cases[] = {
      {"http://a/x", "http://b/y", true},   {"http://a/x", "https://b/y", true},
      {"https://a/x", "https://b/y", true}, {"https://a/x", "http://a/x", false},
      {"HTTPS://a/x", "http://a/x", false}, {"https://a/x", "HTTP://a/x", false},
      {"http://a/x", "ftp://a/x", false},   {"http://a/x", "httpx://a/x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MayFollowRedirect(c.from, c.to), c.follows) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace qoravel
