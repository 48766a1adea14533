/*
 * Maps quality words to result-list columns and, for "best", picks the first non-empty download
 * cell from Flac down to LQ.
 */
#include "music/quality_choice.h"

namespace qoravel {

std::optional<int> QualityColumnOf(std::string_view word) {
  constexpr std::string_view kWords[] = {"flac", "sq", "hq", "lq"};
  if (word == "best") return kBestQuality;
  for (int i = 0; i < static_cast<int>(std::size(kWords)); ++i) {
    // This relies on kWords being in column order: "hq" is at index 2, so it gives kFlacColumn +
    // 2.
    if (word == kWords[i]) return kFlacColumn + i;
  }
  return std::nullopt;
}

int ChosenColumn(int choice, const std::function<Text(int column)>& cell) {
  if (choice != kBestQuality) return choice;
  for (int column = kFlacColumn; column <= kLqColumn; ++column) {
    if (!cell(column).empty()) return column;
  }
  return -1;
}

}  // namespace qoravel
