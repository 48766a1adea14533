// Download throughput and peak memory: the program's download worker against `curl -o`, both
// fetching the same large file from one loopback server in the same run; and a batch of songs
// from a server that limits each connection's rate, `qoravel download --rows all --jobs 3`
// against `aria2c -j3`.
//
//   music_bench_download [--figures=FILE] [MEGABYTES...]      default: 20 200
//
// Each client runs as a child process so that its peak resident memory is its own. The worker is
// timed from the quality choice to the end of the worker, curl by its own time_total; the real
// `qoravel download` is also run whole (process start and search included) for its memory. Last,
// `qoravel search` over an answer of 300 MiB, which the request engine cuts at its 256 MiB bound:
// the program's peak beside that bound.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "figure_file.h"
#include "music/download.h"
#include "music/resume_note.h"
#include "song_answer.h"
#include "testing/loopback_server.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"
#include "ui/memory_window.h"

extern char** environ;

namespace {

using qoravel::testing::LoopbackServer;
using qoravel::testing::TempDir;

constexpr int kRounds = 5;
constexpr std::size_t kChunk = 256 * 1024;

struct ChildResult {
  int status = -1;
  double seconds = 0;  // as the child reports it, or wall time
  long peakKib = 0;    // the child's own peak resident size
  std::string output;
};

// Runs the program through the peak_rss launcher, so that its peak is its own (see peak_rss.cpp).
ChildResult RunChild(const std::vector<std::string>& programArgs) {
  const TempDir scratch;
  const std::string peakFile = (scratch.path() / "peak").string();
  std::vector<std::string> args{QORAVEL_PEAK_RSS, peakFile};
  args.insert(args.end(), programArgs.begin(), programArgs.end());
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto started = std::chrono::steady_clock::now();
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  ChildResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::FILE* peak = std::fopen(peakFile.c_str(), "r");
  if (peak == nullptr || std::fscanf(peak, "%ld", &result.peakKib) != 1) std::abort();
  std::fclose(peak);
  return result;
}

// Child mode: one download through the worker into the folder; prints its seconds.
int FetchOnce(const std::string& url, const std::string& folder) {
  using namespace qoravel;
  MemoryWindow window;
  AppState state;
  state.saveFolder = Utf8ToGbk(folder);
  const int row = window.InsertRow();
  window.SetCellText(row, 0, "big");
  window.SetCellText(row, 1, "bench");
  window.SetCellText(row, 6, url);
  window.SelectRow(row);
  const auto started = std::chrono::steady_clock::now();
  StartDownload(window, state, 6);
  WaitForDownloads();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const bool ok = !window.Messages().empty() && window.Messages().back().text == "下载成功"_gbk;
  std::printf("%.6f\n", seconds);
  return ok ? 0 : 1;
}

// The batch: this many songs of this size, each connection held to this rate.
constexpr int kBatchSongs = 20;
constexpr std::size_t kBatchSongBytes = 5 * 1024 * 1024;
constexpr std::size_t kBatchBytesPerSecond = 4 * 1024 * 1024;
constexpr std::size_t kPacedChunk = 64 * 1024;

// Song N of the batch, sent no faster than the batch's rate.
void ServeBatch(LoopbackServer& server) {
  server.server().Get(R"(/paced/(\d+)\.mp3)", [](const httplib::Request& request,
                                                 httplib::Response& response) {
    const std::string chunk(kPacedChunk, static_cast<char>('a' + std::stoi(request.matches[1])));
    const auto started = std::chrono::steady_clock::now();
    response.set_content_provider(
        kBatchSongBytes, "audio/mpeg",
        [chunk, started](size_t offset, size_t, httplib::DataSink& sink) {
          const auto due = started + std::chrono::duration<double>(static_cast<double>(offset) /
                                                                   kBatchBytesPerSecond);
          std::this_thread::sleep_until(due);
          return sink.write(chunk.data(), std::min(kPacedChunk, kBatchSongBytes - offset));
        });
  });
}

std::string BatchAnswer(LoopbackServer& server) {
  std::string answer = "[";
  for (int i = 0; i < kBatchSongs; ++i) {
    if (i > 0) answer += ",";
    answer += R"({"SongName":"song)" + std::to_string(i) +
              R"(","Artist":"batch","Length":"1","FlacUrl":"","SqUrl":"","HqUrl":"","LqUrl":")" +
              server.Url("/paced/" + std::to_string(i) + ".mp3") + R"("})";
  }
  return answer + "]";
}

void ServeBigFiles(LoopbackServer& server) {
  static const std::string chunk(kChunk, '\x5a');
  server.server().Get(
      R"(/big/(\d+)\.mp3)", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t size = std::stoull(request.matches[1].str());
        response.set_header("ETag", "\"bench\"");  // lets a cut download resume
        response.set_content_provider(
            size, "audio/mpeg", [size](size_t offset, size_t, httplib::DataSink& sink) {
              return sink.write(chunk.data(), std::min(kChunk, size - offset));
            });
      });
  server.server().Get("/music/search/wy/1", [&server](const httplib::Request& request,
                                                      httplib::Response& response) {
    const std::string size = request.get_param_value("keyword");
    if (size == "batch") {
      response.set_content(BatchAnswer(server), "application/json");
      return;
    }
    if (size == qoravel::bench::kLargeAnswerKeyword) {
      static const std::string answer = qoravel::bench::LargeSongAnswerUtf8();
      response.set_content_provider(
          answer.size(), "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
            return sink.write(answer.data() + offset, std::min(kChunk, answer.size() - offset));
          });
      return;
    }
    response.set_content(
        R"({"SongName":"big","Artist":"bench","Length":"1","FlacUrl":"","SqUrl":"","HqUrl":"","LqUrl":")" +
            server.Url("/big/" + size + ".mp3") + "\"}",
        "application/json");
  });
}

// What an interrupted download of the first half of the body leaves in the folder.
void LeaveHalfDownload(const std::string& url, const std::string& folder, long long size) {
  using namespace qoravel;
  const Text address = Utf8ToGbk(url);
  const std::string key = PartialFileKey(address, Utf8ToGbk(folder) + "/bench - big");
  const std::string partial = folder + "/.qoravel-" + key + ".part";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  const std::string chunk(kChunk, '\x5a');
  for (long long left = size / 2; left > 0; left -= static_cast<long long>(kChunk))
    std::fwrite(chunk.data(), 1, std::min<long long>(left, kChunk), file);
  std::fclose(file);
  file = std::fopen((partial + ".note").c_str(), "wb");
  const std::string note = FormatResumeNote({address, "\"bench\"", size});
  std::fwrite(note.data(), 1, note.size(), file);
  std::fclose(file);
}

// Median time over the rounds (the machine is shared), highest peak memory.
struct Rounds {
  std::vector<double> times;
  long peakKib = 0;
  void Add(double s, long kib) {
    times.push_back(s);
    peakKib = std::max(peakKib, kib);
  }
  double Median() {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
};

// One small search answer: the whole program against curl fetching the same address.
void MeasureSearch(LoopbackServer& server, qoravel::bench::FigureFile& figures) {
  constexpr int kSearchRounds = 11;
  const std::string url =
      server.Url("/music/search/wy/1?format=json&sign=7e2d49b1c08f365ad4e91b7c2f06a835&keyword=1");
  Rounds program, curl;
  for (int round = 0; round < kSearchRounds; ++round) {
    ChildResult ours = RunChild({QORAVEL_EXECUTABLE, "search", "1", "--host", server.host()});
    if (ours.status != 0) std::fprintf(stderr, "qoravel search failed\n");
    program.Add(ours.seconds, ours.peakKib);
    ChildResult theirs = RunChild({"curl", "-s", url});
    if (theirs.status != 0) std::fprintf(stderr, "curl failed\n");
    curl.Add(theirs.seconds, theirs.peakKib);
  }
  for (auto [name, key, rounds] :
       {std::tuple{"qoravel search", "program", &program}, {"curl", "curl", &curl}}) {
    std::printf("  search  %-22s %10.4f %21.1f MB\n", name, rounds->Median(),
                rounds->peakKib / 1024.0);
    figures.Add(std::string("search.") + key + ".seconds", rounds->Median());
    figures.Add(std::string("search.") + key + ".peak_mb", rounds->peakKib / 1024.0);
  }
}

// The batch through the whole program and through aria2c, the same addresses, three at a time.
void MeasureBatch(LoopbackServer& server, qoravel::bench::FigureFile& figures) {
  const TempDir ours, theirs;
  const std::string list = (theirs.path() / "list.txt").string();
  if (std::FILE* file = std::fopen(list.c_str(), "w")) {
    for (int i = 0; i < kBatchSongs; ++i) {
      std::fprintf(file, "%s\n", server.Url("/paced/" + std::to_string(i) + ".mp3").c_str());
    }
    std::fclose(file);
  }
  const ChildResult program =
      RunChild({QORAVEL_EXECUTABLE, "download", "batch", "--rows", "all", "--quality", "lq",
                "--jobs", "3", "--to", (ours.path() / "songs").string(), "--host", server.host()});
  if (program.status != 0) std::fprintf(stderr, "qoravel download --rows failed\n");
  const ChildResult aria =
      RunChild({"aria2c", "-j3", "-i", list, "-d", (theirs.path() / "songs").string(),
                "--quiet=true", "--allow-overwrite=true"});
  if (aria.status != 0) std::fprintf(stderr, "aria2c failed (is aria2 installed?)\n");
  for (auto [name, key, result] : {std::tuple{"qoravel --rows --jobs 3", "program", &program},
                                   {"aria2c -j3", "aria2", &aria}}) {
    std::printf("  batch   %-22s %10.3f %21.1f MB\n", name, result->seconds,
                result->peakKib / 1024.0);
    figures.Add(std::string("batch.") + key + ".seconds", result->seconds);
    figures.Add(std::string("batch.") + key + ".peak_mb", result->peakKib / 1024.0);
  }
}

// The whole program over the 300 MiB answer: its peak beside the body bound it is cut at.
void MeasureLargeSearch(LoopbackServer& server, qoravel::bench::FigureFile& figures) {
  constexpr int kLargeRounds = 3;
  constexpr double kBodyBoundMb = 256;  // the request engine's bound on a body, in MiB
  long peakKib = 0;
  for (int round = 0; round < kLargeRounds; ++round) {
    const ChildResult ours =
        RunChild({QORAVEL_EXECUTABLE, "search", qoravel::bench::kLargeAnswerKeyword, "--host",
                  server.host()});
    // The answer is cut, so the search reports the cut, but the record before it is a row.
    if (ours.output.find("北岸的灯") == std::string::npos) {
      std::fprintf(stderr, "qoravel search over the large answer gave no row\n");
    }
    peakKib = std::max(peakKib, ours.peakKib);
  }
  std::printf("  search  %-22s %10s %21.1f MB (body bound %.0f MB)\n", "300 MiB answer", "",
              peakKib / 1024.0, kBodyBoundMb);
  figures.Add("search.large.peak_mb", peakKib / 1024.0);
  figures.Add("search.large.bound_mb", kBodyBoundMb);
}

}  // namespace

int main(int argc, char** argv) {
  qoravel::bench::FigureFile figures(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "--fetch") == 0) return FetchOnce(argv[2], argv[3]);
  std::vector<long> sizesMb;
  for (int i = 1; i < argc; ++i) sizesMb.push_back(std::atol(argv[i]));
  if (sizesMb.empty()) sizesMb = {20, 200};

  LoopbackServer server;
  ServeBigFiles(server);
  ServeBatch(server);
  server.Start();
  std::printf("%8s  %-22s %10s %10s %12s\n", "size", "client", "seconds", "MB/s", "peak RSS");
  for (long mb : sizesMb) {
    const std::string bytes = std::to_string(mb * 1024 * 1024);
    const std::string url = server.Url("/big/" + bytes + ".mp3");
    Rounds worker, curl, program, resume;
    for (int round = 0; round < kRounds; ++round) {
      TempDir folder;
      ChildResult ours = RunChild({argv[0], "--fetch", url, folder.path().string()});
      if (ours.status != 0) std::fprintf(stderr, "worker download failed\n");
      worker.Add(std::stod(ours.output), ours.peakKib);
      std::filesystem::remove(folder.path() / "bench - big.mp3");

      // The second half after an interruption: the partial file holds the first half.
      LeaveHalfDownload(url, folder.path().string(), mb * 1024 * 1024);
      ChildResult rest = RunChild({argv[0], "--fetch", url, folder.path().string()});
      if (rest.status != 0) std::fprintf(stderr, "resumed download failed\n");
      resume.Add(std::stod(rest.output), rest.peakKib);
      std::filesystem::remove(folder.path() / "bench - big.mp3");

      ChildResult theirs = RunChild(
          {"curl", "-s", "-o", (folder.path() / "curl.bin").string(), "-w", "%{time_total}", url});
      if (theirs.status != 0) std::fprintf(stderr, "curl failed\n");
      curl.Add(std::stod(theirs.output), theirs.peakKib);
      std::filesystem::remove(folder.path() / "curl.bin");

      ChildResult whole =
          RunChild({QORAVEL_EXECUTABLE, "download", bytes, "--row", "1", "--quality", "lq", "--to",
                    folder.path().string(), "--host", server.host()});
      if (whole.status != 0) std::fprintf(stderr, "qoravel download failed\n");
      program.Add(whole.seconds, whole.peakKib);
    }
    const double megabytes = static_cast<double>(mb);
    for (auto [name, key, rounds] : {std::tuple{"download worker", "worker", &worker},
                                     {"worker, resuming half", "resume", &resume},
                                     {"curl -o", "curl_o", &curl},
                                     {"qoravel download (all)", "program", &program}}) {
      const double seconds = rounds->Median();
      std::printf("%6ld MB  %-22s %10.3f %10.0f %9.1f MB\n", mb, name, seconds, megabytes / seconds,
                  rounds->peakKib / 1024.0);
      const std::string prefix = "download." + std::to_string(mb) + "mb." + key;
      figures.Add(prefix + ".seconds", seconds);
      figures.Add(prefix + ".peak_mb", rounds->peakKib / 1024.0);
    }
    std::printf("%6ld MB  worker throughput / curl: %.1f %%\n", mb,
                100.0 * curl.Median() / worker.Median());
  }
  MeasureSearch(server, figures);
  MeasureBatch(server, figures);
  MeasureLargeSearch(server, figures);
  return 0;
}
