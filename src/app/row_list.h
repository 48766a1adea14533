// The rows a command names: "3", "1,3-5" or "all", counted from 1. Any thread.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qoravel {

// The list as written: ranges of rows (a single row is a range of one), or every row.
struct RowList {
  bool all = false;
  std::vector<std::pair<long long, long long>> ranges;
};

// Nothing, with a one-line explanation in error, for a text that is no such list.
[[nodiscard]] std::optional<RowList> ReadRowList(const std::string& text, std::string& error);

// The rows in the order named, each once; nothing, with the explanation in error, when the list
// names a row beyond rowCount.
[[nodiscard]] std::optional<std::vector<int>> ExpandRowList(const RowList& list, int rowCount,
                                                            std::string& error);

}  // namespace qoravel
