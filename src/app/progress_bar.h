// The download's progress as one line on standard error, redrawn in place and fitted to the
// terminal's width: bar, percentage, sizes, rate and time left when the length is known. The bar
// keeps one width for the whole download, room left for the widest figures; a terminal too narrow
// for that shows the figures alone, from start to end. Safe from the download worker and the main
// thread at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qoravel {

class ProgressBar {
 public:
  // columns gives the terminal's current width (asked at each redraw: it may change).
  explicit ProgressBar(std::function<int()> columns = [] { return 80; });
  // Redraws at most 10 times a second, and always for the last byte. The first call's bytes were
  // there before this run (a resumed download): rate and time left count only what follows.
  void Update(std::int64_t received, std::int64_t total);
  // Ends the bar's line before other output.
  void Break();

  // The line for these figures at this width, without the carriage return: never wider than
  // columns - 1, so that the terminal never wraps it. received counts the file's bytes so far,
  // fetched those of them that arrived in the last `seconds`.
  static std::string Line(std::int64_t received, std::int64_t total, std::int64_t fetched,
                          double seconds, int columns);
  // The same line at a rate already known (bytes a second, 0 while none), with or without the
  // time left: the line of one download among several, which shows none so that its bar is longer.
  static std::string LineAtRate(std::int64_t received, std::int64_t total, double rate, int columns,
                                bool timeLeft);

 private:
  std::function<int()> columns_;
  std::mutex mutex_;
  bool shown_ = false;
  int drawnCells_ = 0;            // the width of the line drawn last
  bool begun_ = false;            // an update has come: started_ and fetchedFrom_ are set
  std::int64_t fetchedFrom_ = 0;  // the bytes there at the first update
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

// The figures in their order, `gap` between them, as many as fit in `room` cells; the first one
// cut if it must be.
std::string FitFigures(const std::vector<std::string>& figures, int room,
                       std::string_view gap = "  ");

}  // namespace qoravel
