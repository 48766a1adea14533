// Two-column text for --help, lined up on a terminal: widths count display cells (a CJK
// character takes two), not bytes. Main thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qoravel {

struct HelpRow {
  std::string_view left;   // UTF-8
  std::string_view right;  // UTF-8; may be empty
};

// Cells a UTF-8 text takes on a terminal: two for each East Asian wide character, one otherwise.
int DisplayCells(std::string_view utf8);

// One line per row, indented by two blanks, the right column starting where the widest left one
// ends plus two blanks.
std::string HelpColumns(std::span<const HelpRow> rows);

}  // namespace qoravel
