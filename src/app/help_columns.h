// Text for a terminal, measured in display cells (a CJK character takes two), not bytes: cutting
// to a width, and the two columns of --help. Safe on any thread.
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

// The longest start of the text that takes at most `cells` cells, cut between characters.
std::string FitToCells(std::string_view utf8, int cells);

// The text when it takes at most `cells` cells; else its start and "…", `cells` in all, as the
// window shows a cell too narrow for its text.
std::string CutToCells(std::string_view utf8, int cells);

// One line per row, indented by two blanks, the right column starting where the widest left one
// ends plus two blanks. Given the terminal's columns (0: no limit, as in a pipe), no line reaches
// the last column: a left text too wide for the column puts its right text on the next line, and
// long texts continue on further lines, indented.
std::string HelpColumns(std::span<const HelpRow> rows, int columns = 0);

}  // namespace qoravel
