#include "app/progress_bar.h"

#include <gtest/gtest.h>

#include "app/help_columns.h"

namespace qoravel {
namespace {

constexpr std::int64_t kMebibyte = 1024 * 1024;

TEST(ProgressBarTest, FitsTheTerminalOnOneLine) {
  const struct {
    std::int64_t received, total;
    int columns;
    std::string expected;
  } cases[] = {
      {50 * kMebibyte, 200 * kMebibyte, 80,
       "[####--------------] 25%  50.0 MiB / 200.0 MiB  10.0 MiB/s  剩余 0:15"},
      {50 * kMebibyte, 200 * kMebibyte, 39, "25%  50.0 MiB / 200.0 MiB  10.0 MiB/s"},
      {50 * kMebibyte, 200 * kMebibyte, 20, "25%  50.0 MiB / 200"},
      {3 * kMebibyte / 2, -1, 80, "1.5 MiB  307.2 KiB/s"},
      {3 * 1024 * kMebibyte, 4 * 1024 * kMebibyte, 39, "75%  3.00 GiB / 4.00 GiB  614.4 MiB/s"},
  };
  for (const auto& c : cases) {
    const std::string line = ProgressBar::Line(c.received, c.total, c.received, 5.0, c.columns);
    EXPECT_EQ(line, c.expected) << c.columns;
    EXPECT_LT(DisplayCells(line), c.columns);
  }
  for (int columns = 1; columns <= 200; ++columns) {
    EXPECT_LT(DisplayCells(ProgressBar::Line(kMebibyte, 200 * kMebibyte, kMebibyte, 1.0, columns)),
              columns);
  }
}

// Resumed at 64 %: the bytes already on disk count for the percentage, not for the rate.
TEST(ProgressBarTest, RateAndTimeLeftCountOnlyTheBytesOfThisRun) {
  EXPECT_EQ(ProgressBar::Line(128 * kMebibyte, 200 * kMebibyte, kMebibyte, 5.0, 80),
            "[###########-------] 64%  128.0 MiB / 200.0 MiB  204.8 KiB/s  剩余 6:00");
  EXPECT_EQ(ProgressBar::Line(128 * kMebibyte, 200 * kMebibyte, 0, 0.5, 80),
            "[###########-------] 64%  128.0 MiB / 200.0 MiB");
}

// A download shows its bar from its first line to its last, or never: whether it does depends
// on the terminal's width, not on the figures beside it.
TEST(ProgressBarTest, TheBarIsThereThroughoutOrNotAtAll) {
  for (int columns = 1; columns <= 200; ++columns) {
    const bool first = ProgressBar::Line(0, 200 * kMebibyte, 0, 0.1, columns).starts_with("[");
    for (std::int64_t received : {kMebibyte, 100 * kMebibyte, 199 * kMebibyte, 200 * kMebibyte}) {
      const std::string line = ProgressBar::Line(received, 200 * kMebibyte, received, 3.0, columns);
      EXPECT_EQ(line.starts_with("["), first) << columns << " columns: " << line;
      EXPECT_LT(DisplayCells(line), std::max(columns, 1)) << line;
    }
  }
}

}  // namespace
}  // namespace qoravel
