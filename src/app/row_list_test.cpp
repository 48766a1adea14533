/*
 * Checks --rows reading and expansion against five rows, and which quality column a row yields.
 */
#include "app/row_list.h"

#include <gtest/gtest.h>

#include "music/quality_choice.h"

namespace qoravel {
namespace {

TEST(ParseRowListTest, ReadsNumbersRangesAndAll) {
  // Each text with the rows it expands to, or nothing when either step fails; the error is set
  // exactly when nothing comes back.
  const std::tuple<const char*, std::optional<std::vector<int>>> cases[] = {
      {"3", std::vector<int>{3}},
      {"1,3-5", std::vector<int>{1, 3, 4, 5}},
      {"4,1-2,2", std::vector<int>{4, 1, 2}},
      {"all", std::vector<int>{1, 2, 3, 4, 5}},
      {"5-3", std::nullopt},
      {"0", std::nullopt},
      {"1,", std::nullopt},
      {"1-", std::nullopt},
      {"6", std::nullopt},  // beyond the five rows
      {"1-2000000000", std::nullopt},
      {"x", std::nullopt},
  };
  for (const auto& [text, rows] : cases) {
    std::string error;
    const std::optional<RowList> list = ReadRowList(text, error);
    const std::optional<std::vector<int>> expanded =
        list ? ExpandRowList(*list, 5, error) : std::nullopt;
    EXPECT_EQ(expanded, rows) << text;
    EXPECT_EQ(error.empty(), rows.has_value()) << text;
  }
}

TEST(ChosenColumnTest, BestTakesTheFirstQualityARowHas) {
  // Song, singer and time, then four quality cells with no Flac or SQ address, so best lands on
  // column 5, flac is returned though empty, and names are case-sensitive.
  const std::vector<Text> row = {"song", "singer", "1:00", "", "", "hq-url", "lq-url"};
  auto cell = [&row](int column) { return row[column]; };
  EXPECT_EQ(ChosenColumn(*QualityColumnOf("best"), cell), 5);
  EXPECT_EQ(ChosenColumn(*QualityColumnOf("flac"), cell), kFlacColumn);
  EXPECT_EQ(ChosenColumn(kBestQuality, [](int) { return Text(); }), -1);
  EXPECT_FALSE(QualityColumnOf("FLAC"));
}

}  // namespace
}  // namespace qoravel
