/*
 * Tests DownloadList by feeding it QueueUpdates at chosen points in time. This checks the size,
 * progress, speed and state text each line shows, and confirms that clearing removes only ended
 * lines.
 */
#include "music/download_list.h"

#include <gtest/gtest.h>

#include "textcore/codepage.h"

namespace qoravel {
namespace {

using namespace std::chrono_literals;

TEST(DownloadListTest, ShowsEachDownloadsStateSizeProgressAndSpeed) {
  DownloadList list;
  // A default time point is used as the start. Only the differences between times affect the
  // speed.
  const DownloadList::Clock::time_point start{};
  list.Added(1, 3, "林沐川"_gbk, "北岸的灯"_gbk, "/music");
  list.Take({.id = 1, .state = QueueState::kWaiting, .song = "林沐川 - 北岸的灯"_gbk}, start);
  list.Take({.id = 1, .state = QueueState::kRunning, .received = 0, .total = 4 << 20}, start);
  list.Take({.id = 1, .state = QueueState::kRunning, .received = 1 << 20, .total = 4 << 20},
            start + 1s);
  ASSERT_EQ(list.Lines().size(), 1u);
  DownloadLine line = list.Lines()[0];
  EXPECT_EQ(line.quality, "Flac");
  // 4 << 20 bytes is shown as 4.0 MiB. Progress is 1 MiB of that total, which is 25%.
  EXPECT_EQ(line.size, "4.0 MiB");
  EXPECT_EQ(line.total, 4 << 20);
  EXPECT_EQ(line.progress, "25%");
  // The base sample is at 0 with 0 bytes, and 1 MiB arrives one second later.
  EXPECT_EQ(line.speed, "1.0 MiB/s");
  EXPECT_EQ(line.state, "下载中"_gbk);

  // A burst of news within a millisecond is no speed; the seconds behind it are.
  list.Take({.id = 2, .state = QueueState::kRunning, .received = 0}, start);
  list.Take({.id = 2, .state = QueueState::kRunning, .received = 64 << 10}, start + 1ms);
  // At 1 ms, no sample is added (under 250 ms) and the span is under 0.5 s, so the speed stays 0.
  EXPECT_EQ(list.Lines()[1].speed, "0 B/s");
  list.Take({.id = 2, .state = QueueState::kRunning, .received = 1 << 20}, start + 2s);
  list.Take({.id = 2, .state = QueueState::kRunning, .received = (1 << 20) + (64 << 10)},
            start + 2001ms);
  // The sample at 2 s is kept. At 2001 ms, the span runs from the sample at 0.
  EXPECT_EQ(list.Lines()[1].speed, "543.7 KiB/s");  // 1088 KiB over 2.001 s

  list.Take({.id = 1, .state = QueueState::kWaiting, .reason = "HTTP 503"}, start + 2s);
  EXPECT_EQ(list.Lines()[0].state, "等待重试：HTTP 503"_gbk);
  // A download that is no longer running shows no speed.
  EXPECT_EQ(list.Lines()[0].speed, "");
  list.Take({.id = 1, .state = QueueState::kFailed, .reason = "HTTP 404"}, start + 3s);
  EXPECT_EQ(list.Lines()[0].state, "失败：HTTP 404"_gbk);
}

TEST(DownloadListTest, ClearsFinishedLinesOnly) {
  DownloadList list;
  const QueueState states[] = {QueueState::kWaiting,  QueueState::kRunning, QueueState::kPaused,
                               QueueState::kDone,     QueueState::kSkipped, QueueState::kFailed,
                               QueueState::kCancelled};
  int id = 0;
  // Each of the seven states gets its own id, from 1 to 7.
  for (const QueueState state : states) list.Take({.id = ++id, .state = state}, {});
  list.ClearFinished();
  ASSERT_EQ(list.Lines().size(), 3u);
  // The three live states remain in their original order, so paused comes last.
  EXPECT_EQ(list.Lines()[2].state, "已暂停"_gbk);
  EXPECT_EQ(BatchSummary({.saved = 2, .failed = 1, .skipped = 3}), "成功 2，失败 1，跳过 3"_gbk);
}

}  // namespace
}  // namespace qoravel
