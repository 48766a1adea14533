// DownloadBar: what the status bar shows of the running downloads: an entry with the song, a bar
// and the bytes for each of the first two, and how many run. It keeps each download's latest
// progress; the window core hands its view to the port. UI thread only.
#pragma once

#include <cstdint>
#include <map>

#include "ui/window_port.h"

namespace qoravel {

// Two entries and the count fill the window's width; later downloads wait in the count until an
// earlier one ends.
inline constexpr int kShownDownloads = 2;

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
