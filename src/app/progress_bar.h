// The download's progress as one line on standard error, redrawn in place and fitted to the
// terminal's width: bar, percentage, sizes, rate and time left when the length is known; the
// figures alone on a terminal narrower than 40 columns. Safe from the download worker and the
// main thread at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace qoravel {

class ProgressBar {
 public:
  // columns gives the terminal's current width (asked at each redraw: it may change).
  explicit ProgressBar(std::function<int()> columns = [] { return 80; });
  // Redraws at most 10 times a second, and always for the last byte.
  void Update(std::int64_t received, std::int64_t total);
  // Ends the bar's line before other output.
  void Break();

  // The line for these figures at this width, without the carriage return: never wider than
  // columns - 1, so that the terminal never wraps it.
  static std::string Line(std::int64_t received, std::int64_t total, double seconds, int columns);

 private:
  std::function<int()> columns_;
  std::mutex mutex_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace qoravel
