// PendingDownloadStatus: the latest progress of each download, waiting for the UI thread. Progress
// may come far more often than a status bar can be repainted, so a window keeps it here and one
// queued call shows everything that is waiting. Any thread.
#pragma once

#include <map>
#include <mutex>

#include "ui/window_ops.h"

namespace qoravel {

class PendingDownloadStatus {
 public:
  // Keeps the status in place of the download's earlier one. True when no call to Take is queued
  // yet: the caller queues one.
  [[nodiscard]] bool Keep(const DownloadStatus& status) {
    std::lock_guard lock(mutex_);
    pending_[status.id] = status;
    if (queued_) return false;
    queued_ = true;
    return true;
  }

  // Everything waiting, by download id; the next Keep asks for a new call.
  std::map<int, DownloadStatus> Take() {
    std::map<int, DownloadStatus> taken;
    std::lock_guard lock(mutex_);
    taken.swap(pending_);
    queued_ = false;
    return taken;
  }

 private:
  std::mutex mutex_;
  std::map<int, DownloadStatus> pending_;  // under mutex_
  bool queued_ = false;                    // under mutex_
};

}  // namespace qoravel
