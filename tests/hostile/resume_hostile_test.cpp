// Resumes against servers that answer a Range wrongly: a download either ends with exactly the
// bytes of a whole download or fails (keeping what can still be resumed), never a short or long
// file reported as 下载成功.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "download_fixture.h"

namespace qoravel::hostile {
namespace {

namespace fs = std::filesystem;
using qoravel::testing::HttpReply;
using qoravel::testing::RecordedRequest;
using qoravel::testing::TempDir;

constexpr std::size_t kSongSize = 200000;
constexpr std::size_t kCutAt = 80000;
const std::string kEtag = "ETag: \"v1\"\r\n";

std::string RangeHeaders(const std::string& range, const std::string& validator = kEtag) {
  return validator + "Content-Range: bytes " + range + "\r\n";
}

class ResumeHostileTest : public DownloadHostileTest {
 protected:
  // A server whose first answer to a request for the whole is cut after kCutAt bytes, whose later
  // ones are whole, and which answers a Range with `resumed`.
  Services ServeResume(std::function<std::string(const RecordedRequest&)> resumed,
                       const std::string& validator = kEtag) {
    return Serve([this, resumed, validator](const RecordedRequest& request) {
      if (request.head.find("Range: bytes=") != std::string::npos) return resumed(request);
      std::string reply = HttpReply("HTTP/1.1 200 OK", validator, song_);
      if (wholeRequests_++ == 0) reply.resize(reply.size() - song_.size() + kCutAt);
      return reply;
    });
  }

  // The song saved whole and alone, nothing outside changed.
  void ExpectWholeSong(const RunResult& run, const FolderTree& outsideBefore) const {
    ASSERT_TRUE(run.EndedByItself()) << run.Describe();
    EXPECT_EQ(run.exitStatus, 0) << run.Describe();
    EXPECT_EQ(TempDir::FileNames(songs()), std::vector<std::string>{kSongFile});
    EXPECT_TRUE(TempDir::ReadFile(songs() / kSongFile) == song_) << "not the whole song";
    EXPECT_EQ(ReadTree(outside()), outsideBefore);
  }

  const std::string song_ = SongBytes(kSongSize);
  std::atomic<int> wholeRequests_{0};
};

struct ResumeCase {
  const char* what;
  std::function<std::string(const std::string& song)> resumed;  // the answer to "Range: 80000-"
  int requests;  // 3 when the download had to start over
};

TEST_F(ResumeHostileTest, AResumeTheServerAnswersWronglyStartsOverAndSavesTheWholeSong) {
  const std::vector<ResumeCase> cases = {
      {"the rest, exactly",
       [](const std::string& song) {
         return HttpReply("HTTP/1.1 206 Partial Content", RangeHeaders("80000-199999/200000"),
                          song.substr(kCutAt));
       },
       2},
      {"a range ending before the last byte",
       [](const std::string& song) {
         return HttpReply("HTTP/1.1 206 Partial Content", RangeHeaders("80000-198999/200000"),
                          song.substr(kCutAt, 119000));
       },
       3},
      {"a range ending past the whole length",
       [](const std::string& song) {
         return HttpReply("HTTP/1.1 206 Partial Content", RangeHeaders("80000-200010/200000"),
                          song.substr(kCutAt) + std::string(11, 'x'));
       },
       3},
      {"more bytes than its range, no length stated",
       [](const std::string& song) {
         return "HTTP/1.0 206 Partial Content\r\n" + RangeHeaders("80000-199999/200000") + "\r\n" +
                song.substr(kCutAt) + "trailing bytes";
       },
       3},
      {"a range from another start",
       [](const std::string& song) {
         return HttpReply("HTTP/1.1 206 Partial Content", RangeHeaders("0-199999/200000"), song);
       },
       3},
      {"another validator",
       [](const std::string& song) {
         return HttpReply("HTTP/1.1 206 Partial Content",
                          RangeHeaders("80000-199999/200000", "ETag: \"v2\"\r\n"),
                          song.substr(kCutAt));
       },
       3},
      {"a range without a total",
       [](const std::string& song) {
         return HttpReply("HTTP/1.1 206 Partial Content", RangeHeaders("80000-199999/*"),
                          song.substr(kCutAt));
       },
       3},
      {"the whole song for a Range",
       [](const std::string& song) { return HttpReply("HTTP/1.1 200 OK", kEtag, song); }, 2},
      {"416 though bytes remain",
       [](const std::string&) {
         return HttpReply("HTTP/1.1 416 Range Not Satisfiable", "Content-Range: bytes */200000\r\n",
                          "");
       },
       3},
  };
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(songs())) fs::remove_all(entry.path());
    wholeRequests_ = 0;
    const Services services =
        ServeResume([this, &c](const RecordedRequest&) { return c.resumed(song_); });
    const RunResult cut = Download(services, songs());
    ASSERT_EQ(cut.LastErrLine(), "原因：传输中断（已下载 78.1 KiB / 195.3 KiB）") << cut.Describe();
    ASSERT_EQ(PartialFiles(songs()).size(), 2u);
    const FolderTree outsideBefore = ReadTree(outside());
    ExpectWholeSong(Download(services, songs()), outsideBefore);
    const std::vector<RecordedRequest> requests = services.files->Requests();
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(c.requests));
    EXPECT_NE(requests[1].head.find("Range: bytes=80000-\r\n"), std::string::npos);
    if (c.requests == 3) {
      EXPECT_EQ(requests[2].head.find("Range:"), std::string::npos);
    }
  }
}

// A 206 whose connection ends as if whole, 1000 bytes short of the length: a cut, kept for the
// next download, never a song.
TEST_F(ResumeHostileTest, ARestEndingShortIsACutNotASong) {
  const Services services = ServeResume([this](const RecordedRequest&) {
    return "HTTP/1.0 206 Partial Content\r\n" + RangeHeaders("80000-199999/200000") + "\r\n" +
           song_.substr(kCutAt, 119000);
  });
  (void)Download(services, songs());
  const RunResult run = Download(services, songs());
  ASSERT_TRUE(run.EndedByItself()) << run.Describe();
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ(run.ErrLines().end()[-2], kDownloadFailed) << run.Describe();
  EXPECT_EQ(run.LastErrLine(), "原因：传输中断（已下载 194.3 KiB / 195.3 KiB）");
  const std::map<std::string, std::uintmax_t> partial = PartialFiles(songs());
  ASSERT_EQ(partial.size(), 2u);
  EXPECT_EQ(partial.begin()->second, 199000u);
  EXPECT_FALSE(fs::exists(songs() / kSongFile));
}

// A partial file that already holds every byte: the server's 416 for the range past its end
// means the song is whole.
TEST_F(ResumeHostileTest, APartialFileHoldingEveryByteIsTheSong) {
  const Services services = ServeResume([](const RecordedRequest& request) {
    if (request.head.find("Range: bytes=200000-\r\n") == std::string::npos) return std::string();
    return HttpReply("HTTP/1.1 416 Range Not Satisfiable", "Content-Range: bytes */200000\r\n", "");
  });
  (void)Download(services, songs());
  const std::map<std::string, std::uintmax_t> partial = PartialFiles(songs());
  ASSERT_EQ(partial.size(), 2u);
  {
    std::ofstream rest(songs() / partial.begin()->first, std::ios::binary | std::ios::app);
    rest << song_.substr(kCutAt);
  }
  const FolderTree outsideBefore = ReadTree(outside());
  ExpectWholeSong(Download(services, songs()), outsideBefore);
  EXPECT_EQ(services.files->Requests().size(), 2u);
}

// Only a strong validator may go into If-Range: a strong ETag, or a Last-Modified date at least a
// second older than the answer's Date. Without one a cut download keeps nothing to resume.
TEST_F(ResumeHostileTest, OnlyAStrongValidatorIsKeptForAResume) {
  const std::string date = "Date: Sun, 13 Dec 2026 10:00:00 GMT\r\n";
  const struct {
    const char* what;
    std::string validator;
    std::string ifRange;  // empty: nothing kept to resume
  } cases[] = {
      {"Last-Modified as late as the Date",
       date + "Last-Modified: Sun, 13 Dec 2026 10:00:00 GMT\r\n", ""},
      {"Last-Modified without a Date", "Last-Modified: Sun, 13 Dec 2026 09:00:00 GMT\r\n", ""},
      {"a weak ETag", "ETag: W/\"v1\"\r\n", ""},
      {"Last-Modified a second before the Date",
       date + "Last-Modified: Sun, 13 Dec 2026 09:59:59 GMT\r\n", "Sun, 13 Dec 2026 09:59:59 GMT"},
      {"a weak ETag and an older Last-Modified",
       date + "ETag: W/\"v1\"\r\nLast-Modified: Sat, 12 Dec 2026 10:00:00 GMT\r\n",
       "Sat, 12 Dec 2026 10:00:00 GMT"},
      {"a strong ETag", "ETag: \"v1\"\r\n", "\"v1\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(songs())) fs::remove_all(entry.path());
    wholeRequests_ = 0;
    const std::string validator = c.validator;
    const Services services = ServeResume(
        [this, validator](const RecordedRequest&) {
          return HttpReply("HTTP/1.1 206 Partial Content",
                           RangeHeaders("80000-199999/200000", validator), song_.substr(kCutAt));
        },
        validator);
    (void)Download(services, songs());
    EXPECT_EQ(PartialFiles(songs()).size(), c.ifRange.empty() ? 0u : 2u);
    const FolderTree outsideBefore = ReadTree(outside());
    ExpectWholeSong(Download(services, songs()), outsideBefore);
    const std::vector<RecordedRequest> requests = services.files->Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::size_t ifRange = requests[1].head.find("If-Range: " + c.ifRange + "\r\n");
    EXPECT_EQ(ifRange == std::string::npos, c.ifRange.empty()) << requests[1].head;
  }
}

// A 206 to a request for the whole: the whole in one range is the song; a part of it is a
// failure that says so.
TEST_F(ResumeHostileTest, APartialAnswerToAPlainRequest) {
  const std::string whole =
      HttpReply("HTTP/1.1 206 Partial Content", RangeHeaders("0-199999/200000"), song_);
  Services services = Serve([&whole](const RecordedRequest&) { return whole; });
  ExpectWholeSong(Download(services, songs()), ReadTree(outside()));
  fs::remove(songs() / kSongFile);
  const std::string part = HttpReply("HTTP/1.1 206 Partial Content", RangeHeaders("0-99999/200000"),
                                     song_.substr(0, 100000));
  services = Serve([&part](const RecordedRequest&) { return part; });
  const FolderTree before = Everything();
  const RunResult run = Download(services, songs());
  ExpectFailed(run, before);
  EXPECT_EQ(run.LastErrLine(), "原因：服务器只发送了部分内容");
}

}  // namespace
}  // namespace qoravel::hostile
