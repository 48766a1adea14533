// What the Linux program and the Windows program (under Wine) are compared on, from one source
// built for both platforms: the song pattern with its seven fields over the shared 20,000-record
// answer, the whole parse of that answer into rows, and one download through the worker. bench/run
// --windows runs it on both sides.
//
//   platform_bench pattern ROUNDS     the song pattern ROUNDS times
//   platform_bench serve MEGABYTES    serves the search for one song and the song itself, of that
//                                     size, on loopback, and for the keyword "large" an answer of
//                                     300 MiB (song_answer.h); prints "port<TAB>P" and stops when
//                                     its standard input closes
//   platform_bench fetch URL          one download of URL through the worker into a fresh folder
//   platform_bench request URL COUNT  COUNT small HttpRequests of URL, one after another
//
// Figures go to standard output, one "name<TAB>value" line each.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "http/http_request.h"
#include "music/download.h"
#include "music/result_list.h"
#include "music/song_pattern.h"
#include "regex/match_collector.h"
#include "regex/regex_object.h"
#include "song_answer.h"
#include "testing/raw_http_server.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"
#include "textcore/url_encode.h"
#include "ui/memory_window.h"

namespace qoravel {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Figure(const char* name, double value) {
  std::printf("%s\t%.9g\n", name, value);
  std::fflush(stdout);
}

// As the result list reads an answer: every match of the song pattern, then its seven cells.
// Also the engine alone on the same answer in UTF-8.
int MeasurePattern(int rounds) {
  const Text answer = Utf8ToGbk(bench::SongAnswerUtf8());
  const std::string pattern =
      GbkToUtf8(TextReplace(SongPattern(), "#引号"_gbk, "\"", {}, {}, true));
  const std::string subject = GbkToUtf8(answer);
  Figure("pattern.answer_bytes", static_cast<double>(answer.size()));
  for (int round = 0; round < rounds; ++round) {
    const Clock::time_point start = Clock::now();
    RegexObject regex;
    if (!regex.CompileAndExecute(SongPattern(), answer, false, false, true, true) ||
        regex.MatchCount() != bench::kAnswerRecords) {
      std::fprintf(stderr, "the song pattern did not find every record\n");
      return 1;
    }
    std::size_t cellBytes = 0;
    for (int i = 1; i <= regex.MatchCount(); ++i) {
      for (const int group : kSongFieldGroups) cellBytes += regex.SubMatchText(i, group).size();
    }
    Figure("pattern.all_fields.ms", MillisecondsSince(start));
    if (cellBytes == 0) return 1;

    const Clock::time_point engineStart = Clock::now();
    const std::optional<MatchTable> matches =
        CollectMatches(pattern, subject, {.multiline = false});
    Figure("pattern.engine.ms", MillisecondsSince(engineStart));
    if (!matches) return 1;

    // The whole parse as a search runs it: rows, tidied cells, into the in-memory window.
    MemoryWindow window;
    AppState state;
    const Clock::time_point fillStart = Clock::now();
    const int rows = FillResultList(window, state, answer);
    Figure("pattern.fill.ms", MillisecondsSince(fillStart));
    if (rows != bench::kAnswerRecords) return 1;
  }
  return 0;
}

// The song as one block of bytes, shared by every connection rather than copied.
int Serve(long megabytes) {
  const auto song = std::make_shared<const std::string>(
      static_cast<std::size_t>(megabytes) * 1024 * 1024, '\x5a');
  std::string songUrl;
  testing::RawHttpServer server([&song, &songUrl](const testing::RecordedRequest& request) {
    // The search sends every byte of its keyword as %XX.
    const std::string largeQuery =
        "keyword=" + UrlEncode(bench::kLargeAnswerKeyword, false, true) + " ";
    if (request.RequestLine().starts_with("GET /music/search/") &&
        request.RequestLine().find(largeQuery) != std::string::npos) {
      static const auto answer = std::make_shared<const std::string>(bench::LargeSongAnswerUtf8());
      return testing::ScriptedReply{
          .bytes = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                   std::to_string(answer->size()) + "\r\nConnection: close\r\n\r\n",
          .bulk = answer};
    }
    if (request.RequestLine().starts_with("GET /music/search/")) {
      return testing::ScriptedReply{testing::HttpReply(
          "HTTP/1.1 200 OK", "",
          R"({"SongName":"big","Artist":"bench","Length":"1","FlacUrl":"","SqUrl":"","HqUrl":"","LqUrl":")" +
              songUrl + "\"}")};
    }
    return testing::ScriptedReply{
        .bytes = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                 std::to_string(song->size()) + "\r\nConnection: close\r\n\r\n",
        .bulk = song};
  });
  songUrl = server.Url("/song.mp3");
  Figure("port", server.port());
  while (std::fgetc(stdin) != EOF) {
  }
  return 0;
}

// From the quality choice to the end of the worker, as the program runs it.
int Fetch(const std::string& url) {
  const testing::TempDir folder;
  MemoryWindow window;
  AppState state;
  state.saveFolder = Utf8ToGbk(folder.path().string());
  const int row = window.InsertRow();
  window.SetCellText(row, 0, "big");
  window.SetCellText(row, 1, "bench");
  window.SetCellText(row, 6, url);
  window.SelectRow(row);
  const Clock::time_point start = Clock::now();
  StartDownload(window, state, 6);
  WaitForDownloads();
  Figure("fetch.seconds", MillisecondsSince(start) / 1000);
  return !window.Messages().empty() && window.Messages().back().text == "下载成功"_gbk ? 0 : 1;
}

// Small requests as the search makes them, one after another: the mean time of one.
int Requests(const std::string& url, int count) {
  for (int i = 0; i < 20; ++i) (void)HttpRequest(url);  // both sides warm
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) {
    Text status;
    (void)HttpRequest(url, {.statusText = &status});
    if (status != "200 OK") return 1;
  }
  Figure("request.ms", MillisecondsSince(start) / count);
  return 0;
}

}  // namespace
}  // namespace qoravel

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "pattern") == 0) {
    return qoravel::MeasurePattern(std::atoi(argv[2]));
  }
  if (argc == 3 && std::strcmp(argv[1], "serve") == 0) return qoravel::Serve(std::atol(argv[2]));
  if (argc == 3 && std::strcmp(argv[1], "fetch") == 0) return qoravel::Fetch(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "request") == 0) {
    return qoravel::Requests(argv[2], std::atoi(argv[3]));
  }
  std::fprintf(stderr,
               "usage: platform_bench pattern ROUNDS | serve MEGABYTES | fetch URL | request URL "
               "COUNT\n");
  return 2;
}
