/*
 * Builds fake search answers from Song records and fills an in-memory window through
 * FillResultList or FillResultListFromUtf8. It then compares cell text, shown messages and the
 * staged AppState fields. The cases cover clearing and order, which fields get tidied, key case,
 * verbatim values, records that merge or run away, the UTF-8 path against its code page 936 form,
 * and ReplacePairs on its own.
 */
#include "music/result_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "textcore/codepage.h"
#include "ui/memory_window.h"

namespace qoravel {
namespace {

using Row = std::vector<Text>;

// Fields follow the seven list columns in order, so RowOf can turn a Song straight into the row
// the fill should produce.
struct Song {
  Text name, artist, length, flac, sq, hq, lq;
};

// One record in the service's compact layout, with an album between singer and length.
Text Record(const Song& s) {
  // Keys come in the pattern's order, with SongId before the name and Album between singer and
  // length. The pattern's spare groups must absorb both.
  return "{\"SongId\":1,\"SongName\":\"" + s.name + "\",\"Artist\":\"" + s.artist +
         "\",\"Album\":\"x\",\"Length\":\"" + s.length + "\",\"FlacUrl\":\"" + s.flac +
         "\",\"SqUrl\":\"" + s.sq + "\",\"HqUrl\":\"" + s.hq + "\",\"LqUrl\":\"" + s.lq + "\"}";
}

// Records are joined with a bare comma and no space, as the pattern's fixed separators expect.
Text Answer(const std::vector<Text>& records) {
  Text list;
  for (const Text& record : records) list += (list.empty() ? "" : ",") + record;
  return "{\"code\":200,\"data\":{\"list\":[" + list + "]}}";
}

Row RowOf(const Song& s) { return {s.name, s.artist, s.length, s.flac, s.sq, s.hq, s.lq}; }

std::vector<Row> Rows(MemoryWindow& window) {
  std::vector<Row> rows;
  for (int r = 0; r < window.RowCount(); ++r) {
    Row row;
    for (int c = 0; c < 7; ++c) row.push_back(window.GetCellText(r, c));
    rows.push_back(row);
  }
  return rows;
}

// kTwo has empty Flac and LQ cells, and kThree has short addresses. Rows must keep empty cells as
// empty strings.
const Song kOne{"北岸的灯"_gbk, "林沐川"_gbk,   "04:12",       "http://h/1/f",
                "http://h/1/s", "http://h/1/h", "http://h/1/l"};
const Song kTwo{"慢车"_gbk, "周一禾"_gbk, "03:51", "", "http://h/2/s", "http://h/2/h", ""};
const Song kThree{"归途"_gbk, "许南风"_gbk, "04:15", "f3", "s3", "h3", "l3"};

class FillResultListTest : public ::testing::Test {
 protected:
  // The fixture shares one window and state across all fills in a test, so later fills see what
  // earlier ones left.
  int Fill(const Text& answer) { return FillResultList(window_, state_, answer); }
  MemoryWindow window_;
  AppState state_;
};

TEST_F(FillResultListTest, OneRowPerRecordInTheAnswersOrderAfterClearing) {
  // These two pre-inserted rows must be gone after the fill, which shows the list is cleared
  // first.
  window_.InsertRow();
  window_.InsertRow();
  EXPECT_EQ(Fill(Answer({Record(kOne), Record(kTwo), Record(kThree)})), 3);
  EXPECT_EQ(Rows(window_), (std::vector<Row>{RowOf(kOne), RowOf(kTwo), RowOf(kThree)}));
  EXPECT_TRUE(window_.Messages().empty());
  EXPECT_EQ(state_.lastRow, 2);
  EXPECT_EQ(Row({state_.songName, state_.artist, state_.duration, state_.flacUrl, state_.sqUrl,
                 state_.hqUrl, state_.lqUrl}),
            RowOf(kThree));
}

TEST_F(FillResultListTest, NoRecordEmptiesTheListAndKeepsTheLastSongStaged) {
  ASSERT_EQ(Fill(Answer({Record(kOne)})), 1);
  // An empty answer, an empty list, an HTML error page and a lone name each give the no-match
  // message, never the message for a pattern that fails to compile.
  for (const Text& answer : {Text(), Answer({}), Text("<html>502 Bad Gateway</html>"),
                             Text("{\"SongName\":\"only a name\"}")}) {
    EXPECT_EQ(Fill(answer), 0) << answer;
    EXPECT_EQ(window_.RowCount(), 0) << answer;
  }
  const std::vector<ShownMessage> messages = window_.Messages();
  ASSERT_EQ(messages.size(), 4u);
  for (const ShownMessage& message : messages) {
    EXPECT_EQ(message.text, "匹配失败，请检检查正则语句是否有误，数量：0"_gbk);
    EXPECT_EQ(message.icon, kIconError);
  }
  // Failed fills do not touch the staged state, so it still holds kOne from the first fill.
  EXPECT_EQ(state_.songName, kOne.name);
  EXPECT_EQ(state_.lqUrl, kOne.lq);
}

TEST_F(FillResultListTest, TidiesOnlyTheSongNameAndTheSinger) {
  const Song odd{"为什么?是我??"_gbk,
                 "林沐川;周一禾;白露"_gbk,
                 "0?:3;",
                 "http://h/?a=1;b=2",
                 "s?;",
                 "h?;",
                 "l?;"};
  ASSERT_EQ(Fill(Answer({Record(odd)})), 1);
  EXPECT_EQ(Rows(window_)[0], (Row{"为什么 是我  "_gbk, "林沐川、周一禾、白露"_gbk, "0?:3;",
                                   "http://h/?a=1;b=2", "s?;", "h?;", "l?;"}));
}

TEST_F(FillResultListTest, KeysMatchInAnyCase) {
  Text lower = Record(kOne), upper = Record(kTwo);
  for (const char* key : {"SongName", "Artist", "Length", "FlacUrl", "SqUrl", "HqUrl", "LqUrl"}) {
    std::string small = key, capitals = key;
    for (char& c : small) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // One record gets all keys in lower case and the other all in upper case. Both must still
    // match, because the pattern runs case-insensitively.
    lower.replace(lower.find(key), small.size(), small);
    upper.replace(upper.find(key), capitals.size(), capitals);
  }
  EXPECT_EQ(Fill(Answer({lower, upper})), 2);
  EXPECT_EQ(Rows(window_), (std::vector<Row>{RowOf(kOne), RowOf(kTwo)}));
}

TEST_F(FillResultListTest, ValuesAreTakenVerbatimAndEndAtAnyQuote) {
  const Text record =
      R"({"SongName":"say \"hi\"","Artist":"A","Length":"1","FlacUrl":"http:\/\/h\/f","SqUrl":"\u6797","HqUrl":"","LqUrl":"l\\"})";
  ASSERT_EQ(Fill(Answer({record})), 1);
  EXPECT_EQ(Rows(window_)[0],
            (Row{"say \\", "A", "1", "http:\\/\\/h\\/f", "\\u6797", "", "l\\\\"}));
}

TEST_F(FillResultListTest, ARecordMissingAKeyMergesWithTheNext) {
  Text noLength = Record(kOne);
  // With Length gone, the lazy groups reach into the next record. One row mixes kOne's name and
  // singer with kTwo's remaining five fields.
  noLength.erase(noLength.find("\"Length\""), std::string("\"Length\":\"04:12\",").size());
  ASSERT_EQ(Fill(Answer({noLength, Record(kTwo)})), 1);
  EXPECT_EQ(Rows(window_)[0],
            (Row{kOne.name, kOne.artist, kTwo.length, kTwo.flac, kTwo.sq, kTwo.hq, kTwo.lq}));

  const Text noSongName =
      R"({"Artist":"A","Length":"1","FlacUrl":"f","SqUrl":"s","HqUrl":"h","LqUrl":"l"})";
  // A record without SongName yields no match of its own, because each match must start at a
  // SongName key, so only kThree comes out.
  EXPECT_EQ(Fill(Answer({noSongName, Record(kThree)})), 1);
  EXPECT_EQ(Rows(window_), std::vector<Row>{RowOf(kThree)});
}

TEST_F(FillResultListTest, WhitespaceBeforeHqOrLqRunsTheValueOn) {
  Text spaced = Record(kOne);
  // Alone, the spaced record matches nothing. Followed by kTwo, its SqUrl value runs through to
  // kTwo's HqUrl key, giving one row that ends with kTwo's HQ and LQ.
  spaced.replace(spaced.find(",\"HqUrl\""), 1, ", ");
  EXPECT_EQ(Fill(Answer({spaced})), 0);
  EXPECT_EQ(Fill(Answer({spaced, Record(kTwo)})), 1);
  const Row row = Rows(window_)[0];
  EXPECT_EQ(row[0], kOne.name);
  EXPECT_EQ(row[4].rfind("http://h/1/s\", \"HqUrl\":\"http://h/1/h\"", 0), 0u) << row[4];
  EXPECT_EQ(row[5], kTwo.hq);
  EXPECT_EQ(row[6], kTwo.lq);
}

// Answers on which the engine runs into its bound hold no song record the pattern could take:
// they get the no-match message, not the message for a pattern the engine refuses.
TEST_F(FillResultListTest, ARunawayAnswerWithoutRecordsIsNoMatch) {
  auto withoutLq = [](const Song& song) {
    Text record = Record(song);
    const std::size_t lq = record.find(",\"LqUrl\"");
    // Cuts from the LqUrl key up to the closing brace, leaving a record that lacks its last key.
    return record.erase(lq, record.size() - 1 - lq);  // keeps the closing brace
  };
  auto spacedHq = [](const Song& song) {
    Text record = Record(song);
    return record.replace(record.find(",\"HqUrl\""), 1, ", ");
  };
  Text endless;
  // 20000 name-and-singer pairs with no other keys make one answer of about 600 KB.
  for (int i = 0; i < 20000; ++i) endless += "\"SongName\":\"x\",\"Artist\":\"y\",";
  const std::vector<Text> answers = {
      Answer({withoutLq(kOne), withoutLq(kTwo), withoutLq(kOne), withoutLq(kTwo), withoutLq(kOne)}),
      Answer({spacedHq(kOne), spacedHq(kTwo), spacedHq(kOne)}),
      endless,
  };
  for (const Text& answer : answers) {
    // A fresh window with one row for each answer checks that the list is cleared and exactly one
    // message is shown.
    MemoryWindow window;
    window.InsertRow();
    EXPECT_EQ(FillResultList(window, state_, answer), 0) << answer.size();
    EXPECT_EQ(window.RowCount(), 0);
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].text, "匹配失败，请检检查正则语句是否有误，数量：0"_gbk);
    EXPECT_EQ(window.Messages()[0].icon, kIconError);
  }
}

TEST_F(FillResultListTest, RowsFoundBeforeTheEnginesBoundStand) {
  Text endless;
  for (int i = 0; i < 20000; ++i) endless += "\"SongName\":\"x\",\"Artist\":\"y\",";
  // Two complete records come first, so both rows stand and no message is shown even though the
  // trailing text hits the bound.
  EXPECT_EQ(Fill(Answer({Record(kOne), Record(kTwo)}) + endless), 2);
  EXPECT_EQ(Rows(window_), (std::vector<Row>{RowOf(kOne), RowOf(kTwo)}));
  EXPECT_TRUE(window_.Messages().empty());
}

// Broken records that make their attempts run away cost those attempts only: the complete
// records after them are still found.
TEST_F(FillResultListTest, CompleteRecordsAfterRunawayAttemptsStand) {
  auto withoutLq = [](const Song& song) {
    Text record = Record(song);
    const std::size_t lq = record.find(",\"LqUrl\"");
    return record.erase(lq, record.size() - 1 - lq);
  };
  const Song shortSong{"a", "b", "1", "f", "s", "h", "l"};
  // Three and six broken records sit on a line before a second answer. The two complete records
  // after the line break must both come out, in order.
  for (int broken : {3, 6}) {
    SCOPED_TRACE(broken);
    std::vector<Text> records(static_cast<std::size_t>(broken), withoutLq(shortSong));
    EXPECT_EQ(Fill(Answer(records) + "\n" + Answer({Record(kOne), Record(kThree)})), 2);
    EXPECT_EQ(Rows(window_), (std::vector<Row>{RowOf(kOne), RowOf(kThree)}));
    EXPECT_TRUE(window_.Messages().empty());
  }
}

// A form feed or a vertical tab is no line break: the record that holds one is a row.
TEST_F(FillResultListTest, ControlCharactersOtherThanLineBreaksStayInTheirRecord) {
  Song withFormFeed = kOne;
  // A form feed and a vertical tab inside the name still leave three rows in their original order.
  withFormFeed.name = "a\fb\vc";
  EXPECT_EQ(Fill(Answer({Record(kTwo), Record(withFormFeed), Record(kThree)})), 3);
  EXPECT_EQ(Rows(window_), (std::vector<Row>{RowOf(kTwo), RowOf(withFormFeed), RowOf(kThree)}));
}

// The answer as it arrives gives the rows its code page 936 form gives, cell for cell: what the
// code page lacks and what is not UTF-8 read as "?" (the song name's "?" then a blank), "¢" as
// the code page reads it back ("￠", longer), a NUL ends the answer, and a long answer read piece
// by piece loses nothing at the pieces' edges.
TEST(FillResultListFromUtf8Test, GivesTheRowsOfTheCodePage936Form) {
  // The emoji and the truncated byte sequence in the singer each become "?", and "é€¢" in the
  // address must come out as the code page reads it back.
  const Song lacking{"灯🎵", "林\xE4\xBD川", "04:12", "http://h/é€¢", "s", "h", "l"};
  Text pad;
  while (pad.size() < 300 * 1024) pad += "北岸的灯 é🎵 \xF0\x9F x";
  const Song padded{"北岸的灯", pad, "1", "f", "s", "h", "l"};
  Text withNul = Answer({Record(lacking)});
  // A NUL inserted before the Artist key ends the answer there, so no record is complete and the
  // fill gives 0 rows.
  withNul.insert(withNul.find("\"Artist\""), 1, '\0');
  const struct {
    const char* name;
    Text answer;
    int rows;
  } cases[] = {
      {"what the code page lacks", Answer({Record(lacking), Record(padded), Record(lacking)}), 3},
      {"a NUL ends the answer", withNul, 0},
      {"nothing but text", pad, 0},
      {"empty", Text(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWindow fromGbk, fromUtf8;
    AppState gbkState, utf8State;
    // Both paths must agree on row count, cells and message texts for every case, including the
    // empty and text-only answers.
    EXPECT_EQ(FillResultList(fromGbk, gbkState, Utf8ToGbk(c.answer)), c.rows);
    EXPECT_EQ(FillResultListFromUtf8(fromUtf8, utf8State, c.answer), c.rows);
    EXPECT_EQ(Rows(fromUtf8), Rows(fromGbk));
    ASSERT_EQ(fromUtf8.Messages().size(), fromGbk.Messages().size());
    for (std::size_t i = 0; i < fromGbk.Messages().size(); ++i) {
      EXPECT_EQ(fromUtf8.Messages()[i].text, fromGbk.Messages()[i].text);
    }
  }
  MemoryWindow window;
  AppState state;
  ASSERT_EQ(FillResultListFromUtf8(window, state, Answer({Record(lacking)})), 1);
  // The name's "?" becomes a space through the tidying step, while the "?" in the singer stays,
  // because only ";" is replaced there.
  EXPECT_EQ(Rows(window)[0],
            (Row{"灯 "_gbk, "林?川"_gbk, "04:12", "http://h/"_gbk + "é€¢"_gbk, "s", "h", "l"}));
}

TEST(ReplacePairsTest, AppliesThePairsInTurn) {
  const struct {
    Text text;
    std::optional<int> count;
    int start;
    bool caseSensitive;
    std::vector<Text> pairs;
    Text expected;
  } cases[] = {
      {"????", {}, 0, false, {"?", " "}, "    "},
      {"a;b;c", {}, 0, false, {";", "、"_gbk}, "a、b、c"_gbk},
      {"abc", {}, 0, false, {"a", "b", "b", "c"}, "ccc"},  // a later pair sees earlier output
      {"aXbXcX", 1, 0, false, {"X", "-", "b", "B"}, "a-BXcX"},
      {"aXbX", 0, 0, false, {"X", "-"}, "aXbX"},  // a count of 0 given replaces nothing
      {"xAxa", {}, 0, false, {"a", "b"}, "xbxb"},
      {"xAxa", {}, 0, true, {"a", "b"}, "xAxb"},
      {"aaaa", {}, 3, false, {"a", "b"}, "aabb"},
      {"a1b2c3d4e5", {}, 0, false, {"1", "", "2", "", "3", "", "4", "", "5", "!"}, "abcde!"},
      {"same", {}, 0, false, {"", "x"}, "same"},
  };
  for (const auto& c : cases) {
    std::vector<Text> p = c.pairs;
    // Padding to ten fills the unused pairs with empty texts, which the last case shows leave the
    // text unchanged.
    p.resize(10);
    EXPECT_EQ(ReplacePairs(c.text, c.count, c.start, c.caseSensitive, p[0], p[1], p[2], p[3], p[4],
                           p[5], p[6], p[7], p[8], p[9]),
              c.expected)
        << c.text;
  }
}

}  // namespace
}  // namespace qoravel
