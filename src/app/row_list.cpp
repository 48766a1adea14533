/*
 * Turns a --rows text into ranges, then into row numbers checked against the row count. Reading
 * needs no rows, so a list is read first and expanded once the count is known.
 */
#include "app/row_list.h"

#include <algorithm>

#include "app/arguments.h"

namespace qoravel {

std::optional<RowList> ReadRowList(const std::string& text, std::string& error) {
  RowList list;
  if (text == "all") {
    list.all = true;
    return list;
  }
  std::size_t at = 0;
  // The <= gives a trailing comma, or an empty text, one more empty part to parse; after the last
  // part, at passes size.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find(',', at), text.size());
    const std::string part = text.substr(at, end - at);
    const std::size_t dash = part.find('-');
    const std::optional<long long> first = ParseNumber(part.substr(0, dash), 1);
    const std::optional<long long> last =
        dash == std::string::npos ? first : ParseNumber(part.substr(dash + 1), 1);
    if (!first || !last || *last < *first) {
      error = "--rows 需要如 1,3-5 或 all 的行号（从 1 数起），而不是 " + text;
      return std::nullopt;
    }
    list.ranges.emplace_back(*first, *last);
    at = end + 1;
  }
  return list;
}

std::optional<std::vector<int>> ExpandRowList(const RowList& list, int rowCount,
                                              std::string& error) {
  std::vector<std::pair<long long, long long>> ranges = list.ranges;
  if (list.all) ranges = {{1, rowCount}};
  for (const auto& [first, last] : ranges) {
    // Checked first, so that named covers every row and 1-2000000000 fails before any loop.
    if (last > rowCount) {
      error = "没有第 " + std::to_string(last) + " 行：搜索结果只有 " + std::to_string(rowCount) +
              " 行";
      return std::nullopt;
    }
  }
  std::vector<int> rows;
  // Indexed by row number, so a row named again is skipped and its first mention keeps its place:
  // 4,1-2,2 gives 4,1,2.
  std::vector<bool> named(static_cast<std::size_t>(std::max(rowCount, 0)) + 1, false);
  for (const auto& [first, last] : ranges) {
    for (long long row = first; row <= last; ++row) {
      if (named[row]) continue;
      named[row] = true;
      rows.push_back(static_cast<int>(row));
    }
  }
  return rows;
}

}  // namespace qoravel
