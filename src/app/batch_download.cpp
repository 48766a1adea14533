#include "app/batch_download.h"

#include <chrono>
#include <mutex>

#include "app/arguments.h"
#include "app/console.h"
#include "app/help_columns.h"
#include "app/terminal.h"
#include "music/download_list.h"
#include "music/download_queue.h"
#include "music/proxy_setting.h"
#include "music/quality_choice.h"
#include "textcore/byte_size.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};

// The songs' lines, and on a terminal one line of progress under them, redrawn in place.
class BatchReport {
 public:
  BatchReport(int songs, bool terminal) : songs_(songs), terminal_(terminal) {}

  // Called by the queue, on any of its threads.
  void Take(const QueueUpdate& update) {
    std::lock_guard lock(mutex_);
    list_.Take(update, std::chrono::steady_clock::now());
    if (update.state == QueueState::kDone || update.state == QueueState::kSkipped) {
      Line("已保存：" + GbkToUtf8(update.savedPath));
    } else if (update.state == QueueState::kFailed) {
      Line("原因：" + GbkToUtf8(update.song) + "：" + GbkToUtf8(update.reason));
    }
    if (update.state != QueueState::kRunning && update.state != QueueState::kWaiting) ++ended_;
    Redraw(update.state == QueueState::kRunning);
  }

  // A song that never reached the queue.
  void Failed(const std::string& name, const std::string& reason) {
    std::lock_guard lock(mutex_);
    Line("原因：" + name + "：" + reason);
    ++ended_;
  }

  void Finish() {
    std::lock_guard lock(mutex_);
    Clear();
  }

 private:
  void Line(const std::string& text) {
    Clear();
    PrintLine(stderr, text);
  }

  void Clear() {
    if (drawnCells_ == 0) return;
    PrintText(stderr, "\r" + std::string(drawnCells_, ' ') + "\r");
    drawnCells_ = 0;
  }

  void Redraw(bool often) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (often && now - lastDrawn_ < kRedrawInterval) return;
    lastDrawn_ = now;
    int running = 0;
    std::int64_t bytes = 0;
    double perSecond = 0;
    for (const DownloadLine& song : list_.Lines()) {
      running += song.queueState == QueueState::kRunning;
      bytes += song.received;
      perSecond += song.bytesPerSecond;
    }
    std::string line = "下载中 " + std::to_string(running) + " 首，已结束 " +
                       std::to_string(ended_) + "/" + std::to_string(songs_) + "，" +
                       ByteSizeText(bytes) + "，" +
                       ByteSizeText(static_cast<std::int64_t>(perSecond)) + "/s";
    const int room = TerminalColumns(StandardStream::kError) - 1;
    if (room > 0 && DisplayCells(line) > room)
      line = std::to_string(ended_) + "/" + std::to_string(songs_);
    Clear();
    PrintText(stderr, line);
    drawnCells_ = DisplayCells(line);
  }

  const int songs_;
  const bool terminal_;
  std::mutex mutex_;
  DownloadList list_;
  int ended_ = 0;
  int drawnCells_ = 0;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace

int RunBatchDownload(MemoryWindow& window, const AppState& state, const BatchChoice& choice,
                     StopRequests& stop, bool terminal) {
  BatchReport report(static_cast<int>(choice.rows.size()), terminal);
  const std::optional<RequestProxy> proxy = DownloadProxy();
  int missing = 0;
  int kept = 0;
  QueueTotals totals;
  {
    DownloadQueue queue(
        [&report, &kept](const QueueUpdate& update) {
          if (update.kept && update.state == QueueState::kPaused) ++kept;
          report.Take(update);
        },
        {.concurrent = choice.jobs});
    for (const int row : choice.rows) {
      auto cell = [&window, row](int column) { return window.GetCellText(row - 1, column); };
      const Text singer = cell(kSingerColumn), songName = cell(kSongNameColumn);
      const std::string name = GbkToUtf8(TextConcat(singer, " - ", songName));
      const int column = ChosenColumn(choice.quality, cell);
      if (column < 0 || cell(column).empty()) {
        report.Failed(name, "暂无此音质资源");
        ++missing;
        continue;
      }
      SaveRequest request{cell(column), state.saveFolder, singer, songName};
      request.proxy = proxy;
      queue.Add(std::move(request));
    }
    while (!queue.WaitFor(std::chrono::milliseconds(50))) {
      if (stop.WaitFor(std::chrono::milliseconds(0))) {
        queue.PauseAll();
        queue.Wait();
        report.Finish();
        PrintLine(stderr, kept > 0
                              ? "qoravel: 下载已中断，已下载的部分已保留：再次运行同一命令即可续传"
                              : "qoravel: 下载已中断");
        return kExitInterrupted;
      }
    }
    totals = queue.Totals();
  }
  report.Finish();
  totals.failed += missing;
  PrintLine(stderr, GbkToUtf8(BatchSummary(totals)));
  return totals.failed == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace qoravel
