/*
 * Builds the status bar's picture of the running downloads. DownloadBar keeps each download's
 * latest status in a map ordered by id; Apply adds, updates or drops an entry. View turns the
 * first two entries into a name, a progress text and a percentage, together with the running
 * count. LayOutStatusBar then splits a width between the count and those entries, using a measure
 * supplied by the caller.
 */
#include "ui/download_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "textcore/byte_size.h"
#include "textcore/codepage.h"
#include "ui/text_fit.h"

namespace qoravel {

Text ProgressText(std::int64_t received, std::int64_t total) {
  if (total <= 0) return ByteSizeText(received);
  // Capped at 100 once received reaches the total; otherwise the division truncates, so 1 MiB of 4
  // MiB gives 25.
  const std::int64_t percent = received >= total ? 100 : received * 100 / total;
  return ByteSizeText(received) + " / " + ByteSizeText(total) + "  " + std::to_string(percent) +
         "%";
}

Text WidestProgressText() {
  // Passing the same value as received and total makes both numbers as wide as they get and the
  // percentage 100, the widest.
  constexpr std::int64_t kWidest = 1024LL * 1024 * 1024 - 100 * 1024;  // "1023.9 MiB"
  return ProgressText(kWidest, kWidest);
}

StatusBarLayout LayOutStatusBar(const DownloadBarView& view, int width, double scale,
                                const std::function<int(const Text&)>& measure) {
  StatusBarLayout layout;
  layout.countWidth = measure(view.count);
  // The count's width is taken first and the rest is split evenly: (717 - 100) / 2 = 308 for each
  // entry.
  const int share = (width - layout.countWidth) / kShownDownloads;
  const int bar = static_cast<int>(std::lround(kStatusBarParts.progressBarWidth * scale));
  for (const DownloadBarEntry& entry : view.shown) {
    DownloadBarParts parts;
    parts.barWidth = bar;
    parts.progressWidth = measure(entry.progress);
    // The name gets what the bar and the progress text leave, and never less than zero: 308 - 60 -
    // 150 = 98.
    parts.nameWidth = std::max(0, share - bar - parts.progressWidth);
    parts.name = ElideToWidth(entry.songName, parts.nameWidth, measure);
    layout.entries.push_back(parts);
  }
  return layout;
}

void DownloadBar::Apply(const DownloadStatus& status) {
  if (status.done) {
    entries_.erase(status.id);
    return;
  }
  auto [entry, added] = entries_.try_emplace(status.id, status);
  if (!added) {
    // The stored name wins over the new status's name whenever it is non-empty, so a later status
    // carrying no name keeps it.
    const Text name = entry->second.songName;  // the first status names the song
    entry->second = status;
    if (!name.empty()) entry->second.songName = name;
  }
}

DownloadBarView DownloadBar::View(int started) const {
  DownloadBarView view;
  for (const auto& [id, status] : entries_) {
    // The map is ordered by id, so the entries shown are those with the lowest ids.
    if (static_cast<int>(view.shown.size()) == kShownDownloads) break;
    DownloadBarEntry entry{id, status.songName, ProgressText(status.received, status.total)};
    if (status.total > 0)
      entry.percent =
          static_cast<int>(std::min(status.received, status.total) * 100 / status.total);
    view.shown.push_back(entry);
  }
  // Downloads that have started but not yet sent a status still count.
  view.running = std::max(RunningCount(), started);
  view.count = Utf8ToGbk("正在下载：") + std::to_string(view.running);
  view.serviceShown = entries_.empty();
  return view;
}

}  // namespace qoravel
