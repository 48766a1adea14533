/*
 * Checks, through the shared helpers, that a download's bytes and note go into hidden
 * ".qoravel-KEY.part" and ".part.note" files and reach a final name only on Commit, which takes
 * the next free " (n)" name instead of replacing any file. Abandoned or failed downloads leave no
 * files behind. Kept ones are found again by their key unless another holder has them. Stale
 * partial files are removed by age.
 */
#include "system/files.h"
#include "system/partial_file.h"

#include <gtest/gtest.h>

#include "system/files_test_support.h"
#include "testing/file_holder.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::FileHolder;
using testing::TempDir;

// The final name is already taken, so Commit puts the song at "A - B.mp3 (2)", leaves the old file
// untouched, and removes the note along with the partial file.
TEST(PartialFileTest, TakesTheFinalNameOnlyOnCommit) {
  TempDir dir;
  const std::filesystem::path target = dir.WriteFile("A - B.mp3", "old song");
  PartialFile file;
  ASSERT_EQ(file.Open(Utf8ToGbk(dir.path().string()), "k1"), PartialOpen::kOpened);
  ASSERT_TRUE(file.Write("new ", 4));
  ASSERT_TRUE(file.Write("song", 4));
  ASSERT_TRUE(file.WriteNote("how to resume"));
  EXPECT_EQ(TempDir::ReadFile(target), "old song");
  EXPECT_EQ(TempDir::FileNames(dir.path()),
            (std::vector<std::string>{".qoravel-k1.part", ".qoravel-k1.part.note", "A - B.mp3"}));
  // The partial file holds "new song", so its first 3 bytes are "new".
  EXPECT_EQ(file.ReadStart(3), "new");
  const PartialFile::Committed committed = file.Commit(NamesFrom(Utf8ToGbk(target.string())));
  ASSERT_TRUE(committed.ok);
  EXPECT_EQ(TempDir::ReadFile(target), "old song");
  EXPECT_EQ(TempDir::ReadFile(target.string() + " (2)"), "new song");
  EXPECT_EQ(TempDir::FileNames(dir.path()),
            (std::vector<std::string>{"A - B.mp3", "A - B.mp3 (2)"}));
}

// A PartialFile dropped without Keep or Commit removes its part and note, and a commit into a
// missing folder fails and removes its own part; Open on a missing folder gives kNoFolder.
TEST(PartialFileTest, AbandonedOrUnrenamableLeavesNothingBehind) {
  TempDir dir;
  const Text folder = Utf8ToGbk(dir.path().string());
  const std::filesystem::path target = dir.WriteFile("A - B.mp3", "old song");
  {
    PartialFile file;
    ASSERT_EQ(file.Open(folder, "k1"), PartialOpen::kOpened);
    ASSERT_TRUE(file.Write("half", 4));
    ASSERT_TRUE(file.WriteNote("note"));
  }
  PartialFile blocked;
  ASSERT_EQ(blocked.Open(folder, "k2"), PartialOpen::kOpened);
  EXPECT_FALSE(
      blocked.Commit(NamesFrom(Utf8ToGbk((dir.path() / "no such folder" / "C").string()))).ok);
  EXPECT_EQ(TempDir::FileNames(dir.path()), std::vector<std::string>{"A - B.mp3"});
  EXPECT_EQ(TempDir::ReadFile(target), "old song");
  PartialFile nowhere;
  EXPECT_EQ(nowhere.Open(Utf8ToGbk((dir.path() / "missing").string()), "k"),
            PartialOpen::kNoFolder);
}

TEST(PartialFileTest, KeptFilesAreFoundAgainUnlessAnotherWriterHoldsThem) {
  TempDir dir;
  const Text folder = Utf8ToGbk(dir.path().string());
  {
    PartialFile file;
    ASSERT_EQ(file.Open(folder, "k"), PartialOpen::kOpened);
    ASSERT_TRUE(file.Write("first half", 10));
    ASSERT_TRUE(file.WriteNote("note"));
    file.Keep();
  }
  PartialFile again;
  ASSERT_EQ(again.Open(folder, "k"), PartialOpen::kOpened);
  EXPECT_EQ(again.Size(), 10);
  EXPECT_EQ(again.ReadNote(), "note");
  ASSERT_TRUE(again.Write(", second", 8));
  // Writes append to the kept bytes: "first half" then ", second".
  EXPECT_EQ(again.ReadStart(100), "first half, second");
  // A second download of the same key meanwhile gets a private, empty file of its own.
  PartialFile other;
  ASSERT_EQ(other.Open(folder, "k"), PartialOpen::kOpened);
  EXPECT_EQ(other.Size(), 0);
  EXPECT_EQ(other.ReadNote(), "");
  // Three names: the kept part, its note, and the second download's private file, which has
  // written no note.
  EXPECT_EQ(TempDir::FileNames(dir.path()).size(), 3u);
  ASSERT_TRUE(again.Truncate());
  EXPECT_EQ(again.Size(), 0);
}

// With a limit of one hour, the two-hour-old partial file and its note go, while the equally old
// "song.mp3" and the recent partial file stay.
TEST(RemoveStalePartialFilesTest, RemovesOnlyOldPartialFiles) {
  TempDir dir;
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* name :
       {".qoravel-0123456789abcdef.part", ".qoravel-0123456789abcdef.part.note", "song.mp3"})
    std::filesystem::last_write_time(dir.WriteFile(name, "x"), old);
  dir.WriteFile(".qoravel-fedcba9876543210.part", "recent");
  RemoveStalePartialFiles(Utf8ToGbk(dir.path().string()), std::chrono::hours(1));
  EXPECT_EQ(TempDir::FileNames(dir.path()),
            (std::vector<std::string>{".qoravel-fedcba9876543210.part", "song.mp3"}));
}

// No file is ever replaced: one another program holds, and one that could be written alike,
// stay as they were and the song takes the next free name; a file that already holds the very
// bytes is the song, and nothing is written.
TEST(PartialFileTest, NeverReplacesAnotherFile) {
  TempDir folder;
  const Text folderPath = Utf8ToGbk(folder.path().string());
  const Text finalPath = Utf8ToGbk((folder.path() / u8"名 - 同.mp3").string());
  const auto finalFile = folder.WriteFile("名 - 同.mp3", "old");
  {
    const FileHolder holder(finalFile);
    ASSERT_TRUE(holder.holds());
    const PartialFile::Committed held = CommitPartialFile(folderPath, finalPath, "new");
    EXPECT_TRUE(held.ok);
    EXPECT_EQ(held.path, finalPath + " (2)");
    EXPECT_FALSE(held.same);
  }
  const PartialFile::Committed again = CommitPartialFile(folderPath, finalPath, "new");
  EXPECT_EQ(again.path, finalPath + " (2)");
  EXPECT_TRUE(again.same);
  // "newer" matches neither "old" nor "new", so the song takes " (3)".
  const PartialFile::Committed third = CommitPartialFile(folderPath, finalPath, "newer");
  EXPECT_EQ(third.path, finalPath + " (3)");
  EXPECT_EQ(TempDir::ReadFile(finalFile), "old");
  EXPECT_EQ(TempDir::FileNames(folder.path()),
            (std::vector<std::string>{"名 - 同.mp3", "名 - 同.mp3 (2)", "名 - 同.mp3 (3)"}));
}

}  // namespace
}  // namespace qoravel
