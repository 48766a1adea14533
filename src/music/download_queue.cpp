/*
 * Runs queued song downloads on a scheduler thread that the constructor starts. Each due entry
 * gets a detached thread, which runs SaveSong and ends in Finish. That step turns the result into
 * done, skipped, failed, stopped or a delayed retry. mutex_ guards the entries, running_ and
 * lastStart_, and every state change is reported to the listener while the lock is held. Entries
 * are held through unique_ptr and never removed, so the Entry a worker references stays at one
 * address as entries_ grows. The destructor stops the running tries and waits for running_ to
 * reach zero before it joins the scheduler.
 */
#include "music/download_queue.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>

#include "textcore/codepage.h"

namespace qoravel {

using Clock = std::chrono::steady_clock;

struct DownloadQueue::Entry {
  int id = 0;
  SaveRequest request;
  QueueState state = QueueState::kWaiting;
  int tries = 0;
  Clock::time_point due{};  // no try starts before this
  // The stop flag is atomic because the worker's stopRequested reads it without taking mutex_.
  std::atomic<bool> stop{false};
  QueueState stopAs = QueueState::kPaused;  // what a stopped try turns into
  std::int64_t received = 0;
  std::int64_t total = -1;
  Text reason;
  Text savedPath;
  bool kept = false;
};

namespace {

Text SongOf(const SaveRequest& request) {
  return TextConcat(request.singer, " - ", request.songName);
}

bool IsLive(QueueState state) {
  return state == QueueState::kWaiting || state == QueueState::kRunning;
}

}  // namespace

DownloadQueue::DownloadQueue(Listener listener, QueuePacing pacing)
    : listener_(std::move(listener)), pacing_(pacing) {
  // The number of concurrent downloads is clamped, so for example 0 becomes 1.
  pacing_.concurrent = std::clamp(pacing_.concurrent, 1, kMostConcurrent);
  scheduler_ = std::thread([this] { Schedule(); });
}

DownloadQueue::~DownloadQueue() {
  std::unique_lock lock(mutex_);
  closing_ = true;
  for (const auto& entry : entries_) {
    // While closing, Finish turns every stopped try into paused, whatever stopAs says.
    if (entry->state == QueueState::kRunning) entry->stop = true;
  }
  changed_.notify_all();
  changed_.wait(lock, [this] { return running_ == 0; });
  lock.unlock();
  scheduler_.join();
}

int DownloadQueue::Add(SaveRequest request) {
  std::unique_lock lock(mutex_);
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->request = std::move(request);
  const int id = entry->id;
  // The update is reported before the push, with the entry waiting and no tries yet. The notify
  // lets the scheduler consider the new entry.
  Report(*entry);
  entries_.push_back(std::move(entry));
  changed_.notify_all();
  return id;
}

DownloadQueue::Entry* DownloadQueue::Find(int id) {
  for (const auto& entry : entries_) {
    if (entry->id == id) return entry.get();
  }
  return nullptr;
}

// Every shown caller holds mutex_, which is a non-recursive std::mutex. A listener that calls a
// locking method of this queue would therefore block forever.
void DownloadQueue::Report(const Entry& entry) {
  if (listener_) {
    listener_({entry.id, entry.state, entry.received, entry.total, entry.tries,
               SongOf(entry.request), entry.reason, entry.savedPath, entry.kept});
  }
}

// A waiting entry (or, to cancel it, a paused one) takes `state` at once; a running one is
// stopped and takes it when its try has ended.
void DownloadQueue::Stop(int id, QueueState state) {
  std::lock_guard lock(mutex_);
  Entry* entry = Find(id);
  if (entry == nullptr) return;
  if (entry->state == QueueState::kRunning) {
    entry->stopAs = state;
    entry->stop = true;
  } else if (entry->state == QueueState::kWaiting ||
             (entry->state == QueueState::kPaused && state == QueueState::kCancelled)) {
    entry->state = state;
    Report(*entry);
  }
}

// An entry in one of the `from` states waits again, due at once; afresh counts its tries anew.
void DownloadQueue::Requeue(int id, std::initializer_list<QueueState> from, bool afresh) {
  std::lock_guard lock(mutex_);
  Entry* entry = Find(id);
  // An unknown id, or an entry in any other state, is left as it is.
  if (entry == nullptr || std::find(from.begin(), from.end(), entry->state) == from.end()) return;
  entry->state = QueueState::kWaiting;
  entry->due = Clock::now();
  if (afresh) {
    // Starting the tries afresh makes the retry delays begin again at pacing_.waits[0].
    entry->tries = 0;
    entry->reason.clear();
  }
  Report(*entry);
  changed_.notify_all();
}

void DownloadQueue::Pause(int id) { Stop(id, QueueState::kPaused); }
void DownloadQueue::Cancel(int id) { Stop(id, QueueState::kCancelled); }
void DownloadQueue::Resume(int id) { Requeue(id, {QueueState::kPaused}, false); }
void DownloadQueue::Retry(int id) {
  Requeue(id, {QueueState::kFailed, QueueState::kCancelled}, true);
}

std::vector<int> DownloadQueue::Ids() const {
  std::lock_guard lock(mutex_);
  std::vector<int> ids;
  for (const auto& entry : entries_) ids.push_back(entry->id);
  return ids;
}

void DownloadQueue::PauseAll() {
  // Ids takes a snapshot, and each Pause locks on its own, so entries added during the loop are
  // not paused.
  for (const int id : Ids()) Pause(id);
}

void DownloadQueue::ResumeAll() {
  for (const int id : Ids()) Resume(id);
}

// Idle takes no lock of its own, so the caller must hold mutex_, as the wait predicates do.
bool DownloadQueue::Idle() const {
  return std::none_of(entries_.begin(), entries_.end(),
                      [](const auto& entry) { return IsLive(entry->state); });
}

void DownloadQueue::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return Idle(); });
}

bool DownloadQueue::WaitFor(std::chrono::milliseconds time) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, time, [this] { return Idle(); });
}

// Cancelled, paused and live entries count toward none of the three totals.
QueueTotals DownloadQueue::Totals() const {
  std::lock_guard lock(mutex_);
  QueueTotals totals;
  for (const auto& entry : entries_) {
    totals.saved += entry->state == QueueState::kDone;
    totals.skipped += entry->state == QueueState::kSkipped;
    totals.failed += entry->state == QueueState::kFailed;
  }
  return totals;
}

// Starts what is due, then sleeps until the next start could be due or something changes.
void DownloadQueue::Schedule() {
  std::unique_lock lock(mutex_);
  while (!closing_) {
    // After one start, the loop goes round again so that further due entries can start at once.
    if (StartDue(lock)) continue;
    std::optional<Clock::time_point> wake;
    // With every slot taken, no wake time is set, and only the notify from a Finish or an Add
    // wakes the loop.
    if (running_ < pacing_.concurrent) {
      for (const auto& entry : entries_) {
        if (entry->state != QueueState::kWaiting) continue;
        // The wake time is the later of the entry's due time and the pacing gap. For example, an
        // entry due at t+1s with lastStart_+spacing at t+3s wakes at t+3s.
        const Clock::time_point at = std::max(entry->due, lastStart_ + pacing_.spacing);
        wake = wake ? std::min(*wake, at) : at;
      }
    }
    if (wake) {
      changed_.wait_until(lock, *wake);
    } else {
      changed_.wait(lock);
    }
  }
}

// Starts the first waiting download that is due, when the pacing allows one now.
bool DownloadQueue::StartDue(std::unique_lock<std::mutex>&) {
  const Clock::time_point now = Clock::now();
  if (running_ >= pacing_.concurrent || now < lastStart_ + pacing_.spacing) return false;
  auto due = std::find_if(entries_.begin(), entries_.end(), [now](const auto& entry) {
    return entry->state == QueueState::kWaiting && entry->due <= now;
  });
  if (due == entries_.end()) return false;
  Entry& entry = **due;
  entry.state = QueueState::kRunning;
  // A pause left the stop flag true, so it is cleared before the new try.
  entry.stop = false;
  ++entry.tries;
  ++running_;
  lastStart_ = now;
  Report(entry);
  try {
    std::thread([this, &entry] { Run(entry); }).detach();
  } catch (const std::system_error&) {
    // If the thread cannot be created, the slot it took is given back and the entry fails without
    // retrying.
    --running_;
    entry.state = QueueState::kFailed;
    entry.reason = "无法启动下载"_gbk;
    Report(entry);
  }
  return true;
}

void DownloadQueue::Run(Entry& entry) {
  SaveRequest request;
  {
    std::lock_guard lock(mutex_);
    // The request is copied under the lock, so the download itself runs without holding mutex_.
    request = entry.request;
  }
  // Every progress call takes mutex_ and reports, so updates reach the listener as often as
  // SaveSong sends them.
  request.progress = [this, &entry](std::int64_t received, std::int64_t total) {
    std::lock_guard lock(mutex_);
    entry.received = received;
    entry.total = total;
    Report(entry);
  };
  request.stopRequested = [&entry] { return entry.stop.load(); };
  Finish(entry, SaveSong(request));
}

void DownloadQueue::Finish(Entry& entry, const SaveResult& result) {
  std::lock_guard lock(mutex_);
  entry.reason = result.reason;
  entry.kept = result.kept;
  // The stop flag is checked as well, so a Pause that arrives after the last byte still ends in
  // stopAs rather than done.
  if (result.stopped || entry.stop) {
    entry.state = closing_ ? QueueState::kPaused : entry.stopAs;
  } else if (result.saved) {
    entry.state = result.skipped ? QueueState::kSkipped : QueueState::kDone;
    entry.savedPath = result.savedPath;
    entry.reason.clear();
  } else if (result.mayPass && entry.tries <= static_cast<int>(pacing_.waits.size())) {
    auto wait = std::chrono::duration_cast<Clock::duration>(pacing_.waits[entry.tries - 1]);
    if (result.retryAfterSeconds >= 0) {
      // A retry time from the server can only lengthen the wait, and it is capped at
      // longestServerWait.
      const auto asked =
          std::min(std::chrono::seconds(result.retryAfterSeconds), pacing_.longestServerWait);
      wait = std::max<Clock::duration>(wait, asked);
    }
    entry.state = QueueState::kWaiting;
    entry.due = Clock::now() + wait;
  } else {
    entry.state = QueueState::kFailed;
  }
  Report(entry);
  // The notify wakes the scheduler to fill the slot, wakes the destructor counting running_, and
  // wakes Wait to check Idle.
  --running_;
  changed_.notify_all();
}

}  // namespace qoravel
