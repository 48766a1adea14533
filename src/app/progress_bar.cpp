#include "app/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/console.h"
#include "app/help_columns.h"
#include "textcore/byte_size.h"

namespace qoravel {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
// The room the bar leaves for its figures, so that it keeps its width while they change: the
// widest they grow to (sizes up to 1023.9 of a unit, up to 99 hours left).
constexpr char kWidestFigures[] = "100%  1023.9 MiB / 1023.9 MiB  1023.9 MiB/s";
constexpr char kWidestTimeLeft[] = "  剩余 99:59:59";
constexpr int kBarBrackets = 2;
// A shorter bar would be too short to read: the figures alone are shown.
constexpr int kShortestBar = 10;

std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

std::string FitFigures(const std::vector<std::string>& figures, int room, std::string_view gap) {
  if (figures.empty()) return {};
  std::string line = FitToCells(figures.front(), room);
  for (std::size_t i = 1; i < figures.size(); ++i) {
    if (DisplayCells(line) + DisplayCells(gap) + DisplayCells(figures[i]) > room) break;
    line += std::string(gap) + figures[i];
  }
  return line;
}

ProgressBar::ProgressBar(std::function<int()> columns) : columns_(std::move(columns)) {}

std::string ProgressBar::Line(std::int64_t received, std::int64_t total, std::int64_t fetched,
                              double seconds, int columns) {
  const double rate = seconds > 0 && fetched > 0 ? static_cast<double>(fetched) / seconds : 0;
  return LineAtRate(received, total, rate, columns, /*timeLeft=*/true);
}

std::string ProgressBar::LineAtRate(std::int64_t received, std::int64_t total, double rate,
                                    int columns, bool timeLeft) {
  // The figures in the order they are given up when the line is too narrow for all of them.
  std::vector<std::string> figures;
  int percent = -1;
  if (total > 0) {
    percent = static_cast<int>(100 * std::min(received, total) / total);
    figures.push_back(std::to_string(percent) + "%  " + ByteSizeText(received) + " / " +
                      ByteSizeText(total));
  } else {
    figures.push_back(ByteSizeText(received));
  }
  if (rate > 0) figures.push_back(ByteSizeText(static_cast<std::int64_t>(rate)) + "/s");
  if (timeLeft && total > 0 && rate > 0 && received < total)
    figures.push_back("剩余 " + Duration(static_cast<double>(total - received) / rate));
  const int room = std::max(columns - 1, 0);
  // Depends on the width alone, so that a download shows its bar from start to end or never.
  const int widest = DisplayCells(kWidestFigures) + (timeLeft ? DisplayCells(kWidestTimeLeft) : 0);
  const int barWidth = room - widest - kBarBrackets - 1;
  if (percent < 0 || barWidth < kShortestBar) return FitFigures(figures, room);
  const int filled = barWidth * percent / 100;
  const std::string bar =
      "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "] ";
  return bar + FitFigures(figures, room - DisplayCells(bar));
}

void ProgressBar::Update(std::int64_t received, std::int64_t total) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - lastDrawn_ < kRedrawInterval && received != total) return;
  lastDrawn_ = now;
  shown_ = true;
  // A resumed download starts with the bytes already on disk, and a refused resume starts over.
  if (!begun_ || received < fetchedFrom_) {
    begun_ = true;
    fetchedFrom_ = received;
    started_ = now;
  }
  const double seconds = std::chrono::duration<double>(now - started_).count();
  const std::string line = Line(received, total, received - fetchedFrom_, seconds, columns_());
  // Blanks over the rest of a longer line before: no terminal control sequence is needed.
  const int cells = DisplayCells(line);
  PrintText(stderr, "\r" + line + std::string(std::max(drawnCells_ - cells, 0), ' '));
  drawnCells_ = cells;
}

void ProgressBar::Break() {
  std::lock_guard lock(mutex_);
  if (shown_) PrintText(stderr, "\n");
  shown_ = false;
  drawnCells_ = 0;
}

}  // namespace qoravel
