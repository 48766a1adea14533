// Which of a row's four download addresses a choice of quality takes: one named quality, or the
// best the row has. The window's menu and the command line choose the same way. Any thread.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "textcore/text.h"
#include "ui/window_layout.h"

namespace qoravel {

// The quality columns of a row, best first: Flac, SQ, HQ, LQ.
inline constexpr int kFlacColumn = kFirstQualityColumn;
inline constexpr int kLqColumn = kColumnCount - 1;

// The column of a quality word ("flac", "sq", "hq", "lq"), or kBestQuality for "best"; nothing
// for any other word.
inline constexpr int kBestQuality = kBestQualityChoice;
[[nodiscard]] std::optional<int> QualityColumnOf(std::string_view word);

// The column a choice takes in one row: the named column, or for kBestQuality the first of Flac,
// SQ, HQ and LQ whose cell is not empty (-1 when none is). cell reads the row's cells.
[[nodiscard]] int ChosenColumn(int choice, const std::function<Text(int column)>& cell);

}  // namespace qoravel
