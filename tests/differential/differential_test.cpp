#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "differential_cases.h"
#include "differential_table.h"

namespace qoravel::differential {
namespace {

std::string Printable(const std::vector<std::string>& values) {
  std::string out;
  for (const std::string& value : values) out += testing::PrintToString(value) + " ";
  return out;
}

// The table holds exactly the cases the generator makes, so that neither drifts from the other.
TEST(DifferentialTest, TheTableHoldsTheGeneratedCases) {
  const std::vector<CaseFields> generated = GenerateCases(kTableSeed);
  ASSERT_EQ(TableLines().size(), generated.size()) << "regenerate tests/differential/cases.txt";
  for (std::size_t i = 0; i < generated.size(); ++i) {
    CaseFields fields;
    std::vector<std::string> outputs;
    ASSERT_TRUE(ParseLine(TableLines()[i], fields, outputs)) << "line " << i + 1;
    ASSERT_EQ(fields, generated[i]) << "line " << i + 1;
  }
}

// Every case gives, on this build, the bytes the table holds.
TEST(DifferentialTest, EveryCaseGivesTheTablesOutputs) {
  int differences = 0;
  for (std::size_t i = 0; i < TableLines().size(); ++i) {
    CaseFields fields;
    std::vector<std::string> expected;
    ASSERT_TRUE(ParseLine(TableLines()[i], fields, expected)) << "line " << i + 1;
    const std::vector<std::string> actual = RunCase(fields);
    if (actual == expected) continue;
    // Every difference is counted; the first few are shown whole.
    if (++differences <= 20) {
      ADD_FAILURE() << "line " << i + 1 << ": " << Printable(fields) << "\n  expected "
                    << Printable(expected) << "\n  actual   " << Printable(actual);
    }
  }
  EXPECT_EQ(differences, 0);
}

// Reading text as code page 936 reads it in place, piece by piece, gives on this build what the
// table's conversions give: each UTF-8 case through code page 936 and back; each regex case's
// subject and each result-list case's answer, taken as UTF-8 as it arrives, what their code page
// 936 form gives (matches, groups, positions and replacements; rows and messages).
TEST(DifferentialTest, ReadingInPlaceGivesWhatTheConversionsGive) {
  int checked = 0;
  for (const std::string& line : TableLines()) {
    CaseFields fields;
    std::vector<std::string> expected;
    ASSERT_TRUE(ParseLine(line, fields, expected));
    if (fields[0] == "Utf8ToGbk") {
      const std::vector<std::string> back = RunCase({"GbkToUtf8", expected.at(0)});
      for (const char* piece : {"1", "5", "65536"}) {
        EXPECT_EQ(RunCase({"Utf8ThroughGbk", fields[1], piece}), back)
            << Printable(fields) << " in pieces of " << piece;
      }
      ++checked;
    } else if (fields[0] == "Regex") {
      CaseFields gbk = fields;
      gbk[2] = RunCase({"Utf8ToGbk", fields[2]}).at(0);
      CaseFields utf8 = fields;
      utf8[0] = "RegexOnUtf8";
      EXPECT_EQ(RunCase(utf8), RunCase(gbk)) << Printable(fields);
      ++checked;
    } else if (fields[0] == "FillResultList") {
      const std::vector<std::string> gbk = RunCase({"Utf8ToGbk", fields[1]});
      EXPECT_EQ(RunCase({"FillResultListFromUtf8", fields[1]}),
                RunCase({"FillResultList", gbk.at(0)}))
          << Printable(fields);
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace qoravel::differential
