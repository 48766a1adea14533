// WindowDownloads: the main window's downloads. Every quality chosen from the menu goes through
// one DownloadQueue, paced and retried; the download list shows one line per download and its
// buttons act on them; the status bar shows the running ones. One selected row keeps its own
// outcome box ("下载成功" / "下载失败"); many rows are a batch, which opens the download list and
// ends with one box counting them ("成功 N，失败 M，跳过 K"). The window is told everything without
// waiting for it, so that no download waits for a person.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "music/download_list.h"
#include "music/download_queue.h"
#include "ui/app_state.h"
#include "ui/window_ops.h"

namespace qoravel {

class WindowDownloads {
 public:
  explicit WindowDownloads(QueuePacing pacing = {});
  ~WindowDownloads();  // stops, as Stop
  WindowDownloads(const WindowDownloads&) = delete;
  WindowDownloads& operator=(const WindowDownloads&) = delete;

  // The menu's quality items (a column, or kBestQualityChoice) for the selected rows. UI thread;
  // `window` must stay until Stop.
  void Start(WindowOps& window, AppState& state, int choice);
  // A button or key of the download list on the downloads `ids` (empty: on all). UI thread.
  void Act(ListAction action, const std::vector<int>& ids);
  // The window is closing: what runs stops (keeping what can be resumed), and once this returns
  // nothing reaches the window any more.
  void Stop();

 private:
  struct Track {
    int batch = 0;  // 0: a single row, with its own outcome box
    bool running = false;
    bool counted = false;                           // its first end counted in its batch
    std::chrono::steady_clock::time_point shown{};  // the last progress shown
  };
  // What a download being added brings to its first news, which comes before Add returns.
  struct Adding {
    int batch = 0;
    int column = 0;
    Text singer, songName, folder;
  };
  struct Batch {
    int songs = 0;
    int ended = 0;
    QueueTotals totals;
  };
  void StartBatch(WindowOps& window, AppState& state, const std::vector<int>& rows, int choice);
  void Queue(SaveRequest request, int column, int batch);
  void Unqueued(int batch, int column, const Text& singer, const Text& songName,
                const Text& folder);
  // The queue's news, with the queue locked, on any of its threads.
  void Take(const QueueUpdate& update);
  void Ended(const QueueUpdate& update, Track& track);
  void CountEnd(int batch, QueueState state);
  void ShowLines(bool open);

  std::mutex mutex_;  // guards what follows, taken inside the queue's lock
  WindowOps* window_ = nullptr;
  DownloadList list_;
  std::map<int, Track> tracks_;  // by queue id
  std::map<int, Batch> batches_;
  std::optional<Adding> adding_;
  int nextBatch_ = 1;
  int nextUnqueued_ = -1;                 // ids of lines that never reached the queue
  std::unique_ptr<DownloadQueue> queue_;  // last: its threads use what is above
};

}  // namespace qoravel
