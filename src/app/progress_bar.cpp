#include "app/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace qoravel {
namespace {

std::string Megabytes(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

void ProgressBar::Update(std::int64_t received, std::int64_t total) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - lastDrawn_ < std::chrono::milliseconds(100) && received != total) return;
  lastDrawn_ = now;
  shown_ = true;
  const double seconds = std::chrono::duration<double>(now - started_).count();
  const std::string rate =
      seconds > 0 ? Megabytes(static_cast<std::int64_t>(received / seconds)) + "/s" : "";
  std::string line;
  if (total > 0) {
    constexpr int kBarWidth = 30;
    const std::int64_t done = std::min(received, total);
    const auto filled = static_cast<int>(kBarWidth * done / total);
    line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " +
           std::to_string(100 * done / total) + "%  " + Megabytes(received) + " / " +
           Megabytes(total);
  } else {
    line = Megabytes(received);
  }
  std::fprintf(stderr, "\r%s  %s\x1b[K", line.c_str(), rate.c_str());
  std::fflush(stderr);
}
void ProgressBar::Break() {
  std::lock_guard lock(mutex_);
  if (shown_) std::fputs("\n", stderr);
  shown_ = false;
}

}  // namespace qoravel
