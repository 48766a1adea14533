#include "app/help_columns.h"

#include <algorithm>
#include <vector>

namespace qoravel {
namespace {

// The East Asian wide and full-width ranges a terminal draws two cells wide.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf && c != 0x303f) ||
         (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
         (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
         (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x20000 && c <= 0x3fffd);
}

std::size_t CharacterLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
}

// A right column narrower than this reads badly: the right texts then go below the left ones.
constexpr int kNarrowestRightColumn = 30;
constexpr int kIndent = 2;
constexpr int kGap = 2;

bool IsWordByte(char c) { return c != ' ' && static_cast<unsigned char>(c) < 0x80; }

// The text in lines of at most `first` cells, then `later` cells each preceded by `indent`
// blanks. A line ends between any two Chinese characters, but not inside a word of Latin letters
// unless the word fills more than half the line.
std::string Wrap(std::string_view text, int first, int later, int indent) {
  std::string wrapped;
  for (int width = first; DisplayCells(text) > width; width = later) {
    std::string line = FitToCells(text, width);
    std::size_t end = line.size();
    while (end > 0 && end < text.size() && IsWordByte(text[end]) && IsWordByte(text[end - 1]))
      --end;
    if (end > 0 && DisplayCells(std::string_view(line).substr(0, end)) * 2 >= width)
      line.resize(end);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) line = std::string(text.substr(0, CharacterLength(text[0])));
    wrapped += line + "\n" + std::string(static_cast<std::size_t>(indent), ' ');
    text.remove_prefix(line.size());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return wrapped + std::string(text);
}

}  // namespace

int DisplayCells(std::string_view utf8) {
  int cells = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = CharacterLength(lead);
    char32_t c = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    cells += IsWide(c) ? 2 : 1;
    i += length;
  }
  return cells;
}

std::string FitToCells(std::string_view utf8, int cells) {
  int used = 0;
  std::size_t end = 0;
  while (end < utf8.size()) {
    const std::size_t length =
        std::min(CharacterLength(static_cast<unsigned char>(utf8[end])), utf8.size() - end);
    const int width = DisplayCells(utf8.substr(end, length));
    if (used + width > cells) break;
    used += width;
    end += length;
  }
  return std::string(utf8.substr(0, end));
}

std::string CutToCells(std::string_view utf8, int cells) {
  if (DisplayCells(utf8) <= cells) return std::string(utf8);
  if (cells <= 0) return {};
  return FitToCells(utf8, cells - 1) + "…";
}

std::string HelpColumns(std::span<const HelpRow> rows, int columns) {
  const int room = columns > 0 ? columns - 1 : 0;  // 0: no limit
  // The right column starts after the widest left text that leaves it room enough.
  int width = 0;
  for (const HelpRow& row : rows) {
    const int cells = DisplayCells(row.left);
    if (room == 0 || kIndent + cells + kGap + kNarrowestRightColumn <= room)
      width = std::max(width, cells);
  }
  const int start = kIndent + width + kGap;
  const bool sideBySide = room == 0 || start + kNarrowestRightColumn <= room;
  std::string text;
  for (const HelpRow& row : rows) {
    const int leftCells = DisplayCells(row.left);
    text += std::string(kIndent, ' ');
    text += room == 0 ? std::string(row.left)
                      : Wrap(row.left, room - kIndent, room - 2 * kIndent, 2 * kIndent);
    if (!row.right.empty() && sideBySide && leftCells <= width) {
      text += std::string(static_cast<std::size_t>(start - kIndent - leftCells), ' ');
      text +=
          room == 0 ? std::string(row.right) : Wrap(row.right, room - start, room - start, start);
    } else if (!row.right.empty()) {
      // Below its left text, indented further.
      text += "\n" + std::string(2 * kIndent, ' ');
      text += Wrap(row.right, room - 2 * kIndent, room - 2 * kIndent, 2 * kIndent);
    }
    text += "\n";
  }
  return text;
}

}  // namespace qoravel
