#include "app/row_list.h"

#include <algorithm>

#include "app/arguments.h"

namespace qoravel {

std::optional<std::vector<int>> ParseRowList(const std::string& text, int rowCount,
                                             std::string& error) {
  std::vector<int> rows;
  auto add = [&rows](long long row) {
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
      rows.push_back(static_cast<int>(row));
  };
  if (text == "all") {
    for (int row = 1; row <= rowCount; ++row) add(row);
    return rows;
  }
  std::size_t at = 0;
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
    if (*last > rowCount) {
      error = "没有第 " + std::to_string(*last) + " 行：搜索结果只有 " + std::to_string(rowCount) +
              " 行";
      return std::nullopt;
    }
    for (long long row = *first; row <= *last; ++row) add(row);
    at = end + 1;
  }
  return rows;
}

}  // namespace qoravel
