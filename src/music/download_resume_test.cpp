// Downloads against a loopback server that honours Range and If-Range, cuts connections at
// chosen bytes and changes its content: the extension each body calls for, resumes that are
// byte-identical to a whole download, and what a stop and an old partial file leave behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "music/download.h"
#include "system/files.h"
#include "testing/raw_http_server.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"
#include "textcore/codepage.h"
#include "ui/memory_window.h"

namespace qoravel {
namespace {

namespace fs = std::filesystem;
using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;
using testing::TempDir;
using testing::Utf8Of;
using testing::Utf8Path;

constexpr int kFlac = 3, kLq = 6;

std::string Body(const std::string& start, std::size_t size, int seed = 7) {
  std::string bytes = start;
  for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>((i * seed) % 251);
  return bytes;
}

// The value of a request header, or "" when the request has none.
std::string HeaderOf(const RecordedRequest& request, const std::string& name) {
  const std::string block = "\r\n" + request.HeaderBlock();
  const std::size_t at = block.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 4;
  return block.substr(start, block.find("\r\n", start) - start);
}

// One song's content behind its validator, served whole or from a Range start while If-Range
// names the current validator; a whole answer can be cut after `cutAt` body bytes.
class SongServer {
 public:
  SongServer() : server_([this](const RecordedRequest& request) { return Answer(request); }) {}

  void Set(std::string content, std::string etag, std::size_t cutAt = std::string::npos,
           bool stall = false) {
    std::lock_guard lock(mutex_);
    content_ = std::move(content);
    etag_ = std::move(etag);
    cutAt_ = cutAt;
    stall_ = stall;
  }
  std::string Url() const { return server_.Url("/song"); }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }

 private:
  ScriptedReply Answer(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string validator = etag_.empty() ? "" : "ETag: " + etag_ + "\r\n";
    const std::string range = HeaderOf(request, "Range");
    if (!range.empty() && HeaderOf(request, "If-Range") == etag_) {
      const std::size_t from = std::stoul(range.substr(6));
      return {.bytes = HttpReply("HTTP/1.1 206 Partial Content",
                                 validator + "Content-Range: bytes " + std::to_string(from) + "-" +
                                     std::to_string(content_.size() - 1) + "/" +
                                     std::to_string(content_.size()) + "\r\n",
                                 content_.substr(from))};
    }
    std::string reply = HttpReply("HTTP/1.1 200 OK", validator, content_);
    if (cutAt_ != std::string::npos) reply.resize(reply.size() - content_.size() + cutAt_);
    return {.bytes = reply,
            .then = stall_ ? ScriptedReply::Then::kStall : ScriptedReply::Then::kClose};
  }

  std::mutex mutex_;
  std::string content_;
  std::string etag_;
  std::size_t cutAt_ = std::string::npos;
  bool stall_ = false;
  RawHttpServer server_;
};

class DownloadResumeTest : public ::testing::Test {
 protected:
  void SetUp() override { state_.saveFolder = Utf8ToGbk(Utf8Of(folder_.path())); }
  void TearDown() override { WaitForDownloads(); }

  // A row of the song with the server's address in the given quality column.
  void AddRow(testing::TestWindow& window, int column) {
    const int row = window.InsertRow();
    window.SetCellText(row, 0, "北岸的灯"_gbk);
    window.SetCellText(row, 1, "林沐川"_gbk);
    window.SetCellText(row, column, server_.Url());
  }
  // Downloads the song's column in a fresh window and gives that window's messages.
  std::vector<ShownMessage> Download(int column = kFlac) {
    testing::TestWindow window;
    AddRow(window, column);
    window.SelectRow(0);
    StartDownload(window, state_, column);
    WaitForDownloads();
    return window.Messages();
  }
  std::vector<std::string> Files() const { return TempDir::FileNames(folder_.path()); }
  std::string Saved(const std::string& name) const {
    return TempDir::ReadFile(folder_.path() / Utf8Path(name));
  }

  SongServer server_;
  TempDir folder_;
  AppState state_;
};

MATCHER_P(Says, text, "") {
  *result_listener << GbkToUtf8(arg.text) << " "
                   << (arg.outcome ? GbkToUtf8(arg.outcome->savedPath + arg.outcome->reason) : "");
  return arg.text == Utf8ToGbk(text);
}

// Another recording under a name already taken gets the next number, never the other's place.
TEST_F(DownloadResumeTest, TheExtensionFollowsTheContentAndNoRecordingReplacesAnother) {
  const struct {
    std::string start;
    const char* file;
  } cases[] = {
      {"fLaC\0\0\0\x22", "林沐川 - 北岸的灯.flac"},
      {std::string("\0\0\0\x20"
                   "ftypM4A ",
                   12),
       "林沐川 - 北岸的灯.m4a"},
      {"OggS", "林沐川 - 北岸的灯.ogg"},
      {"ID3\x03", "林沐川 - 北岸的灯.mp3"},
      {"\xff\xfb\x90\x64", "林沐川 - 北岸的灯 (2).mp3"},  // an MPEG frame beside the ID3 one
      {"<html>", "林沐川 - 北岸的灯 (3).mp3"},
  };
  for (const auto& c : cases) {
    const std::string body = Body(c.start, 5000);
    server_.Set(body, "");
    const Text path = state_.saveFolder + kPathSeparator + Utf8ToGbk(c.file);
    ASSERT_EQ(Download().size(), 1u);
    EXPECT_EQ(Download()[0].outcome->savedPath, path);
    EXPECT_EQ(Saved(c.file), body) << c.file;
  }
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"林沐川 - 北岸的灯 (2).mp3", "林沐川 - 北岸的灯 (3).mp3",
                                      "林沐川 - 北岸的灯.flac", "林沐川 - 北岸的灯.m4a",
                                      "林沐川 - 北岸的灯.mp3", "林沐川 - 北岸的灯.ogg"}));
  // The same bytes again: the song is there already, and nothing is written.
  const std::string ogg = Body("OggS", 5000);
  server_.Set(ogg, "");
  ASSERT_EQ(Download().size(), 1u);
  EXPECT_EQ(Files().size(), 6u);
}

TEST_F(DownloadResumeTest, ACutDownloadResumesWithRangeAndEndsByteIdentical) {
  const std::string song = Body("fLaC", 300000);
  server_.Set(song, "\"v1\"", 100000);
  const std::vector<ShownMessage> cut = Download();
  ASSERT_THAT(cut, ::testing::ElementsAre(Says("下载失败")));
  EXPECT_EQ(cut[0].outcome->reason, "传输中断（已下载 97.7 KiB / 293.0 KiB）"_gbk);
  ASSERT_EQ(Files().size(), 2u);  // the partial file and its note
  EXPECT_THAT(Files(), ::testing::Each(::testing::StartsWith(".qoravel-")));
  server_.Set(song, "\"v1\"");
  EXPECT_THAT(Download(), ::testing::ElementsAre(Says("下载成功")));
  EXPECT_EQ(Files(), std::vector<std::string>{"林沐川 - 北岸的灯.flac"});
  EXPECT_EQ(Saved("林沐川 - 北岸的灯.flac"), song);
  const std::vector<RecordedRequest> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(HeaderOf(requests[0], "Range"), "");
  EXPECT_EQ(HeaderOf(requests[1], "Range"), "bytes=100000-");
  EXPECT_EQ(HeaderOf(requests[1], "If-Range"), "\"v1\"");
}

TEST_F(DownloadResumeTest, AChangedContentStartsOver) {
  server_.Set(Body("fLaC", 300000), "\"v1\"", 100000);
  EXPECT_THAT(Download(), ::testing::ElementsAre(Says("下载失败")));
  const std::string changed = Body("ID3", 250000, 11);
  server_.Set(changed, "\"v2\"");
  EXPECT_THAT(Download(), ::testing::ElementsAre(Says("下载成功")));
  EXPECT_EQ(Files(), std::vector<std::string>{"林沐川 - 北岸的灯.mp3"});
  EXPECT_EQ(Saved("林沐川 - 北岸的灯.mp3"), changed);
}

TEST_F(DownloadResumeTest, WithoutAValidatorACutDownloadLeavesNothing) {
  server_.Set(Body("fLaC", 300000), "", 100000);
  EXPECT_THAT(Download(), ::testing::ElementsAre(Says("下载失败")));
  EXPECT_TRUE(Files().empty());
}

// Another address into the same folder, or the same address under another name, never resumes
// from this partial file.
TEST_F(DownloadResumeTest, APartialFileBelongsToOneAddressAndOneName) {
  const std::string song = Body("fLaC", 300000);
  server_.Set(song, "\"v1\"", 100000);
  Download();
  server_.Set(song, "\"v1\"");
  testing::TestWindow window;
  const int row = window.InsertRow();
  window.SetCellText(row, 0, "别的歌"_gbk);
  window.SetCellText(row, 1, "林沐川"_gbk);
  window.SetCellText(row, kFlac, server_.Url());
  window.SelectRow(0);
  StartDownload(window, state_, kFlac);
  WaitForDownloads();
  EXPECT_EQ(Saved("林沐川 - 别的歌.flac"), song);
  EXPECT_EQ(HeaderOf(server_.Requests().back(), "Range"), "");
  EXPECT_EQ(Files().size(), 3u);  // the first song's partial file and note wait for it
}

TEST_F(DownloadResumeTest, StopDownloadsKeepsThePartialFileAndShowsNoOutcome) {
  const std::string song = Body("OggS", 400000);
  server_.Set(song, "\"v1\"", 250000, /*stall=*/true);
  // WinINet hands the body over in whole reads of 100 KB: of the bytes before the stall, the
  // first two reads' worth.
  const std::int64_t handedOver = QORAVEL_WINDOWS ? 2 * 102400 : 250000;
  testing::TestWindow window;
  AddRow(window, kLq);
  window.SelectRow(0);
  std::atomic<std::int64_t> received{0};
  StartDownload(window, state_, kLq,
                [&received](std::int64_t got, std::int64_t) { received = got; });
  // Waits for the bytes before the stall; the bound only guards against a hang.
  for (int round = 0; round < 10000 && received < handedOver; ++round)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  StopDownloads();
  WaitForDownloads();
  EXPECT_TRUE(window.Messages().empty());
  const std::vector<DownloadStatus> statuses = window.DownloadStatuses();
  ASSERT_GE(statuses.size(), 2u);
  EXPECT_EQ(statuses.front().received, 0);
  EXPECT_FALSE(statuses.front().done);
  EXPECT_TRUE(statuses.back().done);
  EXPECT_EQ(statuses.back().received, handedOver);
  EXPECT_EQ(statuses.back().total, 400000);
  EXPECT_EQ(statuses.back().songName, "林沐川 - 北岸的灯"_gbk);
  EXPECT_FALSE(window.IsVisible(Control::透明标签3));
  EXPECT_EQ(Files().size(), 2u);
  server_.Set(song, "\"v1\"");
  EXPECT_THAT(Download(kLq), ::testing::ElementsAre(Says("下载成功")));
  EXPECT_EQ(Saved("林沐川 - 北岸的灯.ogg"), song);
}

TEST_F(DownloadResumeTest, PartialFilesOlderThanAWeekGoAtTheNextDownload) {
  const fs::path old = folder_.WriteFile(".qoravel-0123456789abcdef.part", "old");
  const fs::path oldNote = folder_.WriteFile(".qoravel-0123456789abcdef.part.note", "old");
  const fs::path recent = folder_.WriteFile(".qoravel-fedcba9876543210.part", "recent");
  const fs::path song = folder_.WriteFile("old song.mp3", "kept");
  const auto eightDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 8);
  for (const fs::path& file : {old, oldNote, song}) fs::last_write_time(file, eightDaysAgo);
  server_.Set(Body("ID3", 1000), "");
  EXPECT_THAT(Download(), ::testing::ElementsAre(Says("下载成功")));
  EXPECT_EQ(Files(), (std::vector<std::string>{".qoravel-fedcba9876543210.part", "old song.mp3",
                                               "林沐川 - 北岸的灯.mp3"}));
}

}  // namespace
}  // namespace qoravel
