#include "music/song_file.h"

#include <gtest/gtest.h>

#include "textcore/codepage.h"

namespace qoravel {
namespace {

TEST(SongFileNameTest, JoinsThePiecesAsTheyAre) {
  const struct {
    Text folder, singer, song, expected;
  } cases[] = {
      {"/music", "A", "B", "/music/A - B.mp3"},
      {"/music/", "A", "B", "/music//A - B.mp3"},
      {"", "A", "B", "/A - B.mp3"},
      {"/m", "林沐川、白露"_gbk, "北岸 的灯 "_gbk, "/m/林沐川、白露 - 北岸 的灯 .mp3"_gbk},
      {"/m", "..", "..", "/m/.. - ...mp3"},  // never "." or "..": the name always has " - "
      {"/m", "A\\B", "C:D*?", "/m/A\\B - C:D*?.mp3"},
      {"/m", "", "", "/m/ - .mp3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SongFileName(c.folder, c.singer, c.song), c.expected) << c.expected;
  }
}

TEST(SongFileNameTest, RefusesNamesHoldingASeparator) {
  for (auto [singer, song] :
       {std::pair<Text, Text>{"../..", "x"}, {"a", "../../etc/passwd"}, {"a/b", "c"}, {"a", "/"}}) {
    EXPECT_EQ(SongFileName("/m", singer, song), std::nullopt) << singer << " " << song;
  }
}

}  // namespace
}  // namespace qoravel
