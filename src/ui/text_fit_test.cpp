/*
 * Tests the fitting rules with a fixed-pitch measure in place of a font: stepping the point size
 * down until all captions fit, the layout table's own captions, eliding only between code page 936
 * characters, and the status bar's split of width among names, bars and progress.
 */
#include "ui/text_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "textcore/codepage.h"
#include "ui/download_bar.h"

namespace qoravel {
namespace {

Text operator""_gbk(const char* utf8, std::size_t) { return Utf8ToGbk(utf8); }

// A font of fixed pitch: an ASCII character is half as wide as a Chinese one, which is as wide as
// the font's size in pixels at 96 dots per inch; each kind of control adds its own margins.
int HalfCells(const Text& text) {
  int half = 0;
  for (std::size_t offset = 0; offset < text.size();) {
    // A lead byte takes its trail byte with it as one wide cell: "搜索" is 4 half cells.
    const bool wide = static_cast<unsigned char>(text[offset]) >= 0x81;
    half += wide ? 2 : 1;
    offset += wide ? 2 : 1;
  }
  return half;
}
TextExtent FixedPitch(CaptionKind kind, const Text& text, double points) {
  // 8.5 points is 11.33 pixels, so the label's 14 half cells take ceil(14 × 11.33 / 2) = 80
  // pixels, exactly its room; at 9 points they take 84.
  const double pixels = points * 96 / 72;
  // Margins: 12 for a button, none for a label, 8 for every other kind.
  const int margins = kind == CaptionKind::kButton ? 12 : kind == CaptionKind::kLabel ? 0 : 8;
  return {static_cast<int>(std::ceil(HalfCells(text) * pixels / 2)) + margins,
          static_cast<int>(std::ceil(pixels * 1.3))};
}

TEST(TextFitTest, TakesTheDesktopsSizeWhenEveryCaptionFitsAndShrinksInStepsWhenOneDoesNot) {
  const std::vector<CaptionBox> boxes = {
      {CaptionKind::kLabel, "下载保存目录："_gbk, {80, 24}},  // 7 wide characters
      {CaptionKind::kButton, "搜索"_gbk, {104, 26}},
      {CaptionKind::kListHeader, "Flac无损音质"_gbk, {90, 22}},  // 4 narrow, 4 wide, 8 margins
  };
  struct Case {
    double desktop;
    double fitting;
  };
  // 7 wide characters fit 80 pixels up to 11.4 pixels each: 8.5 points.
  for (const Case& c :
       {Case{8, 8}, Case{8.5, 8.5}, Case{9, 8.5}, Case{11, 8.5}, Case{10.5, 8.5}, Case{7, 7}}) {
    SCOPED_TRACE(c.desktop);
    EXPECT_EQ(FittingPointSize(c.desktop, boxes, FixedPitch), c.fitting);
  }
  const std::vector<CaptionBox> tooNarrow = {{CaptionKind::kLabel, "下载保存目录："_gbk, {20, 24}}};
  // Even at 6 points the label takes 56 pixels, so nothing fits in 20 and kSmallestPoints comes
  // back.
  EXPECT_EQ(FittingPointSize(11, tooNarrow, FixedPitch), kSmallestPoints);
  const std::vector<CaptionBox> tooLow = {{CaptionKind::kLabel, "a"_gbk, {80, 12}}};
  // At 7 points a line is ceil(9.33 × 1.3) = 13 pixels, over the room of 12; at 6.5 points it is
  // 12.
  EXPECT_EQ(FittingPointSize(11, tooLow, FixedPitch), 6.5) << "the height counts too";
}

TEST(TextFitTest, TheLayoutTablesCaptionsFitAtEightPointsAndNotAtEleven) {
  const std::vector<CaptionBox> boxes = LayoutCaptions();
  // The labels, the edit box's and the button's captions, seven column titles, the count and the
  // widest progress.
  ASSERT_EQ(boxes.size(), 5u + 7u + 2u);
  EXPECT_EQ(boxes[0].text, "下载保存目录："_gbk);
  EXPECT_EQ(boxes[0].room.width, 80);
  EXPECT_EQ(boxes.back().text, "1023.9 MiB / 1023.9 MiB  100%");
  EXPECT_EQ(boxes.back().room.width, (717 - 100) / 2 - 60 - 48);
  EXPECT_EQ(FittingPointSize(8, boxes, FixedPitch), 8);
  const double eleven = FittingPointSize(11, boxes, FixedPitch);
  EXPECT_LT(eleven, 11);
  EXPECT_GE(eleven, 8);
  for (const CaptionBox& box : boxes) {
    SCOPED_TRACE(GbkToUtf8(box.text));
    EXPECT_LE(FixedPitch(box.kind, box.text, eleven).width, box.room.width);
  }
}

TEST(TextFitTest, ElidesBetweenCharactersWithAnEllipsisThatFits) {
  auto width = [](const Text& text) { return HalfCells(text) * 6; };  // 12 pixels a wide one
  struct Case {
    const char* text;
    int room;
    const char* shown;
  };
  // The ellipsis is one wide character of 12 pixels; in room 77, "林沐川 - 晴…" would take 78, so 晴
  // goes whole, and in room 0 the ellipsis comes back though it does not fit.
  const Case cases[] = {
      {"林沐川 - 晴天", 200, "林沐川 - 晴天"},
      {"林沐川 - 晴天", 13 * 6, "林沐川 - 晴天"},   // exactly its width
      {"林沐川 - 晴天", 13 * 6 - 1, "林沐川 - …"},  // never half of 晴
      {"林沐川 - 晴天", 9 * 6, "林沐川 …"},
      {"林沐川 - 晴天", 4 * 6, "林…"},
      {"林沐川 - 晴天", 3 * 6, "…"},
      {"林沐川 - 晴天", 0, "…"},
      {"ab", 1, "…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    EXPECT_EQ(GbkToUtf8(ElideToWidth(Utf8ToGbk(c.text), c.room, width)), c.shown);
  }
}

TEST(TextFitTest, StatusBarKeepsEachProgressWholeAndCutsTheNamesToWhatIsLeft) {
  auto width = [](const Text& text) { return HalfCells(text) * 6 + 8; };
  DownloadBarView view;
  view.shown = {
      {1, "林沐川 - 一首名字很长很长很长很长很长很长很长的歌"_gbk, "1.0 MiB / 4.0 MiB  25%", 25},
      {2, "苏晚晴 - 纸飞机"_gbk, "512.0 KiB", -1}};
  view.running = 3;
  view.count = "正在下载：3"_gbk;
  // At 150 %: 1075 pixels, each bar 90.
  const StatusBarLayout layout = LayOutStatusBar(view, 1075, 1.5, width);
  // "正在下载：3" is five wide characters and a digit, 11 half cells, plus the measure's 8.
  EXPECT_EQ(layout.countWidth, 11 * 6 + 8);
  ASSERT_EQ(layout.entries.size(), 2u);
  const int share = (1075 - layout.countWidth) / 2;
  for (const DownloadBarParts& parts : layout.entries) {
    EXPECT_EQ(parts.barWidth, 90);
    // Each entry's name, bar and progress fill its share exactly; the progress is kept whole, so
    // the name takes what is left.
    EXPECT_EQ(parts.nameWidth + parts.barWidth + parts.progressWidth, share);
    EXPECT_LE(width(parts.name), parts.nameWidth);
  }
  EXPECT_EQ(layout.entries[0].progressWidth, width("1.0 MiB / 4.0 MiB  25%"));
  EXPECT_EQ(layout.entries[1].progressWidth, width("512.0 KiB"));
  EXPECT_EQ(GbkToUtf8(layout.entries[1].name), "苏晚晴 - 纸飞机") << "room enough";
  const Text cut = layout.entries[0].name;
  EXPECT_EQ(GbkToUtf8(cut.substr(cut.size() - 2)), "…");
  EXPECT_EQ(GbkToUtf8(cut).rfind("林沐川 - 一首", 0), 0u);

  // With nothing shown there are no entries.
  EXPECT_TRUE(LayOutStatusBar(DownloadBarView{}, 700, 1, width).entries.empty());
}

}  // namespace
}  // namespace qoravel
