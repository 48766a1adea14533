/*
 * Tests ReadSetting and WriteSetting against real files in temporary folders, and checks
 * ProgramDirectory and where the settings path falls. Tables of INI contents with expected results
 * drive the reads and writes, and single tests cover edge inputs. Files are written through
 * ProfileBytes so that one UTF-8 table serves both builds. On Windows, exact layout and some name
 * checks are skipped because the platform's profile functions decide them. Program directory
 * overrides are set and cleared within one test, so later tests see the real folder.
 */
#include "system/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "system/files.h"
#include "system/settings_test_support.h"
#include "system/user_folders.h"
#include "testing/program_directory_override.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::TempDir;

// One row of the read table: the name becomes the test name, the file is the INI content in UTF-8,
// and expected is the code page 936 text read for section a, key a with default DEF.
struct ReadCase {
  const char* name;
  std::string file;  // UTF-8 bytes of qrvl.ini
  Text expected;
};

// A case prints as its name, so that test names stay the same from build to build.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadSettingTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadSettingTest, ReadsSectionAKeyA) {
  // A corner the platform's own profile functions read otherwise (Wine trims the brackets).
  if (QORAVEL_WINDOWS && std::string_view(GetParam().name) == "blanks_inside_brackets_kept")
    GTEST_SKIP() << "the platform's profile functions decide";
  TempDir dir;
  Text path = (dir.path() / "qrvl.ini").string();
  dir.WriteFile("qrvl.ini", ProfileBytes(GetParam().file));
  // Every row reads section a, key a, so "DEF" comes back only when the row makes that key
  // missing.
  EXPECT_EQ(ReadSetting(path, "a", "a", "DEF"), GetParam().expected);
}

// The last argument names each generated test after its row, for example
// IniFiles/ReadSettingTest.ReadsSectionAKeyA/crlf_lines. In header_up_to_last_bracket, "[a] ;
// note" has its last bracket at index 2, which gives the name a. The name " a " in
// blanks_inside_brackets_kept does not match a.
INSTANTIATE_TEST_SUITE_P(
    IniFiles, ReadSettingTest,
    ::testing::Values(
        ReadCase{"plain", "[a]\na=/srv/music\n", "/srv/music"},
        ReadCase{"case_insensitive_names", "[A]\nA=/x\n", "/x"},
        ReadCase{"empty_value_is_present", "[a]\na=\n", ""},
        ReadCase{"key_missing", "[a]\nb=/x\n", "DEF"},
        ReadCase{"section_missing", "[b]\na=/x\n", "DEF"},
        ReadCase{"key_without_equals_counts_as_missing", "[a]\na\n", "DEF"},
        ReadCase{"empty_file", "", "DEF"}, ReadCase{"key_before_any_section", "a=/x\n[a]\n", "DEF"},
        ReadCase{"blanks_around_names_and_value", "  [a]  \n\t a \t=  /x y \t\n", "/x y"},
        ReadCase{"double_quotes_dropped", "[a]\na=\"/quoted \"\n", "/quoted "},
        ReadCase{"single_quotes_dropped", "[a]\na='/single'\n", "/single"},
        ReadCase{"unbalanced_quote_kept", "[a]\na=\"/open\n", "\"/open"},
        ReadCase{"mixed_quotes_kept", "[a]\na=\"/x'\n", "\"/x'"},
        ReadCase{"lone_quote_kept", "[a]\na=\"\n", "\""},
        ReadCase{"empty_quotes", "[a]\na=\"\"\n", ""},
        ReadCase{"crlf_lines", "[a]\r\na=/crlf\r\n", "/crlf"},
        ReadCase{"cr_lines", "[a]\ra=/cr\r", "/cr"},
        ReadCase{"no_final_newline", "[a]\na=/last", "/last"},
        ReadCase{"utf8_bom", "\xEF\xBB\xBF[a]\na=/bom\n", "/bom"},
        ReadCase{"semicolon_line_is_another_key", "[a]\n;a=/comment\na=/real\n", "/real"},
        ReadCase{"first_of_two_keys", "[a]\na=/first\na=/second\n", "/first"},
        ReadCase{"only_first_section_searched", "[a]\nb=1\n[a]\na=/second\n", "DEF"},
        ReadCase{"equals_inside_value", "[a]\na=x=y\n", "x=y"},
        ReadCase{"header_up_to_last_bracket", "[a] ; note\na=/x\n", "/x"},
        ReadCase{"blanks_inside_brackets_kept", "[ a ]\na=/x\n", "DEF"},
        ReadCase{"chinese_value", "[a]\na=/音乐/下载\n", "/音乐/下载"_gbk},
        ReadCase{"other_sections_around", "[b]\na=/b\n[a]\nz=1\na=/a\n[c]\na=/c\n", "/a"}),
    [](const auto& info) { return info.param.name; });

// A missing file and a folder standing where the file should be both fail to read, and each gives
// the default.
TEST(ReadSettingTest, MissingOrUnreadableFileGivesTheDefault) {
  TempDir dir;
  EXPECT_EQ(ReadSetting((dir.path() / "none.ini").string(), "a", "a", "DEF"), "DEF");
  std::filesystem::create_directory(dir.path() / "qrvl.ini");
  EXPECT_EQ(ReadSetting((dir.path() / "qrvl.ini").string(), "a", "a", "DEF"), "DEF");
}

// Leading characters up to code 32 are stripped from file, section and key, so " \t" + path still
// finds the file. A name that strips to nothing gives "" rather than the default, even when the
// file is missing.
TEST(ReadSettingTest, NamesSkipLeadingControlsAndEmptyNamesGiveEmpty) {
  if (QORAVEL_WINDOWS) GTEST_SKIP() << "the platform's profile functions decide these names";
  TempDir dir;
  Text path = dir.WriteFile("qrvl.ini", "[a]\na=/x\n").string();
  EXPECT_EQ(ReadSetting(" \t" + path, "\x01 a", "\n a ", "DEF"), "/x");
  EXPECT_EQ(ReadSetting(path, " \t", "a", "DEF"), "");
  EXPECT_EQ(ReadSetting(path, "a", "", "DEF"), "");
  EXPECT_EQ(ReadSetting("  ", "a", "a", "DEF"), "");
  EXPECT_EQ(ReadSetting((dir.path() / "none.ini").string(), "a", " ", "DEF"), "");
}

// The default goes through the same trailing-blank trim and quote removal as a stored value: "/dir
// " gives "/dir".
TEST(ReadSettingTest, DefaultLosesTrailingBlanksAndQuotes) {
  TempDir dir;
  Text missing = (dir.path() / "none.ini").string();
  EXPECT_EQ(ReadSetting(missing, "a", "a", "/dir  "), "/dir");
  EXPECT_EQ(ReadSetting(missing, "a", "a", "\"/quoted\""), "/quoted");
  EXPECT_EQ(ReadSetting(missing, "a", "a", ""), "");
}

// Values are cut to kSettingBufferBytes - 1 bytes, leaving room for the terminator, so 20000 x's
// read back as 10239.
TEST(ReadSettingTest, LongValuesAreCutToTheBufferWithoutSplittingACharacter) {
  TempDir dir;
  Text path = (dir.path() / "qrvl.ini").string();
  dir.WriteFile("qrvl.ini", "[a]\na=" + std::string(20000, 'x') + "\n");
  EXPECT_EQ(ReadSetting(path, "a", "a", ""), Text(kSettingBufferBytes - 1, 'x'));
  Text longDefault(kSettingBufferBytes + 5, 'd');
  EXPECT_EQ(ReadSetting((dir.path() / "none.ini").string(), "a", "a", longDefault).size(),
            static_cast<size_t>(kSettingBufferBytes - 1));

  // Each 音 is three UTF-8 bytes and two code page 936 bytes, so 6000 of them make 12000 bytes.
  // Byte 10239 would be a lead byte, so the cut keeps 10238 bytes: 5119 characters, or 15357 UTF-8
  // bytes.
  std::string chinese;
  for (int i = 0; i < 6000; ++i) chinese += "音";
  dir.WriteFile("qrvl.ini", ProfileBytes("[a]\na=" + chinese + "\n"));
  Text cut = ReadSetting(path, "a", "a", "");
  EXPECT_EQ(cut.size(), static_cast<size_t>(kSettingBufferBytes - 2));
  EXPECT_EQ(GbkToUtf8(cut), chinese.substr(0, 3 * (kSettingBufferBytes - 2) / 2));

  // A leading x shifts every character by one byte, so 1 + 2 × 5119 = 10239 bytes fit exactly and
  // nothing more is lost.
  dir.WriteFile("qrvl.ini", ProfileBytes("[a]\na=x" + chinese + "\n"));
  EXPECT_EQ(ReadSetting(path, "a", "a", "").size(), static_cast<size_t>(kSettingBufferBytes - 1));
}

// One row of the write table: before is the file content when exists is true, value goes to
// section a, key a, and after is the exact file expected off Windows.
struct WriteCase {
  const char* name;
  std::string before;  // "" with `exists` false: no file yet
  bool exists;
  Text value;
  std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteSettingTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteSettingTest, WritesSectionAKeyA) {
  TempDir dir;
  Text path = (dir.path() / "qrvl.ini").string();
  if (GetParam().exists) dir.WriteFile("qrvl.ini", ProfileBytes(GetParam().before));
  EXPECT_TRUE(WriteSetting(path, "a", "a", GetParam().value));
  // On Windows the platform lays the file out in its own way; what it reads back is the test.
  if (!QORAVEL_WINDOWS) {
    EXPECT_EQ(TempDir::ReadFile(path), GetParam().after);
  }
  // WriteSetting drops leading blanks of the value, so the read-back expectation drops leading
  // spaces too: "  /v" reads back as "/v".
  std::string_view readBack = GetParam().value;
  while (readBack.starts_with(' ')) readBack.remove_prefix(1);
  EXPECT_EQ(ReadSetting(path, "a", "a", "DEF"), readBack);
}

// In keeps_everything_else, [A] matches a regardless of case, and " A = /old " becomes "A=/new",
// keeping the stored name. The blank line and the other sections stay as they were.
INSTANTIATE_TEST_SUITE_P(
    IniFiles, WriteSettingTest,
    ::testing::Values(
        WriteCase{"creates_the_file", "", false, "/new", "[a]\na=/new\n"},
        WriteCase{"replaces_the_value", "[a]\na=/old\n", true, "/new", "[a]\na=/new\n"},
        WriteCase{"empty_value_stays_present", "[a]\na=/old\n", true, "", "[a]\na=\n"},
        WriteCase{"leading_blanks_of_value_dropped", "", false, "  /v", "[a]\na=/v\n"},
        WriteCase{"keeps_everything_else",
                  "; top\n[b]\nx=1\n\n[A]\nother=2\n A = /old \n[c]\ny=3\n", true, "/new",
                  "; top\n[b]\nx=1\n\n[A]\nother=2\nA=/new\n[c]\ny=3\n"},
        WriteCase{"adds_key_at_end_of_section", "[a]\nb=2\n\n[c]\n", true, "/new",
                  "[a]\nb=2\na=/new\n\n[c]\n"},
        WriteCase{"adds_section_after_unterminated_line", "[b]\nx=1", true, "/new",
                  "[b]\nx=1\n[a]\na=/new\n"},
        WriteCase{"follows_crlf_of_the_file", "[b]\r\nx=1\r\n", true, "/new",
                  "[b]\r\nx=1\r\n[a]\r\na=/new\r\n"},
        WriteCase{"keeps_a_utf8_bom", "\xEF\xBB\xBF[a]\na=/old\n", true, "/new",
                  "\xEF\xBB\xBF[a]\na=/new\n"},
        WriteCase{"chinese_written_as_utf8", "", false, "/音乐/下载"_gbk, "[a]\na=/音乐/下载\n"},
        WriteCase{"empty_file", "", true, "/new", "[a]\na=/new\n"}),
    [](const auto& info) { return info.param.name; });

// A line break in the value and a blank section or key are refused before the file is touched, so
// its content stays. A missing parent folder and a folder in place of the file fail the write.
TEST(WriteSettingTest, RefusesWhatWouldCorruptOrCannotBeWritten) {
  TempDir dir;
  Text path = dir.WriteFile("qrvl.ini", "[a]\na=/old\n").string();
  EXPECT_FALSE(WriteSetting(path, "a", "a", "/x\n[b]"));
  EXPECT_FALSE(WriteSetting(path, "a", " ", "/x"));
  EXPECT_FALSE(WriteSetting(path, "", "a", "/x"));
  EXPECT_EQ(TempDir::ReadFile(path), "[a]\na=/old\n");

  EXPECT_FALSE(WriteSetting((dir.path() / "missing" / "qrvl.ini").string(), "a", "a", "/x"));
  std::filesystem::create_directory(dir.path() / "folder.ini");
  EXPECT_FALSE(WriteSetting((dir.path() / "folder.ini").string(), "a", "a", "/x"));
}

// A rewrite must keep the existing file's mode (owner read-write, group read) and leave only
// qrvl.ini in the folder.
TEST(WriteSettingTest, KeepsThePermissionsOfAnExistingFile) {
  if (QORAVEL_WINDOWS) GTEST_SKIP() << "Windows files carry no permission bits";
  namespace fs = std::filesystem;
  TempDir dir;
  Text path = dir.WriteFile("qrvl.ini", "[a]\na=/old\n").string();
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(path, mode);
  ASSERT_TRUE(WriteSetting(path, "a", "a", "/new"));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, mode);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "no temporary file left behind";
}

// The test binary's folder serves as the program's. It must be absolute, have no trailing
// separator and hold the test executable. Because SettingsPath lies beside it, the folder counts
// as writable.
TEST(ProgramDirectoryTest, IsTheDirectoryOfTheRunningProgram) {
  Text directory = ProgramDirectory();
  ASSERT_FALSE(directory.empty());
  // An absolute path: from the root here, from a drive ("C:\\") on Windows.
  EXPECT_EQ(QORAVEL_WINDOWS ? directory.substr(1, 2) : directory.substr(0, 1),
            QORAVEL_WINDOWS ? ":\\" : "/");
  EXPECT_NE(directory.back(), kPathSeparator);
  const char* program = QORAVEL_WINDOWS ? "settings_test.exe" : "settings_test";
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(directory) / program));
  EXPECT_EQ(SettingsPath(), directory + kPathSeparator + "qrvl.ini");
}

// The test expects the override to replace what ProgramDirectory returns. An existing folder with
// a Chinese name counts as writable, and a nonexistent one counts as an installed copy. Passing
// nullopt restores the real folder.
TEST(ProgramDirectoryTest, OverrideIsUsedAndRestored) {
  Text real = ProgramDirectory();
  TempDir dir;
  const Text folder = Utf8ToGbk((dir.path() / u8"音乐").string());
  std::filesystem::create_directory(dir.path() / u8"音乐");
  OverrideProgramDirectory(folder);
  EXPECT_EQ(ProgramDirectory(), folder);
  // A folder it may write: settings beside it.
  EXPECT_EQ(SettingsPath(), folder + kPathSeparator + "qrvl.ini");
  OverrideProgramDirectory("/nonexistent/音乐"_gbk);
  // Else the user's own folder.
  EXPECT_EQ(SettingsPath(), UserSettingsFolder() + kPathSeparator + "qrvl.ini");
  OverrideProgramDirectory(std::nullopt);
  EXPECT_EQ(ProgramDirectory(), real);
}

}  // namespace
}  // namespace qoravel
