// The download list's lines, one per download of the queue, as every window shows them and the
// command line counts them: song, quality, size, progress, speed and state. Written once here;
// the windows only draw the lines. Used by one thread at a time.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "music/download_queue.h"
#include "textcore/text.h"
#include "ui/download_list_layout.h"

namespace qoravel {

struct RateSample {
  std::chrono::steady_clock::time_point at;
  std::int64_t received = 0;
};

struct DownloadLine {
  int id = 0;
  Text song{};      // "singer - song name"
  Text songName{};  // the two apart, where the line was added with them
  Text singer{};
  Text folder{};    // the save folder it goes to
  Text quality{};   // "Flac", "SQ", "HQ" or "LQ"
  Text size{};      // "4.9 MiB", empty while unknown
  Text progress{};  // "42%", empty while unknown
  Text speed{};     // "1.2 MiB/s" while it runs
  Text state{};  // 等待, 下载中, 已暂停, 已完成, 已跳过, 已取消, or 失败：REASON
  QueueState queueState = QueueState::kWaiting;
  std::int64_t received = 0;  // the figures behind size, progress and speed
  double bytesPerSecond = 0;
  std::int64_t total = -1;  // the figure behind size: bytes in all, -1 while unknown
  // Received at moments of the last seconds while it runs, oldest first: the speed's base.
  std::vector<RateSample> samples{};
};

class DownloadList {
 public:
  using Clock = std::chrono::steady_clock;

  // A download the queue took under this id, with the quality column it fetches (3 to 6), the
  // song's parts and the folder it goes to, as the window's list shows them.
  void Added(int id, int qualityColumn, const Text& singer, const Text& songName,
             const Text& folder);
  // The queue's news of one download, at `now` (for the speed).
  void Take(const QueueUpdate& update, Clock::time_point now);
  // Drops the lines of downloads that have ended (done, skipped, failed or cancelled).
  void ClearFinished();

  [[nodiscard]] const std::vector<DownloadLine>& Lines() const { return lines_; }

 private:
  DownloadLine& LineOf(int id);
  static void TakeSpeed(DownloadLine& line, bool running, Clock::time_point now);

  std::vector<DownloadLine> lines_;
};

// The lines as the window's download list shows them, with what each allows: pausing and
// cancelling while it waits or runs, resuming and cancelling while paused, trying a failed or
// cancelled one again, clearing an ended one; its folder may always be opened. A line under a
// negative id never reached the queue (its row lacked the quality): it can only be cleared.
[[nodiscard]] std::vector<DownloadListLine> WindowLines(const DownloadList& list);

// The text of a state as the list shows it.
[[nodiscard]] Text StateText(QueueState state, const Text& reason);

// "成功 N，失败 M，跳过 K": how a batch ended, in the window's box and on the command line.
[[nodiscard]] Text BatchSummary(const QueueTotals& totals);

}  // namespace qoravel
