// The rows a command names: "3", "1,3-5" or "all", counted from 1. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qoravel {

// The rows in the order named, each once; nothing, with a one-line explanation in error, for a
// list that is no such list or names a row beyond rowCount.
[[nodiscard]] std::optional<std::vector<int>> ParseRowList(const std::string& text, int rowCount,
                                                           std::string& error);

}  // namespace qoravel
