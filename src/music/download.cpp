#include "music/download.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "music/proxy_setting.h"
#include "music/song_saver.h"
#include "textcore/codepage.h"
#include "ui/window_layout.h"

namespace qoravel {

namespace {

// What a worker owns: read on the UI thread from the row selected when the quality was chosen.
struct DownloadJob {
  Text address;
  Text saveFolder;
  Text singer;    // cell 1 of that row
  Text songName;  // cell 0 of that row
  std::optional<RequestProxy> proxy;
};

// Count of workers not yet ended, for WaitForDownloads.
struct WorkerCount {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

WorkerCount& Workers() {
  static WorkerCount* workers = new WorkerCount;  // outlives detached workers at exit
  return *workers;
}

void WorkerStarted() {
  std::lock_guard lock(Workers().mutex);
  ++Workers().running;
}

void WorkerEnded() {
  std::lock_guard lock(Workers().mutex);
  --Workers().running;
  Workers().ended.notify_all();
}

// Each StopDownloads starts a new generation; a worker stops when its own has ended.
std::atomic<int> stopGeneration{0};
std::atomic<int> keptForResume{0};
std::atomic<int> nextStatusId{1};

// Status calls while bytes arrive, at most this often: a window redraws no faster.
constexpr std::chrono::milliseconds kStatusInterval{100};

// The worker's calls to ShowDownloadStatus, spaced out while bytes arrive.
class StatusReporter {
 public:
  StatusReporter(WindowOps& window, Text songName) : window_(window) {
    status_.id = nextStatusId++;
    status_.songName = std::move(songName);
    window_.ShowDownloadStatus(status_);
  }
  void Progress(std::int64_t received, std::int64_t total) {
    status_.received = received;
    status_.total = total;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShown_ < kStatusInterval) return;
    lastShown_ = now;
    window_.ShowDownloadStatus(status_);
  }
  void Done() {
    status_.done = true;
    window_.ShowDownloadStatus(status_);
  }

 private:
  WindowOps& window_;
  DownloadStatus status_;
  std::chrono::steady_clock::time_point lastShown_ = std::chrono::steady_clock::now();
};

// A download stops once the stop generation differs from the one of its start.
SaveRequest RequestOf(const DownloadJob& job) {
  SaveRequest request{job.address, job.saveFolder, job.singer, job.songName};
  request.proxy = job.proxy;
  return request;
}

void RunDownload(WindowOps& window, const DownloadJob& job, const DownloadProgress& progress,
                 int generation, SaveClaim claim) {
  window.SetControlVisible(Control::透明标签3, true);
  StatusReporter status(window, TextConcat(job.singer, " - ", job.songName));
  SaveRequest request = RequestOf(job);
  request.progress = [&](std::int64_t received, std::int64_t total) {
    status.Progress(received, total);
    if (progress) progress(received, total);
  };
  request.stopRequested = [generation] { return stopGeneration.load() != generation; };
  const SaveResult saved = SaveSong(request, std::move(claim));
  if (saved.kept) ++keptForResume;
  status.Done();
  if (!saved.stopped) {
    const DownloadOutcome outcome{TextConcat(job.singer, " - ", job.songName), saved.savedPath,
                                  saved.reason};
    window.ShowDownloadOutcome(saved.saved ? "下载成功"_gbk : "下载失败"_gbk, kIconInformation,
                               outcome);
  }
  window.SetControlVisible(Control::透明标签3, false);
}

}  // namespace

void StartDownload(WindowOps& window, AppState& state, int column, DownloadProgress progress) {
  const int row = window.SelectedRow();
  state.chosenUrl = window.GetCellText(row, column);
  if (state.chosenUrl.empty()) {
    window.ShowMessage("暂无此音质资源"_gbk, kIconInformation);
    return;
  }
  DownloadJob job{state.chosenUrl, state.saveFolder, window.GetCellText(row, kSingerColumn),
                  window.GetCellText(row, kSongNameColumn), DownloadProxy()};
  WorkerStarted();
  // Taken now, so that a stop requested before the worker runs stops it too, and a second start
  // of the same song joins this one even when its worker runs first.
  const int generation = stopGeneration.load();
  SaveClaim claim = ClaimSave(RequestOf(job));
  try {
    std::thread([&window, job = std::move(job), progress = std::move(progress), generation,
                 claim = std::move(claim)]() mutable {
      RunDownload(window, job, progress, generation, std::move(claim));
      WorkerEnded();
    }).detach();
  } catch (const std::system_error&) {
    WorkerEnded();  // a thread that cannot start goes unreported
  }
}

void StopDownloads() { ++stopGeneration; }

int DownloadsKeptForResume() { return keptForResume.load(); }

void WaitForDownloads() {
  std::unique_lock lock(Workers().mutex);
  Workers().ended.wait(lock, [] { return Workers().running == 0; });
}

int RunningDownloads() {
  std::lock_guard lock(Workers().mutex);
  return Workers().running;
}

}  // namespace qoravel
