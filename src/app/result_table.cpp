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

// A cell as one tab-separated field: the bytes that would end it or its line are escaped. Works on
// UTF-8, where a 0x5c byte is always a backslash (in code page 936 it may end a character).
std::string EscapedField(const Text& cell) {
  const std::string utf8 = GbkToUtf8(cell);
  std::string field;
  field.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '\\':
        field += "\\\\";
        break;
      case '\t':
        field += "\\t";
        break;
      case '\r':
        field += "\\r";
        break;
      case '\n':
        field += "\\n";
        break;
      default:
        field += c;
    }
  }
  return field;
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
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!terminal) {
        line += (i > 0 ? "\t" : "") + EscapedField(cells[i]);
      } else {
        line += GbkToUtf8((i > 0 ? "  " : "") +
                          (i + 1 < cells.size() ? PadRight(cells[i], widths[i]) : cells[i]));
      }
    }
    std::fputs((line + "\n").c_str(), stdout);
  }
  std::fflush(stdout);
}

}  // namespace qoravel
