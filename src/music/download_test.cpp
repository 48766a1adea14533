#include "music/download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <future>
#include <thread>

#include "system/files.h"
#include "testing/raw_http_server.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"
#include "textcore/codepage.h"
#include "ui/memory_window.h"

namespace qoravel {
namespace {

using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;
using testing::TempDir;
using testing::Utf8Of;
using testing::Utf8Path;

constexpr int kFlac = 3, kSq = 4, kHq = 5, kLq = 6;

// Holds each worker at its first window call until the test lets it go, so that the test can
// change the selection and the state while a worker has started but not yet run.
class GatedWindow : public testing::TestWindow {
 public:
  void SetControlVisible(Control control, bool visible) override {
    if (visible) gate_.wait();
    testing::TestWindow::SetControlVisible(control, visible);
  }
  void Open() { release_.set_value(); }

 private:
  std::promise<void> release_;
  std::shared_future<void> gate_ = release_.get_future().share();
};

// The songs of the loopback service, by path: whole ones, an error page, an empty body, a body
// cut after 5000 of its 100000 bytes, and one that waits for the test's word.
ScriptedReply ServeSong(const RecordedRequest& request, std::promise<void>& slowArrived,
                        const std::shared_future<void>& slowRelease) {
  const std::string line = request.RequestLine();
  const std::string path = line.substr(4, line.rfind(' ') - 4);
  const std::string audio = "Content-Type: audio/mpeg\r\n";
  if (path == "/a.mp3") return {HttpReply("HTTP/1.1 200 OK", audio, "song A bytes")};
  if (path == "/b.mp3") return {HttpReply("HTTP/1.1 200 OK", audio, std::string(300000, 'B'))};
  if (path == "/empty.mp3") return {HttpReply("HTTP/1.1 200 OK", audio, "")};
  if (path == "/cut.mp3") {
    return {
        HttpReply("HTTP/1.1 200 OK", audio + "Content-Length: 100000\r\n", std::string(5000, 'c'))};
  }
  if (path == "/slow.mp3") {
    slowArrived.set_value();
    slowRelease.wait();
    return {HttpReply("HTTP/1.1 200 OK", audio, "slow song")};
  }
  return {HttpReply("HTTP/1.1 404 Not Found", "Content-Type: text/html\r\n", "<h1>404</h1>")};
}

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override { state_.saveFolder = Utf8ToGbk(Utf8Of(folder_.path())); }
  void TearDown() override {
    if (!slowReleased_) slowGate_.set_value();
    WaitForDownloads();
  }
  void ReleaseSlowAnswer() {
    slowReleased_ = true;
    slowGate_.set_value();
  }

  // Appends a row: song name, singer, duration and the four addresses.
  void AddRow(testing::TestWindow& window, const Text& song, const Text& singer,
              const std::vector<std::string>& paths) {
    const int row = window.InsertRow();
    window.SetCellText(row, 0, song);
    window.SetCellText(row, 1, singer);
    window.SetCellText(row, 2, "03:00");
    for (int i = 0; i < 4; ++i) {
      if (!paths[i].empty()) window.SetCellText(row, kFlac + i, server_.Url(paths[i]));
    }
  }
  // The content of a file in the save folder, named in UTF-8.
  std::string Saved(const std::string& name) const {
    return TempDir::ReadFile(folder_.path() / Utf8Path(name));
  }
  std::vector<ShownMessage> Download(testing::TestWindow& window, int row, int column) {
    window.SelectRow(row);
    StartDownload(window, state_, column);
    WaitForDownloads();
    return window.Messages();
  }

  std::promise<void> slowArrived_;  // the slow worker has shown the notice and asked
  std::promise<void> slowGate_;
  std::shared_future<void> slowRelease_ = slowGate_.get_future().share();
  bool slowReleased_ = false;
  RawHttpServer server_{[this](const RecordedRequest& request) {
    return ServeSong(request, slowArrived_, slowRelease_);
  }};
  TempDir folder_;
  AppState state_;
  testing::TestWindow window_;
};

MATCHER_P(IsMessage, text, "") { return arg.text == text && arg.icon == kIconInformation; }
// A download's outcome box: its text, and the saved path or the reason beside it.
MATCHER_P3(IsOutcome, text, savedPath, reason, "") {
  *result_listener << GbkToUtf8(arg.text) << " "
                   << (arg.outcome ? GbkToUtf8(arg.outcome->savedPath + "|" + arg.outcome->reason)
                                   : "no outcome");
  return arg.text == text && arg.icon == kIconInformation && arg.outcome &&
         arg.outcome->savedPath == Text(savedPath) && arg.outcome->reason == Text(reason);
}

TEST_F(DownloadTest, SavesTheChosenQualityAsSingerDashSongMp3) {
  AddRow(window_, "北岸的灯"_gbk, "林沐川、白露"_gbk, {"/b.mp3", "", "", "/a.mp3"});
  const Text saved = state_.saveFolder + kPathSeparator + "林沐川、白露 - 北岸的灯.mp3"_gbk;
  EXPECT_THAT(Download(window_, 0, kFlac),
              ::testing::ElementsAre(IsOutcome("下载成功"_gbk, saved, "")));
  EXPECT_EQ(state_.chosenUrl, server_.Url("/b.mp3"));
  EXPECT_EQ(Saved("林沐川、白露 - 北岸的灯.mp3"), std::string(300000, 'B'));
  EXPECT_EQ(TempDir::FileNames(folder_.path()),
            std::vector<std::string>{"林沐川、白露 - 北岸的灯.mp3"});
  EXPECT_FALSE(window_.IsVisible(Control::透明标签3));
}

TEST_F(DownloadTest, NoRowOrAnEmptyCellStartsNothing) {
  AddRow(window_, "S", "A", {"/a.mp3", "", "/a.mp3", ""});
  state_.chosenUrl = "earlier";
  for (auto [row, column] : {std::pair{-1, kFlac}, {0, kSq}, {0, kLq}, {5, kHq}}) {
    window_.SelectRow(row);
    StartDownload(window_, state_, column);
    EXPECT_EQ(RunningDownloads(), 0);
    EXPECT_EQ(state_.chosenUrl, "");
  }
  EXPECT_THAT(window_.Messages(), ::testing::Each(IsMessage("暂无此音质资源"_gbk)));
  EXPECT_EQ(window_.Messages().size(), 4u);
  EXPECT_TRUE(TempDir::FileNames(folder_.path()).empty());
}

// Each of these used to leave an empty, partial or error-page file under the song's name and say
// "下载成功"; now the user hears of the failure and an older file of that name survives.
TEST_F(DownloadTest, AFailedFetchReportsFailureWithItsReasonAndKeepsTheExistingFile) {
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(testing::RefusedPort()) + "/a.mp3";
  const struct {
    std::string address;
    const char* reason;
  } cases[] = {
      {server_.Url("/missing.mp3"), "HTTP 404"},
      {server_.Url("/cut.mp3"), "传输中断（已下载 4.9 KiB / 97.7 KiB）"},
      {server_.Url("/empty.mp3"), "服务器没有发送任何内容"},
      {refused, "连接被拒绝"},
      {"file:///etc/hostname", "地址无效"},
  };
  for (const auto& c : cases) {
    testing::TestWindow window;
    const std::filesystem::path existing = folder_.WriteFile("A - S.mp3", "the good old song");
    const int row = window.InsertRow();
    window.SetCellText(row, 0, "S");
    window.SetCellText(row, 1, "A");
    window.SetCellText(row, kHq, c.address);
    EXPECT_THAT(Download(window, 0, kHq),
                ::testing::ElementsAre(IsOutcome("下载失败"_gbk, "", Utf8ToGbk(c.reason))))
        << c.address;
    EXPECT_EQ(TempDir::ReadFile(existing), "the good old song") << c.address;
    EXPECT_EQ(TempDir::FileNames(folder_.path()), std::vector<std::string>{"A - S.mp3"})
        << c.address;
    EXPECT_FALSE(window.IsVisible(Control::透明标签3));
  }
}

// Each piece becomes part of one name in the save folder, whatever it holds.
TEST_F(DownloadTest, NamesThatWouldLeaveTheSaveFolderStayInsideIt) {
  TempDir outside;
  state_.saveFolder = Utf8ToGbk(Utf8Of(folder_.path() / "inner"));
  std::filesystem::create_directory(folder_.path() / "inner");
  const Text escape = Utf8ToGbk("../../" + Utf8Of(outside.path().filename()) + "/x");
  AddRow(window_, "S", escape, {"", "", "", "/a.mp3"});
  AddRow(window_, "x/../../y", "AC/DC", {"", "", "", "/a.mp3"});
  EXPECT_THAT(Download(window_, 0, kLq), ::testing::ElementsAre(IsMessage("下载成功"_gbk)));
  EXPECT_THAT(Download(window_, 1, kLq), ::testing::Each(IsMessage("下载成功"_gbk)));
  EXPECT_EQ(
      TempDir::FileNames(folder_.path() / "inner"),
      (std::vector<std::string>{"..／..／" + Utf8Of(outside.path().filename()) + "／x - S.mp3",
                                "AC／DC - x／..／..／y.mp3"}));
  EXPECT_EQ(TempDir::FileNames(folder_.path()), std::vector<std::string>{"inner"});
  EXPECT_TRUE(TempDir::FileNames(outside.path()).empty());
}

TEST_F(DownloadTest, DotsAloneStayInsideTheSaveFolder) {
  AddRow(window_, "..", "..", {"", "", "", "/a.mp3"});
  EXPECT_THAT(Download(window_, 0, kLq), ::testing::ElementsAre(IsMessage("下载成功"_gbk)));
  EXPECT_EQ(Saved(".. - ...mp3"), "song A bytes");
}

TEST_F(DownloadTest, AMissingSaveFolderFails) {
  state_.saveFolder = Utf8ToGbk(Utf8Of(folder_.path() / "gone"));
  AddRow(window_, "S", "A", {"", "", "", "/a.mp3"});
  EXPECT_THAT(Download(window_, 0, kLq),
              ::testing::ElementsAre(IsOutcome("下载失败"_gbk, "", "保存目录不存在"_gbk)));
  EXPECT_TRUE(TempDir::FileNames(folder_.path()).empty());
}

// The worker gets its own copies at the moment of the choice: a later choice, folder change or
// selection cannot rename the file or change what it fetches.
TEST_F(DownloadTest, TheWorkerKeepsWhatWasChosenWhenItStarted) {
  GatedWindow window;
  AddRow(window, "First", "One", {"", "", "", "/a.mp3"});
  AddRow(window, "Second", "Two", {"", "", "", "/b.mp3"});
  TempDir elsewhere;
  window.SelectRow(0);
  StartDownload(window, state_, kLq);
  window.SelectRow(1);
  state_.chosenUrl = server_.Url("/b.mp3");
  state_.saveFolder = Utf8ToGbk(Utf8Of(elsewhere.path()));
  window.Open();
  WaitForDownloads();
  EXPECT_THAT(window.Messages(), ::testing::ElementsAre(IsMessage("下载成功"_gbk)));
  EXPECT_EQ(Saved("One - First.mp3"), "song A bytes");
  EXPECT_EQ(TempDir::FileNames(folder_.path()), std::vector<std::string>{"One - First.mp3"});
  EXPECT_TRUE(TempDir::FileNames(elsewhere.path()).empty());
}

TEST_F(DownloadTest, TwoDownloadsAtOnceToDifferentNames) {
  GatedWindow window;
  AddRow(window, "S1", "A", {"", "", "", "/a.mp3"});
  AddRow(window, "S2", "A", {"", "", "", "/b.mp3"});
  window.SelectRow(0);
  StartDownload(window, state_, kLq);
  window.SelectRow(1);
  StartDownload(window, state_, kLq);
  EXPECT_EQ(RunningDownloads(), 2);
  window.Open();
  WaitForDownloads();
  EXPECT_THAT(window.Messages(), ::testing::Each(IsMessage("下载成功"_gbk)));
  EXPECT_EQ(window.Messages().size(), 2u);
  EXPECT_EQ(Saved("A - S1.mp3"), "song A bytes");
  EXPECT_EQ(Saved("A - S2.mp3"), std::string(300000, 'B'));
  EXPECT_FALSE(window.IsVisible(Control::透明标签3));
}

// Two recordings under one name: neither replaces the other.
TEST_F(DownloadTest, TwoDownloadsAtOnceToTheSameNameLeaveBothFiles) {
  GatedWindow window;
  AddRow(window, "S", "A", {"/a.mp3", "/b.mp3", "", ""});
  window.SelectRow(0);
  StartDownload(window, state_, kFlac);
  StartDownload(window, state_, kSq);
  window.Open();
  WaitForDownloads();
  EXPECT_THAT(window.Messages(), ::testing::Each(IsMessage("下载成功"_gbk)));
  std::vector<std::string> saved = {Saved("A - S.mp3"), Saved("A - S (2).mp3")};
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, (std::vector<std::string>{std::string(300000, 'B'), "song A bytes"}));
  EXPECT_EQ(TempDir::FileNames(folder_.path()),
            (std::vector<std::string>{"A - S (2).mp3", "A - S.mp3"}));
}

// The same song started many times at once: every download saves it (each waits for the one
// committing before it), none reports a failure it did not have.
TEST_F(DownloadTest, TheSameSongStartedFiftyTimesAtOnceIsSavedEveryTime) {
  constexpr int kStarts = 50;
  GatedWindow window;
  AddRow(window, "S", "A", {"", "/b.mp3", "", ""});
  window.SelectRow(0);
  for (int i = 0; i < kStarts; ++i) StartDownload(window, state_, kSq);
  window.Open();
  WaitForDownloads();
  EXPECT_THAT(window.Messages(), ::testing::Each(IsMessage("下载成功"_gbk)));
  EXPECT_EQ(window.Messages().size(), static_cast<std::size_t>(kStarts));
  EXPECT_EQ(Saved("A - S.mp3"), std::string(300000, 'B'));
  EXPECT_EQ(TempDir::FileNames(folder_.path()), std::vector<std::string>{"A - S.mp3"});
}

// A second download of the song being fetched joins the first: one fetch, one file, and both
// report the song saved.
TEST_F(DownloadTest, TheSameSongStartedTwiceAtOnceIsFetchedOnce) {
  AddRow(window_, "S", "A", {"", "", "", "/slow.mp3"});
  window_.SelectRow(0);
  StartDownload(window_, state_, kLq);
  slowArrived_.get_future().wait();
  StartDownload(window_, state_, kLq);
  ReleaseSlowAnswer();
  WaitForDownloads();
  EXPECT_THAT(window_.Messages(),
              ::testing::ElementsAre(IsMessage("下载成功"_gbk), IsMessage("下载成功"_gbk)));
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(Saved("A - S.mp3"), "slow song");
}

// Singers whose part before the first dot Windows takes for a device: saved, under the same name
// on every platform.
TEST_F(DownloadTest, SingersNamedLikeWindowsDevicesAreSaved) {
  const struct {
    const char* singer;
    const char* file;
  } cases[] = {
      {"con.mp3", "ｃon.mp3 - S.mp3"},   {"NUL.abc", "ＮUL.abc - S.mp3"},
      {"aux.mp3", "ａux.mp3 - S.mp3"},   {"COM1.", "ＣOM1. - S.mp3"},
      {"LPT1.txt", "ＬPT1.txt - S.mp3"}, {"CONIN$.x", "ＣONIN$.x - S.mp3"},
  };
  for (const auto& c : cases) {
    testing::TestWindow window;
    AddRow(window, "S", Utf8ToGbk(c.singer), {"", "", "", "/a.mp3"});
    EXPECT_THAT(Download(window, 0, kLq), ::testing::ElementsAre(IsMessage("下载成功"_gbk)))
        << c.singer;
    EXPECT_EQ(Saved(c.file), "song A bytes") << c.singer;
  }
  EXPECT_EQ(TempDir::FileNames(folder_.path()).size(), std::size(cases));
}

// The notice has no count: the first worker to finish hides it while another still runs.
TEST_F(DownloadTest, TheFirstWorkerToFinishHidesTheNotice) {
  AddRow(window_, "Slow", "A", {"", "", "", "/slow.mp3"});
  AddRow(window_, "Fast", "A", {"", "", "", "/a.mp3"});
  window_.SelectRow(0);
  StartDownload(window_, state_, kLq);
  slowArrived_.get_future().wait();
  window_.SelectRow(1);
  StartDownload(window_, state_, kLq);
  // Waits for the fast worker to end; the bound only guards against a hang.
  for (int round = 0; round < 10000 && RunningDownloads() != 1; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_THAT(window_.Messages(), ::testing::ElementsAre(IsMessage("下载成功"_gbk)));
  EXPECT_EQ(RunningDownloads(), 1);
  EXPECT_FALSE(window_.IsVisible(Control::透明标签3));
  ReleaseSlowAnswer();
  WaitForDownloads();
  EXPECT_EQ(Saved("A - Slow.mp3"), "slow song");
}

TEST_F(DownloadTest, ShowsTheNoticeWhileRunningAndReportsProgress) {
  AddRow(window_, "S", "A", {"", "/b.mp3", "", ""});
  bool visibleDuringFetch = false;
  std::int64_t lastReceived = 0, lastTotal = 0;
  window_.SelectRow(0);
  StartDownload(window_, state_, kSq, [&](std::int64_t received, std::int64_t total) {
    visibleDuringFetch = window_.IsVisible(Control::透明标签3);
    lastReceived = received;
    lastTotal = total;
  });
  WaitForDownloads();
  EXPECT_TRUE(visibleDuringFetch);
  EXPECT_EQ(lastReceived, 300000);
  EXPECT_EQ(lastTotal, 300000);
  EXPECT_FALSE(window_.IsVisible(Control::透明标签3));
}

}  // namespace
}  // namespace qoravel
