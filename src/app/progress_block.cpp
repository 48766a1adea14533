#include "app/progress_block.h"

#include <algorithm>

#include "app/console.h"
#include "app/help_columns.h"
#include "app/progress_bar.h"
#include "textcore/byte_size.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr int kAssumedColumns = 80;  // a terminal that does not tell its width
constexpr int kGap = 2;              // between a song's name and its figures
// The figures a download's line keeps at the least: the widest percentage and sizes.
constexpr char kLeastFigures[] = "100%  1023.9 MiB / 1023.9 MiB";

std::string TotalsLine(const std::vector<DownloadLine>& downloads, int ended, int songs, int room) {
  int running = 0;
  std::int64_t bytes = 0;
  double perSecond = 0;
  for (const DownloadLine& download : downloads) {
    running += download.queueState == QueueState::kRunning;
    bytes += download.received;
    perSecond += download.bytesPerSecond;
  }
  const std::string count = std::to_string(ended) + "/" + std::to_string(songs);
  std::vector<std::string> figures{"已结束 " + count, "下载中 " + std::to_string(running) + " 首",
                                   ByteSizeText(bytes)};
  if (perSecond > 0) figures.push_back(ByteSizeText(static_cast<std::int64_t>(perSecond)) + "/s");
  if (DisplayCells(figures.front()) > room) figures.front() = count;
  return FitFigures(figures, room, "，");
}

}  // namespace

std::vector<std::string> ProgressBlockLines(const std::vector<DownloadLine>& downloads, int ended,
                                            int songs, int columns) {
  if (columns <= 0) columns = kAssumedColumns;
  const int room = columns - 1;
  std::vector<std::string> lines;
  if (columns >= kNarrowestProgressBlock) {
    // One width of name for the whole batch (every song of the list counts, waiting or ended), so
    // that the figures stay in place and a bar keeps its length from line to line.
    int widest = 0;
    for (const DownloadLine& download : downloads)
      widest = std::max(widest, DisplayCells(GbkToUtf8(download.song)));
    const int nameCells =
        std::min({widest, room * 2 / 5, room - kGap - DisplayCells(kLeastFigures)});
    for (const DownloadLine& download : downloads) {
      if (download.queueState != QueueState::kRunning) continue;
      std::string name = CutToCells(GbkToUtf8(download.song), nameCells);
      name += std::string(static_cast<std::size_t>(nameCells - DisplayCells(name)), ' ');
      lines.push_back(name + std::string(kGap, ' ') +
                      ProgressBar::LineAtRate(download.received, download.total,
                                              download.bytesPerSecond, columns - nameCells - kGap,
                                              /*timeLeft=*/false));
    }
  }
  lines.push_back(TotalsLine(downloads, ended, songs, room));
  return lines;
}

void ProgressBlock::Draw(const std::vector<std::string>& lines) {
  Erase();
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  PrintText(stream_ == StandardStream::kOutput ? stdout : stderr, text);
  drawn_ = static_cast<int>(lines.size());
}

void ProgressBlock::Erase() {
  EraseLinesAbove(stream_, drawn_);
  drawn_ = 0;
}

}  // namespace qoravel
