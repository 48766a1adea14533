// DownloadBar: what the status bar shows of the running downloads: an entry with the song, a bar
// and the bytes for each of the first two, and how many run. It keeps each download's latest
// progress; the window core hands its view to the port. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ui/window_port.h"

namespace qoravel {

// Two entries and the count fill the window's width; later downloads wait in the count until an
// earlier one ends.
inline constexpr int kShownDownloads = 2;

// The status bar's room, in pixels at 96 dots per inch: the count keeps `countRoom`, and each of
// the two entries its progress bar, the least room a song's name keeps, and its progress text.
struct StatusBarRoom {
  int width = 717;  // the list's span with its margins: the narrowest client area of either port
  int height = 22;
  int countRoom = 100;
  int progressBarWidth = 60;
  int leastNameWidth = 48;
  [[nodiscard]] constexpr int progressRoom() const {
    return (width - countRoom) / kShownDownloads - progressBarWidth - leastNameWidth;
  }
};
inline constexpr StatusBarRoom kStatusBarParts;
// The count at its widest, and the widest progress text of a song of less than a GiB.
inline constexpr char kWidestCount[] = "正在下载：99";
Text WidestProgressText();

// The parts of one shown download: its song's name cut to the room it has, then its bar, then its
// progress text whole.
struct DownloadBarParts {
  Text name;
  int nameWidth = 0;
  int barWidth = 0;
  int progressWidth = 0;
};

// Where a status bar of `width` puts what `view` shows: the count takes the room its text needs,
// the entries share the rest; in each, the progress text and the bar keep their room and the
// song's name is cut with "…" to what is left. `measure`: the room a text takes in a part,
// margins included, in the unit of `width`; `scale`: that unit's pixels per pixel at 96 dots per
// inch.
struct StatusBarLayout {
  std::vector<DownloadBarParts> entries;
  int countWidth = 0;
};
StatusBarLayout LayOutStatusBar(const DownloadBarView& view, int width, double scale,
                                const std::function<int(const Text&)>& measure);

// The bytes received, and when the total is known (not -1) the total and the percentage, in the
// units of the command line and the outcome boxes: "1.0 MiB / 4.0 MiB  25%".
Text ProgressText(std::int64_t received, std::int64_t total);

class DownloadBar {
 public:
  // A download's start (its first status), progress, or end (`done`: its entry goes away).
  void Apply(const DownloadStatus& status);
  [[nodiscard]] int RunningCount() const { return static_cast<int>(entries_.size()); }
  // `started`: downloads known to run whose first status has not come yet (the notice's shows);
  // the count never says fewer, so that the notice and the count agree.
  [[nodiscard]] DownloadBarView View(int started = 0) const;

 private:
  std::map<int, DownloadStatus> entries_;  // by id, the oldest first
};

}  // namespace qoravel
