// The song pattern that reads the service's answer, and which of its groups hold the cells of a
// row. Shared by the result list and the benchmarks that measure it.
#pragma once

#include "textcore/text.h"
#include "ui/window_layout.h"

namespace qoravel {

// The song pattern as stored: each "#引号" stands for a double quote (quote markers on).
const Text& SongPattern();

// Capturing groups of the song pattern that hold the seven cells, in column order.
inline constexpr int kSongFieldGroups[kColumnCount] = {1, 3, 5, 7, 9, 10, 11};

}  // namespace qoravel
