// DownloadQueue: many downloads, paced and self-healing. They wait in the order they were added;
// at most `concurrent` run at once, and a new one starts no sooner than the spacing after the
// previous start, so that the service is never asked for many songs at the same instant. A
// failure that may pass (SaveResult::mayPass) is tried again after growing waits, longer when the
// server asks for it, each time resuming through the partial file; any other failure ends the
// download at once. The queue's own thread starts them; each runs on a thread of its own.
// Destroying the queue stops what runs (keeping what can be resumed) and waits.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "music/song_saver.h"
#include "textcore/text.h"

namespace qoravel {

enum class QueueState { kWaiting, kRunning, kPaused, kDone, kSkipped, kFailed, kCancelled };

struct QueueUpdate {
  int id = 0;
  QueueState state = QueueState::kWaiting;
  std::int64_t received = 0;
  std::int64_t total = -1;  // -1 while unknown
  int tries = 0;            // attempts started so far
  Text song{};              // "singer - song name"
  Text reason{};            // why it failed (also while it waits to try again)
  Text savedPath{};         // after kDone or kSkipped
  bool kept = false;        // after a stop: the partial file stays for a later resume
};

// How many downloads may run at once: at most this many, and this many unless told otherwise.
inline constexpr int kMostConcurrent = 6;
inline constexpr int kDefaultConcurrent = 3;

struct QueuePacing {
  int concurrent = kDefaultConcurrent;     // 1 to kMostConcurrent
  std::chrono::milliseconds spacing{300};  // between two starts
  std::array<std::chrono::milliseconds, 3> waits{
      // before the 2nd, 3rd and 4th try
      std::chrono::seconds(1), std::chrono::seconds(4), std::chrono::seconds(10)};
  std::chrono::seconds longestServerWait{60};  // a Retry-After beyond this counts as this
};

struct QueueTotals {
  int saved = 0, failed = 0, skipped = 0;
};

class DownloadQueue {
 public:
  // Called with the queue locked, on the thread where the change happened: it must not call the
  // queue back.
  using Listener = std::function<void(const QueueUpdate&)>;

  explicit DownloadQueue(Listener listener, QueuePacing pacing = {});
  ~DownloadQueue();
  DownloadQueue(const DownloadQueue&) = delete;
  DownloadQueue& operator=(const DownloadQueue&) = delete;

  // Queues one download (its progress and stop callbacks are the queue's); its id.
  int Add(SaveRequest request);
  // Stops a waiting or running download, keeping its partial file; Resume queues it again.
  void Pause(int id);
  void Resume(int id);
  // Queues a failed or cancelled download again, its tries counted afresh.
  void Retry(int id);
  // Ends a waiting, running or paused download for good.
  void Cancel(int id);
  void PauseAll();
  void ResumeAll();
  // Blocks until nothing waits or runs (paused downloads do not count).
  void Wait();
  // The same for at most `time`: true when nothing waits or runs.
  [[nodiscard]] bool WaitFor(std::chrono::milliseconds time);
  [[nodiscard]] QueueTotals Totals() const;

 private:
  struct Entry;
  void Schedule();
  bool StartDue(std::unique_lock<std::mutex>& held);
  void Run(Entry& entry);
  void Finish(Entry& entry, const SaveResult& result);
  void Report(const Entry& entry);
  Entry* Find(int id);
  bool Idle() const;
  void Stop(int id, QueueState state);
  void Requeue(int id, std::initializer_list<QueueState> from, bool afresh);
  std::vector<int> Ids() const;

  Listener listener_;
  QueuePacing pacing_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Entry>> entries_;
  int running_ = 0;
  int nextId_ = 1;
  bool closing_ = false;
  std::chrono::steady_clock::time_point lastStart_{};
  std::thread scheduler_;  // last: starts once everything above is ready
};

}  // namespace qoravel
