#include "music/download_list.h"

#include <algorithm>

#include "music/quality_choice.h"
#include "textcore/byte_size.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

// The speed shown is smoothed over about this long, so that it does not jump with each piece.
constexpr double kSmoothingSeconds = 2.0;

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
  return {};
}

Text BatchSummary(const QueueTotals& totals) {
  return Utf8ToGbk("成功 " + std::to_string(totals.saved) + "，失败 " +
                   std::to_string(totals.failed) + "，跳过 " + std::to_string(totals.skipped));
}

DownloadLine& DownloadList::LineOf(int id) {
  auto found = std::find_if(lines_.begin(), lines_.end(),
                            [id](const DownloadLine& line) { return line.id == id; });
  if (found != lines_.end()) return *found;
  lines_.push_back({.id = id});
  return lines_.back();
}

void DownloadList::Added(int id, int qualityColumn) {
  LineOf(id).quality = QualityName(qualityColumn);
}

void DownloadList::Take(const QueueUpdate& update, Clock::time_point now) {
  DownloadLine& line = LineOf(update.id);
  line.song = update.song;
  line.queueState = update.state;
  line.state = StateText(update.state, update.reason);
  if (update.total > 0) {
    line.total = update.total;
    line.size = ByteSizeText(update.total);
    const std::int64_t percent = std::min<std::int64_t>(100, update.received * 100 / update.total);
    line.progress = std::to_string(percent) + "%";
  }
  // The speed follows the bytes since the last news, smoothed, while the download runs.
  const bool running = update.state == QueueState::kRunning;
  const double seconds =
      line.measuredAt ? std::chrono::duration<double>(now - *line.measuredAt).count() : 0;
  if (!running) {
    line.bytesPerSecond = 0;
  } else if (seconds > 0 && update.received >= line.received) {
    const double instant = static_cast<double>(update.received - line.received) / seconds;
    const double weight = std::min(1.0, seconds / kSmoothingSeconds);
    line.bytesPerSecond = line.bytesPerSecond == 0
                              ? instant
                              : line.bytesPerSecond + (instant - line.bytesPerSecond) * weight;
  }
  line.received = update.received;
  line.measuredAt = now;
  line.speed =
      running ? ByteSizeText(static_cast<std::int64_t>(line.bytesPerSecond)) + "/s" : Text();
}

void DownloadList::ClearFinished() {
  std::erase_if(lines_, [](const DownloadLine& line) { return HasEnded(line.queueState); });
}

}  // namespace qoravel
