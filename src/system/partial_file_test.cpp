/*
 * Tests the partial-file rules through their public functions and class: which names count as
 * partial files, the clean-up of stale ones, and how PartialFile treats things it did not make
 * under its own names. Each test makes a fresh temporary folder, plants entries with
 * std::filesystem, passes the folder as code page 936 text via Utf8ToGbk, and then checks the
 * folder's listing and file contents. The fixed key and the two names built from it are shared by
 * all the tests.
 */
#include "system/partial_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "system/files.h"
#include "system/files_test_support.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Sixteen lowercase hexadecimal digits, as IsPartialFileName requires, so kPartial is the shared
// name that Open tries first for this key.
constexpr char kKey[] = "0123456789abcdef";
const std::string kPartial = std::string(".qoravel-") + kKey + ".part";
const std::string kNote = kPartial + ".note";

TEST(IsPartialFileNameTest, AcceptsExactlyThePartialFilesOwnNames) {
  for (const std::string& name : {kPartial, kNote, std::string(".qoravel-ffffffffffffffff.part")})
    EXPECT_TRUE(IsPartialFileName(name)) << name;
  // Each rejected name breaks exactly one rule: uppercase digits, 15 or 17 digits, a wrong or
  // extra suffix, a missing key, a missing leading dot, or an empty name.
  for (const char* name :
       {".qoravel-x - y.mp3", ".qoravel-settings-of-mine.txt", ".qoravel-0123456789ABCDEF.part",
        ".qoravel-0123456789abcde.part", ".qoravel-0123456789abcdef0.part",
        ".qoravel-0123456789abcdef.part.old", ".qoravel-0123456789abcdef.part.note.x",
        ".qoravel-0123456789abcdef.note", ".qoravel-.part", ".qoravel-probe-0123456789abcdef",
        "qoravel-0123456789abcdef.part", ""}) {
    EXPECT_FALSE(IsPartialFileName(name)) << name;
  }
}

TEST(RemoveStalePartialFilesTest, LeavesEveryNameThatIsNotAPartialFiles) {
  TempDir dir;
  // Thirty days old against the seven-day limit at 487, so age alone would remove every planted
  // entry; only the name and the kind of entry decide what goes.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  const std::vector<std::string> kept = {".qoravel-x - y.mp3", ".qoravel-settings-of-mine.txt",
                                         ".qoravel-0123456789abcdef.part.old",
                                         ".qoravel-0123456789ABCDEF.part"};
  for (const std::string& name : kept) fs::last_write_time(dir.WriteFile(name, "x"), old);
  fs::last_write_time(dir.WriteFile(kPartial, "x"), old);
  // The name passes IsPartialFileName, but OwnPlainFileAt finds no plain file there, so the folder
  // stays, while the plain kPartial file is removed.
  fs::create_directory(dir.path() / kNote);  // no plain file: stays
  RemoveStalePartialFiles(Utf8ToGbk(dir.path().string()), std::chrono::hours(24 * 7));
  std::vector<std::string> expected = kept;
  expected.push_back(kNote);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TempDir::FileNames(dir.path()), expected);
}

// What may stand under the partial file's name or its note's on every platform, put there by
// someone else: a folder, or a second name of another file. Neither is opened, written or
// renamed; the download's file goes under a private name instead, without a note.
TEST(PartialFileTest, WhatIsNotAPlainFileOfOursUnderItsNamesIsLeftAlone) {
  const std::vector<std::pair<const char*, std::function<void(const fs::path&, const fs::path&)>>>
      plants = {
          {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
          {"a second name of another file",
           [](const fs::path& at, const fs::path& victim) { fs::create_hard_link(victim, at); }},
      };
  for (const auto& [what, plant] : plants) {
    for (const std::string& name : {kPartial, kNote}) {
      SCOPED_TRACE(std::string(what) + " as " + name);
      TempDir dir;
      const fs::path victim = dir.WriteFile("victim.txt", "not for downloads");
      fs::create_directory(dir.path() / "songs");
      const Text folder = Utf8ToGbk((dir.path() / "songs").string());
      // Under kPartial, Open falls back to a private random-key file with no note; under kNote,
      // the shared file opens, but ReadNote and WriteNote refuse the planted entry and RemoveNote
      // leaves it.
      plant(dir.path() / "songs" / name, victim);
      PartialFile file;
      ASSERT_EQ(file.Open(folder, kKey), PartialOpen::kOpened);
      ASSERT_TRUE(file.Write("song", 4));
      EXPECT_EQ(file.ReadNote(), "");
      EXPECT_FALSE(file.WriteNote("note"));
      ASSERT_TRUE(file.Commit(NamesFrom(folder + kPathSeparator + "A - B.mp3")).ok);
      EXPECT_EQ(TempDir::ReadFile(dir.path() / "songs" / "A - B.mp3"), "song");
      EXPECT_EQ(TempDir::ReadFile(victim), "not for downloads");
      // The planted entry stays, and the partial name has gone by the rename.
      EXPECT_EQ(TempDir::FileNames(dir.path() / "songs"),
                (std::vector<std::string>{name, "A - B.mp3"}));
    }
  }
}

}  // namespace
}  // namespace qoravel
