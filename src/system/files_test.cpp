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
  EXPECT_EQ(file.ReadStart(3), "new");
  file.SetFinalPath(Utf8ToGbk(target.string()));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(TempDir::ReadFile(target), "new song");
  EXPECT_EQ(TempDir::FileNames(dir.path()), std::vector<std::string>{"A - B.mp3"});
}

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
  std::filesystem::create_directory(dir.path() / "C - D.mp3");
  PartialFile blocked;
  ASSERT_EQ(blocked.Open(folder, "k2"), PartialOpen::kOpened);
  blocked.SetFinalPath(Utf8ToGbk((dir.path() / "C - D.mp3").string()));
  EXPECT_FALSE(blocked.Commit());
  EXPECT_EQ(TempDir::FileNames(dir.path()), (std::vector<std::string>{"A - B.mp3", "C - D.mp3"}));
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
  EXPECT_EQ(again.ReadStart(100), "first half, second");
  // A second download of the same key meanwhile gets a private, empty file of its own.
  PartialFile other;
  ASSERT_EQ(other.Open(folder, "k"), PartialOpen::kOpened);
  EXPECT_EQ(other.Size(), 0);
  EXPECT_EQ(other.ReadNote(), "");
  EXPECT_EQ(TempDir::FileNames(dir.path()).size(), 3u);
  ASSERT_TRUE(again.Truncate());
  EXPECT_EQ(again.Size(), 0);
}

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

// The final file is replaced only when it could itself be opened for writing: one another
// program holds locked stays as it was (read-only files: files_posix_test.cpp and
// files_win32_test.cpp).
TEST(PartialFileTest, LeavesAFinalFileAnotherProgramHolds) {
  TempDir folder;
  const Text folderPath = Utf8ToGbk(folder.path().string());
  const Text finalPath = Utf8ToGbk((folder.path() / u8"名 - 同.mp3").string());
  const auto finalFile = folder.WriteFile("名 - 同.mp3", "old");
  {
    const FileHolder holder(finalFile);
    ASSERT_TRUE(holder.holds());
    EXPECT_FALSE(CommitPartialFile(folderPath, finalPath, "new"));
  }
  EXPECT_EQ(TempDir::ReadFile(finalFile), "old");
  EXPECT_EQ(TempDir::FileNames(folder.path()), std::vector<std::string>{"名 - 同.mp3"});

  // A file that can be written is replaced as before.
  EXPECT_TRUE(CommitPartialFile(folderPath, finalPath, "new"));
  EXPECT_EQ(TempDir::ReadFile(finalFile), "new");
}

}  // namespace
}  // namespace qoravel
