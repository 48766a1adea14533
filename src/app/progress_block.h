// The progress of many downloads on a terminal: a block of lines under what the command prints,
// one per running download and one of totals, erased and drawn again in place as they change.
// What the lines say is composed here for any width; the platform only moves the cursor up and
// blanks (EraseLinesAbove). One thread at a time.
#pragma once

#include <string>
#include <vector>

#include "app/terminal.h"
#include "music/download_list.h"

namespace qoravel {

// Below this many columns a song's name would keep fewer than 8 cells beside its figures: the
// block is then the line of totals alone.
inline constexpr int kNarrowestProgressBlock = 40;

// The block's lines for the downloads of the list at this width (0: unknown, taken as 80), each
// at most columns - 1 cells so that the terminal never wraps one: a line per running download
// ("歌手 - 歌名" cut with "…", its bar when there is room, percentage, sizes and rate), then the
// totals ("已结束 E/S，下载中 N 首，BYTES，RATE/s", as much as fits). `ended` and `songs` count
// the batch's songs, those that never reached the queue included.
[[nodiscard]] std::vector<std::string> ProgressBlockLines(
    const std::vector<DownloadLine>& downloads, int ended, int songs, int columns);

// Lines kept under the last line the stream shows, each ended by a line end, so that the cursor
// rests below them.
class ProgressBlock {
 public:
  explicit ProgressBlock(StandardStream stream) : stream_(stream) {}
  // Erases the lines drawn last and draws these in their place.
  void Draw(const std::vector<std::string>& lines);
  // Erases the lines drawn last: what is written next takes their place.
  void Erase();

 private:
  StandardStream stream_;
  int drawn_ = 0;
};

}  // namespace qoravel
