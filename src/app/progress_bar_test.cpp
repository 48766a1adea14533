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
       "[#######---------------------] 25%  50.0 MiB / 200.0 MiB  10.0 MiB/s  剩余 0:15"},
      {50 * kMebibyte, 200 * kMebibyte, 39, "25%  50.0 MiB / 200.0 MiB  10.0 MiB/s"},
      {50 * kMebibyte, 200 * kMebibyte, 20, "25%  50.0 MiB / 200"},
      {3 * kMebibyte / 2, -1, 80, "1.5 MiB  307.2 KiB/s"},
      {3 * 1024 * kMebibyte, 4 * 1024 * kMebibyte, 39, "75%  3.00 GiB / 4.00 GiB  614.4 MiB/s"},
  };
  for (const auto& c : cases) {
    const std::string line = ProgressBar::Line(c.received, c.total, 5.0, c.columns);
    EXPECT_EQ(line, c.expected) << c.columns;
    EXPECT_LT(DisplayCells(line), c.columns);
  }
  for (int columns = 1; columns <= 200; ++columns) {
    EXPECT_LT(DisplayCells(ProgressBar::Line(kMebibyte, 200 * kMebibyte, 1.0, columns)), columns);
  }
}

}  // namespace
}  // namespace qoravel
