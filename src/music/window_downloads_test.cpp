// The window's downloads through the window core and the in-memory window, against a loopback
// server: one row keeps its own box, many rows are a batch with the download list and one
// summary, the list's buttons reach the queue, and closing asks while songs wait.
#include "music/window_downloads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testing/queued_calls.h"
#include "testing/raw_http_server.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"
#include "textcore/codepage.h"
#include "ui/window_core.h"

namespace qoravel {
namespace {

using namespace std::chrono_literals;
using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;
using testing::TempDir;

// The LQ address sits in the main list's last column; a download line's state sits in the download
// list's last column.
constexpr int kLqColumn = kColumnCount - 1;
constexpr int kStateColumn = kDownloadListColumnCount - 1;

ScriptedReply Serve(const RecordedRequest& request) {
  const std::string line = request.RequestLine();
  // The path is taken from after the four-character method prefix up to the next space, so "GET /a
  // HTTP/1.1" gives "/a".
  const std::string path = line.substr(4, line.find(' ', 4) - 4);
  // Silent after a part of the song: runs until it is stopped.
  if (path == "/stall")
    return {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nID3", nullptr,
            ScriptedReply::Then::kStall};
  // An empty 404 reply, which the list shows as "失败：HTTP 404".
  if (path == "/missing") return {HttpReply("HTTP/1.1 404 Not Found", "", "")};
  // The body is "ID3 " plus the path, so different songs get different bytes, and the same path
  // gets the same bytes again, which is what lets the second batch skip.
  return {HttpReply("HTTP/1.1 200 OK", "", "ID3 " + path)};
}

class WindowDownloadsTest : public ::testing::Test {
 protected:
  WindowDownloadsTest() {
    // The core owns the queued calls; calls_ keeps only a raw pointer, for running them.
    auto queue = std::make_unique<testing::QueuedCalls>();
    calls_ = queue.get();
    core_ = std::make_unique<WindowCore>(window_, std::move(queue));
    handlers_.qualityChosen = [this](WindowOps& ops, int choice) {
      downloads_->Start(ops, state_, choice);
    };
    handlers_.downloadListAction = [this](ListAction action, const std::vector<int>& ids) {
      downloads_->Act(action, ids);
    };
    handlers_.stopDownloads = [this] { downloads_->Stop(); };
    core_->Bind(state_, handlers_);
    // The save folder is the temporary directory, in the window's codepage.
    state_.saveFolder = Utf8ToGbk(testing::Utf8Of(folder_.path()));
  }
  ~WindowDownloadsTest() override {
    // The window is closed first, which reaches downloads_->Stop through handlers_.stopDownloads
    // while the core still exists.
    core_->Closed();
    core_.reset();
  }

  // A row whose LQ address is the server's `path`; "" leaves it without LQ.
  void AddRow(const std::string& song, const std::string& path) {
    const int row = window_.InsertRow();
    // Column 0 holds the song and column 1 the singer; the saved name puts the singer first.
    window_.SetCellText(row, 0, Utf8ToGbk(song));
    window_.SetCellText(row, 1, "歌手"_gbk);
    if (!path.empty()) window_.SetCellText(row, kLqColumn, Text(base_ + path));
  }
  void Choose(int item) {
    window_.ChooseFromMenu(item);
    core_->ListMenuKeyPressed();
    calls_->RunQueued();  // the item's handler runs once the menu's event is over
  }
  std::vector<Text> BoxTexts() {
    std::vector<Text> texts;
    for (const ShownMessage& message : window_.Messages()) texts.push_back(message.text);
    return texts;
  }
  bool HasBox(const Text& text) {
    const std::vector<Text> texts = BoxTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  Text StateOf(int line) {
    const auto& cells = window_.DownloadList().Cells();
    // A line that does not exist yet reads as empty, so predicates can poll before it appears.
    return line < static_cast<int>(cells.size()) ? cells[line][kStateColumn] : Text();
  }

  RawHttpServer server_{Serve};
  std::string base_ = "http://127.0.0.1:" + std::to_string(server_.port());
  TempDir folder_;
  testing::TestWindow window_;
  testing::QueuedCalls* calls_ = nullptr;
  std::unique_ptr<WindowCore> core_;
  AppState state_;
  WindowHandlers handlers_;
  // One download at a time and no spacing, so the third test sees the second song waiting while
  // the first stalls.
  std::unique_ptr<WindowDownloads> downloads_ =
      std::make_unique<WindowDownloads>(QueuePacing{.concurrent = 1, .spacing = 0ms});
};

TEST_F(WindowDownloadsTest, OneRowKeepsItsOwnBoxAndTheListStaysClosed) {
  AddRow("北岸的灯", "/a");
  window_.SelectRow(0);
  Choose(kBestQualityItem);
  ASSERT_TRUE(calls_->RunUntil([&] { return !window_.Messages().empty(); }));
  const ShownMessage box = window_.Messages().front();
  EXPECT_EQ(box.text, "下载成功"_gbk);
  const Text saved = Utf8ToGbk(testing::Utf8Of(folder_.path() / u8"歌手 - 北岸的灯.mp3"));
  EXPECT_EQ(box.details, "歌手 - 北岸的灯\n已保存："_gbk + saved);
  EXPECT_EQ(state_.chosenUrl, Text(base_ + "/a"));
  // A single row never opens the download list.
  EXPECT_EQ(window_.DownloadList().Shows(), 0);
  ASSERT_TRUE(calls_->RunUntil([&] { return StateOf(0) == "已完成"_gbk; }));
  // Column 2 of the download list names the quality.
  EXPECT_EQ(window_.DownloadList().Cells()[0][2], "LQ");
}

TEST_F(WindowDownloadsTest, ManyRowsAreABatchWithTheListAndOneSummary) {
  AddRow("一", "/one");
  // Row 1 has no LQ address and row 2 gets a 404, so two songs succeed and two fail.
  AddRow("二", "");
  AddRow("三", "/missing");
  AddRow("四", "/four");
  window_.SelectRows({0, 1, 2, 3});
  Choose(4);  // LQ
  EXPECT_TRUE(window_.DownloadList().Shown()) << "a batch opens the list";
  const Text summary = "成功 2，失败 2，跳过 0"_gbk;
  ASSERT_TRUE(calls_->RunUntil([&] { return HasBox(summary); })) << window_.Messages().size();
  EXPECT_EQ(BoxTexts(), std::vector<Text>{summary}) << "no box per song";
  ASSERT_TRUE(calls_->RunUntil([&] { return StateOf(2) == "失败：HTTP 404"_gbk; }));
  EXPECT_EQ(StateOf(1), "失败：暂无此音质资源"_gbk);

  // The same songs again: their files hold the same bytes, so nothing is written.
  window_.SelectRows({0, 3});
  Choose(4);
  ASSERT_TRUE(calls_->RunUntil([&] { return HasBox("成功 0，失败 0，跳过 2"_gbk); }));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 2);

  // Clearing the finished lines empties the list.
  core_->DownloadList().ButtonClicked(ListAction::kClearFinished);
  calls_->RunQueued();
  EXPECT_TRUE(window_.DownloadList().Cells().empty());
}

TEST_F(WindowDownloadsTest, TheListsButtonsReachTheQueueAndClosingAsksWhileSongsWait) {
  AddRow("慢", "/stall");
  AddRow("等", "/one");
  window_.SelectRows({0, 1});
  Choose(4);
  // The stalled reply keeps the first song running.
  ASSERT_TRUE(calls_->RunUntil([&] { return StateOf(0) == "下载中"_gbk; }));
  EXPECT_EQ(StateOf(1), "等待"_gbk) << "one at a time";

  // While a song waits or runs, closing asks, and the answer "no" keeps the window open.
  window_.AnswerQuestions(false);
  EXPECT_FALSE(core_->MayClose());
  EXPECT_EQ(window_.Questions().size(), 1u);

  window_.DownloadList().Select({1});
  // Delete on the download list cancels the selected line.
  core_->DownloadList().KeyPressed(ListKey::kDelete);
  ASSERT_TRUE(calls_->RunUntil([&] { return StateOf(1) == "已取消"_gbk; }));
  window_.DownloadList().Select({0});
  core_->DownloadList().ButtonClicked(ListAction::kPause);
  ASSERT_TRUE(calls_->RunUntil([&] { return StateOf(0) == "已暂停"_gbk; }));
  // With one line paused and one cancelled, MayClose allows closing without asking again.
  EXPECT_TRUE(core_->MayClose()) << "nothing waits or runs";
  EXPECT_EQ(window_.Questions().size(), 1u);

  core_->DownloadList().ButtonClicked(ListAction::kResumeAll);
  ASSERT_TRUE(calls_->RunUntil([&] { return StateOf(0) == "下载中"_gbk; }));
  // Resumed, the stalled song runs again, so it never ends by itself before closing.
  core_->Closed();  // stops the running one and returns
  EXPECT_TRUE(BoxTexts().empty()) << "a stopped batch has no summary";
}

}  // namespace
}  // namespace qoravel
