// The download's progress as one line on standard error, redrawn in place: bar, bytes, total when
// known, rate. Safe from the download worker and the main thread at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace qoravel {

class ProgressBar {
 public:
  void Update(std::int64_t received, std::int64_t total);
  // Ends the bar's line before other output.
  void Break();

 private:
  std::mutex mutex_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace qoravel
