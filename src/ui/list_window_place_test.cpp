#include "ui/list_window_place.h"

#include <gtest/gtest.h>

namespace qoravel {
namespace {

// Beside the main window when there is room, on the work area in any case.
TEST(FirstListWindowPlaceTest, RightElseLeftElseBelowElseCascadedAndKeptOnTheWorkArea) {
  struct Case {
    ScreenRect work;
    ScreenRect owner;
    CursorPoint place;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, {100, 100, 827, 433}, {835, 100}},       // right
      {{0, 0, 1920, 1080}, {1100, 100, 1827, 433}, {382, 100}},     // left
      {{0, 0, 1920, 1080}, {596, 100, 1323, 433}, {596, 441}},      // below
      {{0, 0, 1920, 1080}, {596, 373, 1323, 706}, {620, 397}},      // cascaded
      {{0, 0, 1920, 1080}, {1180, 740, 1907, 1073}, {1204, 670}},   // cascaded, kept on it
      {{1920, 0, 3200, 1024}, {1950, 50, 2677, 383}, {1950, 391}},  // a second screen
      {{0, 0, 1920, 1040}, {1300, -50, 2027, 283}, {1210, 0}},      // cascaded, below the top
      {{0, 0, 640, 480}, {0, 0, 727, 333}, {0, 24}},  // wider than the work area: its left wins
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.owner.left);
    const CursorPoint place = FirstListWindowPlace(test.owner, 710, 410, test.work, 8, 24);
    EXPECT_EQ(place.x, test.place.x);
    EXPECT_EQ(place.y, test.place.y);
  }
}

}  // namespace
}  // namespace qoravel
