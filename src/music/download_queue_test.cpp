// The queue against a loopback server whose answers the tests script: pacing, retries that
// resume, failures that end at once, and the user's pause, resume, retry and cancel.
#include "music/download_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "testing/raw_http_server.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using namespace std::chrono_literals;
using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;
using testing::TempDir;

// Shrunk waits, so that retries happen within the test; the spacing stays as the program has it.
QueuePacing Quick(int concurrent = 3) {
  // Only the concurrency, spacing and retry waits are set, so longestServerWait keeps its
  // 60-second default and the one-second Retry-After in WaitsAsLongAsTheServerAsks is honoured in
  // full.
  return {.concurrent = concurrent, .spacing = 300ms, .waits = {10ms, 10ms, 10ms}};
}

// Every update, by download, in order.
class Recorder {
 public:
  DownloadQueue::Listener Listener() {
    // The lambda captures this, so the Recorder must outlive the queue; each test declares the
    // recorder before the queue, so the queue is destroyed first.
    return [this](const QueueUpdate& update) {
      std::lock_guard lock(mutex_);
      last_[update.id] = update;
      // A state is appended only when it differs from the previous one, so the many progress
      // updates of one running download leave a single kRunning and States gives just the
      // transitions.
      if (states_[update.id].empty() || states_[update.id].back() != update.state) {
        states_[update.id].push_back(update.state);
      }
    };
  }
  // std::map::operator[] inserts a default update for an id not yet reported, so a download that
  // has not reported anything reads as kWaiting with zero tries.
  QueueUpdate Last(int id) {
    std::lock_guard lock(mutex_);
    return last_[id];
  }
  std::vector<QueueState> States(int id) {
    std::lock_guard lock(mutex_);
    return states_[id];
  }

 private:
  std::mutex mutex_;
  std::map<int, QueueUpdate> last_;
  std::map<int, std::vector<QueueState>> states_;
};

SaveRequest Song(const TempDir& folder, const std::string& url, const std::string& name) {
  // Each song is saved in the test's folder under the singer "歌手", so a name like "断" ends up as
  // "歌手 - 断.mp3" when the body starts with ID3.
  return {Text(url), Utf8ToGbk(testing::Utf8Of(folder.path())), "歌手"_gbk, Utf8ToGbk(name)};
}

std::string PathOf(const RecordedRequest& request) {
  // Skips the four characters of "GET " and stops at the next space: "GET /busy HTTP/1.1" gives
  // "/busy".
  const std::string line = request.RequestLine();
  return line.substr(4, line.find(' ', 4) - 4);
}

TEST(DownloadQueueTest, RunsAtMostTheGivenNumberAtOnceAndSpacesTheirStarts) {
  std::atomic<int> inFlight{0}, most{0};
  std::mutex startsMutex;
  std::vector<std::chrono::steady_clock::time_point> starts;
  RawHttpServer server([&](const RecordedRequest&) {
    {
      std::lock_guard lock(startsMutex);
      starts.push_back(std::chrono::steady_clock::now());
    }
    // Keeps the highest in-flight count seen; a failed compare_exchange_weak reloads `seen`, so
    // the loop ends once `most` is at least `now`.
    const int now = ++inFlight;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    // Each answer lasts 700 ms, longer than the 300 ms spacing: with starts at 0, 300 and 600 ms,
    // three would overlap, so only the concurrency limit keeps `most` at 2.
    std::this_thread::sleep_for(700ms);
    --inFlight;
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "ID3 song")};
  });
  TempDir folder;
  Recorder recorder;
  DownloadQueue queue(recorder.Listener(), Quick(2));
  for (int i = 0; i < 5; ++i) {
    queue.Add(Song(folder, server.Url("/s" + std::to_string(i)), "歌" + std::to_string(i)));
  }
  queue.Wait();
  EXPECT_EQ(most.load(), 2);
  const QueueTotals totals = queue.Totals();
  EXPECT_EQ(totals.saved, 5);
  std::lock_guard lock(startsMutex);
  ASSERT_EQ(starts.size(), 5u);
  // Starts are timed when the server sees each request rather than when the queue starts it, hence
  // the 10 ms below the spacing.
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 290ms);
}

// A failure that may pass is tried again, through the partial file; one that will not ends at
// once with its reason.
TEST(DownloadQueueTest, RetriesWhatMayPassAndResumesWhatCame) {
  // A 1000-byte body beginning with ID3, so the saved file takes the .mp3 extension.
  const std::string song = "ID3" + std::string(997, 's');
  std::atomic<int> busyAnswers{0};
  RawHttpServer server([&](const RecordedRequest& request) {
    const std::string path = PathOf(request);
    if (path == "/missing") return ScriptedReply{HttpReply("HTTP/1.1 404 Not Found", "", "")};
    // The first two answers are 503 and the third succeeds, so three tries; Retry-After 0 leaves
    // the queue's own 10 ms waits in force.
    if (path == "/busy" && busyAnswers++ < 2) {
      return ScriptedReply{HttpReply("HTTP/1.1 503 Service Unavailable", "Retry-After: 0\r\n", "")};
    }
    if (path == "/cut") {
      // The first answer promises 1000 bytes but sends 400 and closes; the retry asks from byte
      // 400 and gets the other 600, so two tries and an identical file.
      if (request.head.find("Range: bytes=400-") == std::string::npos) {
        return ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nETag: \"v1\"\r\n\r\n" +
                             song.substr(0, 400)};
      }
      return ScriptedReply{
          "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 400-999/1000\r\n"
          "Content-Length: 600\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" +
          song.substr(400)};
    }
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", song)};
  });
  TempDir folder;
  Recorder recorder;
  DownloadQueue queue(recorder.Listener(), Quick());
  const int busy = queue.Add(Song(folder, server.Url("/busy"), "忙"));
  const int cut = queue.Add(Song(folder, server.Url("/cut"), "断"));
  const int missing = queue.Add(Song(folder, server.Url("/missing"), "无"));
  queue.Wait();

  EXPECT_EQ(recorder.Last(busy).state, QueueState::kDone);
  EXPECT_EQ(recorder.Last(busy).tries, 3);
  EXPECT_EQ(recorder.Last(cut).state, QueueState::kDone);
  EXPECT_EQ(recorder.Last(cut).tries, 2);
  EXPECT_EQ(TempDir::ReadFile(folder.path() / testing::Utf8Path("歌手 - 断.mp3")), song);
  EXPECT_EQ(recorder.Last(missing).state, QueueState::kFailed);
  EXPECT_EQ(recorder.Last(missing).tries, 1);
  // A 404 does not pass, so there is no second try.
  EXPECT_EQ(recorder.Last(missing).reason, "HTTP 404");
  const QueueTotals totals = queue.Totals();
  EXPECT_EQ(totals.saved, 2);
  EXPECT_EQ(totals.failed, 1);
}

// The server's own wait is honoured when it is longer than the queue's.
TEST(DownloadQueueTest, WaitsAsLongAsTheServerAsks) {
  std::mutex mutex;
  std::vector<std::chrono::steady_clock::time_point> tries;
  RawHttpServer server([&](const RecordedRequest&) {
    std::lock_guard lock(mutex);
    tries.push_back(std::chrono::steady_clock::now());
    if (tries.size() == 1) {
      // Only the first try is refused, with a one-second wait far longer than the 10 ms the queue
      // would use.
      return ScriptedReply{HttpReply("HTTP/1.1 429 Too Many Requests", "Retry-After: 1\r\n", "")};
    }
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "ID3 song")};
  });
  TempDir folder;
  Recorder recorder;
  DownloadQueue queue(recorder.Listener(), Quick());
  const int id = queue.Add(Song(folder, server.Url("/s"), "慢"));
  queue.Wait();
  EXPECT_EQ(recorder.Last(id).state, QueueState::kDone);
  std::lock_guard lock(mutex);
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_GE(tries[1] - tries[0], 1s);
}

TEST(DownloadQueueTest, PausesResumesRetriesAndCancels) {
  std::atomic<bool> hold{true};
  std::atomic<bool> fail{true};
  RawHttpServer server([&](const RecordedRequest& request) {
    const std::string path = PathOf(request);
    if (path == "/held" && hold) {
      // Promises 100 bytes, sends 3 and stalls, so the download stays kRunning until it is paused;
      // with one slot the other two wait behind it.
      return ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nID3", nullptr,
                           ScriptedReply::Then::kStall};
    }
    if (path == "/flaky" && fail) return ScriptedReply{HttpReply("HTTP/1.1 404 Not Found", "", "")};
    return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", "ID3 song")};
  });
  TempDir folder;
  Recorder recorder;
  DownloadQueue queue(recorder.Listener(), Quick(1));
  const int held = queue.Add(Song(folder, server.Url("/held"), "停"));
  const int waiting = queue.Add(Song(folder, server.Url("/w"), "等"));
  const int flaky = queue.Add(Song(folder, server.Url("/flaky"), "坏"));
  while (recorder.Last(held).state != QueueState::kRunning) std::this_thread::sleep_for(10ms);
  // Cancelling before the pause means the freed slot goes to the flaky download, which fails at
  // once with its 404.
  queue.Cancel(waiting);
  queue.Pause(held);
  queue.Wait();  // the flaky one fails; nothing else waits or runs
  EXPECT_EQ(recorder.Last(held).state, QueueState::kPaused);
  EXPECT_EQ(recorder.Last(waiting).state, QueueState::kCancelled);
  EXPECT_EQ(recorder.Last(flaky).state, QueueState::kFailed);

  hold = false;
  fail = false;
  // Resume passes through kWaiting before running again, as the final States check shows; Retry
  // starts the flaky one's tries afresh.
  queue.Resume(held);
  queue.Retry(flaky);
  queue.Wait();
  EXPECT_EQ(recorder.Last(held).state, QueueState::kDone);
  EXPECT_EQ(recorder.Last(flaky).state, QueueState::kDone);
  EXPECT_EQ(recorder.Last(waiting).state, QueueState::kCancelled);
  EXPECT_EQ(
      recorder.States(held),
      (std::vector<QueueState>{QueueState::kWaiting, QueueState::kRunning, QueueState::kPaused,
                               QueueState::kWaiting, QueueState::kRunning, QueueState::kDone}));
}

}  // namespace
}  // namespace qoravel
