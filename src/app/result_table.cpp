#include "app/result_table.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "textcore/codepage.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

// Titles of the terminal table; the four qualities are named as --quality names them.
constexpr const char* kTableTitles[] = {"#",    "歌曲名称", "歌手", "时间长度",
                                        "Flac", "SQ",       "HQ",   "LQ"};

// Columns a code page 936 text takes on a terminal: two for each two-byte character.
int DisplayWidth(const Text& text) { return static_cast<int>(text.size()); }

Text PadRight(const Text& text, int width) {
  return text + Text(static_cast<std::size_t>(std::max(0, width - DisplayWidth(text))), ' ');
}

}  // namespace

// On a terminal each address shows only whether it exists.
void PrintRows(MemoryWindow& window, bool terminal) {
  std::vector<std::vector<Text>> table;
  if (terminal) {
    table.emplace_back();
    for (const char* title : kTableTitles) table.back().push_back(Utf8ToGbk(title));
  }
  for (int row = 0; row < window.RowCount(); ++row) {
    std::vector<Text> cells;
    if (terminal) cells.push_back(std::to_string(row + 1));
    for (int column = 0; column < kColumnCount; ++column) {
      Text cell = window.GetCellText(row, column);
      if (terminal && column >= kFirstQualityColumn) cell = cell.empty() ? "-" : "有"_gbk;
      cells.push_back(cell);
    }
    table.push_back(std::move(cells));
  }
  std::vector<int> widths(table.empty() ? 0 : table.front().size(), 0);
  for (const auto& cells : table) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      widths[i] = std::max(widths[i], DisplayWidth(cells[i]));
    }
  }
  for (const auto& cells : table) {
    Text line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!terminal) {
        line += (i > 0 ? "\t" : "") + cells[i];
      } else {
        line +=
            (i > 0 ? "  " : "") + (i + 1 < cells.size() ? PadRight(cells[i], widths[i]) : cells[i]);
      }
    }
    std::fputs((GbkToUtf8(line) + "\n").c_str(), stdout);
  }
  std::fflush(stdout);
}

}  // namespace qoravel
