#include "app/result_table.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/help_columns.h"
#include "textcore/codepage.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

// Titles of the terminal table; the four qualities are named as --quality names them.
constexpr const char* kTableTitles[] = {"#",    "歌曲名称", "歌手", "时间长度",
                                        "Flac", "SQ",       "HQ",   "LQ"};
// The table's columns that give way on a narrow terminal (the song and the singer), and how far.
constexpr int kSongColumn = 1;
constexpr int kSingerColumn = 2;
constexpr int kNarrowestCut = 8;
constexpr int kGap = 2;

// Narrows the song and singer columns, the wider first, until the table fits `room` cells.
void FitWidths(std::vector<int>& widths, int room) {
  int total = kGap * (static_cast<int>(widths.size()) - 1);
  for (int width : widths) total += width;
  while (total > room) {
    int& wider =
        widths[kSongColumn] >= widths[kSingerColumn] ? widths[kSongColumn] : widths[kSingerColumn];
    if (wider <= kNarrowestCut) return;
    --wider;
    --total;
  }
}

std::string TableText(const std::vector<std::vector<std::string>>& table, int columns) {
  std::vector<int> widths(table.front().size(), 0);
  for (const auto& cells : table) {
    for (std::size_t i = 0; i < cells.size(); ++i)
      widths[i] = std::max(widths[i], DisplayCells(cells[i]));
  }
  if (columns > 0) FitWidths(widths, columns - 1);
  std::string text;
  for (const auto& cells : table) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string cell = CutToCells(cells[i], widths[i]);
      text += (i > 0 ? std::string(kGap, ' ') : "") + cell;
      if (i + 1 < cells.size())
        text += std::string(static_cast<std::size_t>(widths[i] - DisplayCells(cell)), ' ');
    }
    text += "\n";
  }
  return text;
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
void PrintRows(MemoryWindow& window, bool terminal, int columns) {
  std::string text;
  if (terminal) {
    std::vector<std::vector<std::string>> table(
        1, std::vector<std::string>(std::begin(kTableTitles), std::end(kTableTitles)));
    for (int row = 0; row < window.RowCount(); ++row) {
      std::vector<std::string> cells{std::to_string(row + 1)};
      for (int column = 0; column < kColumnCount; ++column) {
        const Text cell = window.GetCellText(row, column);
        if (column < kFirstQualityColumn) {
          cells.push_back(GbkToUtf8(cell));
        } else {
          cells.push_back(cell.empty() ? "-" : "有");
        }
      }
      table.push_back(std::move(cells));
    }
    text = TableText(table, columns);
  } else {
    for (int row = 0; row < window.RowCount(); ++row) {
      for (int column = 0; column < kColumnCount; ++column)
        text += (column > 0 ? "\t" : "") + EscapedField(window.GetCellText(row, column));
      text += "\n";
    }
  }
  PrintText(stdout, text);
}

}  // namespace qoravel
