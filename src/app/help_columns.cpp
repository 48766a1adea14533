#include "app/help_columns.h"

#include <algorithm>

namespace qoravel {
namespace {

// The East Asian wide and full-width ranges a terminal draws two cells wide.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf && c != 0x303f) ||
         (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
         (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
         (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x20000 && c <= 0x3fffd);
}

}  // namespace

int DisplayCells(std::string_view utf8) {
  int cells = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    cells += IsWide(c) ? 2 : 1;
    i += length;
  }
  return cells;
}

std::string HelpColumns(std::span<const HelpRow> rows) {
  int width = 0;
  for (const HelpRow& row : rows) width = std::max(width, DisplayCells(row.left));
  std::string text;
  for (const HelpRow& row : rows) {
    text += "  ";
    text += row.left;
    if (!row.right.empty()) {
      text += std::string(static_cast<std::size_t>(width - DisplayCells(row.left) + 2), ' ');
      text += row.right;
    }
    text += "\n";
  }
  return text;
}

}  // namespace qoravel
