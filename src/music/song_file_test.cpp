#include "music/song_file.h"

#include <gtest/gtest.h>

#include "textcore/codepage.h"
#include "ui/files.h"

namespace qoravel {
namespace {

TEST(SongFileStemTest, ReplacesWhatNoFileNameMayHoldByItsFullWidthForm) {
  const struct {
    Text singer, song, expected;
  } cases[] = {
      {"林沐川、白露"_gbk, "北岸 的灯 "_gbk, "林沐川、白露 - 北岸 的灯 "_gbk},
      {"AC/DC", "Back", "AC／DC - Back"_gbk},
      {R"(a\b:c*d?e"f<g>h|i)", "x", R"(a＼b：c＊d？e＂f＜g＞h｜i - x)"_gbk},
      {"../..", "/etc/passwd", "..／.. - ／etc／passwd"_gbk},
      {"\x01\x1b[31m\x7f", "a\tb\r\n", "  [31m  - a b  "},
      {"..", "..", ".. - .."},
      {"", "", " - "},
      // Two-byte characters whose trail byte is "\" (0x5c) or "|" (0x7c) stay whole.
      {"\xd5\x5c", "\xb0\x7c", "\xd5\x5c - \xb0\x7c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SongFileStem(c.singer, c.song), c.expected) << GbkToUtf8(c.expected);
  }
}

// The folder and the name are joined by the platform's separator, as the message shows the path.
TEST(SongFileNameTest, JoinsFolderStemAndExtensionAndShortensOnACharacterBoundary) {
  const Text m = Text("/m") + kPathSeparator;
  EXPECT_EQ(SongFileName("/m", "A - B", ".flac"), m + "A - B.flac");
  EXPECT_EQ(SongFileName("/m", ".. - ..", ".mp3"), m + ".. - ...mp3");
  const Text fits(255 - 4, 'n');
  EXPECT_EQ(SongFileName("/m", fits, ".mp3"), m + fits + ".mp3");
  EXPECT_EQ(SongFileName("/m", fits + "nn", ".mp3"), m + fits + ".mp3");
  // The limit is 255 bytes of UTF-8 on Linux and 255 UTF-16 units on Windows: of 300 characters
  // of three UTF-8 bytes each, 83 and ".flac" make 254 bytes; 250 and ".flac" make 255 units.
  Text song;
  for (int i = 0; i < 300; ++i) song += "歌"_gbk;
  const Text shortened = SongFileName("/m", song, ".flac");
  const std::size_t kept = QORAVEL_WINDOWS ? 250 : 83;
  EXPECT_EQ(shortened, m + song.substr(0, 2 * kept) + ".flac");
}

TEST(AudioExtensionTest, FollowsTheFirstBytes) {
  const struct {
    std::string bytes;
    const char* extension;
  } cases[] = {
      {"fLaC\0\0\0\x22", ".flac"},
      {"OggS\0\x02", ".ogg"},
      {std::string("\0\0\0\x20"
                   "ftypM4A ",
                   12),
       ".m4a"},
      {"ID3\x03\0", ".mp3"},
      {"\xff\xfb\x90\x64", ".mp3"},
      {"RIFF....WAVE", ".mp3"},
      {"fLa", ".mp3"},
      {"", ".mp3"},
  };
  for (const auto& c : cases) EXPECT_EQ(AudioExtension(c.bytes), c.extension) << c.bytes;
}

}  // namespace
}  // namespace qoravel
