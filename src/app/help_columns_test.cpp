#include "app/help_columns.h"

#include <gtest/gtest.h>

namespace qoravel {
namespace {

TEST(HelpColumnsTest, CutsToDisplayCellsWithAnEllipsis) {
  const struct {
    std::string text;
    int cells;
    std::string expected;
  } cases[] = {
      {"北岸的灯", 8, "北岸的灯"}, {"北岸的灯", 7, "北岸的…"},   {"北岸的灯", 6, "北岸…"},
      {"ab北岸", 5, "ab北…"},      {"Live (远行)", 6, "Live …"}, {"abc", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutToCells(c.text, c.cells), c.expected) << c.text << " " << c.cells;
    EXPECT_LE(DisplayCells(CutToCells(c.text, c.cells)), c.cells);
  }
}

TEST(HelpColumnsTest, RightTextsGoBelowLeftOnesThatLeaveThemNoRoom) {
  const HelpRow rows[] = {{"qoravel", "打开主窗口"},
                          {"qoravel download 关键词 --row N --quality flac", "下载第 N 行"}};
  // Piped: one column for all, as wide as the widest left text.
  EXPECT_EQ(HelpColumns(rows),
            "  qoravel                                         打开主窗口\n"
            "  qoravel download 关键词 --row N --quality flac  下载第 N 行\n");
  EXPECT_EQ(HelpColumns(rows, 50),
            "  qoravel  打开主窗口\n"
            "  qoravel download 关键词 --row N --quality flac\n"
            "    下载第 N 行\n");
  // Too narrow for either: the left text continues indented, without cutting a word.
  EXPECT_EQ(HelpColumns(rows, 30),
            "  qoravel\n"
            "    打开主窗口\n"
            "  qoravel download 关键词\n"
            "    --row N --quality flac\n"
            "    下载第 N 行\n");
}

}  // namespace
}  // namespace qoravel
