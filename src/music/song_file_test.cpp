#include "music/song_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "system/files.h"
#include "textcore/codepage.h"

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
      // A lead byte without its trail would pair with the next byte and could leave a later
      // character's "\" trail byte standing alone as a separator.
      {"\xd5?\xb8\x5c", "\x81", "\xa3\xbf\xa3\xbf\xb8\x5c - \xa3\xbf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SongFileStem(c.singer, c.song), c.expected) << GbkToUtf8(c.expected);
  }
}

// The folder and the name are joined by the platform's separator, as the message shows the path.
TEST(SongFileNameTest, JoinsFolderSingerSongAndExtension) {
  const Text m = Text("/m") + kPathSeparator;
  EXPECT_EQ(SongFileName("/m", "A", "B", ".flac"), m + "A - B.flac");
  EXPECT_EQ(SongFileName("/m", "..", "..", ".mp3"), m + ".. - ...mp3");
  EXPECT_EQ(SongFileName("/m", "AC/DC", "a:b", ".mp3"), m + "AC／DC - a：b.mp3"_gbk);
  const Text fits(255 - 8, 'n');
  EXPECT_EQ(SongFileName("/m", "A", fits, ".mp3"), m + "A - " + fits + ".mp3");
}

// Windows takes the part of a name before its first dot for a device when it is one of its
// device names: such a singer's first letter takes its full-width form, on every platform.
TEST(SongFileNameTest, NoNameIsAWindowsDevice) {
  const struct {
    const char* singer;
    const char* file;  // UTF-8
  } cases[] = {
      {"con.mp3", "ｃon.mp3 - x.mp3"},
      {"NUL.abc", "ＮUL.abc - x.mp3"},
      {"aux.mp3", "ａux.mp3 - x.mp3"},
      {"COM1.", "ＣOM1. - x.mp3"},
      {"LPT1.txt", "ＬPT1.txt - x.mp3"},
      {"CONIN$.x", "ＣONIN$.x - x.mp3"},
      {"conout$.x", "ｃonout$.x - x.mp3"},
      {"PrN.a.b", "ＰrN.a.b - x.mp3"},
      {"con  .mp3", "ｃon  .mp3 - x.mp3"},
      {"com0.x", "ｃom0.x - x.mp3"},
      {"aux", "aux - x.mp3"},
      {"nul", "nul - x.mp3"},
      {"com10.x", "com10.x - x.mp3"},
      {"console.x", "console.x - x.mp3"},
      {".con", ".con - x.mp3"},
      {"con x.mp3", "con x.mp3 - x.mp3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GbkToUtf8(SongFileName("", Utf8ToGbk(c.singer), "x", ".mp3")),
              std::string(1, kPathSeparator) + c.file)
        << c.singer;
  }
}

// A name too long for a file name keeps " - " and the start of the song, and a tag of the whole
// singer and song that keeps two rows apart.
TEST(SongFileNameTest, ShortensSingerAndSongEachAndKeepsRowsApart) {
  const Text longSinger(300, 'a');
  const Text song = "北岸的灯"_gbk;
  const Text name = SongFileName("", longSinger, song, ".mp3").substr(1);
  // The song (12 UTF-8 bytes, 4 UTF-16 units), " - ", the tag and ".mp3" take 28 or 20 units.
  const std::size_t singerKept = QORAVEL_WINDOWS ? 235 : 227;
  EXPECT_EQ(name.substr(0, singerKept + 3 + song.size() + 1),
            Text(singerKept, 'a') + " - " + song + "~");
  EXPECT_EQ(name.size(), singerKept + 3 + song.size() + 9 + 4);
  EXPECT_EQ(FileNameUnits(name), 255u);
  EXPECT_TRUE(name.ends_with(".mp3"));

  // Both long: each keeps about half; rows that differ only past the cut differ in the tag.
  Text longSong;
  for (int i = 0; i < 300; ++i) longSong += "歌"_gbk;
  std::vector<Text> names;
  for (const char* last : {"1", "2"}) {
    for (const Text& singer : {longSinger, longSinger + "b"}) {
      const Text file = SongFileName("", singer, longSong + last, ".flac").substr(1);
      EXPECT_LE(FileNameUnits(file), 255u);
      EXPECT_EQ(file.find(" - 歌歌"_gbk), 119u) << GbkToUtf8(file);
      EXPECT_TRUE(file.ends_with(".flac"));
      names.push_back(file);
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());

  // One character past the limit and the name gets the tag.
  const Text fits(255 - 8, 'n');
  const Text cut = SongFileName("", "A", fits + "n", ".mp3").substr(1);
  EXPECT_EQ(cut.substr(0, 4 + 255 - 4 - 13), "A - " + Text(255 - 4 - 13, 'n'));
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut[cut.size() - 13], '~');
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
