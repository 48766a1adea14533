/*
 * Checks ContrastRatio against known ratios, then that NoticeColour, over light, dark and middle
 * greys, reaches kMinimumContrast while staying a red with equal green and blue.
 */
#include "ui/notice_colour.h"

#include <gtest/gtest.h>

namespace qoravel {
namespace {

TEST(NoticeColourTest, ContrastRatiosAsWcagCountsThem) {
  EXPECT_DOUBLE_EQ(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio({66, 66, 69}, {66, 66, 69}), 1.0);
  // Pure red on white is (1 + 0.05) / (0.2126 + 0.05), about 4.0, below 4.5, so over a white
  // window NoticeColour has to darken it.
  EXPECT_NEAR(ContrastRatio({255, 0, 0}, {255, 255, 255}), 4.0, 0.01);
}

TEST(NoticeColourTest, StaysRedAndReadableOverLightAndDarkWindows) {
  const Rgb windows[] = {{240, 240, 240}, {239, 239, 239}, {255, 255, 255}, {66, 66, 69},
                         {0, 0, 0},       {30, 30, 30},    {128, 128, 128}};
  for (const Rgb& window : windows) {
    SCOPED_TRACE(testing::Message() << window.red << "," << window.green << "," << window.blue);
    const Rgb notice = NoticeColour(window);
    EXPECT_GE(ContrastRatio(notice, window), kMinimumContrast);
    EXPECT_GT(notice.red, notice.green) << "still red";
    EXPECT_EQ(notice.green, notice.blue);
  }
  EXPECT_EQ(NoticeColour({0, 0, 0}), (Rgb{255, 0, 0})) << "pure red where it reads well";
}

}  // namespace
}  // namespace qoravel
