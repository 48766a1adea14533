#include "app/progress_block.h"

#include <gtest/gtest.h>

#include "app/help_columns.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr std::int64_t kKibibyte = 1024;
constexpr std::int64_t kMebibyte = 1024 * kKibibyte;

DownloadLine Line(const std::string& song, QueueState state, std::int64_t received = 0,
                  std::int64_t total = -1, double bytesPerSecond = 0) {
  return {.song = Utf8ToGbk(song),
          .queueState = state,
          .received = received,
          .bytesPerSecond = bytesPerSecond,
          .total = total};
}

// One song saved, two running (one of unknown length), one waiting with the longest name.
const std::vector<DownloadLine> kBatch{
    Line("林沐川 - 北岸的灯", QueueState::kDone, 4 * kMebibyte, 4 * kMebibyte),
    Line("苏晚晴 - 为什么是我", QueueState::kRunning, kMebibyte, 4 * kMebibyte, 512 * kKibibyte),
    Line("Echo - Winter", QueueState::kRunning, 300 * kKibibyte, -1, 100 * kKibibyte),
    Line("两个人的雨季 - 林沐川（现场版）", QueueState::kWaiting),
};

TEST(ProgressBlockTest, OneLinePerRunningDownloadThenTheTotals) {
  const struct {
    int columns;
    std::vector<std::string> expected;
  } cases[] = {
      {100,
       {"苏晚晴 - 为什么是我              [#####---------------] 25%  1.0 MiB / 4.0 MiB  512.0 "
        "KiB/s",
        "Echo - Winter                    300.0 KiB  100.0 KiB/s",
        "已结束 1/5，下载中 2 首，5.3 MiB，612.0 KiB/s"}},
      // No room for a bar: the figures alone, in the same column.
      {80,
       {"苏晚晴 - 为什么是我              25%  1.0 MiB / 4.0 MiB  512.0 KiB/s",
        "Echo - Winter                    300.0 KiB  100.0 KiB/s",
        "已结束 1/5，下载中 2 首，5.3 MiB，612.0 KiB/s"}},
      {60,
       {"苏晚晴 - 为什么是我      25%  1.0 MiB / 4.0 MiB",
        "Echo - Winter            300.0 KiB  100.0 KiB/s",
        "已结束 1/5，下载中 2 首，5.3 MiB，612.0 KiB/s"}},
      // The names cut with "…", a double-width character never split.
      {40,
       {"苏晚晴 …  25%  1.0 MiB / 4.0 MiB", "Echo - …  300.0 KiB  100.0 KiB/s",
        "已结束 1/5，下载中 2 首，5.3 MiB"}},
      // Too narrow for a line per download: the totals alone, as much as fits.
      {39, {"已结束 1/5，下载中 2 首，5.3 MiB"}},
      {30, {"已结束 1/5，下载中 2 首"}},
      {12, {"已结束 1/5"}},
      {5, {"1/5"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressBlockLines(kBatch, 1, 5, c.columns), c.expected) << c.columns;
  }
}

TEST(ProgressBlockTest, ANameCutBeforeADoubleWidthCharacterKeepsItsColumn) {
  const std::vector<DownloadLine> batch{
      Line("两个人的雨季 - 林沐川", QueueState::kRunning, 512, 1024),
      Line("Echo - Winter", QueueState::kRunning, 0),
  };
  EXPECT_EQ(ProgressBlockLines(batch, 0, 2, 40),
            (std::vector<std::string>{"两个人…   50%  512 B / 1.0 KiB", "Echo - …  0 B",
                                      "已结束 0/2，下载中 2 首，512 B"}));
}

// At every width: no line reaches the last column (so none wraps), never more lines than
// downloads running and the totals, and the figures of every download start in one column.
TEST(ProgressBlockTest, FitsEveryWidth) {
  std::vector<DownloadLine> batch = kBatch;
  for (int i = 0; i < 6; ++i) {
    batch.push_back(Line("歌手" + std::to_string(i) + " - 一首很长很长的歌" + std::string(i, 'x'),
                         QueueState::kRunning, i * kMebibyte, 6 * kMebibyte, i * 1000.0));
  }
  for (int columns = 1; columns <= 200; ++columns) {
    const std::vector<std::string> lines = ProgressBlockLines(batch, 1, 11, columns);
    ASSERT_EQ(lines.size(), columns < kNarrowestProgressBlock ? 1u : 9u) << columns;
    for (const std::string& line : lines) EXPECT_LT(DisplayCells(line), std::max(columns, 2));
    // The cells before the first figure: the name and the blanks after it.
    const auto figures = [](const std::string& line) {
      return DisplayCells(line.substr(0, line.find_first_not_of(' ', line.find("  "))));
    };
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
      EXPECT_EQ(figures(lines[i]), figures(lines[0])) << lines[i];
  }
}

}  // namespace
}  // namespace qoravel
