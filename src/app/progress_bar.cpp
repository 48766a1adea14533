#include "app/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/help_columns.h"
#include "textcore/byte_size.h"

namespace qoravel {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
// Below this many columns a bar would be too short to read: the figures alone are shown.
constexpr int kColumnsForBar = 40;
constexpr int kBarBrackets = 2;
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

// Cut to at most `cells` display cells, on a character boundary.
std::string FitTo(const std::string& utf8, int cells) {
  std::string fitted;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    const std::string next = utf8.substr(i, length);
    if (DisplayCells(fitted) + DisplayCells(next) > cells) break;
    fitted += next;
    i += length;
  }
  return fitted;
}

}  // namespace

ProgressBar::ProgressBar(std::function<int()> columns) : columns_(std::move(columns)) {}

std::string ProgressBar::Line(std::int64_t received, std::int64_t total, double seconds,
                              int columns) {
  const double rate = seconds > 0 ? static_cast<double>(received) / seconds : 0;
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
  if (total > 0 && rate > 0 && received < total)
    figures.push_back("剩余 " + Duration(static_cast<double>(total - received) / rate));
  const int room = std::max(columns - 1, 0);
  std::string all = figures.front();
  for (std::size_t i = 1; i < figures.size(); ++i) all += "  " + figures[i];
  const int barWidth = room - DisplayCells(all) - kBarBrackets - 1;
  if (percent >= 0 && columns >= kColumnsForBar && barWidth >= kShortestBar) {
    const int filled = barWidth * percent / 100;
    return "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "] " + all;
  }
  std::string line = FitTo(figures.front(), room);
  for (std::size_t i = 1; i < figures.size(); ++i) {
    if (DisplayCells(line) + 2 + DisplayCells(figures[i]) > room) break;
    line += "  " + figures[i];
  }
  return line;
}

void ProgressBar::Update(std::int64_t received, std::int64_t total) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - lastDrawn_ < kRedrawInterval && received != total) return;
  lastDrawn_ = now;
  shown_ = true;
  const double seconds = std::chrono::duration<double>(now - started_).count();
  const std::string line = Line(received, total, seconds, columns_());
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
}

void ProgressBar::Break() {
  std::lock_guard lock(mutex_);
  if (shown_) std::fputs("\n", stderr);
  shown_ = false;
}

}  // namespace qoravel
