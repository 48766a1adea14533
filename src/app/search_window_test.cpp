// A search from the window says why the service gave no answer to read, beneath the no-match box,
// as the command line does; an answer without a song adds nothing.
#include "app/search_window.h"

#include <gtest/gtest.h>

#include "music/search.h"
#include "testing/loopback_server.h"
#include "textcore/codepage.h"
#include "ui/memory_window.h"

namespace qoravel {
namespace {

TEST(SearchWindowTest, NoMatchBoxCarriesTheReasonTheServiceGaveNoAnswer) {
  testing::LoopbackServer failing;
  failing.server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.status = 500;
    response.set_content("oops", "text/plain");
  });
  failing.Start();
  testing::LoopbackServer empty;
  empty.server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{\"data\":[]}", "application/json");
  });
  empty.Start();
  const std::string closed = "127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort());

  struct Case {
    std::string host;
    std::string reason;  // UTF-8; none when the service answered
  };
  const Case cases[] = {
      {closed, "连接被拒绝 " + closed},
      {failing.host(), "HTTP 500"},
      {empty.host(), ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.host);
    MemoryWindow window;
    AppState state;
    SearchWindow searching(window, test.host);
    SearchSongs(searching, state, test.host, searching.StatusText());
    const std::vector<ShownMessage> messages = window.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "匹配失败，请检检查正则语句是否有误，数量：0"_gbk);
    EXPECT_EQ(messages[0].icon, kIconError);
    const Text reason = messages[0].outcome ? messages[0].outcome->reason : Text();
    EXPECT_EQ(GbkToUtf8(reason), test.reason);
  }
}

}  // namespace
}  // namespace qoravel
