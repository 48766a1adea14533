// File operations where Windows file attributes decide.
#include <windows.h>

#include <gtest/gtest.h>

#include "system/files.h"
#include "system/files_test_support.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::TempDir;

// A final file with the read-only attribute stays as it was, attribute included; the song takes
// the next name.
TEST(PartialFileTest, LeavesAReadOnlyFinalFile) {
  TempDir folder;
  const Text folderPath = Utf8ToGbk(folder.path().string());
  const Text finalPath = Utf8ToGbk((folder.path() / u8"名 - 同.mp3").string());
  const auto finalFile = folder.WriteFile("名 - 同.mp3", "old");
  ASSERT_TRUE(SetFileAttributesW(finalFile.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CommitPartialFile(folderPath, finalPath, "new").path, finalPath + " (2)");
  EXPECT_EQ(TempDir::ReadFile(finalFile), "old");
  EXPECT_EQ(GetFileAttributesW(finalFile.c_str()) & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(TempDir::FileNames(folder.path()),
            (std::vector<std::string>{"名 - 同.mp3", "名 - 同.mp3 (2)"}));
  ASSERT_TRUE(SetFileAttributesW(finalFile.c_str(), FILE_ATTRIBUTE_NORMAL));
}

// Partial files and their notes are hidden; the song that takes the final name is not.
TEST(PartialFileTest, PartialFilesAreHiddenAndTheSongIsNot) {
  TempDir folder;
  PartialFile partial;
  ASSERT_EQ(partial.Open(Utf8ToGbk(folder.path().string()), "k"), PartialOpen::kOpened);
  ASSERT_TRUE(partial.Write("song", 4));
  ASSERT_TRUE(partial.WriteNote("note"));
  for (const char* name : {".qoravel-k.part", ".qoravel-k.part.note"}) {
    EXPECT_NE(GetFileAttributesW((folder.path() / name).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u)
        << name;
  }
  ASSERT_TRUE(partial.Commit(NamesFrom(Utf8ToGbk((folder.path() / "A - B.mp3").string()))).ok);
  EXPECT_EQ(GetFileAttributesW((folder.path() / "A - B.mp3").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// Folders are made below a drive, with either separator.
TEST(MakeFoldersTest, MakesEveryMissingFolder) {
  TempDir folder;
  const Text deep = Utf8ToGbk((folder.path() / u8"音乐").string()) + "\\a/b\\c";
  EXPECT_FALSE(FolderExists(deep));
  EXPECT_TRUE(MakeFolders(deep));
  EXPECT_TRUE(FolderExists(deep));
  EXPECT_TRUE(MakeFolders(deep));
  EXPECT_TRUE(IsWritableFolder(deep));
  EXPECT_TRUE(TempDir::FileNames(folder.path() / u8"音乐" / "a" / "b" / "c").empty());
}

}  // namespace
}  // namespace qoravel
