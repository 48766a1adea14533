/*
 * Tests the demo service and the test data it serves. CountMp3Frames walks the ID3v2 tag and then
 * the MPEG-1 Layer III frame headers, so it can check the generated audio without a decoder. The
 * catalogue and audio tests call the library directly. The DemoServiceTest fixture starts a
 * service in SetUp, and each test then sends it real HTTP requests through Get, which reduces
 * every answer to its status, content type and body. The descriptor test lowers the process limit
 * on open files, which this process shares with the service's listener.
 */
#include "music/demo_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "http/http_request.h"
#include "music/demo_audio.h"
#include "music/demo_catalogue.h"
#include "regex/regex_object.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr char kSearch[] =
    "/music/search/wy/1?format=json&sign=7e2d49b1c08f365ad4e91b7c2f06a835&keyword=";

// Walks an ID3v2 tag and then MPEG-1 Layer III frames to the last byte; the frame count, or -1
// when the bytes are not such a stream.
int CountMp3Frames(const std::string& bytes, int* kilobits) {
  // A tag header is ten bytes long. A string shorter than three bytes fails the compare on its
  // own.
  if (bytes.compare(0, 3, "ID3") != 0 || bytes.size() < 10) return -1;
  std::size_t tagSize = 0;
  // The tag size is stored as four bytes of seven bits each. For example, bytes 00 00 02 01 give
  // 2·128 + 1 = 259, so the first frame starts at 10 + 259 = 269.
  for (int i = 6; i < 10; ++i)
    tagSize = (tagSize << 7) | (static_cast<unsigned char>(bytes[i]) & 0x7F);
  static const int kRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  std::size_t at = 10 + tagSize;
  int frames = 0;
  // The loop advances by one whole frame per header and sets *kilobits each time, so the caller
  // sees the rate of the last frame.
  while (at < bytes.size()) {
    if (at + 4 > bytes.size()) return -1;
    const auto b1 = static_cast<unsigned char>(bytes[at + 1]);
    const auto b2 = static_cast<unsigned char>(bytes[at + 2]);
    // The first byte must be 0xFF, and the second must be 0xFA or 0xFB (sync bits, MPEG-1, Layer
    // III). The lowest bit is ignored, so either protection setting passes.
    if (static_cast<unsigned char>(bytes[at]) != 0xFF || (b1 & 0xFE) != 0xFA) return -1;
    const int index = b2 >> 4;
    // Index 0 would give a zero-length frame and the loop would never advance. Index 15 lies past
    // kRates.
    if (index == 0 || index == 15 || ((b2 >> 2) & 3) != 0) return -1;  // 44.1 kHz only
    *kilobits = kRates[index];
    // The padding bit adds one byte. For example, 128 kbit/s gives 144000·128/44100 = 417 bytes,
    // or 418 when padded.
    at += 144000 * kRates[index] / 44100 + ((b2 >> 1) & 1);
    ++frames;
  }
  // A last frame that runs past the end leaves at beyond the size, so the stream counts as broken.
  return at == bytes.size() ? frames : -1;
}

// The catalogue must contain the special cases that searches and list rules depend on: several
// songs by one singer, songs missing some of the four quality bits, names containing '?', and
// artist fields joined by ';'. Every id must also be unique.
TEST(DemoCatalogueTest, HoldsTheSongsTheListRulesShow) {
  int byLinMuchuan = 0, lackingAQuality = 0, withQuestionMark = 0, severalSingers = 0;
  std::set<int> ids;
  for (const DemoSong& song : DemoCatalogue()) {
    ids.insert(song.id);
    byLinMuchuan += song.artist.find("林沐川") != std::string_view::npos;
    lackingAQuality += song.qualities != 0xF;
    withQuestionMark += song.name.find('?') != std::string_view::npos;
    severalSingers += song.artist.find(';') != std::string_view::npos;
  }
  EXPECT_GE(DemoCatalogue().size(), 25u);
  EXPECT_EQ(ids.size(), DemoCatalogue().size());
  EXPECT_GE(byLinMuchuan, 3);
  EXPECT_GE(lackingAQuality, 2);
  EXPECT_GE(withQuestionMark, 2);
  EXPECT_GE(severalSingers, 2);
}

// Every rate must give exactly the requested 115 frames, and the last frame header must carry that
// rate.
TEST(DemoAudioTest, IsAStreamOfWholeFramesAtTheStatedRate) {
  for (int rate : {128, 192, 256, 320}) {
    const std::string mp3 = SilentMp3({rate, 115}, "北岸的灯", "林沐川");
    int kilobits = 0;
    EXPECT_EQ(CountMp3Frames(mp3, &kilobits), 115) << rate;
    EXPECT_EQ(kilobits, rate);
  }
}

TEST(DemoAudioTest, TagCarriesTitleAndSingerInUtf16) {
  // Each expected frame header is the frame id, a size of 5 (one encoding byte, two BOM bytes, two
  // bytes for the character), two flag bytes, and encoding 1.
  const std::string mp3 = SilentMp3({128, 1}, "北", "林");
  // "北" is U+5317, "林" U+6797: little-endian after the byte order mark.
  EXPECT_NE(mp3.find(std::string("TIT2\0\0\0\x05\0\0\x01\xFF\xFE\x17\x53", 15)), std::string::npos);
  EXPECT_NE(mp3.find(std::string("TPE1\0\0\0\x05\0\0\x01\xFF\xFE\x97\x67", 15)), std::string::npos);
}

// One answer of the service as the program's own request engine receives it.
struct Answer {
  int status = 0;  // 0 when no answer came
  std::string contentType;
  std::string body;
};

class DemoServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service_.Start()); }
  // The answer is sent through the program's own HttpRequest. A failed request leaves the status
  // text empty, and atoi turns that into 0.
  Answer Get(const std::string& target) {
    Text status, headers;
    ByteBuffer body;
    (void)HttpRequest("http://" + service_.host() + target,
                      {.responseHeaders = &headers, .statusText = &status, .rawBody = &body});
    Answer answer;
    answer.status = std::atoi(status.c_str());
    answer.body.assign(body.begin(), body.end());
    const std::size_t type = headers.find("Content-Type: ");
    if (type != std::string::npos) {
      // The number 14 is the length of "Content-Type: ". The value runs up to the next CRLF.
      answer.contentType = headers.substr(type + 14, headers.find("\r\n", type) - type - 14);
    }
    return answer;
  }
  DemoService service_;
};

TEST_F(DemoServiceTest, AnswersCompactJsonInTheServiceLayout) {
  // The answer body is compact JSON. Each search record must carry the searched singer, and every
  // non-empty file address must point back at this service.
  const Answer answer = Get(std::string(kSearch) + "%E6%9E%97%E6%B2%90%E5%B7%9D");  // 林沐川
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.contentType, "application/json");
  EXPECT_EQ(answer.body.find('\n'), std::string::npos);
  RegexObject record;
  ASSERT_TRUE(record.CompileAndExecute(
      R"re("SongName":"([^"]*)".*?"Artist":"([^"]*)".*?"Length":"(\d\d:\d\d)".*?"FlacUrl":"([^"]*)".*?"SqUrl":"([^"]*)","HqUrl":"([^"]*)","LqUrl":"([^"]*)")re",
      Utf8ToGbk(answer.body), /*caseSensitive=*/true));
  const int records = record.MatchCount();
  bool sawSeveralSingers = false;
  for (int i = 1; i <= records; ++i) {
    const Text artist = record.SubMatchText(i, 2);
    EXPECT_NE(artist.find("林沐川"_gbk), std::string::npos);
    sawSeveralSingers |= artist.find(';') != std::string::npos;
    for (int group = 4; group <= 7; ++group) {
      const Text address = record.SubMatchText(i, group);
      if (!address.empty()) {
        // rfind with a starting position of 0 checks only for a prefix.
        EXPECT_EQ(address.rfind("http://" + service_.host() + "/", 0), 0u);
      }
    }
  }
  EXPECT_GE(records, 3);
  EXPECT_TRUE(sawSeveralSingers);
}

// A sign other than kSearch's, or no sign at all, gives 403. Another format, another source path,
// an unknown song id, or a quality that the song lacks gives 404.
TEST_F(DemoServiceTest, RefusesOtherSignsFormatsAndPaths) {
  const struct {
    std::string target;
    int status;
  } cases[] = {
      {"/music/search/wy/1?format=json&sign=00000000000000000000000000000000&keyword=a", 403},
      {"/music/search/wy/1?format=json&keyword=a", 403},
      {"/music/search/wy/1?format=xml&sign=7e2d49b1c08f365ad4e91b7c2f06a835&keyword=a", 404},
      {"/music/search/kw/1?format=json&sign=7e2d49b1c08f365ad4e91b7c2f06a835&keyword=a", 404},
      {"/music/file/999/lq.mp3", 404},
      {"/music/file/4/flac.mp3", 404},  // that song has no Flac file
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Get(c.target).status, c.status) << c.target;
  }
}

// An empty keyword reports the size of the whole catalogue as the total. An unmatched keyword must
// give exactly the empty list body.
TEST_F(DemoServiceTest, EmptyKeywordListsTheWholeCatalogueAndUnknownOneNothing) {
  const Answer all = Get(kSearch);
  const Answer none = Get(std::string(kSearch) + "%E6%97%A0%E6%AD%A4%E6%AD%8C");  // 无此歌
  EXPECT_NE(all.body.find("\"total\":" + std::to_string(DemoCatalogue().size())),
            std::string::npos);
  EXPECT_EQ(none.body, "{\"code\":200,\"msg\":\"ok\",\"data\":{\"total\":0,\"list\":[]}}");
}

// Each of the four quality files of song 1 must be a valid MP3 of more than 100 frames, and all
// four must have different byte sizes.
TEST_F(DemoServiceTest, ServesEachQualityAsAnMp3OfItsOwnSize) {
  std::set<std::size_t> sizes;
  for (const char* quality : {"flac", "sq", "hq", "lq"}) {
    const Answer file = Get(std::string("/music/file/1/") + quality + ".mp3");
    ASSERT_EQ(file.status, 200) << quality;
    EXPECT_EQ(file.contentType, "audio/mpeg");
    int kilobits = 0;
    EXPECT_GT(CountMp3Frames(file.body, &kilobits), 100) << quality;
    sizes.insert(file.body.size());
  }
  EXPECT_EQ(sizes.size(), 4u);
}

#ifndef _WIN32
// Connections beyond the process's descriptors fail to be accepted; once they close, the service
// answers again.
TEST_F(DemoServiceTest, AnswersAgainAfterRunningOutOfDescriptors) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' own checks open descriptors (a pipe to probe memory) and fail without them.
  GTEST_SKIP() << "no descriptors left for the sanitizers";
#endif
  // The soft limit is saved and restored before the assertions. An early return from an EXPECT
  // would otherwise leave the process capped at 64 descriptors.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> clients;
  // The loop stops at the first socket or connect call that fails, so clients holds only the
  // connections that were actually made.
  for (int i = 0; i < 64; ++i) {
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0) break;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(service_.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(client);
      break;
    }
    clients.push_back(client);
  }
  // The sleep gives the service's accept loop time to run into the limit while the connections are
  // still open.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the service meets the limit
  for (const int client : clients) close(client);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  // More than 20 connections shows that the limit was really approached. The request that follows
  // then proves the service recovered.
  EXPECT_GT(clients.size(), 20u);
  EXPECT_EQ(Get(kSearch).status, 200);
}
#endif

// Starting a second service on a port that is already held must fail. After Stop, the same service
// object must start again.
TEST(DemoServiceStartTest, ABusyPortIsReportedAndAStoppedServiceCanStartAgain) {
  DemoService first, second;
  ASSERT_TRUE(first.Start());
  EXPECT_FALSE(second.Start(first.port()));
  first.Stop();
  EXPECT_TRUE(first.Start());
}

}  // namespace
}  // namespace qoravel
