#include "app/batch_download.h"

#include <chrono>
#include <mutex>

#include "app/arguments.h"
#include "app/console.h"
#include "app/progress_block.h"
#include "app/terminal.h"
#include "music/download_list.h"
#include "music/download_queue.h"
#include "music/proxy_setting.h"
#include "music/quality_choice.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};

// The songs' lines, and on a terminal the block of progress under them, redrawn in place.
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
    stale_ = true;
    Redraw();
  }

  // Draws what changed since the last redraw, when a redraw was held back: called now and then by
  // the thread that waits for the queue, so that the block never stays behind the list for long.
  void Tick() {
    std::lock_guard lock(mutex_);
    Redraw();
  }

  // A song that never reached the queue.
  void Failed(const std::string& name, const std::string& reason) {
    std::lock_guard lock(mutex_);
    Line("原因：" + name + "：" + reason);
    ++ended_;
  }

  void Finish() {
    std::lock_guard lock(mutex_);
    block_.Erase();
  }

 private:
  // A song's line goes above the block: the block is erased, the line takes its place, and the
  // next redraw puts the block under it.
  void Line(const std::string& text) {
    block_.Erase();
    PrintLine(stderr, text);
    erased_ = stale_ = true;
  }

  // At most every kRedrawInterval, except right after a song's line, which erased the block.
  void Redraw() {
    if (!terminal_ || !stale_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!erased_ && now - lastDrawn_ < kRedrawInterval) return;
    lastDrawn_ = now;
    stale_ = erased_ = false;
    block_.Draw(
        ProgressBlockLines(list_.Lines(), ended_, songs_, TerminalColumns(StandardStream::kError)));
  }

  const int songs_;
  const bool terminal_;
  std::mutex mutex_;
  DownloadList list_;
  ProgressBlock block_{StandardStream::kError};
  int ended_ = 0;
  bool stale_ = false;   // the list changed since the block was drawn
  bool erased_ = false;  // a song's line took the block's place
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
      report.Tick();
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
