/*
 * Turns the download queue's updates into the text of the list lines. Added creates a line when a
 * download is queued, and Take applies each QueueUpdate to it: state text, size, percentage and
 * speed. Lines are found by id and created on first sight, so an update for an id that Added never
 * saw still gets a line. The speed is calculated from a short history of received-byte samples
 * kept on each line. WindowLines then maps every line's state to the actions it allows.
 */
#include "music/download_list.h"

#include <algorithm>

#include "music/quality_choice.h"
#include "textcore/byte_size.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

// The speed is measured over about the last three seconds, from samples a quarter second apart.
constexpr std::chrono::milliseconds kSampleSpacing{250};
constexpr std::chrono::seconds kSpeedWindow{3};
// A span shorter than half a second keeps the previous speed instead of replacing it.
constexpr double kShortestSpan = 0.5;

// Maps a column to a quality name: kFlacColumn gives "Flac", and the following columns give SQ, HQ
// and LQ. Any other column gives an empty name.
Text QualityName(int column) {
  static const char* const kNames[] = {"Flac", "SQ", "HQ", "LQ"};
  return column >= kFlacColumn && column <= kLqColumn ? Text(kNames[column - kFlacColumn]) : Text();
}

bool HasEnded(QueueState state) {
  return state == QueueState::kDone || state == QueueState::kSkipped ||
         state == QueueState::kFailed || state == QueueState::kCancelled;
}

}  // namespace

Text StateText(QueueState state, const Text& reason) {
  switch (state) {
    case QueueState::kWaiting:
      // A waiting state that carries a reason means a failed try is waiting to be retried.
      return reason.empty() ? "等待"_gbk : TextConcat("等待重试："_gbk, reason);
    case QueueState::kRunning:
      return "下载中"_gbk;
    case QueueState::kPaused:
      return "已暂停"_gbk;
    case QueueState::kDone:
      return "已完成"_gbk;
    case QueueState::kSkipped:
      return "已跳过"_gbk;
    case QueueState::kFailed:
      return TextConcat("失败："_gbk, reason);
    case QueueState::kCancelled:
      return "已取消"_gbk;
  }
  // A value outside the enumerators falls through the switch and shows as an empty state.
  return {};
}

// The summary is built in UTF-8 and converted to GBK, which is the form every other list text has.
Text BatchSummary(const QueueTotals& totals) {
  return Utf8ToGbk("成功 " + std::to_string(totals.saved) + "，失败 " +
                   std::to_string(totals.failed) + "，跳过 " + std::to_string(totals.skipped));
}

// Returns the line with the given id, appending a new one if none exists. The returned reference
// is valid only until the next call that appends.
DownloadLine& DownloadList::LineOf(int id) {
  auto found = std::find_if(lines_.begin(), lines_.end(),
                            [id](const DownloadLine& line) { return line.id == id; });
  if (found != lines_.end()) return *found;
  lines_.push_back({.id = id});
  return lines_.back();
}

void DownloadList::Added(int id, int qualityColumn, const Text& singer, const Text& songName,
                         const Text& folder) {
  DownloadLine& line = LineOf(id);
  line.quality = QualityName(qualityColumn);
  line.song = TextConcat(singer, " - ", songName);
  line.singer = singer;
  line.songName = songName;
  line.folder = folder;
}

namespace {

// Opening the folder is allowed in every state. The other actions follow the state.
ListActions ActionsIn(QueueState state) {
  ListActions actions = ActionBit(ListAction::kOpenFolder);
  switch (state) {
    case QueueState::kWaiting:
    case QueueState::kRunning:
      return actions | ActionBit(ListAction::kPause) | ActionBit(ListAction::kCancel);
    case QueueState::kPaused:
      return actions | ActionBit(ListAction::kResume) | ActionBit(ListAction::kCancel);
    case QueueState::kFailed:
    case QueueState::kCancelled:
      return actions | ActionBit(ListAction::kRetry) | ActionBit(ListAction::kClearFinished);
    case QueueState::kDone:
    case QueueState::kSkipped:
      return actions | ActionBit(ListAction::kClearFinished);
  }
  return actions;
}

}  // namespace

std::vector<DownloadListLine> WindowLines(const DownloadList& list) {
  std::vector<DownloadListLine> lines;
  lines.reserve(list.Lines().size());
  for (const DownloadLine& line : list.Lines()) {
    const bool live =
        line.queueState == QueueState::kWaiting || line.queueState == QueueState::kRunning;
    ListActions actions = ActionsIn(line.queueState);
    // A negative id never reached the queue, so retrying it has nothing to requeue.
    if (line.id < 0) actions &= ~ActionBit(ListAction::kRetry);
    lines.push_back({line.id,
                     {line.songName.empty() ? line.song : line.songName, line.singer, line.quality,
                      line.size, line.progress, line.speed, line.state},
                     actions,
                     live,
                     line.folder});
  }
  return lines;
}

void DownloadList::Take(const QueueUpdate& update, Clock::time_point now) {
  DownloadLine& line = LineOf(update.id);
  line.song = update.song;
  line.queueState = update.state;
  line.state = StateText(update.state, update.reason);
  // Without a total, the size and progress from earlier updates are kept. For example, 1 MiB of 4
  // MiB gives 25%, and min caps a received count that overshoots the total at 100%.
  if (update.total > 0) {
    line.total = update.total;
    line.size = ByteSizeText(update.total);
    const std::int64_t percent = std::min<std::int64_t>(100, update.received * 100 / update.total);
    line.progress = std::to_string(percent) + "%";
  }
  line.received = update.received;
  TakeSpeed(line, update.state == QueueState::kRunning, now);
}

// The speed is the bytes of the last few seconds over their time, measured once they span half a
// second: news comes in bursts, and one burst over a millisecond is no speed.
void DownloadList::TakeSpeed(DownloadLine& line, bool running, Clock::time_point now) {
  std::vector<RateSample>& samples = line.samples;
  // The history is reset when the download is not running, or when the received count drops (a new
  // try starting over).
  if (!running || (!samples.empty() && line.received < samples.back().received)) {
    samples.clear();
    line.bytesPerSecond = 0;
  }
  if (running) {
    // A new sample is added at most every 250 ms, however often updates arrive.
    if (samples.empty() || now - samples.back().at >= kSampleSpacing)
      samples.push_back({now, line.received});
    // The oldest sample is dropped while the next one is already 3 s old. The base is therefore
    // the newest sample that is at least 3 s back, or the oldest one kept.
    while (samples.size() > 1 && now - samples[1].at >= kSpeedWindow)
      samples.erase(samples.begin());
    const double seconds = std::chrono::duration<double>(now - samples.front().at).count();
    if (seconds >= kShortestSpan)
      line.bytesPerSecond = static_cast<double>(line.received - samples.front().received) / seconds;
  }
  line.speed =
      running ? ByteSizeText(static_cast<std::int64_t>(line.bytesPerSecond)) + "/s" : Text();
}

// Waiting, running and paused lines stay in the list, in their original order.
void DownloadList::ClearFinished() {
  std::erase_if(lines_, [](const DownloadLine& line) { return HasEnded(line.queueState); });
}

}  // namespace qoravel
